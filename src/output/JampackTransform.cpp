#include "output/JampackTransform.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/Module.h"
#include "compose/TransformedModule.h"
#include "output/DynamicLayerCode.h"
#include "output/FuncHeadTokens.h"
#include "output/JavaConstructor.h"
#include "output/JavaPackage.h"
#include "output/ModuleTransform.h"
#include "output/RefinementParameters.h"
#include "output/RefinementSpecifiers.h"
#include "output/SwitchedMembers.h"
#include "output/TransformedFuncs.h"
#include "parser/ClassDB.h"
#include "parser/HeadMacroWords.h"
#include "parser/Info.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"
#include "parser/NodeInitDecl.h"
#include "parser/SimpleTU.h"
#include "parser/TokenScan.h"
#include "scanner/Token.h"

#include <cstring>
#include <vector>

namespace {

// The function's definition is its declaration (defined in the class body).
bool DefinedInClass(FuncInfo& f)
{
    NodeFuncDecl* decl = f.GetDecl();
    NodeFuncDef* def = f.GetDef();
    return decl && def && def->GetDecl() == decl;
}

// Some version of the function below f has a body.
bool LowerHasBody(FuncInfo& f)
{
    for (FuncInfo* lower = &f; lower; lower = lower->GetRefined())
        if (lower->GetDef())
            return true;
    return false;
}

// Unlinks a Java-like method declaration without a body together with its
// modifiers and annotations: from the end of the member before it through
// its `;`. Comments and line breaks stay.
void DropJavaDeclaration(NodeFuncDecl& decl)
{
    Lex::Token* first = decl.GetToken();
    if (!first)
        return;
    for (Lex::Token* p = first->prev(); p; p = p->prev()) {
        if (p->type == Lex::TOK_SEMI_COLON || p->type == Lex::TOK_OPEN_CURLY || p->type == Lex::TOK_CLOSE_CURLY)
            break;
        if (!BaseTransform::IsSkipped(*p))
            first = p;
    }
    for (Lex::Token* t = first; t;) {
        Lex::Token* next = t->next();
        bool end = t->type == Lex::TOK_SEMI_COLON;
        if (!BaseTransform::IsSkipped(*t))
            BaseTransform::DeleteToken(*t);
        if (end)
            break;
        t = next;
    }
}

// Empties the `@Override` (or `@java.lang.Override`) annotations in the
// head of a Java method, `@Override()` included; true when there was one.
bool DropOverrideAnnotations(NodeFuncDecl& decl)
{
    bool dropped = false;
    Lex::Token* name = FuncHeadTokens::NameToken(decl);
    for (Lex::Token* p = name ? name->prev() : nullptr; p; p = p->prev()) {
        if (p->type == Lex::TOK_SEMI_COLON || p->type == Lex::TOK_OPEN_CURLY || p->type == Lex::TOK_CLOSE_CURLY)
            break;
        if (p->type != Lex::TOK_AT)
            continue;
        Array<Lex::Token*> words;
        Lex::Token* last = nullptr;
        for (Lex::Token* t = p->next(); t; t = t->next()) {
            if (BaseTransform::IsSkipped(*t))
                continue;
            if (t->type != Lex::TOK_ID && t->type != Lex::TOK_DOT)
                break;
            words.Add(t);
            last = t;
        }
        if (!last || !FuncHeadTokens::TextIs(*last, "Override"))
            continue;
        dropped = true;
        FuncHeadTokens::Blank(*p);
        for (int i = 0; i < words.GetCount(); ++i)
            FuncHeadTokens::Blank(*words[i]);
        Lex::Token* open = BaseTransform::NextNonWhite(last);
        Lex::Token* close = open && open->type == Lex::TOK_OPEN_ROUND ? BaseTransform::NextNonWhite(open) : nullptr;
        if (close && close->type == Lex::TOK_CLOSE_ROUND) {
            FuncHeadTokens::Blank(*open);
            FuncHeadTokens::Blank(*close);
        }
    }
    return dropped;
}

// The head of a Java-like method whose name the composition changes: the
// renamed version overrides nothing, and javac would refuse its
// `@Override`; the version that keeps the name keeps its own. C#'s
// `sealed` of a `sealed override` whose `override` went goes too (it
// stands only with one), and so does C#'s `new`, which hides a base member
// of the name the renamed version no longer has. True when the head had an
// `@Override`.
bool DropOverrideWords(NodeFuncDecl& decl, bool hadOverride)
{
    Lex::Token* name = FuncHeadTokens::NameToken(decl);
    for (Lex::Token* p = name ? name->prev() : nullptr; p; p = p->prev()) {
        if (p->type == Lex::TOK_SEMI_COLON || p->type == Lex::TOK_OPEN_CURLY || p->type == Lex::TOK_CLOSE_CURLY)
            break;
        if ((hadOverride && FuncHeadTokens::TextIs(*p, "sealed")) || p->type == Lex::TOK_NEW)
            FuncHeadTokens::Blank(*p);
    }
    return DropOverrideAnnotations(decl);
}

} // namespace

JampackTransform::JampackTransform(FOPModule& module) : BaseTransform(module), m_pFirstModule(nullptr)
{
}

JampackTransform::~JampackTransform() {}

SwitchedMembers* JampackTransform::GetSwitchedMembers()
{
    if (!m_pSwitchedMembers && m_pLayer && m_pLayer->DynamicIfConfig() && m_pTransformedModule && m_pRefinedModule &&
        m_pModule->IsRefinement() && m_pModule->GetMainClass() && !IsJavaLike())
        m_pSwitchedMembers = std::make_unique<SwitchedMembers>(*m_pModule, *m_pLayer, *m_pTransformedModule);
    return m_pSwitchedMembers.get();
}

void JampackTransform::Init()
{
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    m_pFirstModule = unit ? unit->GetFirstTransformationModule() : nullptr;
    BaseTransform::Init();
}

bool JampackTransform::Transform()
{
    if (!BaseTransform::Transform())
        return false;
    if (!RefuseBasesComposedPerUnit())
        return false;
    if (m_pRefinedModule && m_pModule->GetMainClass())
        RemoveBaseClasses();
    if (IsJavaLike())
        JavaPackage::WriteOnce(*m_pModule, m_pFirstModule);
    if (m_pLayer)
        DynamicLayerCode::FillFeatureConfig(*m_pModule, *m_pLayer);
    if (SwitchedMembers* members = GetSwitchedMembers())
        members->WrapDefaultInitializers();
    return true;
}

