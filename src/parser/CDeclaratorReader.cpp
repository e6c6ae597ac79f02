#include "parser/CDeclaratorReader.h"

#include "base/Name.h"
#include "base/Str.h"
#include "parser/CParserState.h"
#include "parser/NodeBrace.h"
#include "parser/NodeID.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"
#include "parser/Scope.h"
#include "parser/TokenScan.h"

#include <cstring>

namespace {

bool IsType(Node* node)
{
    return node && node->GetKind() == NT_TYPE;
}

} // namespace

void CDeclaratorReader::SkipInitializer()
{
    if (!m_State.GetCursor().GetActToken() || !m_State.GetScopes().IsNonLocal())
        return;
    // The first token that ends the initializer: `,` or `;` outside
    // brackets, or an unmatched closing bracket. Angle brackets after a name
    // are template arguments when they close.
    Lex::Token* prev = m_State.GetCursor().GetActToken();
    Lex::Token* end = nullptr;
    for (Lex::Token* t = TokenScan::NextSignificant(m_State.GetCursor().GetActToken()); t && !end;
         t = TokenScan::NextSignificant(t)) {
        int type = t->type;
        if (type == Lex::TOK_REFINES) {
            // `int n = 0` + `refines class A {`: the refinement would be
            // read as the initializer.
            Lex::Token* assign = m_State.GetCursor().GetActToken();
            Str text;
            text.Format("';' expected before 'refines': the declaration with the initializer on line %d has no "
                        "end; end it with ';'",
                        assign->location.empty() ? 0 : assign->location.line());
            m_State.OnFatalError(text, t);
            return;
        }
        if (type == Lex::TOK_COMMA || type == Lex::TOK_SEMI_COLON || TokenScan::IsCloseBracket(type)) {
            end = t;
        } else if (TokenScan::IsOpenBracket(type)) {
            t = TokenScan::MatchingBracket(t);
            if (!t)
                return;
        } else if (type == Lex::TOK_LESS && prev->type == Lex::TOK_ID) {
            if (Lex::Token* close = TokenScan::FindAngleClose(t))
                t = close;
        }
        prev = t;
    }
    if (end)
        m_State.GetCursor().SkipTo(end, true);
}

bool CDeclaratorReader::DeclareVariable()
{
    if (!m_State.GetStatement().GetVarDecl() && !IsType(m_State.GetWindow().GetNewest()))
        return false;
    m_State.GetParser().CreateVarDeclaration();
    return m_State.GetStatement().GetVarDecl() != nullptr;
}

bool CDeclaratorReader::OnBraceInitializer()
{
    if (!m_State.GetCursor().GetActToken() || m_State.GetCursor().GetActTokenType() != Lex::TOK_OPEN_CURLY
        || !m_State.GetScopes().IsNonLocal() || m_State.IsJavaLike() || m_State.GetStatement().GetInitDecl())
        return false;
    // A bracket that an earlier statement left open does not count.
    bool inRound = !m_State.GetStatement().GetRoundBraces().IsEmpty()
                   && m_State.GetStatement().HasRound(m_State.GetStatement().GetRoundBraces().Top());
    if (!inRound) {
        // A declarator in front: a pending name after a type, or after the
        // `,` of an open declaration, in a statement that is no class head
        // and has no parameter list (`void f() requires C<T> {`).
        if (m_State.GetPendingName().GetCount() == 0 || m_State.GetPendingName().IsOperatorName() || m_State.GetStatement().IsClassHead()
            || m_State.GetStatement().IsTypeAlias() || m_State.GetStatement().Find(NT_ROUND_BRACE))
            return false;
        if (!DeclareVariable())
            return false;
    }
    Lex::Token* close = TokenScan::MatchingBracket(m_State.GetCursor().GetActToken());
    if (!close)
        return false;
    m_State.GetCursor().SkipTo(close, false);
    return true;
}

namespace {

// A token that begins an expression and never a parameter declaration.
bool BeginsExpressionOnly(Lex::Token const* t)
{
    if (t && TokenScan::IsLiteral(t->type))
        return true;
    switch (t ? t->type : Lex::TOK_NONE) {
    case Lex::TOK_MINUS:
    case Lex::TOK_PLUS:
    case Lex::TOK_NOT:
    case Lex::TOK_THIS:
    case Lex::TOK_SIZEOF:
        return true;
    case Lex::TOK_ID:
        return t->text && strcmp(t->text->text, "nullptr") == 0;
    default:
        return false;
    }
}

} // namespace

