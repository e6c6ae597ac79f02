#include "compose/JavaModuleCheck.h"

#include "compose/FOPModule.h"
#include "compose/Module.h"
#include "compose/RefinementHead.h"
#include "compose/TransformedModule.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeID.h"
#include "parser/SimpleTU.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Blanks, comments, preprocessor lines, and what the parser passes over
// (a C# `where` clause, Java's `permits`).
bool Skipped(Lex::Token const& t)
{
    return t.language == Lex::Token::white_id || t.language == Lex::Token::pre_id ||
           (t.flags & (Lex::Token::comment_flag | Lex::Token::unread_branch_flag)) != 0;
}

Lex::Token* Next(Lex::Token* t)
{
    for (t = t ? t->next() : nullptr; t; t = t->next())
        if (!Skipped(*t))
            return t;
    return nullptr;
}

Lex::Token* Prev(Lex::Token* t)
{
    for (t = t ? t->prev() : nullptr; t; t = t->prev())
        if (!Skipped(*t))
            return t;
    return nullptr;
}

// Whether the token stands on a preprocessor line (C#'s `#if DEBUG`).
bool InDirective(Lex::Token* t)
{
    for (Lex::Token* p = t; p; p = p->prev()) {
        if (p->language == Lex::Token::pre_id || p->language == Lex::Token::dir_id)
            return true;
        if (p != t && p->language == Lex::Token::white_id && Lex::has_line_end(p->text->text))
            return false;
    }
    return false;
}

bool Is(Lex::Token const* t, char const* text)
{
    return t && t->text && std::strcmp(t->text->text, text) == 0;
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The matching closing bracket of the bracket at open; null without one.
Lex::Token* Matching(Lex::Token* open)
{
    int depth = 0;
    for (Lex::Token* t = open; t; t = Next(t)) {
        if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_SQUARE || t->type == Lex::TOK_OPEN_CURLY)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_SQUARE || t->type == Lex::TOK_CLOSE_CURLY)
            --depth;
        if (depth == 0)
            return t;
    }
    return nullptr;
}

int LineOf(Lex::Token const* t)
{
    return t && !t->location.empty() ? t->location.line() : 0;
}

bool IsTypeKey(Lex::Token const& t)
{
    return t.type == Lex::TOK_CLASS || t.type == Lex::TOK_STRUCT || t.type == Lex::TOK_INTERFACE ||
           t.type == Lex::TOK_ENUM || t.type == Lex::TOK_UNION;
}

// The class key of the module's class head (`class`, `interface`, ...).
Lex::Token* KeyOf(FOPModule& module)
{
    Lex::Token* open = module.GetClassBodyToken();
    for (Lex::Token* t = module.GetClassHeadToken(); t && t != open; t = Next(t))
        if (IsTypeKey(*t))
            return t;
    return nullptr;
}

// The key of a type named name anywhere in the module (`enum S`, `record S`).
Lex::Token* TypeNamed(FOPModule& module, Str const& name)
{
    for (Lex::Token* t = module.GetFirstToken(); t; t = t->next()) {
        if (Skipped(*t) || !(IsTypeKey(*t) || Is(t, "record")))
            continue;
        if (Is(Next(t), name.GetBuffer()))
            return t;
    }
    return nullptr;
}

// The text of the key, `@interface` for an annotation type.
Str KeyText(Lex::Token* key)
{
    if (!key)
        return Str("class");
    Lex::Token* before = Prev(key);
    return before && before->type == Lex::TOK_INTERFACE ? Str("@interface") : Str(key->text->text);
}

// The start of the class head with the annotations (C# attributes) and
// modifiers before it: after the member or line before.
Lex::Token* HeadStart(FOPModule& module)
{
    Lex::Token* first = module.GetClassHeadToken();
    int depth = 0;
    for (Lex::Token* t = Prev(first); t; t = Prev(t)) {
        if (t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_SQUARE)
            ++depth;
        else if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_SQUARE)
            --depth;
        else if (depth == 0 && (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY ||
                                t->type == Lex::TOK_CLOSE_CURLY))
            break;
        if (depth < 0)
            break;
        first = t;
    }
    return first;
}

// The modifier words of the class head up to its key (`public`, `final`,
// ...; not `refines`), and its first annotation or attribute (null for none).
Array<Lex::Token*> HeadWords(FOPModule& module, Lex::Token*& annotation)
{
    Array<Lex::Token*> words;
    annotation = nullptr;
    Lex::Token* key = KeyOf(module);
    for (Lex::Token* t = HeadStart(module); t && t != key; t = Next(t)) {
        if ((t->type == Lex::TOK_AT && Next(t) && Next(t)->type != Lex::TOK_INTERFACE) ||
            t->type == Lex::TOK_OPEN_SQUARE) {
            annotation = annotation ? annotation : t;
            if (t->type == Lex::TOK_OPEN_SQUARE) {
                t = Matching(t);
            } else {
                Lex::Token* n = Next(t);
                while (n && Next(n) && Next(n)->type == Lex::TOK_DOT)
                    n = Next(Next(n));
                Lex::Token* open = Next(n);
                t = open && open->type == Lex::TOK_OPEN_ROUND ? Matching(open) : n;
            }
            if (!t)
                break;
            continue;
        }
        if (t->type != Lex::TOK_REFINES && t->text && std::isalpha(static_cast<unsigned char>(t->text->text[0])))
            words.Add(t);
    }
    return words;
}

// The methods every Java and C# class has from its root class.
bool IsRootMethodName(Str const& name)
{
    static char const* const names[] = {"toString", "equals", "hashCode", "clone", "finalize", "getClass",
                                        "notify",   "notifyAll", "wait"};
    for (char const* root : names)
        if (name == root)
            return true;
    return false;
}