bool JampackTransform::RefuseBasesComposedPerUnit()
{
    NodeClassDef* cls = m_pModule->GetMainClass();
    NodeBaseClassDecl* bases = cls ? cls->GetBaseClassDecl() : nullptr;
    if (!bases || !m_pTransformedModule)
        return true;
    bool perUnit = !m_pTransformedModule->GetScheme().IsSingleBindingUnit();
    bool ok = true;
    for (int i = 0; NodeBaseClass* base = bases->GetBase(i); ++i) {
        NodeID* id = base->GetID();
        Str name = id ? id->AsString() : Str();
        TransformedModule* target = name.IsEmpty() ? nullptr : GetModule(name);
        if (!target || !id->GetFirstToken())
            continue;
        Str own = m_pModule->GetName();
        char const* c = own.GetBuffer();
        char const* b = name.GetBuffer();
        Str text;
        // An object of a class composed per unit is a chain of one object
        // per binding unit that only the product line makes: no class can
        // hold it as its part. A chain's objects each hold their own part of
        // a base, so a base with member variables would be split.
        if (!target->GetScheme().IsSingleBindingUnit() && !perUnit)
            text.Format("class %s cannot derive from %s: %s is composed per binding unit, and its objects are made "
                        "by the product line; hold a %s* instead",
                        c, b, b, b);
        else if (!target->GetScheme().IsSingleBindingUnit())
            text.Format("class %s cannot derive from %s: both are composed per binding unit, and an object of %s, "
                        "a chain of one object per unit, holds none of the objects of %s's units; hold a %s* "
                        "instead",
                        c, b, c, b, b);
        else if (perUnit && HasMemberVariables(*target, 0))
            text.Format("class %s cannot derive from %s: %s is composed per binding unit, and each unit's object "
                        "would hold its own %s with its member variables; hold a %s (or a %s*) as a member of "
                        "one unit instead",
                        c, b, c, b, b, b);
        else
            continue;
        ErrorLog::OnError(text, *id->GetFirstToken());
        ok = false;
    }
    return ok;
}

bool JampackTransform::HasMemberVariables(TransformedModule& cls, int depth)
{
    Array<FOPModule*>& modules = cls.GetModules();
    for (int m = 0; m < modules.GetCount(); ++m) {
        SimpleTU* tu = modules[m] ? modules[m]->GetParseUnit() : nullptr;
        ClassDB* db = tu ? tu->db() : nullptr;
        for (int i = 0; db && i < db->GetMemberVars().GetCount(); ++i) {
            MemberVarInfo* field = db->GetMemberVars()[i];
            if (field && !(field->GetType() && field->GetType()->IsStatic()))
                return true;
        }
        // A base that is not composed may hold any; a composed one is asked.
        NodeClassDef* head = modules[m] ? modules[m]->GetMainClass() : nullptr;
        NodeBaseClassDecl* bases = head ? head->GetBaseClassDecl() : nullptr;
        for (int i = 0; bases && bases->GetBase(i); ++i) {
            NodeID* id = bases->GetBase(i)->GetID();
            TransformedModule* base = id ? GetModule(id->AsString()) : nullptr;
            if (!base || depth > 16 || HasMemberVariables(*base, depth + 1))
                return true;
        }
    }
    return false;
}

Str JampackTransform::GetTransformedClassName() { return m_pModule->GetName(); }

Str JampackTransform::GetFinalName() const { return m_pModule->GetName(); }

Str JampackTransform::GetSuperFuncName() { return m_SuperName; }

Str JampackTransform::GetSwitchedOffCall() { return m_SuperName; }

bool JampackTransform::RenameFunc(FuncInfo& f)
{
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    return f.GetRefining() && unit && unit->HasMethod(*f.GetRefining());
}

Str JampackTransform::GetTransformedFuncName(FuncInfo& f)
{
    bool renamed = RenameFunc(f);
    if (!renamed && m_pModule->GetName() == m_ClassName)
        return Str();
    if (renamed && IsOperatorFunction(f)) {
        // An operator keeps its name: a layer name cannot be put into it.
        ReportRefinedOperator(f, *m_pModule);
        return Str();
    }
    Str own;
    if (f.IsDestructor()) {
        // A renamed destructor must not clash with a renamed constructor
        // without parameters of the same layer.
        own = (renamed ? "dtor_" : "~") + m_ClassName;
    } else if (f.IsConstructor()) {
        own = m_ClassName;
    } else {
        own = f.GetStrName();
    }
    return m_ClassName + "::" + (renamed ? GetRenamedVersionName(own) : own);
}

FuncInfo* JampackTransform::GetTopRefining(FuncInfo& f)
{
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    return unit ? unit->GetTopRefining(f) : &f;
}

NodeFuncDecl* JampackTransform::GetTopRefiningDecl(FuncInfo& f)
{
    FuncInfo* top = GetTopRefining(f);
    return top != &f ? top->GetDecl() : nullptr;
}

void JampackTransform::CheckDefaultedRefinement(NodeFuncDecl& decl)
{
    Lex::Token* assign = BaseTransform::DefaultedOrDeleted(decl);
    if (!assign || !m_pRefinedFunc || !LowerHasBody(*m_pRefinedFunc))
        return;
    Lex::Token* word = NextNonWhite(assign);
    if (m_bIsDestructor && word && word->type == Lex::TOK_DEFAULT) {
        // Run apart from this one, the lower bodies need no call.
        if (!ChainsLowerBodies())
            return;
        // A defaulted destructor still runs the lower layers' ones.
        Str body;
        body.Format("{ %s(); }", m_SuperName.GetBuffer());
        RefinementSpecifiers::ReplaceDefaulted(*assign, body.GetBuffer());
        return;
    }
    Str text;
    text.Format("%s is %s here, but a lower layer defines it: write a body, for example `{}`, to compose the layers",
                m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "function",
                word ? FuncHeadTokens::Text(*word) : "defaulted");
    ErrorLog::OnError(text, *assign);
}