bool CDeclaratorReader::OnParenInitializer()
{
    if (!m_State.GetCursor().GetActToken() || m_State.GetCursor().GetActTokenType() != Lex::TOK_OPEN_ROUND
        || !m_State.GetScopes().IsNonLocal() || m_State.IsJavaLike() || m_State.GetStatement().GetInitDecl()
        || !m_State.GetStatement().GetRoundBraces().IsEmpty() || m_State.GetPendingName().GetCount() == 0 || m_State.GetPendingName().IsOperatorName()
        || m_State.GetStatement().IsClassHead() || m_State.GetStatement().IsTypeAlias())
        return false;
    if (!(m_State.GetStatement().GetVarDecl() || IsType(m_State.GetWindow().GetNewest()))
        || !BeginsExpressionOnly(TokenScan::NextSignificant(m_State.GetCursor().GetActToken())))
        return false;
    Lex::Token* close = TokenScan::MatchingBracket(m_State.GetCursor().GetActToken());
    if (!close || close->type != Lex::TOK_CLOSE_ROUND || !DeclareVariable())
        return false;
    m_State.GetCursor().SkipTo(close, false);
    return true;
}

bool CDeclaratorReader::OnTypeOfExpression()
{
    Lex::Token* word = m_State.GetCursor().GetActToken();
    if (!word || m_State.GetCursor().GetActTokenType() != Lex::TOK_ID || !word->text || !m_State.GetScopes().IsNonLocal()
        || m_State.IsJavaLike() || m_State.GetPendingName().GetCount() > 0)
        return false;
    static char const* const words[] = {"decltype", "typeof", "__typeof__", "__typeof"};
    bool typeOf = false;
    for (char const* w : words)
        typeOf = typeOf || strcmp(word->text->text, w) == 0;
    Lex::Token* open = typeOf ? TokenScan::NextSignificant(word) : nullptr;
    Lex::Token* close = open && open->type == Lex::TOK_OPEN_ROUND ? TokenScan::MatchingBracket(open) : nullptr;
    if (!close || close->type != Lex::TOK_CLOSE_ROUND)
        return false;
    Array<Name*> names;
    names.Add(Name::GetName(NodeType::Spell(word, close).GetBuffer(), word));
    NodeID* id = new NodeID(word, close, QualName::GetName(names));
    id->SetModifiers(m_State.GetPendingName().GetModifiers());
    m_State.GetPendingName().ClearModifiers();
    m_State.AddNode(*id);
    m_State.CreateType(id, true);
    m_State.GetCursor().SkipTo(close, false);
    return true;
}

namespace {

bool IsRequiresWord(Lex::Token const* t)
{
    return t && t->type == Lex::TOK_ID && t->text && strcmp(t->text->text, "requires") == 0;
}

} // namespace

bool CDeclaratorReader::OnTrailingRequiresClause()
{
    if (!IsRequiresWord(m_State.GetCursor().GetActToken()) || !m_State.GetScopes().IsNonLocal() || m_State.IsJavaLike()
        || !m_State.GetStatement().GetRoundBraces().IsEmpty() || !m_State.GetStatement().Find(NT_ROUND_BRACE))
        return false;
    Lex::Token* prev = m_State.GetCursor().GetActToken();
    for (Lex::Token* t = TokenScan::NextSignificant(m_State.GetCursor().GetActToken()); t; t = TokenScan::NextSignificant(t)) {
        int type = t->type;
        // The clause ends at the body, a constructor's initializer list, `;`
        // or `= default`; a `:` outside brackets can only start the list.
        if (type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_SEMI_COLON || type == Lex::TOK_ASSIGN
            || type == Lex::TOK_CLOSE_CURLY || type == Lex::TOK_COLON) {
            m_State.GetCursor().SkipTo(t, true);
            return true;
        }
        if (IsRequiresWord(t)) {
            // A requires-expression: optional parameters, then its body.
            Lex::Token* next = TokenScan::NextSignificant(t);
            if (next && next->type == Lex::TOK_OPEN_ROUND && (next = TokenScan::MatchingBracket(next)))
                next = TokenScan::NextSignificant(next);
            if (!next || next->type != Lex::TOK_OPEN_CURLY || !(t = TokenScan::MatchingBracket(next)))
                return false;
        } else if (TokenScan::IsOpenBracket(type)) {
            if (!(t = TokenScan::MatchingBracket(t)))
                return false;
        } else if (type == Lex::TOK_LESS && prev->type == Lex::TOK_ID) {
            // Template arguments of a concept may hold `&&` and `||`.
            if (Lex::Token* close = TokenScan::FindAngleClose(t, true))
                t = close;
        }
        prev = t;
    }
    return false;
}