// Whether the class has a base class other than the root class.
bool HasBaseClass(FOPModule& module)
{
    TransformedModule* cls = module.GetTransformedClass();
    if (module.GetFileType() == Module::FT_CS)
        return cls && !cls->GetBaseClass().IsEmpty();
    FOPModule* first = cls ? cls->GetFirstModule() : nullptr;
    return first && !RefinementHead::ExtendsClass(*first).IsEmpty();
}

// What a method's head says before its name: its access words, ranked from
// the narrowest (2 private) through 4 (none, or C#'s internal) to 8
// (public), `static`, `abstract` and the return type.
struct MethodHead {
    int m_Access = 4;
    Str m_AccessWord;
    bool m_bStatic = false;
    bool m_bAbstract = false;
    Str m_ReturnType;
};

MethodHead ReadHead(Lex::Token* name)
{
    MethodHead head;
    // Back to the end of the member before, over the arguments of
    // annotations (`@SuppressWarnings({"a", "b"})`).
    Lex::Token* first = name;
    int depth = 0;
    for (Lex::Token* t = Prev(name); t; t = Prev(t)) {
        depth += t->type == Lex::TOK_CLOSE_ROUND ? 1 : t->type == Lex::TOK_OPEN_ROUND ? -1 : 0;
        if (depth == 0 &&
            (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY))
            break;
        if (depth < 0)
            break;
        first = t;
    }
    static char const* const modifiers[] = {"final",    "synchronized", "native", "strictfp", "default",
                                            "virtual",  "override",     "sealed", "new",      "extern",
                                            "unsafe",   "async",        "partial", "readonly", "transient",
                                            "volatile", "inline",       nullptr};
    for (Lex::Token* t = first; t && t != name; t = Next(t)) {
        if (InDirective(t))
            continue;
        if (t->type == Lex::TOK_AT) {
            // An annotation: its name and arguments.
            Lex::Token* n = Next(t);
            while (n && Next(n) && Next(n)->type == Lex::TOK_DOT)
                n = Next(Next(n));
            Lex::Token* open = Next(n);
            t = open && open->type == Lex::TOK_OPEN_ROUND ? Matching(open) : n;
            if (!t)
                break;
            continue;
        }
        if (t->type == Lex::TOK_OPEN_SQUARE && head.m_ReturnType.IsEmpty() && !Is(Next(t), "]")) {
            // A C# attribute.
            t = Matching(t);
            if (!t)
                break;
            continue;
        }
        // A word the composition of a lower layer wrote (`virtual ` put
        // on the top version) carries its blank.
        std::string word = t->text ? t->text->text : "";
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back())))
            word.pop_back();
        if (word.empty())
            continue;
        if (head.m_ReturnType.IsEmpty()) {
            if (word == "public" || word == "protected" || word == "private" || word == "internal") {
                if (!head.m_AccessWord.IsEmpty())
                    head.m_AccessWord += " ";
                head.m_AccessWord += word.c_str();
                continue;
            }
            if (word == "static") {
                head.m_bStatic = true;
                continue;
            }
            if (word == "abstract") {
                head.m_bAbstract = true;
                continue;
            }
            bool modifier = false;
            for (int i = 0; modifiers[i] && !modifier; ++i)
                modifier = word == modifiers[i];
            if (modifier)
                continue;
            // A generic method's type parameters.
            if (t->type == Lex::TOK_LESS) {
                int depth = 0;
                for (; t && t != name; t = Next(t)) {
                    depth += t->type == Lex::TOK_LESS ? 1 : t->type == Lex::TOK_GREATER ? -1 : 0;
                    if (t->type == Lex::TOK_RSH)
                        depth -= 2;
                    if (depth <= 0)
                        break;
                }
                if (!t || t == name)
                    break;
                continue;
            }
        }
        if (head.m_ReturnType.GetLength() > 0 &&
            IsWordChar(head.m_ReturnType.GetBuffer()[head.m_ReturnType.GetLength() - 1]) && IsWordChar(word[0]))
            head.m_ReturnType += " ";
        head.m_ReturnType += word.c_str();
    }
    // C#'s `protected internal` is wider than either word, `private
    // protected` narrower.
    Str const& words = head.m_AccessWord;
    bool isProtected = std::strstr(words.GetBuffer(), "protected") != nullptr;
    bool isPrivate = std::strstr(words.GetBuffer(), "private") != nullptr;
    bool isInternal = std::strstr(words.GetBuffer(), "internal") != nullptr;
    if (std::strstr(words.GetBuffer(), "public"))
        head.m_Access = 8;
    else if (isProtected)
        head.m_Access = isInternal ? 7 : isPrivate ? 3 : 6;
    else if (isPrivate)
        head.m_Access = 2;
    else
        head.m_Access = 4;
    head.m_AccessWord = head.m_AccessWord.IsEmpty() ? Str("without an access word") : "`" + head.m_AccessWord + "`";
    return head;
}

// The `=` of each parameter's default argument (C#) after the name, null
// for a parameter without one.
Array<Lex::Token*> Defaults(Lex::Token* name)
{
    Array<Lex::Token*> defaults;
    Lex::Token* open = Next(name);
    Lex::Token* close = open && open->type == Lex::TOK_OPEN_ROUND ? Matching(open) : nullptr;
    Lex::Token* assign = nullptr;
    int depth = 0;
    for (Lex::Token* t = close ? Next(open) : nullptr; t && t != close; t = Next(t)) {
        if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_SQUARE || t->type == Lex::TOK_OPEN_CURLY ||
            t->type == Lex::TOK_LESS)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_SQUARE ||
                 t->type == Lex::TOK_CLOSE_CURLY || t->type == Lex::TOK_GREATER)
            --depth;
        else if (depth == 0 && t->type == Lex::TOK_ASSIGN && !assign)
            assign = t;
        else if (depth == 0 && t->type == Lex::TOK_COMMA) {
            defaults.Add(assign);
            assign = nullptr;
        }
    }
    if (close && Next(open) != close)
        defaults.Add(assign);
    return defaults;
}

