#include "output/CombinedTransform.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/GeneratedNames.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/ClassOutput.h"
#include "output/FuncDeclText.h"
#include "output/FuncHeadTokens.h"
#include "output/LayerDecorator.h"
#include "output/ModuleOutput.h"
#include "output/ModuleTransform.h"
#include "output/RefinementParameters.h"
#include "output/RefinementSpecifiers.h"
#include "output/SharedDeclarations.h"
#include "output/UnitCallOrder.h"
#include "output/UnitClassQualifier.h"
#include "output/UnitConstructors.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeID.h"
#include "scanner/Token.h"

#include <algorithm>
#include <vector>

CombinedTransform::CombinedTransform(FOPModule& module) : JampackTransform(module), m_Decorator(*this) {}

CombinedTransform::~CombinedTransform() {}

// ---- Binding units of the current function ----

bool CombinedTransform::FuncInSameBindingUnit(FuncInfo& f) { return m_Decorator.FuncInSameBindingUnit(f); }

bool CombinedTransform::RefinedFuncInSameBindingUnit()
{
    return m_pFunc && m_pFunc->GetRefined() && FuncInSameBindingUnit(*m_pFunc->GetRefined());
}

bool CombinedTransform::RefiningFuncInSameBindingUnit()
{
    return m_pFunc && m_pFunc->GetRefining() && FuncInSameBindingUnit(*m_pFunc->GetRefining());
}

FuncInfo* CombinedTransform::GetRefinedFuncInSameBindingUnit()
{
    for (FuncInfo* f = m_pFunc ? m_pFunc->GetRefined() : nullptr; f; f = f->GetRefined())
        if (FuncInSameBindingUnit(*f))
            return f;
    return nullptr;
}

FuncInfo* CombinedTransform::GetRefiningFuncInSameBindingUnit() { return m_Decorator.GetRefiningInSameUnit(); }

bool CombinedTransform::AddHookMethod(FuncNode& func)
{
    FuncInfo* refined = GetRefinedFuncInSameBindingUnit();
    if (!refined)
        return false;
    return m_Decorator.AddHookMethod(func, refined->GetDecl());
}

FOPModule* CombinedTransform::GetDynamicBindingUnitModule() { return m_pFirstModule ? m_pFirstModule : m_pModule; }

Str CombinedTransform::GetTransformedClassName(char const* cls, char const* unit)
{
    return GeneratedNames::DelegationObjectName(cls, unit);
}

Str CombinedTransform::GetSplPtrCode(Str const& spl, Str const& cls)
{
    Str code;
    // Null until the product line hands itself over, whatever constructor
    // made the object.
    code.Format("\t%s* __SPL_PTR = nullptr;", spl.GetBuffer());
    code += Str().Format("\t%s& GetSPL() const { %s };", spl.GetBuffer(), "return *__SPL_PTR;");
    code += Str().Format("\tpublic: %s* SetSplPtr(%s& ptr) { %s return this; }", cls.GetBuffer(), spl.GetBuffer(),
                         ("__SPL_PTR = (" + spl + "*)&ptr;").GetBuffer());
    return code;
}

// ---- Steps ----

Str CombinedTransform::GetTransformedClassName()
{
    return GetTransformedClassName(GetDynamicBindingUnitModule()->GetName(), m_pModule->GetBindingUnitName());
}



bool CombinedTransform::Transform()
{
    if (!JampackTransform::Transform())
        return false;
    ClassInterface* cls = m_pTransformedModule ? ClassOutput::Of(*m_pTransformedModule).GetInterface() : nullptr;
    if (cls)
        SharedDeclarations::CollectIncludes(*m_pModule, *cls);
    if (TrailingCode* code = ModuleOutput::Of(*m_pModule).GetTrailingCode())
        UnitClassQualifier::RequalifyTrailingCode(*code, m_pModule->GetName(), m_ClassName);
    if (cls)
        SharedDeclarations::MoveNestedTypes(*m_pModule, *cls);
    if (!RemoveBaseClasses())
        return false;
    if (!m_Decorator.CreateBaseDefinition())
        return false;
    return m_Decorator.CreateFactoryMethod();
}

