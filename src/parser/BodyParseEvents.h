// What the function-body parser reports while it walks a body. The
// transformations implement it and rewrite the reported tokens in place.
// The before-body flag is true for tokens of a constructor's initializer
// list (before the body's first `{`) and false inside the body.
#pragma once

namespace Lex {
class Token;
}

class BodyParseEvents {
public:
    virtual ~BodyParseEvents() {}

    // `super`, the separator after it and the name of the called function.
    virtual void OnTokSuperCall(Lex::Token* superToken, Lex::Token* separator, Lex::Token* name) = 0;
    // `super` and the separator in front of a qualified name (`super::N::f`,
    // `super::T<int>::g`): a name of the class as the layers below make it.
    virtual void OnSuperQualifier(Lex::Token& superToken, Lex::Token& separator) { (void)superToken, (void)separator; }
    // `super.g(..)` of a Java-like module inside another method than g: a
    // call of the base class's g, as Java has it.
    virtual void OnSuperBaseCall(Lex::Token& superToken, Lex::Token& separator, Lex::Token& name)
    {
        (void)superToken, (void)separator, (void)name;
    }
    // `this->` before `super::f(..)`: the call of the lower version needs
    // no object in front.
    virtual void OnThisBeforeSuper(Lex::Token& thisToken, Lex::Token& arrow) { (void)thisToken, (void)arrow; }
    // A `this` that is not a member call through `this`.
    virtual void OnTokThis(Lex::Token& thisToken, bool beforeBody) = 0;
    // A member of the composed class; thisToken is null when the member is
    // used without `this`.
    virtual void OnMemberAccess(Lex::Token* thisToken, Lex::Token& name, bool beforeBody) = 0;
    // A call of a member function of the composed class qualified with the
    // class's own name (`A::f(..)`); throughObject when `.` or `->` comes
    // before the qualifier (`this->A::f(..)`, whose `this` and f come to
    // OnMemberAccess first).
    virtual void OnQualifiedMemberAccess(Lex::Token& qualifier, Lex::Token& separator, Lex::Token& name,
                                         bool throughObject, bool beforeBody)
    {
        (void)qualifier, (void)separator, (void)name, (void)throughObject, (void)beforeBody;
    }
    // Class name, static member name and the first non-white token after it.
    virtual void OnStaticMemberAccess(Lex::Token& className, Lex::Token& member, Lex::Token& next) = 0;
    // `new` and the first non-white token after it.
    virtual void OnClassInstantiation(Lex::Token& newToken, Lex::Token& next) = 0;
    // `new (..) X`: `new`, the parentheses of the placement and the class.
    virtual void OnPlacementNew(Lex::Token& newToken, Lex::Token& open, Lex::Token& close, Lex::Token& classToken)
    {
        (void)newToken, (void)open, (void)close, (void)classToken;
    }
    // A variable of a composed class held by value, `X name`: the class,
    // the name and the token after it (`;`, `(`, `{`, `=`, `,` or `[`).
    virtual void OnLocalObject(Lex::Token& classToken, Lex::Token& name, Lex::Token& after)
    {
        (void)classToken, (void)name, (void)after;
    }
    // `make_unique<X>(` or `make_shared<X>(` of a composed class: the
    // function's name, the class and the opening parenthesis.
    virtual void OnMakeSmartPointer(Lex::Token& function, Lex::Token& classToken, Lex::Token& open)
    {
        (void)function, (void)classToken, (void)open;
    }
    // A registered meta variable written between angle brackets; the result
    // is not used.
    virtual bool OnMetaVar(Lex::Token&) { return false; }
};
