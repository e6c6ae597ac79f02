/*
 * Transforms one module of a class composed per binding unit, on top of the jampack
 * transformation, handing calls that cross units to the m_Decorator member. Transform runs the
 * jampack steps, then fills the shared ClassInterface with the module's includes, pre-class names
 * and nested types, rejects what the product line's factories cannot name, removes base classes,
 * and has the decorator build the base definition and the factory method. Per function,
 * TransformFuncDecl checks unit order, static refinements and try blocks, then adds a hook method
 * or an interface method depending on where the lower and higher versions lie. Constructor and
 * destructor bodies are recorded in the interface as UnitConstructors::Body entries. The versions
 * of a method share one cached verdict in the ClassOutput's map of misplaced versions.
 */
#include "output/CombinedTransform.h"

#include "output/SwitchedMembers.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/GeneratedNames.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/ClassInterface.h"
#include "output/ClassOutput.h"
#include "output/FuncDeclText.h"
#include "output/FuncHeadTokens.h"
#include "output/LayerDecorator.h"
#include "output/ModuleOutput.h"
#include "output/ModuleTransform.h"
#include "output/RefinementParameters.h"
#include "output/RefinementSpecifiers.h"
#include "output/SharedDeclarations.h"
#include "output/SplArguments.h"
#include "output/SwitchedMembers.h"
#include "output/TransformedFuncs.h"
#include "output/UnitCallOrder.h"
#include "output/UnitClassQualifier.h"
#include "output/UnitConstructors.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeID.h"
#include "scanner/Token.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The decorator is built with a reference to this transform.
CombinedTransform::CombinedTransform(FOPModule& module) : JampackTransform(module), m_Decorator(*this) {}

CombinedTransform::~CombinedTransform() {}

// ---- Binding units of the current function ----

bool CombinedTransform::FuncInSameBindingUnit(FuncInfo& f) { return m_Decorator.FuncInSameBindingUnit(f); }

// Looks only at the directly lower version. GetRefinedFuncInSameBindingUnit asks the decorator
// instead, and the two can differ: TransformFuncDecl adds a hook method exactly when the decorator
// names a lower version but this direct one lies in another unit.
bool CombinedTransform::RefinedFuncInSameBindingUnit()
{
    return m_pFunc && m_pFunc->GetRefined() && FuncInSameBindingUnit(*m_pFunc->GetRefined());
}

// Same test for the directly higher version; false when there is no current function or no
// refining version.
bool CombinedTransform::RefiningFuncInSameBindingUnit()
{
    return m_pFunc && m_pFunc->GetRefining() && FuncInSameBindingUnit(*m_pFunc->GetRefining());
}

FuncInfo* CombinedTransform::GetRefinedFuncInSameBindingUnit() { return m_Decorator.GetRefinedInSameUnit(); }

FuncInfo* CombinedTransform::GetRefiningFuncInSameBindingUnit() { return m_Decorator.GetRefiningInSameUnit(); }

// Returns false when the decorator names no lower version in the unit; otherwise the hook is built
// from that version's declaration.
bool CombinedTransform::AddHookMethod(FuncNode& func)
{
    FuncInfo* refined = GetRefinedFuncInSameBindingUnit();
    if (!refined)
        return false;
    return m_Decorator.AddHookMethod(func, refined->GetDecl());
}

// Falls back to the current module when no first module is recorded, so the class name below
// always has a module to come from.
FOPModule* CombinedTransform::GetDynamicBindingUnitModule() { return m_pFirstModule ? m_pFirstModule : m_pModule; }

// The name comes from GeneratedNames alone; this method itself keeps no state.
Str CombinedTransform::GetTransformedClassName(char const* cls, char const* unit)
{
    return GeneratedNames::DelegationObjectName(cls, unit);
}

