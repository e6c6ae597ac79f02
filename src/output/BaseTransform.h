// The common part of the transformations that rewrite one feature module
// so that all layers of a composed class can be written as one class. It
// fixes the order of the steps, walks the module's function definitions and
// declarations, renames them through the subclass's hooks and receives the
// events of the function-body parser, rewriting the reported tokens in
// place.
#pragma once

#include "base/Map.h"
#include "base/Str.h"
#include "parser/BodyParseEvents.h"
#include "parser/SyntaxEdit.h"

#include <unordered_map>
#include <vector>

class ClassDB;
class FOPModule;
class LayerStack;
class FuncInfo;
class FuncNode;
class Layer;
class NodeBaseClass;
class NodeFuncDecl;
class NodeFuncDef;
class NodeFuncParams;
class TransformedFuncs;
class TransformedModule;

class BaseTransform : public BodyParseEvents {
public:
    explicit BaseTransform(FOPModule& module);
    ~BaseTransform() override;
    BaseTransform(BaseTransform const&) = delete;
    BaseTransform& operator=(BaseTransform const&) = delete;

    // Body events.
    void OnTokSuperCall(Lex::Token* superToken, Lex::Token* separator, Lex::Token* name) override = 0;
    void OnTokThis(Lex::Token& thisToken, bool beforeBody) override;
    void OnMemberAccess(Lex::Token* thisToken, Lex::Token& name, bool beforeBody) override;
    void OnStaticMemberAccess(Lex::Token& className, Lex::Token& member, Lex::Token& next) override;
    void OnClassInstantiation(Lex::Token& newToken, Lex::Token& next) override;
    void OnPlacementNew(Lex::Token& newToken, Lex::Token& open, Lex::Token& close, Lex::Token& classToken) override;
    void OnLocalObject(Lex::Token& classToken, Lex::Token& name, Lex::Token& after) override;
    void OnMakeSmartPointer(Lex::Token& function, Lex::Token& classToken, Lex::Token& open) override;
    bool OnMetaVar(Lex::Token& token) override;
    // Java's `super.g()` of another method: the base class's g, which C#
    // calls `base.g()`; an error when the class has no base class that could
    // have g.
    void OnSuperBaseCall(Lex::Token& superToken, Lex::Token& separator, Lex::Token& name) override;
    // `super::N::f`: the composed class holds N itself, so `super::` goes.
    void OnSuperQualifier(Lex::Token& superToken, Lex::Token& separator) override;
    void OnThisBeforeSuper(Lex::Token& thisToken, Lex::Token& arrow) override;

    virtual Str GetTransformedClassName() = 0;
    virtual bool TransformDefinitions();
    // Member objects of classes composed per unit, or of classes that need
    // the product line and cannot get it: errors.
    virtual bool TransformFields();
    // Methods that take or return an object of a class composed per unit by
    // value: errors.
    // A member object of a layer of a class composed per unit that a layer
    // of another unit holding member objects lies below, above a layer of
    // its own unit: an error, as the parts cannot make them in layer order.
    void CheckMemberObjectOrder();
    void CheckValueParameters(LayerStack& stack);
    virtual bool TransformDeclarations();
    virtual bool TransformFuncDefinition(NodeFuncDef& def);
    // The call of the refined constructor or destructor in a refining one.
    virtual bool AddCtorFuncCall(NodeFuncDef& def) = 0;
    virtual bool AddDtorFuncCall(NodeFuncDef& def) = 0;
    // The new name of a function; empty when it keeps its name.
    virtual Str GetTransformedFuncName(FuncInfo& f) = 0;
    virtual bool CanParseFuncBody(FuncNode& node);
    // True when the base is to be removed from this module's class head.
    virtual bool RemoveBase(NodeBaseClass& base);
    // A super call with neither a refined function nor a base class.
    virtual void OnUnresolvedSuperCall(Lex::Token& superToken);
    // A super call of the function being transformed, which no lower layer
    // has: an error when a lower layer has a method of that name (the
    // refinement matches none of them), else a call of the base class's
    // version (Java's own `super.f()` stays as written), else an error.
    void OnUnrefinedSuperCall(Lex::Token& superToken, Lex::Token& separator, Lex::Token& name);
    // Whether a Java-like `super.name(..)` reaches a base class's method
    // (`super` becomes C#'s `base`); false when the class has no base class
    // and name is no method of the root class.
    bool CallsJavaBase(Lex::Token& superToken, Str const& name);
    // A Java-like module, where `super.f()` also names the base class's f.
    bool IsJavaLike() const;
    // `super::f(..)` or `super.f(..)`, as written.
    static Str CallText(Lex::Token& separator, Lex::Token& name);
    virtual bool OnModuleInstantiation(TransformedModule& target, Lex::Token& newToken, Lex::Token& classToken);
    virtual bool TransformFuncDeclStmt(bool isDefinitionDecl, NodeFuncDecl& decl);
    virtual bool TransformCtorInitializer(NodeFuncDef& def);
    // The steps in order; always true.
    virtual bool Transform();
    virtual void Init();
    virtual bool TransformFuncDecl(FuncNode& node);