void JampackTransform::CheckDefaultedCopy(NodeFuncDecl& decl)
{
    Lex::Token* assign = BaseTransform::DefaultedOrDeleted(decl);
    Lex::Token* word = assign ? NextNonWhite(assign) : nullptr;
    if (!word || word->type != Lex::TOK_DEFAULT)
        return;
    // The composed constructor runs the refining bodies instead: nothing
    // would copy the members any more.
    Str text;
    text.Format("the copy or move constructor of %s is defaulted here, but a higher layer refines it: the composed "
                "constructor would not copy the members; write the copy out here (`: m_a(other.m_a) {}`) or leave "
                "the constructor out of the higher layers",
                m_pModule->GetName().GetBuffer());
    ErrorLog::OnError(text, *assign);
}

bool JampackTransform::TransformFuncDeclStmt(bool isDefinitionDecl, NodeFuncDecl& decl)
{
    FuncInfo* f = decl.GetInfo();
    // A defaulted version between others too: the lower bodies still run.
    if (m_pRefinedFunc && f && !isDefinitionDecl && (m_bIsConstructor || m_bIsDestructor) &&
        (!m_pRefiningFunc || !IsCopyOrMoveConstructor()))
        CheckDefaultedRefinement(decl);
    if (m_pRefiningFunc && f && IsCopyOrMoveConstructor() && !IsJavaLike())
        CheckDefaultedCopy(decl);
    if (m_pRefiningFunc && f && !IsOperatorFunction(*f)) {
        bool wasVirtual = !isDefinitionDecl && f->IsVirtual();
        if (!isDefinitionDecl) {
            NodeFuncDecl* top = GetTopRefiningDecl(*f);
            // Macros written for `explicit` come off a renamed constructor.
            std::vector<Lex::Token*> const ctorSources = m_bIsConstructor ? MacroSources() : std::vector<Lex::Token*>();
            wasVirtual = RefinementSpecifiers::MoveUp(decl, top, m_bIsConstructor || m_bIsDestructor,
                                                       m_bIsConstructor ? &ctorSources : nullptr) || wasVirtual;
            if (top)
                RefinementSpecifiers::MoveDefaultArguments(decl, *top);
        } else if (m_bIsConstructor || m_bIsDestructor) {
            // `X::X() = default;` after the class: the renamed version does
            // nothing of its own.
            if (Lex::Token* assign = BaseTransform::DefaultedOrDeleted(decl)) {
                Lex::Token* word = NextNonWhite(assign);
                Lex::Token* semicolon = word ? NextNonWhite(word) : nullptr;
                RefinementSpecifiers::ReplaceDefaulted(*assign, "{}");
                if (semicolon && semicolon->type == Lex::TOK_SEMI_COLON)
                    FuncHeadTokens::Blank(*semicolon);
            }
        }
        bool hadOverride = RefinementSpecifiers::RemoveOverride(decl);
        if (!IsJavaLike()) {
            // A definition after the class carries no `override`: a word
            // there is kept, and so is one that its declaration repeats.
            NodeFuncDef* def = f->GetDef();
            NodeFuncDecl* definition = def && def->GetDecl() != &decl ? def->GetDecl() : nullptr;
            bool const mayOverride = !isDefinitionDecl && (f->IsVirtual() || ClassHasBases());
            Lex::Token* unsettled = nullptr;
            hadOverride = RefinementSpecifiers::RemoveOverrideMacros(
                              decl, isDefinitionDecl ? nullptr : GetTopRefiningDecl(*f), [this]() { return MacroSources(); },
                              mayOverride, m_bIsConstructor || m_bIsDestructor || f->IsStatic(), definition,
                              &unsettled)
                          || hadOverride;
            if (unsettled)
                ReportUnsettledMacro(*unsettled);
        }
        bool hadAnnotation = false;
        if (IsJavaLike() && !m_bIsConstructor)
            hadAnnotation = DropOverrideWords(decl, hadOverride);
        bool pure = !isDefinitionDecl && RefinementSpecifiers::IsPure(decl);
        // A Java-like method without a body is abstract: every subclass would
        // owe its renamed version.
        if (IsJavaLike() && !m_bIsConstructor && !f->GetDef()) {
            // The version that gives it a body takes its place, and
            // overrides what it overrode: nothing, when it was the class's
            // own (C#'s `override` there becomes `virtual`, as `abstract` was).
            NodeFuncDecl* top = GetTopRefiningDecl(*f);
            if (top && !hadOverride && !hadAnnotation) {
                DropOverrideAnnotations(*top);
                if (RefinementSpecifiers::RemoveOverride(*top))
                    RefinementSpecifiers::AddSpecifier(*top, "virtual");
            }
            DropJavaDeclaration(decl);
            return true;
        }
        // A Java-like constructor stays one until its body moves into the
        // constructor that refines it.
        bool javaCtor = m_bIsConstructor && IsJavaLike();
        if (m_bIsConstructor && !javaCtor)
            decl.SetIsConstructor(false, "void");
        else if (m_bIsDestructor)
            decl.SetIsDestructor(false, "void");
        if (pure && f->GetDef()) {
            // A pure function with a body after the class: the renamed one
            // keeps the body, and is pure no more.
            RefinementSpecifiers::RemovePure(decl);
        } else if (pure) {
            // A renamed pure function has no body to be called: drop it.
            BaseTransform::DropDeclaration(decl);
        } else if (m_bMakeInline && !isDefinitionDecl && !javaCtor && DefinedInClass(*f)
                   && FuncHeadTokens::HeadWordsAreKnown(decl)) {
            MakeInline(decl);
        }
        if (wasVirtual && !hadOverride)
            MakeTopVirtual(*f);
    }
    return BaseTransform::TransformFuncDeclStmt(isDefinitionDecl, decl);
}

void JampackTransform::ReportUnsettledMacro(Lex::Token& word)
{
    // The refinement is what makes the lower version a renamed one: the
    // error stands at its head.
    NodeFuncDecl* refining = m_pRefiningFunc ? m_pRefiningFunc->GetDecl() : nullptr;
    Lex::Token* at = refining ? FuncHeadTokens::NameToken(*refining) : nullptr;
    Str text;
    text.Format("%s after the parameters of %s is a macro no module of the class defines: the lower version "
                "that this refines is renamed, and can neither keep it if it stands for `override` or `final` nor "
                "lose it if it stands for `const`; write the word itself, or define the macro in a module of the "
                "class",
                FuncHeadTokens::Text(word),
                m_pRefiningFunc ? m_pRefiningFunc->GetStrName().GetBuffer() : "the function");
    ErrorLog::OnError(text, at ? *at : word);
}

