/*
 * Extends the round-block parser's token handling with attributes, head macros, template heads,
 * curly blocks and statement ends. ProcessToken first lets SkipAttribute consume an attribute,
 * then gives the base parser its turn, then dispatches on the token. A `{` becomes a block node
 * that is first handed to OnNewBlock, which makes it a namespace, a function body, an asm block or
 * a nested block, and only then becomes current. A `}` closes the block and may turn a class
 * body's trailing declarators into variables of the class type. A `;` makes the pending variable
 * declaration and resets the statement.
 */
#include "parser/CBaseParser.h"

#include "base/Name.h"
#include "parser/CParserState.h"
#include "parser/HeadMacroWords.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeID.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeNSDef.h"
#include "parser/NodeType.h"
#include "parser/Scope.h"
#include "parser/TokenScan.h"

#include <cstring>

namespace {

// False when the statement has no last keyword or that keyword has no token.
bool LastKeywordIs(CParserState const& state, int type)
{
    NodeKeyword* keyword = state.GetStatement().GetLastKeyword();
    Lex::Token* token = keyword ? keyword->GetToken() : nullptr;
    return token && token->type == type;
}

// White space, comments and tokens flagged as lying in an unread preprocessor branch are all
// treated as insignificant.
bool IsSignificant(Lex::Token const* token)
{
    return token->language != Lex::Token::white_id
        && (token->flags & (Lex::Token::comment_flag | Lex::Token::unread_branch_flag)) == 0;
}

// The name tokens written in the identifier (A::B has two), whatever the
// enclosing blocks add to its qualified name.
void OwnNameTokens(NodeID& id, Array<Lex::Token*>& tokens)
{
    // Walks from the identifier's first token to its last and collects the TOK_ID tokens, so
    // `A::B` yields [A, B]. If the last token is never met, the walk runs on to the end of the
    // token list.
    Lex::Token* last = id.GetLastToken();
    for (Lex::Token* t = id.GetFirstToken(); t; t = t->next()) {
        if (t->type == Lex::TOK_ID)
            tokens.Add(t);
        if (t == last)
            break;
    }
}

} // namespace

bool CBaseParser::ProcessToken()
{
    // Attributes are tried first, so their brackets never reach the round-bracket or block
    // handling.
    if (SkipAttribute())
        return true;
    if (CRoundBlockParser::ProcessToken())
        return true;
    Lex::Token* token = m_State.GetCursor().GetActToken();
    if (!token)
        return false;
    switch (m_State.GetCursor().GetActTokenType()) {
    case Lex::TOK_CLOSE_CURLY:
        CloseCurly();
        return true;
    case Lex::TOK_FRIEND:
    case Lex::TOK_TYPEDEF:
        // These become plain token nodes; CActStatement::AddNode sets its friend and type-alias
        // flags from them.
        AddNode(*new NodeToken(token));
        return true;
    case Lex::TOK_OPEN_CURLY:
        OpenCurly();
        return true;
    case Lex::TOK_REGISTER:
        AddKeyword(*new NodeKeyword(token));
        return true;
    case Lex::TOK_SEMI_COLON:
        OnTokSemiColon();
        return true;
    case Lex::TOK_TEMPLATE:
        OnTemplate();
        return true;
    default:
        // Any other token is left to the derived parser.
        return false;
    }
}

bool CBaseParser::IsAttributeName(char const* text)
{
    return strcmp(text, "alignas") == 0 || strcmp(text, "_Alignas") == 0 || strcmp(text, "__attribute__") == 0
        || strcmp(text, "__declspec") == 0;
}

Lex::Token* CBaseParser::PeekSignificant() const
{
    // Looks ahead from the token after the current one; the cursor itself does not move.
    Lex::Token* token = m_State.GetCursor().GetActToken() ? m_State.GetCursor().GetActToken()->next() : nullptr;
    while (token && !IsSignificant(token))
        token = token->next();
    return token;
}

bool CBaseParser::SkipGroup(int open, int close)
{
    CParserState& state = m_State;
    Lex::Token* token = state.GetCursor().GetActToken();
    // First step: pass insignificant tokens until `open` or a significant token is reached.
    while (token && token->type != open && !IsSignificant(token))
        token = state.GetCursor().NextToken();
    // A significant token other than `open` (the `alignas` of `alignas(8)`) is stepped over to the
    // next significant token, which should be the `(`.
    if (token && token->type != open) {
        do
            token = state.GetCursor().NextToken();
        while (token && !IsSignificant(token));
    }
    // No group opens here. The cursor has still moved, and false is returned.
    if (!token || token->type != open)
        return false;
    // Depth starts at 0 because the first turn of the loop counts the opening token itself. For
    // `__attribute__((x))` depth goes 1, 2, 1, 0, and the cursor stops on the outer `)`.
    int depth = 0;
    for (; token; token = state.GetCursor().NextToken()) {
        if (token->type == open)
            ++depth;
        else if (token->type == close && --depth == 0)
            return true;
    }
    // The file ended inside the group.
    return false;
}

