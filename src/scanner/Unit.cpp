/*
 * Holds a unit's names and settings, and prints its tokens back as source text. Printing starts at
 * a given token or at the first one. When the settings ask for it, a source-file comment and a
 * #line directive come first. During printing, a new #line is written wherever the next token's
 * file changes or its line jumps by more than one.
 */
#include "scanner/Unit.h"

#include "scanner/StrCol.h"

#include <ostream>

namespace Lex {

Unit::Unit()
    : mtime(0), print_source_file(false), print_line_directives(false),
      m_name(nullptr), m_dest_name(nullptr), m_layer(nullptr)
{
}

// The list is copied through List's copy constructor and both names are duplicated. The layer
// pointer is shared, and the token store starts empty.
Unit::Unit(Unit const& other)
    : Printable(), List(other), mtime(other.mtime),
      print_source_file(other.print_source_file),
      print_line_directives(other.print_line_directives),
      m_name(StrCol::dup(other.m_name.get())), m_dest_name(StrCol::dup(other.m_dest_name.get())),
      m_layer(other.m_layer)
{
}

Unit::~Unit()
{
    // Before the store goes: the list unlinks the stored tokens.
    clear();
}

char const* Unit::name(char const* s)
{
    // With a null s the name becomes null.
    m_name.reset(StrCol::dup(s)); // copied before the old name goes: s may be it
    return m_name.get();
}

char const* Unit::destName(char const* s)
{
    m_dest_name.reset(StrCol::dup(s));
    return m_dest_name.get();
}

Unit* Unit::duplicate() const
{
    return new Unit(*this);
}

void Unit::print(std::ostream& os) const
{
    print(os, first(), nullptr);
}

void Unit::print(std::ostream& os, Token const* last) const
{
    print(os, first(), last);
}

namespace {

void line_directive(std::ostream& os, int line, Filename const& file)
{
    os << "#line " << line << " \"";
    file.print(os);
    os << '"' << std::endl;
}

} // namespace

void Unit::print(std::ostream& os, Token const* from, Token const* last) const
{
    if (!from)
        from = first();
    if (m_name) {
        if (print_source_file)
            os << "//SourceFile: \"" << m_name.get() << '"' << std::endl;
        if (print_line_directives && from && from->location.line() != 0)
            line_directive(os, from->location.line(), Filename(m_name.get()));
    }
    for (Token const* t = from; t; t = t->next()) {
        t->print(os);
        if (print_line_directives) {
            Token const* n = t->next();
            // A next token with no location never triggers a directive.
            if (n && !n->location.empty()) {
                int line = t->location.line();
                if (t->location.empty() || n->location.filename() != t->location.filename() ||
                    (n->location.line() != line && n->location.line() != line + 1)) {
                    os << std::endl;
                    line_directive(os, n->location.line(), n->location.filename());
                }
            }
        }
        // The last token is printed before the loop stops, so the range includes it. If last is
        // never reached, printing runs to the end of the list.
        if (t == last)
            break;
    }
}

} // namespace Lex
