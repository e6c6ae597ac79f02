// A unit: the token list of one source, with its name, and the storage of
// the tokens scanned into it.
#pragma once

#include "scanner/List.h"
#include "scanner/Printable.h"
#include "scanner/Token.h"
#include "scanner/TokenStore.h"

#include <ctime>
#include <memory>

namespace Lex {

struct FOPLayerInfo; // opaque; never defined

class Unit : public Printable, public List {
public:
    Unit();
    Unit(Unit const& other);
    Unit& operator=(Unit const&) = delete;
    // Frees the names, deletes the tokens made with new in its list and
    // destroys its stored tokens (unlinking those now in other lists).
    ~Unit() override;

    Token* first() const { return static_cast<Token*>(List::first()); }
    Token* last() const { return static_cast<Token*>(List::last()); }

    // Store a new[] copy of s (null for null) and return it.
    virtual char const* name(char const* s);
    virtual char const* destName(char const* s);
    char const* name() const { return m_name.get(); }
    char const* destName() const { return m_dest_name.get(); }

    // A new token in the unit's storage, in no list yet; it lives as long
    // as the unit.
    Token& make_token(int type, LanguageID lang, char const* text) { return m_tokens.make(type, lang, text); }

    void layer(FOPLayerInfo* l) { m_layer = l; }
    FOPLayerInfo* layer() const { return m_layer; }

    virtual bool isFile() const { return false; }
    virtual bool isMacroExp() const { return false; }

    // A unit in no list with duplicates of all tokens (made with new) and
    // the same settings.
    virtual Unit* duplicate() const;

    // Prints the tokens (all, up to and including last, or first..last),
    // with an optional source-file line and line directives.
    void print(std::ostream& os) const override;
    void print(std::ostream& os, Token const* last) const;
    void print(std::ostream& os, Token const* first, Token const* last) const;

    time_t mtime;               // modification time of the scanned file
    bool print_source_file;     // print starts with a source-file line
    bool print_line_directives; // print writes #line directives

private:
    std::unique_ptr<char[]> m_name;
    std::unique_ptr<char[]> m_dest_name;
    FOPLayerInfo* m_layer;
    TokenStore m_tokens;
};

} // namespace Lex
