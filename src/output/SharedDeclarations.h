// What a module of a class composed per binding unit hands to the class's
// interface, from which every unit's class inherits: the include lines in
// front of the class, the types declared in its body and its bases as
// written.
#pragma once

#include "base/Str.h"

class ClassInterface;
class FOPModule;
class NodeBaseClass;
class TransformedModule;

namespace Lex {
class Token;
}

class SharedDeclarations {
public:
    // The unconditional include lines before the module's class; one inside
    // #if .. #endif is left to the module's own header.
    static void CollectIncludes(FOPModule& module, ClassInterface& cls);
    // The names of the types the module declares before its class, which
    // go with the unit's class, not with the interface.
    static void CollectPreClassNames(FOPModule& module, ClassInterface& cls);
    // Moves the types declared directly in the class body (enums, aliases,
    // typedefs, nested class definitions) into the interface, with the
    // access they had; private becomes protected, so the units see them.
    // A friend function defined in the class moves there too.
    static void MoveNestedTypes(FOPModule& module, ClassInterface& cls);
    // An error at a member variable that a friend's body, from first to
    // last, names through an object (`a.m_v`, `p->m_v`).
    static void ReportFriendFields(FOPModule& module, Lex::Token* first, Lex::Token* last);
    // Declares the base, a composed class named name, as the module did: a
    // virtual base stays virtual, template arguments stay.
    static void AddBase(TransformedModule& cls, NodeBaseClass& base, Str const& name);
};
