/*
 * Implements the function-declaration list and the lookups of ClassDB. FuncDeclList keeps
 * declarations in order plus two kinds of derived data, both built lazily. The per-info counts for
 * HasInfo are made on the first request and then kept current by Add and RemoveAt. The indexes by
 * qualified name and signature hash for FindSame are rebuilt after a removal, or when the rename
 * or signature stamps have moved. ClassDB forwards function queries to that list and scans its
 * member variables linearly.
 */
#include "parser/ClassDB.h"

#include "base/Diagnostics.h"
#include "parser/Info.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"

#include <cstring>

void FuncDeclList::Add(NodeFuncDecl* decl)
{
    m_Decls.Add(decl);
    // Once counting has happened, each addition keeps the counts current; before that, counting
    // waits for the first HasInfo.
    if (m_bCounted.load(std::memory_order_relaxed))
        Count(decl, 1);
    // A stale index is not extended, since FindSame rebuilds it completely anyway.
    if (m_bIndexValid)
        Index(m_Decls.GetCount() - 1);
}

void FuncDeclList::Index(int position)
{
    NodeFuncDecl* decl = m_Decls[position];
    if (!decl)
        return;
    m_ByQualName.Add(decl->GetQualName(), decl);
    uint32_t hash = 0;
    // A declaration with a signature hash is keyed by name and hash together. Without a hash, it
    // is keyed by name only and is compared with every declaration of that name.
    if (decl->GetSignatureHash(hash))
        m_BySignature.Add(HashedKey::Of(decl->GetQualName(), hash), position);
    else
        m_Unkeyed.Add(decl->GetQualName(), position);
}

void FuncDeclList::RemoveAt(int index, int n)
{
    if (m_bCounted.load(std::memory_order_relaxed))
        for (int i = index; i < index + n && i < m_Decls.GetCount(); ++i)
            Count(m_Decls[i], -1);
    m_Decls.RemoveAt(index, n);
    // Positions after the removed range shift, so the position indexes are stale until FindSame
    // rebuilds them.
    m_bIndexValid = false;
}

NodeFuncDecl* FuncDeclList::FindSame(NodeFuncDecl& decl)
{
    // The indexes are rebuilt when stale, or when a rename or a signature change has happened
    // since the last build, because either one alters the keys.
    if (!m_bIndexValid || m_IndexedRenames != NodeID::GetRenameStamp()
        || m_IndexedSignatures != FuncInfo::GetSignatureStamp()) {
        m_ByQualName.Clear();
        m_BySignature.Clear();
        m_Unkeyed.Clear();
        for (int i = 0; i < m_Decls.GetCount(); ++i)
            Index(i);
        m_bIndexValid = true;
        m_IndexedRenames = NodeID::GetRenameStamp();
        m_IndexedSignatures = FuncInfo::GetSignatureStamp();
    }
    // The same function has the same qualified name ...
    uint32_t hash = 0;
    // When decl has no hash, every declaration with the same name is compared in order.
    if (!decl.GetSignatureHash(hash)) {
        for (int e = m_ByQualName.Find(decl.GetQualName()); e >= 0; e = m_ByQualName.Next(e))
            if (m_ByQualName.Value(e)->IsSame(decl))
                return m_ByQualName.Value(e);
        return nullptr;
    }
    // ... and the same signature hash, or a parameter list compared type by
    // type; both lists ascend, the first one the same wins.
    int first = -1;
    // The first keyed match is kept. Unkeyed declarations at lower positions are then tried, so
    // the lowest position wins: a keyed match at 7 and an unkeyed match at 3 return 3.
    for (int e = m_BySignature.Find(HashedKey::Of(decl.GetQualName(), hash)); e >= 0 && first < 0;
         e = m_BySignature.Next(e))
        if (m_Decls[m_BySignature.Value(e)]->IsSame(decl))
            first = m_BySignature.Value(e);
    for (int e = m_Unkeyed.Find(decl.GetQualName()); e >= 0 && (first < 0 || m_Unkeyed.Value(e) < first);
         e = m_Unkeyed.Next(e))
        if (m_Decls[m_Unkeyed.Value(e)]->IsSame(decl))
            return m_Decls[m_Unkeyed.Value(e)];
    return first >= 0 ? m_Decls[first] : nullptr;
}

bool FuncDeclList::HasInfo(FuncInfo const& info) const
{
    // Double-checked: the acquire load pairs with the release store, so a thread that sees true
    // also sees the filled map, and the lock lets only one thread fill it.
    if (!m_bCounted.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> hold(m_CountLock);
        if (!m_bCounted.load(std::memory_order_relaxed)) {
            for (int i = 0; i < m_Decls.GetCount(); ++i)
                Count(m_Decls[i], 1);
            m_bCounted.store(true, std::memory_order_release);
        }
    }
    return m_PerInfo.count(&info) != 0;
}

// A declaration's info is fixed when the declaration is made.
void FuncDeclList::Count(NodeFuncDecl* decl, int step) const
{
    FuncInfo const* info = decl ? decl->GetInfo() : nullptr;
    if (!info)
        return;
    // emplace returns the existing entry when there is one. An entry whose count falls to 0 is
    // erased, so count() reports only infos that still have declarations.
    auto it = m_PerInfo.emplace(info, 0).first;
    it->second += step;
    if (it->second <= 0)
        m_PerInfo.erase(it);
}

bool ClassDB::HasFuncObject(FuncInfo const& info) const
{
    return m_FuncDecls.HasInfo(info);
}

MemberVarInfo* ClassDB::GetField(char const* name) const
{
    if (!name)
        return nullptr;
    size_t length = strlen(name);
    for (int i = 0; i < m_MemberVars.GetCount(); ++i) {
        MemberVarInfo* field = m_MemberVars[i];
        // A field with a null name never matches; the length check comes before memcmp, so a
        // longer name with the same prefix does not match.
        char const* text = field->GetNameText();
        if (text && strlen(text) == length && memcmp(text, name, length) == 0)
            return field;
    }
    return nullptr;
}

NodeFuncDecl* ClassDB::GetFuncDecl(FuncInfo const& info)
{
    FuncNode* node = info.GetNode();
    NodeFuncDecl* decl = node ? node->GetDecl() : nullptr;
    // The info's own declaration is only the key: the result is the first equal declaration in
    // this database, which may be a different node.
    return decl ? m_FuncDecls.FindSame(*decl) : nullptr;
}

NodeFuncDecl* ClassDB::GetFuncDecl(char const* name) const
{
    // The first declaration in list order wins.
    for (int i = 0; i < m_FuncDecls.GetCount(); ++i)
        if (m_FuncDecls[i]->MatchesName(name))
            return m_FuncDecls[i];
    return nullptr;
}

void ClassDB::Print() const
{
    Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "**** CLASSES ****\n\n");
    Array<Name*> names;
    m_Classes.GetAllNames(names);
    for (int i = 0; i < names.GetCount(); ++i)
        Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "\t%s\n", names[i] ? names[i]->c_str() : "");
    Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "\n**** FUNCS ****\n\n");
    for (int i = 0; i < m_FuncDecls.GetCount(); ++i)
        Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "\tdecl\t%s\n", m_FuncDecls[i]->AsString().GetBuffer());
    for (int i = 0; i < m_FuncDefs.GetCount(); ++i)
        Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "\tdef\t%s\n", m_FuncDefs[i]->AsString().GetBuffer());
    Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "***************\n\n");
}