bool CBaseParser::SkipAttribute()
{
    Lex::Token* token = m_State.GetCursor().GetActToken();
    if (!token)
        return false;
    if (token->type == Lex::TOK_OPEN_SQUARE) {
        // `[[` only ever opens an attribute.
        Lex::Token* next = PeekSignificant();
        // A single `[` is an array, index or lambda bracket and is left to the other handlers.
        if (!next || next->type != Lex::TOK_OPEN_SQUARE)
            return false;
        // The cursor is on the first `[`, so depth counts both brackets: `[[nodiscard]]` goes 1,
        // 2, 1, 0 and stops on the last `]`.
        SkipGroup(Lex::TOK_OPEN_SQUARE, Lex::TOK_CLOSE_SQUARE);
        return true;
    }
    if (SkipHeadMacroWord(*token))
        return true;
    // An attribute name with no `(` after it, such as a bare `alignas`, is not skipped.
    if (token->type != Lex::TOK_ID || !IsAttributeName(token->text->text))
        return false;
    Lex::Token* next = PeekSignificant();
    if (!next || next->type != Lex::TOK_OPEN_ROUND)
        return false;
    SkipGroup(Lex::TOK_OPEN_ROUND, Lex::TOK_CLOSE_ROUND);
    return true;
}

bool CBaseParser::SkipHeadMacroWord(Lex::Token& token)
{
    CParserState& state = m_State;
    // Head macro words are looked for only in sources that are not Java-like, outside any open
    // round bracket, and before the statement has an init declaration.
    if (token.type != Lex::TOK_ID || state.IsJavaLike() || !state.GetStatement().GetRoundBraces().IsEmpty()
        || state.GetStatement().GetInitDecl())
        return false;
    Scope* scope = state.GetScopes().GetActScope();
    // There must be an active scope, and it must not be a function body.
    if (!scope || scope->GetType() == SCOPE_FUNCTION)
        return false;
    NodeClassDef* cls = state.GetClassState().GetActClass();
    // The enclosing class's name, when there is one, is passed on to HeadMacroWords::End.
    Name* name = cls ? cls->GetName() : nullptr;
    // A requires-clause after the template head constrains the member and
    // is neither its return type nor its name.
    Lex::Token* end = HeadMacroWords::RequiresClauseEnd(&token);
    if (!end)
        end = HeadMacroWords::End(&token, name ? name->c_str() : nullptr, &state.GetHeadMacroMemo());
    if (!end)
        return false;
    // The cursor moves on to `end`, so the words up to it never become nodes.
    state.GetCursor().PassOver(end);
    return true;
}

void CBaseParser::OnTemplate()
{
    CParserState& state = m_State;
    // The next token is peeked before OnTemplateDef opens the head; only a `<` there is read here.
    Lex::Token* next = PeekSignificant();
    state.OnTemplateDef();
    // With no `<`, or when the state has no open template head, nothing is consumed and the
    // parameters are read as ordinary tokens.
    if (!next || next->type != Lex::TOK_LESS || !state.GetTemplateHead().GetOpen())
        return;
    Lex::Token* less = next;
    // The parameters are not read: nothing in them names a class or a
    // function of the module.
    int angle = 0;
    // `angle` counts `<` levels outside parentheses. `round` counts open parentheses, so a
    // comparison such as `(N > 2)` cannot close the head.
    int round = 0;
    // The loop also stops once a fatal error is raised; the first `<` it meets raises `angle` to
    // 1.
    for (Lex::Token* token = state.GetCursor().NextToken(); token && !state.IsFatalError();
         token = state.GetCursor().NextToken()) {
        switch (token->type) {
        case Lex::TOK_OPEN_ROUND:
            ++round;
            break;
        case Lex::TOK_CLOSE_ROUND:
            if (round > 0)
                --round;
            break;
        case Lex::TOK_OPEN_CURLY:
            // A braced default argument (`int N = int{3}>`, `f({1})`) goes on
            // with the parameters.
            if (Lex::Token* close = TokenScan::MatchingBracket(token)) {
                Lex::Token* after = TokenScan::NextSignificant(close);
                // A braced argument inside parentheses, or one whose `}` is followed by `,`, `>`
                // or `>>`, stays in the parameters. The cursor jumps to its `}`, so nothing inside
                // it is counted.
                if (round > 0
                    || (after
                        && (after->type == Lex::TOK_COMMA || after->type == Lex::TOK_GREATER
                            || after->type == Lex::TOK_RSH))) {
                    state.GetCursor().SkipTo(close, false);
                    break;
                }
            }
            // Any other `{`, including an unmatched one, is taken as a body that began before the
            // head closed. It is treated like `}` and `;`.
            [[fallthrough]];
        case Lex::TOK_CLOSE_CURLY:
        case Lex::TOK_SEMI_COLON: {
            // A head cut off: the class or function after it would be read
            // as its parameters.
            Str text;
            text.Format("the '<' of this 'template <' is never closed: the '%s' on line %d comes first; add the '>' "
                        "that ends the template parameters",
                        token->text->text, token->location.empty() ? 0 : token->location.line());
            // The error is placed at the `<` that opened the head.
            state.OnFatalError(text, less);
            return;
        }
        case Lex::TOK_LESS:
            if (round == 0)
                ++angle;
            break;
        case Lex::TOK_GREATER:
            // `<= 0` also closes the head when a `>>` earlier drove `angle` below zero.
            if (round == 0 && --angle <= 0) {
                state.CloseTemplateDef();
                return;
            }
            break;
        case Lex::TOK_RSH:
            if (round == 0) {
                // `>>` closes two levels: in `template <class T = A<int>>`, `angle` goes 1, 2,
                // then 0, and the head closes.
                angle -= 2;
                if (angle <= 0) {
                    state.CloseTemplateDef();
                    return;
                }
            }
            break;
        default:
            break;
        }
    }
}

