/*
 * Tracks classes for the parser: a stack of entered class definitions, the current class, the
 * class head being read and the access keyword in force. EnterScope pushes a class and saves the
 * outer access, choosing the body's starting access from the head's keyword. LeaveScope pops both
 * stacks in step, so each EnterScope must be paired with one LeaveScope.
 */
#include "parser/CClassParserState.h"

#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeKeyword.h"
#include "parser/Scope.h"

void CClassParserState::Reset()
{
    ResetActStatement();
    m_pActClass = nullptr;
    m_ClassStack.RemoveAll();
    m_OuterAccess.RemoveAll();
    m_ActAccess = Lex::TOK_PRIVATE;
    m_pLastClass = nullptr;
}

void CClassParserState::ResetActStatement()
{
    m_pClassName = nullptr;
    m_bPointcut = false;
}

AccessTypes CClassParserState::GetActAccessType() const
{
    return ConvertCTokenToAccessType(m_ActAccess);
}

void CClassParserState::EnterScope(ClassScope& scope)
{
    NodeClassDef& def = scope.GetClassDef();
    m_ClassStack.Add(&def);
    NodeClassDecl* head = def.GetClassDecl();
    NodeKeyword* key = head ? head->GetKey() : nullptr;
    Lex::Token* token = key ? key->GetToken() : nullptr;
    // With no head, key or token, open is false and no branch below matches, so the access in
    // force stays as it was.
    bool open = token && (token->type == Lex::TOK_STRUCT || token->type == Lex::TOK_UNION);
    // The access in force around the class comes back after its body.
    m_OuterAccess.Add(m_ActAccess);
    if (open)
        m_ActAccess = Lex::TOK_PUBLIC;
    else if (token && token->type == Lex::TOK_CLASS)
        m_ActAccess = Lex::TOK_PRIVATE;
    // An aspect member without an access word is no private one: the
    // layers above may refine it.
    else if (token && token->type == Lex::TOK_ASPECT)
        m_ActAccess = Lex::TOK_NONE;
}

void CClassParserState::LeaveScope()
{
    int n = m_ClassStack.GetCount();
    if (n > 0)
        m_ClassStack.RemoveAt(n - 1, 1);
    n = m_ClassStack.GetCount();
    // The current class is taken from the new stack top rather than restored: after entering A
    // then B, leaving makes A current.
    m_pActClass = n > 0 ? m_ClassStack[n - 1] : nullptr;
    int outer = m_OuterAccess.GetCount();
    // An unmatched LeaveScope finds the access stack empty and keeps the current access unchanged.
    if (outer > 0) {
        m_ActAccess = m_OuterAccess[outer - 1];
        m_OuterAccess.RemoveAt(outer - 1, 1);
    }
}

void CClassParserState::OnActScope(Scope& scope)
{
    switch (scope.GetType()) {
    case SCOPE_CLASS:
    case SCOPE_ASPECT:
        m_pActClass = static_cast<NodeClassDef*>(&scope.GetNode());
        break;
    case SCOPE_FILE:
        m_pActClass = nullptr;
        break;
    default:
        break;
    }
}
