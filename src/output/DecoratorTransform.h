// The part of the combined transformation that joins the binding units of a
// class composed per binding unit: the module's class derives from the
// class's decorator, `this` and calls of the module's own member functions
// go through the final object, `super` calls into another unit go through
// the decorator chain, `new X` of dynamically delegated classes becomes a
// factory call, and the module's factory method, static forwarders,
// interface methods and hooks are registered with the layer class of its
// binding unit and with the composed class's interface.
#pragma once

#include "base/Map.h"
#include "base/Str.h"
#include "base/StringArray.h"

class BaseTransform;
class ClassDB;
class FOPModule;
class FuncInfo;
class FuncNode;
class Layer;
class LayerDecorator;
class ModuleIncludes;
class NodeFuncDecl;
class TransformedModule;

namespace Lex {
class Token;
}

class DecoratorTransform {
public:
    explicit DecoratorTransform(BaseTransform& transform);
    DecoratorTransform(DecoratorTransform const&) = delete;
    DecoratorTransform& operator=(DecoratorTransform const&) = delete;

    // "pFinal" in a constructor that stays a constructor (pFinal is its
    // parameter), else "this->final"; in a lambda inside a constructor's
    // body (at), "this->final" too. In a const member function seen as a
    // pointer to const (ObjectText), so that calls pick the const overloads.
    Str GetThisName(Lex::Token* at = nullptr);
    void RenameThis(Lex::Token& token);
    // A pointer to another part of the object (final, super) as the body
    // being parsed sees it: a const member function's is a pointer to const.
    Str ObjectText(char const* pointer) const;
    // Whether the function body being parsed is that of a const member function.
    void SetConstBody(bool isConst) { m_bConstBody = isConst; }

    // Body events.
    void OnTokThis(Lex::Token& token, bool beforeBody);
    // The object used in a constructor's initializer list: an error.
    void ReportInitializerCall(Lex::Token& token);
    void OnMemberAccess(Lex::Token* thisToken, Lex::Token& name, bool beforeBody);
    // `A::f(..)` of the class's own method: the composed class's version,
    // which is the outermost object's; `x->A::f(..)` drops the qualifier,
    // which would call the interface's forwarder. A method without
    // interface method (a member template) is called on this part.
    void OnQualifiedMemberAccess(Lex::Token& qualifier, Lex::Token& separator, Lex::Token& name, bool throughObject,
                                 bool beforeBody);
    void OnTokSuperCall(Lex::Token* super, Lex::Token* separator, Lex::Token* name);
    // Always true.
    bool OnModuleInstantiation(TransformedModule& cls, Lex::Token& newToken, Lex::Token& className);
    // `new X(..)` and `new X{..}` become `GetSPL().New_X(..)`, with `spl.`
    // in a constructor. An array new stays.
    static void CreateFactoryMethodInvocation(Lex::Token& newToken, Lex::Token& className, bool inConstructor);

    // Binding units: the layer decorator of the layer of the function's
    // module; null for a function without module or layer.
    static LayerDecorator* GetBindingUnit(FuncInfo& f);
    bool FuncInSameBindingUnit(FuncInfo& f);
    // The nearest lower version of the current function whose binding unit
    // also holds a higher version of it; null when none.
    FuncInfo* GetJampackRefinedMethod();
    // The first function on the refining chain of the current function that
    // lies in this module's binding unit; null when none.
    FuncInfo* GetRefiningInSameUnit();
    // The first function on the refined chain of the current function that
    // lies in this module's binding unit; null when none.
    FuncInfo* GetRefinedInSameUnit();

    // The class head and the layer class.
    bool CreateBaseDefinition();
    bool AddBaseClass(char const* base, char const* include);
    bool CreateFactoryMethod();
    static Str GetDecoratorName(char const* name);
    // The module's namespace ("a::b"), empty at file scope or in an unnamed
    // one; a name qualified with it.
    static Str GetNameSpace(FOPModule& module);
    Str Qualified(Str const& name);

    // Records a base class of the composed class by name; each gets a
    // getter (CreateBaseClassGetter).
    void AddBaseName(Str const& name) { m_BaseNames.Add(name); }

    // The transformation, module, composed class, interface signatures and
    // layer it works on.
    BaseTransform& GetTransform() const { return *m_pTransform; }
    FOPModule* GetFopModule() const { return m_pModule; }
    TransformedModule* GetClass() const { return m_pClass; }
    StringSet* GetSignatures() const { return m_pSignatures; }
    Layer* GetLayer() const { return m_pLayer; }

    // The interface of the composed class (see InterfaceMethodBuilder).
    bool AddInterfaceMethod(FuncNode& func);
    bool AddHookMethod(FuncNode& func, FuncNode* refined);
    // The signature key of a function's declaration (by default its first):
    // the printed signature, with " const" for a const member function.
    static Str GetSignatureKey(FuncInfo& f, NodeFuncDecl* decl = nullptr);

    // Not called in a composition run.
    Str GetHookName(char const* name);
    ClassDB* GetDB();
    // The member function of the class that a name in a body calls: the
    // module's own declaration, else one of any module of the class (a
    // version of a higher layer or unit); null for none.
    FuncInfo* GetCalledFunc(Lex::Token& name);
    // A member variable of the class that no module of this binding unit
    // declares, named in a method of it: an error, once per method and name.
    // A name reached through the object (`this->m_v`, `A::m_v`) is never a
    // local of the method.
    bool IsFieldOfOtherUnit(Lex::Token& name, bool throughObject = false);
    // A call of a member template: true, and an error when no module of
    // this binding unit declares it (own is this unit's declaration).
    bool IsMemberTemplateCall(Lex::Token& name, NodeFuncDecl* own);
    // The member variable named after `this` (`this->m_v`, `(*this).m_v`);
    // null for anything else.
    Lex::Token* NamedField(Lex::Token& thisToken);
    bool CreateBaseClassGetter();
    bool CreateBaseClassGetter(Str const& base);

private:
    BaseTransform* m_pTransform;
    FOPModule* m_pModule;
    TransformedModule* m_pClass;
    StringSet* m_pSignatures;
    Layer* m_pLayer;
    ModuleIncludes* m_pIncludes;
    StringSet m_ReportedFields;
    bool m_bConstBody = false;
    // The composed base classes that the transformation removed from the
    // class head, in order.
    StringArray m_BaseNames;
};