void CBaseParser::OpenCurly()
{
    NodeBlock* block = new NodeBlock();
    // The block is added and given the pending identifier as its preceding node before OnNewBlock
    // reads them. Only afterwards does it become current and the statement reset, so the head is
    // still read in the enclosing block.
    AddNode(*block);
    block->SetPrecedingNode(m_State.CreateIDNode());
    m_State.AddBlock(*block);
    OnNewBlock(*block);
    m_State.GetBlocks().SetActBlock(block);
    m_State.ResetActStatement();
}

void CBaseParser::CloseCurly()
{
    CParserState& state = m_State;
    // The closing block and its class are taken before state.CloseCurly changes the current block.
    NodeBlock* block = state.GetBlocks().GetActBlock();
    Node* parent = block ? block->GetParent() : nullptr;
    NodeClassDef* cls = parent && parent->GetKind() == NT_CLASS_DEF ? static_cast<NodeClassDef*>(parent) : nullptr;
    state.CloseCurly();
    // Declarators are read only after a class body in a source that is not Java-like. A token
    // other than `;` must follow, and the current block must really have changed.
    if (!cls || state.IsFatalError() || state.IsJavaLike() || !state.GetCursor().GetActToken()
        || state.GetCursor().GetActTokenType() == Lex::TOK_SEMI_COLON || state.GetBlocks().GetActBlock() == block)
        return;
    // `struct A { ... } a, *p;`: the declarators are variables of the
    // enclosing scope whose type is the class.
    NodeClassDecl* head = cls->GetClassDecl();
    NodeID* name = head ? head->GetID() : nullptr;
    if (!name || !name->GetQualName())
        return;
    // typedef struct S { ... } T, *PT;: the names are aliases, not variables.
    Lex::Token* before = head->GetFirstToken() ? head->GetFirstToken()->prev() : nullptr;
    while (before && !IsSignificant(before))
        before = before->prev();
    if (before && before->type == Lex::TOK_TYPEDEF) {
        // The rest of the statement, up to the `;`, is passed over, so the alias names never
        // become variables.
        state.GetCursor().SkipUntil(Lex::TOK_SEMI_COLON, false);
        return;
    }
    // } const c;: the qualifier goes to the type, which must stay the last
    // node for the declarators.
    // Storage and other specifiers (} static s;, } inline constexpr d{};)
    // say nothing about the type and are passed over; } typedef T; names
    // aliases.
    bool isConst = false;
    // Each cv-qualifier or specifier after the `}` is passed over in turn, and `const` is
    // remembered for the type. `} static const s;` passes both words.
    while (state.GetCursor().GetActToken()
           && (state.GetCursor().GetActTokenType() == Lex::TOK_CONST
               || state.GetCursor().GetActTokenType() == Lex::TOK_VOLATILE
               || CParserState::IsSpecifierAfterBody(state.GetCursor().GetActToken()))) {
        if (state.GetCursor().GetActTokenType() == Lex::TOK_TYPEDEF) {
            state.GetCursor().SkipUntil(Lex::TOK_SEMI_COLON, false);
            return;
        }
        isConst = isConst || state.GetCursor().GetActTokenType() == Lex::TOK_CONST;
        state.GetCursor().SkipUntil(Lex::TOK_SEMI_COLON, true);
    }
    // A fresh NodeID over the head's tokens and qualified name stands for the class, so the head's
    // own ID node is not reused.
    NodeType* type =
        state.CreateType(new NodeID(name->GetFirstToken(), name->GetLastToken(), name->GetQualName()), true);
    if (type && isConst)
        type->SetIsConst();
}