// Builds one line of member text with tab-led pieces. For spl "P" and cls "C" it gives "\tP*
// __SPL_PTR = nullptr;\tP& GetSPL() const { return *__SPL_PTR; };\tpublic: C* SetSplPtr(P& ptr) {
// __SPL_PTR = (P*)&ptr; return this; }".
Str CombinedTransform::GetSplPtrCode(Str const& spl, Str const& cls)
{
    Str code;
    // Null until the product line hands itself over, whatever constructor
    // made the object.
    code.Format("\t%s* __SPL_PTR = nullptr;", spl.GetBuffer());
    code += Str().Format("\t%s& GetSPL() const { %s };", spl.GetBuffer(), "return *__SPL_PTR;");
    // The "public:" label makes SetSplPtr public and leaves later members public too;
    // CppCodeWriter::BeginRefinement writes "\nprivate:" after the added member code. Returning
    // this lets a factory chain the call onto a new object.
    code += Str().Format("\tpublic: %s* SetSplPtr(%s& ptr) { %s return this; }", cls.GetBuffer(), spl.GetBuffer(),
                         ("__SPL_PTR = (" + spl + "*)&ptr;").GetBuffer());
    return code;
}

// ---- Steps ----

Str CombinedTransform::GetTransformedClassName()
{
    // Pairs the name of the unit's first module with the current module's binding unit name.
    return GetTransformedClassName(GetDynamicBindingUnitModule()->GetName(), m_pModule->GetBindingUnitName());
}



void CombinedTransform::Init()
{
    // Refined functions of a unit stay out of line like any method.
    m_bMakeInline = false;
    JampackTransform::Init();
}

// Each step stops the chain on failure. The factory check runs only after the interface has been
// given the module's includes, pre-class names and nested types, and the factory method is made
// only after the base definition succeeds.
bool CombinedTransform::Transform()
{
    if (!JampackTransform::Transform())
        return false;
    // Null without a transformed class or an interface. The shared-declaration steps and the
    // factory check are then skipped, but base removal and the decorator steps still run.
    ClassInterface* cls = m_pTransformedModule ? ClassOutput::Of(*m_pTransformedModule).GetInterface() : nullptr;
    if (cls) {
        SharedDeclarations::CollectIncludes(*m_pModule, *cls);
        SharedDeclarations::CollectPreClassNames(*m_pModule, *cls);
    }
    // The code after the class is rewritten from the module's name to m_ClassName.
    if (TrailingCode* code = ModuleOutput::Of(*m_pModule).GetTrailingCode())
        UnitClassQualifier::RequalifyTrailingCode(*code, m_pModule->GetName(), m_ClassName);
    if (cls) {
        SharedDeclarations::MoveNestedTypes(*m_pModule, *cls);
        if (!RefuseNestedTypesOfFactories(*cls))
            return false;
    }
    if (!RemoveBaseClasses())
        return false;
    if (!m_Decorator.CreateBaseDefinition())
        return false;
    return m_Decorator.CreateFactoryMethod();
}

// Splits the parameter list at separators or the closing brace. Each parameter's text is the
// non-skipped tokens, each followed by a space, and its name is the last identifier before any
// "=". Only the first offending parameter is reported. With no brace nothing is checked and true
// is returned.
bool CombinedTransform::RefuseMovedParameters(FuncInfo& ctor, NodeFuncParams& params, Lex::Token& at)
{
    // Every unit's part is made with the constructor's arguments: a
    // parameter that can only be moved cannot be handed to each.
    NodeRoundBrace* brace = params.GetBrace();
    Lex::Token* open = brace ? brace->GetFirstToken() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    Str param;
    Str name;
    int depth = 0;
    for (Lex::Token* t = open ? open->next() : nullptr; t; t = t->next()) {
        bool end = t == close || NodeFuncParams::IsParamSeparator(*t, depth);
        if (!end) {
            if (!IsSkipped(*t))
                param += Str(t->text ? t->text->text : "") + " ";
            // An identifier after "=" belongs to the default argument: in "int a = b" the name
            // stays "a".
            if (t->type == Lex::TOK_ID && !std::strchr(param.GetBuffer(), '='))
                name = t->text->text;
            continue;
        }
        // Any "&&" in the text counts. A std::unique_ptr counts only when it is not taken by
        // lvalue reference, so "std::unique_ptr<T> p" is refused and "std::unique_ptr<T>& p"
        // passes.
        bool rvalue = std::strstr(param.GetBuffer(), "&&") != nullptr;
        bool unique = std::strstr(param.GetBuffer(), "unique_ptr") && !FuncDeclText::IsLvalueReference(param, name);
        if (rvalue || unique) {
            Str error;
            error.Format("constructor %s(%s) takes a parameter that can only be moved (%s), but %s is composed per "
                         "binding unit and every unit's part is made with the constructor's arguments; take it by "
                         "const reference, or hand it over in a method called after the object is made",
                         m_pModule->GetName().GetBuffer(),
                         ctor.GetParams() ? ctor.GetParams()->TypesAsString().GetBuffer() : "",
                         rvalue ? "an rvalue reference" : "a std::unique_ptr", m_pModule->GetName().GetBuffer());
            ErrorLog::OnErrorOnce(error, at.location.filename().name(), at.location.line());
            return false;
        }
        // Reset for the next parameter.
        param = Str();
        name = Str();
        if (t == close)
            break;
    }
    return true;
}

