/*
 * Checks that a refining module's class head and members agree with the module that introduces the
 * class, and with the mixins below it. Check walks the refinement chain down from the module. It
 * keeps each non-mixin layer that has a main class, and the last of these is the introduction. It
 * also collects the mixins. It then compares file kind, Java type parameters and
 * extends/implements clauses or the C++ template head, `final`, head attributes, the words before
 * the head and base-class access, and finally redeclared data members and nested types. The
 * helpers scan tokens between the class head token and the body brace and join their texts into
 * spacing-free strings, so heads can be compared as text. Each problem goes to PrintError with a
 * line, and the checks return false when any was reported.
 */
#include "compose/RefinementHead.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/MemberNames.h"
#include "compose/Module.h"
#include "parser/ClassDB.h"
#include "parser/HeadMacroWords.h"
#include "parser/Info.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeTemplateDef.h"
#include "parser/NodeVarDecl.h"
#include "parser/Scope.h"
#include "parser/SimpleTU.h"
#include "parser/TokenScan.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The scans below pass over tokens that take no part in the syntax: whitespace, preprocessor
// lines, comments and tokens in an unread conditional branch.
bool SyntaxSkipped(Lex::Token const& t)
{
    return t.language == Lex::Token::white_id || t.language == Lex::Token::pre_id ||
           (t.flags & (Lex::Token::comment_flag | Lex::Token::unread_branch_flag)) != 0;
}

// Starts from the token after t. Gives null for null input, or when only skipped tokens follow.
Lex::Token* NextSignificantToken(Lex::Token* t)
{
    for (t = t ? t->next() : nullptr; t; t = t->next())
        if (!SyntaxSkipped(*t))
            return t;
    return nullptr;
}

// The cast to unsigned char keeps isalnum defined for negative chars. JoinTokens and BeforeHead
// use this to decide whether two adjacent texts need a blank between them.
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The texts of the significant tokens from first up to (without) end,
// one blank only between two words.
Str JoinTokens(Lex::Token* first, Lex::Token* end)
{
    // Example: the tokens `template`, `<`, `class`, `T`, `>` give "template<class T>"; only
    // `class` and `T` meet with word characters on both sides. Heads written with different
    // spacing or comments therefore join to equal strings. Tokens without text, or with empty
    // text, add nothing.
    Str text;
    for (Lex::Token* t = first; t && t != end; t = t->next()) {
        if (SyntaxSkipped(*t) || !t->text)
            continue;
        char const* word = t->text->text;
        if (!*word)
            continue;
        if (text.GetLength() > 0 && IsWordChar(text.GetBuffer()[text.GetLength() - 1]) && IsWordChar(word[0]))
            text += " ";
        text += word;
    }
    return text;
}

// The kind name shown in the mismatch error of Check; a file type not listed gives "unknown".
char const* KindName(int type)
{
    switch (type) {
    case Module::FT_CPP:
        return "C++ header";
    case Module::FT_ASPECT:
        return "aspect";
    case Module::FT_CS:
        return "C#";
    case Module::FT_JAK:
        return "Jak";
    case Module::FT_JAVA:
        return "Java";
    default:
        return "unknown";
    }
}

// The token's line; 0 without one.
int LineOf(Lex::Token* token)
{
    // A token without a location also gives 0.
    return token && !token->location.empty() ? token->location.line() : 0;
}

// The `final` word of a C++ class head (after the name, before the base
// list or the body); null without one.
Lex::Token* FinalWord(FOPModule& module)
{
    // Compares the text, not the token type. Stopping at the colon means only the words before the
    // base list count, and stopping at the body brace bounds the scan.
    Lex::Token* open = module.GetClassBodyToken();
    for (Lex::Token* t = module.GetClassHeadToken(); t && t != open; t = NextSignificantToken(t)) {
        if (t->type == Lex::TOK_COLON)
            break;
        if (t->text && std::strcmp(t->text->text, "final") == 0)
            return t;
    }
    return nullptr;
}