bool CombinedTransform::RemoveBase(NodeBaseClass& base)
{
    NodeID* id = base.GetID();
    Str name = id ? id->AsString() : Str();
    if (name.IsEmpty() || !GetModule(name)) {
        // A base of a refinement moves to the head of the unit's lowest
        // module, the one head of the unit that is written.
        return JampackTransform::RemoveBase(base);
    }
    if (m_pTransformedModule)
        SharedDeclarations::AddBase(*m_pTransformedModule, base, name);
    m_Decorator.AddBaseName(name);
    return true;
}

bool CombinedTransform::TransformFuncDecl(FuncNode& func)
{
    NodeFuncDecl* decl = func.GetDecl();
    FuncInfo* f = decl ? decl->GetInfo() : nullptr;
    if (f && IsOperatorFunction(*f)) {
        NodeFuncDef* def = f->GetDef();
        NodeFuncDecl* outside = def ? def->GetDecl() : nullptr;
        if (outside && outside != f->GetDecl())
            UnitClassQualifier::RequalifyDefinition(*outside, m_pModule->GetName(), m_ClassName);
    }
    if (!CheckUnitOrder() || !CheckStaticAcrossUnits())
        return false;
    if (!BaseTransform::TransformFuncDecl(func))
        return false;
    if (GetRefinedFuncInSameBindingUnit() && !RefinedFuncInSameBindingUnit())
        AddHookMethod(func);
    if (!GetRefiningFuncInSameBindingUnit())
        m_Decorator.AddInterfaceMethod(func);
    return true;
}

namespace {

// The position of the binding unit in the chain of unit objects: that of
// its first layer in the equation; -1 for a function of no unit.
int UnitRank(FuncInfo& f)
{
    LayerDecorator* unit = DecoratorTransform::GetBindingUnit(f);
    Layer* first = unit ? unit->GetFirstLayer() : nullptr;
    LayerStack* stack = first ? first->m_pStack : nullptr;
    for (int i = 0; stack && i < stack->GetCount(); ++i)
        if ((*stack)[i] == first)
            return i;
    return -1;
}

} // namespace

bool CombinedTransform::CheckUnitOrder()
{
    if (!m_pFunc || m_bIsConstructor || m_bIsDestructor || (!m_pFunc->GetRefined() && !m_pFunc->GetRefining()))
        return true;
    FuncInfo* lowest = m_pFunc;
    while (lowest->GetRefined())
        lowest = lowest->GetRefined();
    std::vector<FuncInfo*> versions;
    std::vector<int> units;
    for (FuncInfo* f = lowest; f; f = f->GetRefining()) {
        int rank = UnitRank(*f);
        if (rank < 0)
            return true;
        versions.push_back(f);
        units.push_back(rank);
    }
    size_t misplaced = 0;
    std::vector<int> left;
    if (!UnitCallOrder(units).FindMisplaced(misplaced, left) || versions[misplaced] != m_pFunc || misplaced == 0)
        return true;
    auto unitName = [&](size_t i) {
        return versions[i]->GetModule() ? versions[i]->GetModule()->GetBindingUnitName() : Str();
    };
    Str names;
    for (size_t i = 0; i < versions.size(); ++i) {
        if (i > 0 && units[i] == units[i - 1])
            continue;
        if (i > 0)
            names += ", ";
        names += unitName(i);
    }
    Str without;
    for (size_t k = 0; k < left.size(); ++k) {
        size_t i = static_cast<size_t>(std::find(units.begin(), units.end(), left[k]) - units.begin());
        without += k == 0 ? " while binding unit " : " and ";
        without += unitName(i);
    }
    if (!left.empty())
        without += left.size() == 1 ? " is left out" : " are left out";
    Str text;
    text.Format("%s::%s cannot be composed per binding unit: its versions lie, bottom first, in the binding units "
                "%s, and the chain of unit objects does not run this one in layer order%s; put this layer into "
                "binding unit %s",
                m_pModule->GetName().GetBuffer(), m_pFunc->GetNameText(), names.GetBuffer(), without.GetBuffer(),
                unitName(misplaced - 1).GetBuffer());
    // A function with a declaration and a definition is transformed twice.
    NodeFuncDecl* decl = m_pFunc->GetDecl();
    NodeID* id = decl ? decl->GetID() : nullptr;
    Lex::Token* at = id ? id->GetFirstToken() : nullptr;
    char const* file = at ? at->location.filename().name() : nullptr;
    if (file)
        ErrorLog::OnErrorOnce(text, file, at->location.line());
    else
        m_pModule->PrintError(text, 0);
    return false;
}

