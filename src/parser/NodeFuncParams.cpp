/*
 * Reads a function's parameter list both from its syntax nodes and from the raw tokens between its
 * round brackets, and edits both. InitParamListInfo first runs ReadSignature, which splits the
 * tokens at top-level commas with IsParamSeparator, keeps one FuncSignature::Param per position in
 * m_Read, sets the list's keys and may rebind a declaration's name. It then fills the info from
 * the declarations, using GetPointerDepths for pointer levels. NameUnnamed combines
 * GetDeclaratorEnds, GetParamNameTokens and m_Read to insert generated name tokens, so it has
 * ReadParam's insertion points only once ReadSignature has run.
 */
#include "parser/NodeFuncParams.h"

#include "base/Name.h"
#include "parser/NodeBrace.h"
#include "parser/NodeID.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"
#include "parser/SyntaxEdit.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

// The plain type `void`: no modifier, pointer or array.
bool IsVoid(NodeType& type)
{
    // Only a type node with exactly one child can count as void; with more children, or a null
    // first child, there is no token and the result is false.
    Lex::Token* token = type.GetChildCount() == 1 && type.ChildAt(0) ? type.ChildAt(0)->GetToken() : nullptr;
    // `void*` has another indirection than BY_VALUE, so it is a real parameter.
    return token && token->type == Lex::TOK_VOID && type.GetTypeInfo().GetIndirection() == TypeInfo::BY_VALUE;
}

// The identifiers from the token after close through the end of the body
// that follows (a constructor's initializers included); none for a
// declaration without body.
std::vector<Str> UsedAfter(Lex::Token* close)
{
    std::vector<Str> used;
    int depth = 0;
    // Caps the walk at 200000 steps, however long the text after the list is.
    int const limit = 200000;
    int steps = 0;
    // For a declaration `f(int a);` the walk meets `;` at depth 0 and yields nothing; for `f(int
    // a) : m{a} { ... }` it yields m, a and the identifiers of the body.
    for (Lex::Token* t = close ? close->next() : nullptr; t && ++steps < limit; t = t->next()) {
        // Skipped tokens neither change the depth nor get collected.
        if (SyntaxEdit::IsSkipped(*t))
            continue;
        int const type = t->type;
        if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_OPEN_SQUARE) {
            ++depth;
        } else if (type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_CLOSE_SQUARE) {
            // A closing bracket below depth 0 belongs to an enclosing construct and ends the walk.
            if (--depth < 0)
                break;
        } else if (type == Lex::TOK_CLOSE_CURLY) {
            if (--depth < 0)
                break;
            if (depth == 0) {
                // `m{x},` and `m{x} {` go on to the next initializer or the body.
                Lex::Token* next = SyntaxEdit::NextNonWhite(t);
                if (!next || (next->type != Lex::TOK_COMMA && next->type != Lex::TOK_OPEN_CURLY))
                    break;
            }
        } else if (depth == 0 && type == Lex::TOK_SEMI_COLON) {
            // A `;` at depth 0 ends a declaration without body; inside brackets it belongs to a
            // statement of the body and is passed over.
            break;
        } else if (type == Lex::TOK_ID && t->text) {
            // Duplicates are kept: each occurrence adds an entry.
            used.push_back(Str(t->text->text));
        }
    }
    return used;
}

} // namespace

NodeFuncParams::NodeFuncParams(NodeRoundBrace* brace) : Node(NT_FUNC_PARAMS), m_ParamListInfo(nullptr)
{
    // Each child of the brace is one position, so a null brace leaves the count at 0 and every
    // GetParam null.
    SetChild(0, brace);
}

NodeRoundBrace* NodeFuncParams::GetBrace() const
{
    return ChildAs<NodeRoundBrace>(0, NT_ROUND_BRACE);
}

int NodeFuncParams::GetParamCount() const
{
    NodeRoundBrace* brace = GetBrace();
    return brace ? brace->GetChildCount() : 0;
}