// What stands between the class key and the class's name in a C++ class
// head (attributes, export macros); empty for nothing.
Str BetweenKeyAndName(FOPModule& module)
{
    // Any missing node along the chain gives null, and then the result is empty.
    NodeClassDef* cls = module.GetMainClass();
    NodeClassDecl* decl = cls ? cls->GetClassDecl() : nullptr;
    NodeKeyword* key = decl ? decl->GetKey() : nullptr;
    NodeID* id = decl ? decl->GetID() : nullptr;
    Lex::Token* keyToken = key ? key->GetToken() : nullptr;
    Lex::Token* name = id ? id->GetFirstToken() : nullptr;
    if (!keyToken || !name)
        return Str();
    // The name follows the key in the head.
    Lex::Token* open = module.GetClassBodyToken();
    // Joins only when the name is found after the key and before the body, so the join from
    // keyToken->next() never runs past the head; both the key and the name are left out.
    for (Lex::Token* t = keyToken; t && t != open; t = t->next())
        if (t == name)
            return JoinTokens(keyToken->next(), name);
    return Str();
}

// The attributes and macro words written before a C++ class head's key (or
// template head, or `refines`); empty for none.
Str BeforeHead(FOPModule& module)
{
    // Java-like modules always give empty text.
    NodeClassDef* cls = module.GetMainClass();
    NodeClassDecl* decl = cls ? cls->GetClassDecl() : nullptr;
    Lex::Token* first = decl ? decl->GetFirstToken() : nullptr;
    if (!first || module.IsJavaLike())
        return Str();
    Lex::Token* start = HeadMacroWords::ClassHeadStart(first);
    Str text;
    for (Lex::Token* t = start; t && t != first; t = t->next()) {
        // Unlike JoinTokens, this loop keeps preprocessor tokens and tokens of unread branches,
        // and skips only whitespace, comments and tokens without text.
        if (t->language == Lex::Token::white_id || (t->flags & Lex::Token::comment_flag) || !t->text)
            continue;
        char const* word = t->text->text;
        if (text.GetLength() > 0 && IsWordChar(text.GetBuffer()[text.GetLength() - 1]) && IsWordChar(word[0]))
            text += " ";
        text += word;
    }
    return text;
}

// Whether the scope is that of the main class itself.
bool IsMainClassScope(Scope* scope, NodeClassDef* main)
{
    // Matches when the class scope's node is the main class itself, a direct child of it, or its
    // declaration node.
    Node* owner = scope && scope->GetType() == SCOPE_CLASS ? &scope->GetNode() : nullptr;
    return owner && (owner == main || owner->GetParent() == main || owner == main->GetClassDecl());
}

// A member's name as a key; none is the empty name.
std::string_view NameOf(char const* text) { return text ? std::string_view(text) : std::string_view(); }

// The data members declared in the main class's body, by name and node.
void GetFields(FOPModule& module, Array<MemberVarInfo*>& fields)
{
    // Appends to fields without clearing them. Without a parse unit or a main class, fields stay
    // unchanged. Only member variables whose scope is the main class are kept.
    SimpleTU* tu = module.GetParseUnit();
    NodeClassDef* main = module.GetMainClass();
    if (!tu || !main)
        return;
    for (int i = 0; i < tu->GetMemberVars().GetCount(); ++i) {
        MemberVarInfo* var = tu->GetMemberVars()[i];
        if (var && var->GetNode() && IsMainClassScope(var->GetNode()->GetScope(), main))
            fields.Add(var);
    }
}

