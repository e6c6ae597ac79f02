// The statement being read: its nodes in order, the types made in it, its
// last keyword, the variable declaration and the function declarator it
// opened, and its open round and square brackets.
#pragma once

#include "base/Array.h"
#include "base/Stack.h"
#include "parser/Node.h"

#include <unordered_set>

class NodeInitDecl;
class NodeKeyword;
class NodeRoundBrace;
class NodeSquareBrace;
class NodeType;
class NodeVarDecl;

class CActStatement {
public:
    CActStatement() : m_pLastKeyword(nullptr), m_pVarDecl(nullptr), m_pInitDecl(nullptr) {}
    CActStatement(CActStatement const&) = delete;
    CActStatement& operator=(CActStatement const&) = delete;

    // Start of a file: nothing read, no bracket open.
    void Reset();
    // End of a statement: its nodes, types, keyword and declarations are
    // dropped; the brackets stay.
    void Clear();

    void AddNode(Node& node);
    int GetNodeCount() const { return m_Nodes.GetCount(); }
    Node* GetNodeAt(int i) const { return m_Nodes[i]; }
    // The first node of the kind among the statement's nodes.
    Node* Find(NodeTypes kind) const;
    // True when the statement is a `typedef` or a `using` declaration: its
    // names are no variables.
    bool IsTypeAlias() const;
    // True when the statement's last keyword is a class key, `enum` or
    // `namespace`.
    bool IsClassHead() const;
    // True when the statement holds the `friend` keyword.
    bool IsFriend() const { return m_bFriend; }
    // True when node is one of the statement's round brackets.
    bool HasRound(Node const* node) const { return m_Rounds.count(node) != 0; }

    void AddType(NodeType& type) { m_Types.Add(&type); }
    void ClearTypes() { m_Types.RemoveAll(); }
    int GetTypeCount() const { return m_Types.GetCount(); }
    NodeType* GetTypeAt(int i) const { return m_Types[i]; }

    NodeKeyword* GetLastKeyword() const { return m_pLastKeyword; }
    void SetLastKeyword(NodeKeyword* keyword) { m_pLastKeyword = keyword; }
    NodeVarDecl* GetVarDecl() const { return m_pVarDecl; }
    void SetVarDecl(NodeVarDecl* decl) { m_pVarDecl = decl; }
    NodeInitDecl* GetInitDecl() const { return m_pInitDecl; }
    void SetInitDecl(NodeInitDecl* decl) { m_pInitDecl = decl; }

    Stack<NodeRoundBrace*> const& GetRoundBraces() const { return m_RoundBraces; }
    void PushRound(NodeRoundBrace* brace) { m_RoundBraces.Push(brace); }
    NodeRoundBrace* PopRound() { return m_RoundBraces.Pop(); }
    Stack<NodeSquareBrace*> const& GetSquareBraces() const { return m_SquareBraces; }
    void PushSquare(NodeSquareBrace* brace) { m_SquareBraces.Push(brace); }
    NodeSquareBrace* PopSquare() { return m_SquareBraces.Pop(); }
    // Every round and square bracket is closed.
    void CloseBrackets();

private:
    // What the questions above need is kept as the nodes come, so that a
    // statement that runs long (a table of macro rows, a long enumeration)
    // costs no walk of its nodes per question.
    static constexpr int kKinds = 64;
    Array<Node*> m_Nodes;
    Node* m_pFirstOfKind[kKinds] = {};
    std::unordered_set<Node const*> m_Rounds;
    bool m_bTypeAlias = false;
    bool m_bFriend = false;
    Array<NodeType*> m_Types;
    NodeKeyword* m_pLastKeyword;
    NodeVarDecl* m_pVarDecl;
    NodeInitDecl* m_pInitDecl;
    Stack<NodeRoundBrace*> m_RoundBraces;
    Stack<NodeSquareBrace*> m_SquareBraces;
};
