#include "parser/CFuncBuilder.h"

#include "base/Name.h"
#include "parser/CParserState.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeModifier.h"
#include "parser/NodeNSDef.h"
#include "parser/NodeType.h"
#include "parser/Scope.h"
#include "parser/TokenScan.h"
#include "scanner/LineEnd.h"

#include <cstdio>
#include <cstring>

namespace {

// True when only the file and namespace bodies are open, besides the body
// of the function being defined.
bool OutsideEveryClass(CParserState const& state, NodeBlock const* body)
{
    for (int i = 1; i < state.GetBlocks().GetCount(); ++i) {
        if (state.GetBlocks().GetAt(i) == body)
            continue;
        Node* parent = state.GetBlocks().GetAt(i) ? state.GetBlocks().GetAt(i)->GetParent() : nullptr;
        if (!parent || parent->GetKind() != NT_NS_DEF)
            return false;
    }
    return true;
}

// In a Java-like member head, the last word before a modifier or an
// annotation that follows the member's type (`public int n` then `public S(int x) {` on the next
// line): the declaration before the modifier lacks its ';'. Null when the
// head is well formed. Modifiers may come in any order, but all before the
// type.
Lex::Token* WordBeforeLateModifier(Lex::Token* first, Lex::Token* name)
{
    static char const* const late[] = {"public", "private", "protected", "internal", "static", "final", "abstract",
                                       "override", "virtual", "readonly", "synchronized", "native", "transient"};
    static char const* const other[] = {"volatile", "strictfp", "default", "sealed", "async", "unsafe", "extern",
                                        "new", "partial", "const", "event", "implicit", "explicit", "required",
                                        "file", "non"};
    auto in = [](char const* word, auto const& words) {
        for (char const* w : words)
            if (std::strcmp(word, w) == 0)
                return true;
        return false;
    };
    Lex::Token* last = nullptr;
    bool typed = false;
    bool annotation = false; // the name of `@java.lang.Override`
    int depth = 0;           // inside the < >, ( ) or [ ] of types, annotations and attributes
    bool directive = false; // a `#if` line between the members
    for (Lex::Token* t = first; t && t != name; t = t->next()) {
        directive = directive || t->language == Lex::Token::pre_id;
        if (directive) {
            directive = !(t->language == Lex::Token::white_id && t->text && Lex::has_line_end(t->text->text));
            continue;
        }
        if (t->language == Lex::Token::white_id || (t->flags & Lex::Token::comment_flag) || !t->text)
            continue;
        char const* word = t->text->text;
        bool const modifier = in(word, late);
        if ((modifier || t->type == Lex::TOK_AT) && typed && depth == 0)
            return last;
        last = t;
        if (t->type == Lex::TOK_AT) {
            annotation = true;
            continue;
        }
        if (annotation && (t->type == Lex::TOK_ID || t->type == Lex::TOK_DOT))
            continue;
        annotation = false;
        if (t->type == Lex::TOK_LESS || t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_SQUARE)
            ++depth;
        else if (t->type == Lex::TOK_GREATER || t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_SQUARE)
            depth = depth > 0 ? depth - 1 : 0;
        else if (t->type == Lex::TOK_RSH)
            depth = depth > 1 ? depth - 2 : 0;
        else if (depth == 0 && !modifier && !in(word, other))
            typed = true;
    }
    return nullptr;
}

bool IsClassScope(Scope const* scope)
{
    return scope && (scope->GetType() == SCOPE_CLASS || scope->GetType() == SCOPE_ASPECT);
}

bool TokenIs(Node* node, int type)
{
    Lex::Token* token = node ? node->GetToken() : nullptr;
    return token && token->type == type;
}

// Makes info a child of owner unless it is one already.
void AdoptInfo(InfoWithMembers& owner, Info& info)
{
    if (owner.HasMember(info))
        info.SetParent(&owner);
    else
        owner.AddChild(&info);
}

// Words that take parentheses after a function's parameters, or stand
// there: their parentheses are no parameter list.
bool IsSpecifierWord(Node* node)
{
    Name* name = node && node->GetKind() == NT_ID ? node->GetName() : nullptr;
    char const* text = name ? name->c_str() : nullptr;
    if (!text)
        return false;
    static char const* const words[] = {"noexcept", "throw", "decltype", "__attribute__", "__declspec", "alignas",
                                        "requires", "__attribute", "_Pragma"};
    for (char const* word : words)
        if (strcmp(text, word) == 0)
            return true;
    return false;
}

// Nodes that may stand between `->` and the name of the type after it.
bool InTypeHead(Node* node)
{
    return node->GetKind() == NT_MODIFIER
        || (node->GetKind() == NT_TOKEN && (TokenIs(node, Lex::TOK_COLON_COLON) || TokenIs(node, Lex::TOK_TYPENAME)));
}

// The position of the `->` older than the id at p, with only modifiers
// between: the id is (part of) a trailing return type. 0 otherwise.
int TrailingReturnArrow(CParserState const& state, int p)
{
    for (int back = p + 1; back < CNodeWindow::SLOTS; ++back) {
        Node* node = state.GetWindow().GetLastNode(back);
        if (!node)
            return 0;
        if (InTypeHead(node))
            continue;
        return node->GetKind() == NT_TOKEN && TokenIs(node, Lex::TOK_PTS) ? back : 0;
    }
    return 0;
}

// The next identifier older than position p; 0 when an empty slot comes
// first.
int OlderIDPos(CParserState const& state, int p)
{
    for (int back = p + 1; back < CNodeWindow::SLOTS; ++back) {
        Node* node = state.GetWindow().GetLastNode(back);
        if (!node)
            return 0;
        if (node->GetKind() == NT_ID || node->GetKind() == 23)
            return back;
    }
    return 0;
}

// A pending name right after `->` (modifiers between) is the trailing
// return type: it becomes a type node before the head is read.
void FlushTrailingReturnType(CParserState& state)
{
    if (state.GetPendingName().GetCount() == 0 || state.GetPendingName().GetAt(0)->type == Lex::TOK_OPERATOR)
        return;
    for (int back = 1; back < CNodeWindow::SLOTS; ++back) {
        Node* node = state.GetWindow().GetLastNode(back);
        if (!node)
            return;
        if (InTypeHead(node))
            continue;
        if (node->GetKind() != NT_TOKEN || !TokenIs(node, Lex::TOK_PTS))
            return;
        if (Node* id = state.CreateIDNode())
            state.CreateType(static_cast<NodeID*>(id), true);
        return;
    }
}

// The info a friend function is filed under: the current namespace's, else
// the file's.
InfoWithMembers* FriendScope(CParserState& state)
{
    if (state.GetScopes().GetActNamespace())
        return &state.GetScopes().GetActNamespace()->GetNSInfo();
    Scope* file = state.GetScopes().GetFileScope();
    return file ? file->GetInfoWithWembers() : nullptr;
}

} // namespace

