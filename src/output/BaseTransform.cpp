/*
 * Rewrites one module's class for composition and checks what the composed product would get
 * wrong. Init must run first, since it sets the class name that RenameClass uses. Transform then
 * runs fixed steps: drop `refines`, rename the class, transform definitions, then declarations,
 * then check fields. It finishes with the last-module step for the module that ModuleTransform
 * marks last. Function bodies are handed to FuncBodyParser, which calls back the On* handlers
 * here. OnBeginTransform sets the current-function fields (m_pFunc, m_SuperName, constructor and
 * destructor flags) that those handlers read. m_HandledFuncs records each function the declaration
 * pass has renamed, so no function is renamed twice.
 */
#include "output/BaseTransform.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/GeneratedNames.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/Module.h"
#include "compose/RefinementHead.h"
#include "compose/TransformedModule.h"
#include "output/ClassOutput.h"
#include "output/DecoratorTransform.h"
#include "output/FuncHeadTokens.h"
#include "output/LowerVersions.h"
#include "output/ModuleOutput.h"
#include "output/ModuleTransform.h"
#include "output/SplArguments.h"
#include "output/TransformedFuncs.h"
#include "parser/ClassDB.h"
#include "parser/FuncBodyParser.h"
#include "parser/Info.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeBrace.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeID.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeVarDecl.h"
#include "parser/SimpleTU.h"
#include "parser/TokenScan.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Yields "" for a token without text, so comparisons and Format arguments never receive a null
// pointer.
char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

// Compares the whole token text exactly, so "super" does not match "superX".
bool TextIs(Lex::Token const& token, char const* text) { return std::strcmp(Text(token), text) == 0; }

} // namespace

// m_ClassName stays "invalid" until Init replaces it. The refined module is fetched only when the
// module belongs to a transformed class, so it is null for a module composed on its own.
BaseTransform::BaseTransform(FOPModule& module)
    : m_bReportInstantiations(false), m_bReportMemberUses(false), m_pClassDB(nullptr), m_pLayer(module.GetLayer()),
      m_pModule(&module), m_pTransformedModule(module.GetTransformedClass()), m_pRefinedModule(nullptr),
      m_pTransformedFuncs(&ModuleOutput::Of(module).GetTransformedFuncs()), m_ClassName("invalid"), m_pFunc(nullptr),
      m_pRefinedFunc(nullptr), m_pRefiningFunc(nullptr), m_bIsConstructor(false), m_bIsDestructor(false)
{
    // A module may hold thousands of functions: the index serves it. The set
    // is only asked, never walked, so one bucket does for a few functions.
    m_HandledFuncs.SetBucketCount(1);
    m_HandledFuncs.SetIndexed();
    // Without a parse unit, m_pClassDB stays null, and the definition, declaration and field
    // passes return at once.
    if (SimpleTU* unit = module.GetParseUnit())
        m_pClassDB = unit->db();
    if (m_pTransformedModule)
        m_pRefinedModule = module.GetRefinedModule();
}

BaseTransform::~BaseTransform() {}

// Must run before Transform. RenameClass compares m_ClassName with the module name, and the parser
// reports the registered meta variable to OnMetaVar.
void BaseTransform::Init()
{
    // Makes the body parser report `SplType` tokens; OnMetaVar swaps their text for the
    // product-line interface name.
    FuncBodyParser::AddMetaVar("SplType");
    // A Java-like module names Java-like classes only, which are never
    // composed per binding unit: its `new X` and `X.f()` need no product
    // line, even where a C++ class of the line is named X.
    m_bReportInstantiations = !IsJavaLike();
    m_bReportMemberUses = !IsJavaLike();
    m_ClassName = GetTransformedClassName();
}

// Definitions go before declarations, so definition bodies are parsed under each function's
// original name and constructor status. The result is always true: a failing step only cuts that
// step short.
bool BaseTransform::Transform()
{
    DeleteRefines();
    RenameClass();
    TransformDefinitions();
    TransformDeclarations();
    TransformFields();
    // Only the module that its unit marks as last gets the closing product-line step.
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    if (unit && unit->GetLastTransformationModule() == m_pModule)
        TransformLastModule();
    return true;
}

// The `refines` keyword appears in one of two places: as the first token of the class head, or
// inside the head's keyword node. Each case deletes only its own token. A refinement module is
// taken to have a main class, which is dereferenced unchecked.
bool BaseTransform::DeleteRefines()
{
    if (!m_pModule->IsRefinement())
        return true;
    NodeClassDecl* decl = m_pModule->GetMainClass()->GetClassDecl();
    if (!decl)
        return true;
    Lex::Token* first = decl->GetFirstToken();
    if (first && first->type == Lex::TOK_REFINES) {
        decl->DelFirstToken();
        return true;
    }
    NodeKeyword* key = decl->GetKey();
    if (key && key->GetRefines() && key->GetRefines()->GetToken())
        key->GetRefines()->DeleteToken();
    return true;
}

// Renaming happens only when the composed name differs from the module's own. A head without an ID
// node counts as success.
bool BaseTransform::RenameClass()
{
    NodeClassDef* cls = m_pModule->GetMainClass();
    if (!cls || m_ClassName == m_pModule->GetName())
        return true;
    NodeClassDecl* decl = cls->GetClassDecl();
    NodeID* id = decl ? decl->GetID() : nullptr;
    return id ? id->Rename(m_ClassName, true) : true;
}

// Every handler called while a body is parsed reads these fields. They must be set before each
// body or declaration, or a handler would act on the previous function. m_SuperName is empty when
// nothing is refined, which turns off pointcut rewriting in TransformFuncDecl.
void BaseTransform::OnBeginTransform(FuncInfo& f)
{
    m_pFunc = &f;
    m_bIsConstructor = f.IsConstructor();
    m_bIsDestructor = f.IsDestructor();
    m_pRefinedFunc = f.GetRefined();
    m_pRefiningFunc = f.GetRefining();
    m_SuperName = m_pRefinedFunc ? m_pRefinedFunc->GetStrName() : Str();
}

