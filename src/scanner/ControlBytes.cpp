#include "scanner/ControlBytes.h"

#include <cstdio>
#include <cstring>

namespace Lex {

std::string ShowControlBytes(char const* text)
{
    return ShowControlBytes(text, text ? std::strlen(text) : 0);
}

namespace {

// The length of the well-formed UTF-8 character at p (lead byte 0x80 or
// above), or 0 when the bytes are none.
size_t Utf8Length(char const* p, char const* end)
{
    unsigned char const c = static_cast<unsigned char>(*p);
    size_t n = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (c >= 0xc2 && c <= 0xdf)
        n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        low = c == 0xe0 ? 0xa0 : 0x80;
        high = c == 0xed ? 0x9f : 0xbf;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        low = c == 0xf0 ? 0x90 : 0x80;
        high = c == 0xf4 ? 0x8f : 0xbf;
    } else
        return 0;
    if (static_cast<size_t>(end - p) < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        unsigned char const b = static_cast<unsigned char>(p[i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xbf))
            return 0;
    }
    return n;
}

// Whether the UTF-8 character of n bytes at p prints as nothing or is no
// text: a C1 control (U+0080 to U+009F), a byte-order mark (U+FEFF), or one
// of the noncharacters U+FFFE and U+FFFF, which XML cannot hold either.
bool IsInvisible(char const* p, size_t n)
{
    unsigned char const* b = reinterpret_cast<unsigned char const*>(p);
    return (n == 2 && b[0] == 0xc2 && b[1] <= 0x9f) || (n == 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf) ||
           (n == 3 && b[0] == 0xef && b[1] == 0xbf && b[2] >= 0xbe);
}

} // namespace

std::string ShowControlBytes(char const* text, size_t length)
{
    std::string shown;
    for (char const* p = text; p && p < text + length; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else if (c < 0x80)
            shown += static_cast<char>(c);
        else if (size_t const n = Utf8Length(p, text + length); n > 0 && !IsInvisible(p, n)) {
            // A whole UTF-8 character is shown as it stands.
            shown.append(p, n);
            p += n - 1;
        } else {
            // A byte of another encoding (Latin-1, a cut character), or of
            // a character that prints as nothing.
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        }
    }
    return shown;
}

} // namespace Lex
