// Statement assembly: the members of the parser state that turn the tokens
// of the current statement into identifier, type, bracket, variable and
// template nodes.
#include "parser/CParserState.h"

#include "base/Name.h"
#include "parser/CRoundBlockParser.h"
#include "parser/ClassDB.h"
#include "parser/HeadMacroWords.h"
#include "parser/NodeFuncParams.h"
#include "parser/SyntaxEdit.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeID.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeModifier.h"
#include "parser/NodeTemplateDef.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"
#include "parser/Scope.h"
#include "parser/TokenScan.h"
#include "scanner/TokenProvider.h"

#include <cstring>

namespace {

bool IsType(Node* node)
{
    // A null node is no type.
    return node && node->GetKind() == NT_TYPE;
}

// The indirection that the `*`, `&` or `&&` in front of a declarator's name
// give it (`int a, *b`: b is a pointer, a is not); cv-qualifiers and the
// bracket of `(*fp)` between are passed over.
int DeclaratorIndirection(NodeID* id)
{
    // A null id gives BY_VALUE.
    Lex::Token* t = id ? id->GetFirstToken() : nullptr;
    int indirection = TypeInfo::BY_VALUE;
    for (t = t ? t->prev() : nullptr; t; t = t->prev()) {
        if (TokenScan::IsBlankToken(t) || t->type == Lex::TOK_CONST || t->type == Lex::TOK_VOLATILE
            || t->type == Lex::TOK_OPEN_ROUND)
            continue;
        // The operator next to the name counts, as for the type
        // (`int*& r` is a reference).
        int kind = t->type == Lex::TOK_MUL ? TypeInfo::POINTER
            : t->type == Lex::TOK_AND      ? TypeInfo::REFERENCE
            : t->type == Lex::TOK_AND_AND  ? TypeInfo::RVALUE_REFERENCE
                                           : -1;
        if (kind < 0)
            break;
        // The first operator met, the one nearest the name, sets the result; later ones are passed
        // over until another token ends the walk. Example: `char const* const* p` meets `*`, then
        // `const`, `*` and `const`, and stops at `char`: POINTER.
        if (indirection == TypeInfo::BY_VALUE)
            indirection = kind;
    }
    return indirection;
}

// The type of one declarator: the declaration's own, or a copy with the
// declarator's indirection when that differs.
TypeInfo* DeclaratorType(NodeType& type, NodeID* id)
{
    TypeInfo& shared = type.GetTypeInfo();
    int indirection = DeclaratorIndirection(id);
    // A name in brackets (`void (*cb)(int)`) has the type its declarator
    // gave the declaration.
    Lex::Token* after = id ? TokenScan::NextSignificant(id->GetLastToken()) : nullptr;
    // Example: `int* a, b`. AddOperator made the shared type a pointer. For a, the nearest
    // operator is `*` as well, so a shares it; b, preceded by the comma, is by value and gets its
    // own copy. A null id or a name right before `)` also keeps the shared type.
    if (!id || indirection == shared.GetIndirection() || (after && after->type == Lex::TOK_CLOSE_ROUND))
        return &shared;
    // The copy takes the shared type's name and flags. Each differing declarator gets a new one,
    // which nothing here frees.
    TypeInfo* own = new TypeInfo(shared.GetName());
    own->SetIndirection(indirection);
    own->SetConst(shared.IsConst());
    own->SetVirtual(shared.IsVirtual());
    own->SetStatic(shared.IsStatic());
    own->SetInline(shared.IsInline());
    own->SetAbstract(shared.IsAbstract());
    return own;
}

} // namespace

