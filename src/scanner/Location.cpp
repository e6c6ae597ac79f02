#include "scanner/Location.h"

namespace Lex {

void Location::setup(Filename const& file, int line)
{
    m_file = file;
    m_line = line;
    m_set = true;
}

bool Location::operator==(Location const& other) const
{
    if (m_set != other.m_set)
        return false;
    return !m_set || (m_line == other.m_line && m_file == other.m_file);
}

bool Location::operator<(Location const& other) const
{
    if (!m_set || !other.m_set)
        return !m_set && other.m_set;
    return m_line < other.m_line && m_file == other.m_file;
}

void Location::print(std::ostream& os) const
{
    if (m_set) {
        m_file.print(os);
        os << ':' << m_line;
    }
}

} // namespace Lex
