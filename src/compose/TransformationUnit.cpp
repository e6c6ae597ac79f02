/*
 * Keeps a unit's modules bottom first and answers questions about them: the first and last module,
 * whether a module's class database holds a function, and how high a chain of refinements climbs
 * inside the unit. GetTopRefining caches its answers, and AddModule and InsertAbove empty that
 * cache because a new module can move where a chain ends. Output paths come from the first module,
 * or from the transformed class when its scheme is purely jampack or the unit has no module.
 */
#include "compose/TransformationUnit.h"

#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"
#include "parser/Info.h"

#include <vector>

TransformationUnit::TransformationUnit(TransformedModule& cls) : m_pTransformedModule(&cls), m_Name(cls.GetName()) {}

FOPModule* TransformationUnit::GetFirstTransformationModule()
{
    return m_Modules.GetCount() ? m_Modules[0] : nullptr;
}

FOPModule* TransformationUnit::GetLastTransformationModule()
{
    return m_Modules.GetCount() ? m_Modules[m_Modules.GetCount() - 1] : nullptr;
}

FOPModule* TransformationUnit::AddModule(FOPModule* module)
{
    if (!module)
        return nullptr;
    m_Modules.Add(module);
    m_TopRefining.clear();
    module->SetTransformationModule(*this);
    return module;
}

bool TransformationUnit::InsertAbove(FOPModule& module, FOPModule& mixin)
{
    for (int i = 0; i < m_Modules.GetCount(); ++i) {
        if (m_Modules[i] == &module) {
            // InsertAt at the module's index puts mixin just below it: for modules [A, B] and
            // module B, the list becomes [A, mixin, B].
            m_Modules.InsertAt(i, &mixin);
            m_TopRefining.clear();
            mixin.SetTransformationModule(*this);
            return true;
        }
    }
    return false;
}

void TransformationUnit::SetBindingUnitName(char const* name)
{
    m_BindingUnitName = name ? name : "";
}

bool TransformationUnit::HasMethod(FuncInfo& func)
{
    // The module that read the function is asked first.
    FOPModule* own = func.GetModule();
    if (own && own->GetTransformationModule() == this && own->HasMethodObject(func))
        return true;
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        if (m_Modules[i]->HasMethodObject(func))
            return true;
    return false;
}

FuncInfo* TransformationUnit::GetTopRefining(FuncInfo& f)
{
    // The functions passed on the way up share the top: each chain is
    // walked once, however many of its functions ask. Versions of other
    // units may lie between this unit's (a unit around another one).
    // The walk ends at the unit's last module.
    std::vector<FuncInfo*> passed;
    FuncInfo* top = &f;
    FOPModule* last = GetLastTransformationModule();
    for (FuncInfo* at = &f; at; at = at->GetRefining()) {
        // A function of the chain outside the unit is skipped, not ended on, so the walk goes on
        // to this unit's versions above it.
        if (at != &f && !HasMethod(*at))
            continue;
        auto known = m_TopRefining.find(at);
        if (known != m_TopRefining.end()) {
            top = known->second;
            break;
        }
        passed.push_back(at);
        top = at;
        if (last && at->GetModule() == last)
            break;
    }
    // Each function passed is cached with the final top, which may come from an earlier walk, so a
    // later call from any of them stops at its first step.
    for (FuncInfo* func : passed)
        m_TopRefining[func] = top;
    return top;
}

bool TransformationUnit::IsCppTransform()
{
    FOPModule* first = GetFirstTransformationModule();
    return first && first->IsCppModule();
}

Str TransformationUnit::GetDestDir()
{
    if (m_pTransformedModule->GetScheme().IsPureJampack() || m_Modules.GetCount() == 0)
        return m_pTransformedModule->GetDestDir();
    return m_Modules[0]->GetDelegationObjectDir();
}

Str TransformationUnit::GetDeclFilePath()
{
    FOPModule* first = GetFirstTransformationModule();
    if (!first)
        return Str();
    return first->GetGeneratedDeclFileName(GetDestDir() + m_Name);
}