// Collects the definitions first, then transforms them. The first list holds this module's own
// definitions, minus any that another module's version owns. The second holds definitions from
// other modules that give this module's versions their bodies. The first failing body stops the
// pass with false.
bool BaseTransform::TransformDefinitions()
{
    if (!m_pClassDB)
        return true;
    // A definition that gives another module's version its body is that
    // version's: its module transforms it, before the version's renaming
    // turns a constructor or destructor into a method.
    std::vector<NodeFuncDef*> defs;
    for (int i = 0; i < m_pClassDB->GetFuncDefs().GetCount(); ++i) {
        NodeFuncDef* def = m_pClassDB->GetFuncDefs()[i];
        NodeFuncDecl* decl = def ? def->GetDecl() : nullptr;
        if (decl && !IsDefinitionElsewhere(*decl))
            defs.push_back(def);
    }
    for (int i = 0; m_pTransformedModule && i < m_pClassDB->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = m_pClassDB->GetFuncDecls()[i];
        FuncInfo* f = decl ? decl->GetInfo() : nullptr;
        // The list is asked only for a function's primary declaration. A version with several
        // declarations therefore adds its borrowed definitions once.
        std::vector<NodeFuncDecl*> const* elsewhere =
            f && f->GetDecl() == decl ? m_pTransformedModule->GetDefinitionsElsewhere(*f) : nullptr;
        for (size_t k = 0; elsewhere && k < elsewhere->size(); ++k)
            if (NodeFuncDef* def = (*elsewhere)[k]->GetDef())
                defs.push_back(def);
    }
    // A bound definition's declaration carries the target version's info. OnBeginTransform
    // therefore sees that version's refined and constructor traits, not those of the module where
    // the definition sits.
    for (NodeFuncDef* def : defs) {
        NodeFuncDecl* decl = def->GetDecl();
        FuncInfo* f = decl ? decl->GetInfo() : nullptr;
        if (!f)
            continue;
        OnBeginTransform(*f);
        if (!TransformFuncDefinition(*def))
            return false;
        // The initializer list is rewritten only after the body succeeds, and only constructors
        // get the product-line parameter stored.
        if (m_bIsConstructor && !TransformCtorInitializer(*def))
            return false;
        if (m_bIsConstructor)
            StoreSplParameter(*def);
    }
    return true;
}

// A definition without a body returns false, which aborts the whole definition pass. A refined
// constructor or destructor gets a call to its lower version inserted. An unrefined constructor is
// only checked.
bool BaseTransform::TransformFuncDefinition(NodeFuncDef& def)
{
    if (!def.GetBody())
        return false;
    if (m_pRefinedFunc) {
        if (m_bIsConstructor)
            AddCtorFuncCall(def);
        else if (m_bIsDestructor)
            AddDtorFuncCall(def);
    } else if (m_bIsConstructor) {
        CheckNewConstructor(def);
    }
    return ParseBody(def);
}

namespace {

// Whether text holds word as a whole word.
bool NamesWord(Str const& text, Str const& word)
{
    // Treats letters, digits and '_' as word characters, so "A" does not count as named in "AB" or
    // "A_".
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    char const* begin = text.GetBuffer();
    size_t length = word.GetLength();
    // Each search restarts one past the last hit, so a later whole-word hit is still found after
    // an embedded one. Example: text "AB const A&", word "A". The hit at 0 fails because 'B'
    // follows; the hit at 9 has a space before it and '&' after it, so it counts. An empty word
    // never enters the loop and gives false.
    for (char const* at = strstr(begin, word.GetBuffer()); at && length; at = strstr(at + 1, word.GetBuffer()))
        if ((at == begin || !isWordChar(at[-1])) && !isWordChar(at[length]))
            return true;
    return false;
}

} // namespace

// Counts as copy or move when a constructor has exactly one parameter whose type text names the
// module's own name as a whole word. So `A(A const&)` and `A(A&&)` qualify, but `A(int)` does not.
bool BaseTransform::IsCopyOrMoveConstructor() const
{
    return m_bIsConstructor && m_pFunc && m_pFunc->GetParams() && m_pFunc->GetParams()->GetChildCount() == 1
           && NamesWord(m_pFunc->GetParams()->TypesAsString(), m_pModule->GetName());
}

// Reports a refinement module's constructor with no lower version to refine when lower layers do
// have constructors under other parameter types. Mixins and modules without a refined module are
// skipped.
void BaseTransform::CheckNewConstructor(NodeFuncDef& def)
{
    if (!m_pRefinedModule || !m_pFunc || m_pModule->IsMixin() || !m_pModule->IsRefinement())
        return;
    Str name = m_pModule->GetName();
    // A copy or move constructor and one that delegates to another
    // constructor of the class run for the callers they are meant for.
    if (IsCopyOrMoveConstructor())
        return;
    // A delegating constructor is recognised by its first significant token: the one after the
    // initializer list's start, else the one after the body's first token. If that token is `this`
    // or the module's name, the constructor delegates and is left alone.
    NodeBlock* body = def.GetBody();
    Lex::Token* first = nullptr;
    if (NodeInitDecl* init = def.GetInitDecl())
        first = NextNonWhite(init->GetFirstToken());
    else if (body && body->GetFirstToken())
        first = NextNonWhite(body->GetFirstToken());
    if (first && first->text && (first->type == Lex::TOK_THIS || name == first->text->text))
        return;
    // A qualified definition that is itself the primary declaration is reported by
    // UndeclaredDefinitions instead. One bound to another module's version belongs to that
    // version. Either way it is skipped here.
    NodeFuncDecl* decl = def.GetDecl();
    // A definition after the class that the class does not declare is told
    // as such, and one that defines another module's version is that one's.
    if (decl && decl->IsQualified() && (m_pFunc->GetDecl() == decl || IsDefinitionElsewhere(*decl)))
        return;
    // With no lower constructors at all, nothing is lost by a new one, so there is nothing to
    // report.
    Str lower = LowerVersions::List(*m_pModule, name);
    if (lower.IsEmpty())
        return;
    // Falls back to a module-wide error when no name token can be found.
    Lex::Token* at = decl ? FuncHeadTokens::NameToken(*decl) : nullptr;
    Str text;
    text.Format("constructor %s refines no lower constructor, since none has its parameter types; the layers below "
                "have %s: the callers of those would not run this body; give it the parameter types of the "
                "constructor it refines",
                TransformedFuncs::GetFuncName(*m_pFunc).GetBuffer(), lower.GetBuffer());
    if (at)
        ErrorLog::OnError(text, *at);
    else
        m_pModule->PrintError(text, 0);
}

// The parser calls this object's handlers as it walks the body. The report flags set in Init
// decide whether it reports instantiations and member uses. The nested-member mode is used only
// for Java-like members of a class other than the main one.
bool BaseTransform::ParseBody(NodeFuncDef& def)
{
    if (!CanParseFuncBody(def))
        return true;
    FuncBodyParser parser(def, *this);
    parser.SetReports(m_bReportInstantiations, m_bReportMemberUses);
    parser.SetModule(m_pTransformedModule);
    NodeFuncDecl* decl = def.GetDecl();
    parser.SetNestedClassMember(IsJavaLike() && decl && IsOtherClassMember(*decl));
    return parser.Parse();
}

// Static member definitions outside the class keep their qualification:
// the class name of a module's class is its module name here.
namespace {

// The class composed per binding unit that the type names by value; null
// for any other type.
TransformedModule* PerUnitByValue(TypeInfo* type, LayerStack& stack)
{
    // Only a by-value type can name such a class here: pointers and references give null. So `B*
    // f()` passes, while `B f()` is caught when B is composed per unit.
    Name* name = type && type->GetIndirection() == TypeInfo::BY_VALUE ? type->GetName() : nullptr;
    TransformedModule* target = name ? stack.GetModule(name->c_str()) : nullptr;
    return target && target->GetScheme().HasDynamicDelegation() ? target : nullptr;
}

} // namespace