// The name tokens of the types that the main class's body defines right
// inside it: nested classes, structs, unions and enumerations with a body,
// and `using` aliases.
void GetNestedTypes(FOPModule& module, Array<Lex::Token*>& names)
{
    // depth counts braces from the body's opening brace, so depth 1 is directly inside the body.
    // Tokens in method bodies or in nested classes' bodies are deeper and are passed over. The
    // scan stops at the body's last token.
    Lex::Token* open = module.GetClassBodyToken();
    NodeClassDef* main = module.GetMainClass();
    NodeBlock* body = main ? main->GetBody() : nullptr;
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    int depth = 0;
    for (Lex::Token* t = open; t && t != close; t = t->next()) {
        if (SyntaxSkipped(*t))
            continue;
        if (t->type == Lex::TOK_OPEN_CURLY) {
            ++depth;
            continue;
        }
        if (t->type == Lex::TOK_CLOSE_CURLY) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        int type = t->type;
        // Only `using Name =` aliases are taken; `using namespace X;` or `using Base::f;` have no
        // `=` after an identifier.
        if (type == Lex::TOK_USING) {
            Lex::Token* name = NextSignificantToken(t);
            Lex::Token* assign = name ? NextSignificantToken(name) : nullptr;
            if (name && name->type == Lex::TOK_ID && assign && assign->type == Lex::TOK_ASSIGN)
                names.Add(name);
            continue;
        }
        // Other keywords, and all other tokens, are not type definitions.
        if (type != Lex::TOK_CLASS && type != Lex::TOK_STRUCT && type != Lex::TOK_UNION && type != Lex::TOK_ENUM)
            continue;
        Lex::Token* name = NextSignificantToken(t);
        // `enum class E`: the key after `enum` is passed over with it.
        if (type == Lex::TOK_ENUM && name && (name->type == Lex::TOK_CLASS || name->type == Lex::TOK_STRUCT))
            name = NextSignificantToken(t = name);
        // Only a name followed by `{` or `:` counts, so forward declarations such as `class A;`
        // are not taken; the colon covers base lists and enum underlying types. Example: `enum
        // class E : int {` moves t to `class`, takes E as the name, sees `:` and adds E.
        Lex::Token* after = name ? NextSignificantToken(name) : nullptr;
        if (name && name->type == Lex::TOK_ID && after &&
            (after->type == Lex::TOK_OPEN_CURLY || after->type == Lex::TOK_COLON))
            names.Add(name);
    }
}

Lex::Token* FieldToken(MemberVarInfo& var)
{
    // The first token of the declarator's ID. It is null when the node or the ID is missing; Where
    // and LineOf both accept null.
    NodeID* id = var.GetNode() ? var.GetNode()->GetID() : nullptr;
    return id ? id->GetFirstToken() : nullptr;
}


// The `<` that opens the type parameters of a Java-like class head
// (`class Box<T> extends ..`); null without them.
Lex::Token* TypeParameterOpen(FOPModule& module)
{
    // The first `<` met before `extends`, `implements` or a colon is taken as the one that opens
    // the parameters.
    Lex::Token* open = module.GetClassBodyToken();
    for (Lex::Token* t = module.GetClassHeadToken(); t && t != open; t = t->next()) {
        if (t->type == Lex::TOK_EXTENDS || t->type == Lex::TOK_IMPLEMENTS || t->type == Lex::TOK_COLON)
            return nullptr;
        if (t->type == Lex::TOK_LESS)
            return t;
    }
    return nullptr;
}

// The first token after those type parameters, or after the class name.
Lex::Token* AfterTypeParameters(FOPModule& module)
{
    // When there are no parameters, or no close is found, this falls back to the class head token,
    // and scans from there cover the name as well.
    Lex::Token* less = TypeParameterOpen(module);
    Lex::Token* close = less ? TokenScan::FindAngleClose(less) : nullptr;
    return close ? close->next() : module.GetClassHeadToken();
}

} // namespace

// Gives the text from the first `extends` or `implements` up to the body brace, such as "extends
// Base implements Runnable", and empty when neither appears. Starting after the type parameters
// keeps a bound like `<T extends Number>` from being taken as the class's clause.
Str RefinementHead::JavaClause(FOPModule& module)
{
    Lex::Token* open = module.GetClassBodyToken();
    Lex::Token* t = AfterTypeParameters(module);
    for (; t && t != open; t = t->next())
        if (t->type == Lex::TOK_EXTENDS || t->type == Lex::TOK_IMPLEMENTS)
            break;
    return t && t != open ? JoinTokens(t, open) : Str();
}

// Gives the joined text from `<` through its close, such as "<T>", and empty without type
// parameters.
Str RefinementHead::JavaTypeParameters(FOPModule& module)
{
    Lex::Token* less = TypeParameterOpen(module);
    return less ? JoinTokens(less, AfterTypeParameters(module)) : Str();
}