void CParserState::OnIdToken()
{
    int n = m_Pending.GetCount();
    // Only a name or `operator` arriving after a pending name that does not end in `operator` can
    // turn that name into a type; otherwise the token simply extends the pending name below.
    if (n > 0 && m_Pending.GetAt(n - 1)->type != Lex::TOK_OPERATOR
        && (m_Cursor.GetActTokenType() == Lex::TOK_ID || m_Cursor.GetActTokenType() == Lex::TOK_OPERATOR)) {
        int before = m_Cursor.GetLastSignificantToken() ? m_Cursor.GetLastSignificantToken()->type : Lex::TOK_NONE;
        // A name after template arguments (`std::vector<int> v`): the
        // arguments closed a type.
        if (m_Cursor.GetLastSignificantToken() && m_Cursor.GetLastSignificantToken() == m_Pending.GetTemplateArgsEnd())
            before = Lex::TOK_ID;
        // Example: `Foo x`. With pending [Foo] and current x, the token before is Foo, so Foo
        // becomes an identifier node and a recorded type, and x starts a new pending name. After
        // `::`, `.`, `->`, `~` or `operator` the name goes on (`A::b` keeps [A, b]); after any
        // other token the old pending tokens are dropped unread.
        switch (before) {
        case Lex::TOK_AND:
        case Lex::TOK_MUL:
        case Lex::TOK_ID:
            // Two names in a row: the first one was a type.
            if (Node* id = CreateIDNode())
                CreateType(static_cast<NodeID*>(id), true);
            break;
        case Lex::TOK_COLON_COLON:
        case Lex::TOK_DOT:
        case Lex::TOK_OPERATOR:
        case Lex::TOK_PTS:
        case Lex::TOK_TILDE:
            break;
        default:
            m_Pending.Clear();
            break;
        }
    }
    // The current token always joins the pending name, whether the older tokens became a type,
    // were kept or were dropped.
    if (m_Cursor.GetActToken())
        m_Pending.Add(m_Cursor.GetActToken());
}

QualName* CParserState::BlockScope()
{
    int const n = m_Blocks.GetCount();
    // m_BlockNames is indexed like the block stack and only grows. Index 0, the file block, is
    // never named, so the search stops at 1.
    if (static_cast<int>(m_BlockNames.size()) < n)
        m_BlockNames.resize(n);
    auto nodeName = [](Node* node) {
        return node && node->GetKind() == NT_ID ? static_cast<NodeID*>(node)->GetQualName() : nullptr;
    };
    // The blocks below one still open as it was found are those found then.
    int valid = n - 1;
    // The highest entry whose block, naming node and that node's qualified name are unchanged
    // still holds a valid scope for every block up to it. A node renamed since, as
    // NameSpecialization does, fails the last test. Example: with `namespace A { class B {` open,
    // a second call finds entry 2 unchanged and returns A::B without walking.
    for (; valid >= 1; --valid) {
        BlockName const& known = m_BlockNames[valid];
        NodeBlock* block = m_Blocks.GetAt(valid);
        Node* nameNode = block->GetPrecedingNode();
        if (known.m_pBlock == block && known.m_pNameNode == nameNode && known.m_pNodeName == nodeName(nameNode))
            break;
    }
    // With no valid entry, the walk starts from null at block 1.
    QualName* scope = valid >= 1 ? m_BlockNames[valid].m_pScope : nullptr;
    for (int i = valid + 1; i < n; ++i) {
        NodeBlock* block = m_Blocks.GetAt(i);
        Node* nameNode = block->GetPrecedingNode();
        m_BlockNames[i] = {block, nameNode, nodeName(nameNode), scope};
        // A block not preceded by a named identifier node adds no name; its entry carries the
        // scope of the blocks below.
        if (!nameNode || nameNode->GetKind() != NT_ID || !nameNode->GetName())
            continue;
        // namespace A::B { gives its members both names.
        QualName* nsName = static_cast<NodeID*>(nameNode)->GetQualName();
        Node* owner = block->GetParent();
        int const have = scope ? scope->GetComponentCount() : 0;
        // A namespace's whole qualified name is taken when it has more than one component beyond
        // the scope so far and GetOuter at the difference yields that scope. Otherwise the node's
        // name is appended to the scope.
        bool nested = owner && owner->GetKind() == NT_NS_DEF && nsName && nsName->GetComponentCount() > have + 1
            && nsName->GetOuter(nsName->GetComponentCount() - have) == scope;
        scope = nested ? nsName : QualName::GetName(scope, *nameNode->GetName());
        m_BlockNames[i].m_pScope = scope;
    }
    return scope;
}