namespace {

// The first member object of the module's class: a member held by value
// whose type is no built-in one nor one of the standard library, whose
// making and destruction may show. Null when there is none.
MemberVarInfo* FirstMemberObject(ClassDB* db)
{
    // Plain built-in names are matched against the whole type name. The list ends in nullptr so
    // the loop below can stop without a count.
    static char const* const builtins[] = {"bool", "char", "short", "int", "long", "float", "double", "unsigned",
                                           "signed", "auto", "wchar_t", "char16_t", "char32_t", "size_t", nullptr};
    for (int i = 0; db && i < db->GetMemberVars().GetCount(); ++i) {
        MemberVarInfo* field = db->GetMemberVars()[i];
        TypeInfo* type = field ? field->GetType() : nullptr;
        // Static members and members held through pointers or references are never member objects
        // here, since the static composition makes neither with the object.
        Name* name = type && type->GetIndirection() == TypeInfo::BY_VALUE && !type->IsStatic() ? type->GetName()
                                                                                               : nullptr;
        char const* text = name ? name->c_str() : nullptr;
        // Types spelled with a `std::` prefix are skipped along with unnamed ones.
        if (!text || !*text || std::strncmp(text, "std::", 5) == 0)
            continue;
        bool builtin = false;
        for (char const* const* b = builtins; *b && !builtin; ++b)
            builtin = std::strcmp(*b, text) == 0;
        if (!builtin)
            return field;
    }
    return nullptr;
}

} // namespace

// Walks down from the module's refined module, remembering the first lower module of another unit
// that holds member objects. When a lower module of this module's own unit follows it, the error
// is reported once and the walk stops. Example, top to bottom: L3 (unit U, member m), L2 (unit V,
// member n), L1 (unit U). L2 becomes `between`, L1 triggers the error at m. If L2 held no member
// objects, nothing would be reported.
void BaseTransform::CheckMemberObjectOrder()
{
    // A unit's part makes the member objects of all the unit's layers at
    // once. When a layer of another unit lies between two of its layers,
    // and both the upper layer and that one hold member objects, the parts
    // would make them in another order than the static composition.
    TransformedModule* cls = m_pTransformedModule;
    if (!cls || !cls->GetScheme().IsPerUnit() || !m_pModule)
        return;
    MemberVarInfo* mine = FirstMemberObject(m_pClassDB);
    NodeID* id = mine && mine->GetNode() ? mine->GetNode()->GetID() : nullptr;
    if (!id)
        return;
    Str const unit = m_pModule->GetBindingUnitName();
    FOPModule* between = nullptr;
    for (FOPModule* lower = m_pModule->GetRefinedModule(); lower; lower = lower->GetRefinedModule()) {
        if (lower->GetBindingUnitName() != unit) {
            SimpleTU* tu = lower->GetParseUnit();
            // Only the nearest such module is named, even if several lie between.
            if (!between && FirstMemberObject(tu ? tu->db() : nullptr))
                between = lower;
            continue;
        }
        if (!between)
            continue;
        Str text;
        text.Format("%s is a member object of %s in binding unit %s, whose part makes the member objects of all its "
                    "layers at once: it would be made before those of layer %s of binding unit %s below it, unlike "
                    "the static composition; hold it through a pointer made in the constructor's body, or put this "
                    "layer into a binding unit of its own",
                    Text(*id->GetFirstToken()), m_pModule->GetName().GetBuffer(), unit.GetBuffer(),
                    between->GetLayer() ? between->GetLayer()->m_LayerName.GetBuffer() : "",
                    between->GetBindingUnitName().GetBuffer());
        ErrorLog::OnError(text, *id->GetFirstToken());
        return;
    }
}

// Constructors and destructors skip the return-type check, but their parameters are still checked.
// The parameter loop stops at the first offending type, so each function gets at most one error.
// The caller has already checked m_pClassDB, which is used here without a null test.
void BaseTransform::CheckValueParameters(LayerStack& stack)
{
    // An object of a class composed per unit is never copied: one taken or
    // returned by value would be.
    for (int i = 0; i < m_pClassDB->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = m_pClassDB->GetFuncDecls()[i];
        FuncInfo* f = decl ? decl->GetInfo() : nullptr;
        Lex::Token* at = f && f->GetDecl() == decl ? FuncHeadTokens::NameToken(*decl) : nullptr;
        if (!at)
            continue;
        // A non-declaration name token, or a declaration other than the primary one, leaves `at`
        // null and skips the function, so each function is checked once.
        TransformedModule* target = f->IsConstructor() || f->IsDestructor() ? nullptr : PerUnitByValue(f->GetType(), stack);
        ParamListInfo* params = f->GetParams();
        for (int p = 0; !target && params && p < params->GetChildCount(); ++p) {
            Info* param = params->GetChild(p);
            Info* type = param && param->GetChildCount() > 0 ? param->GetChild(0) : nullptr;
            // A parameter's type is its first child. The dynamic_cast turns a child that is no
            // TypeInfo into null, which PerUnitByValue rejects.
            target = PerUnitByValue(dynamic_cast<TypeInfo*>(type), stack);
        }
        if (!target)
            continue;
        Str name = target->GetName();
        Str text;
        text.Format("%s takes or returns %s by value, but %s is composed per binding unit: its objects are made by the "
                    "product line and never copied; take and return %s* (or %s&) instead",
                    f->GetNameText(), name.GetBuffer(), name.GetBuffer(), name.GetBuffer(), name.GetBuffer());
        ErrorLog::OnError(text, *at);
    }
}