// Gives the first identifier after the class's `extends`, such as "Base" from `extends Base
// implements Runnable`, and empty when the head has no `extends`.
Str RefinementHead::ExtendsClass(FOPModule& module)
{
    Lex::Token* open = module.GetClassBodyToken();
    for (Lex::Token* t = AfterTypeParameters(module); t && t != open; t = t->next()) {
        if (t->type != Lex::TOK_EXTENDS)
            continue;
        for (Lex::Token* n = t->next(); n && n != open; n = n->next())
            if (n->type == Lex::TOK_ID)
                return Str(n->text->text);
    }
    return Str();
}

// Joins the template head from its first token through its last; the token after the last serves
// as the end. A class that is not a template gives empty text.
Str RefinementHead::TemplateHead(FOPModule& module)
{
    NodeClassDef* cls = module.GetMainClass();
    NodeClassDecl* decl = cls ? cls->GetClassDecl() : nullptr;
    NodeTemplateDef* head = decl ? decl->GetTemplDef() : nullptr;
    if (!head || !head->GetFirstToken())
        return Str();
    Lex::Token* last = head->GetLastToken();
    return JoinTokens(head->GetFirstToken(), last ? last->next() : nullptr);
}

Str RefinementHead::WithoutDefaults(Str const& head)
{
    // "template<class T,int N=2>" becomes "template<class T,int N>": each
    // `=` at the head's own level drops the text up to the next `,` or the
    // closing `>` there. Inside parentheses, brackets and braces `<` and `>`
    // compare.
    std::string out;
    int angles = 0;
    int rounds = 0;
    bool skipping = false;
    for (char const* c = head.GetBuffer(); *c; ++c) {
        char const ch = *c;
        // top is read before this character updates the counters. So the head's own `<`, which
        // takes angles from 0 to 1, is not at the top and is kept, while the final `>` is at the
        // top and ends skipping. Trace of "template<class T,int N=2>": `=` starts skipping, `2` is
        // dropped, `>` makes angles 0 and is kept.
        bool const top = angles == 1 && rounds == 0;
        if (ch == '(' || ch == '[' || ch == '{')
            ++rounds;
        else if ((ch == ')' || ch == ']' || ch == '}') && rounds > 0)
            --rounds;
        else if (rounds == 0 && ch == '<')
            ++angles;
        else if (rounds == 0 && ch == '>' && angles > 0)
            --angles;
        // A default such as `class U=std::vector<int>` raises angles to 2 at its inner `<`, so its
        // inner `>` is not at the top. Skipping goes on until the next top-level `,` or the final
        // `>`.
        if (top && (ch == ',' || (ch == '>' && angles == 0)))
            skipping = false;
        else if (top && ch == '=')
            skipping = true;
        if (!skipping)
            out += ch;
    }
    return Str(out.c_str());
}

Str RefinementHead::Where(FOPModule& module, Lex::Token* token)
{
    // Gives "path:line", or the path alone when the token is null or has no location.
    Str where = module.GetSourcePath();
    if (token && !token->location.empty()) {
        Str line;
        line.Format(":%d", token->location.line());
        where += line;
    }
    return where;
}

namespace {

// The module's data members and nested types, indexed by name once.
FOPModule::MemberNames const& MemberNamesOf(FOPModule& module)
{
    // The lambda builds the index. Each name maps to the positions of all members with that name,
    // so a name declared twice in one module gives two entries, and each entry gives its own
    // report below.
    return module.GetMemberNames([&](FOPModule::MemberNames& m) {
        GetFields(module, m.m_Fields);
        for (int k = 0; k < m.m_Fields.GetCount(); ++k)
            m.m_FieldsByName[NameOf(m.m_Fields[k]->GetNameText())].push_back(k);
        GetNestedTypes(module, m.m_Types);
        for (int k = 0; k < m.m_Types.GetCount(); ++k)
            m.m_TypesByName[m.m_Types[k]->text->text].push_back(k);
    });
}

} // namespace

