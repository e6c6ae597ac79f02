// Java and C# forms the C++-shaped parser has no rule for, made readable
// before a Java-like file is parsed. In C#, a method's `where` constraints are passed
// over by the parser (and written out as they are), and an expression-bodied
// method, constructor or operator (`int F(int x) => x * 2;`) gets the block
// body it stands for (`int F(int x) { return x * 2; }`), so that it is
// renamed, refined and moved like any method. Properties and indexers
// (`int P => 1;`) and lambdas are left alone. In Java, a class head's
// `permits` clause and its `non-sealed` modifier are passed over by the
// parser and written out as they are.
#pragma once

namespace Lex {
class Token;
}

class JavaLikeForms {
public:
    // Rewrites the token list of a .cs file that starts at first; its
    // brackets balance.
    static void PrepareCs(Lex::Token* first);
    // Marks the head forms of a .java or .jak file that starts at first.
    static void PrepareJava(Lex::Token* first);
};
