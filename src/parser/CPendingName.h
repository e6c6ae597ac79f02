// The identifier being read: its name tokens (qualifiers, `operator` and its
// symbol), the template argument lists read after them and the modifiers
// read in front, until an identifier, type or variable node is made of them.
// It also keeps the identifier nodes made in the file, found by the last
// token of their name.
#pragma once

#include "base/Array.h"
#include "base/Map.h"

namespace Lex {
class Token;
}

class Node;
class NodeModifier;
class NodeTempleInstanceDef;

class CPendingName {
public:
    CPendingName();
    CPendingName(CPendingName const&) = delete;
    CPendingName& operator=(CPendingName const&) = delete;

    // Start of a file: nothing pending, no identifier nodes, no argument
    // list closed.
    void Reset();
    // The name tokens and their template arguments are dropped.
    void Clear();

    void Add(Lex::Token* token) { m_Tokens.Add(token); }
    int GetCount() const { return m_Tokens.GetCount(); }
    Lex::Token* GetAt(int i) const { return m_Tokens[i]; }
    // True when the pending identifier is an operator name.
    bool IsOperatorName() const;

    // A template argument list after the name, closed by close.
    void AddTemplateArgs(NodeTempleInstanceDef& args, Lex::Token* close);
    // Template argument lists read since the pending identifier began; they
    // go to the identifier node made of it.
    Array<NodeTempleInstanceDef*> const& GetTemplateArgs() const { return m_TemplArgs; }
    // The `>` that closed the last template argument list read.
    Lex::Token* GetTemplateArgsEnd() const { return m_pTemplArgsEnd; }

    void AddModifier(NodeModifier* modifier) { m_Modifiers.Add(modifier); }
    Array<NodeModifier*> const& GetModifiers() const { return m_Modifiers; }
    void ClearModifiers() { m_Modifiers.RemoveAll(); }

    // Records node as made of the identifier whose last token is last.
    void PutIdNode(Lex::Token* last, Node* node) { m_IdNodes.Put(last, node); }
    // The identifier node whose last token is token; null when none.
    Node* GetIdNode(Lex::Token& token) const;

private:
    Array<Lex::Token*> m_Tokens;
    Array<NodeTempleInstanceDef*> m_TemplArgs;
    Lex::Token* m_pTemplArgsEnd;
    Array<NodeModifier*> m_Modifiers;
    // Per file.
    Map<Lex::Token*, Node*> m_IdNodes;
};