bool CombinedTransform::CheckStaticAcrossUnits()
{
    FuncInfo* lower = m_pFunc && m_pFunc->IsStatic() ? m_pFunc->GetRefined() : nullptr;
    if (!lower || FuncInSameBindingUnit(*lower))
        return true;
    // A static method has no unit object to call through: the lower unit's
    // calls run its own version, and a `super` call has no object below.
    Str unit = lower->GetModule() ? lower->GetModule()->GetBindingUnitName() : Str();
    Str text;
    text.Format("static method %s::%s refines the one of binding unit %s, but a static method is called without "
                "the chain of unit objects: the calls in unit %s would run the lower version, and super:: has no "
                "object below; refine it in a layer of binding unit %s, or make the method non-static in every layer",
                m_pModule->GetName().GetBuffer(), m_pFunc->GetNameText(), unit.GetBuffer(), unit.GetBuffer(),
                unit.GetBuffer());
    NodeFuncDecl* decl = m_pFunc->GetDecl();
    NodeID* id = decl ? decl->GetID() : nullptr;
    Lex::Token* at = id ? id->GetFirstToken() : nullptr;
    char const* file = at ? at->location.filename().name() : nullptr;
    if (file)
        ErrorLog::OnErrorOnce(text, file, at->location.line());
    else
        m_pModule->PrintError(text, 0);
    return false;
}

bool CombinedTransform::TransformDeclarations()
{
    if (!JampackTransform::TransformDeclarations())
        return false;
    if (!m_pClassDB)
        return true;
    // f() and f() const share one function info: the second declaration
    // gets its own interface method.
    for (int i = 0; i < m_pClassDB->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = m_pClassDB->GetFuncDecls()[i];
        FuncInfo* f = decl ? decl->GetInfo() : nullptr;
        if (!f || f->GetDecl() == decl ||
            DecoratorTransform::GetSignatureKey(*f, decl) == DecoratorTransform::GetSignatureKey(*f))
            continue;
        OnBeginTransform(*f);
        if (!GetRefiningFuncInSameBindingUnit())
            m_Decorator.AddInterfaceMethod(*decl);
    }
    return true;
}

bool CombinedTransform::RenameFunc(FuncInfo&)
{
    FuncInfo* refining = GetRefiningFuncInSameBindingUnit();
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    return refining && unit && unit->HasMethod(*refining);
}

