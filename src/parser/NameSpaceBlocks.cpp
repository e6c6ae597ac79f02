/*
 * Collects the namespace definitions that enclose a class, outermost first, and writes text that
 * reopens and closes them elsewhere: one head and " {" for each level, closing lines in reverse
 * order, and a name joined by "::". Head rebuilds each head from the tokens between the
 * `namespace` keyword and the body's `{`, or from the invocation when a macro opened the block. It
 * also hands back the bare name through its out parameter.
 */
#include "parser/NameSpaceBlocks.h"

#include "base/Name.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "parser/NodeNSDef.h"
#include "parser/SyntaxEdit.h"
#include "parser/TokenScan.h"
#include "scanner/Token.h"

#include <cctype>

NameSpaceBlocks::NameSpaceBlocks(NodeClassDef const* cls)
{
    // Parents are walked from the innermost outward, so the loop below reverses the list to put
    // the outermost block at index 0.
    Array<NodeNSDef*> inner;
    for (Node* node = cls ? cls->GetParent() : nullptr; node; node = node->GetParent())
        if (node->GetKind() == NT_NS_DEF)
            inner.Add(static_cast<NodeNSDef*>(node));
    for (int i = inner.GetCount() - 1; i >= 0; --i)
        m_Blocks.Add(inner[i]);
}

void NameSpaceBlocks::GetBlocks(Array<NodeNSDef*>& list) const
{
    list.RemoveAll();
    for (int i = 0; i < m_Blocks.GetCount(); ++i)
        list.Add(m_Blocks[i]);
}

Str NameSpaceBlocks::GetOpenText() const
{
    Str text, name;
    for (int i = 0; i < m_Blocks.GetCount(); ++i)
        text += Head(*m_Blocks[i], name) + " {\n";
    return text;
}

Str NameSpaceBlocks::GetCloseText() const
{
    Str text, name;
    for (int i = m_Blocks.GetCount() - 1; i >= 0; --i) {
        Head(*m_Blocks[i], name);
        // A macro block's name is its whole invocation, so the comment repeats that invocation.
        if (m_Blocks[i]->IsMacroBlock())
            text += "} // " + name + "\n";
        else
            text += name.IsEmpty() ? Str("} // namespace\n") : "} // namespace " + name + "\n";
    }
    return text;
}

Str NameSpaceBlocks::GetName() const
{
    Str text, name;
    for (int i = 0; i < m_Blocks.GetCount(); ++i) {
        Head(*m_Blocks[i], name);
        if (i)
            text += "::";
        text += name.IsEmpty() ? Str("(unnamed)") : name;
    }
    return text;
}

Str NameSpaceBlocks::Head(NodeNSDef& ns, Str& name)
{
    name = "";
    NodeBlock* body = ns.ChildAs<NodeBlock>(1, NT_BLOCK);
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    // The `namespace` of the head; none before the statement's start for a
    // block opened by a macro (`NS_BEGIN(v1) {`).
    Lex::Token* key = open ? open->prev() : nullptr;
    // The backward walk stops at the keyword or at the end of the statement or block before it, so
    // it never reaches the `namespace` of another definition.
    while (key && key->type != Lex::TOK_NAMESPACE && key->type != Lex::TOK_SEMI_COLON
           && key->type != Lex::TOK_OPEN_CURLY && key->type != Lex::TOK_CLOSE_CURLY)
        key = key->prev();
    if (key && (key->type != Lex::TOK_NAMESPACE || ns.IsMacroBlock()))
        key = nullptr;
    auto wordChar = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    NodeNSDecl* decl = ns.ChildAs<NodeNSDecl>(0, NT_NS_DECL);
    NodeID* id = decl ? decl->ChildAs<NodeID>(0, NT_ID) : nullptr;
    // Example: `NS_BEGIN(v1) {` gives "NS_BEGIN(v1)", with a space added only between two adjacent
    // words.
    if (ns.IsMacroBlock() && open && id && id->GetFirstToken()) {
        // The invocation is the block's head and its name.
        bool lastWord = false;
        for (Lex::Token* t = id->GetFirstToken(); t && t != open; t = t->next()) {
            if (SyntaxEdit::IsSkipped(*t))
                continue;
            bool word = wordChar(t->text->text[0]);
            if (word && lastWord)
                name += " ";
            name += t->text->text;
            lastWord = word;
        }
        return name;
    }
    // With no keyword, the head falls back to the node's name: "namespace " followed by that name,
    // or by nothing.
    if (!key) {
        if (ns.GetName())
            name = ns.GetName()->GetText();
        return "namespace " + name;
    }
    Str head;
    Lex::Token* before = key->prev();
    while (before && SyntaxEdit::IsSkipped(*before))
        before = before->prev();
    if (before && before->type == Lex::TOK_INLINE && !TokenScan::OnDirectiveLine(before))
        head = "inline ";
    head += "namespace";
    bool inName = true;
    bool lastWord = false;
    for (Lex::Token* t = key->next(); t && t != open; t = t->next()) {
        if (SyntaxEdit::IsSkipped(*t))
            continue;
        char const* text = t->text->text;
        bool word = wordChar(text[0]);
        bool inlineWord = t->type == Lex::TOK_INLINE;
        if (inName && inlineWord) {
            // `namespace a::inline v1`: the name is a::v1.
        } else if (inName) {
            // The name: words joined by "::"; a word right after a word (a
            // macro) ends it.
            if (t->type == Lex::TOK_COLON_COLON)
                name += "::";
            else if (word && !lastWord)
                name += text;
            else
                inName = false;
        }
        // head always holds at least "namespace", so its last character exists. Example: `a ::
        // inline v1` builds "namespace a::inline v1", while the name becomes "a::v1".
        if (wordChar(head[head.GetLength() - 1]) && word)
            head += " ";
        else if (head == "namespace" || head == "inline namespace")
            head += " ";
        head += text;
        // `inline` does not count as the word before, so the `v1` after it still joins the name.
        lastWord = word && !inlineWord;
    }
    return head;
}