    // A constructor of a refinement that matches no lower constructor would
    // not run for the callers of those: an error listing them.
    void CheckNewConstructor(NodeFuncDef& def);
    // The function being transformed is a copy or move constructor: its one
    // parameter names the class.
    bool IsCopyOrMoveConstructor() const;
    bool DeleteRefines();
    bool RenameClass();
    bool TransformLastModule();
    void OnBeginTransform(FuncInfo& f);
    bool ParseBody(NodeFuncDef& def);
    bool FOP_Transform_TransformFuncDecl(FuncNode& node);
    // The qualified declarations of the class database that name f, in the
    // database's order: indexed once, so a class of many functions costs
    // one walk of its declarations rather than one per function.
    std::vector<NodeFuncDecl*> const* QualifiedDeclsOf(FuncInfo& f);
    // True for a member of a class other than the module's own (a nested
    // class, a helper class beside it): it keeps its name, and its name
    // does not stand for a method of the composed class.
    bool IsOtherClassMember(NodeFuncDecl& decl) const;
    // A definition after the class that gives another module's version its
    // body (UndeclaredDefinitions): that version's transformation renames it.
    static bool IsDefinitionElsewhere(NodeFuncDecl& decl);
    bool TransformFuncDeclStmt_Int(bool isDefinitionDecl, NodeFuncDecl& decl);
    bool TransformCtorDeclStmt(NodeFuncDecl& decl);
    bool AddCtorDelegationArguments(NodeFuncDecl& decl);
    // The composed constructor of a class composed in one binding unit keeps
    // the product line it is given, when the class needs it.
    void StoreSplParameter(NodeFuncDef& def);
    bool RemoveBaseClasses();
    // `new X` of a class made by the product line in a static method, which
    // has no product line: an error at X; true when refused.
    bool RefuseStaticInstantiation(TransformedModule& target, Lex::Token& classToken);
    void CreateSetSplPtrCall(TransformedModule& target, Lex::Token& newToken, Lex::Token& classToken);

    // The composed class of that name; null when there is none.
    TransformedModule* GetModule(char const* name);

    // What the transformation works on: the module and its composed class,
    // the class's name and members, and the function being transformed
    // with the one refining it (null outside a function).
    FOPModule* GetFopModule() const { return m_pModule; }
    TransformedModule* GetTransformedModule() const { return m_pTransformedModule; }
    Str const& GetClassName() const { return m_ClassName; }
    ClassDB* GetClassDB() const { return m_pClassDB; }
    FuncInfo* GetFunc() const { return m_pFunc; }
    FuncInfo* GetRefiningFunc() const { return m_pRefiningFunc; }
    bool IsConstructor() const { return m_bIsConstructor; }

    // The layer name as an identifier (GeneratedNames::LayerIdentifier).
    static Str GetTransformedLayerName(char const* layerName);
    // The name of this module's lower version of a refined function, whose
    // name is given ("dtor_A" for a destructor): "<layer>_<name>", made
    // unique in the class (ClassOutput::GetRenamedVersion).
    Str GetRenamedVersionName(Str const& name);
    // The name of the program's product-line interface.
    Str GetLayerInterfaceName();

    // Token and declaration edits of the parse model (SyntaxEdit), by the
    // names the transformations use.
    static void DeleteToken(Lex::Token& token) { SyntaxEdit::DeleteToken(token); }
    // Deletes `super` and the `::` of a call of the lower version, with a
    // `template` keyword between `::` and name: the call of the renamed
    // version has no qualifier that the keyword could follow.
    static void DeleteSuperQualifier(Lex::Token& superToken, Lex::Token& separator, Lex::Token& name);
    static void MakeInline(NodeFuncDecl& decl) { SyntaxEdit::MakeInline(decl); }
    static Lex::Token* NewTextToken(char const* text) { return SyntaxEdit::NewTextToken(text); }
    static bool HasParams(NodeFuncParams& params) { return SyntaxEdit::HasParams(params); }
    static bool HasUnnamedParams(NodeFuncParams& params) { return SyntaxEdit::HasUnnamedParams(params); }
    static bool IsOperatorFunction(FuncInfo& f) { return SyntaxEdit::IsOperatorFunction(f); }
    // The error for an operator f that a higher layer refines: told at the
    // refining version, which names f's place; module reports it without one.
    static void ReportRefinedOperator(FuncInfo& f, FOPModule& module);
    static Lex::Token* DefaultedOrDeleted(NodeFuncDecl& decl) { return SyntaxEdit::DefaultedOrDeleted(decl); }
    static void DropDeclaration(NodeFuncDecl& decl) { SyntaxEdit::DropDeclaration(decl); }
    static bool IsSkipped(Lex::Token const& token) { return SyntaxEdit::IsSkipped(token); }
    static Lex::Token* NextNonWhite(Lex::Token* token) { return SyntaxEdit::NextNonWhite(token); }
    static bool IsPlainName(Lex::Token& t) { return SyntaxEdit::IsPlainName(t); }
    static int FindName(Array<Lex::Token*> const& names, Lex::Token const& t) { return SyntaxEdit::FindName(names, t); }

protected:
    bool m_bReportInstantiations;
    bool m_bReportMemberUses;
    ClassDB* m_pClassDB;
    Layer* m_pLayer;
    FOPModule* m_pModule;
    TransformedModule* m_pTransformedModule;
    FOPModule* m_pRefinedModule;
    TransformedFuncs* m_pTransformedFuncs;
    Set<FuncInfo*> m_HandledFuncs;
    std::unordered_map<FuncInfo*, std::vector<NodeFuncDecl*>> m_QualifiedDecls;
    int m_IndexedDecls = 0;
    Str m_ClassName;

    // The function being transformed.
    Str m_SuperName;
    FuncInfo* m_pFunc;
    FuncInfo* m_pRefinedFunc;
    FuncInfo* m_pRefiningFunc;
    bool m_bIsConstructor;
    bool m_bIsDestructor;
};
