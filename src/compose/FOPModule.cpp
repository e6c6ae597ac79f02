#include "compose/FOPModule.h"

#include "base/Diagnostics.h"
#include "base/ErrorLog.h"
#include "base/Name.h"
#include "compose/FileStatistics.h"
#include "compose/GeneratedNames.h"
#include "compose/JavaModuleCheck.h"
#include "compose/Layer.h"
#include "compose/MixinExpansion.h"
#include "compose/ModuleClassCheck.h"
#include "compose/RefinementHead.h"
#include "compose/Module.h"
#include "compose/TransformationUnit.h"
#include "compose/TransformedModule.h"
#include "parser/DirectiveCheck.h"
#include "parser/IncludeGuard.h"
#include "parser/Info.h"
#include "parser/NameSpaceBlocks.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeNSDef.h"
#include "parser/NodeVarDecl.h"
#include "parser/SimpleTU.h"
#include "parser/SyntaxEdit.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"
#include "compose/MemberNames.h"

#include <cctype>
#include <cstring>

void FOPModule::TokenReplace::OnToken(Lex::Token& token)
{
    if (m_OrigName.equals(token.text->text, token.text->length))
        token.text = Lex::StrHashTable::insert(m_NewName.GetBuffer());
}

FOPModule::FOPModule(Module& module, Layer& layer)
    : m_pModule(&module), m_pLayer(&layer), m_pMainClass(nullptr), m_ClassCount(0), m_bParsed(false),
      m_pRefinedModule(nullptr), m_pTransformedClass(nullptr), m_pTransformationModule(nullptr)
{
    OnCreate();
}

FOPModule::~FOPModule() = default;

void FOPModule::OnCreate()
{
    m_Loc = 0;
    m_bIsMixin = false;
    m_bUsedAsMixin = false;
    m_pMixinLayer = nullptr;
}

// ---- Parsing ----

bool FOPModule::Parse()
{
    return ParseOwn() && ProcessMixins();
}

bool FOPModule::ParseOwn()
{
    if (m_bParsed) {
        ErrorLog::OnError("file already parsed", m_pModule->RelPath(GetSourcePath()), 0);
        return false;
    }
    if (!ParseFile())
        return false;
    if (GetParseUnit() && m_ClassCount > 0) {
        FindMainClass();
        DropHelperMembers();
    }
    if (m_pMainClass)
        m_OrigClassName = GetClassName();
    return true;
}

bool FOPModule::CanParseOwnAside() const
{
    // A mixin copy is parsed anew with its names replaced.
    if (m_bParsed || m_bIsMixin)
        return false;
    for (ParseUnit const* unit : {&m_pModule->GetDecl(), &m_pModule->GetImpl()})
        if (unit->HasFile() && !unit->IsPreparsed())
            return false;
    return true;
}

bool FOPModule::HasMixinBase() const
{
    NodeBaseClassDecl* bases = m_pMainClass ? m_pMainClass->GetBaseClassDecl() : nullptr;
    for (int i = 0; bases && bases->GetBase(i); ++i)
        if (bases->GetBase(i)->GetAccess() == ACCESS_MIXIN)
            return true;
    return false;
}

bool FOPModule::ParseFile()
{
    m_Loc = 0;
    bool parsed;
    if (m_bIsMixin) {
        // A mixin copy is read with the mixin's name replaced by this
        // module's; the listener lives for this parse only.
        TokenReplace replace(m_MixinName, GetName());
        m_pModule->SetTokenListener(&replace);
        parsed = FOP_ParseFile();
        m_pModule->SetTokenListener(nullptr);
        // The tokens the parser passed over (function bodies) name the
        // class the copy stands for too; directives are left as written.
        for (Lex::Token* token = parsed ? GetFirstToken() : nullptr; token; token = token->next())
            if (token->language != Lex::Token::pre_id)
                replace.OnToken(*token);
    } else {
        parsed = FOP_ParseFile();
    }
    if (!parsed)
        return false;
    CalcLoc();
    RemoveOwnGuard();
    return true;
}

void FOPModule::RemoveOwnGuard()
{
    IncludeGuard::Remove(GetFirstToken());
}