void JampackTransform::MakeTopVirtual(FuncInfo& f)
{
    FuncInfo* top = GetTopRefining(f);
    NodeFuncDecl* decl = top == &f ? nullptr : top->GetDecl();
    if (!decl)
        return;
    // The virtual function is introduced here now, so it overrides nothing.
    RefinementSpecifiers::RemoveOverride(*decl);
    if (top->IsVirtual())
        return;
    RefinementSpecifiers::AddSpecifier(*decl, "virtual");
    top->SetIsVirtual(true);
}

void JampackTransform::OnTokSuperCall(Lex::Token* superToken, Lex::Token* separator, Lex::Token* name)
{
    if (!superToken || !separator || !name)
        return;
    if (!m_SuperName.IsEmpty()) {
        // Java's method reference `super::f` names the renamed lower
        // version as `this::<lower>`, and a call with type arguments
        // (`super.<T>f(..)`) keeps a receiver, `this.<T><lower>(..)` (the
        // class instead of `this` in a static method); a call drops `super.`.
        Lex::Token* after = NextNonWhite(separator);
        bool const typeArguments = separator->type == Lex::TOK_DOT && after && after->type == Lex::TOK_LESS;
        if (IsJavaLike() && (separator->type == Lex::TOK_COLON_COLON || typeArguments)) {
            bool const isStatic = m_pFunc && m_pFunc->IsStatic();
            superToken->text = Lex::StrHashTable::insert(isStatic ? m_pModule->GetName().GetBuffer() : "this");
            superToken->type = isStatic ? Lex::TOK_ID : Lex::TOK_THIS;
        } else {
            DeleteSuperQualifier(*superToken, *separator, *name);
        }
        name->text = Lex::StrHashTable::insert(m_SuperName.GetBuffer());
        // A `&&`-qualified function is called on an rvalue of the object.
        if (m_pFunc && m_pFunc->GetQualifiers().GetLength() >= 2 && m_pFunc->GetQualifiers().Right(2) == "&&") {
            Str object;
            object.Format("static_cast<%s&&>(*this).", m_pModule->GetName().GetBuffer());
            name->AddTokenBefore(*NewTextToken(object));
        }
        return;
    }
    OnUnrefinedSuperCall(*superToken, *separator, *name);
}

bool JampackTransform::AddCtorFuncCall(NodeFuncDef& def)
{
    // A Java-like constructor takes the lower body in once its own body is parsed.
    if (IsJavaLike())
        return true;
    NodeBlock* body = def.GetBody();
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (!open || open->type != Lex::TOK_OPEN_CURLY)
        return false;
    // `super(..)` among the initializers names the chained call: it may
    // only pass the constructor's own parameters, as the chain does.
    if (NodeInitDecl* init = def.GetInitDecl()) {
        if (CheckSuperInitializer(def, *init))
            init->RemoveInitializers("super");
        CheckSelfDelegation(def, *init);
    }
    Str names;
    if (!GetCallArguments(def, ", ", names))
        return false;
    Str text;
    text.Format("\n\t%s(%s);", m_SuperName.GetBuffer(), names.GetBuffer());
    open->AddTokenAfter(*NewTextToken(text));
    return true;
}

// The first token of each entry of an initializer list.
static std::vector<Lex::Token*> InitializerEntries(NodeInitDecl& init)
{
    std::vector<Lex::Token*> entries;
    int depth = 0;
    bool entryStart = true;
    for (Lex::Token* t = init.GetFirstToken(); t; t = t->next()) {
        bool const end = t == init.GetLastToken();
        if (!SyntaxEdit::IsSkipped(*t) && t->language != Lex::Token::white_id &&
            !(t->flags & Lex::Token::comment_flag)) {
            if (entryStart && depth == 0 && t->type != Lex::TOK_COLON)
                entries.push_back(t);
            entryStart = false;
            if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_CURLY)
                ++depth;
            else if ((t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_CURLY) && depth > 0)
                --depth;
            else if (depth == 0 && (t->type == Lex::TOK_COMMA || t->type == Lex::TOK_COLON))
                entryStart = true;
        }
        if (end)
            break;
    }
    return entries;
}

void JampackTransform::CheckInitializedTwice(NodeInitDecl& lower, NodeInitDecl& refining)
{
    // The lower initializers join the refining constructor's: a member or
    // base that both initialize would be initialized twice.
    std::vector<Lex::Token*> const below = InitializerEntries(lower);
    for (Lex::Token* entry : InitializerEntries(refining)) {
        if (entry->type != Lex::TOK_ID || std::strcmp(entry->text->text, "super") == 0)
            continue;
        for (Lex::Token* other : below) {
            if (other->type != Lex::TOK_ID || std::strcmp(other->text->text, entry->text->text) != 0 ||
                other->location.empty())
                continue;
            Str text;
            text.Format("%s is initialized here and by the constructor this one refines, at %s:%d: the initializers "
                        "of all layers run, and each initializes a member or base once; initialize it in one "
                        "layer, or assign it in this constructor's body",
                        entry->text->text, other->location.filename().name(), other->location.line());
            ErrorLog::OnError(text, *entry);
            break;
        }
    }
}