void CBaseParser::OnTokSemiColon()
{
    // The declaration is made while the statement still holds its nodes; the reset then starts the
    // next statement.
    CreateVarDeclaration();
    m_State.ResetActStatement();
}

void CBaseParser::OnNewBlock(NodeBlock& block)
{
    Node* name = block.GetPrecedingNode();
    // `namespace N {`: the preceding identifier names the namespace.
    if (name && name->GetKind() == NT_ID && LastKeywordIs(m_State, Lex::TOK_NAMESPACE)) {
        AddNamespace(*static_cast<NodeID*>(name), block);
        return;
    }
    // `namespace {`: an unnamed namespace, a block like a named one.
    Lex::Token* open = block.GetFirstToken();
    Lex::Token* before = open ? open->prev() : nullptr;
    // With no identifier before the `{`, the tokens before it are looked at directly, passing
    // those TokenScan::IsBlankToken accepts.
    while (before && TokenScan::IsBlankToken(before))
        before = before->prev();
    if (before && before->type == Lex::TOK_NAMESPACE && LastKeywordIs(m_State, Lex::TOK_NAMESPACE)) {
        AddNamespace(*new NodeID(), block);
        return;
    }
    if (NodeInitDecl* init = m_State.GetStatement().GetInitDecl()) {
        // When the init declaration carries a function definition, the block becomes that
        // definition's child 2 and a function scope is entered. Otherwise the block is attached to
        // nothing here.
        if (NodeFuncDef* def = init->GetFunc()) {
            def->SetChild(2, &block);
            m_State.EnterScope(*new FuncScope(*def));
        }
        return;
    }
    if (LastKeywordIs(m_State, Lex::TOK_ASM)) {
        m_State.EnterScope(*new AsmScope(*m_State.GetStatement().GetLastKeyword()));
        return;
    }
    // A plain block is nested under the current block, which is still the enclosing one at this
    // point.
    if (m_State.GetBlocks().GetActBlock())
        m_State.GetBlocks().GetActBlock()->AddChild(&block);
}

NodeNSDef* CBaseParser::AddNamespace(NodeID& name, NodeBlock& block)
{
    CParserState& state = m_State;
    NodeNSDecl* head = new NodeNSDecl(name);
    NodeNSDef* def = new NodeNSDef(*head, &block);
    state.AddNS(*def);
    if (state.GetBlocks().GetActBlock())
        state.GetBlocks().GetActBlock()->AddChild(def);

    // namespace A::B: B's scope goes under a scope of A (the one already
    // there, else a new one without a body of its own).
    Scope* outer = state.GetScopes().GetActScope();
    // Example: `namespace A::B {` inside `namespace X`. The own tokens are [A, B], so `own` is 2.
    // The qualified components are X, A, B, so `count` is 3. The loop runs once, with i = 1: token
    // A, component A. An existing namespace scope A under X is reused, or else one is made whose
    // definition has no block. `outer` becomes A, and B's scope is entered under it.
    QualName* qualName = name.GetQualName();
    Array<Lex::Token*> tokens;
    OwnNameTokens(name, tokens);
    int own = tokens.GetCount();
    int count = qualName ? qualName->GetComponentCount() : 0;
    // `own > 1` means the name was written qualified. `own <= count` keeps the token index `i -
    // (count - own)` inside `tokens`.
    if (outer && own > 1 && own <= count) {
        for (int i = count - own; i < count - 1; ++i) {
            Lex::Token* token = tokens[i - (count - own)];
            Name* component = qualName->GetComponents()[i];
            Scope* scope = outer->GetFirstChild(component);
            if (!scope || scope->GetType() != SCOPE_NAMESPACE) {
                NodeID* id = new NodeID(token, token, qualName->GetOuter(count - 1 - i));
                scope = new NSScope(*new NodeNSDef(*new NodeNSDecl(*id), nullptr));
                outer->AddChild(*scope);
            }
            outer = scope;
        }
        state.SetScope(outer);
    }
    // The namespace's own scope is entered last, under the scope the loop set when it ran.
    state.EnterScope(*new NSScope(*def));
    return def;
}