NodeTempleInstanceDef* CParserState::TemplateArgsOf(Lex::Token* name) const
{
    // Only a list that begins at the first significant token after the name belongs to it.
    Lex::Token* next = TokenScan::NextSignificant(name);
    for (int i = 0; next && i < m_Pending.GetTemplateArgs().GetCount(); ++i)
        if (m_Pending.GetTemplateArgs()[i]->GetFirstToken() == next)
            return m_Pending.GetTemplateArgs()[i];
    return nullptr;
}

Name* CParserState::SpecializationQualifier(QualName* scope, Lex::Token* token) const
{
    NodeTempleInstanceDef* args = TemplateArgsOf(token);
    Lex::Token* close = args ? args->GetLastToken() : nullptr;
    Lex::Token* after = close ? TokenScan::NextSignificant(close) : nullptr;
    // Only a name followed by its template arguments and then `::` can qualify a specialization.
    if (!after || after->type != Lex::TOK_COLON_COLON)
        return nullptr;
    // Example: `X<T*>::g` spells "X<T*>". The enclosing scope's components plus that spelling are
    // looked up from the current scope. The spelling is returned only when the scope found is
    // named exactly so, as a class head renamed by NameSpecialization is.
    Name* spelled = Name::GetName(NodeType::Spell(token, close).GetBuffer(), token);
    Array<Name*> candidate;
    if (scope)
        candidate = scope->GetComponents();
    candidate.Add(spelled);
    Scope* found = m_Scopes.FindScope(m_Scopes.GetActScope(), candidate, candidate.GetCount());
    return found && found->GetNode().GetName() == spelled ? spelled : nullptr;
}

void CParserState::NameSpecialization(NodeID& name)
{
    Lex::Token* last = name.GetLastToken();
    Lex::Token* less = last ? TokenScan::NextSignificant(last) : nullptr;
    Lex::Token* close = less && less->type == Lex::TOK_LESS ? TokenScan::FindAngleClose(less) : nullptr;
    QualName* qual = name.GetQualName();
    // Without a `<` after the last name token, a matching `>` or a non-empty qualified name, the
    // name stays as it is.
    if (!close || !qual || qual->GetComponentCount() == 0)
        return;
    // Only the last component is replaced and the enclosing scope is kept: `N::X` followed by
    // `<int>` becomes N plus "X<int>".
    name.SetQualName(QualName::GetName(qual->GetScope(), *Name::GetName(NodeType::Spell(last, close).GetBuffer(), last)));
}

QualName* CParserState::GetQualName(Lex::Token*& first, Lex::Token*& last, Name* extra)
{
    // first and last stay null when nothing is pending, and the result is then the block scope
    // alone.
    first = nullptr;
    last = nullptr;
    QualName* name = BlockScope();
    int n = m_Pending.GetCount();
    int op = -1;
    // Each pending token before `operator` adds one component below the enclosing blocks' scope.
    // `operator` ends the loop, so first and last span the tokens up to `operator` only.
    for (int i = 0; i < n; ++i) {
        Lex::Token* token = m_Pending.GetAt(i);
        if (!first)
            first = token;
        last = token;
        if (token->type == Lex::TOK_OPERATOR) {
            op = i;
            break;
        }
        Name* part = Name::GetName(token->text->text, token);
        // `X<T*>::g`: a qualifier names a specialization when one is known.
        if (Name* special = SpecializationQualifier(name, token))
            part = special;
        name = QualName::GetName(name, *part);
    }
    if (op >= 0) {
        Str text;
        // From `operator` on, the tokens become one component joined by spaces. Pending [operator,
        // (, )] gives "operator ( )", and [operator, <=, >] with the last two adjacent gives
        // "operator <=>".
        for (int i = op; i < n; ++i) {
            // `<=>` is scanned as `<=` and `>`: the name keeps it whole.
            bool spaceship = i > op && m_Pending.GetAt(i)->type == Lex::TOK_GREATER
                && m_Pending.GetAt(i - 1)->type == Lex::TOK_LEQ && m_Pending.GetAt(i - 1)->next() == m_Pending.GetAt(i);
            if (i > op && !spaceship)
                text += " ";
            text += m_Pending.GetAt(i)->text->text;
        }
        name = QualName::GetName(name, *Name::GetName(text.GetBuffer(), m_Pending.GetAt(op)));
    }
    // extra, when given, is appended after everything pending.
    if (extra)
        name = QualName::GetName(name, *extra);
    return name;
}

