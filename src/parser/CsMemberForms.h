// C# member forms the C++-shaped parser has no rule for, made readable
// before a .cs file is parsed: a method's `where` constraints are passed
// over by the parser (and written out as they are), and an expression-bodied
// method, constructor or operator (`int F(int x) => x * 2;`) gets the block
// body it stands for (`int F(int x) { return x * 2; }`), so that it is
// renamed, refined and moved like any method. Properties and indexers
// (`int P => 1;`) and lambdas are left alone.
#pragma once

namespace Lex {
class Token;
}

class CsMemberForms {
public:
    // Rewrites the token list that starts at first; its brackets balance.
    static void Prepare(Lex::Token* first);
};
