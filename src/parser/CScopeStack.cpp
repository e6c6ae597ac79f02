/*
 * Keeps the stack of scopes the parser is inside, with the file scope at index 0, and tracks which
 * function and namespace are innermost. Push adds a scope, links a named one under the current
 * scope and records namespaces on a separate stack. Pop removes the top scope but never the bottom
 * one. The caller then passes the scope it left to OnScopeChanged, which updates the function and
 * namespace pointers and the namespace stack. FindScope resolves a qualified path from a start
 * scope and falls back to the file scope.
 */
#include "parser/CScopeStack.h"

#include "parser/NodeFuncDef.h"
#include "parser/NodeNSDef.h"
#include "parser/Scope.h"

void CScopeStack::Reset()
{
    m_Scopes.RemoveAll();
    m_NSStack.RemoveAll();
    m_pActScope = nullptr;
    m_pActNamespace = nullptr;
    m_pActFunction = nullptr;
}

bool CScopeStack::IsNonLocal() const
{
    // A null current scope counts as non-local, and an asm scope counts as local, the same as a
    // function body.
    return !m_pActScope || (m_pActScope->GetType() != SCOPE_FUNCTION && m_pActScope->GetType() != SCOPE_ASM);
}

Scope* CScopeStack::GetTopScope() const
{
    int n = m_Scopes.GetCount();
    return n ? m_Scopes[n - 1] : nullptr;
}

void CScopeStack::Push(Scope& scope)
{
    // Unnamed scopes such as plain blocks are still pushed, but they are not entered as children
    // of the enclosing scope.
    if (m_pActScope && scope.GetNode().GetName())
        m_pActScope->AddChild(scope);
    m_Scopes.Add(&scope);
    m_pActScope = &scope;
    // Only the namespace stack grows here; m_pActNamespace is set later, by OnScopeChanged.
    if (scope.GetType() == SCOPE_NAMESPACE)
        m_NSStack.Add(static_cast<NodeNSDef*>(&scope.GetNode()));
}

Scope* CScopeStack::Pop()
{
    int n = m_Scopes.GetCount();
    // A stack holding only the file scope is left as it is: with a count of 1, null is returned
    // and nothing is removed.
    if (n < 2)
        return nullptr;
    Scope* left = m_Scopes[n - 1];
    m_Scopes.RemoveAt(n - 1, 1);
    // The new top becomes current even if SetActScope had pointed the current scope elsewhere.
    m_pActScope = m_Scopes[n - 2];
    return left;
}

void CScopeStack::OnScopeChanged(Scope* left)
{
    if (m_pActScope) {
        Node& node = m_pActScope->GetNode();
        // Only the pointer matching the new scope's kind changes, so a block inside a function
        // keeps that function as active.
        switch (m_pActScope->GetType()) {
        case SCOPE_FUNCTION:
            m_pActFunction = static_cast<NodeFuncDef*>(&node);
            break;
        case SCOPE_NAMESPACE:
            m_pActNamespace = static_cast<NodeNSDef*>(&node);
            break;
        case SCOPE_FILE:
            m_pActFunction = nullptr;
            m_pActNamespace = nullptr;
            break;
        default:
            break;
        }
    }
    if (!left)
        return;
    // This runs after the update above, so leaving a function leaves m_pActFunction null even when
    // the new current scope is itself a function.
    switch (left->GetType()) {
    case SCOPE_FUNCTION:
        m_pActFunction = nullptr;
        static_cast<NodeFuncDef&>(left->GetNode()).OnScopeLeaved();
        break;
    case SCOPE_NAMESPACE: {
        int n = m_NSStack.GetCount();
        // Drops the entry Push added; the one below it becomes active, e.g. with two entries,
        // entry 0.
        if (n > 0)
            m_NSStack.RemoveAt(--n, 1);
        m_pActNamespace = n > 0 ? m_NSStack[n - 1] : nullptr;
        break;
    }
    default:
        break;
    }
}

Scope* CScopeStack::FindScope(Scope* start, Array<Name*> const& names, int count) const
{
    if (!start)
        return nullptr;
    if (count < 1)
        return start;
    // Count is capped at the names given, e.g. a count of 5 with 3 names follows 3.
    if (count > names.GetCount())
        count = names.GetCount();
    if (Scope* scope = start->FindPath(names, count))
        return scope;
    Scope* file = GetFileScope();
    // There is no second try when the search already started at the file scope.
    if (!file || file == start)
        return nullptr;
    return file->FindPath(names, count);
}
