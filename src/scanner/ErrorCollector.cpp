/*
 * Gathers messages streamed in as an ErrorSink: text goes into m_buffer, the highest severity and
 * the last location are remembered, and endMessage turns them into a Msg. A message equal to one
 * already held is dropped, found through m_byHash, which maps hashes to indexes in m_messages.
 * index cuts the list back, and Shift replays it in order to another sink and empties the
 * collector.
 */
#include "scanner/ErrorCollector.h"

#include <string>

namespace Lex {

// A null text is stored as empty.
ErrorCollector::Msg::Msg(ErrorSeverity const& severity, Location const& location, char const* text)
    : m_severity(severity), m_location(location), m_bLocation(true), m_text(text ? text : "")
{
}

ErrorCollector::Msg::Msg(ErrorSeverity const& severity, char const* text)
    : m_severity(severity), m_bLocation(false), m_text(text ? text : "")
{
}

bool ErrorCollector::Msg::operator==(Msg const& other) const
{
    // A message without a location never equals one with a location; between two without one, the
    // stored location is not compared.
    if (m_bLocation != other.m_bLocation)
        return false;
    if (m_bLocation && !(m_location == other.m_location))
        return false;
    return m_severity.level == other.m_severity.level && m_text == other.m_text;
}

// Only the location's line is mixed in, not its file, so equal messages always hash equal; unequal
// ones sharing a hash are told apart by operator==.
size_t ErrorCollector::Msg::Hash() const
{
    size_t hash = std::hash<std::string>()(m_text);
    size_t line = m_bLocation ? size_t(m_location.line()) : 0;
    return hash ^ ((line * 0x9e3779b97f4a7c15ull + size_t(m_severity.level)) << 1) ^ size_t(m_bLocation);
}

void ErrorCollector::Msg::Shift(ErrorSink& sink) const
{
    if (m_bLocation)
        sink << m_location;
    sink << m_severity << m_text.c_str() << Lex::endMessage;
}

ErrorCollector::ErrorCollector()
    : m_bLocation(false), m_severity(sev_none)
{
    clear();
}

ErrorCollector::~ErrorCollector() {}

ErrorCollector& ErrorCollector::operator<<(char const* text)
{
    m_buffer << (text ? text : "(null)");
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(long value)
{
    m_buffer << value;
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(unsigned int value)
{
    m_buffer << value;
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(int value)
{
    m_buffer << value;
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(short value)
{
    m_buffer << value;
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(char value)
{
    m_buffer << value;
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(double value)
{
    m_buffer << value;
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(ErrorSeverity const& severity)
{
    // Keeps the highest severity since the last clear: sev_warning then sev_error, or the reverse,
    // leaves sev_error.
    if (severity.level > m_severity.level)
        m_severity = severity;
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(Location location)
{
    m_location = location;
    m_bLocation = true;
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(Printable const& object)
{
    object.print(m_buffer);
    return *this;
}

ErrorCollector& ErrorCollector::operator<<(void (*manipulator)(ErrorSink&))
{
    manipulator(*this);
    return *this;
}

void ErrorCollector::endMessage()
{
    // The buffer is rewound, not emptied, between messages: the text of this
    // message ends at the first NUL.
    m_buffer << '\0';
    std::string text = m_buffer.str();
    // With an earlier message abcdef and now xy, str() returns xy, a NUL, then def; c_str() stops
    // at the NUL, so the Msg gets xy.
    Msg msg = m_bLocation ? Msg(m_severity, m_location, text.c_str()) : Msg(m_severity, text.c_str());
    size_t const hash = msg.Hash();
    auto same = m_byHash.equal_range(hash);
    bool held = false;
    // Only messages of the same hash are compared; a duplicate is dropped, keeping each distinct
    // message once at its first position.
    for (auto it = same.first; it != same.second && !held; ++it)
        held = m_messages[it->second] == msg;
    if (!held) {
        m_byHash.emplace(hash, m_messages.size());
        m_messages.push_back(std::move(msg));
    }
    clear();
}

void ErrorCollector::clear()
{
    m_severity = sev_none;
    m_bLocation = false;
    // Flags are cleared before seekp, because a failed stream does not reposition, and again after
    // it.
    m_buffer.clear();
    m_buffer.seekp(0);
    m_buffer.clear();
}

ErrorSeverity ErrorCollector::severity() const
{
    ErrorSeverity highest = sev_none;
    for (Msg const& msg : m_messages)
        if (msg.severity().level > highest.level)
            highest = msg.severity();
    return highest;
}

void ErrorCollector::index(int n)
{
    if (n < 0)
        n = 0;
    // Pops from the back until n remain; n at or above the count changes nothing. The hash entry
    // erased is the one holding the last index, since messages can share a hash.
    while (size_t(n) < m_messages.size()) {
        auto same = m_byHash.equal_range(m_messages.back().Hash());
        for (auto it = same.first; it != same.second; ++it)
            if (it->second == m_messages.size() - 1) {
                m_byHash.erase(it);
                break;
            }
        m_messages.pop_back();
    }
}

void ErrorCollector::Shift(ErrorSink& sink)
{
    for (Msg const& msg : m_messages)
        msg.Shift(sink);
    m_messages.clear();
    m_byHash.clear();
}

} // namespace Lex
