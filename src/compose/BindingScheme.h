// How a composed class is cut into transformation units: one unit when all
// its modules belong to one binding unit, else one unit per binding unit,
// each written as a delegation object of its own, dynamically delegated when
// one of them is loaded at run time. The units are chosen once, before the
// class is parsed; the code generator makes them.
#pragma once

#include "base/Array.h"

#include <memory>
#include <vector>

class FOPModule;
class TransformationUnit;
class TransformedModule;

class BindingScheme {
public:
    explicit BindingScheme(TransformedModule& cls);
    ~BindingScheme();
    BindingScheme(BindingScheme const&) = delete;
    BindingScheme& operator=(BindingScheme const&) = delete;

    // Chooses the units of the class's modules; a second call keeps them.
    void InitTransformation(Array<FOPModule*> const& modules);
    // Adds a unit made elsewhere (owned from now on); returns it.
    TransformationUnit* AddUnit(std::unique_ptr<TransformationUnit> unit);
    // The units, in the order they were made.
    int GetUnitCount() const { return static_cast<int>(m_Units.size()); }
    TransformationUnit& GetUnit(int i) const { return *m_Units[static_cast<size_t>(i)]; }
    // The unit of the binding unit; null when there is none.
    TransformationUnit* GetTransformationUnit(char const* bindingUnitName);
    // The class is composed in one jampack unit.
    bool IsPureJampack() const;
    // All its modules belong to one binding unit (once its units are chosen).
    bool IsSingleBindingUnit() const { return m_bSingleBindingUnit; }
    // The class is composed per binding unit (once its units are chosen).
    bool IsPerUnit() const { return !m_bSingleBindingUnit && !m_Units.empty(); }
    // One of the binding units is loaded at run time.
    bool HasDynamicDelegation() const { return m_bDynamicDelegation; }
    void SetDynamicDelegation(bool dynamic) { m_bDynamicDelegation = dynamic; }

private:
    // The class the units are made for.
    TransformedModule& m_Class;
    std::vector<std::unique_ptr<TransformationUnit>> m_Units;
    bool m_bSingleBindingUnit = false;
    bool m_bDynamicDelegation = false;

    // Neighbouring modules belong to different binding units.
    static bool HasMixedBinding(Array<FOPModule*> const& modules);
    // One unit per binding unit of the modules.
    void InitDelegationTransformation(Array<FOPModule*> const& modules);
};