// Runs only when the stack has a dynamic layer. For each by-value field whose type is a class of
// the stack, it reports one of two cases. A class composed per unit is an outright error. A
// single-unit class is reported through AddErrorIfSplNeeded when the field is an array, static, or
// default-initialized.
bool BaseTransform::TransformFields()
{
    LayerStack* stack = m_pLayer ? m_pLayer->m_pStack : nullptr;
    // A Java-like module names its own classes, never a C++ class composed
    // per unit.
    if (!m_pClassDB || !stack || !stack->HasDynamicLayer() || IsJavaLike())
        return true;
    CheckValueParameters(*stack);
    CheckMemberObjectOrder();
    for (int i = 0; i < m_pClassDB->GetMemberVars().GetCount(); ++i) {
        MemberVarInfo* field = m_pClassDB->GetMemberVars()[i];
        TypeInfo* type = field ? field->GetType() : nullptr;
        Name* typeName = type && type->GetIndirection() == TypeInfo::BY_VALUE ? type->GetName() : nullptr;
        TransformedModule* target = typeName ? stack->GetModule(typeName->c_str()) : nullptr;
        NodeID* id = target && field->GetNode() ? field->GetNode()->GetID() : nullptr;
        Lex::Token* at = id ? id->GetFirstToken() : nullptr;
        if (!at)
            continue;
        // The token after the field's name decides its form. `[` marks an array, `=` an
        // initializer, and `{` with something inside it a braced initializer. Empty braces `x{}`
        // count as uninitialized.
        Lex::Token* next = NextNonWhite(id->GetLastToken());
        bool array = next && next->type == Lex::TOK_OPEN_SQUARE;
        Str text;
        if (target->GetScheme().HasDynamicDelegation()) {
            text.Format("%s holds an object of %s by value, but %s is composed per binding unit: its objects are made "
                        "by the product line; hold a pointer (%s* %s) made with new %s(..)",
                        Text(*at), typeName->c_str(), typeName->c_str(), typeName->c_str(), Text(*at),
                        typeName->c_str());
            ErrorLog::OnError(text, *at);
            continue;
        }
        Lex::Token* inside = next && next->type == Lex::TOK_OPEN_CURLY ? NextNonWhite(next) : nullptr;
        bool initialized = (next && next->type == Lex::TOK_ASSIGN) || (inside && inside->type != Lex::TOK_CLOSE_CURLY);
        // A plain non-static, non-array, uninitialized member is left alone, since the holder's
        // constructor initializer list can pass it the product line.
        if (!target->GetScheme().IsSingleBindingUnit() || !m_pTransformedModule ||
            (!array && !type->IsStatic() && !initialized))
            continue;
        // A member object gets the product line from the object that holds
        // it, through its constructor's initializer list; the elements of an
        // array and a static member do not.
        if (initialized && !array && !type->IsStatic())
            text.Format("%s needs the product line, as %s makes objects of classes composed per binding unit, but a "
                        "default member initializer cannot pass it; initialize it in the constructors' initializer "
                        "lists (`: %s(..)`)",
                        Text(*at), typeName->c_str(), Text(*at));
        else
            text.Format("%s needs the product line, as %s makes objects of classes composed per binding unit, but %s; "
                        "hold pointers made one by one with new",
                        Text(*at), typeName->c_str(),
                        array ? "the elements of an array member do not get it"
                              : "a static member has no object to get it from");
        m_pTransformedModule->AddErrorIfSplNeeded(*target, *at, text);
    }
    return true;
}

// One declaration can stand for a function that the pass has already renamed through another
// declaration or its definition. m_HandledFuncs skips those, so renaming happens once. The first
// failure ends the pass.
bool BaseTransform::TransformDeclarations()
{
    if (!m_pClassDB)
        return true;
    for (int i = 0; i < m_pClassDB->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = m_pClassDB->GetFuncDecls()[i];
        FuncInfo* f = decl ? decl->GetInfo() : nullptr;
        if (!f || m_HandledFuncs.Contains(f))
            continue;
        OnBeginTransform(*f);
        if (!TransformFuncDecl(*decl))
            return false;
    }
    return true;
}

// For a refining pointcut, the tokens from the name's end to the next `;` are parsed as a body, so
// `super::name()` in its expression reaches the super handlers. The FOP renaming runs even when
// that parse fails, and either failure gives false.
bool BaseTransform::TransformFuncDecl(FuncNode& node)
{
    // A refining pointcut's `super::name()` is rewritten while the pointcut
    // still has its own name: a pointcut that a higher layer refines in turn
    // is renamed below.
    bool parsed = true;
    NodeFuncDecl* decl = node.GetDecl();
    FuncInfo* f = decl ? decl->GetInfo() : nullptr;
    if (f && f->GetAopType() == AOPInfo::AOP_POINTCUT && !m_SuperName.IsEmpty()) {
        NodeID* name = decl->GetNameNode();
        Lex::Token* first = name ? name->GetLastToken() : nullptr;
        Lex::Token* semicolon = nullptr;
        for (Lex::Token* t = first ? first->next() : nullptr; t; t = t->next())
            if (TextIs(*t, ";")) {
                semicolon = t;
                break;
            }
        if (first && semicolon) {
            FuncBodyParser parser(node, first, semicolon, *this);
            parsed = parser.Parse();
        }
    }
    bool result = FOP_Transform_TransformFuncDecl(node);
    return parsed && result;
}

// True only for a qualified declaration outside the primary declaration's class that shares that
// declaration's info. UndeclaredDefinitions::Bind creates this case by giving a definition after
// one module's class the info of a version in another module. A declaration without info is never
// one.
bool BaseTransform::IsDefinitionElsewhere(NodeFuncDecl& decl)
{
    FuncInfo* f = decl.GetInfo();
    NodeFuncDecl* declared = f ? f->GetDecl() : nullptr;
    return declared && declared != &decl && decl.IsQualified() && declared->GetClass() != decl.GetClass();
}

// False when the declaration has no class or the module has no main class.
bool BaseTransform::IsOtherClassMember(NodeFuncDecl& decl) const
{
    NodeClassDef* cls = decl.GetClass();
    NodeClassDef* main = m_pModule->GetMainClass();
    return cls && main && cls != main;
}

// Renames one function consistently across every node that names it. The old key is taken before
// renaming; if the transformed-funcs table already holds it, the function was renamed and is left
// alone. An empty new name keeps the names but still runs the per-statement transforms.
bool BaseTransform::FOP_Transform_TransformFuncDecl(FuncNode& node)
{
    NodeFuncDecl* decl = node.GetDecl();
    FuncInfo* f = decl ? decl->GetInfo() : nullptr;
    if (!f || IsOtherClassMember(*decl))
        return true;
    // The definition of another module's version is renamed with it.
    if (IsDefinitionElsewhere(*decl))
        return true;
    Str oldKey = TransformedFuncs::GetFuncName(*f);
    if (m_pTransformedFuncs->HasTransformed(oldKey))
        return true;
    // d1 is the primary declaration and d2 the definition's own head. d2 is dropped when it is d1
    // itself or belongs to another module's version, so no node is renamed twice.
    NodeFuncDecl* d1 = f->GetDecl();
    NodeFuncDef* def = f->GetDef();
    NodeFuncDecl* d2 = def ? def->GetDecl() : nullptr;
    if (d2 == d1 || (d2 && IsDefinitionElsewhere(*d2)))
        d2 = nullptr;
    Str newName = GetTransformedFuncName(*f);
    if (!newName.IsEmpty()) {
        if (d1)
            d1->Rename(newName);
        if (d2)
            d2->Rename(newName);
    }
    // Only a function with a primary declaration is marked handled and entered in the old-to-new
    // key table.
    if (d1) {
        m_HandledFuncs.Add(f);
        // The new key is taken after renaming, so the table maps the old name to the new one.
        Str newKey = TransformedFuncs::GetFuncName(*f);
        m_pTransformedFuncs->Add(oldKey, newKey, *d1);
        TransformFuncDeclStmt_Int(false, *d1);
    }
    if (d2)
        TransformFuncDeclStmt_Int(true, *d2);
    // Definitions after the class of other modules that give this version
    // its body.
    std::vector<NodeFuncDecl*> const* elsewhere =
        m_pTransformedModule ? m_pTransformedModule->GetDefinitionsElsewhere(*f) : nullptr;
    // Definitions from other modules bound to this version take the same name and the
    // definition-side statement transform.
    for (size_t i = 0; elsewhere && i < elsewhere->size(); ++i) {
        if (!newName.IsEmpty())
            (*elsewhere)[i]->Rename(newName);
        TransformFuncDeclStmt_Int(true, *(*elsewhere)[i]);
    }
    // Other declarations after the class (`X::X() = default;`) name the
    // same function and take its new name too.
    std::vector<NodeFuncDecl*> const* qualified = QualifiedDeclsOf(*f);
    // Skips the heads already handled, and any whose info was rebound to another function.
    for (size_t i = 0; qualified && i < qualified->size(); ++i) {
        NodeFuncDecl* other = (*qualified)[i];
        if (other == d1 || other == d2 || other->GetInfo() != f || !other->IsQualified())
            continue;
        if (!newName.IsEmpty())
            other->Rename(newName);
        TransformFuncDeclStmt_Int(true, *other);
    }
    return true;
}

