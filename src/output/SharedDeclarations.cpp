#include "output/SharedDeclarations.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/ClassInterface.h"
#include "output/ClassOutput.h"
#include "parser/AccessTypes.h"
#include "parser/Info.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

// True when `virtual` stands in a base entry before its name, or right in
// front of the entry's first token.
bool IsVirtualBase(NodeBaseClass& base)
{
    NodeID* id = base.GetID();
    Lex::Token* name = id ? id->GetFirstToken() : nullptr;
    Lex::Token* first = base.GetFirstToken();
    if (!first)
        return false;
    for (Lex::Token* t = first; t && t != name; t = t->next())
        if (t->type == Lex::TOK_VIRTUAL)
            return true;
    Lex::Token* before = first->prev();
    while (before && BaseTransform::IsSkipped(*before))
        before = before->prev();
    return before && before->type == Lex::TOK_VIRTUAL;
}

// The base as written from its name through the end of the entry (template
// arguments and nested names included), blanks folded; else the plain name.
Str BaseText(NodeBaseClass& base, Str const& name)
{
    NodeID* id = base.GetID();
    Lex::Token* from = id ? id->GetFirstToken() : nullptr;
    Lex::Token* to = base.GetEndToken();
    if (!from || !to)
        return name;
    Str text;
    bool blank = false;
    for (Lex::Token* t = from;; t = t->next()) {
        if (!t)
            return name;
        if (BaseTransform::IsSkipped(*t)) {
            blank = !text.IsEmpty();
        } else {
            if (blank)
                text += " ";
            blank = false;
            text += Text(*t);
        }
        if (t == to)
            break;
    }
    return text.IsEmpty() ? name : text;
}

Lex::Token* NextCode(Lex::Token* t, Lex::Token* end)
{
    while (t && t != end && BaseTransform::IsSkipped(*t))
        t = t->next();
    return t;
}

bool Is(Lex::Token* t, char const* text) { return t && std::strcmp(Text(*t), text) == 0; }

// The names the type declaration from first to last declares: the alias's,
// the class's or enum's, and an unscoped enum's enumerators.
void AddNestedNames(Lex::Token* first, Lex::Token* last, ClassInterface& cls, bool preClass = false)
{
    auto add = [&cls, preClass](char const* name) { preClass ? cls.AddPreClassName(name) : cls.AddNestedName(name); };
    auto isId = [](Lex::Token* t) { return t && t->type == Lex::TOK_ID; };
    Lex::Token* second = NextCode(first->next(), last);
    if (Is(first, "using")) {
        if (isId(second))
            add(Text(*second));
        return;
    }
    if (Is(first, "typedef")) {
        // The last name at depth 0, or the one after `(*` of a function pointer.
        Lex::Token* name = nullptr;
        for (Lex::Token* t = second; t && t != last; t = NextCode(t->next(), last)) {
            if (Is(t, "*") && Is(t->prev(), "(") && isId(NextCode(t->next(), last))) {
                name = NextCode(t->next(), last);
                break;
            }
            if (isId(t))
                name = t;
        }
        if (name)
            add(Text(*name));
        return;
    }
    bool scoped = Is(first, "enum") && (Is(second, "class") || Is(second, "struct"));
    Lex::Token* name = scoped ? NextCode(second->next(), last) : second;
    if (isId(name))
        add(Text(*name));
    if (!Is(first, "enum") || scoped)
        return;
    int depth = 0;
    bool expectName = false;
    for (Lex::Token* t = second; t && t != last; t = NextCode(t->next(), last)) {
        if (Is(t, "{") || Is(t, "(")) {
            expectName = ++depth == 1 && Is(t, "{");
            continue;
        }
        if (Is(t, "}") || Is(t, ")")) {
            --depth;
            continue;
        }
        if (depth == 1 && Is(t, ",")) {
            expectName = true;
            continue;
        }
        if (expectName && isId(t))
            add(Text(*t));
        expectName = false;
    }
}

} // namespace

void SharedDeclarations::AddBase(TransformedModule& cls, NodeBaseClass& base, Str const& name)
{
    Str access = ConvertAccessTypeToString(base.GetAccess());
    if (IsVirtualBase(base))
        access = "virtual " + access;
    ClassOutput::Of(cls).AddBaseClass(access, name, BaseText(base, name));
}

