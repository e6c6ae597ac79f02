// The checks of a Java-like module (.jak, .java, .cs) against its layer
// language before it is composed: it holds a type named like the module, a
// refinement refines a class of the same kind, a higher layer does not
// introduce the class again, annotations stand only on the class's
// introduction, no two layers declare one type beside the class, a refined method keeps its return type, `static` and
// access, `super` reaches no abstract lower version, and a constructor does
// not call the lower constructor itself (constructors are chained), and
// preprocessor conditionals (C# only) balance and enclose no cut between the
// layers' parts.
#pragma once

#include "base/Str.h"

class FOPModule;
class FuncInfo;
namespace Lex {
class Token;
}

class JavaModuleCheck {
public:
    // Reports each fault of the Java-like module as an error at its line;
    // false when there was one.
    static bool Check(FOPModule& module);

private:
    explicit JavaModuleCheck(FOPModule& module) : m_Module(module) {}

    bool CheckType();
    bool CheckDirectives();
    // Outside the types only package, import, using and layer lines,
    // annotations, `;` and (C#) namespace blocks stand.
    bool CheckTopLevel();
    bool CheckHead();
    bool CheckOtherTypes();
    // `super.f()` in a field's initializer or an initializer block, where
    // no method's lower version is meant: Java's base class call, an error
    // where the class has none; always one in C#.
    bool CheckSuperOutsideMethods();
    // A C# property or indexer that a lower layer declares is not declared
    // again.
    bool CheckProperties();
    bool CheckMethod(FuncInfo& func);
    bool CheckConstructor(FuncInfo& func);
    // A C# default argument is not given again by the constructor that
    // refines this one.
    bool CheckConstructorDefaults(FuncInfo& func);
    // An error at each parameter that has a default argument both in the
    // refining head (name) and in the lower one; member and lower word it.
    void CheckDefaultsGivenAgain(FOPModule& module, Lex::Token& name, Lex::Token& lowerName, Str const& member,
                                 Str const& lower);
    void Error(Str const& text, Lex::Token* at);
    void Error(FOPModule& module, Str const& text, Lex::Token* at);

    FOPModule& m_Module;
    bool m_bOk = true;
};