Lex::Token* NameOf(FuncInfo& func)
{
    NodeFuncDecl* decl = func.GetDecl();
    NodeID* id = decl ? decl->GetNameNode() : nullptr;
    return id ? id->GetLastToken() : nullptr;
}

// "<file>:<line>" of a function's name.
Str WhereOf(FuncInfo& func)
{
    FOPModule* module = func.GetModule();
    return module ? RefinementHead::Where(*module, NameOf(func)) : Str();
}

// The tokens of a function after its head: a C# constructor's initializer
// and the body; first and last are null without a body.
void BodyRange(FuncInfo& func, Lex::Token*& first, Lex::Token*& last)
{
    first = last = nullptr;
    NodeFuncDef* def = func.GetDef();
    NodeBlock* body = def ? def->GetBody() : nullptr;
    NodeFuncDecl* decl = func.GetDecl();
    if (!body || !decl || !body->GetFirstToken() || !decl->GetLastToken())
        return;
    first = decl->GetLastToken()->next();
    last = body->GetLastToken();
}

// The name tokens of the types the module declares beside its class (before
// or after it, at file scope or right inside a namespace block).
Array<Lex::Token*> OtherTypes(FOPModule& module)
{
    Array<Lex::Token*> names;
    NodeClassDef* main = module.GetMainClass();
    NodeBlock* body = main ? main->GetBody() : nullptr;
    Lex::Token* head = module.GetClassHeadToken();
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    // Per open brace: whether it opens a namespace block.
    std::vector<bool> open;
    bool inType = false;
    for (Lex::Token* t = module.GetFirstToken(); t; t = t->next()) {
        if (t == head && close) {
            t = close;
            continue;
        }
        if (Skipped(*t))
            continue;
        if (t->type == Lex::TOK_OPEN_CURLY) {
            Lex::Token* name = Prev(t);
            Lex::Token* key = Prev(name);
            open.push_back(key && key->type == Lex::TOK_NAMESPACE);
            continue;
        }
        if (t->type == Lex::TOK_CLOSE_CURLY) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        inType = false;
        for (bool space : open)
            inType = inType || !space;
        Lex::Token* name = !inType && (IsTypeKey(*t) || Is(t, "record")) ? Next(t) : nullptr;
        Lex::Token* before = Prev(t);
        if (name && name->type == Lex::TOK_ID && !(before && before->type == Lex::TOK_DOT))
            names.Add(name);
    }
    return names;
}

// The name token of a property or indexer whose accessors or expression
// body start after last (`P {`, `this[int i] =>`): for an indexer the token
// `this`; null when last ends no such name.
Lex::Token* PropertyName(Lex::Token* last)
{
    if (last && last->type == Lex::TOK_CLOSE_SQUARE) {
        Lex::Token* p = last;
        for (int depth = 0; p; p = Prev(p)) {
            depth += p->type == Lex::TOK_CLOSE_SQUARE ? 1 : p->type == Lex::TOK_OPEN_SQUARE ? -1 : 0;
            if (depth == 0)
                break;
        }
        Lex::Token* name = p ? Prev(p) : nullptr;
        return name && Is(name, "this") ? name : nullptr;
    }
    return last && last->type == Lex::TOK_ID ? last : nullptr;
}

// The name tokens of the C# properties and indexers that the module's class
// body declares with accessor blocks or an expression body (`int P { get {
// .. } }`, `int P => m;`, `int this[int i] { get; }`); for an indexer the
// token `this`.
Array<Lex::Token*> Properties(FOPModule& module)
{
    Array<Lex::Token*> names;
    Lex::Token* open = module.GetClassBodyToken();
    Lex::Token* close = open ? Matching(open) : nullptr;
    bool call = false;   // the member so far holds a parameter list
    bool assign = false; // or an initializer
    bool type = false;   // or is a nested type
    for (Lex::Token* t = Next(open); t && t != close; t = Next(t)) {
        if (t->type == Lex::TOK_OPEN_ROUND) {
            call = true;
            t = Matching(t);
            if (!t)
                break;
            continue;
        }
        if (t->type == Lex::TOK_OPEN_SQUARE) {
            // An indexer's parameters, or an attribute.
            t = Matching(t);
            if (!t)
                break;
            continue;
        }
        // `=>` right after the name: an expression-bodied property.
        bool const arrow = t->type == Lex::TOK_ASSIGN && t->next() && t->next()->type == Lex::TOK_GREATER;
        if (arrow && !call && !assign && !type)
            if (Lex::Token* name = PropertyName(Prev(t)))
                names.Add(name);
        if (t->type == Lex::TOK_ASSIGN)
            assign = true;
        else if (IsTypeKey(*t) || Is(t, "delegate") || Is(t, "event"))
            type = true;
        if (t->type == Lex::TOK_SEMI_COLON) {
            call = assign = type = false;
        } else if (t->type == Lex::TOK_OPEN_CURLY) {
            if (!call && !assign && !type)
                if (Lex::Token* name = PropertyName(Prev(t)))
                    names.Add(name);
            t = Matching(t);
            if (!t)
                break;
            // A member ends with its body, but a field's initializer
            // braces are followed by its `;`.
            if (!assign)
                call = type = false;
        }
    }
    return names;
}

} // namespace

