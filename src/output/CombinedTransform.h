// Composition of one module of a class whose modules lie in several binding
// units. Inside a unit it composes like the jampack transformation: the
// unit's modules become one class "<Class>__<unit>", refined functions get
// layer-prefixed names and `super` calls become direct calls. Across units
// it uses the embedded decorator transformation. The choice is made per
// function, from where its lower and higher versions lie. What every unit's
// class shares through the interface is SharedDeclarations' to collect; the
// names qualified with the module's class are UnitClassQualifier's.
#pragma once

#include "output/DecoratorTransform.h"
#include "output/JampackTransform.h"

class ClassInterface;
class NodeFuncParams;

class CombinedTransform : public JampackTransform {
public:
    explicit CombinedTransform(FOPModule& module);
    ~CombinedTransform() override;

    void OnTokSuperCall(Lex::Token* superToken, Lex::Token* separator, Lex::Token* name) override;
    void OnTokThis(Lex::Token& thisToken, bool beforeBody) override;
    void OnMemberAccess(Lex::Token* thisToken, Lex::Token& name, bool beforeBody) override;
    void OnQualifiedMemberAccess(Lex::Token& qualifier, Lex::Token& separator, Lex::Token& name, bool throughObject,
                                 bool beforeBody) override;
    Str GetTransformedClassName() override;
    bool AddCtorFuncCall(NodeFuncDef& ctor) override;
    bool AddDtorFuncCall(NodeFuncDef& dtor) override;
    // Records a constructor or destructor body for the decorator to run.
    bool TransformFuncDefinition(NodeFuncDef& def) override;
    bool ChainsLowerBodies() const override { return false; }
    void Init() override;
    Str GetTransformedFuncName(FuncInfo& f) override;
    bool CanParseFuncBody(FuncNode& node) override;
    bool RemoveBase(NodeBaseClass& base) override;
    bool OnModuleInstantiation(TransformedModule& cls, Lex::Token& newToken, Lex::Token& className) override;
    bool TransformFuncDeclStmt(bool isDefinitionDecl, NodeFuncDecl& decl) override;
    bool TransformCtorInitializer(NodeFuncDef& ctor) override;
    // A constructor or static method that names a type declared in the
    // class: an error each; false when any.
    bool RefuseNestedTypesOfFactories(ClassInterface& cls);
    // A constructor parameter that can only be moved (`T&&`, a
    // std::unique_ptr): an error at `at`, false.
    bool RefuseMovedParameters(FuncInfo& ctor, NodeFuncParams& params, Lex::Token& at);
    // A function-try-block: an error, false.
    bool RefuseFunctionTryBlock();
    // A constructor that delegates to another of the class: an error, true.
    bool RefuseDelegation(NodeFuncDef& ctor);
    bool Transform() override;
    bool TransformFuncDecl(FuncNode& func) override;
    bool TransformDeclarations() override;
    bool RenameFunc(FuncInfo& f) override;
    Str GetSuperFuncName() override;
    Str GetSwitchedOffCall() override;
    // A version of the current function that the chain of unit objects
    // would run out of layer order (see UnitCallOrder): an error at it.
    bool CheckUnitOrder();
    // A static method that refines one of another binding unit: an error.
    bool CheckStaticAcrossUnits();

    bool FuncInSameBindingUnit(FuncInfo& f);
    bool RefinedFuncInSameBindingUnit();
    bool RefiningFuncInSameBindingUnit();
    FuncInfo* GetRefinedFuncInSameBindingUnit();
    FuncInfo* GetRefiningFuncInSameBindingUnit();
    bool AddHookMethod(FuncNode& func);
    FOPModule* GetDynamicBindingUnitModule();

    // cls + "__" + the unit name with "/" and "." turned into "_".
    static Str GetTransformedClassName(char const* cls, char const* unit);
    // The product-line pointer members of a class: the pointer, GetSPL()
    // and SetSplPtr(), on one line.
    static Str GetSplPtrCode(Str const& spl, Str const& cls);

private:
    DecoratorTransform m_Decorator;
};