bool FOPModule::FOP_ParseFile()
{
    int const errors = Diagnostics::GetErrorCount();
    if (!m_pModule->Parse(false)) {
        PrintProgress("");
        // A parse that told why it failed needs no second message, at a
        // line that is not the mistake's.
        if (Diagnostics::GetErrorCount() == errors)
            PrintError("failed to parse file", 0);
        return false;
    }
    m_bParsed = true;
    SimpleTU* tu = GetParseUnit();
    if (!tu)
        return false;
    m_pMainClass = tu->GetClasses().GetFirstValue();
    m_ClassCount = tu->GetClasses().GetAddedCount();
    return true;
}

void FOPModule::CalcLoc()
{
    // The early parse counted the lines of a token list taken from it.
    ParseUnit& unit = m_pModule->GetDecl().GetTU() ? m_pModule->GetDecl() : m_pModule->GetImpl();
    int lines = 0;
    CodeStatistic totals;
    if (unit.GetTU() && unit.TakeLineCount(lines, totals)) {
        m_Loc += lines;
        FileStatistics::GetGlobalStat().Add(totals);
    } else {
        FileStatistics statistics(&m_Loc);
        statistics.OnTokens(GetFirstToken());
    }
    Str count;
    count.Format(" (%d LOC)", m_Loc);
    PrintProgress(count);
}

void FOPModule::PrintProgress(Str const& count)
{
    // One whole line, after the parse: a message of the parse stands on a
    // line of its own and names the file itself.
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::None, "%s%s\n",
                        ErrorLog::Escape(m_pLayer->m_PlainName + "/" + GetPrintName()).GetBuffer(), count.GetBuffer());
}

void FOPModule::FindMainClass()
{
    SimpleTU* tu = GetParseUnit();
    if (!tu)
        return;
    Array<NodeClassDef*> classes;
    tu->GetClasses().GetAllValues(classes);
    m_ClassCount = classes.GetCount();
    // The class named like the module is the module's class; other types of
    // the module are its helpers. A class whose name drops a prefix letter
    // ("CFoo" in Foo.h) comes next; without either, the class whose head
    // starts on the lowest line. Within a rank the lowest line wins, the
    // first one a tie, and a head without a first token is passed over.
    Str moduleName = GetName();
    auto rank = [&moduleName](NodeClassDef& cls) {
        Name* name = cls.GetName();
        Str className = name ? Str(name->c_str()) : Str();
        if (className == moduleName)
            return 2;
        return className.GetLength() > 1 && moduleName == className.GetBuffer() + 1 ? 1 : 0;
    };
    int mainLine = 0;
    int mainRank = -1;
    if (m_pMainClass && m_pMainClass->GetClassDecl() && m_pMainClass->GetClassDecl()->GetFirstToken()) {
        mainLine = m_pMainClass->GetClassDecl()->GetFirstToken()->location.line();
        mainRank = rank(*m_pMainClass);
    }
    for (int i = 0; i < classes.GetCount(); ++i) {
        NodeClassDecl* head = classes[i]->GetClassDecl();
        Lex::Token* first = head ? head->GetFirstToken() : nullptr;
        if (!first)
            continue;
        int line = first->location.line();
        int classRank = rank(*classes[i]);
        if (classRank > mainRank || (classRank == mainRank && line < mainLine)) {
            m_pMainClass = classes[i];
            mainLine = line;
            mainRank = classRank;
        }
    }
}

