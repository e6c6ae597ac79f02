// The code after a module's class, cut into its declarations and directives
// and sorted by the file it belongs to. A composed class has a header that
// every user includes and an implementation file compiled once: only what
// must be defined in exactly one translation unit goes to the latter
// (non-inline functions, static data members, variables, explicit
// instantiations); types, templates, inline and constexpr code, declarations
// and preprocessor lines stay in the header. A free function or variable
// moved out leaves its declaration in the header, so other files still see
// it.
#pragma once

#include "base/Str.h"

#include <functional>
#include <utility>
#include <vector>

namespace Lex {
class Token;
}

class TrailingCode {
public:
    enum Place { PLACE_HEADER = 1, PLACE_IMPL = 2, PLACE_BOTH = 3 };

    struct Piece {
        // The piece's tokens, the blanks before it included.
        Lex::Token* m_pFirst;
        Lex::Token* m_pLast;
        // Where the tokens are written.
        int m_Place;
        // A definition written to the implementation file: the declaration
        // that stands in the header for it ("" when the class or namespace
        // already declares it, or nothing outside the file may use it).
        Str m_HeaderDecl;
        // With such a declaration: the last token of the definition's head.
        Lex::Token* m_pHeadLast;
        // Holds code (not only blanks, not only a directive or brace that
        // both files get).
        bool m_bCode;
        // A '#define', '#undef' or '#pragma' (not 'once'): both files get
        // it, so that a definition that moves to the implementation file
        // sees the macros and pragmas it saw where it was written; on its
        // own it makes no implementation file.
        bool m_bMacroLine;
        // The macro that keeps a mixin's code, the same in every class that
        // takes the mixin, to one definition per file; empty for none.
        Str m_OnceGuard;
    };

    struct Message {
        int m_Line;
        Str m_Text;
    };

    // Cuts the tokens from first to the end of the list. Default arguments
    // of a function moved to the implementation file are unlinked from its
    // definition: its declaration in the header carries them. Without
    // separate, every piece goes to both places and nothing is unlinked
    // (the code is written in one file).
    void Split(Lex::Token* first, bool separate = true);
    // Before Split, for the code of a mixin copied into a class: each
    // declaration that names neither the mixin nor the class is the same
    // in every class that takes the mixin. It stays in the header, once per
    // file (see Piece::m_OnceGuard), and a function or variable that would
    // be defined in one file is made inline instead.
    void SetMixinCopy(Str const& mixinName, Str const& className);
    // Before Split: the first macro invocation standing as a statement
    // before the class (see MacroStatement), null for none. What the split
    // would move to the implementation file after such an invocation (there
    // or after the class) is an error: that file would lack the invocation,
    // and the tool cannot tell whether it opens a namespace or does nothing
    // the code needs.
    void SetMacroBeforeClass(Lex::Token* invocation) { m_pMacroBefore = invocation; }

    // Before Split, for a module of a class composed per binding unit: the
    // code after it goes to the files of the unit's class, which no user of
    // the class includes. A declaration there that users would need from a
    // header (an inline function, a type, a template) is an error.
    // isField tells the class's member variables, which a function there
    // cannot name through an object of the class: the interface has none.
    void SetPerUnitClass(Str const& className, std::function<bool(char const*)> isField)
    {
        m_PerUnitClass = className;
        m_IsField = std::move(isField);
    }

    // Before Split: the first tokens of the modules whose '#define' lines
    // the composed files hold. A macro word standing where 'inline' could
    // in a definition's head ('SPDLOG_INLINE int A::f() { .. }') keeps the
    // definition in the header when every definition of the macro there
    // makes it inline, lets it move when none does, and is an error when
    // none is seen or they differ: the tool cannot tell which file it
    // belongs to.
    // The first tokens of the files whose '#define' lines are searched,
    // asked for when a macro is first looked up: most modules look up
    // none, and the files are those of the whole class.
    void SetMacroSources(std::function<std::vector<Lex::Token*>()> firsts)
    {
        m_MacroSourcesOf = std::move(firsts);
        m_bMacroSourcesKnown = false;
    }

    // Whether a piece with code goes to the given place (as tokens or as a
    // declaration in the header).
    bool HasCode(int place) const;
    // Whether the pieces are sorted (see Split).
    bool IsSeparate() const { return m_bSeparate; }

    std::vector<Piece> const& GetPieces() const { return m_Pieces; }
    // Code the split cannot place soundly, with what to write instead.
    std::vector<Message> const& GetErrors() const { return m_Errors; }

private:
    // The end of the declaration starting at first; body gets the "{" of
    // a function body (null for none).
    static bool IsPragmaForCode(Lex::Token* directive);
    Lex::Token* DeclarationEnd(Lex::Token* first, Lex::Token*& body);
    // Whether the class key at key begins a type's definition, not an
    // elaborated type specifier.
    static bool DefinesType(Lex::Token* key);
    void Classify(Piece& piece, Lex::Token* first, Lex::Token* last, Lex::Token* body, bool internal);
    void AddError(Lex::Token* at, Str const& text);

    // Whether the declaration from first to last is a mixin's code shared
    // by every class that takes it (see SetMixinCopy); makes it so.
    bool ShareOnce(Piece& piece, Lex::Token* first, Lex::Token* last, Lex::Token* body, bool internal);
    // A piece that goes to the implementation file after the macro
    // invocation (see SetMacroBeforeClass) is reported.
    void CheckAfterMacro(Piece const& piece, Lex::Token* first, Lex::Token* macro);
    // The declaration from first to last, classified as piece, after a class
    // composed per unit (see SetPerUnitClass) is reported when users would
    // need it from a header: unless it defines a member of the class, is a
    // plain function declaration, or is compiled once in the unit's file.
    void CheckPerUnitDeclaration(Piece const& piece, Lex::Token* first, Lex::Token* last);

    // What the macro words in a declaration's head make of it.
    enum MacroVerdict { MACROS_NONE, MACROS_INLINE, MACROS_UNKNOWN };
    // The macro words among the specifiers of words[at..end), end being the
    // declarator's end (its parameter list, or what follows a variable's
    // name); a word that may be the type is none.
    static std::vector<Lex::Token*> HeadMacros(std::vector<Lex::Token*> const& words, size_t at, size_t end);
    // Verdict over the macros; unknown names the first undecided one.
    MacroVerdict JudgeMacros(std::vector<Lex::Token*> const& macros, Lex::Token*& unknown);
    // 1 when every '#define' of name in the sources makes a head inline, 0
    // when none does, -1 when there is none or they differ.
    int MacroMakesInline(char const* name, int depth);
    // Reports the undecided macro word of a definition that would move.
    void ReportMacro(Lex::Token* word);

    std::vector<Lex::Token*> m_MacroSources;
    std::function<std::vector<Lex::Token*>()> m_MacroSourcesOf;
    bool m_bMacroSourcesKnown = true;
    std::vector<Piece> m_Pieces;
    std::vector<Message> m_Errors;
    bool m_bSeparate = true;
    Str m_MixinName;
    Str m_ClassName;
    Str m_PerUnitClass;
    std::function<bool(char const*)> m_IsField;
    Lex::Token* m_pMacroBefore = nullptr;
};
