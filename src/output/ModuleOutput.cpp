#include "output/ModuleOutput.h"

#include "base/Config.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/Module.h"
#include "compose/TransformedModule.h"
#include "output/CodeWriter.h"
#include "output/CombinedTransform.h"
#include "output/JampackTransform.h"
#include "output/ModuleTransform.h"
#include "output/OutFile.h"
#include "output/TrailingCode.h"
#include "parser/ClassEnd.h"
#include "parser/HeadMacroWords.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "parser/NodeNSDef.h"
#include "parser/SimpleTU.h"
#include "parser/SyntaxEdit.h"
#include "parser/TokenScan.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cstring>
#include <memory>
#include <set>

namespace {

bool TextHasLineBreak(Lex::Token const& token)
{
    return Lex::has_line_end(token.text->text);
}

} // namespace

ModuleOutput::ModuleOutput(FOPModule& module)
    : m_Module(module), m_bHasCppCode(false), m_bHasCppCodeKnown(false),
      m_pUsingsEnd(nullptr)
{
}

ModuleOutput::~ModuleOutput() = default;

ModuleOutput& ModuleOutput::Of(FOPModule& module)
{
    if (!module.GetGeneratorState())
        module.SetGeneratorState(std::make_unique<ModuleOutput>(module));
    return static_cast<ModuleOutput&>(*module.GetGeneratorState());
}

NodeClassDef* ModuleOutput::Main() const
{
    return m_Module.GetMainClass();
}

TransformedModule* ModuleOutput::Class() const
{
    return m_Module.GetTransformedClass();
}

ModuleTransform* ModuleOutput::Unit() const
{
    return ModuleTransform::Of(m_Module);
}

bool ModuleOutput::Transform()
{
    if (!m_Module.ValidModule())
        return false;
    if (!Unit())
        return false;
    CheckNameSpaces();
    // Reported while the class is composed, so that it is not written.
    if (TrailingCode* code = GetTrailingCode())
        for (TrailingCode::Message const& error : code->GetErrors())
            m_Module.PrintError(error.m_Text, error.m_Line);
    if (!Unit()->IsJampackTransformation())
        return true;
    if (!m_Module.GetParseUnit())
        return false;
    return DoTransformation();
}

bool ModuleOutput::DoTransformation()
{
    if (Class() && !Class()->GetScheme().IsPureJampack()) {
        CombinedTransform transformation(m_Module);
        transformation.Init();
        return transformation.Transform();
    }
    JampackTransform transformation(m_Module);
    transformation.Init();
    return transformation.Transform();
}

bool ModuleOutput::GenerateJampack()
{
    return Unit() && Unit()->IsJampackTransformation();
}

ModuleIncludes* ModuleOutput::GetIncludes()
{
    if (!GenerateJampack())
        return nullptr;
    return static_cast<JampackModuleTransform*>(Unit())->GetIncludes();
}

OutFile* ModuleOutput::GetDeclFile()
{
    return GenerateJampack() ? Unit()->GetDeclFile() : nullptr;
}

OutFile* ModuleOutput::GetImplFile()
{
    return GenerateJampack() ? Unit()->GetImplFile() : nullptr;
}

std::unique_ptr<CodeWriter> ModuleOutput::CreateCodeWriter()
{
    if (m_Module.IsJavaLike())
        return std::make_unique<JavaCodeWriter>(m_Module);
    return std::make_unique<CppCodeWriter>(m_Module);
}

bool ModuleOutput::Save()
{
    if (!Class())
        return false;
    std::unique_ptr<CodeWriter> writer = CreateCodeWriter();
    return writer->Save();
}

