#include "output/TransformedFuncs.h"

#include "base/Map.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "output/LayerDecorator.h"
#include "parser/Info.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"

TransformedFuncs::TransformedFuncs() = default;

TransformedFuncs::~TransformedFuncs() = default;

Str TransformedFuncs::GetFuncName(FuncInfo const& f)
{
    Str key;
    if (f.GetAopType() == AOPInfo::AOP_POINTCUT)
        key = "pointcut ";
    else if (f.GetAopType() == AOPInfo::AOP_ADVICE)
        key = "advice ";
    key += f.GetStrName();
    key += "(";
    if (f.GetParams())
        key += f.GetParams()->TypesAsString();
    else
        key += "NULL";
    key += ")";
    if (!f.GetQualifiers().IsEmpty()) {
        key += " ";
        key += f.GetQualifiers();
    }
    return key;
}

void TransformedFuncs::Add(Str const& oldKey, Str const& newKey, NodeFuncDecl& decl)
{
    uint32_t const entry = static_cast<uint32_t>(m_Entries.size());
    m_Entries.push_back(Entry{&decl, oldKey, newKey, HashString(oldKey), HashString(newKey)});
    Enter(OldKey, entry, false);
    Enter(NewKey, entry, false);
    if (Enter(Decl, entry, true))
        ++m_DeclCount;
}

bool TransformedFuncs::HasTransformed(Str const& key) const { return Find(NewKey, key) >= 0; }

NodeFuncDecl* TransformedFuncs::GetTransformed(Str const& key) const
{
    long const entry = Find(NewKey, key);
    return entry >= 0 ? m_Entries[static_cast<size_t>(entry)].m_pDecl : nullptr;
}

bool TransformedFuncs::Has(FuncNode& node) const { return FindDecl(node) >= 0; }

NodeFuncDecl* TransformedFuncs::Get(FuncInfo const& f) const
{
    long const entry = Find(OldKey, GetFuncName(f));
    return entry >= 0 ? m_Entries[static_cast<size_t>(entry)].m_pDecl : nullptr;
}

void TransformedFuncs::GetName(FuncInfo const& f, Str& oldName, Str& key) const
{
    key = GetFuncName(f);
    long const entry = Find(NewKey, key);
    if (entry >= 0)
        oldName = m_Entries[static_cast<size_t>(entry)].m_OldKey;
    else
        oldName = "";
}

Str const* TransformedFuncs::GetOldKey(NodeFuncDecl const& decl) const
{
    long const first = FindDecl(decl);
    if (first < 0)
        return nullptr;
    // A declaration is entered once, so its first entry is the one, unless a
    // later declaration took its old key; then a later entry of it may hold
    // another.
    for (size_t i = static_cast<size_t>(first); i < m_Entries.size(); ++i) {
        Entry const& entry = m_Entries[i];
        if (entry.m_pDecl == &decl && Find(OldKey, entry.m_OldKey) == static_cast<long>(i))
            return &entry.m_OldKey;
    }
    return nullptr;
}

uint32_t TransformedFuncs::HashOf(Entry const& entry, KeyKind kind)
{
    return kind == OldKey ? entry.m_OldHash
           : kind == NewKey ? entry.m_NewHash
                            : HashPointer(static_cast<FuncNode const*>(entry.m_pDecl));
}

size_t TransformedFuncs::FindSlot(KeyKind kind, uint32_t hash, char const* text, FuncNode const* decl) const
{
    Slots const& slots = m_Tables[kind];
    size_t const mask = slots.size() - 1;
    unsigned const bits = static_cast<unsigned>(__builtin_ctzll(slots.size()));
    for (size_t i = (hash * 2654435769u) >> (32 - bits);; i = (i + 1) & mask) {
        uint32_t const number = slots[i];
        if (number == 0)
            return i;
        Entry const& entry = m_Entries[number - 1];
        if (kind == Decl ? static_cast<FuncNode const*>(entry.m_pDecl) == decl
                         : HashOf(entry, kind) == hash && (kind == OldKey ? entry.m_OldKey : entry.m_NewKey) == text)
            return i;
    }
}

