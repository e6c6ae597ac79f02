// Macro words in a member's head (`FMT_CONSTEXPR X()`, `EIGEN_DEVICE_FUNC
// ~X()`, `int f() const M1 M2`, `ABSL_DEPRECATED("x") int g()`): words that
// are no part of the C++ declaration as the tool reads it. The parser passes
// over them; they stay in the tokens, so the product keeps them.
#pragma once

#include <unordered_map>

namespace Lex {
class Token;
}

class HeadMacroWords {
public:
    // What earlier questions about the tokens of one file found: a word's
    // answer is asked again by the words after it, and a statement that
    // runs long (a table of macro rows) would otherwise be read back from
    // its start at every word. Valid while the file's tokens stand; the
    // parser keeps one per file.
    class Memo {
    public:
        void Clear()
        {
            m_Ends.clear();
            m_ClassHead.clear();
        }

    private:
        friend class HeadMacroWords;
        struct End {
            char const* className;
            Lex::Token* end;
        };
        std::unordered_map<Lex::Token const*, End> m_Ends;
        // Whether a class key stands between the token and the start of
        // its statement, the token included.
        std::unordered_map<Lex::Token const*, bool> m_ClassHead;
    };

    // The last token of the macro word at t (its `)` when it has
    // arguments); null when t is no macro word of a member head. className
    // is the name of the class whose body holds t, or null. memo holds
    // the answers for t's file (none: a memo for this call only).
    static Lex::Token* End(Lex::Token* t, char const* className, Memo* memo = nullptr);

    // A name in capitals or with an underscore inside, as macros are named.
    static bool IsMacroName(Lex::Token const* t);
    // The last token of the requires-clause that begins at t (`requires
    // (..)`, `requires C<T> && D<T>`) right after a template head; null when
    // t begins none.
    static Lex::Token* RequiresClauseEnd(Lex::Token* t);

    // The first token of the class head whose declaration begins at first:
    // first, or the attributes and macro words written before it (`[[x]]
    // API\nclass B`, a template head written by a macro on its own line),
    // which belong to the head. A directive line or a macro with arguments
    // on a line before ends them.
    static Lex::Token* ClassHeadStart(Lex::Token* first);

private:
    // The significant token before t with the macro words before it passed
    // over; depth bounds the look back.
    static Lex::Token* PrevEffective(Lex::Token* t, char const* className, int depth);
    static Lex::Token* EndAt(Lex::Token* t, char const* className, int depth);
    static Lex::Token* ComputeEndAt(Lex::Token* t, char const* className, int depth);
    // True when a class key that opens a class head stands at p or before
    // it in its statement.
    static bool ClassHeadAtOrBefore(Lex::Token* p);
    // True when the tokens from t on go on with a declaration's head: a
    // type, a specifier, a name of the class before its parameters.
    static bool HeadFollows(Lex::Token* t, char const* className);
    // True when the parameter list closed at close follows the name of the
    // function being declared.
    static bool ClosesParameters(Lex::Token* close, char const* className, int depth);
};