Node* CParserState::CreateIDNode()
{
    int n = m_Pending.GetCount();
    // With nothing pending, nothing changes and null is returned.
    if (n == 0)
        return nullptr;
    Lex::Token* first = nullptr;
    Lex::Token* last = nullptr;
    NodeID* id = nullptr;
    if (QualName* name = GetQualName(first, last, nullptr)) {
        id = new NodeID(first, last, name);
        id->SetModifiers(m_Pending.GetModifiers());
        // The pending template argument lists become the node's children in the order they were
        // read, index 0 first.
        for (int i = 0; i < m_Pending.GetTemplateArgs().GetCount(); ++i)
            id->SetChild(i, m_Pending.GetTemplateArgs()[i]);
        // The node is handed to the pending part under the last pending token.
        m_Pending.PutIdNode(m_Pending.GetAt(n - 1), id);
    }
    // Statement types and modifiers are cleared and the pending tokens dropped even when no node
    // could be made.
    m_Statement.ClearTypes();
    m_Pending.ClearModifiers();
    if (id)
        AddNode(*id);
    m_Pending.Clear();
    return id;
}

NodeType* CParserState::CreateType(NodeID* id, bool record)
{
    NodeType* type = nullptr;
    if (id) {
        type = new NodeType(*id);
        type->AddModifiers(id->GetModifiers());
    } else {
        if (!m_Cursor.GetActToken())
            return nullptr;
        // `unsigned long`, `long long int`: a simple-type word right after
        // another continues the type made of it.
        Lex::Token* before = m_Cursor.GetLastSignificantToken();
        // Example: `unsigned long x`. When `long` arrives, the newest node is the type made of
        // `unsigned`, nothing is pending and the previous significant token is a simple type word.
        // So `long` is offered to that type; if it is accepted, the same node is returned and is
        // not recorded again.
        if (record && IsType(m_Window.GetNewest()) && m_Pending.GetCount() == 0 && before
            && (CRoundBlockParser::IsSimpleType(before->type) || before->type == Lex::TOK_CONST)) {
            NodeType* last = static_cast<NodeType*>(m_Window.GetNewest());
            NodeToken* word = new NodeToken(m_Cursor.GetActToken());
            if (last->AddSimpleTypeToken(*word)) {
                last->AddModifiers(m_Pending.GetModifiers());
                m_Pending.ClearModifiers();
                return last;
            }
        }
        // A word the newest type refuses, or one in any other position, starts a new type of its
        // own.
        type = new NodeType(*new NodeToken(m_Cursor.GetActToken()));
        type->AddModifiers(m_Pending.GetModifiers());
    }
    // With record false the type joins neither the window nor the statement's types; CreateVarDecl
    // relies on that for a type made from a name.
    if (record) {
        AddNode(*type);
        m_Statement.AddType(*type);
    }
    m_Pending.ClearModifiers();
    return type;
}

