// Jampack composition of one feature module: a function that a higher layer
// of the same output refines is renamed "<layer>_<name>" and becomes an
// ordinary method; `super::f(..)` calls go to the renamed lower version,
// constructors and destructors call the lower ones, initializers and base
// classes move to the composed class, and methods of layers switched on at
// run time get a guard that falls back to the lower version. The edits of
// the renamed declarations are RefinementSpecifiers' and
// RefinementParameters'; the `package` line is JavaPackage's and the
// run-time guard DynamicLayerCode's.
#pragma once

#include <memory>
#include <vector>

#include "output/BaseTransform.h"

class NodeBlock;
class NodeInitDecl;
class SwitchedMembers;

class JampackTransform : public BaseTransform {
public:
    explicit JampackTransform(FOPModule& module);
    ~JampackTransform() override;

    void OnTokSuperCall(Lex::Token* superToken, Lex::Token* separator, Lex::Token* name) override;
    Str GetTransformedClassName() override;
    bool TransformFuncDefinition(NodeFuncDef& def) override;
    // A constructor without a lower version that stands for one the compiler
    // gives the layers below: a default, copy or move constructor.
    bool IsImplicitBelow() const;
    bool AddCtorFuncCall(NodeFuncDef& def) override;
    bool AddDtorFuncCall(NodeFuncDef& def) override;
    Str GetTransformedFuncName(FuncInfo& f) override;
    bool CanParseFuncBody(FuncNode& node) override;
    bool RemoveBase(NodeBaseClass& base) override;
    bool TransformFuncDeclStmt(bool isDefinitionDecl, NodeFuncDecl& decl) override;
    bool TransformCtorInitializer(NodeFuncDef& def) override;
    bool Transform() override;
    void Init() override;

    // True when a higher module of the same output refines f.
    virtual bool RenameFunc(FuncInfo& f);
    virtual Str GetSuperFuncName();
    // What a method of a layer whose switch is off calls instead of its own
    // body: the version its `super` call reaches; empty when none is called.
    virtual Str GetSwitchedOffCall();
    // The function being transformed is a method of the module's class
    // that a switched layer refines from below: its body gets the guard.
    bool IsSwitchedMethod() const;
    // A `constexpr` or `consteval` method of a switched layer: an error,
    // false.
    bool CheckSwitchable(NodeFuncDecl& decl);
    // A switched-off method passes its arguments on: a parameter without a
    // name, which the tool names, or a C variadic list cannot be, an error,
    // false.
    bool CheckPassedOn(NodeFuncDef& def);
    // Writes the switch's test with the fallback at the start of the body;
    // a function-try-block gets it in front of its `try` (a constructor's
    // or destructor's is an error).
    void PlaceGuard(NodeFuncDecl& decl, NodeBlock& body, Str const& fallback);
    // The body calls the base class's version of the method being
    // transformed, which no lower layer has.
    bool CallsBaseVersion(NodeBlock& body);

    // No class derives from a class composed per binding unit, and a class
    // composed per unit derives from no composed class with member
    // variables: an error at the base; false when there is one.
    bool RefuseBasesComposedPerUnit();
    // A module of the class, or a base of one, declares a non-static member
    // variable; a base that is not composed may, so it counts as one.
    bool HasMemberVariables(TransformedModule& cls, int depth);

    Str GetFinalName() const;
    // The module is a Java-like one (.jak, .java, .cs).

    // The highest version of a virtual function whose lower versions are
    // renamed is declared virtual itself.
    void MakeTopVirtual(FuncInfo& f);
    // The definition's parameter names for a call of the refined version;
    // false, after a warning, when a parameter has no name.
    bool GetCallArguments(NodeFuncDef& def, char const* separator, Str& names);
    // Whether the initializers hold `super(..)`, the chained call, which
    // goes; an error when it passes other values than the constructor's own
    // parameters, in their order.
    bool CheckSuperInitializer(NodeFuncDef& def, NodeInitDecl& init);
    void CheckSelfDelegation(NodeFuncDef& def, NodeInitDecl& init);
    void CheckInitializedTwice(NodeInitDecl& lower, NodeInitDecl& refining);
    bool ReportSelfDelegation(Lex::Token& name, Str const& cls, Str const& own);

    // The highest version of f in this output.
    FuncInfo* GetTopRefining(FuncInfo& f);
    // Its declaration; null when f is the highest version itself.
    NodeFuncDecl* GetTopRefiningDecl(FuncInfo& f);
    // A defaulted or deleted constructor or destructor that refines one with
    // a body: a defaulted destructor calls the lower one, the rest is an error.
    void CheckDefaultedRefinement(NodeFuncDecl& decl);
    // Whether a constructor or destructor body calls the lower layer's; a
    // class composed per binding unit runs every body on its own.
    virtual bool ChainsLowerBodies() const { return true; }
    // A defaulted copy or move constructor that a higher layer refines is
    // an error: the composed one would copy nothing.
    void CheckDefaultedCopy(NodeFuncDecl& decl);
    // The constructor's parameters whose move an initializer keeps (see
    // ModuleTransform::GetMovedParams); none for other functions.
    std::vector<bool> const& MovedParams();
    // True when a module of the class lists a base class.
    bool ClassHasBases() const;
    // The first tokens of the class's modules, whose '#define' lines say
    // what a macro in a member's head stands for.
    std::vector<Lex::Token*> MacroSources() const;

protected:
    // The member initializers of a switched layer's refinement; null for
    // any other module.
    SwitchedMembers* GetSwitchedMembers();

    // The lowest module of the class in this output.
    FOPModule* m_pFirstModule;
    std::unique_ptr<SwitchedMembers> m_pSwitchedMembers;
    // Renamed versions defined in the class body are made inline.
    bool m_bMakeInline = true;
};