namespace {

// A definition after the class of a method that the module does not declare
// in it (`int A::f() { .. }` for an `f` a higher layer declares): it
// defines the composed class's method, and neither refines nor is refined.
bool IsUndeclaredDefinition(NodeFuncDecl& decl)
{
    FuncInfo* info = decl.GetInfo();
    if (!info || !decl.IsQualified())
        return false;
    // Tied to the version of another module that it defines.
    NodeFuncDecl* declared = info->GetDecl();
    return declared == &decl || (declared && declared->GetClass() != decl.GetClass());
}

// The member template that decl, an undeclared definition after the class,
// specializes explicitly (`template <> int A::f<int>(int) { .. }`): the one
// of the same name the module's class declares, or null.
FuncInfo* SpecializedTemplate(SimpleTU& tu, NodeFuncDecl& decl)
{
    Lex::Token* t = decl.GetToken();
    int words = 0; // `template`, `<`, `>` read backwards
    static char const* const head[] = {">", "<", "template"};
    for (t = t ? t->prev() : nullptr; t && words < 3; t = t->prev()) {
        if (SyntaxEdit::IsSkipped(*t) || t->type == Lex::TOK_INLINE || t->type == Lex::TOK_STATIC
            || (t->text && strcmp(t->text->text, "constexpr") == 0))
            continue;
        if (!t->text || strcmp(t->text->text, head[words]) != 0)
            return nullptr;
        ++words;
    }
    FuncInfo* own = decl.GetInfo();
    if (words < 3 || !own)
        return nullptr;
    for (int i = 0; i < tu.GetFuncDecls().GetCount(); ++i) {
        FuncInfo* info = tu.GetFuncDecls()[i]->GetInfo();
        if (info && info != own && info->GetDecl() == tu.GetFuncDecls()[i] && !tu.GetFuncDecls()[i]->IsQualified()
            && info->GetStrName() == own->GetStrName())
            return info;
    }
    return nullptr;
}

// Whether the node lies in a class other than main (and not inside main).
bool InOtherClass(Node* node, NodeClassDef* main)
{
    bool inClass = false;
    for (Node* n = node ? node->GetParent() : nullptr; n; n = n->GetParent()) {
        if (n == main)
            return false;
        if (n->GetKind() == NT_CLASS_DEF)
            inClass = true;
    }
    return inClass;
}

} // namespace

void FOPModule::DropHelperMembers()
{
    SimpleTU* tu = GetParseUnit();
    // The unit lists every class not nested in a class: with the main class
    // its only one, every other class is nested in it and has no helpers.
    if (!tu || !m_pMainClass || m_ClassCount <= 1)
        return;
    for (int i = tu->GetFuncDecls().GetCount(); i-- > 0;)
        if (InOtherClass(tu->GetFuncDecls()[i], m_pMainClass))
            tu->RemoveFuncDecl(i);
    for (int i = tu->GetFuncDefs().GetCount(); i-- > 0;)
        if (InOtherClass(tu->GetFuncDefs()[i], m_pMainClass))
            tu->RemoveFuncDef(i);
    for (int i = tu->GetMemberVars().GetCount(); i-- > 0;) {
        MemberVarInfo* var = tu->GetMemberVars()[i];
        if (var && InOtherClass(var->GetNode(), m_pMainClass))
            tu->RemoveMemberVar(i);
    }
}

// ---- Mixins ----

bool FOPModule::ProcessMixins()
{
    return MixinExpansion(*this).ProcessMixins();
}

bool FOPModule::AddMixinClass(NodeBaseClass& base)
{
    return MixinExpansion(*this).AddMixinClass(base);
}

bool FOPModule::AddMixinRefinement(FOPModule& mixin)
{
    return MixinExpansion(*this).AddMixinRefinement(mixin);
}

void FOPModule::SetIsMixin(char const* name)
{
    m_bIsMixin = true;
    m_MixinName = name;
}

// ---- After parsing ----

void FOPModule::OnParsed()
{
    SimpleTU* tu = GetParseUnit();
    if (!m_pTransformedClass || !tu)
        return;
    for (int i = 0; i < tu->GetFuncDecls().GetCount(); ++i) {
        FuncInfo* info = tu->GetFuncDecls()[i]->GetInfo();
        if (!info)
            continue;
        info->SetModule(this);
        // An advice names the pointcut it applies to, the class's composed
        // one: it refines no lower advice and keeps that name, and the
        // advices of all layers run.
        if (IsUndeclaredDefinition(*tu->GetFuncDecls()[i]) || info->GetAopType() == AOPInfo::AOP_ADVICE)
            continue;
        NodeFuncDecl* refined = m_pTransformedClass->GetRefinedMethod(*this, *info);
        NodeFuncDecl* refining = m_pTransformedClass->GetRefiningMethod(*this, *info);
        info->SetRefined(refined ? refined->GetInfo() : nullptr);
        info->SetRefining(refining ? refining->GetInfo() : nullptr);
    }
    // An explicit specialization after the class specializes the module's
    // member template and is renamed with it when a higher layer refines it.
    for (int i = 0; i < tu->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = tu->GetFuncDecls()[i];
        FuncInfo* info = decl->GetInfo();
        if (info && IsUndeclaredDefinition(*decl))
            if (FuncInfo* primary = SpecializedTemplate(*tu, *decl))
                info->SetRefining(primary->GetRefining());
    }
}