void CParserState::AddOperator(NodeOperator& op)
{
    Lex::Token* token = op.GetToken();
    int kind = token ? token->type : Lex::TOK_NONE;
    // Only `*`, `&` and `&&` act on a type; every other operator simply joins the window.
    if (kind != Lex::TOK_MUL && kind != Lex::TOK_AND && kind != Lex::TOK_AND_AND) {
        AddNode(op);
        return;
    }
    // `struct tm* p`: the class name of the head is a type.
    NodeID* className = m_ClassState.GetClassName();
    if (className && m_Window.GetNewest() == className && m_Pending.GetCount() == 0 && m_Statement.IsClassHead())
        TakeClassNameAsType(*className);
    NodeType* type = nullptr;
    if (IsType(m_Window.GetNewest())) {
        type = static_cast<NodeType*>(m_Window.GetNewest());
    } else if (m_Pending.GetCount() == 0) {
        return;
    } else if (m_Pending.GetAt(0)->type == Lex::TOK_OPERATOR) {
        // operator* and operator&: the symbol is part of the name.
        if (m_Cursor.GetActToken())
            m_Pending.Add(m_Cursor.GetActToken());
        return;
    } else if (Node* id = CreateIDNode()) {
        type = CreateType(static_cast<NodeID*>(id), true);
    }
    if (!type)
        return;
    // The operator becomes a child of the type and sets its indirection, the last operator
    // winning: `int*& r` ends as a reference, matching what DeclaratorIndirection finds for r.
    type->AddChild(&op);
    type->GetTypeInfo().SetIndirection(kind == Lex::TOK_MUL   ? TypeInfo::POINTER
                                       : kind == Lex::TOK_AND ? TypeInfo::REFERENCE
                                                              : TypeInfo::RVALUE_REFERENCE);
}

void CParserState::OpenRound()
{
    NodeRoundBrace* brace = new NodeRoundBrace(m_Cursor.GetActToken());
    // A macro call standing as a parameter's type takes the whole bracket, and nothing else
    // happens here.
    if (MacroCallParameterType(*brace))
        return;
    // Inside an initializer, the bracket also becomes its child.
    if (m_Statement.GetInitDecl())
        m_Statement.GetInitDecl()->AddChild(brace);
    // The bracket's owner is the pending name made an identifier node (`f(`). Failing that, it is
    // the node GetLastNode(2) returns when that is a `throw` token, and otherwise an identifier of
    // the statement.
    Node* owner = CreateIDNode();
    if (!owner) {
        Node* before = m_Window.GetLastNode(2);
        if (before && before->GetKind() == NT_TOKEN && before->GetToken()
            && before->GetToken()->type == Lex::TOK_THROW)
            owner = before;
        else
            owner = m_Statement.Find(NT_ID);
    }
    brace->SetPrecedingNode(owner);
    AddNode(*brace);
    // The bracket stays on the statement's stack until CloseRound pops it.
    m_Statement.PushRound(brace);
}

void CParserState::CloseRound()
{
    // A `)` with no open bracket in this statement is ignored.
    if (m_Statement.GetRoundBraces().IsEmpty())
        return;
    NodeRoundBrace* brace = m_Statement.PopRound();
    if (m_Cursor.GetActToken())
        brace->SetLastToken(*m_Cursor.GetActToken());
    // The bracket's contents leave the window; the bracket stands for them.
    if (m_Window.RewindTo(*brace))
        AddNode(*brace);
}

void CParserState::OpenSquare()
{
    NodeSquareBrace* brace = new NodeSquareBrace(m_Cursor.GetActToken());
    // An array bound after a declarator (`int v[2]`, `int m[2][3]`): the
    // name joins the declaration, the bound goes to its type unread.
    if (m_Cursor.GetActToken() && m_Scopes.IsNonLocal() && !m_Pending.IsOperatorName()
        && !m_Statement.IsTypeAlias() && !m_Statement.IsClassHead()) {
        // A pending name after a type, or in a declaration already open, first becomes the next
        // declarator, so `int v[2]` declares v before its bound is read.
        if (m_Pending.GetCount() > 0 && (m_Statement.GetVarDecl() || IsType(m_Window.GetNewest())))
            GetParser().CreateVarDeclaration();
        NodeVariableList* list = m_Statement.GetVarDecl() ? m_Statement.GetVarDecl()->GetVariableList() : nullptr;
        int count = list ? list->GetChildCount() : 0;
        Node* declarator = count ? list->ChildAt(count - 1) : nullptr;
        Lex::Token* close = TokenScan::MatchingBracket(m_Cursor.GetActToken());
        // The bound is taken only when the newest node is the first child of the last declarator
        // and the matching bracket is a `]`. The cursor then stands on the `]`, so the bound is
        // passed over unread.
        if (declarator && declarator->ChildAt(0) == m_Window.GetNewest() && close
            && close->type == Lex::TOK_CLOSE_SQUARE) {
            brace->SetLastToken(*close);
            if (NodeType* type = m_Statement.GetVarDecl()->GetType())
                type->AddChild(brace);
            m_Cursor.SkipTo(close, false);
            return;
        }
        if (UnnamedArrayParameter(*brace, close))
            return;
    }
    // Any other `[` stays open on the statement's stack until CloseSquare.
    m_Statement.PushSquare(brace);
}

