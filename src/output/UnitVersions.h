// The versions of a method composed per binding unit as each of them sees
// them: the next lower and the next higher version of its own unit, and the
// nearest lower version whose unit also holds a version above it (the one
// whose name it takes over). They are worked out in one walk over the
// method's versions and kept with the class, so that asking for every
// version costs as much as walking the versions once.
#pragma once

class FuncInfo;
class LayerDecorator;
class TransformedModule;

class UnitVersions {
public:
    struct Links {
        LayerDecorator* m_pUnit = nullptr;
        FuncInfo* m_pLowerInUnit = nullptr;
        FuncInfo* m_pHigherInUnit = nullptr;
        FuncInfo* m_pMerged = nullptr;
    };

    // The links of f, kept with the class cls (without one they are worked
    // out on every call).
    static Links Of(FuncInfo& f, TransformedModule* cls);
};
