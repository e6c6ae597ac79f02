// Statement assembly: the members of the parser state that turn the tokens
// of the current statement into identifier, type, bracket, variable and
// template nodes.
#include "parser/CParserState.h"

#include "base/Name.h"
#include "parser/CRoundBlockParser.h"
#include "parser/ClassDB.h"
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
    return node && node->GetKind() == NT_TYPE;
}

bool IsNonLocal(Scope const* scope)
{
    return !scope || (scope->GetType() != SCOPE_FUNCTION && scope->GetType() != SCOPE_ASM);
}

// The indirection that the `*`, `&` or `&&` in front of a declarator's name
// give it (`int a, *b`: b is a pointer, a is not); cv-qualifiers and the
// bracket of `(*fp)` between are passed over.
int DeclaratorIndirection(NodeID* id)
{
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
    if (!id || indirection == shared.m_Indirection || (after && after->type == Lex::TOK_CLOSE_ROUND))
        return &shared;
    TypeInfo* own = new TypeInfo(shared.GetName());
    own->m_Indirection = indirection;
    own->m_bConst = shared.m_bConst;
    own->m_bVirtual = shared.m_bVirtual;
    own->m_bStatic = shared.m_bStatic;
    own->m_bInline = shared.m_bInline;
    own->m_bAbstract = shared.m_bAbstract;
    return own;
}

} // namespace