bool CParserState::UnnamedArrayParameter(NodeSquareBrace& brace, Lex::Token* close)
{
    // The bound of an unnamed array parameter (`f(int [3])`, `f(A [2][4])`)
    // goes to its type unread, as a named one's does, so that the parameter
    // is declared (and can be named to be passed on).
    Lex::Token* next = m_Cursor.GetActToken()->next();
    // A `[` directly after this `[`, as in an attribute's `[[`, is no bound. Neither is one inside
    // a declaration already open or outside any round bracket. The bracket's owner must also be an
    // identifier, as a function name is.
    if (!close || close->type != Lex::TOK_CLOSE_SQUARE || (next && next->type == Lex::TOK_OPEN_SQUARE)
        || m_Statement.GetVarDecl() || m_Statement.GetRoundBraces().IsEmpty())
        return false;
    Node* owner = m_Statement.GetRoundBraces().Top()->GetPrecedingNode();
    if (!owner || owner->GetKind() != NT_ID)
        return false;
    // The type is the newest node when nothing is pending. Otherwise a pending name that is no
    // operator name becomes the type, so `f(A [2][4])` makes A a type.
    Node* type = IsType(m_Window.GetNewest()) && m_Pending.GetCount() == 0 ? m_Window.GetNewest() : nullptr;
    if (!type && m_Pending.GetCount() > 0 && !m_Pending.IsOperatorName())
        if (Node* id = CreateIDNode())
            type = CreateType(static_cast<NodeID*>(id), true);
    if (!type)
        return false;
    brace.SetLastToken(*close);
    type->AddChild(&brace);
    // The cursor moves to the `]`, passing the bound over unread.
    m_Cursor.SkipTo(close, false);
    return true;
}

