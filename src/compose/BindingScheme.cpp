/*
 * Groups a class's modules into transformation units and owns them. If every module names the same
 * binding unit, all of them go into one unit named after the first module's binding unit.
 * Otherwise each distinct binding unit name gets its own unit, made by the current composition
 * state, and a module whose layer loads dynamically turns on dynamic delegation.
 */
#include "compose/BindingScheme.h"

#include "compose/CompositionState.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/LayerConfig.h"
#include "compose/TransformationUnit.h"

BindingScheme::BindingScheme(TransformedModule& cls) : m_Class(cls) {}

BindingScheme::~BindingScheme() = default;

TransformationUnit* BindingScheme::AddUnit(std::unique_ptr<TransformationUnit> unit)
{
    m_Units.push_back(std::move(unit));
    return m_Units.back().get();
}

// Checking neighbours is enough, since names that agree pairwise are all equal; zero or one module
// gives false. Example: A, A, B differ at i = 2, so the answer is true.
bool BindingScheme::HasMixedBinding(Array<FOPModule*> const& modules)
{
    for (int i = 1; i < modules.GetCount(); ++i)
        if (modules[i]->GetBindingUnitName() != modules[i - 1]->GetBindingUnitName())
            return true;
    return false;
}

void BindingScheme::InitTransformation(Array<FOPModule*> const& modules)
{
    // The units are chosen once; a second call would give every module a
    // second unit.
    if (!m_Units.empty())
        return;
    bool mixed = HasMixedBinding(modules);
    m_bSingleBindingUnit = !mixed;
    if (mixed) {
        InitDelegationTransformation(modules);
        return;
    }
    TransformationUnit* unit = AddUnit(CompositionState::Current().NewUnit(m_Class));
    for (int i = 0; i < modules.GetCount(); ++i)
        unit->AddModule(modules[i]);
    // With no modules the single unit is made but gets no binding unit name.
    if (modules.GetCount() > 0 && m_Units.size() == 1)
        unit->SetBindingUnitName(modules[0]->GetBindingUnitName());
}

// Modules are placed in list order, and the first module of each name makes its unit, so units
// follow first appearance. Example: A, B, A gives two units, A holding modules 0 and 2.
void BindingScheme::InitDelegationTransformation(Array<FOPModule*> const& modules)
{
    for (int i = 0; i < modules.GetCount(); ++i) {
        FOPModule* module = modules[i];
        // One dynamic layer is enough; nothing here clears the flag again.
        if (module->GetLayer() && module->GetLayer()->m_pConfig && module->GetLayer()->m_pConfig->IsLoadDynamic())
            m_bDynamicDelegation = true;
        Str name = module->GetBindingUnitName();
        TransformationUnit* unit = GetTransformationUnit(name);
        if (!unit) {
            unit = AddUnit(CompositionState::Current().NewUnit(m_Class));
            unit->SetBindingUnitName(name);
        }
        unit->AddModule(module);
    }
}

TransformationUnit* BindingScheme::GetTransformationUnit(char const* bindingUnitName)
{
    for (auto const& unit : m_Units)
        if (unit->GetBindingUnitName() == bindingUnitName)
            return unit.get();
    return nullptr;
}

bool BindingScheme::IsPureJampack() const
{
    return m_Units.size() == 1 && m_Units[0]->IsJampackTransformation();
}