Node* NodeFuncParams::GetParam(int index) const
{
    NodeRoundBrace* brace = GetBrace();
    return brace ? brace->ChildAt(index) : nullptr;
}

// A separator goes only between two present parameters, so an empty first
// position never yields a leading comma.
Str NodeFuncParams::AsString()
{
    Str text("(");
    bool first = true;
    for (int i = 0; i < GetParamCount(); ++i) {
        Node* param = GetParam(i);
        // A null position adds nothing, not even a comma.
        if (!param)
            continue;
        if (!first)
            text += ",";
        first = false;
        text += param->AsString();
    }
    text += ")";
    return text;
}

// Unnamed parameters count as well (under the unnamed name), so that f(int)
// and f(int c) are one function and A() and A(const A&) are two; a lone
// `void` is no parameter at all.
bool NodeFuncParams::IsPack(int index) const
{
    // Out-of-range indexes, and so every index before ReadSignature has filled m_Read, give false.
    return index >= 0 && static_cast<size_t>(index) < m_Read.size() && m_Read[static_cast<size_t>(index)].m_bPack;
}

void NodeFuncParams::ReadSignature()
{
    NodeRoundBrace* brace = GetBrace();
    Lex::Token* open = brace ? brace->GetFirstToken() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    // With a bracket token missing, or one token standing for both, there is nothing between them
    // to read; m_Read and the keys stay as they were.
    if (!open || !close || open == close)
        return;
    // Gathered once and handed to every ReadParam call of this list.
    std::vector<Str> used = UsedAfter(close);
    std::vector<Str> keys;
    int position = 0;
    int depth = 0;
    Lex::Token* start = open->next();
    for (Lex::Token* t = open->next(); t; t = t->next()) {
        bool const end = t == close;
        // Only a non-skipped top-level comma or the closing `)` ends a segment; the `&&` keeps
        // skipped tokens from reaching IsParamSeparator, so they never change the depth.
        if (!end && !(!SyntaxEdit::IsSkipped(*t) && IsParamSeparator(*t, depth)))
            continue;
        FuncSignature::Param param;
        // An empty segment, as in `f()`, keeps a default Param, so m_Read still gets one entry per
        // position.
        if (start != t)
            param = FuncSignature::ReadParam(start, t->prev(), &used);
        // The next segment starts after the separator; after `)` this value is not used again.
        start = t->next();
        m_Read.push_back(param);
        Node* node = GetParam(position++);
        // A lone `void` is no parameter.
        bool const isVoid = end && position == 1 && param.m_Key == "void";
        if (!param.m_Key.IsEmpty() && !isVoid)
            keys.push_back(param.m_Key);
        if (node && node->GetKind() == NT_VAR_DECL && !param.m_Key.IsEmpty()) {
            NodeVariableList* list = static_cast<NodeVarDecl*>(node)->GetVariableList();
            Node* first = list ? list->ChildAt(0) : nullptr;
            NodeID* id = first && first->GetKind() == NT_ASSIGNMENT ? static_cast<NodeAssignment*>(first)->GetID()
                                                                     : nullptr;
            Lex::Token* taken = id ? id->GetFirstToken() : nullptr;
            bool const plainID = id && id->GetFirstToken() == id->GetLastToken();
            // The declaration's name is replaced only when its first declarator is missing or a
            // single-token id other than the name ReadParam found; a multi-token id is left alone.
            if (list && taken != param.m_pName && (!id || plainID)) {
                // The old declarator goes; if ReadParam found no name, none is put in its place.
                if (first)
                    list->RemoveChild(first);
                if (Lex::Token* name = param.m_pName)
                    list->AddChild(new NodeAssignment(
                        new NodeID(name, name, QualName::GetName(name->text ? name->text->text : ""))));
            }
        }
        if (end)
            break;
    }
    // The keys are set once, after every segment, in parameter order.
    m_ParamListInfo.SetKeys(std::move(keys));
}