bool CParserState::MacroCallParameterType(NodeRoundBrace& brace)
{
    // A macro called in place of a parameter's type (`f(DECL(int), int b)`,
    // `f(DECL(int) a)`): its arguments go to the type unread, as an array
    // bound does, so that the list splits at its own commas only.
    Lex::Token* open = m_Cursor.GetActToken();
    // The bracket qualifies only outside function bodies, inside the one open parameter list,
    // before any declaration or initializer, after a single pending word that
    // HeadMacroWords::IsMacroName accepts.
    if (!open || !m_Scopes.IsNonLocal() || m_Statement.GetRoundBraces().GetCount() != 1 || m_Statement.GetVarDecl()
        || m_Statement.GetInitDecl()
        || m_Pending.GetCount() != 1 || m_Pending.IsOperatorName() || !HeadMacroWords::IsMacroName(m_Pending.GetAt(0)))
        return false;
    NodeRoundBrace* list = m_Statement.GetRoundBraces().Top();
    Node* owner = list->GetPrecedingNode();
    Lex::Token* first = list->GetFirstToken();
    Lex::Token* word = m_Pending.GetAt(0);
    Lex::Token* before = TokenScan::PrevSignificant(word);
    // const and volatile before the word are passed over to find the token that precedes the
    // parameter.
    while (before && (before->type == Lex::TOK_CONST || before->type == Lex::TOK_VOLATILE))
        before = TokenScan::PrevSignificant(before);
    if (!owner || owner->GetKind() != NT_ID || !first || !before)
        return false;
    // The word begins a parameter: it follows the list's `(` or a comma
    // between two parameters.
    if (before != first) {
        int depth = 0;
        bool separator = false;
        // IsParamSeparator sees every unskipped token from after the list's `(` up to the word, in
        // order. separator keeps the verdict for the last of them, true only when that token is
        // `before` and counts as a separator.
        for (Lex::Token* t = first->next(); t && t != word; t = t->next())
            if (!SyntaxEdit::IsSkipped(*t))
                separator = NodeFuncParams::IsParamSeparator(*t, depth) && t == before;
        if (!separator)
            return false;
    }
    // The parameter ends after the call, its qualifiers and pointers, or
    // after a name that follows them.
    Lex::Token* close = TokenScan::MatchingBracket(open);
    Lex::Token* after = close ? TokenScan::NextSignificant(close) : nullptr;
    // Example: `f(DECL(int) a, int b)`: after the call's `)` comes `a` and then `,`, so the
    // parameter ends there. `f(DECL(x) + 1)` reaches `+` and is no parameter.
    while (after && (after->type == Lex::TOK_CONST || after->type == Lex::TOK_VOLATILE || after->type == Lex::TOK_MUL
                     || after->type == Lex::TOK_AND || after->type == Lex::TOK_AND_AND))
        after = TokenScan::NextSignificant(after);
    if (after && after->type == Lex::TOK_ID)
        after = TokenScan::NextSignificant(after);
    if (!after || (after->type != Lex::TOK_COMMA && after->type != Lex::TOK_CLOSE_ROUND && after->type != Lex::TOK_ASSIGN))
        return false;
    // The word becomes an identifier node and a recorded type, with the call's bracket as its
    // child. The cursor then stands on the `)`, so commas inside the call never split the list.
    Node* id = CreateIDNode();
    NodeType* type = id ? CreateType(static_cast<NodeID*>(id), true) : nullptr;
    if (!type)
        return false;
    brace.SetLastToken(*close);
    type->AddChild(&brace);
    m_Cursor.SkipTo(close, false);
    return true;
}

void CParserState::CloseSquare()
{
    if (m_Statement.GetSquareBraces().IsEmpty())
        return;
    NodeSquareBrace* brace = m_Statement.PopSquare();
    if (m_Cursor.GetActToken())
        brace->SetLastToken(*m_Cursor.GetActToken());
    // A closed bracket right after a type is added to that type; any other joins the window.
    if (IsType(m_Window.GetNewest()))
        m_Window.GetNewest()->AddChild(brace);
    else
        AddNode(*brace);
}

void CParserState::CreateVarDecl(Node& typeOrId)
{
    NodeType* type = nullptr;
    // A type node is used as it is; an identifier is wrapped in a type that is not recorded; any
    // other node makes no declaration.
    if (typeOrId.GetKind() == NT_TYPE)
        type = static_cast<NodeType*>(&typeOrId);
    else if (typeOrId.GetKind() == NT_ID)
        type = CreateType(static_cast<NodeID*>(&typeOrId), false);
    if (!type)
        return;
    NodeVarDecl* decl = new NodeVarDecl(type);
    m_Statement.SetVarDecl(decl);
    // Inside a round bracket, and outside a function body, the declaration becomes a child of the
    // innermost bracket.
    if (!m_Statement.GetRoundBraces().IsEmpty()
        && !(m_Scopes.GetActScope() && m_Scopes.GetActScope()->GetType() == SCOPE_FUNCTION))
        m_Statement.GetRoundBraces().Top()->AddChild(decl);
}

void CParserState::CreateVarDecl()
{
    if (m_Window.GetNewest())
        CreateVarDecl(*m_Window.GetNewest());
}