void FOPModule::GetMembers(MapStringTo<MemberInfo*>& members)
{
    SimpleTU* tu = GetParseUnit();
    if (!m_pTransformedClass || !tu)
        return;
    for (int i = 0; i < tu->GetFuncDecls().GetCount(); ++i)
        if (FuncInfo* info = tu->GetFuncDecls()[i]->GetInfo())
            members.Put(info->GetNameText(), static_cast<MemberInfo*>(info));
    for (int i = 0; i < tu->GetMemberVars().GetCount(); ++i)
        if (MemberVarInfo* var = tu->GetMemberVars()[i])
            members.Put(var->GetNameText(), static_cast<MemberInfo*>(var));
}

// ---- Validation ----

bool FOPModule::ValidModule()
{
    SimpleTU* tu = GetParseUnit();
    if (!tu)
        return false;
    if (!JavaModuleCheck::Check(*this))
        return false;
    if (m_ClassCount == 0)
        return ModuleClassCheck::CheckClassless(*this);
    Str className = GetClassName();
    Str moduleName = GetName();
    bool matches = className == moduleName
                   || (className.GetLength() > 1 && moduleName == className.GetBuffer() + 1);
    // Other classes beside the one named like the module are its helpers;
    // without such a class, the module's classes are listed.
    if (m_ClassCount != 1 && !matches) {
        Array<Name*> names;
        tu->GetClasses().GetAllNames(names);
        Str list;
        if (names.GetCount() > 0) {
            list = "(";
            for (int i = 0; i < names.GetCount(); ++i) {
                if (i > 0)
                    list += ", ";
                list += names[i] ? names[i]->c_str() : "";
            }
            list += ")";
        }
        Str text;
        text.Format("found %d%s classes, but only one class allowed; using class %s", m_ClassCount,
                    list.GetBuffer(), GetClassName().GetBuffer());
        PrintError(text, 0);
    }
    if (!m_pMainClass)
        return false;
    WarnConditionalClass();
    CheckConditionalBody();
    if (!matches) {
        PrintError("class-name '" + className + "' does not match module name '" + moduleName +
                       "': a module holds the class it is named after; name the file after the class, or the "
                       "class after the file",
                   0);
        return false;
    }
    if (IsRefinement() && m_pTransformedClass) {
        // A lowest module without a class is reported on its own.
        Str baseName = m_pTransformedClass->GetOrigClassName();
        if (!baseName.IsEmpty() && className != baseName) {
            PrintError("refinement-name '" + className + "' does not match base name '" + baseName + "'", 0);
            return false;
        }
    }
    if (!ModuleClassCheck::Check(*this))
        return false;
    RefinementHead::Check(*this);
    return true;
}