bool CFuncBuilder::OnEllipsis(CParserState& state)
{
    Lex::Token* token = state.GetCursor().GetActToken();
    Scope* scope = state.GetScopes().GetActScope();
    if (!token || state.GetStatement().GetRoundBraces().IsEmpty() || (scope && scope->GetType() == SCOPE_FUNCTION))
        return false;
    Lex::Token* before = state.GetCursor().GetLastSignificantToken();
    int const previous = before ? before->type : Lex::TOK_NONE;
    if (previous == Lex::TOK_COMMA || previous == Lex::TOK_OPEN_ROUND) {
        NodeToken* node = new NodeToken(token);
        state.GetStatement().GetRoundBraces().Top()->AddChild(node);
        state.AddNode(*node);
        return true;
    }
    if (state.GetPendingName().GetCount() > 0) {
        if (state.GetPendingName().GetAt(0)->type == Lex::TOK_OPERATOR || previous != Lex::TOK_ID)
            return false;
        if (Node* id = state.CreateIDNode())
            state.CreateType(static_cast<NodeID*>(id), true);
    }
    Node* last = state.GetWindow().GetNewest();
    if (!last || last->GetKind() != NT_TYPE)
        return false;
    last->AddChild(new NodeToken(token));
    return true;
}

bool CFuncBuilder::IsDeclSpecifier(Lex::Token const* token)
{
    if (!token || token->type != Lex::TOK_ID || !token->text)
        return false;
    static char const* const words[] = {"constexpr", "consteval", "constinit", "thread_local"};
    for (char const* word : words)
        if (strcmp(token->text->text, word) == 0)
            return true;
    return false;
}

bool CFuncBuilder::IsFriendStatement(CParserState const& state)
{
    return state.GetStatement().IsFriend();
}

void CFuncBuilder::DropBracketContents(CParserState& state)
{
    if (state.GetStatement().GetRoundBraces().IsEmpty())
        return;
    state.GetWindow().DropAfter(*state.GetStatement().GetRoundBraces().Top());
}

