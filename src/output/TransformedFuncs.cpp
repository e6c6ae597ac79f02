/*
 * Records each handled function declaration with its signature key before and after renaming, and
 * answers lookups in both directions. Add appends an Entry and enters its position in three
 * MultiIndex maps: by old key, by new key and by declaration node. A lookup by key takes the
 * newest entry of that key, so a later Add with the same key shadows earlier ones without removing
 * them. The counting methods visit each declaration once to fill the composition statistics.
 */
#include "output/TransformedFuncs.h"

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
    // Example: an advice named g with no parameter list, no qualifiers and no template key gives
    // "advice g(NULL)".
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
    // Templates and constrained versions of a name are told apart by their
    // heads and constraints.
    if (!f.GetTemplateKey().IsEmpty())
        key += " [" + f.GetTemplateKey() + "]";
    return key;
}

void TransformedFuncs::Add(Str const& oldKey, Str const& newKey, NodeFuncDecl& decl)
{
    int const entry = static_cast<int>(m_Entries.size());
    // A module mostly has some methods: room for them in one step.
    if (m_Entries.empty())
        m_Entries.reserve(8);
    m_Entries.push_back(Entry{&decl, oldKey, newKey});
    // The indexes point at the texts of the entry, which stay where they are
    // when the array grows.
    m_ByOldKey.Add(m_Entries.back().m_OldKey, entry);
    m_ByNewKey.Add(m_Entries.back().m_NewKey, entry);
    FuncNode const* node = &decl;
    // Only the first Add for a node raises the count of distinct declarations; adding the same
    // node again does not.
    if (m_ByDecl.Find(node) < 0)
        ++m_DeclCount;
    m_ByDecl.Add(node, entry);
}

long TransformedFuncs::Newest(MultiIndex<int, TextKey> const& index, char const* key) const
{
    // FindLast gives a position in the index, which Value turns into an entry number; a null key
    // finds nothing.
    int const last = key ? index.FindLast(key) : -1;
    return last < 0 ? -1 : index.Value(last);
}

bool TransformedFuncs::HasTransformed(Str const& key) const { return Newest(m_ByNewKey, key) >= 0; }

NodeFuncDecl* TransformedFuncs::GetTransformed(Str const& key) const
{
    long const entry = Newest(m_ByNewKey, key);
    return entry >= 0 ? m_Entries[static_cast<size_t>(entry)].m_pDecl : nullptr;
}

bool TransformedFuncs::Has(FuncNode& node) const { return m_ByDecl.Find(&node) >= 0; }

NodeFuncDecl* TransformedFuncs::Get(FuncInfo const& f) const
{
    long const entry = Newest(m_ByOldKey, GetFuncName(f));
    return entry >= 0 ? m_Entries[static_cast<size_t>(entry)].m_pDecl : nullptr;
}

void TransformedFuncs::GetName(FuncInfo const& f, Str& oldName, Str& key) const
{
    key = GetFuncName(f);
    // f's key is looked up among the new keys, so oldName is the key it had before renaming, or
    // empty when it is not a renamed key.
    long const entry = Newest(m_ByNewKey, key);
    if (entry >= 0)
        oldName = m_Entries[static_cast<size_t>(entry)].m_OldKey;
    else
        oldName = "";
}

Str const* TransformedFuncs::GetOldKey(NodeFuncDecl const& decl) const
{
    // The declaration's old key that no later declaration took over.
    for (int e = m_ByDecl.Find(static_cast<FuncNode const*>(&decl)); e >= 0; e = m_ByDecl.Next(e)) {
        Entry const& entry = m_Entries[static_cast<size_t>(m_ByDecl.Value(e))];
        // An old key added again later for another declaration now belongs to that one, so this
        // entry is passed over.
        if (Newest(m_ByOldKey, entry.m_OldKey) == m_ByDecl.Value(e))
            return &entry.m_OldKey;
    }
    return nullptr;
}

bool TransformedFuncs::IsInlined(FOPModule* module, FOPModule* other)
{
    if (!module || !other)
        return false;
    Layer* mine = module->GetLayer();
    Layer* theirs = other->GetLayer();
    if (!mine || !theirs)
        return false;
    // The same layer always counts as inlined. Otherwise, when either layer has a decorator, both
    // must share the same one, so a decorated layer never matches an undecorated one.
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
    std::vector<std::pair<FOPModule*, FOPModule*>> refined;
    // The counters are added to and never reset. An inlined extension raises inlinedMethods as
    // well as inlinedExtensions.
    CountMethods(methods, inlinedMethods, extensions, refined);
    for (auto const& extension : refined)
        if (IsInlined(extension.first, extension.second)) {
            ++inlinedExtensions;
            ++inlinedMethods;
        }
}

void TransformedFuncs::CountMethods(int& methods, int& inlinedMethods, int& extensionCount,
                                   std::vector<std::pair<FOPModule*, FOPModule*>>& extensions) const
{
    // Each declaration once, at its first entry.
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        NodeFuncDecl* decl = m_Entries[i].m_pDecl;
        if (m_ByDecl.Value(m_ByDecl.Find(static_cast<FuncNode const*>(decl))) != static_cast<int>(i))
            continue;
        FuncInfo* f = decl->GetInfo();
        if (!f)
            continue;
        NodeFuncDef* def = decl->GetDef();
        // The method counts as inlined only when its definition's own declaration is this one;
        // virtual functions and constructors never count.
        bool definedInDecl = def && def->GetDecl() == decl;
        ++methods;
        // A refining method counts as an extension instead; whether it is inlined is decided later
        // by IsInlined on its pair of modules.
        if (f->GetRefined()) {
            ++extensionCount;
            extensions.emplace_back(f->GetModule(), f->GetRefined()->GetModule());
        } else if (definedInDecl && !f->IsVirtual() && !f->IsConstructor()) {
            ++inlinedMethods;
        }
    }
}

void TransformedFuncs::Clear()
{
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    std::vector<Entry>().swap(m_Entries);
    // Clear would keep the indexes' memory for a next filling, which a
    // released module never has.
    m_ByOldKey = {};
    m_ByNewKey = {};
    m_ByDecl = {};
    m_DeclCount = 0;
}