void JampackTransform::CheckSelfDelegation(NodeFuncDef& def, NodeInitDecl& init)
{
    // `A(x)`, `A::A(x)` or `A<T>(x)` among the initializers of a refining
    // constructor, with its own parameters: meant as the lower constructor,
    // it delegates to the composed constructor itself.
    NodeFuncDecl* decl = def.GetDecl();
    FuncInfo* info = decl ? decl->GetInfo() : nullptr;
    NodeFuncParams* params = decl ? decl->GetParams() : nullptr;
    if (!info || !info->IsConstructor())
        return;
    Str const cls = info->GetStrName();
    Str const own = params ? params->GetParamNames(",") : Str();
    int depth = 0;
    int entries = 0;
    bool entryStart = true;
    Lex::Token* delegation = nullptr;
    for (Lex::Token* t = init.GetFirstToken(); t; t = t->next()) {
        bool const end = t == init.GetLastToken();
        if (!IsSkipped(*t) && t->language != Lex::Token::white_id && !(t->flags & Lex::Token::comment_flag)) {
            bool const start = entryStart && depth == 0 && t->type != Lex::TOK_COLON;
            entryStart = false;
            if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_CURLY)
                ++depth;
            else if ((t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_CURLY) && depth > 0)
                --depth;
            else if (depth == 0 && (t->type == Lex::TOK_COMMA || t->type == Lex::TOK_COLON))
                entryStart = true;
            entries += start ? 1 : 0;
            if (start && t->type == Lex::TOK_ID && cls == t->text->text && !delegation) {
                if (ReportSelfDelegation(*t, cls, own))
                    return;
                delegation = t;
            }
        }
        if (end)
            break;
    }
    // A delegating constructor takes no other initializer, and those of the
    // lower constructor move to this one.
    if (!delegation || entries < 2)
        return;
    Str text;
    text.Format("%s(..) in constructor %s delegates to another constructor, but the member initializers of the "
                "constructor it refines move to this one, and a delegating constructor takes no other initializer; "
                "the lower constructor is chained already and runs with the arguments of this constructor: remove "
                "the delegation, or delegate in a constructor that refines none",
                cls.GetBuffer(), m_pFunc ? TransformedFuncs::GetFuncName(*m_pFunc).GetBuffer() : cls.GetBuffer());
    ErrorLog::OnError(text, *delegation);
}

bool JampackTransform::ReportSelfDelegation(Lex::Token& name, Str const& cls, Str const& own)
{
    // Past `A::`, `A<..>` and `A<..>::` to the parentheses of the call.
    Lex::Token* t = NextNonWhite(&name);
    if (t && t->type == Lex::TOK_LESS) {
        Lex::Token* close = TokenScan::FindAngleClose(t);
        t = close ? NextNonWhite(close) : nullptr;
    }
    if (t && t->type == Lex::TOK_COLON_COLON) {
        Lex::Token* again = NextNonWhite(t);
        if (!again || again->type != Lex::TOK_ID || !(cls == again->text->text))
            return false;
        t = NextNonWhite(again);
    }
    if (!t || (t->type != Lex::TOK_OPEN_ROUND && t->type != Lex::TOK_OPEN_CURLY))
        return false;
    int const openType = t->type;
    int const closeType = openType == Lex::TOK_OPEN_ROUND ? Lex::TOK_CLOSE_ROUND : Lex::TOK_CLOSE_CURLY;
    Str passed;
    int depth = 0;
    for (Lex::Token* a = t; a; a = a->next()) {
        if (a->type == openType)
            ++depth;
        else if (a->type == closeType && --depth == 0)
            break;
        if (a != t && a->text && !IsSkipped(*a) && a->language != Lex::Token::white_id &&
            !(a->flags & Lex::Token::comment_flag))
            passed += a->text->text;
    }
    if (!(passed == own))
        return false;
    Str text;
    text.Format("%s(..) in constructor %s calls the lower constructor, which is chained already: its initializers "
                "and body run by themselves before this body, with the arguments of this constructor (here it would "
                "delegate to this constructor itself); remove the call",
                cls.GetBuffer(), m_pFunc ? TransformedFuncs::GetFuncName(*m_pFunc).GetBuffer() : cls.GetBuffer());
    ErrorLog::OnError(text, name);
    return true;
}

bool JampackTransform::CheckSuperInitializer(NodeFuncDef& def, NodeInitDecl& init)
{
    Lex::Token* super = nullptr;
    for (Lex::Token* t = init.GetFirstToken(); t; t = t->next()) {
        if (t->type == Lex::TOK_SUPER) {
            super = t;
            break;
        }
        if (t == init.GetLastToken())
            break;
    }
    // `super(..)` or `super{..}`.
    Lex::Token* open = super ? NextNonWhite(super) : nullptr;
    if (!open || (open->type != Lex::TOK_OPEN_ROUND && open->type != Lex::TOK_OPEN_CURLY))
        return false;
    int const openType = open->type;
    int const closeType = openType == Lex::TOK_OPEN_ROUND ? Lex::TOK_CLOSE_ROUND : Lex::TOK_CLOSE_CURLY;
    // The arguments without blanks and comments, and as written.
    Str passed;
    Str written;
    int depth = 0;
    for (Lex::Token* t = open; t; t = t->next()) {
        if (t->type == openType)
            ++depth;
        else if (t->type == closeType && --depth == 0)
            break;
        if (t == open || !t->text)
            continue;
        if (!IsSkipped(*t))
            passed += t->text->text;
        if (!(t->flags & Lex::Token::comment_flag))
            written += t->language == Lex::Token::white_id ? " " : t->text->text;
    }
    NodeFuncDecl* decl = def.GetDecl();
    NodeFuncParams* params = decl ? decl->GetParams() : nullptr;
    Str own = params ? params->GetParamNames(",") : Str();
    if (passed == own)
        return true;
    own.Replace(",", ", ");
    // A parameter named by the tool cannot be written by the user.
    Str fix("leave it out");
    if (!std::strstr(own.GetBuffer(), RefinementParameters::UNNAMED_PREFIX))
        fix = "write super(" + own + "), or leave it out";
    Str text;
    bool const round = openType == Lex::TOK_OPEN_ROUND;
    text.Format("super%s%s%s in constructor %s: the lower constructor is chained already and runs with the arguments "
                "of this constructor, not with those of super(..); %s",
                round ? "(" : "{", written.GetBuffer(), round ? ")" : "}", m_pFunc ? TransformedFuncs::GetFuncName(*m_pFunc).GetBuffer() : "",
                fix.GetBuffer());
    ErrorLog::OnError(text, *super);
    return true;
}

bool JampackTransform::AddDtorFuncCall(NodeFuncDef& def)
{
    NodeBlock* body = def.GetBody();
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    if (!close || close->type != Lex::TOK_CLOSE_CURLY)
        return false;
    Str text;
    text.Format("\t%s();\n", m_SuperName.GetBuffer());
    close->AddTokenBefore(*NewTextToken(text));
    return true;
}