void CFuncBuilder::ReadOperatorName(CParserState& state)
{
    Lex::Token* keyword = state.GetCursor().GetActToken();
    if (!keyword || keyword->type != Lex::TOK_OPERATOR)
        return;
    Array<Lex::Token*> name;
    Lex::Token* t = TokenScan::NextSignificant(keyword);
    if (t && t->type == Lex::TOK_OPEN_ROUND) {
        // operator(): the first pair of parentheses is the name.
        Lex::Token* close = TokenScan::NextSignificant(t);
        if (!close || close->type != Lex::TOK_CLOSE_ROUND)
            return;
        name.Add(t);
        name.Add(close);
    } else {
        int const limit = 16;
        for (; t && name.GetCount() < limit; t = TokenScan::NextSignificant(t)) {
            int const type = t->type;
            // `operator,`: a comma right after the keyword is the name.
            if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_SEMI_COLON || type == Lex::TOK_OPEN_CURLY
                || type == Lex::TOK_CLOSE_CURLY || (type == Lex::TOK_COMMA && name.GetCount() > 0))
                break;
            name.Add(t);
        }
        if (!t || name.GetCount() == 0 || name.GetCount() >= limit)
            return;
    }
    for (int i = 0; i < name.GetCount(); ++i)
        state.GetPendingName().Add(name[i]);
    state.GetCursor().SkipTo(name[name.GetCount() - 1], false);
}

NodeFuncDecl* CFuncBuilder::CreateFuncDecl()
{
    CParserState& state = *m_pState;
    Scope* top = state.GetScopes().GetTopScope();
    if (!top || !state.GetWindow().GetNewest() || !top->GetInfo() || top->GetType() == SCOPE_FUNCTION
        || state.GetStatement().GetInitDecl())
        return nullptr;
    FlushTrailingReturnType(state);
    int p = state.GetWindow().GetLastIDOrOperatorPos();
    // Identifiers after the parameters are no function name: a specifier
    // with its own parentheses (`noexcept(...)`) or a trailing return type.
    int arrow = 0;
    for (int guard = 0; p > 1 && guard < CNodeWindow::SLOTS; ++guard) {
        int const after = TrailingReturnArrow(state, p);
        if (after)
            arrow = after;
        else if (!IsSpecifierWord(state.GetWindow().GetLastNode(p)))
            break;
        p = OlderIDPos(state, after ? after : p);
    }
    if (p <= 1)
        return nullptr;
    Node* name = state.GetWindow().GetLastNode(p);
    Node* after = state.GetWindow().GetLastNode(p - 1);
    NodeModifier* modifier = nullptr;
    if (p > 2) {
        Node* trailing = state.GetWindow().GetLastNode(p - 2);
        if (trailing && trailing->GetKind() == NT_MODIFIER)
            modifier = static_cast<NodeModifier*>(trailing);
    }
    if (!name || name->GetKind() != NT_ID || !after || after->GetKind() != NT_ROUND_BRACE
        || static_cast<NodeRoundBrace*>(after)->GetPrecedingNode() != name)
        return nullptr;
    NodeID* id = static_cast<NodeID*>(name);
    // A static assertion looks like a call and declares nothing.
    if (id->GetName() && id->GetName()->c_str()
        && (strcmp(id->GetName()->c_str(), "static_assert") == 0
            || strcmp(id->GetName()->c_str(), "_Static_assert") == 0))
        return nullptr;

    NodeType* returnType = nullptr;
    NodeOperator* tilde = nullptr;
    for (int back = p + 1; back < CNodeWindow::SLOTS; ++back) {
        Node* node = state.GetWindow().GetLastNode(back);
        if (!node)
            break;
        NodeTypes kind = node->GetKind();
        if (kind == NT_TYPE) {
            returnType = static_cast<NodeType*>(node);
            break;
        }
        if (kind == NT_ID) {
            returnType = state.CreateType(static_cast<NodeID*>(node), false);
            break;
        }
        if (kind == NT_OPERATOR && TokenIs(node, Lex::TOK_TILDE)) {
            tilde = static_cast<NodeOperator*>(node);
            break;
        }
        if (kind == NT_TOKEN && TokenIs(node, Lex::TOK_NEW))
            return nullptr;
    }
    // The type after `->` is what the function returns; the written return
    // type (`auto`) keeps its place in the declaration.
    for (int back = p - 2; back >= 1 && !arrow; --back)
        if (TokenIs(state.GetWindow().GetLastNode(back), Lex::TOK_PTS)
            && state.GetWindow().GetLastNode(back)->GetKind() == NT_TOKEN)
            arrow = back;
    NodeType* trailingType = nullptr;
    for (int back = arrow - 1; back >= 1 && !trailingType; --back) {
        Node* node = state.GetWindow().GetLastNode(back);
        if (node && node->GetKind() == NT_TYPE)
            trailingType = static_cast<NodeType*>(node);
    }
    // `auto f() const -> int`: the `const` before the arrow qualifies the
    // function, not the type after it.
    for (int back = arrow + 1; trailingType && back < p; ++back) {
        Node* node = state.GetWindow().GetLastNode(back);
        if (node && node->GetKind() == NT_MODIFIER)
            trailingType->ReleaseModifier(static_cast<NodeModifier*>(node));
    }

    bool const isFriend = IsFriendStatement(state);
    // A friend belongs to the enclosing file or namespace, never to the
    // class it is declared in.
    InfoWithMembers* owner = isFriend ? FriendScope(state) : GetScope(id->GetQualName());
    if (!owner)
        return nullptr;
    NodeFuncParams* params = new NodeFuncParams(static_cast<NodeRoundBrace*>(after));
    params->InitParamListInfo();
    NodeFuncDecl* decl = new NodeFuncDecl(*owner, returnType, tilde, *id, *params, modifier,
                                          state.GetCursor().GetStatementStart());
    if (trailingType) {
        // `virtual`, `static` and `inline` stand before the written `auto`:
        // they hold for the function whatever type it returns.
        TypeInfo& trailing = trailingType->GetTypeInfo();
        if (returnType) {
            TypeInfo& written = returnType->GetTypeInfo();
            trailing.SetVirtual(trailing.IsVirtual() || written.IsVirtual());
            trailing.SetStatic(trailing.IsStatic() || written.IsStatic());
            trailing.SetInline(trailing.IsInline() || written.IsInline());
        }
        decl->SetReturnTypeInfo(trailing);
    }

    if (Lex::Token* current = state.GetCursor().GetActToken()) {
        if (state.GetCursor().GetActTokenType() == Lex::TOK_SEMI_COLON) {
            decl->SetLastToken(*current);
        } else {
            Lex::Token* last = current->prev();
            while (last && last->language == Lex::Token::white_id)
                last = last->prev();
            if (last)
                decl->SetLastToken(*last);
        }
    }
    if (isFriend) {
        decl->SetFriend();
        return decl;
    }
    if (state.GetClassState().GetActClass())
        decl->GetInfo()->SetAccess(state.GetClassState().GetActAccessType());
    if (ClassInfo* cls = owner->GetClassInfo())
        decl->SetClass(cls->GetDef());
    else if (IsClassScope(top))
        decl->SetClass(&static_cast<ClassScope*>(top)->GetClassDef());
    return decl;
}