Str CombinedTransform::GetTransformedFuncName(FuncInfo& f)
{
    bool prefixed = RenameFunc(f);
    if (!prefixed && m_pModule->GetName() == m_ClassName)
        return Str();
    if (prefixed && IsOperatorFunction(f)) {
        // An operator keeps its name: a layer name cannot be put into it.
        ReportRefinedOperator(f, *m_pModule);
        return Str();
    }
    // An operator keeps its name; an out-of-class definition gets the unit's
    // class name in TransformFuncDecl.
    if (IsOperatorFunction(f))
        return Str();
    Str name = m_ClassName;
    name += "::";
    if (prefixed) {
        name += GetTransformedLayerName(m_pModule->GetRenameLayerName());
        name += "_";
    }
    if (f.IsDestructor()) {
        // A renamed destructor must not clash with a renamed constructor
        // without parameters of the same layer.
        name += prefixed ? "dtor_" : "~";
        name += m_ClassName;
    } else if (f.IsConstructor()) {
        name += m_ClassName;
    } else {
        FuncInfo* merged = RefinedFuncInSameBindingUnit() ? nullptr : m_Decorator.GetJampackRefinedMethod();
        name += merged ? merged->GetStrName() : f.GetStrName();
    }
    return name;
}

Str CombinedTransform::GetSuperFuncName()
{
    FuncInfo* r = GetRefinedFuncInSameBindingUnit();
    if (!r || RefinedFuncInSameBindingUnit())
        return m_SuperName;
    Str name = m_Decorator.ObjectText("final");
    name += "->";
    name += r->GetNameText();
    return name;
}

Str CombinedTransform::GetSwitchedOffCall()
{
    if (!m_pRefinedFunc || !m_pFunc)
        return Str();
    if (GetRefinedFuncInSameBindingUnit())
        return GetSuperFuncName();
    // The lower version lies in the object of the unit below, reached as a
    // `super` call reaches it; a constructor or destructor there runs with
    // that object.
    if (m_bIsConstructor || m_bIsDestructor)
        return Str();
    FuncInfo* merged = m_Decorator.GetJampackRefinedMethod();
    Str call = m_Decorator.ObjectText("super") + "->";
    call += merged ? merged->GetNameText() : m_pFunc->GetNameText();
    return call;
}

// ---- Body events ----

void CombinedTransform::OnTokSuperCall(Lex::Token* superToken, Lex::Token* separator, Lex::Token* name)
{
    if (!m_pRefinedFunc && superToken && separator && name) {
        OnUnrefinedSuperCall(*superToken, *separator, *name);
        return;
    }
    if (!GetRefinedFuncInSameBindingUnit()) {
        m_Decorator.OnTokSuperCall(superToken, separator, name);
        return;
    }
    if (!superToken || !separator || !name)
        return;
    DeleteToken(*superToken);
    DeleteToken(*separator);
    name->text = Lex::StrHashTable::insert(GetSuperFuncName().GetBuffer());
}

void CombinedTransform::OnTokThis(Lex::Token& thisToken, bool beforeBody)
{
    m_Decorator.OnTokThis(thisToken, beforeBody);
}

void CombinedTransform::OnMemberAccess(Lex::Token* thisToken, Lex::Token& name, bool beforeBody)
{
    m_Decorator.OnMemberAccess(thisToken, name, beforeBody);
}

void CombinedTransform::OnQualifiedMemberAccess(Lex::Token& qualifier, Lex::Token& separator, Lex::Token& name,
                                                bool throughObject, bool beforeBody)
{
    m_Decorator.OnQualifiedMemberAccess(qualifier, separator, name, throughObject, beforeBody);
}

bool CombinedTransform::TransformFuncDefinition(NodeFuncDef& def)
{
    // A const member function reaches the other parts as const objects.
    NodeFuncDecl* decl = def.GetDecl();
    m_Decorator.SetConstBody(decl && FuncDeclText::IsConstMember(*decl));
    bool result = JampackTransform::TransformFuncDefinition(def);
    m_Decorator.SetConstBody(false);
    if (result && m_bIsDestructor && !GetRefiningFuncInSameBindingUnit())
        UnitConstructors::SplitDestructor(def, m_ClassName);
    return result;
}