bool JavaModuleCheck::Check(FOPModule& module)
{
    if (!module.IsJavaLike() || module.IsMixin())
        return true;
    // Modules of another kind below are an error of their own.
    for (FOPModule* m = module.GetRefinedModule(); m; m = m->GetRefinedModule())
        if (m->GetFileType() != module.GetFileType())
            return true;
    JavaModuleCheck check(module);
    if (!check.CheckType())
        return false;
    if (!check.CheckDirectives())
        return false;
    if (!check.CheckTopLevel())
        return false;
    check.CheckHead();
    check.CheckOtherTypes();
    check.CheckSuperOutsideMethods();
    if (module.GetFileType() == Module::FT_CS)
        check.CheckProperties();
    SimpleTU* tu = module.GetParseUnit();
    for (int i = 0; tu && i < tu->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = tu->GetFuncDecls()[i];
        FuncInfo* info = decl ? decl->GetInfo() : nullptr;
        if (!info || info->GetDecl() != decl || info->GetModule() != &module)
            continue;
        if (info->IsConstructor()) {
            check.CheckConstructor(*info);
            check.CheckConstructorDefaults(*info);
        }
        else
            check.CheckMethod(*info);
    }
    return check.m_bOk;
}

void JavaModuleCheck::Error(Str const& text, Lex::Token* at)
{
    Error(m_Module, text, at);
}

void JavaModuleCheck::Error(FOPModule& module, Str const& text, Lex::Token* at)
{
    module.PrintError(text, LineOf(at));
    m_bOk = false;
}

bool JavaModuleCheck::CheckType()
{
    if (m_Module.GetMainClass())
        return true;
    Str name = m_Module.GetName();
    FOPModule* lower = m_Module.GetRefinedModule();
    Lex::Token* key = TypeNamed(m_Module, name);
    Lex::Token* first = m_Module.GetFirstToken();
    Lex::Token* at = key ? key : first && Skipped(*first) ? Next(first) : first;
    if (!key) {
        Error("this module holds no class, interface or enum named " + name +
                  ": a module introduces or refines the class it is named after; write its members inside `class " +
                  name + " { .. }`" + (lower ? Str(" or `refines class ") + name + " { .. }`" : Str()),
              at);
        return false;
    }
    // C#'s `record class S(..)` and `record struct S(..)`: a record with a
    // class key, which has no body the tool reads.
    Lex::Token* word = key->type == Lex::TOK_CLASS || key->type == Lex::TOK_STRUCT ? Prev(key) : nullptr;
    if (word && Is(word, "record")) {
        Error("record " + name + " is not read by this tool: write it as a class with its fields, constructor and "
                                 "accessors",
              word);
        return false;
    }
    // A class key without a body (`refines class S;`).
    if (key->type != Lex::TOK_ENUM && !Is(key, "record")) {
        Error(KeyText(key) + " " + name + " has no body here: write " +
                  (lower ? "`refines " + KeyText(key) + " " + name + " { .. }` with the members this layer adds"
                         : "`" + KeyText(key) + " " + name + " { .. }` with its members"),
              key);
        return false;
    }
    // A type that is not composed (an enum, a record) stands alone.
    if (lower && lower->GetMainClass()) {
        Error("this module holds " + KeyText(key) + " " + name + ", but " + lower->GetSourcePath() +
                  " introduces class " + name + ": a higher layer adds to it with `refines class " + name +
                  " { .. }`; " + (key->type == Lex::TOK_ENUM ? "an enum" : "a record") + " cannot be composed",
              key);
        return false;
    }
    return true;
}

namespace {

// The clauses of a class head that the parser passes over (C#'s `where`
// constraints, Java's `permits`), written with one blank between words;
// the first token of them in first.
Str PassedOverClauses(FOPModule& module, Lex::Token*& first)
{
    Str text;
    first = nullptr;
    Lex::Token* open = module.GetClassBodyToken();
    for (Lex::Token* t = module.GetClassHeadToken(); t && t != open; t = t->next()) {
        if (!(t->flags & Lex::Token::unread_branch_flag) || t->language == Lex::Token::white_id ||
            (t->flags & Lex::Token::comment_flag) || !t->text)
            continue;
        char const* word = t->text->text;
        // A blank between words and around `:`, none at brackets.
        bool const tight = !first || std::strchr("<>,()[]?.", word[0]) ||
                           std::strchr("<([ .", text.GetBuffer()[text.GetLength() - 1]);
        if (!first)
            first = t;
        if (!tight)
            text += " ";
        text += word;
        if (word[0] == ',')
            text += " ";
    }
    return text;
}

// The `{` opens the body of a type nested in the class: a member type's
// (`class N extends B {`) or an anonymous class's (`new B(..) {`).
bool OpensNestedType(Lex::Token* open)
{
    Lex::Token* before = Prev(open);
    if (before && before->type == Lex::TOK_CLOSE_ROUND) {
        int depth = 0;
        Lex::Token* t = before;
        for (; t; t = Prev(t)) {
            depth += t->type == Lex::TOK_CLOSE_ROUND ? 1 : t->type == Lex::TOK_OPEN_ROUND ? -1 : 0;
            if (depth == 0)
                break;
        }
        // `new a.B<C>(..)`: back over the type's name and arguments.
        for (t = t ? Prev(t) : nullptr; t && t->type != Lex::TOK_NEW; t = Prev(t))
            if (t->type != Lex::TOK_ID && t->type != Lex::TOK_DOT && t->type != Lex::TOK_LESS &&
                t->type != Lex::TOK_GREATER && t->type != Lex::TOK_RSH && t->type != Lex::TOK_COMMA &&
                t->type != Lex::TOK_QUESTION)
                return false;
        return t != nullptr;
    }
    for (Lex::Token* t = before; t; t = Prev(t)) {
        if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return false;
        if (IsTypeKey(*t) || Is(t, "record"))
            return true;
    }
    return false;
}

} // namespace

