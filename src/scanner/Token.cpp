#include "scanner/Token.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <ostream>
#include <unordered_map>

namespace Lex {

namespace {

// The names of the language tags by number, as Token numbers them.
char const* const language_names[] = {
    nullptr, "Comment", "Preprocessor", "Pre macro op", "Directive", "C++", "C++ keyword",
    "C++ identifier", "Whitespace", "Wildcard", "(", ",", ")",
};

// The dictionary entries of the fixed texts by type number, each looked up
// once: most tokens have a fixed text. Entries are never removed.
// Process-wide, as the dictionary is.
std::atomic<StrHashEntry*> fixed_entries[TOK_MACRO_HASH_HASH - TOK_WARNING + 1];

StrHashEntry* fixed_text_entry(int type)
{
    if (type < TOK_WARNING || type > TOK_MACRO_HASH_HASH)
        return StrHashTable::insert(static_text(type));
    std::atomic<StrHashEntry*>& slot = fixed_entries[type - TOK_WARNING];
    StrHashEntry* entry = slot.load(std::memory_order_acquire);
    if (!entry) {
        entry = StrHashTable::insert(static_text(type));
        slot.store(entry, std::memory_order_release);
    }
    return entry;
}

// The records of the tokens that have one, by token, in shards picked by
// the token's address. Tokens are made, printed and destroyed on several
// threads; few have a record. Never destroyed: tokens may go after the end
// of main. Process-wide, as tokens may be made outside a run; a record goes
// with its token.
template <class Record>
struct RareTable {
    std::mutex lock;
    std::unordered_map<Token const*, std::unique_ptr<Record>> records;

    static RareTable& Of(Token const* token)
    {
        static constexpr size_t shards = 64;
        static RareTable* tables = new RareTable[shards];
        return tables[(reinterpret_cast<uintptr_t>(token) / sizeof(Token)) % shards];
    }
};

} // namespace

// Three links, then the type, flags, tag and marks in one word, the location
// (a file number and a line) and the text.
static_assert(sizeof(void*) != 8 || sizeof(Token) <= 48, "a token stays within six words");

char const* LanguageID::id() const
{
    return m_index < sizeof(language_names) / sizeof(language_names[0]) ? language_names[m_index] : nullptr;
}

Token::Token(int type_, LanguageID lang, char const* text_)
    : type(clamp_type(type_)), flags(lang == comment_id ? comment_flag : 0), language(lang), m_bStored(false),
      m_bRare(false), text(nullptr)
{
    choose_text(type_, text_);
}

Token::Token(Token const& other)
    : ListElement(), type(other.type), flags(other.flags), language(other.language), m_bStored(false),
      m_bRare(false), location(other.location), text(other.text)
{
    if (other.m_bRare) {
        Rare const* from = other.rare_record();
        if (from->cont_lines.GetCount() > 0 || from->spelling) {
            Rare& to = rare();
            to.cont_lines = from->cont_lines;
            to.spelling = from->spelling;
            to.spelled_text = from->spelled_text;
        }
    }
}

Token::~Token()
{
    if (m_bRare) {
        RareTable<Rare>& table = RareTable<Rare>::Of(this);
        std::lock_guard<std::mutex> hold(table.lock);
        table.records.erase(this);
    }
}

Token* Token::duplicate() const
{
    return new Token(*this);
}

void Token::dispose()
{
    if (!m_bStored)
        delete this;
}

// Picks the text for a token made with the number type (before clamping).
// The language and the clamped type are already stored, so type 0 (which
// has_static_text reads as the own type) still means type 0.
void Token::choose_text(int type_, char const* text_)
{
    text = !text_ || has_static_text(type_) ? fixed_text_entry(type_) : StrHashTable::insert(text_);
}

bool Token::has_static_text(int type_) const
{
    if (language == pre_id || language == dir_id)
        return false;
    if (type_ == 0)
        type_ = type;
    return !type_text_varies(type_);
}

char const* Token::get_spelling() const
{
    StrHashEntry const* spelling = m_bRare ? written_spelling() : nullptr;
    return spelling ? spelling->text : nullptr;
}

void Token::set_spelling(char const* spelling, size_t length)
{
    Rare& record = rare();
    record.spelling = StrHashTable::insert(spelling, uint32_t(length));
    record.spelled_text = text;
}

StrHashEntry const* Token::written_spelling() const
{
    Rare const* record = rare_record();
    return record->spelling && record->spelled_text == text ? record->spelling : nullptr;
}

bool Token::prints_more_rare() const
{
    Rare const* record = rare_record();
    return record->cont_lines.GetCount() > 0 || (record->spelling && record->spelled_text == text);
}

void Token::print(std::ostream& os) const
{
    StrHashEntry const* spelling = m_bRare ? written_spelling() : nullptr;
    char const* p = spelling ? spelling->text : text->text;
    size_t rest = spelling ? spelling->length : text->length;
    for (int i = 0; i < get_continuations(); ++i) {
        size_t piece = get_continuation_piece(i);
        if (piece > rest)
            piece = rest; // never past the end of the text
        os.write(p, std::streamsize(piece));
        static char const* const ends[] = {"\\\n", "\\\r\n", "\\\r"};
        os << ends[get_continuation_end(i)];
        p += piece;
        rest -= piece;
    }
    os.write(p, std::streamsize(rest));
}

Token::Rare& Token::rare()
{
    if (m_bRare)
        return const_cast<Rare&>(*rare_record());
    RareTable<Rare>& table = RareTable<Rare>::Of(this);
    std::lock_guard<std::mutex> hold(table.lock);
    std::unique_ptr<Rare>& record = table.records[this];
    record = std::make_unique<Rare>();
    m_bRare = true;
    return *record;
}

Token::Rare const* Token::rare_record() const
{
    RareTable<Rare>& table = RareTable<Rare>::Of(this);
    std::lock_guard<std::mutex> hold(table.lock);
    return table.records.find(this)->second.get();
}

void Token::add_continuation(size_t piece, ContinuationEnd end)
{
    rare().cont_lines.Add(int(4 * piece + end));
}

void Token::set_condition(char const* flag)
{
    if (flag || m_bRare)
        rare().condition = flag;
}

Token& Token::AddTokenAfter(Token& t)
{
    if (List* l = list())
        l->insert(*this, t);
    return t;
}

Token& Token::AddTokenBefore(Token& t)
{
    if (Token* before = prev())
        before->list()->insert(*before, t);
    else if (List* l = list())
        l->prepend(t);
    return t;
}

Token* Token::AddTokenAfter(char const* text_, int type_, LanguageID const& lang)
{
    Token* t = new Token(type_, lang, text_);
    AddTokenAfter(*t);
    return t;
}

Token* Token::AddWhitespaceBefore()
{
    Token* t = new Token(TOK_WHITESPACE, white_id, " ");
    AddTokenBefore(*t);
    return t;
}

void Token::delete_token()
{
    if (List* l = list())
        l->remove(*this);
}

void Token::SetType(int type_)
{
    type = clamp_type(type_);
}

void Token::reset(int type_, char const* text_, LanguageID lang)
{
    if (m_bRare) {
        rare().cont_lines.RemoveAll();
        rare().spelling = nullptr;
    }
    language = lang;
    type = clamp_type(type_);
    if (lang == comment_id)
        flags |= comment_flag;
    choose_text(type_, text_);
}

} // namespace Lex
