// The functions of one feature module whose declarations a transformation
// has handled, by signature key before and after renaming. It also yields the
// method counts of the composition statistics.
//
// Every module of a product line keeps one, with an entry per method: the
// entries lie in one array, one per Add, and three small look-up tables of
// entry numbers find the newest entry of an old key and of a new key, and
// the first entry of a declaration.
#pragma once

#include "base/Str.h"

#include <cstdint>
#include <utility>
#include <vector>

class FOPModule;
class FuncInfo;
class FuncNode;
class NodeFuncDecl;

class TransformedFuncs {
public:
    TransformedFuncs();
    ~TransformedFuncs();
    TransformedFuncs(TransformedFuncs const&) = delete;
    TransformedFuncs& operator=(TransformedFuncs const&) = delete;

    // "name(types)" with "~" for a destructor, "NULL" for a function without
    // parameter list, "pointcut "/"advice " in front for aspect functions.
    static Str GetFuncName(FuncInfo const& f);

    // Records decl under both keys and the keys under each other; a key
    // entered before now stands for decl and the other key of this call.
    void Add(Str const& oldKey, Str const& newKey, NodeFuncDecl& decl);
    // True when key is a key given after renaming.
    bool HasTransformed(Str const& key) const;
    NodeFuncDecl* GetTransformed(Str const& key) const;
    bool Has(FuncNode& node) const;
    // The declaration recorded under the function's key before renaming.
    NodeFuncDecl* Get(FuncInfo const& f) const;
    // key = GetFuncName(f); oldName = the old key of key as a new key.
    void GetName(FuncInfo const& f, Str& oldName, Str& key) const;
    // The key before renaming under which decl is still recorded; null when
    // it is not (or a later declaration took that key).
    Str const* GetOldKey(NodeFuncDecl const& decl) const;

    // Both modules exist and their layers share a binding unit.
    static bool IsInlined(FOPModule* module, FuncInfo* other);
    // Adds this module's counts to the four counters.
    void GetMethodCount(int& methods, int& inlinedMethods, int& extensions, int& inlinedExtensions) const;
    // GetMethodCount but for whether an extension is inlined: each
    // extension's module and refined function is added to extensions, for
    // IsInlined to be asked. Reads the model only.
    void CountMethods(int& methods, int& inlinedMethods, int& extensionCount,
                      std::vector<std::pair<FOPModule*, FuncInfo*>>& extensions) const;

    // The number of different declarations recorded.
    int GetTransformedCount() const { return m_DeclCount; }

private:
    struct Entry {
        NodeFuncDecl* m_pDecl;
        Str m_OldKey;
        Str m_NewKey;
        uint32_t m_OldHash;
        uint32_t m_NewHash;
    };
    enum KeyKind { OldKey, NewKey, Decl };

    // A look-up table: open addressing with linear probing over a power of
    // two slots, at most half of them used; a slot holds an entry number
    // plus one, 0 when free.
    using Slots = std::vector<uint32_t>;

    static uint32_t HashOf(Entry const& entry, KeyKind kind);
    // The slot of the entry whose key is the text (old or new key) or the
    // declaration, or the free slot where it would go; the table has slots.
    size_t FindSlot(KeyKind kind, uint32_t hash, char const* text, FuncNode const* decl) const;
    // The entry number of the key; -1 for none.
    long Find(KeyKind kind, char const* text) const;
    long FindDecl(FuncNode const& decl) const;
    // Makes the entry the one of its key, replacing an older one unless
    // keepOlder. True when the key was not there.
    bool Enter(KeyKind kind, uint32_t entry, bool keepOlder);
    void Grow(KeyKind kind);

    std::vector<Entry> m_Entries;
    Slots m_Tables[3];
    size_t m_Used[3] = {0, 0, 0};
    int m_DeclCount = 0;
};
