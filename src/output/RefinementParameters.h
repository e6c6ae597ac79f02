// The parameters of composed constructors and of calls of refined versions.
// A refining version passes its parameters on to the lower one; the
// initializers of all layers' constructors run in the highest one, before
// every layer's body, so they must keep the parameters intact and use the
// names the highest constructor gives them.
#pragma once

#include "base/Str.h"

#include <vector>

class FuncInfo;
class NodeFuncDecl;
class NodeFuncDef;
class NodeFuncParams;

class RefinementParameters {
public:
    // The names the tool gives unnamed parameters that a refining version
    // passes on: the prefix and the position, from 1.
    static constexpr char const* UNNAMED_PREFIX = "mosa_param";
    // The parameter names of decl as the arguments of a call of the refined
    // version, joined by separator. An rvalue reference parameter is an
    // lvalue by its name: it is passed on as an rvalue again.
    // A parameter that moved marks (see MovedAway) is passed on moved: no
    // version reads it, and a move-only value could not be copied.
    static Str CallArguments(NodeFuncDecl& decl, NodeFuncParams& params, char const* separator,
                             std::vector<bool> const& moved);
    // For the chain of constructor versions below top (top included): by
    // parameter position, whether one initializer moves the by-value
    // parameter away (`std::move(p)`) while no other initializer and no
    // body reads it.
    static std::vector<bool> MovedAway(FuncInfo& top);
    // `std::move(p)` and `std::forward<T>(p)` of a parameter in def's
    // initializers become `(p)`: the layers' bodies still see the values.
    // The parameters that moved marks keep their move. A move-only
    // parameter (of a standard move-only type) whose value is read after
    // the move is an error.
    static void KeepInInitializers(NodeFuncDef& def, std::vector<bool> const& moved);
    // The initializers' uses of def's parameters take the names that the
    // parameters at the same places of target, the refining constructor,
    // have; a parameter target leaves unnamed is named by the tool.
    static void RenameInInitializers(NodeFuncDef& def, NodeFuncDef& target);
    // Comments out the names of parameters def's body does not use: the
    // renamed lowest constructor would warn about them.
    static void HideUnused(NodeFuncDef& def);
};