void ModuleOutput::CheckNameSpaces()
{
    Array<NodeNSDef*> spaces;
    m_Module.GetNameSpaces(spaces);
    Str own = m_Module.GetNameSpaceName();
    int line = 0;
    if (spaces.GetCount()) {
        NodeBlock* body = spaces[0]->ChildAs<NodeBlock>(1, NT_BLOCK);
        if (Lex::Token* open = body ? body->GetFirstToken() : nullptr)
            line = open->location.line();
    } else if (Main() && Main()->GetClassDecl() && Main()->GetClassDecl()->GetFirstToken()) {
        line = Main()->GetClassDecl()->GetFirstToken()->location.line();
    }
    if (!own.IsEmpty() && !m_Module.GetLayer()->m_pStack->GetConfig().GetNameSpace().IsEmpty())
        m_Module.PrintWarning("class " + m_Module.GetClassName() + " is inside namespace " + own +
                                  " of its module and the -namespace option is given as well; the composed class "
                                  "may not compile",
                              line);
    // Composed per binding unit, the class is reached through an interface
    // and factories that name it from file scope, which an unnamed
    // namespace does not allow; told once, by its first module.
    if (std::strstr(own.GetBuffer(), "(unnamed)") && Class() && !Class()->GetScheme().IsPureJampack()
        && Class()->GetFirstModule() == &m_Module)
        m_Module.PrintWarning("class " + Class()->GetName() + " is inside namespace " + own +
                                  " of its module, but its interface for the binding units cannot name it from outside",
                              line);
    FOPModule* first = Unit() ? Unit()->GetFirstTransformationModule() : nullptr;
    if (!first || first == &m_Module)
        return;
    Str other = first->GetNameSpaceName();
    if (own == other)
        return;
    auto where = [](Str const& name) { return name.IsEmpty() ? Str("at file scope") : "inside namespace " + name; };
    m_Module.PrintError("class " + m_Module.GetClassName() + " is " + where(own) + " in this module but " +
                            where(other) + " in " + first->GetSourcePath() +
                            "; the modules of a class must use the same namespace: write the class in that "
                            "namespace in every layer",
                        line);
}

void ModuleOutput::SaveUsings(OutFile& f, StringSet& written)
{
    NodeClassDecl* head = Main() ? Main()->GetClassDecl() : nullptr;
    Lex::Token* headFirst = head ? head->GetFirstToken() : nullptr;
    if (m_Module.GetFileType() != Module::FT_CS || !headFirst)
        return;
    // The directives up to the first token of another kind; each is written
    // with the blanks before it, unless another layer wrote it already.
    Lex::Token* from = m_Module.GetFirstToken();
    Str directive;
    for (Lex::Token* t = from; t && t != headFirst; t = t->next()) {
        if (t->language == Lex::Token::white_id || (t->flags & Lex::Token::comment_flag))
            continue;
        if (directive.IsEmpty() && !(t->text && std::strcmp(t->text->text, "using") == 0))
            break;
        directive += t->text ? t->text->text : "";
        directive += " ";
        if (t->type != Lex::TOK_SEMI_COLON)
            continue;
        if (!written.Contains(directive)) {
            written.Add(directive);
            f.SaveTokens(from, t, nullptr, nullptr);
            f.SaveString("\n");
        }
        m_pUsingsEnd = t;
        from = t->next();
        directive = "";
    }
}

Lex::Token* ModuleOutput::CppHeadFirst()
{
    Lex::Token* first = Main() && Main()->GetClassDecl() ? Main()->GetClassDecl()->GetFirstToken() : nullptr;
    if (!first || m_Module.IsJavaLike())
        return first;
    return HeadMacroWords::ClassHeadStart(first);
}

void ModuleOutput::InitDeclFile(OutFile& f)
{
    if (!f.GetStream())
        return;
    f.SaveString(("//Layer " + m_Module.GetLayer()->m_PlainName + "\n").GetBuffer());
    if (!Main() || !Main()->GetClassDecl())
        return;
    Lex::Token* unitFirst = m_pUsingsEnd ? m_pUsingsEnd->next() : m_Module.GetFirstToken();
    Lex::Token* headFirst = CppHeadFirst();
    // Annotations go with the class head (BeginClassDecl).
    if (Lex::Token* annotations = GetJavaAnnotations())
        headFirst = annotations;
    // The text inside the namespace block, before the class, goes into the
    // block that the class is written in (BeginClassDecl): its `using`
    // directives hold there.
    if (Lex::Token* inner = GetJavaNameSpaceText())
        headFirst = inner;
    if (!unitFirst || !headFirst || headFirst == unitFirst)
        return;
    Lex::Token* before = headFirst->prev();
    if (!before)
        return;
    // A class head at the start of the file has only the unit's white-space
    // markers before it: nothing is copied then.
    bool onlyWhiteSpace = true;
    for (Lex::Token* t = unitFirst; onlyWhiteSpace && t && t != headFirst; t = t->next())
        onlyWhiteSpace = t->language == Lex::Token::white_id;
    if (onlyWhiteSpace)
        return;
    // One blank line after the layer line, however many the module's text
    // starts with (a module's own guard leaves its lines blank).
    Lex::Token* start = unitFirst;
    while (start != before && start->language == Lex::Token::white_id)
        start = start->next();
    f.SaveString("\n");
    f.SaveTokens(start, before, nullptr, nullptr);
    f.SaveString("\n");
    // The module's text opens its namespace blocks before the class; they
    // are closed here and the class is written inside them once.
    f.SaveString(m_Module.GetNameSpaceCloseText());
}

