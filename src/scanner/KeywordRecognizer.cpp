#include "scanner/KeywordRecognizer.h"

#include "scanner/AutomatonBuilder.h"
#include "scanner/CTokens.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace Lex {

namespace {

// A spelling of a kind besides its fixed text, and the keyword set that
// reads it. The kinds' fixed texts come from CTokens.def. Several spellings
// may share a type; the type's fixed text then stands for all of them.
struct Spelling {
    char const* word;
    int type;
    Words set;
};

// GNU and Microsoft forms, words of kinds whose tokens keep their spelling
// (no fixed text), the alternative spellings of operators and "throws".
Spelling const other_spellings[] = {
    {"__asm", TOK_ASM, Words::C}, {"__asm__", TOK_ASM, Words::C},
    {"_Bool", TOK_BOOL, Words::C},
    {"__const", TOK_CONST, Words::C}, {"__const__", TOK_CONST, Words::C},
    {"__inline", TOK_INLINE, Words::C}, {"__inline__", TOK_INLINE, Words::C},
    {"__restrict", TOK_RESTRICT, Words::C}, {"__restrict__", TOK_RESTRICT, Words::C},
    {"restrict", TOK_RESTRICT, Words::C},
    {"__signed", TOK_SIGNED, Words::C}, {"__signed__", TOK_SIGNED, Words::C}, {"signed", TOK_SIGNED, Words::C},
    {"__typeof", TOK_TYPEOF, Words::C}, {"__typeof__", TOK_TYPEOF, Words::C}, {"typeof", TOK_TYPEOF, Words::C},
    {"__volatile", TOK_VOLATILE, Words::C}, {"__volatile__", TOK_VOLATILE, Words::C},
    {"__wchar_t", TOK_WCHAR_T, Words::C},
    {"_cdecl", TOK_CDECL, Words::C},
    {"_stdcall", TOK_STDCALL, Words::C},
    {"__fastcall", TOK_FASTCALL, Words::C}, {"_fastcall", TOK_FASTCALL, Words::C},
    {"__if_exists", TOK_IF_EXISTS, Words::C},
    {"__if_not_exists", TOK_IF_NOT_EXISTS, Words::C},

    {"bitand", TOK_AND, Words::Cpp},           // &
    {"and", TOK_AND_AND, Words::Cpp},          // &&
    {"and_eq", TOK_AND_ASSIGN, Words::Cpp},    // &=
    {"or_eq", TOK_OR_ASSIGN, Words::Cpp},      // |=
    {"not_eq", TOK_NEQ, Words::Cpp},           // !=
    {"not", TOK_NOT, Words::Cpp},              // !
    {"bitor", TOK_OR, Words::Cpp},             // |
    {"or", TOK_OR_OR, Words::Cpp},             // ||
    {"xor", TOK_XOR, Words::Cpp},              // ^
    {"compl", TOK_TILDE, Words::Cpp},          // ~
    {"xor_eq", TOK_XOR_ASSIGN, Words::Cpp},    // ^=
    {"false", TOK_BOOL_VAL, Words::Cpp}, {"true", TOK_BOOL_VAL, Words::Cpp},

    {"throws", TOK_THROW, Words::Fop},
};

TableRecognizer keywords(Words set)
{
    AutomatonBuilder builder;
    for (TokenKind const& kind : token_kinds)
        if (kind.words == set)
            builder.word(kind.text, kind.type);
    for (Spelling const& s : other_spellings)
        if (s.set == set)
            builder.word(s.word, s.type);
    return builder.build();
}

// The words of the four sets with their types, the first spelling of a word
// in a set winning as in its automaton.
class KeywordTypes {
public:
    KeywordTypes()
    {
        Words const sets[] = {Words::C, Words::Cpp, Words::Fop, Words::Aspect};
        auto enter = [this](std::string_view word, int set, int type) {
            Entry& entry = m_Slots[Probe(word)];
            entry.word = word;
            if (entry.types[set] == 0)
                entry.types[set] = type;
            m_MaxLength = std::max(m_MaxLength, word.size());
            m_Starts[static_cast<unsigned char>(word[0])] = true;
        };
        for (int i = 0; i < 4; ++i) {
            for (TokenKind const& kind : token_kinds)
                if (kind.words == sets[i])
                    enter(kind.text, i, kind.type);
            for (Spelling const& spelling : other_spellings)
                if (spelling.set == sets[i])
                    enter(spelling.word, i, spelling.type);
        }
    }

    int const* Find(std::string_view word) const
    {
        // Most words are no keyword: the first byte or the length tells.
        if (word.empty() || word.size() > m_MaxLength || !m_Starts[static_cast<unsigned char>(word[0])])
            return nullptr;
        Entry const& entry = m_Slots[Probe(word)];
        return entry.word.empty() ? nullptr : entry.types.data();
    }

private:
    // An open table of some hundred words in a thousand slots: its slot
    // comes from the length and three bytes, cheaper than hashing every
    // byte of each identifier scanned.
    static constexpr std::size_t slot_mask = 1023;
    static std::size_t Slot(std::string_view word)
    {
        std::uint64_t h = word.size();
        for (std::size_t at : {std::size_t(0), word.size() / 2, word.size() - 1})
            h = h * 131 + static_cast<unsigned char>(word[at]);
        return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> 54);
    }
    // The word's slot, or the empty one where it would go.
    std::size_t Probe(std::string_view word) const
    {
        std::size_t i = Slot(word);
        while (!m_Slots[i].word.empty() && m_Slots[i].word != word)
            i = (i + 1) & slot_mask;
        return i;
    }

    struct Entry {
        std::string_view word;
        std::array<int, 4> types{};
    };
    std::array<Entry, slot_mask + 1> m_Slots;
    std::size_t m_MaxLength = 0;
    bool m_Starts[256] = {};
};

TableRecognizer c_keyword_table() { return keywords(Words::C); }
TableRecognizer cpp_keyword_table() { return keywords(Words::Cpp); }
TableRecognizer fop_keyword_table() { return keywords(Words::Fop); }
TableRecognizer aspect_keyword_table() { return keywords(Words::Aspect); }

} // namespace

int const* keyword_types(char const* word, std::size_t length)
{
    static KeywordTypes const types;
    return types.Find(std::string_view(word, length));
}

TableRecognizer const& CKeywordRecognizer::keyword_recognizer()
{
    return built_once<c_keyword_table>();
}
TableRecognizer const& CCKeywordRecognizer::keyword_recognizer()
{
    return built_once<cpp_keyword_table>();
}
TableRecognizer const& FOPKeywordRecognizer::keyword_recognizer()
{
    return built_once<fop_keyword_table>();
}
TableRecognizer const& AspectKeywordRecognizer::keyword_recognizer()
{
    return built_once<aspect_keyword_table>();
}

} // namespace Lex
