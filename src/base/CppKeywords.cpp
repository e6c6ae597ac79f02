/*
 * Tells whether a word is a C++17 keyword or alternative operator name, by a binary search of a
 * sorted table.
 */
#include "base/CppKeywords.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Sorted, for the binary search.
char const* const cpp_keywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char16_t", "char32_t", "class", "compl", "const", "const_cast", "constexpr", "continue",
    "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export",
    "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace",
    "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
    "register", "reinterpret_cast", "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef",
    "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while",
    "xor", "xor_eq"};

} // namespace

bool IsCppKeyword(char const* word)
{
    // The lambda compares texts, not pointers, so the table must stay in strcmp order: '_' sorts
    // before lowercase letters, putting "and_eq" after "and" and "const_cast" before "constexpr".
    // The match is case-sensitive.
    return std::binary_search(std::begin(cpp_keywords), std::end(cpp_keywords), word,
                              [](char const* a, char const* b) { return std::strcmp(a, b) < 0; });
}
