/*
 * Builds each message as text in a buffer, then on endMessage prints it as one line: on the given
 * output stream, with the listener told afterwards, or through message_output() when there is no
 * stream. A severity given mid-message is first lowered to the cap, and it raises the highest
 * severity, which only reset() forgets. clear() runs after every message, silent or not, so the
 * next message starts with no severity, no location and an empty buffer.
 */
#include "scanner/ErrorStream.h"

#include "scanner/ControlBytes.h"
#include "scanner/MessageOutput.h"

#include <sstream>
#include <string>

namespace Lex {

// The cap starts at fatal, so no severity is lowered until cap() is called.
ErrorStream::ErrorStream()
    : m_out(nullptr), m_highest(sev_none), m_severity(sev_none), m_bLocation(false),
      m_buffer(std::make_unique<std::ostringstream>()), m_bSilent(false), m_cap(sev_fatal), m_listener(nullptr)
{
}

ErrorStream::ErrorStream(std::ostream& out, Listener told) : ErrorStream()
{
    m_out = &out;
    m_listener = told;
}

ErrorStream::~ErrorStream() {}

ErrorStream& ErrorStream::operator<<(char const* text)
{
    *m_buffer << (text ? text : "(null)");
    return *this;
}

ErrorStream& ErrorStream::operator<<(long value)
{
    *m_buffer << value;
    return *this;
}

ErrorStream& ErrorStream::operator<<(unsigned int value)
{
    *m_buffer << value;
    return *this;
}

ErrorStream& ErrorStream::operator<<(int value)
{
    *m_buffer << value;
    return *this;
}

ErrorStream& ErrorStream::operator<<(short value)
{
    *m_buffer << value;
    return *this;
}

ErrorStream& ErrorStream::operator<<(char value)
{
    *m_buffer << value;
    return *this;
}

ErrorStream& ErrorStream::operator<<(double value)
{
    *m_buffer << value;
    return *this;
}

ErrorStream& ErrorStream::operator<<(ErrorSeverity const& severity)
{
    // Example: with the cap at error, a fatal severity is stored as error and raises the highest
    // only to error.
    m_severity = severity.level > m_cap.level ? m_cap : severity;
    if (m_severity.level > m_highest.level)
        m_highest = m_severity;
    return *this;
}

ErrorStream& ErrorStream::operator<<(Location location)
{
    m_location = location;
    // A location counts only when it is not empty and names a file. Otherwise the line gets no
    // location prefix and takes the console path without a location.
    m_bLocation = !location.empty() && location.filename().name() != nullptr;
    return *this;
}

ErrorStream& ErrorStream::operator<<(Printable const& object)
{
    object.print(*m_buffer);
    return *this;
}

ErrorStream& ErrorStream::operator<<(void (*manipulator)(ErrorSink&))
{
    manipulator(*this);
    return *this;
}

void ErrorStream::endMessage()
{
    *m_buffer << '\0';
    if (!m_bSilent) {
        std::string text = m_buffer->str();
        std::string line;
        if (m_bLocation) {
            // A file name holding a line break must not split the message.
            std::ostringstream where;
            m_location.print(where);
            line += ShowControlBytes(where.str().c_str());
            line += ": ";
        }
        // Level 0 gets no "<severity>: " prefix, so the line starts with the location or the text.
        if (m_severity.level != 0) {
            line += m_severity.text;
            line += ": ";
        }
        line += text.c_str();
        line += '\n';
        if (m_out) {
            *m_out << line;
            m_out->flush();
            if (m_listener)
                m_listener(m_severity);
        } else if (m_bLocation) {
            // The located call gets the whole line and, separately, the file name, the line number
            // and the bare text.
            message_output().located(m_severity, line, m_location.filename().name(), m_location.line(),
                                     text.c_str());
        } else {
            message_output().message(m_severity, line);
        }
    }
    // Runs even when silent, so the open message never carries into the next one.
    clear();
}

void ErrorStream::clear()
{
    m_severity = sev_none;
    m_bLocation = false;
    // A fresh string stream, rather than the old one emptied, also starts without any stream state
    // flags.
    m_buffer = std::make_unique<std::ostringstream>();
}

void ErrorStream::reset()
{
    m_highest = sev_none;
    clear();
}

ErrorStream& ErrorStream::silent()
{
    m_bSilent = true;
    return *this;
}

ErrorStream& ErrorStream::loud()
{
    m_bSilent = false;
    return *this;
}

ErrorStream& ErrorStream::cap(ErrorSeverity const& highest)
{
    m_cap = highest;
    return *this;
}

} // namespace Lex
