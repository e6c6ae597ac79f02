// The functions of one feature module whose declarations a transformation
// has handled, by signature key before and after renaming. It also yields the
// method counts of the composition statistics.
//
// Every module of a product line keeps one, with an entry per method: the
// entries lie in one array, one per Add, and three indexes of entry numbers
// find the newest entry of an old key and of a new key, and the entries of
// a declaration.
#pragma once

#include "base/MultiIndex.h"
#include "base/Str.h"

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

    // Both modules exist and their layers share a binding unit: other is
    // the module of the function that module's function refines.
    static bool IsInlined(FOPModule* module, FOPModule* other);
    // Adds this module's counts to the four counters.
    void GetMethodCount(int& methods, int& inlinedMethods, int& extensions, int& inlinedExtensions) const;
    // GetMethodCount but for whether an extension is inlined: each
    // extension's module and the module of the function it refines (null
    // for none) are added to extensions, for IsInlined to be asked. Reads
    // the model only.
    void CountMethods(int& methods, int& inlinedMethods, int& extensionCount,
                      std::vector<std::pair<FOPModule*, FOPModule*>>& extensions) const;

    // The number of different declarations recorded.
    int GetTransformedCount() const { return m_DeclCount; }
    // Forgets every function and gives the memory back.
    void Clear();

private:
    struct Entry {
        NodeFuncDecl* m_pDecl;
        Str m_OldKey;
        Str m_NewKey;
    };

    // The newest entry of the key in the index; -1 for none.
    long Newest(MultiIndex<int, TextKey> const& index, char const* key) const;

    std::vector<Entry> m_Entries;
    // Entry numbers by the texts of the entries' keys, and by declaration
    // (as a function node).
    MultiIndex<int, TextKey> m_ByOldKey;
    MultiIndex<int, TextKey> m_ByNewKey;
    MultiIndex<int> m_ByDecl;
    int m_DeclCount = 0;
};
