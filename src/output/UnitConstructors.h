// The constructors and destructors of a class composed per binding unit.
// The product line makes one factory New_<Class>(args) per constructor of
// the class, and every unit's object is made in two steps: its constructor
// runs only the member initializers (the lowest unit's first), and the
// bodies of every layer's constructor run once the whole chain stands, one
// by one in layer order, whichever unit holds them, as the bodies of a
// statically composed class do. The destructor of the outermost object runs
// the layers' destructor bodies, highest layer first, before any part's
// member objects are destroyed.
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

    // A constructor or destructor body of one module: the method of its
    // unit's class that runs it, and the module's place among the class's.
    struct Body {
        bool m_bConstructor = true;
        Str m_Key;    // the constructor's parameter types
        int m_Module = 0;
        Str m_Unit;   // the binding unit of the module
        Str m_Method; // Construct__, Destruct__ or a layer-prefixed name
    };

    // The constructors of every module of the class, one per parameter list
    // (a class without any has the one without parameters); copy and move
    // constructors are left out, as these objects are never copied.
    static std::vector<Signature> const& GetSignatures(TransformedModule& cls);
    // The parameter list of one constructor declaration, with the default
    // arguments that keep accepts; false when a parameter cannot be passed
    // on by name.
    static bool GetSignature(NodeFuncDecl& decl, Signature& signature,
                             FuncDeclText::KeepDefaultFunc const& keep = nullptr);

    // Makes the highest constructor of a unit run only its initializers
    // (and pass the product line to the member objects, through
    // passSplToMembers called with its opening brace): its body becomes the
    // method Construct__ with the same parameters, a member of className.
    // False (with an error) when a definition outside the class has no
    // declaration in it.
    static bool SplitBody(NodeFuncDef& ctor, FOPModule& module, Str const& splType, Str const& className,
                          std::function<void(Lex::Token&)> const& passSplToMembers = nullptr);
    // Gives the unit's last module a constructor for every constructor of
    // the class that no module of the unit has (passSplToMembers is called
    // with each new one's opening brace), a destructor when none has one,
    // and the unit's steps (UnitSteps).
    static void AddMissing(FOPModule& last, FOPModule* firstOfUnit, Str const& className, Str const& splType,
                           std::function<void(Lex::Token&)> const& passSplToMembers);
    // Makes the highest destructor of a unit call DestroyAll__ and moves
    // its body into the method Destruct__. False (with an error) as
    // SplitBody.
    static bool SplitDestructor(NodeFuncDef& dtor, FOPModule& module, Str const& className);
    // The decorator's part of the scheme: per constructor, the step that
    // hands a body to the unit that holds it and the driver that runs all
    // bodies bottom first; the destructor's step and driver.
    static Str DecoratorMethods(TransformedModule& cls, std::vector<Body> const& bodies, Str const& decorator);
    // A unit class's steps: each runs the bodies of the unit's modules and
    // hands the others to the unit below.
    static Str UnitSteps(TransformedModule& cls, std::vector<Body> const& bodies, Str const& unit,
                         Str const& decorator);
};