// True when a macro call stands in the parameter list outside brackets
// and the parser's parameters are not one per declarator.
static bool MacroCallMisreadParams(NodeFuncParams& params)
{
    NodeRoundBrace* brace = params.GetBrace();
    Lex::Token* open = brace ? brace->GetFirstToken() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    bool call = false;
    int depth = 0;
    for (Lex::Token* t = open ? open->next() : nullptr; t && t != close && !call; t = t->next()) {
        if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_SQUARE || t->type == Lex::TOK_OPEN_CURLY)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_SQUARE || t->type == Lex::TOK_CLOSE_CURLY)
            --depth;
        else if (depth == 0 && t->type == Lex::TOK_ID && HeadMacroWords::IsMacroName(t)) {
            Lex::Token* next = BaseTransform::NextNonWhite(t);
            call = next && next->type == Lex::TOK_OPEN_ROUND;
        }
    }
    return call && params.GetDeclaratorEnds().GetCount() != params.GetParamCount();
}

bool JampackTransform::GetCallArguments(NodeFuncDef& def, char const* separator, Str& names)
{
    NodeFuncDecl* decl = def.GetDecl();
    NodeFuncParams* params = decl ? decl->GetParams() : nullptr;
    if (!params)
        return true;
    // A parameter list that the parser split otherwise than its commas do
    // (`M(int), int b`, a macro called in place of a type) would be passed
    // on short of a parameter.
    if (MacroCallMisreadParams(*params)) {
        Str text;
        text.Format("the parameters of %s cannot be passed on to the version it refines: a macro call stands in "
                    "place of a parameter's type or name; write the parameter out (type and name)",
                    m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "the function");
        if (Lex::Token* token = FuncHeadTokens::NameToken(*decl))
            ErrorLog::OnError(text, *token);
        else
            ErrorLog::OnError(text);
        return false;
    }
    // An unnamed parameter is passed on under a name of the tool's.
    if (!params->NameUnnamed(RefinementParameters::UNNAMED_PREFIX)) {
        Str text;
        text.Format("unnamed parameter in %s: the refined version is not called",
                    m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "function");
        if (Lex::Token* token = FuncHeadTokens::NameToken(*decl))
            ErrorLog::OnWarning(text, *token);
        else
            m_pModule->PrintWarning(text, 0);
        return false;
    }
    names = RefinementParameters::CallArguments(*decl, *params, separator, MovedParams());
    return true;
}

std::vector<bool> const& JampackTransform::MovedParams()
{
    static std::vector<bool> const none;
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    return unit && m_pFunc && m_bIsConstructor && !IsJavaLike() ? unit->GetMovedParams(*m_pFunc) : none;
}

bool JampackTransform::TransformCtorInitializer(NodeFuncDef& def)
{
    // A copy or move constructor copies the members either way, as the
    // compiler's one does.
    if (SwitchedMembers* members = IsSwitchedMethod() && !IsCopyOrMoveConstructor() ? GetSwitchedMembers() : nullptr)
        members->WrapConstructorInitializers(def);
    if (!BaseTransform::TransformCtorInitializer(def))
        return false;
    if (!m_pRefiningFunc && !m_pRefinedFunc)
        return true;
    // Every initializer of a composed constructor runs before the bodies of
    // all its layers, which see the caller's values: none may move them away.
    RefinementParameters::KeepInInitializers(def, MovedParams());
    if (!m_pRefiningFunc)
        return true;
    FuncNode* node = m_pRefiningFunc->GetNode();
    NodeFuncDef* target = node ? node->GetDef() : nullptr;
    NodeInitDecl* init = def.GetInitDecl();
    if (target) {
        if (init && target->GetInitDecl())
            CheckInitializedTwice(*init, *target->GetInitDecl());
        if (init)
            RefinementParameters::RenameInInitializers(def, *target);
        def.MoveInitializer(target);
    } else if (init && init->GetFirstToken()) {
        // The refining constructor is the mistake: it is told there, with
        // the place of the initializers it leaves behind.
        Lex::Token& lower = *init->GetFirstToken();
        NodeFuncDecl* decl = m_pRefiningFunc->GetDecl();
        Lex::Token* at = decl ? FuncHeadTokens::NameToken(*decl) : nullptr;
        if (at && !at->location.empty() && !lower.location.empty()) {
            Str text;
            text.Format("this constructor has no body, and the member initializers of the constructor it refines "
                        "(%s:%d) move to it, which needs a body for them: give it one, for example `{}`",
                        lower.location.filename().name(), lower.location.line());
            ErrorLog::OnError(text, *at);
        } else {
            ErrorLog::OnError("the initializers of this constructor cannot be moved: the constructor that refines it "
                              "has no body; give it one, for example `{}`",
                              lower);
        }
    }
    if (!m_pRefinedFunc)
        RefinementParameters::HideUnused(def);
    return true;
}

bool JampackTransform::RemoveBase(NodeBaseClass& base)
{
    if (!m_pRefinedModule)
        return false;
    // The bases of every layer go to the one class head that is written:
    // the lowest module's; a base named there already is not added again.
    FOPModule* lowest = m_pFirstModule ? m_pFirstModule : m_pRefinedModule;
    NodeClassDef* target = lowest->GetMainClass();
    if (!target || lowest == m_pModule)
        return false;
    NodeID* id = base.GetID();
    Str name = id ? id->AsString() : Str();
    bool present = false;
    if (NodeBaseClassDecl* bases = target->GetBaseClassDecl()) {
        for (int i = 0; NodeBaseClass* other = bases->GetBase(i); ++i) {
            NodeID* otherId = other->GetID();
            if (otherId && otherId->AsString() == name) {
                present = true;
                break;
            }
        }
    }
    if (!present)
        target->CopyBaseClass(base);
    return true;
}

bool JampackTransform::CanParseFuncBody(FuncNode&) { return true; }

bool JampackTransform::IsImplicitBelow() const
{
    if (!m_bIsConstructor || !m_pFunc)
        return false;
    ParamListInfo* params = m_pFunc->GetParams();
    return !params || params->GetChildCount() == 0 || IsCopyOrMoveConstructor();
}

