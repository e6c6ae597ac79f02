// Builds the nodes of a function from scanned text, as the function builder
// of the parser does: modifiers and return type, `~`, name, parameters,
// trailing modifier, initializer list and body.
#pragma once

#include "Scanned.h"

#include "base/Array.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeModifier.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"

#include <vector>

namespace testutil {

// Every scan in the builder skips whitespace and comment tokens, so only tokens that carry syntax
// decide where names, types and brackets are.
inline bool Significant(Lex::Token* t)
{
    return t->language != Lex::Token::white_id && t->language != Lex::Token::comment_id;
}

// Starts at the token after t and returns nullptr when only whitespace or comments remain before
// the list ends.
inline Lex::Token* NextSig(Lex::Token* t)
{
    for (t = t->next(); t && !Significant(t); t = t->next()) {
    }
    return t;
}

inline Lex::Token* PrevSig(Lex::Token* t)
{
    for (t = t->prev(); t && !Significant(t); t = t->prev()) {
    }
    return t;
}

// The bracket that closes the one at open.
inline Lex::Token* Closing(Lex::Token* open)
{
    // Depth counts only tokens of open's own type. For `f(a(b))`, starting at the first `(`, depth
    // goes 1, 2, then the two `)` bring it to 1 and 0, and the outer `)` is returned.
    int depth = 0;
    for (Lex::Token* t = open; t; t = t->next()) {
        if (t->type == open->type)
            ++depth;
        if ((open->type == Lex::TOK_OPEN_ROUND && t->type == Lex::TOK_CLOSE_ROUND)
            || (open->type == Lex::TOK_OPEN_CURLY && t->type == Lex::TOK_CLOSE_CURLY))
            if (--depth == 0)
                return t;
    }
    // Reached when the brackets never balance, or when open is neither a round nor a curly opening
    // bracket.
    return nullptr;
}

// The same test is used both for the leading run of keywords before the type and for the single
// keyword allowed after the parameter list.
inline bool IsModifier(int type)
{
    switch (type) {
    case Lex::TOK_CONST:
    case Lex::TOK_EXPLICIT:
    case Lex::TOK_INLINE:
    case Lex::TOK_STATIC:
    case Lex::TOK_VIRTUAL:
    case Lex::TOK_OVERRIDE:
        return true;
    default:
        return false;
    }
}

// Builds the nodes of the function whose parameter list opens at `open`,
// as the function builder does: modifiers and return type, `~`, name,
// parameters, trailing modifier, init list and body.
struct Func {
    // Set for every built function, whether or not it has a body.
    NodeFuncDecl* decl = nullptr;
    // Stays null when the signature is followed by `;` or by the end of the tokens.
    NodeFuncDef* def = nullptr;
};

// open must be a `(` whose matching `)` is in the same token list. cls, when given, is attached to
// the declaration, which makes it a member of that class.
inline Func Build(Scanned& s, InfoWithMembers& scope, Lex::Token* open, NodeClassDef* cls = nullptr)
{
    // The name ends at the identifier before `(` and is extended leftwards over each `Outer::`
    // pair, so in `X::X(` nameFirst is the first `X` and nameLast the second. A `::` with no
    // identifier before it stops the extension.
    Lex::Token* nameLast = PrevSig(open);
    Lex::Token* nameFirst = nameLast;
    for (Lex::Token* p = PrevSig(nameFirst); p && p->type == Lex::TOK_COLON_COLON; p = PrevSig(nameFirst)) {
        Lex::Token* outer = PrevSig(p);
        if (!outer || outer->type != Lex::TOK_ID)
            break;
        nameFirst = outer;
    }
    NodeID* id = s.Id(nameFirst, nameLast);

    Lex::Token* t = PrevSig(nameFirst);
    NodeOperator* op = nullptr;
    // A `~` right before the name becomes the operator node, so it belongs neither to the name nor
    // to the return type.
    if (t && t->type == Lex::TOK_TILDE) {
        op = new NodeOperator(t);
        t = PrevSig(t);
    }
    // Tokens are gathered back to the previous `;`, `{` or `}` and inserted at the front, so they
    // end up in source order.
    std::vector<Lex::Token*> before;
    for (; t && t->type != Lex::TOK_SEMI_COLON && t->type != Lex::TOK_CLOSE_CURLY && t->type != Lex::TOK_OPEN_CURLY;
         t = PrevSig(t))
        before.insert(before.begin(), t);
    Array<NodeModifier*> modifiers;
    Lex::Token* typeToken = nullptr;
    std::vector<Lex::Token*> marks;
    // With several plain tokens the last one becomes the type, so `unsigned int` keeps only `int`.
    for (Lex::Token* b : before) {
        if (IsModifier(b->type))
            modifiers.Add(new NodeModifier(b));
        else if (b->type == Lex::TOK_MUL || b->type == Lex::TOK_AND)
            marks.push_back(b);
        else
            typeToken = b;
    }
    NodeType* type = nullptr;
    // An identifier type becomes a NodeID that carries the modifiers, and a keyword type becomes a
    // plain token node. With no type at all, as for `X()` or `~X()`, the modifiers go onto the
    // function name instead.
    if (typeToken && typeToken->type == Lex::TOK_ID) {
        NodeID* typeId = s.Id(typeToken);
        typeId->SetModifiers(modifiers);
        type = new NodeType(*typeId);
    } else if (typeToken) {
        type = new NodeType(*new NodeToken(typeToken));
    } else {
        id->SetModifiers(modifiers);
    }
    if (type) {
        type->AddModifiers(modifiers);
        // The marks become operator children of the type, so `int*` gives a NodeType with one `*`
        // child.
        for (Lex::Token* m : marks)
            type->AddChild(new NodeOperator(m));
    }

    Lex::Token* close = Closing(open);
    NodeRoundBrace* brace = new NodeRoundBrace(open);
    brace->SetLastToken(*close);
    // Parameters are split at every comma. A piece's first token is its type, and when the piece
    // has more tokens its last one is the name: `int a` gives a NodeVarDecl for a, while a lone
    // `int` gives only the type.
    std::vector<Lex::Token*> piece;
    auto flush = [&] {
        if (piece.empty())
            return;
        Lex::Token* first = piece.front();
        NodeType* paramType =
            first->type == Lex::TOK_ID ? new NodeType(*s.Id(first)) : new NodeType(*new NodeToken(first));
        if (piece.size() == 1) {
            brace->AddChild(paramType);
        } else {
            NodeVarDecl* param = new NodeVarDecl(paramType);
            param->GetVariableList()->AddChild(new NodeAssignment(s.Id(piece.back())));
            brace->AddChild(param);
        }
        piece.clear();
    };
    for (Lex::Token* p = NextSig(open); p && p != close; p = NextSig(p)) {
        if (p->type == Lex::TOK_COMMA)
            flush();
        else
            piece.push_back(p);
    }
    flush();
    NodeFuncParams* params = new NodeFuncParams(brace);
    // Runs once every parameter has been added to the brace.
    params->InitParamListInfo();

    t = NextSig(close);
    NodeModifier* trailing = nullptr;
    // A single modifier after `)`, such as `const`, is the trailing modifier.
    if (t && IsModifier(t->type)) {
        trailing = new NodeModifier(t);
        t = NextSig(t);
    }
    Func f;
    f.decl = new NodeFuncDecl(scope, type, op, *id, *params, trailing);
    if (cls)
        f.decl->SetClass(cls);
    // A pure declaration ends at its `;`. When the text ends instead, it keeps the last token it
    // was built with, and def stays null.
    if (!t || t->type == Lex::TOK_SEMI_COLON) {
        if (t)
            f.decl->SetLastToken(*t);
        return f;
    }
    NodeInitDecl* init = nullptr;
    // Round groups are jumped whole, so the scan for the body's `{` never stops inside an
    // initializer's parentheses.
    if (t->type == Lex::TOK_COLON) {
        init = new NodeInitDecl(t);
        while (t && t->type != Lex::TOK_OPEN_CURLY)
            t = t->type == Lex::TOK_OPEN_ROUND ? NextSig(Closing(t)) : NextSig(t);
        init->SetLastToken(*PrevSig(t));
    }
    // For `X::X() : a(1) {}` the declaration ends at the `)` before `:`. Without an init list it
    // ends at the token before `{`.
    f.decl->SetLastToken(*PrevSig(init ? init->GetFirstToken() : t));
    NodeBlock* body = new NodeBlock(t);
    body->SetLastToken(*Closing(t));
    f.def = new NodeFuncDef(*f.decl, init, body);
    return f;
}

} // namespace testutil