void FOPModule::WarnConditionalClass()
{
    NodeClassDecl* head = m_pMainClass ? m_pMainClass->GetClassDecl() : nullptr;
    Lex::Token* headFirst = head ? head->GetFirstToken() : nullptr;
    if (!headFirst)
        return;
    // The conditionals still open where the class starts.
    Array<Lex::Token*> open;
    for (Lex::Token* t = GetFirstToken(); t && t != headFirst; t = t->next()) {
        if (t->language != Lex::Token::pre_id)
            continue;
        if (t->type == Lex::PRE_IF || t->type == Lex::PRE_IFDEF || t->type == Lex::PRE_IFNDEF)
            open.Add(t);
        else if (t->type == Lex::PRE_ENDIF && open.GetCount())
            open.RemoveAt(open.GetCount() - 1, 1);
    }
    if (open.GetCount() == 0)
        return;
    Lex::Token* at = open[open.GetCount() - 1];
    Str text("the class lies inside the preprocessor conditional of this line, which the composed class cannot "
             "follow; put the condition inside the class body or around code beside the class");
    // A conditional that opens the file is meant as its include guard,
    // which is one only when nothing but blanks follows its '#endif'.
    Lex::Token* first = GetFirstToken();
    while (first && first != at
           && (first->language == Lex::Token::white_id || (first->flags & Lex::Token::comment_flag)))
        first = first->next();
    auto word = [](Lex::Token* t) {
        // The next identifier on t's line other than 'defined'.
        for (t = t->next(); t && !(t->language == Lex::Token::white_id && Lex::has_line_end(t->text->text));
             t = t->next())
            if (t->type == Lex::TOK_ID && std::strcmp(t->text->text, "defined") != 0)
                return t;
        return static_cast<Lex::Token*>(nullptr);
    };
    bool opensFile = first == at && at == open[0] && (at->type == Lex::PRE_IFNDEF || at->type == Lex::PRE_IF);
    Lex::Token* tested = opensFile ? word(at) : nullptr;
    Lex::Token* define = tested ? tested->next() : nullptr;
    while (define && define->language != Lex::Token::pre_id)
        define = define->next();
    Lex::Token* defined = define && define->type == Lex::PRE_DEFINE ? word(define) : nullptr;
    if (defined && std::strcmp(tested->text->text, defined->text->text) == 0) {
        text += " (an include guard wraps the whole module: move the text after its '#endif' before it)";
    } else if (defined) {
        Str hint;
        hint.Format(" (as an include guard, the '#define' on line %d names '%s', not '%s': write the same name)",
                    define->location.empty() ? 0 : define->location.line(), defined->text->text,
                    tested->text->text);
        text += hint;
    }
    PrintError(text, at->location.empty() ? 0 : at->location.line());
}

namespace {

int LineOf(Lex::Token const& t)
{
    return t.location.empty() ? 0 : t.location.line();
}

} // namespace

void FOPModule::CheckConditionalBody()
{
    NodeBlock* body = m_pMainClass ? m_pMainClass->GetBody() : nullptr;
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    if (!open || !close)
        return;
    // The body is composed apart from the text around the class: each
    // conditional must lie wholly inside it or wholly outside.
    Str className = GetClassName();
    Array<Lex::Token*> inner;
    for (Lex::Token* t = open; t && t != close; t = t->next()) {
        if (t->language != Lex::Token::pre_id)
            continue;
        Str text;
        if (t->type == Lex::PRE_IF || t->type == Lex::PRE_IFDEF || t->type == Lex::PRE_IFNDEF) {
            inner.Add(t);
        } else if (t->type == Lex::PRE_ELIF || t->type == Lex::PRE_ELSE || t->type == Lex::PRE_ENDIF) {
            if (inner.GetCount() == 0) {
                text.Format("this '%s' in the body of class %s belongs to a conditional opened before the body's "
                            "'{' (line %d); the composed class cannot follow it: open and close each conditional "
                            "inside the class body, or keep it outside the class",
                            DirectiveCheck::Spelling(*t), className.GetBuffer(), LineOf(*open));
                PrintError(text, LineOf(*t));
            } else if (t->type == Lex::PRE_ENDIF) {
                inner.RemoveAt(inner.GetCount() - 1, 1);
            }
        }
    }
    for (int i = 0; i < inner.GetCount(); ++i) {
        Str text;
        text.Format("this '%s' in the body of class %s is not closed before the '}' that ends the body (line %d); "
                    "the composed class cannot follow it: add the '#endif' inside the class body",
                    DirectiveCheck::Spelling(*inner[i]), className.GetBuffer(), LineOf(*close));
        PrintError(text, LineOf(*inner[i]));
    }
}

void FOPModule::PrintError(Str const& text, int line)
{
    ErrorLog::OnError(text, GetSourcePath(), line != 0 ? line : GetClassLine());
}