void CParserState::OnIdToken()
{
    int n = m_Pending.GetCount();
    if (n > 0 && m_Pending.GetAt(n - 1)->type != Lex::TOK_OPERATOR
        && (m_Cursor.GetActTokenType() == Lex::TOK_ID || m_Cursor.GetActTokenType() == Lex::TOK_OPERATOR)) {
        int before = m_Cursor.GetLastSignificantToken() ? m_Cursor.GetLastSignificantToken()->type : Lex::TOK_NONE;
        // A name after template arguments (`std::vector<int> v`): the
        // arguments closed a type.
        if (m_Cursor.GetLastSignificantToken() && m_Cursor.GetLastSignificantToken() == m_Pending.GetTemplateArgsEnd())
            before = Lex::TOK_ID;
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
    if (m_Cursor.GetActToken())
        m_Pending.Add(m_Cursor.GetActToken());
}

void CParserState::GetQualNames(Array<Name*>& names, Lex::Token*& first, Lex::Token*& last)
{
    first = nullptr;
    last = nullptr;
    for (int i = 1; i < m_Blocks.GetCount(); ++i) {
        Node* nameNode = m_Blocks.GetAt(i)->m_pPrecedingNode;
        if (!nameNode || nameNode->GetKind() != NT_ID || !nameNode->GetName())
            continue;
        // namespace A::B { gives its members both names.
        QualName* nsName = static_cast<NodeID*>(nameNode)->GetQualName();
        Node* owner = m_Blocks.GetAt(i)->GetParent();
        int have = names.GetCount();
        bool nested = owner && owner->GetKind() == NT_NS_DEF && nsName && nsName->GetComponentCount() > have + 1;
        for (int k = 0; nested && k < have; ++k)
            nested = nsName->m_Components[k] == names[k];
        if (!nested) {
            names.Add(nameNode->GetName());
            continue;
        }
        for (int k = have; k < nsName->GetComponentCount(); ++k)
            names.Add(nsName->m_Components[k]);
    }
    int n = m_Pending.GetCount();
    int op = -1;
    for (int i = 0; i < n; ++i) {
        Lex::Token* token = m_Pending.GetAt(i);
        if (!first)
            first = token;
        last = token;
        if (token->type == Lex::TOK_OPERATOR) {
            op = i;
            break;
        }
        names.Add(Name::GetName(token->text->text, token));
        // `X<T*>::g`: a qualifier names a specialization when one is known.
        if (Name* special = SpecializationQualifier(names, token))
            names[names.GetCount() - 1] = special;
    }
    if (op >= 0) {
        Str text;
        for (int i = op; i < n; ++i) {
            // `<=>` is scanned as `<=` and `>`: the name keeps it whole.
            bool spaceship = i > op && m_Pending.GetAt(i)->type == Lex::TOK_GREATER
                && m_Pending.GetAt(i - 1)->type == Lex::TOK_LEQ && m_Pending.GetAt(i - 1)->next() == m_Pending.GetAt(i);
            if (i > op && !spaceship)
                text += " ";
            text += m_Pending.GetAt(i)->text->text;
        }
        names.Add(Name::GetName(text.GetBuffer(), m_Pending.GetAt(op)));
    }
}

NodeTempleInstanceDef* CParserState::TemplateArgsOf(Lex::Token* name) const
{
    Lex::Token* next = TokenScan::NextSignificant(name);
    for (int i = 0; next && i < m_Pending.GetTemplateArgs().GetCount(); ++i)
        if (m_Pending.GetTemplateArgs()[i]->GetFirstToken() == next)
            return m_Pending.GetTemplateArgs()[i];
    return nullptr;
}

Name* CParserState::SpecializationQualifier(Array<Name*> const& names, Lex::Token* token) const
{
    NodeTempleInstanceDef* args = TemplateArgsOf(token);
    Lex::Token* close = args ? args->GetLastToken() : nullptr;
    Lex::Token* after = close ? TokenScan::NextSignificant(close) : nullptr;
    if (!after || after->type != Lex::TOK_COLON_COLON)
        return nullptr;
    Name* spelled = Name::GetName(NodeType::Spell(token, close).GetBuffer(), token);
    Array<Name*> candidate = names;
    candidate[candidate.GetCount() - 1] = spelled;
    Scope* scope = m_Scopes.FindScope(m_Scopes.GetActScope(), candidate, candidate.GetCount());
    return scope && scope->GetNode().GetName() == spelled ? spelled : nullptr;
}

void CParserState::NameSpecialization(NodeID& name)
{
    Lex::Token* last = name.GetLastToken();
    Lex::Token* less = last ? TokenScan::NextSignificant(last) : nullptr;
    Lex::Token* close = less && less->type == Lex::TOK_LESS ? TokenScan::FindAngleClose(less) : nullptr;
    QualName* qual = name.GetQualName();
    if (!close || !qual || qual->GetComponentCount() == 0)
        return;
    Array<Name*> names;
    for (int i = 0; i < qual->GetComponentCount(); ++i)
        names.Add(qual->m_Components[i]);
    names[names.GetCount() - 1] = Name::GetName(NodeType::Spell(last, close).GetBuffer(), last);
    name.SetQualName(QualName::GetName(names));
}

QualName* CParserState::GetQualName(Lex::Token*& first, Lex::Token*& last, Name* extra)
{
    Array<Name*> names;
    GetQualNames(names, first, last);
    if (extra)
        names.Add(extra);
    return names.GetCount() ? QualName::GetName(names) : nullptr;
}

Node* CParserState::CreateIDNode()
{
    int n = m_Pending.GetCount();
    if (n == 0)
        return nullptr;
    Lex::Token* first = nullptr;
    Lex::Token* last = nullptr;
    NodeID* id = nullptr;
    if (QualName* name = GetQualName(first, last, nullptr)) {
        id = new NodeID(first, last, name);
        id->m_Modifiers = m_Pending.GetModifiers();
        for (int i = 0; i < m_Pending.GetTemplateArgs().GetCount(); ++i)
            id->SetChild(i, m_Pending.GetTemplateArgs()[i]);
        m_Pending.PutIdNode(m_Pending.GetAt(n - 1), id);
    }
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
        type->AddModifiers(id->m_Modifiers);
    } else {
        if (!m_Cursor.GetActToken())
            return nullptr;
        // `unsigned long`, `long long int`: a simple-type word right after
        // another continues the type made of it.
        Lex::Token* before = m_Cursor.GetLastSignificantToken();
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
        type = new NodeType(*new NodeToken(m_Cursor.GetActToken()));
        type->AddModifiers(m_Pending.GetModifiers());
    }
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
    type->AddChild(&op);
    type->GetTypeInfo().m_Indirection = kind == Lex::TOK_MUL ? TypeInfo::POINTER
        : kind == Lex::TOK_AND                                ? TypeInfo::REFERENCE
                                                              : TypeInfo::RVALUE_REFERENCE;
}

