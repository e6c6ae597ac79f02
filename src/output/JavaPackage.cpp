/*
 * Keeps one `package` line (C#: one file-scoped `namespace` line) per composed class. WriteOnce
 * reads a module's statement with FindPackage and compares it with the statement of the class's
 * first module. When the two names match, the module's own statement is unlinked, so only the
 * first module's remains. When they differ, it reports an error that names both. FindPackage only
 * looks at the tokens before the head of the module's main class.
 */
#include "output/JavaPackage.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/Module.h"
#include "output/BaseTransform.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

// A token without text reads as "", so strcmp and += always get a string.
char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

// The `package` statement (C#'s file-scoped `namespace N;`) before the
// module's class: answers its first word, sets end to its `;` and name to the
// package's name. Null without one (a C# namespace block is none).
Lex::Token* FindPackage(FOPModule& module, Lex::Token*& end, Str& name)
{
    char const* word = module.GetFileType() == Module::FT_CS ? "namespace" : "package";
    NodeClassDef* cls = module.GetMainClass();
    NodeClassDecl* head = cls ? cls->GetClassDecl() : nullptr;
    Lex::Token* stop = head ? head->GetFirstToken() : nullptr;
    Lex::Token* prev = nullptr;
    for (Lex::Token* t = module.GetFirstToken(); t && t != stop; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        // The keyword counts only at the start of a statement, as the first non-skipped token or
        // right after a `;`. The same word elsewhere is passed over.
        if (std::strcmp(Text(*t), word) == 0 && (!prev || prev->type == Lex::TOK_SEMI_COLON)) {
            name = Str();
            // The name is the texts of the following tokens joined without spaces: `package a . b
            // ;` gives "a.b".
            for (end = BaseTransform::NextNonWhite(t);
                 end && end->type != Lex::TOK_SEMI_COLON && end->type != Lex::TOK_OPEN_CURLY;
                 end = BaseTransform::NextNonWhite(end))
                name += Text(*end);
            // A `{` also ends the name. That is a namespace block: null is answered, though name
            // and end have been filled.
            return end && end->type == Lex::TOK_SEMI_COLON ? t : nullptr;
        }
        prev = t;
    }
    return nullptr;
}

} // namespace

void JavaPackage::WriteOnce(FOPModule& module, FOPModule* first)
{
    // The first module keeps its statement. Without a first module there is nothing to compare
    // with.
    if (!first || first == &module)
        return;
    Lex::Token* end = nullptr;
    Lex::Token* otherEnd = nullptr;
    Str own;
    Str other;
    Lex::Token* word = FindPackage(module, end, own);
    FindPackage(*first, otherEnd, other);
    // Equal names, two empty ones included, delete the tokens from the word through its `;`. With
    // no word found, the loop deletes nothing.
    if (own == other) {
        for (Lex::Token* t = word; t;) {
            Lex::Token* next = t->next();
            // end is tested before the token is deleted, so the loop stops at the `;` even though
            // next was read first.
            bool last = t == end;
            BaseTransform::DeleteToken(*t);
            t = last ? nullptr : next;
        }
        return;
    }
    bool cs = module.GetFileType() == Module::FT_CS;
    Str kind = cs ? "file-scoped namespace" : "package";
    // "" gives "no package" and "a.b" gives "package a.b"; for C# the kind reads "file-scoped
    // namespace".
    auto describe = [&kind](Str const& name) { return name.IsEmpty() ? "no " + kind : kind + " " + name; };
    Str text = "this module declares " + describe(own) + ", but " + first->GetSourcePath() + " declares " +
               describe(other) + ": the modules of a class must be in one " + (cs ? "namespace" : "package");
    if (cs)
        text += "; write the same `namespace " + (other.IsEmpty() ? own : other) + ";` line in each module";
    NodeClassDecl* head = module.GetMainClass() ? module.GetMainClass()->GetClassDecl() : nullptr;
    // The error points at the statement, else at the class head, else at the module with no
    // position.
    Lex::Token* at = word ? word : head ? head->GetFirstToken() : nullptr;
    if (at)
        ErrorLog::OnError(text, *at);
    else
        module.PrintError(text, 0);
}