bool CombinedTransform::OnModuleInstantiation(TransformedModule& cls, Lex::Token& newToken, Lex::Token& className)
{
    // An object of a class composed in one unit gets the product line as
    // it does in any composed class.
    if (cls.GetScheme().IsSingleBindingUnit()) {
        BaseTransform::OnModuleInstantiation(cls, newToken, className);
        return true;
    }
    if (RefuseStaticInstantiation(cls, className))
        return true;
    return m_Decorator.OnModuleInstantiation(cls, newToken, className);
}

// ---- Constructors, destructors, declarations ----

bool CombinedTransform::AddCtorFuncCall(NodeFuncDef& ctor)
{
    if (!RefinedFuncInSameBindingUnit()) {
        // The lower unit's part is made with the same arguments: a
        // `super(..)` initializer stands for that.
        if (NodeInitDecl* init = ctor.GetInitDecl())
            if (CheckSuperInitializer(ctor, *init))
                init->RemoveInitializers("super");
        return true;
    }
    return JampackTransform::AddCtorFuncCall(ctor);
}

bool CombinedTransform::AddDtorFuncCall(NodeFuncDef& dtor)
{
    // The destructor of another unit's object runs with that object.
    if (!RefinedFuncInSameBindingUnit())
        return true;
    return JampackTransform::AddDtorFuncCall(dtor);
}

bool CombinedTransform::TransformFuncDeclStmt(bool isDefinitionDecl, NodeFuncDecl& decl)
{
    if (GetRefiningFuncInSameBindingUnit())
        return JampackTransform::TransformFuncDeclStmt(isDefinitionDecl, decl);
    // The unit's highest destructor, defaulted, still runs the unit's lower
    // ones, in its part's turn of the chain.
    Lex::Token* assign = m_bIsDestructor ? DefaultedOrDeleted(decl) : nullptr;
    Lex::Token* word = assign ? NextNonWhite(assign) : nullptr;
    FuncInfo* lower = GetRefinedFuncInSameBindingUnit();
    if (lower && word && word->type == Lex::TOK_DEFAULT) {
        Lex::Token* end = NextNonWhite(word);
        Str body = "{ DestructChain__(); }\n\tvoid Destruct__() override { " + lower->GetStrName() + "(); }";
        RefinementSpecifiers::ReplaceDefaulted(*assign, body.GetBuffer());
        if (end && end->type == Lex::TOK_SEMI_COLON)
            FuncHeadTokens::Blank(*end);
    }
    return BaseTransform::TransformFuncDeclStmt(isDefinitionDecl, decl);
}

bool CombinedTransform::TransformCtorInitializer(NodeFuncDef& ctor)
{
    if (!BaseTransform::TransformCtorInitializer(ctor))
        return false;
    // The initializers go to the constructor that stays one: the highest of
    // the unit, not the next higher one, which may lie in another unit.
    FuncInfo* refining = GetRefiningFuncInSameBindingUnit();
    if (!refining)
        return UnitConstructors::SplitBody(ctor, *m_pModule, GetLayerInterfaceName(), m_ClassName);
    for (FuncInfo* f = refining; f; f = f->GetRefining())
        if (FuncInSameBindingUnit(*f))
            refining = f;
    // This constructor becomes a method that the unit's constructor body
    // calls: its calls of static methods and factories take the product
    // line from a local, as that body does.
    NodeBlock* body = ctor.GetBody();
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (open && open->type == Lex::TOK_OPEN_CURLY)
        open->AddTokenAfter(*NewTextToken(" [[maybe_unused]] " + GetLayerInterfaceName() + "& spl = GetSPL();"));
    FuncNode* node = refining->GetNode();
    NodeFuncDef* target = node ? node->GetDef() : nullptr;
    if (target) {
        if (ctor.GetInitDecl())
            RefinementParameters::RenameInInitializers(ctor, *target);
        ctor.MoveInitializer(target);
    }
    if (!GetRefinedFuncInSameBindingUnit())
        RefinementParameters::HideUnused(ctor);
    return true;
}

bool CombinedTransform::CanParseFuncBody(FuncNode&) { return true; }
