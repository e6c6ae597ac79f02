// A parameter list: its one child is the `(...)` group whose children are
// the parameter declarations (a position may be null), with the list's info.
#pragma once

#include "parser/FuncSignature.h"
#include "parser/Info.h"
#include "parser/Node.h"

class NodeRoundBrace;

class NodeFuncParams : public Node {
public:
    explicit NodeFuncParams(NodeRoundBrace* brace);

    NodeRoundBrace* GetBrace() const;
    int GetParamCount() const;
    // Parameter index, null for an empty position or past the end.
    Node* GetParam(int index) const;

    // "(", the present parameters' texts joined by ",", ")".
    Str AsString() override;

    // Adds each named parameter declaration with its type to the info.
    void InitParamListInfo();
    // The declarators' texts of the named parameter declarations, separator
    // between them; empty for no parameters.
    Str GetParamNames(Str const& separator);
    // The name token of each parameter, in order; null for a parameter
    // without a name.
    Array<Lex::Token*> GetParamNameTokens();

    // The last token of each parameter's declarator (the name, or the type
    // of an unnamed one), by position; null for an empty position. plain,
    // when given, tells for each whether the declarator holds no bracket
    // or parenthesis (no array or function type), so a name may follow.
    Array<Lex::Token*> GetDeclaratorEnds(Array<bool>* plain = nullptr);
    // Gives every unnamed parameter declaration the name prefix and its
    // position (from 1), so that a call can pass it on. A declarator that
    // a name cannot simply follow (an array or function type) stays
    // unnamed. True when no parameter is left unnamed.
    bool NameUnnamed(char const* prefix);

    ParamListInfo& GetParamListInfo() { return m_ParamListInfo; }
    // Whether the parameter at the position is a pack (`Args&&... a`).
    bool IsPack(int index) const;

    // Follows the nesting of brackets and angle brackets through a parameter
    // list, token by token from after its `(`: true for a comma between two
    // parameters.
    static bool IsParamSeparator(Lex::Token const& t, int& depth);

private:
    // By position: how many pointers the parameter's type holds once an
    // array declarator has decayed (`int** p` and `int* p[]` hold two);
    // -1 where a parenthesis makes the declarator a function or a
    // reference to an array.
    Array<int> GetPointerDepths();
    // Reads the parameters from their tokens; where the declarator's name
    // is another word than the parser took (a macro after the name, an
    // unnamed parameter followed by one), the declaration takes it.
    void ReadSignature();

    ParamListInfo m_ParamListInfo;
    std::vector<FuncSignature::Param> m_Read;
};