void CParserState::CloseVarDecl()
{
    NodeVarDecl* decl = m_Statement.GetVarDecl();
    // With a bracket open, the declaration is forgotten without registration, so parameters never
    // become member variables.
    if (!decl || !m_Statement.GetRoundBraces().IsEmpty()) {
        m_Statement.SetVarDecl(nullptr);
        return;
    }
    ScopeType scope = m_Scopes.GetActScope() ? m_Scopes.GetActScope()->GetType() : SCOPE_FILE;
    NodeType* type = decl->GetType();
    NodeVariableList* list = decl->GetVariableList();
    // At file, class or aspect scope, each assignment entry of the list becomes a member variable
    // in both databases. It gets the type DeclaratorType gives it and private access; other
    // entries are skipped.
    if ((scope == SCOPE_FILE || scope == SCOPE_CLASS || scope == SCOPE_ASPECT) && type && list) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            Node* entry = list->GetChild(i);
            if (!entry || entry->GetKind() != NT_ASSIGNMENT)
                continue;
            NodeAssignment* assignment = static_cast<NodeAssignment*>(entry);
            NodeID* id = assignment->GetID();
            MemberVarInfo* info = new MemberVarInfo(id ? id->GetName() : nullptr);
            info->SetType(DeclaratorType(*type, id));
            info->SetNode(assignment);
            info->SetAccess(ACCESS_PRIVATE);
            if (m_pProjectDB)
                m_pProjectDB->AddMemberVar(*info);
            if (m_pFileDB)
                m_pFileDB->AddMemberVar(*info);
        }
    }
    // The declaration keeps the current scope, and the statement holds no declaration afterwards.
    decl->SetScope(m_Scopes.GetActScope());
    m_Statement.SetVarDecl(nullptr);
}

void CParserState::OnTemplateDef()
{
    // Only a `template` token opens a head. It stays open until CloseTemplateDef, and AddClass
    // takes it once closed.
    if (!m_Cursor.GetActToken() || m_Cursor.GetActTokenType() != Lex::TOK_TEMPLATE)
        return;
    m_Template.Open(m_Cursor.GetActToken());
}

void CParserState::CloseTemplateDef()
{
    m_Template.Close(m_Cursor.GetActToken());
}

// ---- Declarators, initializers and template arguments ------------------------


bool CParserState::ReadTemplateArgs()
{
    int n = m_Pending.GetCount();
    // False is returned and the cursor stays put in several cases: a `<` inside an open template
    // head, one with nothing pending, or one not right after the last pending name, which must be
    // an identifier.
    if (!m_Cursor.GetActToken() || m_Cursor.GetActTokenType() != Lex::TOK_LESS || m_Template.GetOpen() || n == 0)
        return false;
    Lex::Token* name = m_Pending.GetAt(n - 1);
    if (name->type != Lex::TOK_ID || m_Cursor.GetLastSignificantToken() != name)
        return false;
    // After `->` (`-> enable_if_t<A && B, T>`) the arguments belong to a
    // type, where `&&` and `||` are no end of a comparison.
    Lex::Token* before = m_Pending.GetAt(0)->prev();
    // Blanks and `typename` between the `->` and the name are passed over.
    while (before && (TokenScan::IsBlankToken(before) || before->type == Lex::TOK_TYPENAME))
        before = before->prev();
    // Only outside function bodies is a `->` taken as starting a trailing type.
    bool const trailingType = before && before->type == Lex::TOK_PTS && m_Scopes.IsNonLocal();
    Lex::Token* close = TokenScan::FindAngleClose(m_Cursor.GetActToken(), trailingType);
    if (!close)
        return false;
    NodeTempleInstanceDef* args = new NodeTempleInstanceDef(m_Cursor.GetActToken());
    args->SetLastToken(*close);
    // The `>` is recorded as the end of the arguments. OnIdToken compares the last significant
    // token with it, so in `std::vector<int> v` the name before `v` still becomes a type.
    m_Pending.AddTemplateArgs(*args, close);
    m_Cursor.SkipTo(close, false);
    return true;
}

void CParserState::TakeClassNameAsType(NodeID& name)
{
    // With the class name and the last keyword cleared, the statement is no longer a class head.
    // The name becomes a recorded type only while it is still the newest node.
    m_ClassState.SetClassName(nullptr);
    m_Statement.SetLastKeyword(nullptr);
    if (m_Window.GetNewest() == &name)
        CreateType(&name, true);
}
