// Splitting a string into an array of strings.
#pragma once

#include "base/Str.h"
#include "base/StringArray.h"

class StrConvert {
public:
    // Appends the pieces of text between separators; the first separator is
    // searched from start, the first piece still begins at 0. Adjacent
    // separators give empty pieces; a trailing separator gives no last piece.
    // With trim, pieces lose " \r\n\t" at both ends. Always true.
    static bool ToStringArray(Str const& text, int start, StringArray& strings, char separator, bool trim);
    // The number of single-letter insertions, deletions and substitutions
    // that turn a into b, letter case ignored: how far a slip is from a word.
    static size_t Distance(char const* a, char const* b);
    // The text with '\\' and '"' escaped by a '\\', as a C string literal, the
    // file name of a `#line` directive, holds it.
    static Str EscapeQuoted(char const* text);
};