void NodeFuncParams::InitParamListInfo()
{
    // ReadSignature goes first so that the names it rebinds are the ones read below.
    ReadSignature();
    int const count = GetParamCount();
    // One depth per token position, matched to GetParam by index.
    Array<int> depths = GetPointerDepths();
    for (int i = 0; i < count; ++i) {
        Node* param = GetParam(i);
        Lex::Token* token = param && param->GetKind() == NT_TOKEN ? param->GetToken() : nullptr;
        if (token && token->type == Lex::TOK_ELLIPSIS) {
            // A C variadic list: f(int, ...) is not f(int).
            m_ParamListInfo.AddChild(*Info::Unnamed(), *new TypeInfo(Name::GetName("...")));
            continue;
        }
        // Non-declarations are skipped without shifting the index used for depths.
        if (!param || param->GetKind() != NT_VAR_DECL)
            continue;
        NodeVarDecl* decl = static_cast<NodeVarDecl*>(param);
        NodeVariableList* list = decl->GetVariableList();
        NodeType* type = decl->GetType();
        if (!type)
            continue;
        Node* declarator = list ? list->ChildAt(0) : nullptr;
        Node* id = declarator ? declarator->ChildAt(0) : nullptr;
        Name* name = id ? id->GetName() : nullptr;
        if (!name) {
            // A lone unnamed `void` adds nothing; `void` among several parameters, or a named one,
            // is still added under a name.
            if (count == 1 && IsVoid(*type))
                continue;
            name = Info::Unnamed();
        }
        // Beyond the one level the type records, pointer levels and a
        // decayed array go into the name: `f(int*)` and `f(int**)` are two
        // methods, `f(int a[])` and `f(int*)` one.
        TypeInfo* info = &type->GetTypeInfo();
        // A missing depth counts as -1, which is never above recorded, so the type stays as read.
        int pointers = i < depths.GetCount() ? depths[i] : -1;
        int recorded = info->GetIndirection() == TypeInfo::POINTER ? 1 : 0;
        // `int** p`: pointers 2 against 1 recorded gives the name "int*" marked POINTER; `int
        // a[]`: pointers 1 against 0 gives "int" marked POINTER, the same as `int*`. Reference
        // types are left as read.
        if (pointers > recorded && info->GetIndirection() != TypeInfo::REFERENCE
            && info->GetIndirection() != TypeInfo::RVALUE_REFERENCE) {
            Str spelled = info->GetName() ? info->GetName()->c_str() : "";
            for (int k = 1; k < pointers; ++k)
                spelled += "*";
            // A new TypeInfo is made, so the declaration's own type node keeps its info unchanged.
            TypeInfo* decayed = new TypeInfo(Name::GetName(spelled.GetBuffer()));
            decayed->SetIndirection(TypeInfo::POINTER);
            decayed->SetConst(info->IsConst());
            info = decayed;
        }
        m_ParamListInfo.AddChild(*name, *info);
    }
}

bool NodeFuncParams::IsParamSeparator(Lex::Token const& t, int& depth)
{
    // A token without text is judged by its type alone.
    char const* word = t.text ? t.text->text : "";
    // `<` is matched by text and always opens a level, so the comma in `std::map<K, V> m` is no
    // separator; closers at depth 0 change nothing, and `>>` closes two levels at once (from 2 in
    // `A<B<C>>` back to 0), never going below 0.
    if (t.type == Lex::TOK_OPEN_ROUND || t.type == Lex::TOK_OPEN_CURLY || t.type == Lex::TOK_OPEN_SQUARE ||
        std::strcmp(word, "<") == 0)
        ++depth;
    else if ((t.type == Lex::TOK_CLOSE_ROUND || t.type == Lex::TOK_CLOSE_CURLY || t.type == Lex::TOK_CLOSE_SQUARE ||
              std::strcmp(word, ">") == 0) && depth > 0)
        --depth;
    else if (std::strcmp(word, ">>") == 0)
        depth = depth > 2 ? depth - 2 : 0;
    else
        return depth == 0 && t.type == Lex::TOK_COMMA;
    // Any bracket or angle token is never a separator; only a comma at depth 0 returns true above.
    return false;
}