InfoWithMembers* CFuncBuilder::GetScope(QualName* name)
{
    CParserState& state = *m_pState;
    if (name) {
        Scope* scope = state.GetScopes().FindScope(state.GetScopes().GetActScope(), name->GetComponents(),
                                                   name->GetComponentCount() - 1);
        if (IsClassScope(scope))
            return &static_cast<ClassScope*>(scope)->GetClassDef().GetClassInfo();
        // `void N::g() {}` outside `namespace N`: the function is N's.
        if (scope && scope->GetType() == SCOPE_NAMESPACE && name->GetComponentCount() > 1)
            return scope->GetInfoWithWembers();
    }
    if (NodeClassDef* cls = state.GetClassState().GetActClass())
        return &cls->GetClassInfo();
    Scope* scope = state.GetScopes().GetActScope();
    if (scope && scope->GetType() == SCOPE_FILE)
        return scope->GetInfoWithWembers();
    if (state.GetScopes().GetActNamespace())
        return &state.GetScopes().GetActNamespace()->GetNSInfo();
    return nullptr;
}

NodeFuncDef* CFuncBuilder::CreateFuncDeclWithInitializer()
{
    CParserState& state = *m_pState;
    NodeFuncDecl* decl = CreateFuncDecl();
    if (!decl)
        return nullptr;
    NodeInitDecl* init = new NodeInitDecl(state.GetCursor().GetActToken());
    NodeFuncDef* def = AddFuncDef(*decl, init, nullptr);
    state.AddNode(*init);
    state.GetStatement().SetInitDecl(init);
    return def;
}

NodeFuncDecl* CFuncBuilder::CreateFuncDeclWithoutInitializer()
{
    NodeFuncDecl* decl = CreateFuncDecl();
    if (decl)
        AddFuncDecl(*decl);
    return decl;
}

