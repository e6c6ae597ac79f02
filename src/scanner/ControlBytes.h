// Message texts show the control bytes of names escaped, so that a file name
// holding a line break still gives one line.
#pragma once

#include <cstddef>
#include <string>

namespace Lex {

// The text with its control bytes (below 0x20, and 0x7f) written as "\n",
// "\r", "\t" or "\xhh", and so each byte that is no part of a well-formed
// UTF-8 character (Latin-1 text) or of one that prints as nothing or is no
// text (a C1 control, a byte-order mark, U+FFFE and U+FFFF); every other
// byte, a backslash or a UTF-8 character, as it is. Null gives the empty
// text. The result is well-formed UTF-8 that XML 1.0 can hold.
std::string ShowControlBytes(char const* text);
// The same for length bytes, NUL bytes among them ("\x00").
std::string ShowControlBytes(char const* text, size_t length);

} // namespace Lex
