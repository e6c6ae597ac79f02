// Walks the tokens of one function (a constructor's initializer list and
// its body) and reports uses of `this`, `super`, `new`, members of the
// composed class and meta variables (<Name>) to a BodyParseEvents object.
// It changes tokens only for meta variables; invalid `super` calls are
// reported as errors through the message log.
#pragma once

#include "base/Map.h"
#include "scanner/TokenIterator.h"

class BodyParseEvents;
class ComposedClass;
class FuncInfo;
class FuncNode;
class NodeFuncDef;

class FuncBodyParser {
public:
    // From the token after the declaration (so an initializer list is
    // included) through the body's closing brace; an empty range for a
    // definition without body.
    FuncBodyParser(NodeFuncDef& def, BodyParseEvents& events);
    // An explicit range of tokens of the function.
    FuncBodyParser(FuncNode& node, Lex::Token* first, Lex::Token* last, BodyParseEvents& events);
    FuncBodyParser(FuncBodyParser const&) = delete;
    FuncBodyParser& operator=(FuncBodyParser const&) = delete;

    // Walks the range once from its start; false when it has no first token.
    bool Parse();

    // What the walk reports: `new` expressions (OnClassInstantiation) and
    // identifiers that name members (OnMemberAccess, OnStaticMemberAccess).
    void SetReports(bool instantiations, bool memberUses)
    {
        m_bReportInstantiations = instantiations;
        m_bReportMemberUses = memberUses;
    }
    // The composed class whose members are looked for.
    void SetModule(ComposedClass* module) { m_pModule = module; }
    // The function is a method of a class nested in the module's class
    // (Java-like): its `super` names that class's base, not a lower layer.
    void SetNestedClassMember(bool nested) { m_bNestedMember = nested; }

    // Registers a meta-variable name for the body parsers of the run.
    static void AddMetaVar(char const* name);

    // The composed class of that name in the composition of the walked
    // composed class; null without one.
    ComposedClass* GetModule(char const* className);
    // True when the class is a composed class with a member of that name
    // whose type is static.
    bool IsStaticMember(char const* className, char const* memberName);

private:
    // Report `new` expressions (OnClassInstantiation).
    bool m_bReportInstantiations;
    // Report identifiers that name members (OnMemberAccess, OnStaticMemberAccess).
    bool m_bReportMemberUses;
    BodyParseEvents* m_pEvents;
    bool m_bBodyReached;
    // The `{` that opens the body; null when unknown (the first `{` then
    // counts). Braces of an initializer list (`v{1, 2}`) come before it.
    Lex::Token* m_pBodyStart;
    FuncNode* m_pFunc;
    // The function this one refines; null when it refines nothing.
    FuncInfo* m_pRefined;
    Lex::Token* m_pFirst;
    Lex::Token* m_pLast;
    // The last two non-white tokens the walk handled itself.
    Lex::Token* m_pPrev;
    Lex::Token* m_pPrevPrev;
    // `::` in C and C++ files, `.` in the Java-like ones; aspects take both.
    int m_ScopeSeparator;
    bool m_bAnySeparator;
    // A Java-like file, where `super.g()` calls the base class's g.
    bool m_bJavaLike;
    bool m_bJak;
    // A method of a nested class: every `super` in it is Java's own.
    bool m_bNestedMember = false;
    Lex::TokenIterator m_Iter;
    // The composed class whose members are looked for; null until set.
    ComposedClass* m_pModule;

    // One step per token kind; Parse does not use their results.
    bool ParseNew(Lex::Token& token);
    bool ParseGreater(Lex::Token& token);
    bool ParseID(Lex::Token& token);
    bool ParseThis(Lex::Token& token);
    bool ParseSuper(Lex::Token& token);
    // `X name` (a variable of a composed class held by value) and
    // `make_unique<X>(` / `make_shared<X>(`, reported; true when so. A
    // qualified name (after `::`) declares no variable.
    bool ParseObjectOfClass(Lex::Token& token, Lex::Token& next, bool qualified);
    // Errors at a call of the lower version written as another language
    // has it: after `super` and its separator, and at Jak's `Super`.
    void ReportForeignSuper(Lex::Token& separator);
    // `super.f()` in a hole of a C# interpolated string, which is one token.
    void ReportInterpolatedSuper(Lex::Token& token);
    // `super.f()` in a method of a C# nested class, whose base is `base`.
    void ReportNestedCsSuper(Lex::Token& token);
    // nested: the token stands inside a class nested in the method or in
    // the module's class, where `super` names that class's base.
    void ReportJakSuper(Lex::Token& token, bool nested);
    // Java's `X.super.f(..)` and `super::g` of another method than the
    // one it stands in name the base class's members: true when the
    // `super` token is such a use (reported as a base call).
    bool ParseJavaBaseSuper(Lex::Token& token, Lex::Token& separator, Lex::Token& name);
    // An error at `super` when it calls the lower constructor or destructor
    // of a refining one, which runs already; true when so.
    bool ReportChainedCall(Lex::Token& superToken, Lex::Token& separator);
    // An error at `super(..)` where it calls nothing: anywhere but among the
    // initializers of a constructor that refines a lower one.
    void ReportUnchainedSuper(Lex::Token& superToken);

    void Init(FuncNode& node);
    // True when brace opens the body of a class inside the function: an
    // anonymous class (`new T(..) {`) or a local class, enum or interface.
    bool OpensNestedClass(Lex::Token& brace) const;
    bool BeforeBody() const { return !m_bBodyReached; }
    // Plain look-ahead: the next token of the range, consumed; null when the
    // range is used up.
    Lex::Token* Consume();
    // The next token that is neither white space nor a comment, consumed
    // with those before it.
    Lex::Token* ConsumeSignificant();
    bool HasNext() const { return m_Iter.current && !m_Iter.done; }
    // The first non-white token still in the range; nothing is consumed.
    Lex::Token* Peek() const;
    // True when `::` follows the name (after its template arguments, if
    // any) within the range: the name qualifies another one.
    bool IsQualifier(Lex::Token& name) const;
    // True when qualifier names the composed class itself and name one of
    // its non-static member functions, called: `A::f(`.
    bool IsOwnMethodCall(Lex::Token& qualifier, Lex::Token& name);
    // The text of the private-refinement error for the name token.
    Str PrivateRefinementText(Lex::Token& name) const;
};