void FOPModule::PrintWarning(Str const& text, int line)
{
    ErrorLog::OnWarning(text, GetSourcePath(), line != 0 ? line : GetClassLine());
}

int FOPModule::GetClassLine()
{
    NodeClassDecl* head = m_pMainClass ? m_pMainClass->GetClassDecl() : nullptr;
    Lex::Token* at = head ? head->GetFirstToken() : nullptr;
    for (Lex::Token* t = at ? at : GetFirstToken(); t; t = t->next())
        if (!t->location.empty())
            return t->location.line();
    // A module without tokens: its first line.
    return 1;
}

// ---- Accessors ----

Str FOPModule::GetName() const
{
    return m_pModule->GetName();
}

Str FOPModule::GetClassName()
{
    Name* name = m_pMainClass ? m_pMainClass->GetName() : nullptr;
    return name ? Str(name->c_str()) : Str("NULL");
}

Str FOPModule::GetRenameLayerName() const
{
    Str name = m_pLayer->m_LayerName;
    if (m_bIsMixin && m_pMixinLayer)
        name += "_" + m_MixinName + "_" + m_pMixinLayer->m_LayerName;
    return name;
}

Str FOPModule::GetPrintName()
{
    if (m_bIsMixin)
        return m_MixinName + " (mixin applied to " + GetName() + ")";
    return GetName();
}

bool FOPModule::IsRefinement() const
{
    return m_pMainClass && m_pMainClass->IsRefinement();
}

bool FOPModule::ForceStaticCompose() const
{
    return m_pLayer->m_bMeta || m_pLayer->m_bStatic;
}

bool FOPModule::IsFinal() const
{
    return m_pTransformedClass && m_pTransformedClass->GetFinalModule() == this;
}

Str const& FOPModule::GetBindingUnitName()
{
    return m_pLayer->GetBindingName();
}

bool FOPModule::IsCppModule()
{
    return m_pModule->GetType() == Module::FT_CPP;
}

bool FOPModule::IsJavaLike() const
{
    return Module::IsJavaLikeType(m_pModule->GetType());
}

int FOPModule::GetFileType() const
{
    return m_pModule->GetType();
}

Str FOPModule::GetSourcePath() const
{
    if (m_pModule->GetDecl().HasFile())
        return m_pModule->GetDecl().GetPath();
    return m_pModule->GetImpl().GetPath();
}

SimpleTU* FOPModule::GetParseUnit()
{
    if (SimpleTU* tu = m_pModule->GetDecl().GetTU())
        return tu;
    return m_pModule->GetImpl().GetTU();
}

Lex::Token* FOPModule::GetFirstToken()
{
    SimpleTU* tu = GetParseUnit();
    return tu ? tu->GetFirstToken() : nullptr;
}

Lex::Token* FOPModule::GetClassHeadToken() const
{
    NodeClassDecl* decl = m_pMainClass ? m_pMainClass->GetClassDecl() : nullptr;
    return decl ? decl->GetFirstToken() : nullptr;
}

Lex::Token* FOPModule::GetClassBodyToken() const
{
    NodeBlock* body = m_pMainClass ? m_pMainClass->GetBody() : nullptr;
    return body ? body->GetFirstToken() : nullptr;
}

NodeFuncDecl* FOPModule::GetMethod(FuncInfo const& f)
{
    SimpleTU* tu = GetParseUnit();
    NodeFuncDecl* decl = tu ? tu->GetFuncDecl(f) : nullptr;
    return decl && !IsUndeclaredDefinition(*decl) ? decl : nullptr;
}

bool FOPModule::HasMethodObject(FuncInfo const& f)
{
    SimpleTU* tu = GetParseUnit();
    return tu && tu->HasFuncObject(f);
}

// ---- Names and paths ----

Str FOPModule::GetGeneratedDeclFileExt()
{
    if (m_pModule->GetType() == Module::FT_JAK)
        return "java";
    // A module's extension counts in any letter case (`A.H`); the files
    // written for it, and the includes that name them, use lower case.
    Str const& ext = m_pModule->GetDecl().GetExt();
    Str lower;
    for (size_t i = 0; i < ext.GetLength(); ++i)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ext.GetBuffer()[i])));
    return lower;
}