// Works in two modes. Without a taker, module's own members are gathered fresh, and each clash is
// reported at the module's declaration. With a taker, module is a lower layer whose members come
// from its cached index, and clashes are reported at the taker's class head, since the taker is
// the module that names the mixin.
bool RefinementHead::CheckMixinMembers(FOPModule& module, Array<FOPModule*>& mixins, FOPModule* taker)
{
    // With no mixins there is nothing to compare, so the result is true.
    if (mixins.GetCount() == 0)
        return true;
    bool ok = true;
    // A module below the one checked (taker) is checked against each mixin
    // the taker names: its members are collected once for all of them.
    Array<MemberVarInfo*> ownFields;
    Array<Lex::Token*> ownTypes;
    if (!taker) {
        GetFields(module, ownFields);
        GetNestedTypes(module, ownTypes);
    }
    // These references bind either to the cached arrays or to the local ones filled above.
    Array<MemberVarInfo*> const& fields = taker ? MemberNamesOf(module).m_Fields : ownFields;
    Array<Lex::Token*> const& types = taker ? MemberNamesOf(module).m_Types : ownTypes;
    for (int i = 0; i < mixins.GetCount(); ++i) {
        FOPModule& mixin = *mixins[i];
        Str name = mixin.GetMixinName();
        FOPModule::MemberNames const& mixinNames = MemberNamesOf(mixin);
        Array<MemberVarInfo*> const& mixinFields = mixinNames.m_Fields;
        // When the mixin has no data members, the lookup loop is skipped entirely.
        for (int j = 0; j < fields.GetCount() && !mixinNames.m_FieldsByName.empty(); ++j) {
            auto same = mixinNames.m_FieldsByName.find(NameOf(fields[j]->GetNameText()));
            if (same == mixinNames.m_FieldsByName.end())
                continue;
            // One report is given per matching mixin member.
            for (int k : same->second) {
                if (taker)
                    taker->PrintError("the mixin " + name + " declares data member " +
                                          Str(fields[j]->GetNameText()) + " at " +
                                          Where(mixin, FieldToken(*mixinFields[k])) + ", which " +
                                          Where(module, FieldToken(*fields[j])) + " declares already for class " +
                                          module.GetClassName() +
                                          ": the mixin's members become the class's; rename one of them",
                                      LineOf(taker->GetClassHeadToken()));
                else
                    module.PrintError("data member " + Str(fields[j]->GetNameText()) + " of class " +
                                          module.GetClassName() + " is declared by its mixin " + name +
                                          " already, at " + Where(mixin, FieldToken(*mixinFields[k])) +
                                          ": the mixin's members become the class's; remove this declaration, or "
                                          "rename one of them",
                                      LineOf(FieldToken(*fields[j])));
                ok = false;
            }
        }
        Array<Lex::Token*> const& mixinTypes = mixinNames.m_Types;
        for (int j = 0; j < types.GetCount() && !mixinNames.m_TypesByName.empty(); ++j) {
            auto same = mixinNames.m_TypesByName.find(types[j]->text->text);
            if (same == mixinNames.m_TypesByName.end())
                continue;
            for (int k : same->second) {
                if (taker)
                    taker->PrintError("the mixin " + name + " declares nested type " + Str(types[j]->text->text) +
                                          " at " + Where(mixin, mixinTypes[k]) + ", which " +
                                          Where(module, types[j]) + " declares already for class " +
                                          module.GetClassName() +
                                          ": the mixin's members become the class's; rename one of them",
                                      LineOf(taker->GetClassHeadToken()));
                else
                    module.PrintError("nested type " + Str(types[j]->text->text) + " of class " +
                                          module.GetClassName() + " is declared by its mixin " + name +
                                          " already, at " + Where(mixin, mixinTypes[k]) +
                                          ": the mixin's members become the class's; remove this declaration, or "
                                          "rename one of them",
                                      LineOf(types[j]));
                ok = false;
            }
        }
    }
    return ok;
}

