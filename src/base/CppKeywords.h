// The reserved words of C++17, which no name the tool writes into the
// composed sources (a namespace, a class named after a binding unit or the
// product line) may be.
#pragma once

// Whether the word is a keyword or an alternative operator name of C++17.
bool IsCppKeyword(char const* word);
