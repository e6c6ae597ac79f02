#include "compose/ModuleClassCheck.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/RefinementHead.h"
#include "compose/TransformedModule.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "parser/NodeKeyword.h"
#include "parser/SimpleTU.h"
#include "parser/TokenScan.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cstring>
#include <vector>

namespace {

Lex::Token* HeadFirst(NodeClassDef* cls)
{
    NodeClassDecl* head = cls ? cls->GetClassDecl() : nullptr;
    return head ? head->GetFirstToken() : nullptr;
}

int LineOf(Lex::Token* token)
{
    return token && !token->location.empty() ? token->location.line() : 0;
}

// The key token of the class head (`class`, `struct`, `union`).
Lex::Token* KeyToken(NodeClassDef* cls)
{
    NodeClassDecl* head = cls ? cls->GetClassDecl() : nullptr;
    NodeKeyword* key = head ? head->GetKey() : nullptr;
    return key ? key->GetToken() : nullptr;
}

bool IsUnion(NodeClassDef* cls)
{
    Lex::Token* key = KeyToken(cls);
    return key && key->type == Lex::TOK_UNION;
}

// Whether the class head names the class qualified (`class A::B`, the
// out-of-class definition of a nested class).
bool IsQualifiedHead(NodeClassDef* cls)
{
    NodeClassDecl* head = cls ? cls->GetClassDecl() : nullptr;
    NodeID* id = head ? head->GetID() : nullptr;
    Lex::Token* after = id && id->GetLastToken() ? TokenScan::NextSignificant(id->GetLastToken()) : nullptr;
    return after && after->type == Lex::TOK_COLON_COLON;
}

// The line of the module's first code; of its first directive when it
// holds no other code, of its first comment when it holds neither; 0 for a
// file of blanks.
int FirstCodeLine(FOPModule& module)
{
    int directive = 0;
    int comment = 0;
    bool inDirective = false; // up to the line break that ends it
    for (Lex::Token* t = module.GetFirstToken(); t; t = t->next()) {
        if (t->language == Lex::Token::pre_id && !inDirective) {
            inDirective = true;
            directive = directive || t->location.empty() ? directive : t->location.line();
        }
        if (inDirective) {
            inDirective = !(t->language == Lex::Token::white_id && t->text && Lex::has_line_end(t->text->text));
            continue;
        }
        if (t->language == Lex::Token::white_id || t->location.empty())
            continue;
        if ((t->flags & Lex::Token::comment_flag) != 0)
            comment = comment ? comment : t->location.line();
        else if (t->language != Lex::Token::dir_id)
            return t->location.line();
    }
    return directive ? directive : comment;
}

bool IsClassKey(Lex::Token const* t)
{
    return t->type == Lex::TOK_CLASS || t->type == Lex::TOK_STRUCT || t->type == Lex::TOK_UNION;
}

// A definition of the class named name after the module's main class, in
// the class's namespace (`class A {`, `refines class A : B {`); a nested
// class defined out of the class (`class A::B`), a specialization
// (`class A<int>`) and a class of the name in another namespace may stand
// there. The key's token, or null.
Lex::Token* SecondDefinition(NodeClassDef* main, Str const& name)
{
    NodeBlock* body = main->GetBody();
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    int depth = 0; // the braces opened after the class
    Lex::Token* before = nullptr;
    for (Lex::Token* t = close ? TokenScan::NextSignificant(close) : nullptr; t;
         before = t, t = TokenScan::NextSignificant(t)) {
        if (t->type == Lex::TOK_OPEN_CURLY) {
            ++depth;
            continue;
        }
        if (t->type == Lex::TOK_CLOSE_CURLY) {
            // The namespace of the class ends: what follows is another's.
            if (depth == 0)
                return nullptr;
            --depth;
            continue;
        }
        if (depth > 0 || !IsClassKey(t) || (before && before->type == Lex::TOK_ENUM))
            continue;
        Lex::Token* id = TokenScan::NextSignificant(t);
        Lex::Token* after = id ? TokenScan::NextSignificant(id) : nullptr;
        if (!id || id->type != Lex::TOK_ID || !id->text || name != id->text->text || !after)
            continue;
        if (after->type == Lex::TOK_OPEN_CURLY || after->type == Lex::TOK_COLON
            || (after->text && Str(after->text->text) == "final"))
            return t;
    }
    return nullptr;
}

// The `refines` of the class head; null for an introduction.
Lex::Token* RefinesToken(NodeClassDef* cls)
{
    NodeClassDecl* head = cls ? cls->GetClassDecl() : nullptr;
    NodeKeyword* key = head ? head->GetKey() : nullptr;
    NodeKeyword* refines = key ? key->GetRefines() : nullptr;
    return refines ? refines->GetToken() : nullptr;
}

// A `refines` and class key in the module other than the main class's,
// and other than the key second: one that refines another class, or a
// nested one; null for none.
Lex::Token* OtherRefinement(FOPModule& module, NodeClassDef* main, Lex::Token* second)
{
    Lex::Token* own = RefinesToken(main);
    for (Lex::Token* t = module.GetFirstToken(); t; t = t->next()) {
        if (t->type != Lex::TOK_REFINES || t == own || TokenScan::IsBlankToken(t))
            continue;
        Lex::Token* key = TokenScan::NextSignificant(t);
        if (key && key != second && IsClassKey(key))
            return t;
    }
    return nullptr;
}

// The `extern` of a linkage block (`extern "C++" {`) still open where the
// class head begins; null for none.
Lex::Token* LinkageBlockAround(FOPModule& module, NodeClassDef* main)
{
    Lex::Token* head = HeadFirst(main);
    std::vector<Lex::Token*> open; // per open brace, its `extern` or null
    Lex::Token* before = nullptr;
    Lex::Token* beforeThat = nullptr;
    for (Lex::Token* t = module.GetFirstToken(); t && t != head; t = t->next()) {
        if (TokenScan::IsBlankToken(t))
            continue;
        if (t->type == Lex::TOK_OPEN_CURLY)
            open.push_back(before && before->type == Lex::TOK_STRING_VAL && beforeThat
                                   && beforeThat->type == Lex::TOK_EXTERN
                               ? beforeThat
                               : nullptr);
        else if (t->type == Lex::TOK_CLOSE_CURLY && !open.empty())
            open.pop_back();
        beforeThat = before;
        before = t;
    }
    for (Lex::Token* linkage : open)
        if (linkage)
            return linkage;
    return nullptr;
}

Str KeyWord(NodeClassDef* cls)
{
    Lex::Token* key = KeyToken(cls);
    return key && key->text ? Str(key->text->text) : Str("class");
}

// Whether two modules of a class are checked against each other: the
// class's own modules, or the copies of one mixin, which are that mixin's
// modules.
bool SameModules(FOPModule& a, FOPModule& b)
{
    return a.IsMixin() == b.IsMixin() && (!a.IsMixin() || a.GetMixinName() == b.GetMixinName());
}

// The class name the messages use: a mixin copy's is the mixin's.
Str ShownName(FOPModule& module)
{
    return module.IsMixin() ? module.GetMixinName() : module.GetName();
}

// An error about the module's file. Each class that copies a mixin checks
// the mixin's modules again: the message is shown once, and each such
// class is left unwritten.
void Report(FOPModule& module, Str const& text, int line)
{
    ErrorLog::OnErrorOnce(text.GetBuffer(), module.GetSourcePath().GetBuffer(),
                          line != 0 ? line : module.GetClassLine());
    if (TransformedModule* cls = module.GetTransformedClass())
        cls->SetHasError(true);
}

} // namespace