long TransformedFuncs::Find(KeyKind kind, char const* text) const
{
    if (m_Tables[kind].empty() || !text)
        return -1;
    return static_cast<long>(m_Tables[kind][FindSlot(kind, HashString(text), text, nullptr)]) - 1;
}

long TransformedFuncs::FindDecl(FuncNode const& decl) const
{
    if (m_Tables[Decl].empty())
        return -1;
    return static_cast<long>(m_Tables[Decl][FindSlot(Decl, HashPointer(&decl), nullptr, &decl)]) - 1;
}

bool TransformedFuncs::Enter(KeyKind kind, uint32_t entry, bool keepOlder)
{
    if ((m_Used[kind] + 1) * 2 > m_Tables[kind].size())
        Grow(kind);
    Entry const& e = m_Entries[entry];
    char const* text = kind == OldKey ? e.m_OldKey.GetBuffer() : e.m_NewKey.GetBuffer();
    uint32_t& number = m_Tables[kind][FindSlot(kind, HashOf(e, kind), text, e.m_pDecl)];
    bool const added = number == 0;
    if (added)
        ++m_Used[kind];
    if (added || !keepOlder)
        number = entry + 1;
    return added;
}

void TransformedFuncs::Grow(KeyKind kind)
{
    // Eight slots to start with: most modules have a few methods.
    Slots old = std::move(m_Tables[kind]);
    m_Tables[kind].assign(old.empty() ? 8 : 2 * old.size(), 0);
    for (uint32_t number : old)
        if (number) {
            Entry const& e = m_Entries[number - 1];
            char const* text = kind == OldKey ? e.m_OldKey.GetBuffer() : e.m_NewKey.GetBuffer();
            m_Tables[kind][FindSlot(kind, HashOf(e, kind), text, e.m_pDecl)] = number;
        }
}

bool TransformedFuncs::IsInlined(FOPModule* module, FuncInfo* other)
{
    if (!module || !other || !other->GetModule())
        return false;
    Layer* mine = module->GetLayer();
    Layer* theirs = other->GetModule()->GetLayer();
    if (!mine || !theirs)
        return false;
    if (mine == theirs)
        return true;
    LayerDecorator* a = LayerDecorator::Of(*mine);
    LayerDecorator* b = LayerDecorator::Of(*theirs);
    if (a || b)
        return a == b;
    // Without decorators the binding units are compared by name.
    return mine->GetBindingName() == theirs->GetBindingName();
}

void TransformedFuncs::GetMethodCount(int& methods, int& inlinedMethods, int& extensions,
                                      int& inlinedExtensions) const
{
    std::vector<std::pair<FOPModule*, FuncInfo*>> refined;
    CountMethods(methods, inlinedMethods, extensions, refined);
    for (auto const& extension : refined)
        if (IsInlined(extension.first, extension.second)) {
            ++inlinedExtensions;
            ++inlinedMethods;
        }
}

void TransformedFuncs::CountMethods(int& methods, int& inlinedMethods, int& extensionCount,
                                   std::vector<std::pair<FOPModule*, FuncInfo*>>& extensions) const
{
    // Each declaration once, at its first entry.
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        NodeFuncDecl* decl = m_Entries[i].m_pDecl;
        if (FindDecl(*decl) != static_cast<long>(i))
            continue;
        FuncInfo* f = decl->GetInfo();
        if (!f)
            continue;
        NodeFuncDef* def = decl->GetDef();
        bool definedInDecl = def && def->GetDecl() == decl;
        ++methods;
        if (f->GetRefined()) {
            ++extensionCount;
            extensions.emplace_back(f->GetModule(), f->GetRefined());
        } else if (definedInDecl && !f->IsVirtual() && !f->IsConstructor()) {
            ++inlinedMethods;
        }
    }
}
