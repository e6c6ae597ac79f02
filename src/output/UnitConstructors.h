// The constructors of a class composed per binding unit. The product line
// makes one factory New_<Class>(args) per constructor of the class, and
// every unit's object is made in two steps: its constructor runs only the
// member initializers, and its body, moved into the method Construct__,
// runs once the whole chain stands, lowest unit first, as the bodies of a
// statically composed class do.
#pragma once

#include "base/Str.h"
#include "output/FuncDeclText.h"

#include <functional>
#include <vector>

class FOPModule;
class NodeFuncDecl;
class NodeFuncDef;
class TransformedModule;

namespace Lex {
class Token;
}

class UnitConstructors {
public:
    // One constructor's parameter list.
    struct Signature {
        Str m_Key;                 // the parameter types, which tell overloads apart
        Str m_Decl;                // "int size, std::string name", without defaults
        Str m_DeclDefaults;        // the same with the default arguments of the versions
        std::vector<Str> m_Defaults; // " = 2" or "" a parameter
        Str m_Names;               // "size, name"
        std::vector<Str> m_Params; // one declaration a parameter
        bool m_bHasBody = false;   // defined with a body in the class
    };

    // The constructors of every module of the class, one per parameter list
    // (a class without any has the one without parameters); copy and move
    // constructors are left out, as these objects are never copied.
    static std::vector<Signature> GetSignatures(TransformedModule& cls);
    // The parameter list of one constructor declaration, with the default
    // arguments that keep accepts; false when a parameter cannot be passed
    // on by name.
    static bool GetSignature(NodeFuncDecl& decl, Signature& signature,
                             FuncDeclText::KeepDefaultFunc const& keep = nullptr);

    // Makes the highest constructor of a unit run only its initializers:
    // its body becomes the method Construct__ with the same parameters, a
    // member of className. False (with an error) when a definition outside
    // the class has no declaration in it.
    static bool SplitBody(NodeFuncDef& ctor, FOPModule& module, Str const& splType, Str const& className);
    // Makes the highest destructor of a unit run the destructor bodies of
    // the whole chain before any part is destroyed (DestructChain__): its
    // own body becomes the method Destruct__, a member of className.
    static void SplitDestructor(NodeFuncDef& dtor, Str const& className);
    // Gives the unit's last module a constructor and an empty Construct__
    // for every constructor of the class that no module of the unit has,
    // and a destructor that runs the chain's destructor bodies unless a
    // module of the unit has one with a body; passSplToMembers is called
    // with each new constructor's opening brace.
    static void AddMissing(FOPModule& last, FOPModule* firstOfUnit, Str const& className, Str const& splType,
                           std::function<void(Lex::Token&)> const& passSplToMembers);
};
