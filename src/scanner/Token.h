// Tokens: the records of a unit's token list, their language tags and the
// editing members used by the parser and the transformations.
#pragma once

#include "scanner/Array.h"
#include "scanner/BlockPool.h"
#include "scanner/CTokens.h"
#include "scanner/List.h"
#include "scanner/Location.h"
#include "scanner/Printable.h"
#include "scanner/StrHashTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Lex {

// Tells which recognizer made a token: one byte, so that it fits beside
// the type in a token. The tags are Token's constants (and the empty one).
class LanguageID {
public:
    constexpr LanguageID() : m_index(0) {}
    constexpr LanguageID(std::nullptr_t) : m_index(0) {}

    // The tag's name; null for the empty tag.
    char const* id() const;
    constexpr bool operator==(LanguageID const& other) const { return m_index == other.m_index; }
    constexpr bool operator!=(LanguageID const& other) const { return m_index != other.m_index; }

private:
    friend class Token;
    constexpr explicit LanguageID(uint8_t index) : m_index(index) {}

    uint8_t m_index;
};

class Token : public ListElement {
public:
    static constexpr LanguageID comment_id{1};    // comments (256-259)
    static constexpr LanguageID pre_id{2};        // preprocessor directive words
    static constexpr LanguageID macro_op_id{3};   // # and ## on a preprocessor line
    static constexpr LanguageID dir_id{4};        // pragma/line/ident lines and their tokens
    static constexpr LanguageID cpp_id{5};        // operators, punctuators, literals
    static constexpr LanguageID keyword_id{6};    // keywords of all keyword sets
    static constexpr LanguageID identifier_id{7}; // identifiers
    static constexpr LanguageID white_id{8};      // white space
    static constexpr LanguageID wildcard_id{9};   // wildcard words
    static constexpr LanguageID open_id{10};      // (
    static constexpr LanguageID comma_id{11};     // ,
    static constexpr LanguageID close_id{12};     // )

    enum {
        comment_flag = 1,
        // A token of a conditional branch after the first (`#else`,
        // `#elif`), which the parser passes over; set by the parser only
        // when the file's braces balance in the first branches alone.
        unread_branch_flag = 4
    };

    // The stored type is clamp_type(type); the text is the given one for types
    // whose text varies (and for pre_id/dir_id tokens), else the fixed text.
    Token(int type, LanguageID lang, char const* text);
    // Same type, location, language, text and flags; own copy of the
    // continuation lengths and the spelling; no list and no condition.
    Token(Token const& other);
    Token& operator=(Token const&) = delete;
    ~Token();

    // Tokens made with new come from the block pool (closed while free under
    // AddressSanitizer, so that a use of a deleted token is reported) and
    // belong to the list they are in (copies, mostly); scanned tokens live in
    // their unit's TokenStore, and tokens the parser or a transformation adds
    // in the run's store, instead.
    static void* operator new(std::size_t size) { return BlockPool::Alloc(size); }
    static void operator delete(void* p, std::size_t size) { BlockPool::Free(p, size); }

    // A copy made with new, in no list.
    Token* duplicate() const;
    // A list that drops the token deletes it, unless a TokenStore holds it.
    void dispose();

    Token* next() const { return static_cast<Token*>(ListElement::next()); }
    Token* prev() const { return static_cast<Token*>(ListElement::prev()); }

    // The line ends in the text (up to a NUL byte in it).
    int get_line_breaks() const { return text->line_breaks; }
    static char const* get_static_text(int type) { return static_text(type); }
    // False for pre_id/dir_id tokens and for types whose text varies; type 0
    // stands for the token's own type.
    bool has_static_text(int type = 0) const;

    // The number of continuations the scanner removed from the text.
    int get_continuations() const { return m_bRare ? rare_record()->cont_lines.GetCount() : 0; }
    // The line end of a continuation.
    enum ContinuationEnd { cont_lf = 0, cont_crlf = 1, cont_cr = 2 };
    // The length of the text in front of continuation i, and the line end
    // of that continuation.
    size_t get_continuation_piece(int i) const { return size_t(rare_record()->cont_lines[i] / 4); }
    ContinuationEnd get_continuation_end(int i) const
    {
        return ContinuationEnd(rare_record()->cont_lines[i] % 4);
    }
    bool is_crlf_continuation(int i) const { return get_continuation_end(i) == cont_crlf; }
    // Records the next continuation: the length of the text in front of it
    // since the last one, and its line end.
    void add_continuation(size_t piece, ContinuationEnd end);
    void add_continuation(size_t piece, bool crlf) { add_continuation(piece, crlf ? cont_crlf : cont_lf); }

    // Another spelling of the token's fixed text, as it was read: a digraph
    // ("<%" for "{", "%:" for "#"). The token prints it while its text is the
    // one it had when the spelling was set; null for none.
    char const* get_spelling() const;
    void set_spelling(char const* spelling, size_t length);
    // Whether print() writes more than the text: continuations or a spelling.
    bool prints_more() const { return m_bRare && prints_more_rare(); }

    // Writes the token as it was read: the text, with every continuation the
    // scanner removed put back (a backslash and its line end), carriage
    // returns included.
    void print(std::ostream& os) const;

    // Editing; the token must be in a list (otherwise nothing is linked).
    Token& AddTokenAfter(Token& t);
    Token& AddTokenBefore(Token& t);
    Token* AddTokenAfter(char const* text, int type, LanguageID const& lang);
    Token* AddWhitespaceBefore();
    // Unlinks the token from its list. A stored token stays alive as long as
    // its store (the unit's or the run's), so this is how a token is removed
    // from the source while nodes still point to it.
    void delete_token();
    void SetType(int type);
    void reset(int type, char const* text, LanguageID lang);

    // The type, flags, language tag and the marks share one word.
    int32_t type;
    uint16_t flags;
    LanguageID language;

private:
    friend class TokenStore;
    bool m_bStored : 1; // made in a TokenStore, which destroys it
    bool m_bRare : 1;   // has a record of what few tokens have

public:
    Location location;
    StrHashEntry* text;       // never null, never owned

    // The token is not written when this points at a zero byte; null for
    // most tokens.
    char const* condition() const { return m_bRare ? rare_record()->condition : nullptr; }
    void set_condition(char const* flag);

private:
    void choose_text(int type, char const* text);

    // What few tokens have, made when first needed and kept in a table
    // beside the tokens, so that every other token is smaller: the
    // condition, and the pieces of the text split by removed continuations
    // (each piece's length times four, plus its ContinuationEnd).
    struct Rare {
        char const* condition = nullptr;
        Array<int> cont_lines;
        StrHashEntry* spelling = nullptr;
        StrHashEntry* spelled_text = nullptr; // the text the spelling stands for
    };
    bool prints_more_rare() const;
    // The spelling the token prints in place of its text, or null.
    StrHashEntry const* written_spelling() const;
    // The token's record, made when it has none yet.
    Rare& rare();
    // The token's record; the token has one.
    Rare const* rare_record() const;
};

} // namespace Lex