Str FOPModule::GetGeneratedImplFileExt()
{
    return Module::ConvertToImplFileExt(m_pModule->GetDecl().GetExt());
}

Str FOPModule::GetGeneratedDeclFileName(Str const& base)
{
    return base + "." + GetGeneratedDeclFileExt();
}

Str FOPModule::GetGeneratedImplFileName(Str const& base)
{
    return base + "." + GetGeneratedImplFileExt();
}

Str FOPModule::GetDelegationObjectName()
{
    if (!m_pTransformedClass)
        return Str();
    FOPModule* first = m_pTransformedClass->GetFirstModule();
    if (first && first->m_pMainClass)
        return GeneratedNames::DelegationObjectName(GetName(), GetBindingUnitName());
    return GetName();
}

Str FOPModule::GetDelegationObjectDir()
{
    return m_pLayer->m_DestDir + "/";
}

Str FOPModule::GetDelegationObjectPath()
{
    if (!m_pTransformedClass)
        return Str();
    return GetDelegationObjectDir() + GetDelegationObjectName();
}

Str FOPModule::GetDeclFilePath()
{
    if (!m_pTransformedClass)
        return Str();
    if (m_pTransformedClass->GetScheme().IsPureJampack()) {
        if (!m_pTransformationModule || !m_pTransformationModule->IsJampackTransformation())
            return Str();
        return m_pTransformationModule->GetDeclFilePath();
    }
    // A class composed per binding unit: the declaration file of this
    // module's delegation object, named as it is named once the class is
    // parsed, so that the time of the file written last run is found.
    return GetDelegationObjectDir() + GeneratedNames::DelegationObjectName(GetName(), GetBindingUnitName()) + "."
           + GetGeneratedDeclFileExt();
}

// ---- Namespace blocks ----

void FOPModule::GetNameSpaces(Array<NodeNSDef*>& list) const
{
    NameSpaceBlocks(m_pMainClass).GetBlocks(list);
}

Str FOPModule::GetNameSpaceOpenText() const
{
    return NameSpaceBlocks(m_pMainClass).GetOpenText();
}

Str FOPModule::GetNameSpaceCloseText() const
{
    return NameSpaceBlocks(m_pMainClass).GetCloseText();
}

Str FOPModule::GetNameSpaceName() const
{
    return NameSpaceBlocks(m_pMainClass).GetName();
}

bool FOPModule::GetBaseClass(Str& name)
{
    if (!m_pMainClass)
        return false;
    NodeBaseClassDecl* bases = m_pMainClass->GetBaseClassDecl();
    NodeBaseClass* first = bases ? bases->GetBase(0) : nullptr;
    if (!first || !first->GetID())
        return false;
    // The whole type (`ns::B<int>`, `decltype(..)`), as `super::f()` of a
    // method that no lower layer has becomes a call of the base's f.
    name = first->GetTypeText();
    return !name.IsEmpty();
}

bool FOPModule::FirstBaseIsPack()
{
    NodeBaseClassDecl* bases = m_pMainClass ? m_pMainClass->GetBaseClassDecl() : nullptr;
    NodeBaseClass* first = bases ? bases->GetBase(0) : nullptr;
    return first && first->GetID() && first->GetAccess() != ACCESS_MIXIN && first->GetTypeText().IsEmpty();
}

FOPModule::MemberNames const& FOPModule::GetMemberNames(std::function<void(MemberNames&)> const& collect)
{
    std::lock_guard<std::mutex> lock(m_MemberNamesLock);
    if (!m_pMemberNames) {
        m_pMemberNames = std::make_unique<MemberNames>();
        collect(*m_pMemberNames);
    }
    return *m_pMemberNames;
}

void FOPModule::ReleaseModel()
{
    {
        std::lock_guard<std::mutex> lock(m_MemberNamesLock);
        m_pMemberNames.reset();
    }
    m_pMainClass = nullptr;
    m_pModule->GetDecl().ReleaseParse();
    m_pModule->GetImpl().ReleaseParse();
}