bool JampackTransform::TransformFuncDefinition(NodeFuncDef& def)
{
    if (!BaseTransform::TransformFuncDefinition(def))
        return false;
    if (m_bIsConstructor && m_pRefinedFunc && IsJavaLike())
        JavaConstructor::Compose(def, *m_pRefinedFunc);
    if (!m_pLayer || !m_pLayer->DynamicIfConfig() || !IsSwitchedMethod())
        return true;
    NodeBlock* body = def.GetBody();
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    NodeFuncDecl* decl = def.GetDecl();
    if (!open || !decl)
        return false;
    if (!CheckSwitchable(*decl))
        return true;
    Str fallback;
    Str lower = GetSwitchedOffCall();
    // A lower version that is pure, without a body, cannot be called.
    if (m_pRefinedFunc && !LowerHasBody(*m_pRefinedFunc))
        lower = Str();
    bool const callsBase = lower.IsEmpty() && !m_bIsConstructor && !m_bIsDestructor && CallsBaseVersion(*body);
    if ((!lower.IsEmpty() || callsBase) && !CheckPassedOn(def))
        return true;
    if (!lower.IsEmpty()) {
        Str call;
        // A `&&`-qualified version is called on an rvalue of the object.
        if (m_pFunc && m_pFunc->GetQualifiers().GetLength() >= 2 && m_pFunc->GetQualifiers().Right(2) == "&&" &&
            lower == m_SuperName)
            call.Format("static_cast<%s&&>(*this).", m_pModule->GetName().GetBuffer());
        call += lower;
        if (!m_bIsConstructor && !m_bIsDestructor)
            call += DynamicLayerCode::TemplateArguments(*decl);
        call += "(";
        call += DynamicLayerCode::SwitchedOffArguments(*decl);
        call += ")";
        // Constructors and destructors return nothing.
        if (m_bIsConstructor || m_bIsDestructor) {
            fallback = "{ ";
            fallback += call;
            fallback += "; return; } ";
        } else {
            fallback = "{ return ";
            fallback += call;
            fallback += ";  } ";
        }
    } else if (m_bIsDestructor || (m_bIsConstructor && (m_pRefinedFunc || IsImplicitBelow()))) {
        // The lower constructor or destructor runs apart from this one (in
        // another binding unit's object): there is nothing to call.
        // A destructor must not throw: without a lower version the layer's
        // own clean-up is skipped. A default, copy or move constructor
        // stands for the one the compiler gives the layers below: switched
        // off, it makes the object as that one does.
        fallback = "{ return; } ";
    } else if (callsBase) {
        // The body calls the base class's version through `super`: that is
        // the version the class has without this layer.
        fallback.Format("{ return %s::%s%s(%s);  } ", m_pTransformedModule->GetBaseClass().GetBuffer(),
                        m_pFunc->GetNameText(), DynamicLayerCode::TemplateArguments(*decl).GetBuffer(),
                        DynamicLayerCode::SwitchedOffArguments(*decl).GetBuffer());
    } else {
        // A copy or move assignment that no lower layer has stands for the
        // compiler's one of the layers below, which nothing can call.
        Str name = m_pFunc ? m_pFunc->GetStrName() : Str();
        name.Replace(" ", "");
        ParamListInfo* params = m_pFunc ? m_pFunc->GetParams() : nullptr;
        if (name == "operator=" && params && params->GetChildCount() == 1 &&
            std::strstr(params->TypesAsString().GetBuffer(), m_pModule->GetName().GetBuffer())) {
            Str text;
            text.Format("this copy or move assignment stands for the one the compiler gives the layers below, which "
                        "cannot be called while the run-time feature switch of layer %s is off: move it to a layer "
                        "without a switch",
                        m_pLayer->m_LayerName.GetBuffer());
            Lex::Token* at = FuncHeadTokens::NameToken(*decl);
            ErrorLog::OnError(text, at ? *at : *open);
            return true;
        }
        if (Lex::Token* noexceptToken = DynamicLayerCode::NoexceptToken(*decl)) {
            Str text;
            text.Format("%s is noexcept, but no lower layer has a body for it: while the run-time feature switch of "
                        "layer %s is off it throws \"missing method implementation\", which would end the program; "
                        "remove noexcept, give a lower layer a version of it, or, when it overrides a base class's "
                        "method, call super::%s(..) in it: switched off, it then calls the base class's version",
                        m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "the method", m_pLayer->m_LayerName.GetBuffer(),
                        m_pFunc ? m_pFunc->GetNameText() : "f");
            ErrorLog::OnError(text, *noexceptToken);
            return true;
        }
        fallback.Format("{ throw (const char*)\"missing method implementation: %s\"; } ",
                        m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "");
    }
    PlaceGuard(*decl, *body, fallback);
    return true;
}

void JampackTransform::PlaceGuard(NodeFuncDecl& decl, NodeBlock& body, Str const& fallback)
{
    Lex::Token* open = body.GetFirstToken();
    // A function-try-block's handlers would catch what the lower version
    // throws while the switch is off: the guard goes in front of the `try`,
    // in a body of its own around the try block.
    Lex::Token* tryToken = nullptr;
    for (Lex::Token* t = FuncHeadTokens::ParamsEnd(decl); t && t != open; t = t->next())
        if (t->type == Lex::TOK_TRY)
            tryToken = t;
    if (tryToken && (m_bIsConstructor || m_bIsDestructor)) {
        Str text;
        text.Format("the function-try-block of %s would catch, while the run-time feature switch of layer %s is "
                    "off, what the lower layers' %s throws: write the try block inside the body",
                    m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "the constructor", m_pLayer->m_LayerName.GetBuffer(),
                    m_bIsConstructor ? "initializers or constructor" : "destructor");
        ErrorLog::OnError(text, *tryToken);
        return;
    }
    Lex::Token* handlersEnd = tryToken ? body.GetLastToken() : nullptr;
    for (Lex::Token* t = handlersEnd ? NextNonWhite(handlersEnd) : nullptr; t && t->type == Lex::TOK_CATCH;
         t = handlersEnd ? NextNonWhite(handlersEnd) : nullptr) {
        Lex::Token* block = NextNonWhite(t);
        int depth = 0;
        for (; block; block = block->next()) {
            if (block->type == Lex::TOK_OPEN_ROUND)
                ++depth;
            else if (block->type == Lex::TOK_CLOSE_ROUND)
                --depth;
            else if (depth == 0 && block->type == Lex::TOK_OPEN_CURLY)
                break;
        }
        for (depth = 0; block; block = block->next()) {
            if (block->type == Lex::TOK_OPEN_CURLY)
                ++depth;
            else if (block->type == Lex::TOK_CLOSE_CURLY && --depth == 0)
                break;
        }
        handlersEnd = block;
    }
    if (tryToken && handlersEnd) {
        Lex::Token& outer = tryToken->AddTokenBefore(*NewTextToken("{"));
        tryToken->AddTokenBefore(*NewTextToken("\n\t    "));
        handlersEnd->AddTokenAfter(*NewTextToken(" }"));
        DynamicLayerCode::AddGuard(outer, *m_pLayer, fallback, *m_pModule);
        return;
    }
    DynamicLayerCode::AddGuard(*open, *m_pLayer, fallback, *m_pModule);
}

