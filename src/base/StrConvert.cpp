/*
 * Splits a Str into pieces, measures case-blind edit distance between C strings, and escapes
 * backslashes and quotes. ToStringArray scans by the stored length with memchr, so NUL bytes stay
 * inside pieces, and hands each span to AddPiece, which trims it when asked and appends it.
 */
#include "base/StrConvert.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

void AddPiece(StringArray& strings, char const* first, char const* end, bool trim)
{
    if (trim) {
        char const* const blanks = " \r\n\t";
        while (first < end && strchr(blanks, *first))
            ++first;
        while (end > first && strchr(blanks, end[-1]))
            --end;
    }
    Str piece;
    piece.SetData(first, static_cast<size_t>(end - first));
    strings.Add(piece);
}

} // namespace

bool StrConvert::ToStringArray(Str const& text, int start, StringArray& strings, char separator, bool trim)
{
    char const* buffer = text.GetBuffer();
    size_t length = text.GetLength();
    size_t from = start > 0 ? static_cast<size_t>(start) : 0;
    // A start at or past the end finds no separator, so the whole text becomes one piece, even
    // when empty: "" gives one empty piece.
    char const* sep = from < length ? static_cast<char const*>(memchr(buffer + from, separator, length - from)) : nullptr;
    if (!sep) {
        AddPiece(strings, buffer, buffer + length, trim);
        return true;
    }
    char const* pieceStart = buffer;
    char const* const end = buffer + length;
    while (sep) {
        AddPiece(strings, pieceStart, sep, trim);
        pieceStart = sep + 1;
        sep = pieceStart < end ? static_cast<char const*>(memchr(pieceStart, separator, static_cast<size_t>(end - pieceStart))) : nullptr;
    }
    // Only a nonempty tail is added: "a,b," gives "a" and "b" and nothing after.
    if (pieceStart < end)
        AddPiece(strings, pieceStart, end, trim);
    return true;
}

size_t StrConvert::Distance(char const* a, char const* b)
{
    size_t n = strlen(b);
    std::vector<size_t> row(n + 1);
    for (size_t j = 0; j <= n; ++j)
        row[j] = j;
    // Only one row of the edit table is kept; diagonal holds the previous row's value at j-1
    // before it is overwritten. Example: "cat" to "Cut" gives 1, one substitution.
    for (size_t i = 1; *a; ++a, ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= n; ++j) {
            size_t above = row[j];
            bool same = tolower(static_cast<unsigned char>(*a)) == tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[n];
}

Str StrConvert::EscapeQuoted(char const* text)
{
    Str result;
    for (char const* p = text ? text : ""; *p; ++p) {
        if (*p == '\\' || *p == '"')
            result += '\\';
        result += *p;
    }
    return result;
}