Array<int> NodeFuncParams::GetPointerDepths()
{
    Array<int> depths;
    NodeRoundBrace* brace = GetBrace();
    Lex::Token* open = brace ? brace->GetFirstToken() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    if (!open || !close || open == close)
        return depths;
    // pointers becomes -1 once the declarator is a function or array reference and stays so for
    // the rest of the parameter.
    int depth = 0, pointers = 0;
    bool inValue = false; // in a default argument, which may hold anything
    for (Lex::Token* t = open->next(); t; t = t->next()) {
        if (t == close) {
            // The `)` closes the last parameter; for `()` this still adds one entry (0), like the
            // one position ReadSignature records.
            depths.Add(pointers);
            break;
        }
        // The depth before this token decides: a top-level `[` or `(` is seen at 0 even though
        // IsParamSeparator raises the depth for it, while a `*` inside `(*)` or template arguments
        // is not counted.
        int const outer = depth;
        if (IsParamSeparator(*t, depth)) {
            depths.Add(pointers);
            pointers = 0;
            // A default value ends at the separator, so the next parameter is counted again.
            inValue = false;
        } else if (outer != 0 || inValue || SyntaxEdit::IsSkipped(*t)) {
        } else if (t->type == Lex::TOK_ASSIGN) {
            inValue = true;
        } else if ((t->type == Lex::TOK_MUL || t->type == Lex::TOK_OPEN_SQUARE) && pointers >= 0) {
            // `int* p[]` counts `*` and `[` for 2, the depth it has once the array decays; `&` is
            // not counted.
            ++pointers;
        } else if (t->type == Lex::TOK_OPEN_ROUND) {
            // `int (*f)(int)` or `int (&a)[3]`: a top-level `(` sets -1, and the `>= 0` test keeps
            // later `*` or `[` from counting.
            pointers = -1;
        }
    }
    return depths;
}

// Only named parameter declarations give a name; a separator goes only
// between two names, so a forwarding call never gets an empty argument.
Str NodeFuncParams::GetParamNames(Str const& separator)
{
    Str text;
    bool first = true;
    for (int i = 0; i < GetParamCount(); ++i) {
        Node* param = GetParam(i);
        if (!param || param->GetKind() != NT_VAR_DECL)
            continue;
        NodeVariableList* list = static_cast<NodeVarDecl*>(param)->GetVariableList();
        // Declarations whose list prints empty add neither text nor separator.
        Str names = list ? list->AsString() : Str();
        if (names.IsEmpty())
            continue;
        if (!first)
            text += separator;
        first = false;
        text += names;
    }
    return text;
}

Array<Lex::Token*> NodeFuncParams::GetParamNameTokens()
{
    Array<Lex::Token*> names;
    for (int i = 0; i < GetParamCount(); ++i) {
        Node* param = GetParam(i);
        Lex::Token* name = nullptr;
        if (param && param->GetKind() == NT_VAR_DECL) {
            NodeVariableList* list = static_cast<NodeVarDecl*>(param)->GetVariableList();
            Node* first = list ? list->ChildAt(0) : nullptr;
            // Only the first declarator's id is looked at, and its first token is taken, which for
            // a qualified id is its leading component.
            NodeID* id = first && first->GetKind() == NT_ASSIGNMENT ? static_cast<NodeAssignment*>(first)->GetID() : nullptr;
            name = id ? id->GetFirstToken() : nullptr;
        }
        // Every position adds an entry, null or not, so the array is indexed like GetParam.
        names.Add(name);
    }
    return names;
}