void SharedDeclarations::CollectIncludes(FOPModule& module, ClassInterface& cls)
{
    NodeClassDef* main = module.GetMainClass();
    NodeClassDecl* head = main ? main->GetClassDecl() : nullptr;
    Lex::Token* end = head ? head->GetFirstToken() : nullptr;
    if (!end)
        return;
    // Only unconditional lines: an include inside #if .. #endif is left to
    // the module's own header.
    int depth = 0;
    for (Lex::Token* t = module.GetFirstToken(); t && t != end; t = t->next()) {
        if (t->language != Lex::Token::pre_id)
            continue;
        if (t->type == Lex::PRE_IF || t->type == Lex::PRE_IFDEF || t->type == Lex::PRE_IFNDEF)
            ++depth;
        else if (t->type == Lex::PRE_ENDIF && depth > 0)
            --depth;
        if (t->type != Lex::PRE_INCLUDE || depth > 0)
            continue;
        // The directive runs to the end of its line.
        Str line;
        for (Lex::Token* u = t; u && u != end; u = u->next()) {
            char const* text = Text(*u);
            if (u != t && u->language == Lex::Token::white_id && Lex::has_line_end(text))
                break;
            if (u->flags & Lex::Token::comment_flag)
                continue;
            line += u->language == Lex::Token::white_id ? " " : text;
            t = u;
        }
        cls.AddModuleInclude(line.GetBuffer());
    }
}

void SharedDeclarations::CollectPreClassNames(FOPModule& module, ClassInterface& cls)
{
    NodeClassDef* main = module.GetMainClass();
    NodeClassDecl* head = main ? main->GetClassDecl() : nullptr;
    Lex::Token* end = head ? head->GetFirstToken() : nullptr;
    if (!end)
        return;
    // Each type definition (`struct P {..};`, `enum E {..};`) and alias
    // at namespace scope before the class.
    for (Lex::Token* t = NextCode(module.GetFirstToken(), end); t && t != end; t = NextCode(t->next(), end)) {
        if (t->language == Lex::Token::pre_id)
            continue;
        bool key = Is(t, "struct") || Is(t, "class") || Is(t, "union") || Is(t, "enum") || Is(t, "typedef") ||
                   (Is(t, "using") && !Is(NextCode(t->next(), end), "namespace"));
        if (!key)
            continue;
        // The declaration ends at its `;` outside braces.
        int depth = 0;
        bool body = false;
        Lex::Token* last = t;
        for (Lex::Token* u = t; u && u != end; u = NextCode(u->next(), end)) {
            last = u;
            if (Is(u, "{")) {
                ++depth;
                body = true;
            } else if (Is(u, "}")) {
                --depth;
            } else if (Is(u, ";") && depth <= 0) {
                break;
            }
        }
        // A forward declaration (`class B;`) defines nothing.
        if (body || Is(t, "typedef") || Is(t, "using"))
            AddNestedNames(t, last, cls, true);
        t = last;
    }
}

void SharedDeclarations::ReportFriendFields(FOPModule& module, Lex::Token* first, Lex::Token* last)
{
    TransformedModule* cls = module.GetTransformedClass();
    for (Lex::Token* t = first; cls && t && t != last; t = t->next()) {
        if (!Is(t, ".") && !Is(t, "->"))
            continue;
        Lex::Token* name = NextCode(t->next(), last);
        MemberInfo* member = name && name->type == Lex::TOK_ID ? cls->GetMember(Text(*name)) : nullptr;
        if (!member || !member->IsField())
            continue;
        Str text;
        text.Format("friend function of %s names the member variable %s of an object of it, but %s is composed per "
                    "binding unit: the friend stands in the class's interface, which holds no member variables; "
                    "call a method of %s instead",
                    module.GetName().GetBuffer(), Text(*name), module.GetName().GetBuffer(),
                    module.GetName().GetBuffer());
        ErrorLog::OnError(text, *name);
        return;
    }
}