bool JavaModuleCheck::CheckSuperOutsideMethods()
{
    Lex::Token* open = m_Module.GetClassBodyToken();
    Lex::Token* close = open ? Matching(open) : nullptr;
    SimpleTU* tu = m_Module.GetParseUnit();
    if (!close || !tu)
        return true;
    // The bodies of the methods, where super is checked as a call of the
    // lower version.
    std::unordered_map<Lex::Token*, Lex::Token*> bodies;
    for (int i = 0; i < tu->db()->GetFuncDefs().GetCount(); ++i) {
        NodeFuncDef* def = tu->db()->GetFuncDefs()[i];
        NodeBlock* body = def ? def->GetBody() : nullptr;
        if (body && body->GetFirstToken() && body->GetLastToken())
            bodies[body->GetFirstToken()] = body->GetLastToken();
    }
    auto bodyEnd = [&](Lex::Token* t) -> Lex::Token* {
        auto found = bodies.find(t);
        return found == bodies.end() ? nullptr : found->second;
    };
    bool const cs = m_Module.GetFileType() == Module::FT_CS;
    for (Lex::Token* t = Next(open); t && t != close; t = Next(t)) {
        if (t->type == Lex::TOK_OPEN_CURLY) {
            Lex::Token* end = bodyEnd(t);
            if (!end && OpensNestedType(t))
                end = Matching(t);
            if (end)
                t = end;
            continue;
        }
        Lex::Token* dot = t->type == Lex::TOK_SUPER ? Next(t) : nullptr;
        Lex::Token* name = dot && dot->type == Lex::TOK_DOT ? Next(dot) : nullptr;
        Lex::Token* before = Prev(t);
        if (!name || name->type != Lex::TOK_ID || (before && before->type == Lex::TOK_DOT))
            continue;
        Str called(name->text->text);
        // A field's initializer, an initializer block: no method's lower
        // version to call.
        if (cs)
            Error("super." + called + "(..) stands outside a method (in a property's accessor or a field's "
                      "initializer): super calls the lower version of the method it stands in; call " + called +
                      "(..) itself here, or base." + called + "(..) for the base class's",
                  t);
        else if (!HasBaseClass(m_Module) && !IsRootMethodName(called))
            Error("super." + called + "(..) outside a method calls the base class's " + called +
                      ", as Java has it, but class " + m_Module.GetClassName() + " has no base class; call " + called +
                      "(..) itself here for the composed method",
                  t);
    }
    return m_bOk;
}

bool JavaModuleCheck::CheckHead()
{
    Str name = m_Module.GetClassName();
    // The modules below; the lowest introduces the class.
    FOPModule* intro = nullptr;
    FOPModule* below = m_Module.GetRefinedModule();
    for (FOPModule* m = below; m; m = m->GetRefinedModule())
        if (!m->IsMixin())
            intro = m;
    Lex::Token* head = m_Module.GetClassHeadToken();
    Lex::Token* key = KeyOf(m_Module);
    // `refines class S.Inner`: the name of a nested class.
    Lex::Token* id = Next(key);
    Lex::Token* separator = id ? Next(id) : nullptr;
    if (separator && (separator->type == Lex::TOK_DOT || separator->type == Lex::TOK_COLON_COLON) &&
        Next(separator) && Next(separator)->type == Lex::TOK_ID) {
        Error("`" + KeyText(key) + " " + Str(id->text->text) + separator->text->text + Next(separator)->text->text +
                  "` names a class nested in another: a module " + (m_Module.IsRefinement() ? "refines" : "introduces") +
                  " the class it is named after, with its nested classes inside it; write `" +
                  (m_Module.IsRefinement() ? "refines " : "") + KeyText(key) + " " + name + " { .. }`",
              separator);
        return false;
    }
    if (!m_Module.IsRefinement()) {
        if (below && below->GetMainClass())
            Error(KeyText(key) + " " + name + " is introduced again: " + below->GetSourcePath() +
                      " introduces it below this layer; write `refines " + KeyText(key) + " " + name +
                      " { .. }` to add to it",
                  key ? key : head);
        return m_bOk;
    }
    if (!intro)
        return m_bOk;
    if (!intro->GetMainClass()) {
        Lex::Token* type = TypeNamed(*intro, name);
        Error("this module refines class " + name + ", but " + intro->GetSourcePath() + " holds " +
                  (type ? KeyText(type) + " " + name : Str("no class ") + name) +
                  ": only a class or interface is refined; introduce it as `class " + name + " { .. }` there",
              head);
        return false;
    }
    Lex::Token* introKey = KeyOf(*intro);
    if (KeyText(key) != KeyText(introKey))
        Error("this module refines " + name + " as `refines " + KeyText(key) + "`, but " +
                  RefinementHead::Where(*intro, introKey) + " introduces it as " + KeyText(introKey) +
                  ": write `refines " + KeyText(introKey) + " " + name + "`",
              key ? key : head);
    // Modifiers of the head (`public`, `final`, ...): the composed class has
    // the introduction's head.
    Lex::Token* annotation = nullptr;
    Lex::Token* introAnnotation = nullptr;
    Array<Lex::Token*> words = HeadWords(m_Module, annotation);
    Array<Lex::Token*> introWords = HeadWords(*intro, introAnnotation);
    for (int i = 0; i < words.GetCount(); ++i) {
        bool known = false;
        for (int j = 0; j < introWords.GetCount() && !known; ++j)
            known = std::strcmp(words[i]->text->text, introWords[j]->text->text) == 0;
        if (!known)
            Error("this refinement declares " + name + " `" + Str(words[i]->text->text) + "`, but " +
                      intro->GetSourcePath() +
                      ", which introduces it, does not: the composed class takes its head from there; write `" +
                      words[i]->text->text + "` there, or leave it out here",
                  words[i]);
    }
    if (annotation)
        Error("the annotations of class " + name + " stand on its introduction, whose head the composed class has: "
                  "move them to " + intro->GetSourcePath(),
              annotation);
    // `where` constraints (`permits`) a refinement writes are those of the
    // introduction.
    Lex::Token* clause = nullptr;
    Lex::Token* introClause = nullptr;
    Str own = PassedOverClauses(m_Module, clause);
    Str introduced = PassedOverClauses(*intro, introClause);
    if (clause && own != introduced)
        Error("`" + own + "` of this refinement differs from " +
                  (introClause ? "`" + introduced + "` in " : Str("the head of ")) + intro->GetSourcePath() +
                  ", which introduces " + name + ": the composed class takes its head from there; write the same, "
                  "or none",
              clause);
    return m_bOk;
}