bool ModuleClassCheck::CheckClassless(FOPModule& module)
{
    TransformedModule* cls = module.GetTransformedClass();
    if (module.GetMainClass() || module.IsJavaLike() || !cls)
        return true;
    // The module that introduces the class, else the lowest that holds it.
    FOPModule* holder = nullptr;
    Array<FOPModule*>& modules = cls->GetModules();
    for (int i = 0; i < modules.GetCount(); ++i) {
        FOPModule* other = modules[i];
        if (other == &module || !SameModules(*other, module) || !other->GetMainClass())
            continue;
        if (!holder || (holder->IsRefinement() && !other->IsRefinement()))
            holder = other;
    }
    // An empty file is told of on its own.
    int line = FirstCodeLine(module);
    if (!holder || !line)
        return true;
    Str name = ShownName(module);
    Report(module,
           "this module holds no class " + name + ", while " +
               RefinementHead::Where(*holder, HeadFirst(holder->GetMainClass())) + " holds it: every module of class " +
               name + " holds the class, `class " + name + " { ... };` in the lowest layer and `refines class " +
               name + " { ... };` in the layers above, and its other code stands beside it; write the class here, "
                      "or move this code into a header of another name",
           line);
    return false;
}

bool ModuleClassCheck::Check(FOPModule& module)
{
    NodeClassDef* main = module.GetMainClass();
    SimpleTU* tu = module.GetParseUnit();
    if (!main || !tu || module.IsJavaLike())
        return true;
    bool ok = true;
    // A mixin copy's tokens carry the class's name in place of the mixin's.
    Str name = module.GetClassName();
    Str shown = ShownName(module);
    Lex::Token* head = HeadFirst(main);
    if (!module.IsRefinement() && IsQualifiedHead(main)) {
        Report(module,
               "the class of this module is written with a qualified name: a module introduces the class named "
               "like its file, `class " + shown + " { ... };`, inside the namespace it lies in",
               LineOf(head));
        return false;
    }
    if (Lex::Token* linkage = LinkageBlockAround(module, main)) {
        Report(module,
               "class " + shown + " lies inside a linkage block `extern \"..\" { }`, whose end the composed class "
               "cannot keep: write the class outside the block, at file scope or in a namespace",
               LineOf(linkage));
        return false;
    }
    Lex::Token* second = SecondDefinition(main, name);
    if (second) {
        Report(module,
               "class " + shown + " is defined a second time in this module; line " +
                   Str().Format("%d", LineOf(head)) + " defines it: a module holds its class once; join the two "
                                                      "into one",
               LineOf(second));
        ok = false;
    }
    if (Lex::Token* other = OtherRefinement(module, main, second)) {
        Lex::Token* key = TokenScan::NextSignificant(other);
        Lex::Token* otherName = key ? TokenScan::NextSignificant(key) : nullptr;
        Str what = Str("'refines ") + key->text->text +
                   (otherName && otherName->text ? Str(" ") + otherName->text->text : Str()) + "'";
        Report(module,
               what + " in the module of class " + shown +
                   ": a module refines its own class only, and a nested class is changed in the module that "
                   "introduces it; write a refinement of another class in that class's own module",
               LineOf(other));
        ok = false;
    }
    // The module that introduces the class: the lowest below this one that
    // holds it. The copies of a mixin lie together right below the module
    // that names it.
    FOPModule* intro = nullptr;
    for (FOPModule* m = module.GetRefinedModule(); m; m = m->GetRefinedModule()) {
        if (!SameModules(*m, module)) {
            if (module.IsMixin())
                break;
            continue;
        }
        if (m->GetMainClass() && !m->IsJavaLike())
            intro = m;
    }
    if (!intro)
        return ok;
    Str introWhere = RefinementHead::Where(*intro, HeadFirst(intro->GetMainClass()));
    if (!module.IsRefinement()) {
        Report(module,
               "class " + shown + " is introduced again here, while " + introWhere +
                   " introduces it already: write `refines " + KeyWord(main) + " " + shown +
                   "` to add to it, or remove the lower one",
               LineOf(head));
        return false;
    }
    if (IsUnion(main) != IsUnion(intro->GetMainClass())) {
        Str introKey = KeyWord(intro->GetMainClass());
        Report(module,
               "this refinement declares " + shown + " a " + KeyWord(main) + ", but " + introWhere +
                   " introduces it as a " + introKey + ": a union and a class differ in meaning; write `refines " +
                   introKey + " " + shown + "`",
               LineOf(head));
        ok = false;
    }
    return ok;
}