// Checks every non-private, non-destructor declaration of the class and reports at most one name
// per declaration (the break), but goes on to the others; returns false if any failed. A name
// nested in the class counts only for constructors and static methods, which the factories and
// forwarders stand for. A name declared before the class counts for any such method.
bool CombinedTransform::RefuseNestedTypesOfFactories(ClassInterface& cls)
{
    // The product line's factories and static forwarders are declared
    // before the class: they cannot name a type declared in it. The
    // interface's methods cannot name a type that a module declares before
    // its class: that code goes with the unit's class.
    bool ok = true;
    for (int i = 0; m_pClassDB && i < m_pClassDB->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = m_pClassDB->GetFuncDecls()[i];
        FuncInfo* f = decl ? decl->GetInfo() : nullptr;
        if (!f || f->IsDestructor() || f->GetAccess() == ACCESS_PRIVATE)
            continue;
        bool factory = f->IsConstructor() || f->IsStatic();
        NodeFuncParams* params = decl->GetParams();
        NodeRoundBrace* brace = params ? params->GetBrace() : nullptr;
        // A constructor is scanned only between the parentheses of its parameters. Any other
        // declaration is scanned from its report token to its last token.
        Lex::Token* first = f->IsConstructor() ? (brace ? brace->GetFirstToken() : nullptr)
                                               : FuncDeclText::GetReportToken(*decl);
        Lex::Token* last = f->IsConstructor() ? (brace ? brace->GetLastToken() : nullptr) : decl->GetLastToken();
        // Moved parameters are refused for constructors only, and only when the parameter brace
        // exists.
        if (f->IsConstructor() && first && !RefuseMovedParameters(*f, *params, *first))
            ok = false;
        // The walk ends after last. With no first token nothing is scanned.
        for (Lex::Token* t = first; t; t = t == last ? nullptr : t->next()) {
            if (IsSkipped(*t) || t->type != Lex::TOK_ID)
                continue;
            bool nested = factory && cls.IsNestedName(t->text->text);
            if (!nested && !cls.IsPreClassName(t->text->text))
                continue;
            // A constructor is named in the message as "Class(types)", a method by
            // TransformedFuncs::GetFuncName.
            Str name = f->IsConstructor() ? m_pModule->GetName() + "(" +
                                                (f->GetParams() ? f->GetParams()->TypesAsString() : Str()) + ")"
                                          : TransformedFuncs::GetFuncName(*f);
            Str text;
            if (nested)
                text.Format("%s %s names %s, which is declared inside %s; %s is composed per binding unit, and the "
                            "product line's %s, declared before the class, cannot name it",
                            f->IsConstructor() ? "constructor" : "static method", name.GetBuffer(), t->text->text,
                            m_pModule->GetName().GetBuffer(), m_pModule->GetName().GetBuffer(),
                            f->IsConstructor() ? "factories" : "forwarders of static methods");
            else
                text.Format("%s %s names %s, which a module of %s declares before the class; %s is composed per "
                            "binding unit, and the code before a module's class goes with a unit's class, which "
                            "the class's interface does not see",
                            f->IsConstructor() ? "constructor" : f->IsStatic() ? "static method" : "method",
                            name.GetBuffer(), t->text->text,
                            m_pModule->GetName().GetBuffer(), m_pModule->GetName().GetBuffer());
            text += Str().Format("; declare %s in a header of its own (a file of the layer that holds no class) "
                                 "and include it",
                                 t->text->text);
            ErrorLog::OnErrorOnce(text, t->location.filename().name(), t->location.line());
            ok = false;
            break;
        }
    }
    return ok;
}

