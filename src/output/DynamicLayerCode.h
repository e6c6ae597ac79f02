// The code for layers that are switched on at run time: each method of
// their refinements starts with a guard that falls back to the lower
// version while the layer's features are off, and the DynamicFeatureConfig
// class of the configuration layer gets the list of those features. The
// layers' member initializers are SwitchedMembers'.
#pragma once

#include "base/Str.h"

namespace Lex {
class Token;
}
class FOPModule;
class Layer;
class NodeFuncDecl;

class DynamicLayerCode {
public:
    // The test that the layer's features are on.
    static Str Condition(Layer& layer);
    // Writes after open, a method body's `{`, the test of the layer's
    // features, running fallback when one is off; the module's header
    // includes Config for it.
    static void AddGuard(Lex::Token& open, Layer& layer, Str const& fallback, FOPModule& module);
    // The arguments by which a switched-off method passes its parameters on
    // to the lower version: each that is no lvalue reference as an rvalue
    // (the method returns right after the call, so a move-only value may
    // go), a pack expanded. The parameters are all named.
    static Str SwitchedOffArguments(NodeFuncDecl& decl);
    // `<T, Ts...>`: a member template's own parameters as the explicit
    // template arguments of the call of its lower version, which may deduce
    // none of them (`template <class T> T make()`); empty for no template or
    // one with an unnamed parameter.
    static Str TemplateArguments(NodeFuncDecl& decl);
    // The `noexcept` after the parameters, unless it is `noexcept(false)`;
    // null for none.
    static Lex::Token* NoexceptToken(NodeFuncDecl& decl);
    // The `constexpr` or `consteval` in front of the declaration; null for
    // none.
    static Lex::Token* ConstexprToken(NodeFuncDecl& decl);
    // When module holds the DynamicFeatureConfig class of a layer named
    // "...DynConditionalConfig": writes the features of the run-time layers
    // after the comments marked <ADD_FEATURES /> and
    // <ADD_FEATURE_MAPPING />.
    static void FillFeatureConfig(FOPModule& module, Layer& layer);
};