bool RefinementHead::Check(FOPModule& module)
{
    // Mixins, and modules without a main class, are not checked and pass.
    if (module.IsMixin() || !module.GetMainClass())
        return true;
    // The module that introduces the class, and the modules between.
    Array<FOPModule*> lower;
    Array<FOPModule*> mixins;
    FOPModule* intro = nullptr;
    // Mixin copies are left out: what they declare is the mixin's own.
    for (FOPModule* m = module.GetRefinedModule(); m; m = m->GetRefinedModule()) {
        if (m->IsMixin() && m->GetMainClass())
            mixins.Add(m);
        if (m->IsMixin() || !m->GetMainClass())
            continue;
        lower.Add(m);
        intro = m;
    }
    // Compares this module's own members with every mixin below it.
    bool ok = CheckMixinMembers(module, mixins);
    // The mixins this module names stand directly below it, above the
    // modules of the class below: they declare none of those's members.
    for (FOPModule* m = module.GetRefinedModule(); m && m->IsMixin(); m = m->GetRefinedModule()) {
        Array<FOPModule*> own;
        own.Add(m);
        for (int i = 0; i < lower.GetCount(); ++i)
            if (!CheckMixinMembers(*lower[i], own, &module))
                ok = false;
    }
    // Without an introducing layer, this module introduces the class itself, so only the mixin
    // checks apply.
    if (!intro)
        return ok;
    int headLine = LineOf(module.GetClassHeadToken());
    Str className = module.GetClassName();
    Str introPath = intro->GetSourcePath();
    // A kind mismatch returns at once and skips the head and member checks.
    if (module.GetFileType() != intro->GetFileType()) {
        module.PrintError("this " + Str(KindName(module.GetFileType())) + " module refines class " + className +
                              ", which " + introPath + " introduces as a " + KindName(intro->GetFileType()) +
                              " module: the modules of a class must be of one kind; write this one as a " +
                              KindName(intro->GetFileType()) + " module",
                          headLine);
        return false;
    }
    if (module.IsJavaLike()) {
        Str ownParams = JavaTypeParameters(module);
        Str introParams = JavaTypeParameters(*intro);
        // A refinement that writes no type parameters passes; when it writes them, the text must
        // equal the introduction's.
        if (!ownParams.IsEmpty() && ownParams != introParams) {
            module.PrintError("the type parameters `" + ownParams + "` of this refinement differ from " +
                                  (introParams.IsEmpty() ? Str("none") : "`" + introParams + "`") + " in " +
                                  introPath + ", which introduces class " + className +
                                  ": write the same type parameters, or none",
                              headLine);
            ok = false;
        }
        Str own = JavaClause(module);
        Str introduced = JavaClause(*intro);
        // As with the parameters, leaving the clause out is accepted; only a written clause that
        // differs is reported.
        if (!own.IsEmpty() && own != introduced) {
            module.PrintError("the class head of this refinement says `" + own + "`, but " + introPath +
                                  " introduces class " + className + " with " +
                                  (introduced.IsEmpty() ? Str("none") : "`" + introduced + "`") +
                                  ": a refinement cannot change what its class extends or implements; write it "
                                  "in " + introPath,
                              headLine);
            ok = false;
        }
    } else {
        Str own = TemplateHead(module);
        Str introduced = TemplateHead(*intro);
        // The default arguments stand on the introduction; a refinement may
        // leave them out, as a definition after the class does.
        if (!own.IsEmpty() && own != introduced && own != WithoutDefaults(introduced)) {
            module.PrintError("the template head `" + own + "` of this refinement differs from " +
                                  (introduced.IsEmpty() ? Str("none") : "`" + introduced + "`") + " in " +
                                  introPath + ", which introduces class " + className +
                                  ": write the same template head, with the same parameter names",
                              headLine);
            ok = false;
        }
        // The composed class has the introducing module's head.
        Lex::Token* final = FinalWord(module);
        // Only a `final` written here without one on the introduction is reported; a `final` on
        // the introduction alone passes.
        if (final && !FinalWord(*intro)) {
            module.PrintError("this refinement declares class " + className + " `final`, but " + introPath +
                                  ", which introduces it, does not: the composed class takes its head from there; "
                                  "write `final` there, or leave it out here",
                              LineOf(final));
            ok = false;
        }
        // Attributes and export macros of the head are the introduction's.
        Str attributes = BetweenKeyAndName(module);
        // Empty text here passes; written text must match the introduction's text exactly.
        if (!attributes.IsEmpty() && attributes != BetweenKeyAndName(*intro)) {
            NodeClassDecl* decl = module.GetMainClass()->GetClassDecl();
            NodeKeyword* key = decl ? decl->GetKey() : nullptr;
            module.PrintError("this refinement writes `" + attributes + "` in the head of class " + className +
                                  ", but the composed class takes its head from " + introPath +
                                  ", which introduces it: write it there, or leave it out here",
                              LineOf(key ? key->GetToken() : nullptr));
            ok = false;
        }
        // So are those before the head: the refinement's are not written,
        // and may be some of the introduction's or none.
        Str before = BeforeHead(module);
        Str introBefore = BeforeHead(*intro);
        // A run of the introduction's words, whole words at its ends.
        bool tail = false;
        std::string const all(introBefore.GetBuffer()), part(before.GetBuffer());
        for (size_t at = all.find(part); !part.empty() && at != std::string::npos && !tail;
             at = all.find(part, at + 1)) {
            size_t end = at + part.size();
            tail = !(at > 0 && IsWordChar(all[at - 1]) && IsWordChar(part[0]))
                   && !(end < all.size() && IsWordChar(all[end]) && IsWordChar(part.back()));
        }
        if (!before.IsEmpty() && !tail) {
            // decl is non-null here, since BeforeHead gives text only when it found the
            // declaration's first token.
            NodeClassDecl* decl = module.GetMainClass()->GetClassDecl();
            module.PrintError("this refinement writes `" + before + "` before the head of class " + className +
                                  ", but the composed class takes its head from " + introPath +
                                  ", which introduces it: write it there, or leave it out here",
                              LineOf(HeadMacroWords::ClassHeadStart(decl->GetFirstToken())));
            ok = false;
        }
        NodeBaseClassDecl* bases = module.GetMainClass()->GetBaseClassDecl();
        NodeBaseClassDecl* introBases = intro->GetMainClass()->GetBaseClassDecl();
        // The loop ends at the first null base. A base named here and in the introduction with
        // different access gives one report per such introduction base. Bases that appear only
        // here are not compared.
        for (int i = 0; bases && introBases && bases->GetBase(i); ++i) {
            NodeBaseClass* base = bases->GetBase(i);
            Str name = base->GetID() ? base->GetID()->AsString() : Str();
            for (int j = 0; NodeBaseClass* other = introBases->GetBase(j); ++j) {
                if (!other->GetID() || other->GetID()->AsString() != name || other->GetAccess() == base->GetAccess())
                    continue;
                module.PrintError("this refinement names the base class " + name + " with another access than " +
                                      introPath + ", which introduces class " + className +
                                      ": name it as written there, or leave it out here",
                                  LineOf(base->GetFirstToken()));
                ok = false;
            }
        }
    }
    // Members and nested types of the layers below.
    Array<MemberVarInfo*> fields;
    GetFields(module, fields);
    Array<Lex::Token*> types;
    GetNestedTypes(module, types);
    // Runs from the introduction up to the nearest layer, so reports about one name are given from
    // the lowest declaring layer upward.
    for (int i = lower.GetCount(); i-- > 0;) {
        FOPModule::MemberNames const& names = MemberNamesOf(*lower[i]);
        Array<MemberVarInfo*> const& lowerFields = names.m_Fields;
        auto const& lowerByName = names.m_FieldsByName;
        for (int j = 0; j < fields.GetCount() && !lowerByName.empty(); ++j) {
            auto same = lowerByName.find(NameOf(fields[j]->GetNameText()));
            if (same == lowerByName.end())
                continue;
            for (int k : same->second) {
                module.PrintError("data member " + Str(fields[j]->GetNameText()) + " of class " + className +
                                      " is declared again; " + Where(*lower[i], FieldToken(*lowerFields[k])) +
                                      " declares it: remove this declaration, the layers share the member",
                                  LineOf(FieldToken(*fields[j])));
                ok = false;
            }
        }
        Array<Lex::Token*> const& lowerTypes = names.m_Types;
        auto const& lowerTypesByName = names.m_TypesByName;
        for (int j = 0; j < types.GetCount() && !lowerTypesByName.empty(); ++j) {
            auto same = lowerTypesByName.find(types[j]->text->text);
            if (same == lowerTypesByName.end())
                continue;
            for (int k : same->second) {
                module.PrintError("nested type " + Str(types[j]->text->text) + " of class " + className +
                                      " is declared again; " + Where(*lower[i], lowerTypes[k]) +
                                      " declares it: remove this declaration, the layers share the type",
                                  LineOf(types[j]));
                ok = false;
            }
        }
    }
    return ok;
}