void CParserState::OpenRound()
{
    NodeRoundBrace* brace = new NodeRoundBrace(m_Cursor.GetActToken());
    if (m_Statement.GetInitDecl())
        m_Statement.GetInitDecl()->AddChild(brace);
    Node* owner = CreateIDNode();
    if (!owner) {
        Node* before = m_Window.GetLastNode(2);
        if (before && before->GetKind() == NT_TOKEN && before->GetToken()
            && before->GetToken()->type == Lex::TOK_THROW)
            owner = before;
        else
            owner = m_Statement.Find(NT_ID);
    }
    brace->m_pPrecedingNode = owner;
    AddNode(*brace);
    m_Statement.PushRound(brace);
}

void CParserState::CloseRound()
{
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
    if (m_Cursor.GetActToken() && IsNonLocal(m_Scopes.GetActScope()) && !m_Pending.IsOperatorName()
        && !m_Statement.IsTypeAlias() && !m_Statement.IsClassHead()) {
        if (m_Pending.GetCount() > 0 && (m_Statement.GetVarDecl() || IsType(m_Window.GetNewest())))
            GetParser().CreateVarDeclaration();
        NodeVariableList* list = m_Statement.GetVarDecl() ? m_Statement.GetVarDecl()->GetVariableList() : nullptr;
        int count = list ? list->GetChildCount() : 0;
        Node* declarator = count ? list->ChildAt(count - 1) : nullptr;
        Lex::Token* close = TokenScan::MatchingBracket(m_Cursor.GetActToken());
        if (declarator && declarator->ChildAt(0) == m_Window.GetNewest() && close
            && close->type == Lex::TOK_CLOSE_SQUARE) {
            brace->SetLastToken(*close);
            if (NodeType* type = m_Statement.GetVarDecl()->GetType())
                type->AddChild(brace);
            m_Cursor.SkipTo(close, false);
            return;
        }
    }
    m_Statement.PushSquare(brace);
}

void CParserState::CloseSquare()
{
    if (m_Statement.GetSquareBraces().IsEmpty())
        return;
    NodeSquareBrace* brace = m_Statement.PopSquare();
    if (m_Cursor.GetActToken())
        brace->SetLastToken(*m_Cursor.GetActToken());
    if (IsType(m_Window.GetNewest()))
        m_Window.GetNewest()->AddChild(brace);
    else
        AddNode(*brace);
}

void CParserState::CreateVarDecl(Node& typeOrId)
{
    NodeType* type = nullptr;
    if (typeOrId.GetKind() == NT_TYPE)
        type = static_cast<NodeType*>(&typeOrId);
    else if (typeOrId.GetKind() == NT_ID)
        type = CreateType(static_cast<NodeID*>(&typeOrId), false);
    if (!type)
        return;
    NodeVarDecl* decl = new NodeVarDecl(type);
    m_Statement.SetVarDecl(decl);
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
    if (!decl || !m_Statement.GetRoundBraces().IsEmpty()) {
        m_Statement.SetVarDecl(nullptr);
        return;
    }
    ScopeType scope = m_Scopes.GetActScope() ? m_Scopes.GetActScope()->GetType() : SCOPE_FILE;
    NodeType* type = decl->GetType();
    NodeVariableList* list = decl->GetVariableList();
    if ((scope == SCOPE_FILE || scope == SCOPE_CLASS || scope == SCOPE_ASPECT) && type && list) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            Node* entry = list->GetChild(i);
            if (!entry || entry->GetKind() != NT_ASSIGNMENT)
                continue;
            NodeAssignment* assignment = static_cast<NodeAssignment*>(entry);
            NodeID* id = assignment->GetID();
            MemberVarInfo* info = new MemberVarInfo(id ? id->GetName() : nullptr);
            info->SetType(DeclaratorType(*type, id));
            info->m_pNode = assignment;
            info->SetAccess(ACCESS_PRIVATE);
            if (m_pProjectDB)
                m_pProjectDB->m_MemberVars.Add(info);
            if (m_pFileDB)
                m_pFileDB->m_MemberVars.Add(info);
        }
    }
    decl->SetScope(m_Scopes.GetActScope());
    m_Statement.SetVarDecl(nullptr);
}