bool JavaModuleCheck::CheckMethod(FuncInfo& func)
{
    // Each module is composed right after it is checked, which edits its
    // heads: a method is compared with the version that refines it, before
    // either is edited, and the error goes to the refining module.
    FuncInfo* higher = func.GetRefining();
    FOPModule* module = higher ? higher->GetModule() : nullptr;
    Lex::Token* name = higher ? NameOf(*higher) : nullptr;
    Lex::Token* lowerName = NameOf(func);
    if (!module || !name || !lowerName)
        return true;
    MethodHead own = ReadHead(name);
    MethodHead below = ReadHead(lowerName);
    Str method(name->text->text);
    Str where = WhereOf(func);
    if (own.m_ReturnType != below.m_ReturnType)
        Error(*module, "method " + method + " returns `" + own.m_ReturnType + "` here, but `" + below.m_ReturnType +
                  "` in the version it refines at " + where + ": a refinement keeps the return type; write `" +
                  below.m_ReturnType + "`, or give this method another name",
              name);
    if (own.m_bStatic != below.m_bStatic)
        Error(*module, Str("method ") + method + " is " + (own.m_bStatic ? "static" : "not static") + " here, but " +
                  (below.m_bStatic ? "static" : "not static") + " in the version it refines at " + where +
                  ": a refinement keeps `static` as the class's introduction of the method has it; " +
                  (below.m_bStatic ? "write `static`" : "remove `static`"),
              name);
    if (own.m_Access < below.m_Access && below.m_Access > 2)
        Error(*module, "method " + method + " is declared " + own.m_AccessWord + " here, but " + below.m_AccessWord +
                  " in the version it refines at " + where +
                  ": a refinement cannot narrow the access of a method (its callers reach the composed method); "
                  "declare it as there",
              name);
    CheckDefaultsGivenAgain(*module, *name, *lowerName, "of method " + method, "the version it refines at " + where);
    // A call of an abstract lower version (or one without a body).
    NodeFuncDef* lowerDef = func.GetDef();
    bool abstract = below.m_bAbstract || !lowerDef || !lowerDef->GetBody();
    Lex::Token* first = nullptr;
    Lex::Token* last = nullptr;
    BodyRange(*higher, first, last);
    bool const java = module->GetFileType() != Module::FT_CS;
    for (Lex::Token* t = first; abstract && t && t != last; t = t->next()) {
        Lex::Token* dot = t->type == Lex::TOK_SUPER ? Next(t) : nullptr;
        // `super.k(..)`, or Java's method reference `super::k`.
        bool const reference = java && dot && dot->type == Lex::TOK_COLON_COLON;
        if (!dot || (dot->type != Lex::TOK_DOT && !reference) || !Is(Next(dot), method.GetBuffer()))
            continue;
        Str const form = reference ? "super::" + method : "super." + method + "(..)";
        Error(*module, form + (reference ? " names" : " calls") + " the version of " + method + " at " + where +
                  ", which is abstract and has no body: implement " + method + " here without " + form +
                  ", or give the version there a body",
              t);
        break;
    }
    // C#'s `base.f(..)` in a refinement of f calls the base class's f, past
    // every lower layer: their versions of f would never run. The lower
    // version is `super.f(..)`, as in a Java module.
    bool cs = module->GetFileType() == Module::FT_CS;
    for (Lex::Token* t = first; cs && !abstract && t && t != last; t = t->next()) {
        Lex::Token* dot = t->type == Lex::TOK_ID && Is(t, "base") ? Next(t) : nullptr;
        if (!dot || dot->type != Lex::TOK_DOT || !Is(Next(dot), method.GetBuffer()))
            continue;
        Error(*module, "base." + method + "(..) in a refinement of " + method + " calls the base class's " + method +
                  ", past the version it refines at " + where + ", which then never runs: write super." + method +
                  "(..) to call the lower version",
              t);
        break;
    }
    return m_bOk;
}

bool JavaModuleCheck::CheckConstructorDefaults(FuncInfo& func)
{
    // As for a method: compared with the constructor that refines it, the
    // error at the refining module. The refining default would win.
    FuncInfo* higher = func.GetRefining();
    FOPModule* module = higher ? higher->GetModule() : nullptr;
    Lex::Token* name = higher ? NameOf(*higher) : nullptr;
    Lex::Token* lowerName = NameOf(func);
    if (!module || !name || !lowerName)
        return true;
    CheckDefaultsGivenAgain(*module, *name, *lowerName, "of constructor " + Str(name->text->text),
                            "the constructor it refines at " + WhereOf(func));
    return m_bOk;
}

void JavaModuleCheck::CheckDefaultsGivenAgain(FOPModule& module, Lex::Token& name, Lex::Token& lowerName,
                                              Str const& member, Str const& lower)
{
    // A default argument given again: the refining one would win.
    Array<Lex::Token*> ownDefaults = Defaults(&name);
    Array<Lex::Token*> lowerDefaults = Defaults(&lowerName);
    for (int i = 0; i < ownDefaults.GetCount() && i < lowerDefaults.GetCount(); ++i) {
        if (!ownDefaults[i] || !lowerDefaults[i])
            continue;
        Lex::Token* param = Prev(ownDefaults[i]);
        Error(module, "parameter " + Str(param && param->text ? param->text->text : "") + " " + member +
                  " has a default argument here and in " + lower +
                  ": write default arguments once, on the lowest declaration; remove the one here",
              ownDefaults[i]);
    }
}

