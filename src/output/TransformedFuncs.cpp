#include "output/TransformedFuncs.h"

#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "output/LayerDecorator.h"
#include "parser/Info.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"

// A module may hold thousands of functions: every map keeps a look-up index.
TransformedFuncs::TransformedFuncs()
{
    SetIndexed();
    m_TransformedDecls.SetIndexed();
    m_ByNewKey.SetIndexed();
}

TransformedFuncs::~TransformedFuncs()
{
    RemoveAll();
    m_TransformedDecls.RemoveAll();
    m_ByNewKey.RemoveAll();
}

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
    Put(oldKey.GetBuffer(), &decl);
    Transformed& entry = m_ByNewKey.FindOrAdd(newKey.GetBuffer())->GetValue();
    entry.m_pDecl = &decl;
    entry.m_OldKey = oldKey;
    m_TransformedDecls.Add(&decl);
}

bool TransformedFuncs::HasTransformed(Str const& key) const { return m_ByNewKey.Find(key.GetBuffer()) != nullptr; }

NodeFuncDecl* TransformedFuncs::GetTransformed(Str const& key) const
{
    auto* entry = m_ByNewKey.Find(key.GetBuffer());
    return entry ? entry->GetValue().m_pDecl : nullptr;
}

bool TransformedFuncs::Has(FuncNode& node) const { return m_TransformedDecls.Contains(&node); }

NodeFuncDecl* TransformedFuncs::Get(FuncInfo const& f) const
{
    auto* entry = Find(GetFuncName(f).GetBuffer());
    return entry ? entry->GetValue() : nullptr;
}

void TransformedFuncs::GetName(FuncInfo const& f, Str& oldName, Str& key) const
{
    key = GetFuncName(f);
    auto* entry = m_ByNewKey.Find(key.GetBuffer());
    if (entry)
        oldName = entry->GetValue().m_OldKey;
    else
        oldName = "";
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
    for (auto* entry = m_TransformedDecls.GetFirst(); entry; entry = m_TransformedDecls.GetNext(entry)) {
        NodeFuncDecl* decl = static_cast<NodeFuncDecl*>(entry->GetKey());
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