bool CDeclaratorReader::OnBracketedFunctionName()
{
    if (m_State.GetStatement().GetRoundBraces().IsEmpty() || !m_State.GetCursor().GetActToken()
        || m_State.GetCursor().GetActTokenType() != Lex::TOK_CLOSE_ROUND || !m_State.GetScopes().IsNonLocal() || m_State.IsJavaLike()
        || m_State.GetPendingName().GetCount() != 1 || m_State.GetPendingName().GetAt(0)->type != Lex::TOK_ID)
        return false;
    NodeRoundBrace* brace = m_State.GetStatement().GetRoundBraces().Top();
    Lex::Token* name = m_State.GetPendingName().GetAt(0);
    Lex::Token* next = TokenScan::NextSignificant(m_State.GetCursor().GetActToken());
    if (m_State.GetWindow().GetNewest() != brace || TokenScan::NextSignificant(brace->GetFirstToken()) != name
        || TokenScan::NextSignificant(name) != m_State.GetCursor().GetActToken() || !next || next->type != Lex::TOK_OPEN_ROUND
        || !IsType(m_State.GetWindow().GetLastNode(2)))
        return false;
    m_State.GetStatement().PopRound();
    m_State.GetWindow().DropNewest();
    return true;
}

bool CDeclaratorReader::OnBitFieldColon()
{
    if (!m_State.GetCursor().GetActToken() || m_State.GetCursor().GetActTokenType() != Lex::TOK_COLON || !m_State.GetScopes().GetActScope())
        return false;
    ScopeType scope = m_State.GetScopes().GetActScope()->GetType();
    if (scope != SCOPE_CLASS && scope != SCOPE_ASPECT)
        return false;
    if (m_State.GetPendingName().GetCount() == 0 || m_State.GetPendingName().IsOperatorName() || m_State.GetStatement().IsClassHead()
        || !m_State.GetStatement().GetRoundBraces().IsEmpty())
        return false;
    if (!DeclareVariable())
        return false;
    // The width runs to the `,`, `;`, `=` or `{` after it.
    for (Lex::Token* t = TokenScan::NextSignificant(m_State.GetCursor().GetActToken()); t;
         t = TokenScan::NextSignificant(t)) {
        int type = t->type;
        if (type == Lex::TOK_COMMA || type == Lex::TOK_SEMI_COLON || type == Lex::TOK_ASSIGN
            || type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_CLOSE_CURLY) {
            m_State.GetCursor().SkipTo(t, true);
            return true;
        }
        if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE) {
            t = TokenScan::MatchingBracket(t);
            if (!t)
                break;
        }
    }
    return true;
}

void CDeclaratorReader::SkipInitializerList()
{
    if (Lex::Token* body = m_State.GetCursor().GetActToken() ? TokenScan::FindBodyAfterInitializers(m_State.GetCursor().GetActToken()) : nullptr)
        m_State.GetCursor().SkipTo(body, true);
    else
        m_State.GetCursor().SkipUntil(Lex::TOK_OPEN_CURLY, false);
}