bool JavaModuleCheck::CheckConstructor(FuncInfo& func)
{
    Lex::Token* first = nullptr;
    Lex::Token* last = nullptr;
    BodyRange(func, first, last);
    Str name = m_Module.GetClassName();
    FuncInfo* lower = func.GetRefined();
    Str runs = lower ? "the constructor this one refines (" + WhereOf(*lower) +
                           ") runs already, before this body: the constructors of all layers are chained"
                     : Str("the constructors of the layers are chained by themselves");
    for (Lex::Token* t = first; t && t != last; t = t->next()) {
        if (Skipped(*t))
            continue;
        Lex::Token* next = Next(t);
        // Jak's `Super(..)`, `Super(<types>)(..)`, `Super().S(..)`.
        if (t->type == Lex::TOK_ID && Is(t, "Super") && next &&
            (next->type == Lex::TOK_OPEN_ROUND || next->type == Lex::TOK_DOT)) {
            Error("Super(..) in constructor " + name + " calls no lower constructor: " + runs +
                      "; remove the call (super(..) calls the base class's constructor)",
                  t);
            return false;
        }
        // `super.S(..)`, `super::S(..)`, C#'s `base.S(..)`.
        bool base = t->type == Lex::TOK_ID && Is(t, "base") && m_Module.GetFileType() == Module::FT_CS;
        if ((t->type == Lex::TOK_SUPER || base) && next &&
            (next->type == Lex::TOK_DOT || next->type == Lex::TOK_COLON_COLON) && Is(Next(next), name.GetBuffer())) {
            Error(Str(t->text->text) + next->text->text + name + "(..) in constructor " + name +
                      " calls no lower constructor: " + runs + "; remove the call",
                  t);
            return false;
        }
        // `super(x)` or C#'s `: base(x)` of a class without a base class:
        // meant for the lower layer's constructor.
        bool superCall = (t->type == Lex::TOK_SUPER || (Is(t, "base") && Prev(t) && Prev(t)->type == Lex::TOK_COLON)) &&
                         next && next->type == Lex::TOK_OPEN_ROUND;
        Lex::Token* close = superCall ? Matching(next) : nullptr;
        if (lower && close && Next(next) != close && m_Module.IsRefinement() && !HasBaseClass(m_Module)) {
            Error(Str(t->text->text) + "(..) in constructor " + name + " calls the constructor of the base class, but " +
                      "class " + name + " extends no class: " + runs + "; remove the call",
                  t);
            return false;
        }
    }
    return true;
}

bool JavaModuleCheck::CheckOtherTypes()
{
    // Every layer's text beside the class goes into the one composed file.
    Array<Lex::Token*> own = OtherTypes(m_Module);
    // javac takes one public type per file, the one it is named after.
    bool java = m_Module.GetFileType() != Module::FT_CS;
    for (int i = 0; java && i < own.GetCount(); ++i) {
        // A module of an enum alone is that enum's own file.
        if (!m_Module.GetMainClass() && m_Module.GetName() == own[i]->text->text)
            continue;
        for (Lex::Token* p = Prev(Prev(own[i])); p; p = Prev(p)) {
            if (p->type == Lex::TOK_SEMI_COLON || p->type == Lex::TOK_OPEN_CURLY || p->type == Lex::TOK_CLOSE_CURLY)
                break;
            if (Is(p, "public")) {
                Error("type " + Str(own[i]->text->text) + " is public, but it stands beside class " +
                          m_Module.GetClassName() + " in the composed file " + m_Module.GetClassName() +
                          ".java, and javac takes a public type only in a file of its name; remove `public`, "
                          "or put it into a module of its own (" + Str(own[i]->text->text) + ".java)",
                      p);
                break;
            }
        }
    }
    for (FOPModule* lower = own.GetCount() ? m_Module.GetRefinedModule() : nullptr; lower;
         lower = lower->GetRefinedModule()) {
        Array<Lex::Token*> types = OtherTypes(*lower);
        for (int i = 0; i < own.GetCount(); ++i)
            for (int j = 0; j < types.GetCount(); ++j)
                if (std::strcmp(own[i]->text->text, types[j]->text->text) == 0)
                    Error("type " + Str(own[i]->text->text) + " is declared again: " +
                              RefinementHead::Where(*lower, types[j]) +
                              " declares it beside class " + m_Module.GetClassName() +
                              ", and the text of every layer beside the class goes into one composed file; "
                              "remove it here, or give it another name",
                          own[i]);
    }
    return m_bOk;
}

bool JavaModuleCheck::CheckProperties()
{
    // A property or indexer has no name its lower version could take.
    Array<Lex::Token*> own = Properties(m_Module);
    for (FOPModule* lower = own.GetCount() ? m_Module.GetRefinedModule() : nullptr; lower;
         lower = lower->GetRefinedModule()) {
        Array<Lex::Token*> props = Properties(*lower);
        for (int i = 0; i < own.GetCount(); ++i) {
            for (int j = 0; j < props.GetCount(); ++j) {
                if (std::strcmp(own[i]->text->text, props[j]->text->text) != 0)
                    continue;
                bool indexer = Is(own[i], "this");
                Str what = indexer ? Str("the indexer") : "property " + Str(own[i]->text->text);
                Error(what + " of class " + m_Module.GetClassName() + " is declared again: " +
                          RefinementHead::Where(*lower, props[j]) + " declares it, and a property is not refined; " +
                          "remove it here; to change what it does, let its accessors there call a method and "
                          "refine that method here",
                      own[i]);
            }
        }
    }
    return m_bOk;
}

