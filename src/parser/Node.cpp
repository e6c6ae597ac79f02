/*
 * Implements what every node shares. It looks up and removes children by index, finds the nearest
 * scope up the parent chain, and derives a language code from the extension of the nearest token's
 * source file, caching the code once it is found. FuncNode::IsDecl tells a declaration from a
 * definition by comparing addresses.
 */
#include "parser/Node.h"

#include "parser/NodeToken.h"

#include <cctype>
#include <cstring>

Node::Node(NodeTypes kind) : m_Language(0), m_Kind(kind), m_pScope(nullptr) {}

Node::~Node() {}

void Node::DeleteTokens()
{
    if (NodeToken* node = GetNodeToken())
        node->DeleteToken();
}

int Node::IndexOfChild(Node const* child) const
{
    if (!child)
        return -1;
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i) == child)
            return i;
    return -1;
}

bool Node::RemoveChild(Node* child)
{
    int index = IndexOfChild(child);
    // A null child or one that belongs to another node yields -1 here, so the call returns false
    // and leaves the children unchanged.
    if (index < 0)
        return false;
    RemoveChildAt(index);
    return true;
}

Scope* Node::GetScope()
{
    for (Node* node = this; node; node = node->GetParent())
        if (node->m_pScope)
            return node->m_pScope;
    return nullptr;
}

namespace {

char const* FileOf(Lex::Token const* token)
{
    if (token->location.empty())
        return nullptr;
    return token->location.filename().name();
}

} // namespace

uint32_t Node::GetLanguage()
{
    if (m_Language != 0)
        return m_Language;
    char const* file = nullptr;
    if (Lex::Token* token = GetToken()) {
        // Tokens before this one are searched first, then the tokens after it, until one of them
        // carries a location.
        for (Lex::Token* t = token; t && !file; t = t->prev())
            file = FileOf(t);
        for (Lex::Token* t = token; t && !file; t = t->next())
            file = FileOf(t);
    }
    uint32_t language = LanguageOfFile(file);
    // An unknown result is not stored, so each later call searches again.
    if (language != 0)
        m_Language = language;
    return language;
}

uint32_t Node::LanguageOfFile(char const* fileName)
{
    if (!fileName)
        return LANG_UNKNOWN;
    char const* dot = strrchr(fileName, '.');
    if (!dot || !dot[1])
        return LANG_UNKNOWN;
    char ext[8];
    size_t n = strlen(dot + 1);
    // ext holds up to seven characters plus the terminator, which the copy below includes; a
    // longer extension counts as unknown.
    if (n >= sizeof ext)
        return LANG_UNKNOWN;
    for (size_t i = 0; i <= n; ++i)
        ext[i] = static_cast<char>(tolower(static_cast<unsigned char>(dot[1 + i])));
    static struct {
        char const* ext;
        uint32_t language;
    } const table[] = {
        {"h", LANG_CPP},     {"cpp", LANG_CPP},     {"c", LANG_CPP},    {"cs", LANG_CS},
        {"acc", LANG_ASPECT}, {"ah", LANG_ASPECT}, {"java", LANG_JAVA}, {"jak", LANG_JAK},
    };
    // Example: "Foo.CPP" is lowered to "cpp" and maps to LANG_CPP.
    for (auto const& entry : table)
        if (strcmp(ext, entry.ext) == 0)
            return entry.language;
    return LANG_UNKNOWN;
}

bool FuncNode::IsDecl()
{
    // NodeFuncDecl is the most derived class of a declaration, so its address
    // is that of the whole object.
    NodeFuncDecl* decl = GetDecl();
    return decl && static_cast<void*>(decl) == dynamic_cast<void*>(this);
}
