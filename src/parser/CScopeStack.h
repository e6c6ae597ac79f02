// The scopes the parser is in, the file scope at the bottom, and what the
// innermost of each kind is: the current scope (which a namespace head may
// point elsewhere for a moment), the function being parsed and the
// namespace stack.
#pragma once

#include "base/Array.h"

class Name;
class NodeFuncDef;
class NodeNSDef;
class Scope;

class CScopeStack {
public:
    CScopeStack() : m_pActScope(nullptr), m_pActFunction(nullptr), m_pActNamespace(nullptr) {}
    CScopeStack(CScopeStack const&) = delete;
    CScopeStack& operator=(CScopeStack const&) = delete;

    // Start of a file: no scope, no function, no namespace.
    void Reset();
    // The scope goes on the stack and is current; a named one becomes a
    // child of the scope current before, a namespace joins the namespace
    // stack.
    void Push(Scope& scope);
    // Takes the top scope off and makes the one below current; the file
    // scope is never taken off (null then). Returns the scope taken off.
    Scope* Pop();
    void SetActScope(Scope* scope) { m_pActScope = scope; }
    // After the current scope changed, the left one (if any) left: the
    // function and namespace in force follow.
    void OnScopeChanged(Scope* left);

    Scope* GetActScope() const { return m_pActScope; }
    // True outside function and asm bodies (and before any scope).
    bool IsNonLocal() const;
    // The bottom of the stack; null before the file scope is entered.
    Scope* GetFileScope() const { return m_Scopes.GetCount() ? m_Scopes[0] : nullptr; }
    // The top of the stack; null before the file scope is entered.
    Scope* GetTopScope() const;
    int GetCount() const { return m_Scopes.GetCount(); }
    NodeFuncDef* GetActFunction() const { return m_pActFunction; }
    NodeNSDef* GetActNamespace() const { return m_pActNamespace; }
    int GetNamespaceDepth() const { return m_NSStack.GetCount(); }

    // Follows count names down from start, else once more from the file
    // scope; null when neither succeeds.
    Scope* FindScope(Scope* start, Array<Name*> const& names, int count) const;

private:
    Array<Scope*> m_Scopes;
    Scope* m_pActScope;
    NodeFuncDef* m_pActFunction;
    NodeNSDef* m_pActNamespace;
    Array<NodeNSDef*> m_NSStack;
};