// Builds a map from function info to its qualified declarations, indexing only entries beyond
// m_IndexedDecls. It relies on the database appending new declarations at the end: one inserted
// before that position would never be indexed.
std::vector<NodeFuncDecl*> const* BaseTransform::QualifiedDeclsOf(FuncInfo& f)
{
    if (!m_pClassDB)
        return nullptr;
    // Declarations the database gained since the last call join the index.
    FuncDeclList const& decls = m_pClassDB->GetFuncDecls();
    for (; m_IndexedDecls < decls.GetCount(); ++m_IndexedDecls) {
        NodeFuncDecl* decl = decls[m_IndexedDecls];
        if (decl && decl->GetInfo() && decl->IsQualified())
            m_QualifiedDecls[decl->GetInfo()].push_back(decl);
    }
    auto found = m_QualifiedDecls.find(&f);
    return found == m_QualifiedDecls.end() ? nullptr : &found->second;
}

bool BaseTransform::TransformFuncDeclStmt_Int(bool isDefinitionDecl, NodeFuncDecl& decl)
{
    return TransformFuncDeclStmt(isDefinitionDecl, decl);
}

// Only constructor declarations change here, and the definition flag is not used. Other functions
// pass unchanged.
bool BaseTransform::TransformFuncDeclStmt(bool, NodeFuncDecl& decl)
{
    FuncInfo* f = decl.GetInfo();
    if (f && f->IsConstructor())
        return TransformCtorDeclStmt(decl);
    return true;
}

// The product-line parameters are put into every constructor; they are
// written only when the class turns out to need the product-line pointer.
bool BaseTransform::TransformCtorDeclStmt(NodeFuncDecl& decl) { return AddCtorDelegationArguments(decl); }

// How the code is handed the product-line object: see SplArguments.
bool BaseTransform::AddCtorDelegationArguments(NodeFuncDecl& decl)
{
    // Each call builds a fresh SplArguments over this transform, so no state survives from one
    // call to the next.
    return SplArguments(*this).AddCtorDelegationArguments(decl);
}

void BaseTransform::StoreSplParameter(NodeFuncDef& def) { SplArguments(*this).StoreSplParameter(def); }

bool BaseTransform::TransformCtorInitializer(NodeFuncDef& def)
{
    return SplArguments(*this).TransformCtorInitializer(def);
}

bool BaseTransform::TransformLastModule() { return SplArguments(*this).TransformLastModule(); }


// Bases are collected first and deleted afterwards, so deleting one does not shift the indices
// that GetBase(i) walks. The walk ends at the first null base.
bool BaseTransform::RemoveBaseClasses()
{
    NodeClassDef* cls = m_pModule->GetMainClass();
    NodeBaseClassDecl* bases = cls ? cls->GetBaseClassDecl() : nullptr;
    if (!bases)
        return true;
    Array<NodeBaseClass*> removed;
    for (int i = 0; NodeBaseClass* base = bases->GetBase(i); ++i)
        if (RemoveBase(*base))
            removed.Add(base);
    for (int i = 0; i < removed.GetCount(); ++i)
        bases->DeleteBase(*removed[i]);
    return true;
}

// Keeps every base class.
bool BaseTransform::RemoveBase(NodeBaseClass&) { return false; }

// Every body is parsed.
bool BaseTransform::CanParseFuncBody(FuncNode&) { return true; }

// Body events.

void BaseTransform::OnTokThis(Lex::Token&, bool) {}

void BaseTransform::OnMemberAccess(Lex::Token*, Lex::Token&, bool) {}

// Returns false for any token other than `SplType`. The name comes from the stack's product line,
// and is empty when the module has no stack.
bool BaseTransform::OnMetaVar(Lex::Token& token)
{
    if (!TextIs(token, "SplType"))
        return false;
    token.text = Lex::StrHashTable::insert(GetLayerInterfaceName().GetBuffer());
    return true;
}

// Only a class that the layer stack composes is treated as a module instantiation; any other `new`
// is left as written.
void BaseTransform::OnClassInstantiation(Lex::Token& newToken, Lex::Token& classToken)
{
    if (TransformedModule* target = GetModule(Text(classToken)))
        OnModuleInstantiation(*target, newToken, classToken);
}

// Always returns false. Nothing happens without a dynamic layer, or when both this class and the
// target are composed in more than one unit. A per-unit target becomes a factory call on the
// product line. Any other target gets a set-product-line call. A static method creating such a
// target gets an error through AddErrorIfSplNeeded.
bool BaseTransform::OnModuleInstantiation(TransformedModule& target, Lex::Token& newToken, Lex::Token& classToken)
{
    LayerStack* stack = m_pLayer ? m_pLayer->m_pStack : nullptr;
    if (!stack || !stack->HasDynamicLayer())
        return false;
    // A module with no transformed class counts as mixed.
    bool ownMixed = !m_pTransformedModule || !m_pTransformedModule->GetScheme().IsSingleBindingUnit();
    if (ownMixed && !target.GetScheme().IsSingleBindingUnit())
        return false;
    if (RefuseStaticInstantiation(target, classToken))
        return false;
    if (m_pTransformedModule)
        m_pTransformedModule->StoreClassAccess(&target);
    if (target.GetScheme().HasDynamicDelegation()) {
        DecoratorTransform::CreateFactoryMethodInvocation(newToken, classToken, m_bIsConstructor);
        return false;
    }
    CreateSetSplPtrCall(target, newToken, classToken);
    if (m_pFunc && m_pFunc->IsStatic() && m_pTransformedModule) {
        Str text;
        text.Format("static method %s cannot create %s: %s needs the product line, as it makes objects of classes "
                    "composed per binding unit, and a static method does not have it; make the method non-static",
                    m_pFunc->GetNameText(), Text(classToken), Text(classToken));
        m_pTransformedModule->AddErrorIfSplNeeded(target, classToken, text);
    }
    return false;
}