void SharedDeclarations::MoveNestedTypes(FOPModule& module, ClassInterface& cls)
{
    NodeClassDef* main = module.GetMainClass();
    NodeBlock* body = main ? main->GetBody() : nullptr;
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    if (!open || !close || open == close)
        return;
    // The access before the first label: private in a class, else public.
    Str access = "public";
    NodeClassDecl* head = main->GetClassDecl();
    for (Lex::Token* t = head ? head->GetFirstToken() : nullptr; t && t != open; t = t->next())
        if (Is(t, "class")) {
            access = "private";
            break;
        }
    Lex::Token* t = NextCode(open->next(), close);
    while (t && t != close) {
        if ((Is(t, "public") || Is(t, "protected") || Is(t, "private")) && Is(NextCode(t->next(), close), ":")) {
            access = Text(*t);
            t = NextCode(NextCode(t->next(), close)->next(), close);
            continue;
        }
        // The statement from t: to its ";" at depth 0, or to the "}" of a
        // function body.
        Lex::Token* first = t;
        Lex::Token* last = nullptr;
        bool hasBrace = false;
        int depth = 0;
        for (Lex::Token* u = t; u && u != close; u = u->next()) {
            if (BaseTransform::IsSkipped(*u))
                continue;
            // Brackets by their token kind: a generated text ("{}", or a
            // body written after a closing brace) opens nothing, while a
            // bracket whose text the composition replaced still counts. The
            // depth is read as at least 0.
            char c = 0;
            switch (u->type) {
            case Lex::TOK_OPEN_ROUND: c = '('; break;
            case Lex::TOK_CLOSE_ROUND: c = ')'; break;
            case Lex::TOK_OPEN_CURLY: c = '{'; break;
            case Lex::TOK_CLOSE_CURLY: c = '}'; break;
            case Lex::TOK_OPEN_SQUARE: c = '['; break;
            case Lex::TOK_CLOSE_SQUARE: c = ']'; break;
            case Lex::TOK_SEMI_COLON: c = ';'; break;
            default: break;
            }
            if (c == '(' || c == '{' || c == '[') {
                ++depth;
                hasBrace = hasBrace || c == '{';
            } else if (c == ')' || c == ']') {
                --depth;
            } else if (c == '}') {
                if (--depth <= 0 && !Is(NextCode(u->next(), close), ";")) {
                    last = u;
                    break;
                }
            } else if (c == ';' && depth <= 0) {
                last = u;
                break;
            }
        }
        if (!last)
            break;
        Lex::Token* second = NextCode(first->next(), last);
        Lex::Token* third = second ? NextCode(second->next(), last) : nullptr;
        Lex::Token* beforeEnd = last->prev();
        while (beforeEnd && beforeEnd != first && BaseTransform::IsSkipped(*beforeEnd))
            beforeEnd = beforeEnd->prev();
        bool isType = Is(first, "typedef") || (Is(first, "using") && Is(third, "=")) ||
                      (Is(first, "enum") && hasBrace && Is(beforeEnd, "}")) ||
                      ((Is(first, "class") || Is(first, "struct") || Is(first, "union")) && hasBrace &&
                       Is(last, ";") && Is(beforeEnd, "}"));
        // A friend defined in the class is found through the class's
        // objects: the interface, which every user names, holds it. Its body
        // reaches the object through the interface's methods only.
        bool isFriend = Is(first, "friend") && hasBrace && Is(last, "}");
        if (isFriend)
            ReportFriendFields(module, first, last);
        // A friend function declared here and defined after the class too.
        if (Is(first, "friend") && Is(last, ";") && !Is(second, "class") && !Is(second, "struct")) {
            for (Lex::Token* u = second; u && u != last && !isFriend; u = NextCode(u->next(), last))
                isFriend = Is(u, "(");
        }
        if (isType)
            AddNestedNames(first, last, cls);
        if (isType || isFriend) {
            Str text;
            for (Lex::Token* u = first;; u = u->next()) {
                text += Text(*u);
                u->text = Lex::StrHashTable::insert("");
                u->SetType(Lex::TOK_STRING_VAL);
                if (u == last)
                    break;
            }
            // A unit's class derives from the interface: private would hide it.
            cls.AddNestedType(access == "private" ? "protected" : access.GetBuffer(), text.GetBuffer());
        }
        t = NextCode(last->next(), close);
    }
}