// An empty name, or one that names no module of the composition, goes to the jampack handling. A
// base that is itself a module is recorded in the shared declarations and with the decorator
// instead, and the base is not handed to JampackTransform::RemoveBase.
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
    // An operator keeps its name (see GetTransformedFuncName), so only its out-of-class definition
    // is requalified to the unit's class here. An in-class definition, whose declaration is the
    // function's own, is left alone.
    if (f && IsOperatorFunction(*f)) {
        NodeFuncDef* def = f->GetDef();
        NodeFuncDecl* outside = def ? def->GetDecl() : nullptr;
        if (outside && outside != f->GetDecl())
            UnitClassQualifier::RequalifyDefinition(*outside, m_pModule->GetName(), m_ClassName);
    }
    // The checks short-circuit: only the first failing one reports an error for this version.
    if (!CheckUnitOrder() || !CheckStaticAcrossUnits() || !RefuseFunctionTryBlock())
        return false;
    if (!BaseTransform::TransformFuncDecl(func))
        return false;
    if (GetRefinedFuncInSameBindingUnit() && !RefinedFuncInSameBindingUnit())
        AddHookMethod(func);
    // Only a version with no higher version in its unit, as the decorator sees it, becomes an
    // interface method, so a unit's chain of versions adds one.
    if (!GetRefiningFuncInSameBindingUnit())
        m_Decorator.AddInterfaceMethod(func);
    return true;
}

namespace {

// The position of the binding unit in the chain of unit objects: that of
// its first layer in the equation; -1 for a function of no unit.
int UnitRank(FuncInfo& f)
{
    // The rank is the decorator's first layer index; -1 when the function belongs to no binding
    // unit.
    LayerDecorator* unit = DecoratorTransform::GetBindingUnit(f);
    return unit ? unit->GetFirstLayerIndex() : -1;
}

} // namespace