NodeFuncDef* CFuncBuilder::CreateFuncDef()
{
    CParserState& state = *m_pState;
    NodeFuncDef* def = nullptr;
    NodeFuncDecl* decl = nullptr;
    if (NodeInitDecl* init = state.GetStatement().GetInitDecl()) {
        def = init->GetFunc();
        decl = def ? def->GetDecl() : nullptr;
        if (state.GetCursor().GetActToken() && state.GetCursor().GetActToken()->prev())
            init->SetLastToken(*state.GetCursor().GetActToken()->prev());
    } else {
        decl = CreateFuncDecl();
    }
    if (!decl)
        return nullptr;
    NodeBlock* body = new NodeBlock();
    state.AddNode(*body);
    state.AddBlock(*body);
    if (def)
        def->SetChild(2, body);
    else
        def = AddFuncDef(*decl, nullptr, body);
    state.EnterScope(*new FuncScope(*def));
    state.GetBlocks().SetActBlock(body);
    return def;
}

NodeFuncDef* CFuncBuilder::AddFuncDef(NodeFuncDecl& decl, NodeInitDecl* initializers, NodeBlock* body)
{
    CParserState& state = *m_pState;
    NodeFuncDef* def = new NodeFuncDef(decl, initializers, body);
    // A friend's definition is read (its body passed over) but filed
    // nowhere.
    if (decl.IsFriend())
        return def;
    if (state.IsJavaLike() && OutsideEveryClass(state, body)) {
        // Java and C# have no functions outside a class: a `}` too many
        // closed the class before this method.
        NodeID* name = decl.GetNameNode();
        Lex::Token* at = name ? name->GetLastToken() : nullptr;
        Str text;
        text.Format("method '%s' stands outside every class: is a '}' before it one too many, closing the class "
                    "early?",
                    at ? at->text->text : "");
        // Java's `record S(int x) { .. }` (C#'s `record class S(..)`,
        // `record struct S(..)` too) reads as such a method.
        auto before = [](Lex::Token* t) {
            for (t = t ? t->prev() : nullptr;
                 t && (t->language == Lex::Token::white_id || (t->flags & Lex::Token::comment_flag));)
                t = t->prev();
            return t;
        };
        Lex::Token* key = before(at);
        if (key && (key->type == Lex::TOK_CLASS || key->type == Lex::TOK_STRUCT))
            key = before(key);
        if (key && key->text && strcmp(key->text->text, "record") == 0)
            text.Format("record %s is not read by this tool: write it as a class with its fields, constructor and "
                        "accessors",
                        at->text->text);
        state.OnFatalError(text, at ? at : state.GetCursor().GetActToken());
    }
    // The member's head starts after the `;` or brace before its name.
    NodeID* named = decl.GetNameNode();
    Lex::Token* start = state.IsJavaLike() && named ? named->GetFirstToken() : nullptr;
    while (start && start->prev() && start->prev()->type != Lex::TOK_SEMI_COLON
           && start->prev()->type != Lex::TOK_OPEN_CURLY && start->prev()->type != Lex::TOK_CLOSE_CURLY)
        start = start->prev();
    Lex::Token* late = start ? WordBeforeLateModifier(start, named->GetFirstToken()) : nullptr;
    if (late) {
        // Read on, the member before would go with this method's head.
        Str text;
        text.Format("';' expected after '%s': the declaration it ends has no ';' before the next member; add the ';'",
                    late->text->text);
        state.OnFatalError(text, late);
    }
    state.AddFuncDef(*def);
    if (state.GetBlocks().GetActBlock())
        state.GetBlocks().GetActBlock()->AddChild(def);
    // A definition after the class of a method the class does not declare
    // is no mistake in a module: a higher layer may declare it, and the
    // compiler names the definitions nobody declares.
    FuncInfo* info = decl.GetInfo();
    NodeID* id = decl.GetNameNode();
    if (InfoWithMembers* owner = GetScope(id ? id->GetQualName() : nullptr)) {
        owner->SetFuncDef(*def);
        if (info)
            AdoptInfo(*owner, *info);
    }
    return def;
}

void CFuncBuilder::AddFuncDecl(NodeFuncDecl& decl)
{
    CParserState& state = *m_pState;
    if (decl.IsFriend())
        return;
    InfoWithMembers* owner = nullptr;
    if (NodeClassDef* cls = state.GetClassState().GetActClass())
        owner = &cls->GetClassInfo();
    else if (state.GetScopes().GetActNamespace())
        owner = &state.GetScopes().GetActNamespace()->GetNSInfo();
    if (owner && decl.GetInfo())
        AdoptInfo(*owner, *decl.GetInfo());
    Scope* scope = state.GetScopes().GetActScope();
    if (scope && scope->GetNode().GetKind() == NT_CLASS_DEF) {
        NodeClassDef& cls = static_cast<NodeClassDef&>(scope->GetNode());
        if (NodeBlock* body = cls.GetBody())
            body->AddChild(&decl);
    }
    state.AddFuncDecl(decl);
}
