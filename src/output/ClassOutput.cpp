#include "output/ClassOutput.h"

#include "base/StringArray.h"
#include "compose/ClassAccessGraphNode.h"
#include "compose/FOPModule.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/ClassInterface.h"
#include "output/CombinedTransform.h"
#include "output/ModuleIncludes.h"
#include "output/ModuleOutput.h"
#include "output/ModuleTransform.h"
#include "output/OutFile.h"
#include "output/OutputRunState.h"
#include "output/SplArguments.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeFuncDecl.h"
#include "parser/SimpleTU.h"

namespace {

OutFileList& AllFiles()
{
    return OutputRunState::Current().GetAllFiles();
}

// The class's units as the code generator made them.
ModuleTransform& Unit(TransformedModule& cls, int i)
{
    return static_cast<ModuleTransform&>(cls.GetScheme().GetUnit(i));
}

} // namespace

ClassOutput::ClassOutput(TransformedModule& cls) : m_Class(cls), m_pInterface(std::make_unique<ClassInterface>(cls))
{
    m_pInterface->SetName(cls.GetName());
}

ClassOutput::~ClassOutput() = default;

ClassOutput& ClassOutput::Of(TransformedModule& cls)
{
    if (!cls.GetGeneratorState())
        cls.SetGeneratorState(std::make_unique<ClassOutput>(cls));
    return static_cast<ClassOutput&>(*cls.GetGeneratorState());
}

void ClassOutput::TransformModules()
{
    int units = m_Class.GetScheme().GetUnitCount();
    for (int i = 0; i < units; ++i)
        Unit(m_Class, i).BeginTransform();
    Array<FOPModule*>& modules = m_Class.GetModules();
    for (int i = 0; i < modules.GetCount(); ++i)
        ModuleOutput::Of(*modules[i]).Transform();
}

void ClassOutput::AddSplPtr()
{
    FOPModule* first = m_Class.GetFirstModule();
    if (!m_Class.GetScheme().IsPureJampack() || !first)
        return;
    // The product-line interface bears the product-line name.
    Str spl = m_Class.GetLayerStack()->GetProductLineName();
    Str cls = first->GetClassName();
    Str code = CombinedTransform::GetSplPtrCode(spl, cls);
    auto& unit = static_cast<JampackModuleTransform&>(Unit(m_Class, 0));
    unit.GetIncludes()->AddHeaderInclude(spl);
    m_AddedMemberCode += "\n";
    m_AddedMemberCode += code;
    // The class is made with the product line, `new X(spl)`: without a
    // constructor of its own it gets one that takes it, and a default one.
    Array<FOPModule*>& modules = m_Class.GetModules();
    for (int i = 0; i < modules.GetCount(); ++i) {
        SimpleTU* tu = modules[i]->GetParseUnit();
        for (int k = 0; tu && k < tu->db()->GetFuncDecls().GetCount(); ++k) {
            FuncInfo* info = tu->db()->GetFuncDecls()[k]->GetInfo();
            if (info && info->IsConstructor())
                return;
        }
    }
    // Its member objects that need the product line get it too.
    StringArray names;
    Array<TransformedModule*> classes;
    SplArguments::GetMemberObjects(modules, *m_Class.GetLayerStack(), names, classes);
    Str members;
    for (int i = 0; i < names.GetCount(); ++i)
        if (classes[i]->GetAccessNode().IsDynAccessSet())
            members += " " + names[i] + ".SetSplPtr(spl);";
    Str ctors;
    ctors.Format("\n\t%s() : __SPL_PTR(0) {}\n\t%s(%s& spl) : __SPL_PTR(&spl) {%s}", cls.GetBuffer(), cls.GetBuffer(),
                 spl.GetBuffer(), members.GetBuffer());
    m_AddedMemberCode += ctors;
}

void ClassOutput::OpenOutputFiles()
{
    for (int i = 0; i < m_Class.GetScheme().GetUnitCount(); ++i)
        Unit(m_Class, i).OpenFiles();
}

void ClassOutput::SaveModules()
{
    Array<FOPModule*>& modules = m_Class.GetModules();
    for (int i = 0; i < modules.GetCount(); ++i)
        ModuleOutput::Of(*modules[i]).Save();
}

void ClassOutput::CloseModules()
{
    WriteDecorator();
    int units = m_Class.GetScheme().GetUnitCount();
    for (int i = 0; i < units; ++i)
        Unit(m_Class, i).BeginCloseFiles();
    for (int i = 0; i < units; ++i)
        Unit(m_Class, i).CloseFiles();
    for (int i = 0; i < units; ++i)
        Unit(m_Class, i).EndCloseFiles();
}

void ClassOutput::WriteDecorator()
{
    FOPModule* first = m_Class.GetFirstModule();
    if (!m_Class.GetScheme().HasDynamicDelegation() || !first || !first->GetMainClass() || !m_Class.HasOutDir())
        return;
    m_pInterface->SaveDecoratorAndInterface(m_Class.GetDestDir() + m_Class.GetName() + ".h");
}

void ClassOutput::GetIncludesAndForwards(ModuleIncludes& includes)
{
    for (int i = 0; i < m_Class.GetScheme().GetUnitCount(); ++i)
        Unit(m_Class, i).GetIncludesAndForwards(includes);
}

int ClassOutput::GetLocWritten()
{
    int lines = 0;
    for (int i = 0; i < m_Class.GetScheme().GetUnitCount(); ++i)
        lines += Unit(m_Class, i).GetLocWritten();
    return lines;
}

void ClassOutput::AddBaseClass(char const* access, char const* name, char const* text)
{
    m_pInterface->AddBaseClass(access, name, text);
}

void ClassOutput::AddInterfaceMethod(char const* text)
{
    m_pInterface->AddInterfaceMethod(text);
}

OutFile* ClassOutput::GetOutFile(char const* path)
{
    return AllFiles().GetFileObject(path);
}

void ClassOutput::CloseRemainingOpenFiles()
{
    AllFiles().CloseAll();
}

OutFileList& ClassOutput::GetAllFiles()
{
    return AllFiles();
}
