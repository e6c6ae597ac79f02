// The class database of a parsed file, and the project-wide one: function
// declarations and definitions, member variables, classes and namespaces in
// the order the parser found them. It only points at nodes, infos and
// tokens.
#pragma once

#include "base/Array.h"
#include "base/MultiIndex.h"
#include "base/ThreadStamp.h"
#include "parser/SameNameObjectMap.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Lex {
class Token;
}

class FuncInfo;
class MemberVarInfo;
class NodeClassDef;
class NodeFuncDecl;
class NodeFuncDef;
class NodeNSDef;

// The function declarations of a database in the order found, with a count
// of the declarations per info, so that asking whether an info is declared
// here costs the same for a class of ten members as for one of ten thousand.
// The counts are made when first asked for: most databases (the project's,
// which sees every declaration of a run) are never asked.
class FuncDeclList {
public:
    int GetCount() const { return m_Decls.GetCount(); }
    NodeFuncDecl* operator[](int index) const { return m_Decls[index]; }
    void Add(NodeFuncDecl* decl);
    void RemoveAt(int index, int n);
    // True when a declaration has exactly this info. Threads may ask at the
    // same time, while no declaration is added or removed.
    bool HasInfo(FuncInfo const& info) const;
    // The first declaration that is the same function as decl; null if none.
    NodeFuncDecl* FindSame(NodeFuncDecl& decl);

private:
    void Count(NodeFuncDecl* decl, int step) const;
    // Enters the declaration at position in the indexes.
    void Index(int position);

    Array<NodeFuncDecl*> m_Decls;
    mutable std::unordered_map<FuncInfo const*, int> m_PerInfo;
    mutable std::atomic<bool> m_bCounted{false};
    mutable std::mutex m_CountLock;
    // The declarations by qualified name, in order, for FindSame: made on
    // demand, again after a removal or a rename of a function node.
    MultiIndex<NodeFuncDecl*> m_ByQualName;
    // The positions of the declarations by qualified name and signature
    // hash, and of those without one by qualified name: a declaration is
    // compared only with those of its own signature.
    MultiIndex<int, HashedKey> m_BySignature;
    MultiIndex<int> m_Unkeyed;
    bool m_bIndexValid = false;
    ThreadStamp m_IndexedRenames;
    ThreadStamp m_IndexedSignatures;
};

class ClassDB {
public:
    ClassDB() {}
    ClassDB(ClassDB const&) = delete;
    ClassDB& operator=(ClassDB const&) = delete;

    // True when a declaration has exactly this info.
    bool HasFuncObject(FuncInfo const& info) const;
    // The first member variable whose name is name; null if none.
    MemberVarInfo* GetField(char const* name) const;
    // The first declaration that is the same function as the info's
    // declaration; null when none or the info has no node.
    NodeFuncDecl* GetFuncDecl(FuncInfo const& info);
    // The first declaration that matches the name; null if none.
    NodeFuncDecl* GetFuncDecl(char const* name) const;

    // Debug listing of the classes and functions on standard output.
    void Print() const;

    int GetFuncDefCount() const { return m_FuncDefs.GetCount(); }
    int GetFuncDeclCount() const { return m_FuncDecls.GetCount(); }
    int GetClassCount() const { return m_Classes.GetAddedCount(); }
    int GetNamespaceCount() const { return m_Namespaces.GetAddedCount(); }

    Array<NodeFuncDef*> const& GetFuncDefs() const { return m_FuncDefs; }
    FuncDeclList const& GetFuncDecls() const { return m_FuncDecls; }
    Array<MemberVarInfo*> const& GetMemberVars() const { return m_MemberVars; }
    CSameNameObjectMap<NodeClassDef> const& GetClasses() const { return m_Classes; }
    CSameNameObjectMap<NodeNSDef> const& GetNamespaces() const { return m_Namespaces; }
    Array<Lex::Token*> const& GetMacroStatements() const { return m_MacroStatements; }

    void AddFuncDef(NodeFuncDef& def) { m_FuncDefs.Add(&def); }
    void AddFuncDecl(NodeFuncDecl& decl) { m_FuncDecls.Add(&decl); }
    void AddMemberVar(MemberVarInfo& var) { m_MemberVars.Add(&var); }
    void AddClass(NodeClassDef& def) { m_Classes.Add(def); }
    void AddNamespace(NodeNSDef& def) { m_Namespaces.Add(def); }
    void AddMacroStatement(Lex::Token& first) { m_MacroStatements.Add(&first); }
    void RemoveFuncDef(int index) { m_FuncDefs.RemoveAt(index, 1); }
    void RemoveFuncDecl(int index) { m_FuncDecls.RemoveAt(index, 1); }
    void RemoveMemberVar(int index) { m_MemberVars.RemoveAt(index, 1); }

private:
    Array<NodeFuncDef*> m_FuncDefs;
    FuncDeclList m_FuncDecls;
    Array<MemberVarInfo*> m_MemberVars;
    CSameNameObjectMap<NodeClassDef> m_Classes;
    CSameNameObjectMap<NodeNSDef> m_Namespaces;
    // The first tokens of the macro invocations that stand as statements at
    // namespace scope (see MacroStatement), in order.
    Array<Lex::Token*> m_MacroStatements;
};