bool JavaModuleCheck::CheckDirectives()
{
    bool cs = m_Module.GetFileType() == Module::FT_CS;
    // The places where the layers' parts of the class are cut apart: no
    // conditional may enclose one.
    NodeClassDef* main = m_Module.GetMainClass();
    NodeBlock* body = main ? main->GetBody() : nullptr;
    Lex::Token* cuts[] = {m_Module.GetClassHeadToken(), m_Module.GetClassBodyToken(),
                          body ? body->GetLastToken() : nullptr};
    std::vector<Lex::Token*> open;
    for (Lex::Token* t = m_Module.GetFirstToken(); t; t = t->next()) {
        for (Lex::Token* cut : cuts) {
            if (t != cut || open.empty())
                continue;
            Error(Str(open.back()->text->text) + " is still open at line " + Str(std::to_string(LineOf(t)).c_str()) +
                      ", where the " + (cut == cuts[2] ? "class body ends" : "class starts") +
                      ": the layers' parts of a class are written apart, so a conditional cannot enclose the class's "
                      "head or its braces; close it before that line, or put it inside the class body",
                  open.back());
            return false;
        }
        if (t->language != Lex::Token::pre_id)
            continue;
        if (!cs) {
            Error(Str(t->text->text) + " is no Java: Java has no preprocessor; remove the line", t);
            return false;
        }
        switch (t->type) {
        case Lex::PRE_IF:
        case Lex::PRE_IFDEF:
        case Lex::PRE_IFNDEF:
            open.push_back(t);
            break;
        case Lex::PRE_ELIF:
        case Lex::PRE_ELSE:
        case Lex::PRE_ENDIF:
            if (open.empty()) {
                Error(Str(t->text->text) + " belongs to no #if of this module: remove it, or add the #if it ends", t);
                return false;
            }
            if (t->type == Lex::PRE_ENDIF)
                open.pop_back();
            break;
        default:
            break;
        }
    }
    if (!open.empty()) {
        Error(Str(open.back()->text->text) + " has no #endif in this module: add it", open.back());
        return false;
    }
    return true;
}

bool JavaModuleCheck::CheckTopLevel()
{
    static char const* const modifiers[] = {"public", "private",  "protected", "internal", "abstract",
                                            "final",  "static",   "sealed",    "partial",  "strictfp",
                                            "unsafe", "readonly", "new",       "file",     "refines",
                                            nullptr};
    bool cs = m_Module.GetFileType() == Module::FT_CS;
    int spaces = 0;
    // The first modifier of the declaration at hand.
    Lex::Token* start = nullptr;
    // Between the declarations: what may stand outside every class.
    Lex::Token* first = m_Module.GetFirstToken();
    for (Lex::Token* t = first && Skipped(*first) ? Next(first) : first; t;) {
        if (InDirective(t)) {
            t = Next(t);
            continue;
        }
        Lex::Token* end = nullptr;
        if (t->type == Lex::TOK_SEMI_COLON) {
            end = t;
        } else if (t->type == Lex::TOK_CLOSE_CURLY && spaces > 0) {
            --spaces;
            end = t;
        } else if (Is(t, "package") || Is(t, "import") || t->type == Lex::TOK_USING || Is(t, "layer") ||
                   (cs && Is(t, "delegate"))) {
            // A line up to its `;`.
            for (end = t; end && end->type != Lex::TOK_SEMI_COLON; end = Next(end))
                if (end->type == Lex::TOK_OPEN_CURLY || end->type == Lex::TOK_CLOSE_CURLY)
                    break;
            if (end && end->type != Lex::TOK_SEMI_COLON)
                end = nullptr;
        } else if (cs && t->type == Lex::TOK_NAMESPACE) {
            for (end = t; end && end->type != Lex::TOK_OPEN_CURLY && end->type != Lex::TOK_SEMI_COLON; end = Next(end))
                ;
            if (end && end->type == Lex::TOK_OPEN_CURLY)
                ++spaces;
        } else if (t->type == Lex::TOK_AT && Next(t) && Next(t)->type != Lex::TOK_INTERFACE) {
            // An annotation.
            Lex::Token* n = Next(t);
            while (n && Next(n) && Next(n)->type == Lex::TOK_DOT)
                n = Next(Next(n));
            Lex::Token* open = Next(n);
            end = open && open->type == Lex::TOK_OPEN_ROUND ? Matching(open) : n;
        } else if (cs && t->type == Lex::TOK_OPEN_SQUARE) {
            end = Matching(t);
        } else if (t->type == Lex::TOK_AT || IsTypeKey(*t) || Is(t, "record")) {
            // A type: its head up to the body, and the body.
            for (end = t; end && end->type != Lex::TOK_OPEN_CURLY && end->type != Lex::TOK_SEMI_COLON; end = Next(end))
                if (end->type == Lex::TOK_OPEN_ROUND)
                    end = Matching(end);
            if (end && end->type == Lex::TOK_OPEN_CURLY)
                end = Matching(end);
        } else {
            for (int i = 0; modifiers[i] && !end; ++i)
                if (Is(t, modifiers[i]))
                    end = t;
            if (end) {
                start = start ? start : t;
                t = Next(end);
                continue;
            }
            t = start ? start : t;
            Error("`" + Str(t->text->text) + "` stands outside every class: a " + (cs ? "C#" : "Java") +
                      " module holds only types at its top level (after its " +
                      (cs ? "using" : "package and import") + " lines); move it into the class body",
                  t);
            return false;
        }
        if (!end)
            return true;
        start = nullptr;
        t = Next(end);
    }
    return true;
}