namespace {

// Whether the tokens from open through close spell `(std::nothrow)` or
// `(nothrow)`.
bool IsNothrow(Lex::Token& open, Lex::Token& close)
{
    // Joins the significant tokens between the parentheses, so spacing and comments do not matter.
    // `( std :: nothrow )` gives "std::nothrow".
    Str text;
    for (Lex::Token* t = open.next(); t && t != &close; t = t->next())
        if (!BaseTransform::IsSkipped(*t) && t->language != Lex::Token::white_id)
            text += Text(*t);
    return text == "std::nothrow" || text == "nothrow";
}

} // namespace

// For a per-unit target, only the nothrow form is accepted, and its placement tokens are deleted
// so the expression reads as plain `new X(..)`. Any other placement is reported and left as
// written. Other targets go straight on as instantiations.
void BaseTransform::OnPlacementNew(Lex::Token& newToken, Lex::Token& open, Lex::Token& close, Lex::Token& classToken)
{
    TransformedModule* target = GetModule(Text(classToken));
    LayerStack* stack = m_pLayer ? m_pLayer->m_pStack : nullptr;
    if (!target || !stack || !stack->HasDynamicLayer() || IsJavaLike())
        return;
    if (target->GetScheme().HasDynamicDelegation()) {
        // The product line makes the object: where it goes is its own.
        if (!IsNothrow(open, close)) {
            Str text;
            text.Format("placement new of %s, which is composed per binding unit: its objects are made by the "
                        "product line in storage of its own; write new %s(..)",
                        Text(classToken), Text(classToken));
            ErrorLog::OnError(text, newToken);
            return;
        }
        std::vector<Lex::Token*> placement;
        // Collects the tokens from `(` through `)` inclusive before deleting any, so the walk does
        // not run over tokens it has deleted.
        for (Lex::Token* t = &open; t; t = t->next()) {
            if (!IsSkipped(*t) && t->language != Lex::Token::white_id)
                placement.push_back(t);
            if (t == &close)
                break;
        }
        for (Lex::Token* t : placement)
            DeleteToken(*t);
    }
    OnModuleInstantiation(*target, newToken, classToken);
}

// For a single-unit target, inserts the product line as the first constructor argument. `X x(a)`
// becomes `X x(spl, a)`, `X x{}` becomes `X x{spl}`, and `X x;` becomes `X x(spl)`. A per-unit
// target held by value is an error. Static methods, arrays and `=` initializers are reported
// through AddErrorIfSplNeeded instead.
void BaseTransform::OnLocalObject(Lex::Token& classToken, Lex::Token& name, Lex::Token& after)
{
    TransformedModule* target = GetModule(Text(classToken));
    LayerStack* stack = m_pLayer ? m_pLayer->m_pStack : nullptr;
    if (!target || !stack || !stack->HasDynamicLayer() || IsJavaLike())
        return;
    if (target->GetScheme().HasDynamicDelegation()) {
        Str text;
        text.Format("%s %s holds an object of %s by value, but %s is composed per binding unit: its objects are "
                    "made by the product line; write %s* %s = new %s(..) and delete it",
                    Text(classToken), Text(name), Text(classToken), Text(classToken), Text(classToken), Text(name),
                    Text(classToken));
        ErrorLog::OnError(text, classToken);
        return;
    }
    if (!target->GetScheme().IsSingleBindingUnit())
        return;
    // The object gets the product line as its first constructor argument,
    // once it turns out to need it.
    if (m_pTransformedModule)
        m_pTransformedModule->StoreClassAccess(target);
    Str what;
    if (m_pFunc && m_pFunc->IsStatic())
        what = "a static method has no product line to give it";
    else if (after.type == Lex::TOK_OPEN_SQUARE)
        what = "the elements of an array do not get it; hold pointers made one by one with new";
    else if (after.type == Lex::TOK_ASSIGN)
        what = "write its constructor's arguments in parentheses instead of the `=`";
    if (!what.IsEmpty()) {
        if (m_pTransformedModule) {
            Str text;
            text.Format("%s needs the product line, as %s makes objects of classes composed per binding unit, "
                        "but %s",
                        Text(name), Text(classToken), what.GetBuffer());
            m_pTransformedModule->AddErrorIfSplNeeded(*target, name, text);
        }
        return;
    }
    // Inside a constructor the product line is the parameter `spl`; elsewhere the object's
    // GetSPL() provides it.
    char const* spl = m_bIsConstructor ? "spl" : "GetSPL()";
    Lex::Token* token = nullptr;
    if (after.type == Lex::TOK_OPEN_ROUND || after.type == Lex::TOK_OPEN_CURLY) {
        Lex::Token* follower = NextNonWhite(&after);
        bool empty = follower && (follower->type == Lex::TOK_CLOSE_ROUND || follower->type == Lex::TOK_CLOSE_CURLY);
        // `X x();` declares a function.
        if (empty && after.type == Lex::TOK_OPEN_ROUND)
            return;
        token = NewTextToken(Str(spl) + (empty ? "" : ", "));
        after.AddTokenAfter(*token);
    } else {
        token = NewTextToken("(" + Str(spl) + ")");
        name.AddTokenAfter(*token);
    }
    // The inserted token is tied to the target's SplPtrNeeded flag, so it is written only if that
    // flag ends up set.
    token->set_condition(reinterpret_cast<char const*>(&target->GetSplPtrNeededFlag()));
}

// For a per-unit target, `make_unique<X>(a)` becomes `unique_ptr<X>(spl.New_X(a))`, and any other
// function name becomes shared_ptr. For a single-unit target, `spl, ` is inserted as the first
// argument, tied to the target's needed flag. A call without a matching `)` is left alone.
void BaseTransform::OnMakeSmartPointer(Lex::Token& function, Lex::Token& classToken, Lex::Token& open)
{
    TransformedModule* target = GetModule(Text(classToken));
    LayerStack* stack = m_pLayer ? m_pLayer->m_pStack : nullptr;
    if (!target || !stack || !stack->HasDynamicLayer() || IsJavaLike())
        return;
    Lex::Token* close = TokenScan::MatchingBracket(&open);
    if (!close)
        return;
    if (target->GetScheme().HasDynamicDelegation()) {
        if (RefuseStaticInstantiation(*target, classToken))
            return;
        if (m_pTransformedModule)
            m_pTransformedModule->StoreClassAccess(target);
        // The smart pointer takes over the object the product line makes.
        bool unique = std::strcmp(Text(function), "make_unique") == 0;
        function.text = Lex::StrHashTable::insert(unique ? "unique_ptr" : "shared_ptr");
        Str call(m_bIsConstructor ? "spl.New_" : "GetSPL().New_");
        call += Text(classToken);
        call += "(";
        open.AddTokenAfter(*NewTextToken(call));
        close->AddTokenBefore(*NewTextToken(")"));
        return;
    }
    if (!target->GetScheme().IsSingleBindingUnit())
        return;
    if (m_pTransformedModule)
        m_pTransformedModule->StoreClassAccess(target);
    if (m_pFunc && m_pFunc->IsStatic() && m_pTransformedModule) {
        Str text;
        text.Format("static method %s cannot create %s: %s needs the product line, as it makes objects of classes "
                    "composed per binding unit, and a static method does not have it; make the method non-static",
                    m_pFunc->GetNameText(), Text(classToken), Text(classToken));
        m_pTransformedModule->AddErrorIfSplNeeded(*target, classToken, text);
        return;
    }
    Lex::Token* follower = NextNonWhite(&open);
    Str arg(m_bIsConstructor ? "spl" : "GetSPL()");
    // The comma is added only when arguments follow: `make_shared<X>()` gets `spl` alone.
    if (follower != close)
        arg += ", ";
    Lex::Token* token = NewTextToken(arg);
    open.AddTokenAfter(*token);
    token->set_condition(reinterpret_cast<char const*>(&target->GetSplPtrNeededFlag()));
}