bool ModuleOutput::BeginClassDecl(OutFile& f)
{
    if (!Main() || !Main()->GetClassDecl() || !Main()->GetBody())
        return false;
    Lex::Token* headFirst = CppHeadFirst();
    Lex::Token* open = Main()->GetBody()->GetFirstToken();
    if (Lex::Token* annotations = GetJavaAnnotations())
        headFirst = annotations;
    if (headFirst && open) {
        f.SaveString(m_Module.GetNameSpaceOpenText());
        if (m_Module.IsJavaLike() && Class())
            for (int i = 0; i < Class()->GetModules().GetCount(); ++i)
                ModuleOutput::Of(*Class()->GetModules()[i]).SaveJavaNameSpaceText(f);
        f.SaveTokens(headFirst, open, nullptr, nullptr);
    }
    return false;
}

void ModuleOutput::SplitObjectsAfterClass()
{
    NodeClassDecl* head = Main() ? Main()->GetClassDecl() : nullptr;
    NodeBlock* body = Main() ? Main()->GetBody() : nullptr;
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    if (!head || !close || close->type != Lex::TOK_CLOSE_CURLY || Main()->IsRefinement() || m_Module.IsJavaLike()
        || m_Module.IsMixin() || !head->GetID() || !head->GetID()->GetFirstToken())
        return;
    // `typedef struct A { .. } B;` names aliases.
    Lex::Token* before = head->GetFirstToken()->prev();
    while (before && TokenScan::IsBlankToken(before))
        before = before->prev();
    if (before && before->type == Lex::TOK_TYPEDEF)
        return;
    ClassEnd::Result end = ClassEnd::Read(close);
    Lex::Token* at = end.m_pDeclarators;
    if (end.m_Kind != ClassEnd::END_DECLARATORS || !at || at->type == Lex::TOK_TYPEDEF)
        return;
    at->AddTokenBefore(SyntaxEdit::NewToken(Lex::TOK_SEMI_COLON, Lex::Token::cpp_id, ";"));
    at->AddTokenBefore(SyntaxEdit::NewBlank());
    at->AddTokenBefore(SyntaxEdit::NewToken(Lex::TOK_ID, Lex::Token::cpp_id, head->GetID()->GetFirstToken()->text->text));
    at->AddTokenBefore(SyntaxEdit::NewBlank());
}

NodeClassDef* ModuleOutput::CloseDeclFile(OutFile& f)
{
    if (!Main() || !Main()->GetBody())
        return nullptr;
    SplitObjectsAfterClass();
    if (Lex::Token* close = Main()->GetBody()->GetLastToken()) {
        // A Java-like class ends at its brace: a `;` is no part of it, and
        // the braces of its namespace are closed below.
        f.SaveTokens(close, m_Module.IsJavaLike() ? close : nullptr, nullptr, ";");
        Str end = m_Module.GetNameSpaceCloseText();
        if (!end.IsEmpty())
            f.SaveString("\n" + end);
    }
    return nullptr;
}

TrailingCode* ModuleOutput::GetTrailingCode()
{
    if (m_pTrailingCode)
        return m_pTrailingCode.get();
    if (!Main() || !Main()->GetBody())
        return nullptr;
    SplitObjectsAfterClass();
    m_pTrailingCode = std::make_unique<TrailingCode>();
    // Java-like text after the class is no C++: it is kept whole (see
    // GetJavaTrailingText).
    if (m_Module.IsJavaLike())
        return m_pTrailingCode.get();
    // The code starts after the ";" that ends the class declaration.
    Lex::Token* token = Main()->GetBody()->GetLastToken();
    while (token && token->type != Lex::TOK_SEMI_COLON)
        token = token->next();
    // The header of a unit's class of a class composed per binding unit
    // holds the inline definitions of its members as a class's header does.
    bool separate = m_Module.IsCppModule();
    if (m_Module.IsMixin())
        m_pTrailingCode->SetMixinCopy(m_Module.GetMixinName(), m_Module.GetName());
    m_pTrailingCode->SetMacroBeforeClass(MacroBeforeClass());
    // The '#define' lines of the class's modules: the composed files hold
    // them all.
    TransformedModule* owner = Class();
    FOPModule* self = &m_Module;
    m_pTrailingCode->SetMacroSources([owner, self]() {
        std::vector<Lex::Token*> sources;
        if (owner) {
            Array<FOPModule*>& modules = owner->GetModules();
            for (int i = 0; i < modules.GetCount(); ++i)
                if (modules[i]->GetFirstToken())
                    sources.push_back(modules[i]->GetFirstToken());
        }
        if (sources.empty() && self->GetFirstToken())
            sources.push_back(self->GetFirstToken());
        return sources;
    });
    if (Class() && !Class()->GetScheme().IsPureJampack() && m_Module.IsCppModule()) {
        TransformedModule* cls = Class();
        m_pTrailingCode->SetPerUnitClass(m_Module.GetName(), [cls](char const* name) {
            MemberInfo* member = cls->GetMember(name);
            return member && member->IsField();
        });
    }
    // A refinement's '}' is not written: a comment between it and the ';'
    // stays with the code after the class, the ';' an empty declaration.
    Lex::Token* from = token ? token->next() : nullptr;
    if (token && Main()->IsRefinement())
        for (Lex::Token* t = Main()->GetBody()->GetLastToken()->next(); t && t != token; t = t->next())
            if (t->flags & Lex::Token::comment_flag) {
                from = Main()->GetBody()->GetLastToken()->next();
                break;
            }
    if (from)
        m_pTrailingCode->Split(from, separate);
    return m_pTrailingCode.get();
}

