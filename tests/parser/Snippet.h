// Small token lists for parser tests: words separated by blanks become
// tokens (punctuation by its type, other words identifiers), with a blank
// white-space token between two words unless blanks is false.
#pragma once

#include "scanner/Unit.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

class Snippet {
public:
    explicit Snippet(char const* words = "", char const* file = nullptr, bool blanks = true)
    {
        std::istringstream in(words);
        std::string word;
        while (in >> word) {
            if (!tokens.empty() && blanks)
                Add(Lex::TOK_WHITESPACE, " ");
            tokens.push_back(Add(TypeOf(word), word.c_str()));
        }
        if (file)
            for (Lex::Token* t = unit.first(); t; t = t->next())
                t->location.setup(Lex::Filename(file), 1);
    }

    Lex::Token* Add(int type, char const* text)
    {
        // White space gets the white language id and identifiers the identifier id; every other
        // type, punctuation and keywords alike, gets the C++ id.
        Lex::LanguageID lang = type == Lex::TOK_WHITESPACE ? Lex::Token::white_id
            : type == Lex::TOK_ID                          ? Lex::Token::identifier_id
                                                           : Lex::Token::cpp_id;
        // The unit makes the token and appends it at its end, so each Add places its token after
        // all earlier ones.
        Lex::Token& t = unit.make_token(type, lang, text);
        unit.append(t);
        return &t;
    }

    std::string Text() const
    {
        std::ostringstream out;
        unit.print(out);
        return out.str();
    }

    // Indexes the words only: in "a b", [1] is b, while the unit holds a, a blank and b.
    Lex::Token* operator[](size_t i) const { return tokens[i]; }

    Lex::Unit unit;
    std::vector<Lex::Token*> tokens; // the words, without the blanks

private:
    static int TypeOf(std::string const& word)
    {
        // Only these kinds are recognized, each by its whole text, so "::" is never taken for ":".
        // A word matching none of them, such as "static" or "foo", becomes an identifier.
        static int const kinds[] = {
            Lex::TOK_COLON_COLON, Lex::TOK_TILDE, Lex::TOK_OPEN_CURLY, Lex::TOK_CLOSE_CURLY,
            Lex::TOK_OPEN_ROUND, Lex::TOK_CLOSE_ROUND, Lex::TOK_COMMA, Lex::TOK_COLON,
            Lex::TOK_SEMI_COLON, Lex::TOK_LESS, Lex::TOK_GREATER, Lex::TOK_MUL, Lex::TOK_AND,
            Lex::TOK_CLASS, Lex::TOK_TEMPLATE, Lex::TOK_PUBLIC, Lex::TOK_VIRTUAL, Lex::TOK_INT,
            Lex::TOK_VOID,
        };
        for (int kind : kinds)
            if (word == Lex::static_text(kind))
                return kind;
        return Lex::TOK_ID;
    }
};