// Refuses only per-unit targets created in a static function. It reports at the class token and
// returns true, so callers skip the rewrite.
bool BaseTransform::RefuseStaticInstantiation(TransformedModule& target, Lex::Token& classToken)
{
    if (!target.GetScheme().HasDynamicDelegation() || !m_pFunc || !m_pFunc->IsStatic())
        return false;
    Str text;
    text.Format("static method %s cannot create %s: %s is made by the product line, which a static method does not "
                "have; make the method non-static or give it the product line and call its New_%s()",
                m_pFunc->GetNameText(), Text(classToken), Text(classToken), Text(classToken));
    ErrorLog::OnError(text, classToken);
    return true;
}

void BaseTransform::CreateSetSplPtrCall(TransformedModule& target, Lex::Token& newToken, Lex::Token& classToken)
{
    SplArguments(*this).CreateSetSplPtrCall(target, newToken, classToken);
}

void BaseTransform::OnStaticMemberAccess(Lex::Token& classToken, Lex::Token&, Lex::Token& next)
{
    SplArguments(*this).OnStaticMemberAccess(classToken, next);
}

// Handles `super::template f`: the `template` keyword is deleted together with `super` and `::`
// when it directly precedes the name. It is kept when it is the separator itself.
void BaseTransform::DeleteSuperQualifier(Lex::Token& superToken, Lex::Token& separator, Lex::Token& name)
{
    Lex::Token* keyword = TokenScan::PrevSignificant(&name);
    if (keyword && keyword->type == Lex::TOK_TEMPLATE && keyword != &separator)
        DeleteToken(*keyword);
    DeleteToken(superToken);
    DeleteToken(separator);
}

void BaseTransform::OnThisBeforeSuper(Lex::Token& thisToken, Lex::Token& arrow)
{
    DeleteToken(thisToken);
    DeleteToken(arrow);
}

void BaseTransform::OnSuperQualifier(Lex::Token& superToken, Lex::Token& separator)
{
    DeleteToken(superToken);
    DeleteToken(separator);
}

// A class used as a mixin only marks its composed class as erroneous and writes no message.
// Otherwise the message quotes the call, such as `super::f(..)`, or just "super" when the
// separator and name cannot be found.
void BaseTransform::OnUnresolvedSuperCall(Lex::Token& superToken)
{
    // A class used as a mixin may call what only its users provide: it is
    // not written on its own.
    if (m_pModule->IsUsedAsMixin()) {
        if (m_pTransformedModule)
            m_pTransformedModule->SetHasError(true);
        return;
    }
    Lex::Token* separator = NextNonWhite(&superToken);
    Lex::Token* name = separator ? NextNonWhite(separator) : nullptr;
    Str call = separator && name ? CallText(*separator, *name) : Str("super");
    Str own = m_pFunc ? m_pFunc->GetStrName() : Str();
    Str key = m_pFunc ? TransformedFuncs::GetFuncName(*m_pFunc) : own;
    // `class A : public Bs...`: bases there are, but no one of them.
    bool pack = m_pTransformedModule && m_pTransformedModule->FirstBaseIsPack();
    Str text;
    text.Format("invalid call to super - base class not found: %s in %s calls no lower version, since no layer below "
                "has a method %s and class %s %s; call a method of this class instead, or write %s "
                "in a lower layer first",
                call.GetBuffer(), key.GetBuffer(), own.GetBuffer(), m_pModule->GetName().GetBuffer(),
                pack ? "names no single base class first (a pack expansion): name the base, `B::f(..)`"
                     : "has no base class",
                own.GetBuffer());
    ErrorLog::OnError(text, superToken);
}

bool BaseTransform::IsJavaLike() const
{
    return m_pModule->IsJavaLike();
}

// Example: separator "::" and name "f" give "super::f(..)"; separator "." gives "super.f(..)". A
// separator without text falls back to "::".
Str BaseTransform::CallText(Lex::Token& separator, Lex::Token& name)
{
    Str text("super");
    text += separator.text ? separator.text->text : "::";
    text += name.text ? name.text->text : "";
    text += "(..)";
    return text;
}

namespace {

// The methods every Java and C# class has from its root class.
bool IsRootClassMethod(Str const& name)
{
    // The list ends in nullptr, which stops the loop below.
    static char const* const names[] = {"toString", "equals", "hashCode", "clone", "finalize", "getClass",
                                        "notify", "notifyAll", "wait", "ToString", "Equals", "GetHashCode",
                                        "Finalize", "MemberwiseClone", "GetType", nullptr};
    for (int i = 0; names[i]; ++i)
        if (name == names[i])
            return true;
    return false;
}

} // namespace

// True when the call may stand. That is always so without a transformed class, and otherwise when
// there is a base class or the method is a root-class method. For C#, `super` is also renamed to
// `base`.
bool BaseTransform::CallsJavaBase(Lex::Token& superToken, Str const& name)
{
    if (!m_pTransformedModule)
        return true;
    // C# names the base class's members `base.`, and writes its base class
    // after a `:`; Java after `extends`.
    bool cs = m_pModule->GetFileType() == Module::FT_CS;
    FOPModule* first = m_pTransformedModule->GetFirstModule();
    // C# takes its base from the composed class. Java takes it from the `extends` of the class's
    // first module.
    bool hasBase = cs ? !m_pTransformedModule->GetBaseClass().IsEmpty()
                      : first && !RefinementHead::ExtendsClass(*first).IsEmpty();
    // Every class has the root class's methods.
    if (!hasBase && !IsRootClassMethod(name))
        return false;
    if (cs)
        superToken.text = Lex::StrHashTable::insert("base");
    return true;
}