// Constructors, destructors and methods that neither refine nor are refined pass. Otherwise every
// version of the method is collected bottom first, the call order of their units is checked once,
// and the verdict is cached for all of them. Only the misplaced version fails and reports.
bool CombinedTransform::CheckUnitOrder()
{
    if (!m_pFunc || m_bIsConstructor || m_bIsDestructor || (!m_pFunc->GetRefined() && !m_pFunc->GetRefining()))
        return true;
    // Each version asks; the method's versions are looked at once.
    auto* known = m_pTransformedModule ? &ClassOutput::Of(*m_pTransformedModule).GetMisplacedVersions() : nullptr;
    if (known) {
        auto found = known->find(m_pFunc);
        // A cached verdict that names another version, or null, means this one passes. One that
        // names this version is worked out again, and OnErrorOnce keeps the report single.
        if (found != known->end() && found->second != m_pFunc)
            return true;
    }
    FuncInfo* lowest = m_pFunc;
    while (lowest->GetRefined())
        lowest = lowest->GetRefined();
    std::vector<FuncInfo*> versions;
    std::vector<int> units;
    for (FuncInfo* f = lowest; f; f = f->GetRefining()) {
        versions.push_back(f);
        units.push_back(UnitRank(*f));
    }
    size_t misplaced = 0;
    std::vector<int> left;
    // A version outside any unit (rank -1) disables the check. misplaced must be above 0 so that
    // misplaced - 1 below names a version.
    bool outOfOrder = std::find(units.begin(), units.end(), -1) == units.end() &&
                      UnitCallOrder(units).FindMisplaced(misplaced, left) && misplaced > 0;
    FuncInfo const* wrong = outOfOrder ? versions[misplaced] : nullptr;
    // Every version is recorded, with null when the order holds, so later versions skip the walk.
    if (known)
        for (FuncInfo* f : versions)
            (*known)[f] = wrong;
    if (wrong != m_pFunc)
        return true;
    auto unitName = [&](size_t i) {
        return versions[i]->GetModule() ? versions[i]->GetModule()->GetBindingUnitName() : Str();
    };
    Str names;
    // Neighbouring versions of the same unit are named once: units A, A, B give "A, B".
    for (size_t i = 0; i < versions.size(); ++i) {
        if (i > 0 && units[i] == units[i - 1])
            continue;
        if (i > 0)
            names += ", ";
        names += unitName(i);
    }
    Str without;
    // Each unit left out is named by its first version, giving " while binding unit X is left out"
    // or "... X and Y are left out".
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

// Only constructors and destructors are checked. The walk starts at the declaration's last token
// and stops, passing, at "{", ";", ":" or "=". A "try" before them, as in "A() try : x(1) {", is
// an error; running out of tokens passes.
bool CombinedTransform::RefuseFunctionTryBlock()
{
    // A method's handlers stay with its body in the unit's class.
    if (!m_bIsConstructor && !m_bIsDestructor)
        return true;
    NodeFuncDef* def = m_pFunc ? m_pFunc->GetDef() : nullptr;
    NodeFuncDecl* decl = def ? def->GetDecl() : nullptr;
    Lex::Token* t = decl ? decl->GetLastToken() : nullptr;
    // `try` ending the declaration or between it and the body (or the
    // initializers).
    for (; t; t = NextNonWhite(t)) {
        if (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_COLON ||
            t->type == Lex::TOK_ASSIGN)
            return true;
        if (t->type == Lex::TOK_TRY)
            break;
    }
    if (!t)
        return true;
    Str text;
    text.Format("function-try-block of %s in class %s, which is composed per binding unit: %s; write the try "
                "block inside the body",
                m_pFunc->GetNameText(), m_pModule->GetName().GetBuffer(),
                m_bIsConstructor ? "each unit's part runs its initializers apart from the constructor bodies, "
                                   "which run once the whole chain is made, so no handler covers both"
                                 : "the destructor bodies of the units run one by one along the chain, so no "
                                   "handler covers the lower ones");
    ErrorLog::OnErrorOnce(text, t->location.filename().name(), t->location.line());
    return false;
}

bool CombinedTransform::CheckStaticAcrossUnits()
{
    // Only a static method with a lower version is checked, and a lower version in the same unit
    // passes.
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

// A declaration counts only when its function info's main declaration is another one and its
// signature key differs, as for f() const beside f(). OnBeginTransform makes it the current
// function so that the unit query below asks about it.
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

// The argument is not used: the current function is renamed exactly when a higher version lies in
// the same unit and the unit holds a method for it.
bool CombinedTransform::RenameFunc(FuncInfo&)
{
    FuncInfo* refining = GetRefiningFuncInSameBindingUnit();
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    return refining && unit && unit->HasMethod(*refining);
}

// An empty result keeps the name as written. The cases are: unprefixed in a module named like the
// class; an operator, where a prefixed one is also reported. Otherwise the result is "C::" plus
// the name, renamed when prefixed.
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
    Str own;
    if (f.IsDestructor()) {
        // A renamed destructor must not clash with a renamed constructor
        // without parameters of the same layer.
        own = (prefixed ? "dtor_" : "~") + m_ClassName;
    } else if (f.IsConstructor()) {
        own = m_ClassName;
    } else {
        // When the direct lower version lies in another unit, the decorator's jampack-refined
        // method supplies the name.
        FuncInfo* merged = RefinedFuncInSameBindingUnit() ? nullptr : m_Decorator.GetJampackRefinedMethod();
        own = merged ? merged->GetStrName() : f.GetStrName();
    }
    return m_ClassName + "::" + (prefixed ? GetRenamedVersionName(own) : own);
}

// m_SuperName serves when the decorator names no lower version or the direct one is in the same
// unit. Otherwise the call goes through the decorator's "final" object text, "->" and the lower
// version's name.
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

// The call put in place of a switched-off body: empty without a refined or current function and
// for constructors and destructors. It is the super name when the unit holds the lower version,
// otherwise a call through the decorator's "super" object to the merged method's name, or to the
// function's own.
Str CombinedTransform::GetSwitchedOffCall()
{
    if (!m_pRefinedFunc || !m_pFunc)
        return Str();
    // The bodies of constructors and destructors run one by one: switched
    // off, a layer's body does nothing.
    if (m_bIsConstructor || m_bIsDestructor)
        return Str();
    if (GetRefinedFuncInSameBindingUnit())
        return GetSuperFuncName();
    // The lower version lies in the object of the unit below, reached as a
    // `super` call reaches it.
    FuncInfo* merged = m_Decorator.GetJampackRefinedMethod();
    Str call = m_Decorator.ObjectText("super") + "->";
    call += merged ? merged->GetNameText() : m_pFunc->GetNameText();
    return call;
}

// ---- Body events ----

void CombinedTransform::OnTokSuperCall(Lex::Token* superToken, Lex::Token* separator, Lex::Token* name)
{
    // A super call in a function that refines nothing goes to the unrefined-super handling, and
    // only when all three tokens are present.
    if (!m_pRefinedFunc && superToken && separator && name) {
        OnUnrefinedSuperCall(*superToken, *separator, *name);
        return;
    }
    if (!GetRefinedFuncInSameBindingUnit()) {
        m_Decorator.OnTokSuperCall(superToken, separator, name);
        return;
    }
    // With a lower version in the unit, the qualifier is deleted and the name token is re-pointed
    // to the interned text of GetSuperFuncName.
    if (!superToken || !separator || !name)
        return;
    DeleteSuperQualifier(*superToken, *separator, *name);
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

// A single-unit class gets the base handling and counts as handled. When RefuseStaticInstantiation
// holds, true is returned without the decorator's rewrite.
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
    // No body calls the lower one: the decorator runs every layer's body in
    // layer order, whichever unit holds it. A `super(..)` initializer
    // stands for the lower constructor, which runs with the same arguments.
    if (NodeInitDecl* init = ctor.GetInitDecl()) {
        // The super initializer is removed only where CheckSuperInitializer accepts it.
        // Self-delegation is checked only when the lower constructor lies in the same unit.
        if (CheckSuperInitializer(ctor, *init))
            init->RemoveInitializers("super");
        if (RefinedFuncInSameBindingUnit())
            CheckSelfDelegation(ctor, *init);
    }
    return true;
}

// Adds no call and always succeeds.
bool CombinedTransform::AddDtorFuncCall(NodeFuncDef&)
{
    // The outermost object's destructor runs every layer's body.
    return true;
}

bool CombinedTransform::TransformFuncDefinition(NodeFuncDef& def)
{
    // A const member function reaches the other parts as const objects.
    NodeFuncDecl* decl = def.GetDecl();
    // The const flag is cleared whether or not the base transformation succeeds, so it never leaks
    // into the next definition.
    m_Decorator.SetConstBody(decl && FuncDeclText::IsConstMember(*decl));
    bool const transformed = JampackTransform::TransformFuncDefinition(def);
    m_Decorator.SetConstBody(false);
    if (!transformed)
        return false;
    // Only constructors and destructors, other than copy and move constructors, of a module that
    // the shared interface indexes go on to record a body.
    if ((!m_bIsConstructor && !m_bIsDestructor) || !m_pFunc || !m_pTransformedModule || IsCopyOrMoveConstructor())
        return true;
    ClassInterface* shared = ClassOutput::Of(*m_pTransformedModule).GetInterface();
    int index = shared ? shared->GetModuleIndex(*m_pModule) : -1;
    if (index < 0)
        return true;
    // The body stays a method of the unit's class: a lower one of the unit
    // keeps its layer-prefixed name, the highest becomes Construct__ or
    // Destruct__.
    UnitConstructors::Body body;
    body.m_bConstructor = m_bIsConstructor;
    body.m_Module = index;
    body.m_Unit = m_pModule->GetBindingUnitName();
    if (m_bIsConstructor) {
        ParamListInfo* types = m_pFunc->GetParams();
        UnitConstructors::Signature signature;
        // A constructor's key is its parameter types, or the parsed signature's declaration when
        // there is no parameter info. If neither is available, nothing is recorded.
        if (!types && !UnitConstructors::GetSignature(*def.GetDecl(), signature))
            return true;
        body.m_Key = types ? types->TypesAsString() : signature.m_Decl;
    }
    if (RenameFunc(*m_pFunc)) {
        // For transformed layer name "L" and class "C", this gives "L_C" for a constructor and
        // "L_dtor_C" for a destructor.
        body.m_Method = GetTransformedLayerName(m_pModule->GetRenameLayerName()) + (m_bIsDestructor ? "_dtor_" : "_") +
                        m_ClassName;
        // A lower constructor's body, now a method, names the product line
        // as a constructor's body does.
        NodeBlock* block = def.GetBody();
        Lex::Token* open = block ? block->GetFirstToken() : nullptr;
        // The local is inserted right after "{" so the whole body can use spl.
        if (m_bIsConstructor && open && open->type == Lex::TOK_OPEN_CURLY)
            open->AddTokenAfter(*NewTextToken(" [[maybe_unused]] " + GetLayerInterfaceName() + "& spl = GetSPL();"));
    } else if (GetRefiningFuncInSameBindingUnit())
        return true;
    else
        body.m_Method = m_bIsConstructor ? "Construct__" : "Destruct__";
    shared->AddBody(body);
    // Only the destructor that becomes Destruct__ is split.
    if (m_bIsDestructor && body.m_Method == "Destruct__")
        return UnitConstructors::SplitDestructor(def, *m_pModule, m_ClassName);
    return true;
}

bool CombinedTransform::TransformFuncDeclStmt(bool isDefinitionDecl, NodeFuncDecl& decl)
{
    // Jampack's handling applies only when a higher version lies in the unit; otherwise
    // BaseTransform's is used, bypassing JampackTransform's.
    if (GetRefiningFuncInSameBindingUnit())
        return JampackTransform::TransformFuncDeclStmt(isDefinitionDecl, decl);
    return BaseTransform::TransformFuncDeclStmt(isDefinitionDecl, decl);
}

// Skips skipped tokens and colons, then refuses when the first initializer is the module's own
// name followed by "(", "{" or "<", as in ": C(1, 2)" in class C. Returns true when refused,
// reporting through OnError rather than once.
bool CombinedTransform::RefuseDelegation(NodeFuncDef& ctor)
{
    // `A(..)` (or `A<..>(..)`, `A{..}`) as the first initializer: the
    // constructor delegates to another one of the class.
    NodeInitDecl* init = ctor.GetInitDecl();
    Lex::Token* t = init ? init->GetFirstToken() : nullptr;
    while (t && (IsSkipped(*t) || t->type == Lex::TOK_COLON))
        t = t->next();
    Str cls = m_pModule->GetName();
    if (!t || t->type != Lex::TOK_ID || !(cls == t->text->text))
        return false;
    Lex::Token* next = NextNonWhite(t);
    if (!next || (next->type != Lex::TOK_OPEN_ROUND && next->type != Lex::TOK_OPEN_CURLY && next->type != Lex::TOK_LESS))
        return false;
    Str text;
    text.Format("constructor %s delegates to another constructor of %s, which is composed per binding unit: each "
                "unit's part is made by its own constructor with the factory's arguments, and the delegated one's "
                "initializers would run in one part only; write the initializers in this constructor, and move "
                "the shared statements into a method that both constructor bodies call",
                m_pFunc ? TransformedFuncs::GetFuncName(*m_pFunc).GetBuffer() : cls.GetBuffer(), cls.GetBuffer());
    ErrorLog::OnError(text, *t);
    return true;
}

bool CombinedTransform::TransformCtorInitializer(NodeFuncDef& ctor)
{
    if (RefuseDelegation(ctor))
        return false;
    if (SwitchedMembers* members = IsSwitchedMethod() && !IsCopyOrMoveConstructor() ? GetSwitchedMembers() : nullptr)
        members->WrapConstructorInitializers(ctor);
    if (!BaseTransform::TransformCtorInitializer(ctor))
        return false;
    // The initializers go to the constructor that stays one: the highest of
    // the unit, not the next higher one, which may lie in another unit.
    FuncInfo* refining = GetRefiningFuncInSameBindingUnit();
    // With no higher version in the unit, this constructor stays one and its body is split. The
    // callback passes spl to the members at the brace it is given.
    if (!refining)
        return UnitConstructors::SplitBody(ctor, *m_pModule, GetLayerInterfaceName(), m_ClassName,
                                           [this](Lex::Token& open) { SplArguments(*this).PassSplToMembers(open, "spl"); });
    // Keeps the last version of the unit along the whole chain, skipping other units: from L1 in U
    // with L2 in V and L3 in U, it picks L3.
    for (FuncInfo* f = refining; f; f = f->GetRefining())
        if (FuncInSameBindingUnit(*f))
            refining = f;
    FuncNode* node = refining->GetNode();
    NodeFuncDef* target = node ? node->GetDef() : nullptr;
    if (target) {
        // Parameter names in the initializers are renamed to the target's before they move.
        if (ctor.GetInitDecl())
            RefinementParameters::RenameInInitializers(ctor, *target);
        ctor.MoveInitializer(target);
    }
    if (!GetRefinedFuncInSameBindingUnit())
        RefinementParameters::HideUnused(ctor);
    return true;
}

// Every function body is parsed.
bool CombinedTransform::CanParseFuncBody(FuncNode&) { return true; }