bool CDeclaratorReader::OnDeclaratorParen()
{
    if (m_State.GetStatement().GetRoundBraces().IsEmpty() || !m_State.GetCursor().GetActToken()
        || m_State.GetCursor().GetActTokenType() != Lex::TOK_CLOSE_ROUND || !m_State.GetScopes().IsNonLocal()
        || m_State.GetPendingName().IsOperatorName())
        return false;
    // Unnamed (`int (*)(int)`) only as a parameter: the bracket holds the
    // operator alone.
    if (m_State.GetPendingName().GetCount() == 0
        && (m_State.GetStatement().GetRoundBraces().GetCount() < 2 || !m_State.GetCursor().GetLastSignificantToken()
            || (m_State.GetCursor().GetLastSignificantToken()->type != Lex::TOK_MUL
                && m_State.GetCursor().GetLastSignificantToken()->type != Lex::TOK_AND
                && m_State.GetCursor().GetLastSignificantToken()->type != Lex::TOK_AND_AND)))
        return false;
    NodeRoundBrace* brace = m_State.GetStatement().GetRoundBraces().Top();
    // The bracket begins with `*`, `&` or `&&`, maybe after a class name and
    // `::` (a pointer to member).
    Lex::Token* t = TokenScan::NextSignificant(brace->GetFirstToken());
    while (t && t->type == Lex::TOK_ID) {
        Lex::Token* sep = TokenScan::NextSignificant(t);
        if (!sep || sep->type != Lex::TOK_COLON_COLON)
            return false;
        t = TokenScan::NextSignificant(sep);
    }
    if (!t || (t->type != Lex::TOK_MUL && t->type != Lex::TOK_AND && t->type != Lex::TOK_AND_AND))
        return false;
    // The node in front of the bracket must be the declaration's type.
    Node* before = m_State.GetWindow().GetNodeBefore(*brace);
    NodeType* type = nullptr;
    if (IsType(before))
        type = static_cast<NodeType*>(before);
    else if (before && before->GetKind() == NT_ID && brace->GetPrecedingNode() == before)
        type = m_State.CreateType(static_cast<NodeID*>(before), false);
    if (!type)
        return false;
    // The variable is a pointer (or reference) to what the type names.
    type->GetTypeInfo().SetIndirection(t->type == Lex::TOK_MUL ? TypeInfo::POINTER : TypeInfo::REFERENCE);
    Node* name = m_State.CreateIDNode();
    m_State.CloseRound();
    // A typedef names a type, no variable.
    if (name && !m_State.GetStatement().IsTypeAlias()) {
        if (!m_State.GetStatement().GetVarDecl())
            m_State.CreateVarDecl(*type);
        if (NodeVariableList* list = m_State.GetStatement().GetVarDecl() ? m_State.GetStatement().GetVarDecl()->GetVariableList() : nullptr)
            list->AddChild(new NodeAssignment(static_cast<NodeID*>(name)));
    } else if (!name && !m_State.GetStatement().GetVarDecl()) {
        m_State.CreateVarDecl(*type);
    }
    // The parameter lists and bounds of the declarator are no part of the
    // statement's structure.
    Lex::Token* last = nullptr;
    for (Lex::Token* next = TokenScan::NextSignificant(m_State.GetCursor().GetActToken());
         next && (next->type == Lex::TOK_OPEN_ROUND || next->type == Lex::TOK_OPEN_SQUARE);
         next = TokenScan::NextSignificant(last)) {
        last = TokenScan::MatchingBracket(next);
        if (!last)
            break;
        // The qualifiers of a pointer to member function belong to its type.
        for (Lex::Token* q = TokenScan::NextSignificant(last);
             q && (q->type == Lex::TOK_CONST || q->type == Lex::TOK_VOLATILE);
             q = TokenScan::NextSignificant(q))
            last = q;
    }
    if (last) {
        SetDeclaratorTypeName(*type, name ? static_cast<NodeID*>(name)->GetFirstToken() : nullptr, last);
        // The bracket stays with the type, so that the parameter reads as
        // one that has more than a name (`int (*)(int)`).
        if (!name)
            type->AddChild(brace);
        m_State.GetCursor().SkipTo(last, false);
    }
    return true;
}

void CDeclaratorReader::SetDeclaratorTypeName(NodeType& type, Lex::Token* name, Lex::Token* last)
{
    // A named and an unnamed declarator of one type get one name, so that
    // a declaration and a definition that names its parameters match.
    Lex::Token* first = type.GetFirstToken();
    if (!first)
        return;
    Str text = NodeType::Spell(first, name ? name->prev() : last);
    if (name)
        text += NodeType::Spell(name->next(), last);
    TypeInfo& info = type.GetTypeInfo();
    info.SetName(Name::GetName(text.GetBuffer(), first));
    info.SetIndirection(TypeInfo::BY_VALUE);
}