// For a qualified `X.super.f()`, only X equal to the module's name, in a Java-like module, is
// checked; other qualifiers are left alone. An error is reported only when no base exists and the
// class is not used as a mixin. The three messages cover `super::f` method references, a call to
// the method's own name, and calls to other methods.
void BaseTransform::OnSuperBaseCall(Lex::Token& superToken, Lex::Token& separator, Lex::Token& name)
{
    Str called(name.text ? name.text->text : "");
    // `X.super.f(..)` names the base of the enclosing class X (or X's
    // default method of an interface X): only the module's own class is
    // known here.
    Lex::Token* dot = TokenScan::PrevSignificant(&superToken);
    Lex::Token* qualifier = dot && dot->type == Lex::TOK_DOT ? TokenScan::PrevSignificant(dot) : nullptr;
    if (qualifier && !(qualifier->text && m_pModule->GetName() == qualifier->text->text))
        return;
    if (qualifier && !m_pModule->IsJavaLike())
        return;
    if (CallsJavaBase(superToken, called) || m_pModule->IsUsedAsMixin())
        return;
    Str own = m_pFunc ? TransformedFuncs::GetFuncName(*m_pFunc) : Str();
    bool const reference = separator.type == Lex::TOK_COLON_COLON;
    // A method reference keeps the `super::name` form. A call is shown as CallText gives it,
    // prefixed by `X.` when qualified.
    Str form = reference ? "super::" + called : CallText(separator, name);
    if (qualifier)
        form = m_pModule->GetName() + "." + form;
    Str text;
    if (reference)
        text.Format("invalid method reference %s in %s: it names the base class's %s, as Java has it, but class %s "
                    "has no base class; to name the method %s of this class, write this::%s",
                    form.GetBuffer(), own.GetBuffer(), called.GetBuffer(), m_pModule->GetName().GetBuffer(),
                    called.GetBuffer(), called.GetBuffer());
    else if (m_pFunc && m_pFunc->GetStrName() == called)
        text.Format("invalid call to %s in %s: it calls the base class's %s, as Java has it, but class %s has no base "
                    "class; to call the lower layer's version of %s, write super.%s(..)",
                    form.GetBuffer(), own.GetBuffer(), called.GetBuffer(), m_pModule->GetName().GetBuffer(),
                    called.GetBuffer(), called.GetBuffer());
    else
        text.Format("invalid call to %s in %s: it calls the base class's %s, as Java has it, but class %s has no base "
                    "class; to call the method %s of this class, write %s(..) without super",
                    form.GetBuffer(), own.GetBuffer(), called.GetBuffer(), m_pModule->GetName().GetBuffer(),
                    called.GetBuffer(), called.GetBuffer());
    ErrorLog::OnError(text, qualifier ? *qualifier : superToken);
}

// When lower layers hold versions under other signatures, the call is an error, and only marks the
// class in mixin use. With none, Java-like code is checked for a real base class. C++ code
// rewrites `super` to the base class's name: with base B, both `super::f()` and `super.f()` become
// `B::f()`. Without a base the call is unresolved.
void BaseTransform::OnUnrefinedSuperCall(Lex::Token& superToken, Lex::Token& separator, Lex::Token& name)
{
    Str own = m_pFunc ? m_pFunc->GetStrName() : Str(name.text ? name.text->text : "");
    Str lower = LowerVersions::List(*m_pModule, own);
    if (!lower.IsEmpty()) {
        if (m_pModule->IsUsedAsMixin()) {
            if (m_pTransformedModule)
                m_pTransformedModule->SetHasError(true);
            return;
        }
        Str key = m_pFunc ? TransformedFuncs::GetFuncName(*m_pFunc) : own;
        Str text;
        text.Format("invalid call to super: %s in %s refines no lower version, since none has its parameter types, "
                    "template head, const and reference qualifiers; the layers below have %s: declare the method as the version "
                    "it refines",
                    CallText(separator, name).GetBuffer(), key.GetBuffer(), lower.GetBuffer());
        ErrorLog::OnError(text, superToken);
        return;
    }
    if (!m_pTransformedModule)
        return;
    // Java's `super.f()` calls the base class's f.
    if (IsJavaLike()) {
        if (!CallsJavaBase(superToken, own))
            OnUnresolvedSuperCall(superToken);
        return;
    }
    Str base = m_pTransformedModule->GetBaseClass();
    if (base.IsEmpty()) {
        OnUnresolvedSuperCall(superToken);
        return;
    }
    superToken.text = Lex::StrHashTable::insert(base.GetBuffer());
    // `super.f()` of an aspect module.
    if (separator.type == Lex::TOK_DOT)
        separator.text = Lex::StrHashTable::insert("::");
}

// Helpers.

TransformedModule* BaseTransform::GetModule(char const* name)
{
    // Null without a stack or a name, so the instantiation handlers skip the token.
    LayerStack* stack = m_pLayer ? m_pLayer->m_pStack : nullptr;
    return stack && name ? stack->GetModule(name) : nullptr;
}

Str BaseTransform::GetTransformedLayerName(char const* layerName)
{
    return GeneratedNames::LayerIdentifier(layerName);
}

// Without a transformed class the renamed name is the layer prefix plus the name. Otherwise
// ClassOutput picks the name for that layer's version.
Str BaseTransform::GetRenamedVersionName(Str const& name)
{
    Str layer = m_pModule->GetRenameLayerName();
    Str prefix = GeneratedNames::RenamePrefix(layer);
    if (!m_pTransformedModule)
        return prefix + name;
    return ClassOutput::Of(*m_pTransformedModule).GetRenamedVersion(layer, prefix, name);
}

// The product-line interface carries the name of the product line (the
// equation's name).
Str BaseTransform::GetLayerInterfaceName()
{
    // Empty when the module's layer has no stack.
    LayerStack* stack = m_pLayer ? m_pLayer->m_pStack : nullptr;
    return stack ? stack->GetProductLineName() : Str();
}


// Reports at the refining version's name, else at the lower one's, else module-wide. The detailed
// message, which points at the lower version's file and line, is used only when both tokens exist
// and the lower one has a location.
void BaseTransform::ReportRefinedOperator(FuncInfo& f, FOPModule& module)
{
    NodeFuncDecl* decl = f.GetDecl();
    Lex::Token* lower = decl ? FuncHeadTokens::NameToken(*decl) : nullptr;
    FuncInfo* refining = f.GetRefining();
    NodeFuncDecl* refiningDecl = refining ? refining->GetDecl() : nullptr;
    Lex::Token* at = refiningDecl ? FuncHeadTokens::NameToken(*refiningDecl) : nullptr;
    Str text;
    if (at && lower && !lower->location.empty())
        text.Format("cannot refine operator function %s: it refines the one at %s:%d, and an operator keeps its "
                    "name, so the lower version cannot be kept beside it; define the operator in one layer only, "
                    "and let it call a named method that the layers refine",
                    f.GetStrName().GetBuffer(), lower->location.filename().name(), lower->location.line());
    else
        text.Format("cannot refine operator function %s", f.GetStrName().GetBuffer());
    if (!at)
        at = lower;
    if (at)
        ErrorLog::OnError(text, *at);
    else
        module.PrintError(text, 0);
}