Array<Lex::Token*> NodeFuncParams::GetDeclaratorEnds(Array<bool>* plain)
{
    Array<Lex::Token*> ends;
    if (plain)
        plain->RemoveAll();
    NodeRoundBrace* brace = GetBrace();
    Lex::Token* open = brace ? brace->GetFirstToken() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    if (!open || !close || open == close)
        return ends;
    int depth = 0;
    bool inValue = false;      // past the `=` of a default argument
    bool simple = true;        // no bracket or parenthesis in the declarator
    Lex::Token* end = nullptr; // the last significant token of the declarator
    for (Lex::Token* t = open->next(); t; t = t->next()) {
        int const type = t->type;
        // This test comes before the bracket updates, so the list's own `)` ends the last
        // parameter instead of lowering the depth.
        if (depth == 0 && (type == Lex::TOK_COMMA || t == close)) {
            ends.Add(end);
            if (plain)
                plain->Add(simple);
            if (t == close)
                break;
            inValue = false;
            simple = true;
            end = nullptr;
            continue;
        }
        // Angle brackets count only outside default values, where `<` may be a comparison; round,
        // square and curly brackets count everywhere, so the comma in `= g(1, 2)` does not split;
        // a template type such as `std::vector<int>` stays plain.
        if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE || type == Lex::TOK_OPEN_CURLY
            || (type == Lex::TOK_LESS && !inValue)) {
            if (depth == 0 && !inValue && type != Lex::TOK_LESS)
                simple = false;
            ++depth;
        } else if (type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_CLOSE_SQUARE || type == Lex::TOK_CLOSE_CURLY
                   || (type == Lex::TOK_GREATER && !inValue)) {
            --depth;
        } else if (type == Lex::TOK_RSH && !inValue) {
            depth -= 2;
        } else if (depth == 0 && type == Lex::TOK_ASSIGN) {
            // The `=` and everything after it are never taken as the end: `int x = 5` ends at `x`,
            // an unnamed `int = 5` at `int`.
            inValue = true;
            continue;
        }
        // `int a[3]` ends at `]` with plain false; skipped tokens never become the end.
        if (!inValue && !SyntaxEdit::IsSkipped(*t))
            end = t;
    }
    return ends;
}

bool NodeFuncParams::NameUnnamed(char const* prefix)
{
    Array<bool> plain;
    Array<Lex::Token*> ends = GetDeclaratorEnds(&plain);
    Array<Lex::Token*> names = GetParamNameTokens();
    bool allNamed = true;
    // ends comes from the tokens and names from the nodes, so only positions both cover are
    // visited.
    for (int i = 0; i < ends.GetCount() && i < names.GetCount(); ++i) {
        Node* param = GetParam(i);
        // A lone `void` is recognised by its printed text and left unnamed.
        if (names[i] || !ends[i] || !param || param->GetKind() != NT_VAR_DECL
            || (GetParamCount() == 1 && param->AsString() == "void"))
            continue;
        NodeVariableList* list = static_cast<NodeVarDecl*>(param)->GetVariableList();
        // Where the declarator's name goes: after the type (and inside the
        // brackets of `int (*)(int)`, before the bounds of `int [3]`).
        Lex::Token* after = static_cast<size_t>(i) < m_Read.size() ? m_Read[static_cast<size_t>(i)].m_pNameAfter : nullptr;
        // Without a point recorded by ReadParam, a plain declarator takes the name right after its
        // last token.
        if (!after && plain[i])
            after = ends[i];
        if (!after || !list) {
            // An array or function declarator with no recorded point stays unnamed and makes the
            // result false.
            allNamed = false;
            continue;
        }
        Str name;
        // Positions count from 1: prefix "p" gives "p1" for the first parameter and "p3" for the
        // third, whatever the others are called.
        name.Format("%s%d", prefix, i + 1);
        Lex::Token* token = &SyntaxEdit::NewToken(Lex::TOK_ID, Lex::Token::cpp_id, name.GetBuffer());
        // On the parameter's line: no line directive inside the list.
        token->location = after->location;
        after->AddTokenAfter(*token);
        // A blank goes between anchor and name, so `int` becomes `int p1` rather than `intp1`; it
        // gets the same location.
        token->AddTokenBefore(SyntaxEdit::NewBlank()).location = token->location;
        // The node is added too, so GetParamNameTokens and GetParamNames then see the new name.
        list->AddChild(new NodeAssignment(new NodeID(token, token, QualName::GetName(name.GetBuffer()))));
    }
    return allNamed;
}