Lex::Token* ModuleOutput::GetJavaTrailingText()
{
    Lex::Token* close = m_Module.IsJavaLike() && Main() && Main()->GetBody() ? Main()->GetBody()->GetLastToken()
                                                                              : nullptr;
    // The braces that close the module's namespace blocks are written with
    // the class already.
    for (Lex::Token* t = close ? close->next() : nullptr; t; t = t->next())
        if (t->language != Lex::Token::white_id && t->type != Lex::TOK_CLOSE_CURLY)
            return close->next();
    return nullptr;
}

void ModuleOutput::SaveJavaTrailingText(OutFile& f)
{
    Lex::Token* first = GetJavaTrailingText();
    if (!first)
        return;
    Lex::Token* last = first;
    while (last->next())
        last = last->next();
    f.SaveString(m_Module.GetNameSpaceOpenText());
    f.SaveTokens(first, last, nullptr, nullptr);
    f.SaveString("\n");
}

Lex::Token* ModuleOutput::GetJavaNameSpaceText()
{
    Array<NodeNSDef*> spaces;
    NodeClassDecl* head = m_Module.IsJavaLike() && Main() ? Main()->GetClassDecl() : nullptr;
    Lex::Token* headFirst = head ? head->GetFirstToken() : nullptr;
    if (!headFirst)
        return nullptr;
    m_Module.GetNameSpaces(spaces);
    if (!spaces.GetCount())
        return nullptr;
    // Back from the head to the `{` of the innermost namespace block.
    for (Lex::Token* t = headFirst->prev(); t; t = t->prev()) {
        if (t->type != Lex::TOK_OPEN_CURLY)
            continue;
        for (int i = 0; i < spaces.GetCount(); ++i) {
            NodeBlock* body = spaces[i]->ChildAs<NodeBlock>(1, NT_BLOCK);
            if (body && body->GetFirstToken() == t)
                return t->next() != headFirst ? t->next() : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

void ModuleOutput::SaveJavaNameSpaceText(OutFile& f)
{
    Lex::Token* first = GetJavaNameSpaceText();
    NodeClassDecl* head = Main() ? Main()->GetClassDecl() : nullptr;
    Lex::Token* end = head ? head->GetFirstToken() : nullptr;
    if (Lex::Token* annotations = GetJavaAnnotations())
        end = annotations;
    if (!first || !end || first == end)
        return;
    bool blank = true;
    for (Lex::Token* t = first; blank && t != end; t = t->next())
        blank = t->language == Lex::Token::white_id;
    if (!blank)
        f.SaveTokens(first, end->prev(), nullptr, nullptr);
}

Lex::Token* ModuleOutput::GetJavaAnnotations()
{
    // A refinement's head is not written: its annotations are an error, its
    // comments stay with the text before the class.
    NodeClassDecl* head = m_Module.IsJavaLike() && !m_Module.IsRefinement() && Main() ? Main()->GetClassDecl() : nullptr;
    Lex::Token* headFirst = head ? head->GetFirstToken() : nullptr;
    if (!headFirst)
        return nullptr;
    // Back from the head over annotations and comments to the end of the
    // statement or block before them (a package or using line, a namespace's
    // `{`): they start after it.
    Lex::Token* first = nullptr;
    bool written = false;
    int depth = 0;
    for (Lex::Token* t = headFirst->prev(); t; t = t->prev()) {
        if (t->language == Lex::Token::white_id) {
            first = t;
            continue;
        }
        if (t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_SQUARE)
            ++depth;
        else if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_SQUARE)
            --depth;
        else if (depth == 0 && !(t->flags & Lex::Token::comment_flag) &&
                 (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY))
            break;
        if (depth < 0)
            break;
        first = t;
        written = true;
    }
    return written ? first : nullptr;
}

Lex::Token* ModuleOutput::MacroBeforeClass()
{
    SimpleTU* tu = m_Module.GetParseUnit();
    NodeClassDecl* head = Main() ? Main()->GetClassDecl() : nullptr;
    Lex::Token* key = head ? head->GetFirstToken() : nullptr;
    if (!tu || !key)
        return nullptr;
    // A macro word on a line of its own before the class key is read with
    // the head, but may open a namespace as well.
    for (Lex::Token* t = CppHeadFirst(); t && t != key; t = t->next()) {
        if (t->type != Lex::TOK_ID || !HeadMacroWords::IsMacroName(t))
            continue;
        for (Lex::Token* n = t->next(); n && n->language == Lex::Token::white_id; n = n->next())
            if (n->text && Lex::has_line_end(n->text->text))
                return t;
    }
    if (tu->GetMacroStatements().GetCount() == 0)
        return nullptr;
    // Recorded in the order of the file: the first one tells.
    Lex::Token* first = tu->GetMacroStatements()[0];
    for (Lex::Token* t = first; t; t = t->next())
        if (t == key)
            return first;
    return nullptr;
}

bool ModuleOutput::HasCppCode()
{
    if (m_bHasCppCodeKnown)
        return m_bHasCppCode;
    m_bHasCppCodeKnown = true;
    TrailingCode* code = GetTrailingCode();
    int place = m_Module.IsCppModule() ? TrailingCode::PLACE_IMPL : TrailingCode::PLACE_BOTH;
    m_bHasCppCode = code && code->HasCode(place);
    return m_bHasCppCode;
}

bool ModuleOutput::HasHeaderCode()
{
    TrailingCode* code = GetTrailingCode();
    return code && code->IsSeparate() && code->HasCode(TrailingCode::PLACE_HEADER);
}

void ModuleOutput::GetUsedClasses(StringSet& other, StringSet& forward, StringSet& include)
{
    if (!Class() || !Main())
        return;
    LayerStack* stack = Class()->GetLayerStack();
    Lex::Token* classEnd = Main()->GetBody() ? Main()->GetBody()->GetLastToken() : nullptr;
    Str own = m_Module.GetName();
    bool afterClass = false;
    // After the class, a name in code that stays in the header counts as a
    // name in the class.
    std::set<Lex::Token*> headerCode;
    TrailingCode* trailing = GetTrailingCode();
    if (trailing && trailing->IsSeparate()) {
        for (TrailingCode::Piece const& p : trailing->GetPieces()) {
            if (!p.m_bCode)
                continue;
            // A definition that moves leaves the declaration of its head.
            Lex::Token* last = p.m_Place & TrailingCode::PLACE_HEADER ? p.m_pLast : p.m_pHeadLast;
            for (Lex::Token* t = last ? p.m_pFirst : nullptr; t; t = t == last ? nullptr : t->next())
                headerCode.insert(t);
        }
    }
    for (Lex::Token* token = m_Module.GetFirstToken(); token; token = token->next()) {
        if (token->language == Lex::Token::pre_id) {
            // A directive: passed over through the token that ends its line.
            while (token && !TextHasLineBreak(*token)) {
                if (token == classEnd)
                    afterClass = true;
                token = token->next();
            }
            if (!token)
                break;
            if (token == classEnd)
                afterClass = true;
            continue;
        }
        if (token->type == Lex::TOK_ID && stack->IsOtherModuleName(token->text->text, own)) {
            if (afterClass && !headerCode.count(token)) {
                other.Add(token->text->text);
            } else {
                Lex::Token* next = token->next();
                while (next && next->language == Lex::Token::white_id)
                    next = next->next();
                if (!next || next->type == Lex::TOK_MUL || next->type == Lex::TOK_AND
                    || next->type == Lex::TOK_SEMI_COLON)
                    forward.Add(token->text->text);
                else
                    include.Add(token->text->text);
            }
        }
        if (token == classEnd)
            afterClass = true;
    }
}

void ModuleOutput::CutTrailingCode()
{
    if (Class() && Main())
        GetTrailingCode();
}

void ModuleOutput::ReleaseModel()
{
    m_TransformedFuncs.Clear();
    m_pTrailingCode.reset();
    m_pUsingsEnd = nullptr;
    for (OutFile* file : {GetDeclFile(), GetImplFile()})
        if (file)
            file->ReleaseContent();
}
