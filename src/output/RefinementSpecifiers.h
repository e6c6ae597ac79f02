// The specifiers of a function version that a higher layer refines. The
// renamed version becomes an ordinary method, so what describes the composed
// member (explicit, final, noexcept, default arguments) goes up to the
// highest version, and what only the composed member may carry (virtual,
// override, = default) comes off.
#pragma once

#include "base/Str.h"

#include <functional>
#include <vector>

namespace Lex {
class Token;
}
class NodeFuncDecl;

class RefinementSpecifiers {
public:
    // A renamed constructor or destructor (ctorOrDtor) loses `virtual`,
    // `explicit` and `= default`; any renamed function loses `final`.
    // `explicit`, `final` and `noexcept` go to top, the highest version's
    // declaration, when there is one; macro words that sources define as
    // `explicit` come off a renamed constructor too. True when `virtual`
    // was taken off.
    static bool MoveUp(NodeFuncDecl& decl, NodeFuncDecl* top, bool ctorOrDtor,
                       std::vector<Lex::Token*> const* sources = nullptr);
    // The default arguments of decl go to top where it has none.
    static void MoveDefaultArguments(NodeFuncDecl& decl, NodeFuncDecl& top);
    // The text after `=` of the parameter whose declarator ends with this
    // token (its name, or the type of an unnamed one); empty without a
    // default.
    static Str DefaultArgument(Lex::Token& name);

    // Removes `override` before the return type and after the parameters;
    // true when there was one.
    static bool RemoveOverride(NodeFuncDecl& decl);
    // Removes a macro word after the parameters that the '#define' lines
    // from the tokens in sources (every definition of it) replace by
    // `override` or `final` only (`Q_DECL_OVERRIDE`): the renamed version
    // overrides nothing; one that stands for `final` writes `final` on top,
    // the highest version's declaration, when there is one. True when one
    // stood for `override`. When the member mayOverride (its class has a
    // base or it is virtual), the macro words that no module defines at the
    // end of the head, where `override` goes, come off as well, unless the
    // definition after the class (when there is one) repeats them, when
    // they cannot stand for a qualifier: their name ends in `OVERRIDE` or
    // `FINAL`, they follow a qualifier or `noexcept` (and no trailing return
    // type), or the member cannotQualify (a constructor, destructor or
    // static member). One that may stand for either, in a head without
    // another `override` or `final`, stays and goes to unsettled (the first
    // such word), for the caller to report. The sources are asked for only
    // when the head holds a macro word.
    static bool RemoveOverrideMacros(NodeFuncDecl& decl, NodeFuncDecl* top,
                                     std::function<std::vector<Lex::Token*>()> const& sourcesOf, bool mayOverride,
                                     bool cannotQualify, NodeFuncDecl* definition, Lex::Token** unsettled);
    // `= 0` after the parameter list.
    static bool IsPure(NodeFuncDecl& decl);
    // Takes `= 0` off the declaration.
    static void RemovePure(NodeFuncDecl& decl);
    // Writes the word in front of the declaration's head unless it is there.
    static void AddSpecifier(NodeFuncDecl& decl, char const* word);
    // Replaces `= default` or `= delete` by the text.
    static void ReplaceDefaulted(Lex::Token& assign, char const* text);
};
