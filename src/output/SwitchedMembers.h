// The member initializers of a layer with a run-time feature switch. The
// layer's member variables are there whatever the switch says, but what
// their initializers compute (a call, an output) belongs to the layer: while
// the switch is off, a member that the layer initializes, in a constructor's
// initializer list or by a default member initializer, is value-initialized
// instead. A member whose type has no default constructor gets its
// initializer either way; a reference, an array, a static member and a
// base class are initialized as written. A constructor initializer of a
// lower layer's member that has a default member initializer is an error:
// switched off, nothing could run that one instead.
#pragma once

#include "base/Str.h"

#include <string>
#include <unordered_map>

namespace Lex {
class Token;
}
class FOPModule;
class Layer;
class NodeFuncDef;
class TransformedModule;

class SwitchedMembers {
public:
    SwitchedMembers(FOPModule& module, Layer& layer, TransformedModule& cls);

    // The entries of def's initializer list that the module itself writes.
    void WrapConstructorInitializers(NodeFuncDef& def);
    // The default member initializers of the module's class body.
    void WrapDefaultInitializers();

private:
    // What the class's modules declare of a member variable.
    struct Member {
        bool plain;                 // neither a reference, nor an array, nor static
        FOPModule* module;          // the lower module declaring it; null for this one
        Lex::Token* lowerDefault;   // the `=` or `{` of its default member initializer there
    };
    // Once, when a constructor's initializer asks: the member variables of
    // every module of the class.
    void CollectMembers();
    // Whether the member of that name may be value-initialized.
    bool IsPlain(char const* name);
    // A member of a lower layer with a default member initializer that the
    // constructor initializes: an error at name (switched off, nothing
    // could run that initializer instead), true.
    bool RefuseLowerDefault(Lex::Token& name);
    // Whether the declarator named so in the module's class body declares
    // neither a reference nor an array.
    static bool IsPlainDeclarator(Lex::Token& name);
    // Puts the initializer from first through last (its `(..)`, `{..}` or
    // `= ..` value without the `=`) of the member name into a call that
    // asks the switch; braced and parenthesized values stay as the
    // constructor's arguments.
    void Wrap(char const* name, Lex::Token& first, Lex::Token& last, bool expression);
    // The static member templates that make a switched member, written once
    // at the start of the module's class body.
    void AddMaker();

    FOPModule& m_Module;
    Layer& m_Layer;
    TransformedModule& m_Class;
    Str m_Maker;
    Str m_Condition;
    bool m_bMakerAdded;
    bool m_bCollected;
    std::unordered_map<std::string, Member> m_Members;
};