bool JampackTransform::IsSwitchedMethod() const
{
    // The switch guards the layer's refinement of a class from below: a
    // class the layer introduces, a nested class and a function beside the
    // class have no lower version to run instead.
    NodeFuncDecl* decl = m_pFunc ? m_pFunc->GetDecl() : nullptr;
    NodeClassDef* cls = m_pModule->GetMainClass();
    return decl && cls && decl->GetClass() == cls && m_pModule->IsRefinement() && m_pRefinedModule;
}

bool JampackTransform::CheckSwitchable(NodeFuncDecl& decl)
{
    // A constant expression cannot ask a run-time switch.
    Lex::Token* constant = DynamicLayerCode::ConstexprToken(decl);
    if (!constant)
        return true;
    Str text;
    text.Format("%s is %s, but layer %s has a run-time feature switch, which its methods ask each time they run, so "
                "that none makes a constant; remove %s, or move the method to a layer without a switch",
                m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "the method", FuncHeadTokens::Text(*constant),
                m_pLayer->m_LayerName.GetBuffer(), FuncHeadTokens::Text(*constant));
    ErrorLog::OnError(text, *constant);
    return false;
}

bool JampackTransform::CallsBaseVersion(NodeBlock& body)
{
    // `super::f(..)` of a method that no lower layer has became
    // `<Base>::f(..)`.
    Str base = m_pTransformedModule && m_pFunc && !IsJavaLike() ? m_pTransformedModule->GetBaseClass() : Str();
    if (base.IsEmpty())
        return false;
    Lex::Token* close = body.GetLastToken();
    for (Lex::Token* t = body.GetFirstToken(); t && t != close; t = t->next()) {
        if (!t->text || !(base == t->text->text))
            continue;
        Lex::Token* separator = NextNonWhite(t);
        Lex::Token* name = separator && separator->type == Lex::TOK_COLON_COLON ? NextNonWhite(separator) : nullptr;
        if (name && name->text && std::strcmp(name->text->text, m_pFunc->GetNameText()) == 0)
            return true;
    }
    return false;
}

bool JampackTransform::CheckPassedOn(NodeFuncDef& def)
{
    NodeFuncDecl& decl = *def.GetDecl();
    // Names the unnamed parameters, which the call passes on; one the tool
    // cannot name (`int (*)(int)`) is told as a warning there.
    Str names;
    if (!GetCallArguments(def, ",", names)) {
        Str text;
        text.Format("%s has an unnamed parameter that the tool cannot name, and while the run-time feature switch "
                    "of layer %s is off it passes its parameters on: name the parameter",
                    m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "the method", m_pLayer->m_LayerName.GetBuffer());
        Lex::Token* at = FuncHeadTokens::NameToken(decl);
        if (at)
            ErrorLog::OnError(text, *at);
        else
            ErrorLog::OnError(text);
        return false;
    }
    // `f(char const* format, ...)`: a C variadic parameter list, whose
    // arguments no call can pass on.
    Lex::Token* close = FuncHeadTokens::ParamsEnd(decl);
    Lex::Token* last = close ? close->prev() : nullptr;
    while (last && IsSkipped(*last))
        last = last->prev();
    Lex::Token* before = last ? last->prev() : nullptr;
    while (before && IsSkipped(*before))
        before = before->prev();
    // `Ts...` is an unnamed pack.
    if (!last || last->type != Lex::TOK_ELLIPSIS || !before ||
        (before->type != Lex::TOK_COMMA && before->type != Lex::TOK_OPEN_ROUND))
        return true;
    Str text;
    text.Format("%s takes `...`, whose arguments cannot be passed on: while the run-time feature switch of layer %s "
                "is off it would call the lower version without them; take a va_list or a parameter pack instead",
                m_pFunc ? m_pFunc->GetStrName().GetBuffer() : "the method", m_pLayer->m_LayerName.GetBuffer());
    ErrorLog::OnError(text, *last);
    return false;
}

bool JampackTransform::ClassHasBases() const
{
    auto listsBases = [](FOPModule* module) {
        NodeClassDef* main = module ? module->GetMainClass() : nullptr;
        NodeBaseClassDecl* bases = main ? main->GetBaseClassDecl() : nullptr;
        return bases && bases->GetBase(0);
    };
    FOPModule* module = GetFopModule();
    TransformedModule* cls = module ? module->GetTransformedClass() : nullptr;
    if (!cls)
        return listsBases(module);
    Array<FOPModule*>& modules = cls->GetModules();
    for (int i = 0; i < modules.GetCount(); ++i)
        if (listsBases(modules[i]))
            return true;
    return false;
}

std::vector<Lex::Token*> JampackTransform::MacroSources() const
{
    std::vector<Lex::Token*> sources;
    FOPModule* module = GetFopModule();
    if (TransformedModule* cls = module ? module->GetTransformedClass() : nullptr) {
        Array<FOPModule*>& modules = cls->GetModules();
        for (int i = 0; i < modules.GetCount(); ++i)
            if (modules[i]->GetFirstToken())
                sources.push_back(modules[i]->GetFirstToken());
    }
    if (sources.empty() && module && module->GetFirstToken())
        sources.push_back(module->GetFirstToken());
    return sources;
}