void CParserState::OnTemplateDef()
{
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
    if (!m_Cursor.GetActToken() || m_Cursor.GetActTokenType() != Lex::TOK_LESS || m_Template.GetOpen() || n == 0)
        return false;
    Lex::Token* name = m_Pending.GetAt(n - 1);
    if (name->type != Lex::TOK_ID || m_Cursor.GetLastSignificantToken() != name)
        return false;
    // After `->` (`-> enable_if_t<A && B, T>`) the arguments belong to a
    // type, where `&&` and `||` are no end of a comparison.
    Lex::Token* before = m_Pending.GetAt(0)->prev();
    while (before && (TokenScan::IsBlankToken(before) || before->type == Lex::TOK_TYPENAME))
        before = before->prev();
    bool const trailingType = before && before->type == Lex::TOK_PTS && IsNonLocal(m_Scopes.GetActScope());
    Lex::Token* close = TokenScan::FindAngleClose(m_Cursor.GetActToken(), trailingType);
    if (!close)
        return false;
    NodeTempleInstanceDef* args = new NodeTempleInstanceDef(m_Cursor.GetActToken());
    args->SetLastToken(*close);
    m_Pending.AddTemplateArgs(*args, close);
    m_Cursor.SkipTo(close, false);
    return true;
}

void CParserState::SkipInitializer()
{
    if (!m_Cursor.GetActToken() || !IsNonLocal(m_Scopes.GetActScope()))
        return;
    // The first token that ends the initializer: `,` or `;` outside
    // brackets, or an unmatched closing bracket. Angle brackets after a name
    // are template arguments when they close.
    Lex::Token* prev = m_Cursor.GetActToken();
    Lex::Token* end = nullptr;
    for (Lex::Token* t = TokenScan::NextSignificant(m_Cursor.GetActToken()); t && !end;
         t = TokenScan::NextSignificant(t)) {
        int type = t->type;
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
        m_Cursor.SkipTo(end, true);
}

bool CParserState::DeclareVariable()
{
    if (!m_Statement.GetVarDecl() && !IsType(m_Window.GetNewest()))
        return false;
    GetParser().CreateVarDeclaration();
    return m_Statement.GetVarDecl() != nullptr;
}

bool CParserState::OnBraceInitializer()
{
    if (!m_Cursor.GetActToken() || m_Cursor.GetActTokenType() != Lex::TOK_OPEN_CURLY
        || !IsNonLocal(m_Scopes.GetActScope()) || m_bJavaLike || m_Statement.GetInitDecl())
        return false;
    // A bracket that an earlier statement left open does not count.
    bool inRound = false;
    for (int i = 0; !m_Statement.GetRoundBraces().IsEmpty() && i < m_Statement.GetNodeCount() && !inRound; ++i)
        inRound = m_Statement.GetNodeAt(i) == m_Statement.GetRoundBraces().Top();
    if (!inRound) {
        // A declarator in front: a pending name after a type, or after the
        // `,` of an open declaration, in a statement that is no class head
        // and has no parameter list (`void f() requires C<T> {`).
        if (m_Pending.GetCount() == 0 || m_Pending.IsOperatorName() || m_Statement.IsClassHead()
            || m_Statement.IsTypeAlias() || m_Statement.Find(NT_ROUND_BRACE))
            return false;
        if (!DeclareVariable())
            return false;
    }
    Lex::Token* close = TokenScan::MatchingBracket(m_Cursor.GetActToken());
    if (!close)
        return false;
    m_Cursor.SkipTo(close, false);
    return true;
}

namespace {

// A token that begins an expression and never a parameter declaration.
bool BeginsExpressionOnly(Lex::Token const* t)
{
    switch (t ? t->type : Lex::TOK_NONE) {
    case Lex::TOK_BOOL_VAL:
    case Lex::TOK_CHAR_VAL:
    case Lex::TOK_FLT_VAL:
    case Lex::TOK_INT_VAL:
    case Lex::TOK_STRING_VAL:
    case Lex::TOK_ZERO_VAL:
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

bool CParserState::OnParenInitializer()
{
    if (!m_Cursor.GetActToken() || m_Cursor.GetActTokenType() != Lex::TOK_OPEN_ROUND
        || !IsNonLocal(m_Scopes.GetActScope()) || m_bJavaLike || m_Statement.GetInitDecl()
        || !m_Statement.GetRoundBraces().IsEmpty() || m_Pending.GetCount() == 0 || m_Pending.IsOperatorName()
        || m_Statement.IsClassHead() || m_Statement.IsTypeAlias())
        return false;
    if (!(m_Statement.GetVarDecl() || IsType(m_Window.GetNewest()))
        || !BeginsExpressionOnly(TokenScan::NextSignificant(m_Cursor.GetActToken())))
        return false;
    Lex::Token* close = TokenScan::MatchingBracket(m_Cursor.GetActToken());
    if (!close || close->type != Lex::TOK_CLOSE_ROUND || !DeclareVariable())
        return false;
    m_Cursor.SkipTo(close, false);
    return true;
}

void CParserState::TakeClassNameAsType(NodeID& name)
{
    m_ClassState.SetClassName(nullptr);
    m_Statement.SetLastKeyword(nullptr);
    if (m_Window.GetNewest() == &name)
        CreateType(&name, true);
}

bool CParserState::OnTypeOfExpression()
{
    Lex::Token* word = m_Cursor.GetActToken();
    if (!word || m_Cursor.GetActTokenType() != Lex::TOK_ID || !word->text || !IsNonLocal(m_Scopes.GetActScope())
        || m_bJavaLike || m_Pending.GetCount() > 0)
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
    id->m_Modifiers = m_Pending.GetModifiers();
    m_Pending.ClearModifiers();
    AddNode(*id);
    CreateType(id, true);
    m_Cursor.SkipTo(close, false);
    return true;
}

namespace {

bool IsRequiresWord(Lex::Token const* t)
{
    return t && t->type == Lex::TOK_ID && t->text && strcmp(t->text->text, "requires") == 0;
}

} // namespace

bool CParserState::OnTrailingRequiresClause()
{
    if (!IsRequiresWord(m_Cursor.GetActToken()) || !IsNonLocal(m_Scopes.GetActScope()) || m_bJavaLike
        || !m_Statement.GetRoundBraces().IsEmpty() || !m_Statement.Find(NT_ROUND_BRACE))
        return false;
    Lex::Token* prev = m_Cursor.GetActToken();
    for (Lex::Token* t = TokenScan::NextSignificant(m_Cursor.GetActToken()); t; t = TokenScan::NextSignificant(t)) {
        int type = t->type;
        // The clause ends at the body, a constructor's initializer list, `;`
        // or `= default`; a `:` outside brackets can only start the list.
        if (type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_SEMI_COLON || type == Lex::TOK_ASSIGN
            || type == Lex::TOK_CLOSE_CURLY || type == Lex::TOK_COLON) {
            m_Cursor.SkipTo(t, true);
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

bool CParserState::OnBracketedFunctionName()
{
    if (m_Statement.GetRoundBraces().IsEmpty() || !m_Cursor.GetActToken()
        || m_Cursor.GetActTokenType() != Lex::TOK_CLOSE_ROUND || !IsNonLocal(m_Scopes.GetActScope()) || m_bJavaLike
        || m_Pending.GetCount() != 1 || m_Pending.GetAt(0)->type != Lex::TOK_ID)
        return false;
    NodeRoundBrace* brace = m_Statement.GetRoundBraces().Top();
    Lex::Token* name = m_Pending.GetAt(0);
    Lex::Token* next = TokenScan::NextSignificant(m_Cursor.GetActToken());
    if (m_Window.GetNewest() != brace || TokenScan::NextSignificant(brace->GetFirstToken()) != name
        || TokenScan::NextSignificant(name) != m_Cursor.GetActToken() || !next || next->type != Lex::TOK_OPEN_ROUND
        || !IsType(m_Window.GetLastNode(2)))
        return false;
    m_Statement.PopRound();
    m_Window.DropNewest();
    return true;
}

bool CParserState::OnBitFieldColon()
{
    if (!m_Cursor.GetActToken() || m_Cursor.GetActTokenType() != Lex::TOK_COLON || !m_Scopes.GetActScope())
        return false;
    ScopeType scope = m_Scopes.GetActScope()->GetType();
    if (scope != SCOPE_CLASS && scope != SCOPE_ASPECT)
        return false;
    if (m_Pending.GetCount() == 0 || m_Pending.IsOperatorName() || m_Statement.IsClassHead()
        || !m_Statement.GetRoundBraces().IsEmpty())
        return false;
    if (!DeclareVariable())
        return false;
    // The width runs to the `,`, `;`, `=` or `{` after it.
    for (Lex::Token* t = TokenScan::NextSignificant(m_Cursor.GetActToken()); t;
         t = TokenScan::NextSignificant(t)) {
        int type = t->type;
        if (type == Lex::TOK_COMMA || type == Lex::TOK_SEMI_COLON || type == Lex::TOK_ASSIGN
            || type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_CLOSE_CURLY) {
            m_Cursor.SkipTo(t, true);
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

void CParserState::SkipInitializerList()
{
    if (Lex::Token* body = m_Cursor.GetActToken() ? TokenScan::FindBodyAfterInitializers(m_Cursor.GetActToken()) : nullptr)
        m_Cursor.SkipTo(body, true);
    else
        m_Cursor.SkipUntil(Lex::TOK_OPEN_CURLY, false);
}

bool CParserState::OnDeclaratorParen()
{
    if (m_Statement.GetRoundBraces().IsEmpty() || !m_Cursor.GetActToken()
        || m_Cursor.GetActTokenType() != Lex::TOK_CLOSE_ROUND || !IsNonLocal(m_Scopes.GetActScope())
        || m_Pending.IsOperatorName())
        return false;
    // Unnamed (`int (*)(int)`) only as a parameter: the bracket holds the
    // operator alone.
    if (m_Pending.GetCount() == 0
        && (m_Statement.GetRoundBraces().GetCount() < 2 || !m_Cursor.GetLastSignificantToken()
            || (m_Cursor.GetLastSignificantToken()->type != Lex::TOK_MUL
                && m_Cursor.GetLastSignificantToken()->type != Lex::TOK_AND
                && m_Cursor.GetLastSignificantToken()->type != Lex::TOK_AND_AND)))
        return false;
    NodeRoundBrace* brace = m_Statement.GetRoundBraces().Top();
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
    Node* before = m_Window.GetNodeBefore(*brace);
    NodeType* type = nullptr;
    if (IsType(before))
        type = static_cast<NodeType*>(before);
    else if (before && before->GetKind() == NT_ID && brace->m_pPrecedingNode == before)
        type = CreateType(static_cast<NodeID*>(before), false);
    if (!type)
        return false;
    // The variable is a pointer (or reference) to what the type names.
    type->GetTypeInfo().m_Indirection = t->type == Lex::TOK_MUL ? TypeInfo::POINTER : TypeInfo::REFERENCE;
    Node* name = CreateIDNode();
    CloseRound();
    // A typedef names a type, no variable.
    if (name && !m_Statement.IsTypeAlias()) {
        if (!m_Statement.GetVarDecl())
            CreateVarDecl(*type);
        if (NodeVariableList* list = m_Statement.GetVarDecl() ? m_Statement.GetVarDecl()->GetVariableList() : nullptr)
            list->AddChild(new NodeAssignment(static_cast<NodeID*>(name)));
    } else if (!name && !m_Statement.GetVarDecl()) {
        CreateVarDecl(*type);
    }
    // The parameter lists and bounds of the declarator are no part of the
    // statement's structure.
    Lex::Token* last = nullptr;
    for (Lex::Token* next = TokenScan::NextSignificant(m_Cursor.GetActToken());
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
        m_Cursor.SkipTo(last, false);
    }
    return true;
}

void CParserState::SetDeclaratorTypeName(NodeType& type, Lex::Token* name, Lex::Token* last)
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
    info.m_Indirection = TypeInfo::BY_VALUE;
}
