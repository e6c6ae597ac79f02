/*
 * Runs the output side of a composed class's transformation unit. OpenFiles gathers each module's
 * declaration file and, in C++ with implementation code, its implementation file, and initializes
 * each file once. JampackModuleTransform then writes the using directives, each module's text
 * before the class, the includes and the first module's class head. Closing ends the class,
 * appends the code after the class of registered modules, and closes the guard. The unit also
 * reports changed output and lines written, and caches, per constructor chain, the parameters
 * whose value is moved away.
 */
#include "output/ModuleTransform.h"

#include "base/Diagnostics.h"
#include "base/OutputRecord.h"
#include "compose/CompositionState.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/Module.h"
#include "compose/SourceFiles.h"
#include "compose/TransformedModule.h"
#include "output/ClassOutput.h"
#include "output/CodeWriter.h"
#include "output/CppFile.h"
#include "output/ModuleOutput.h"
#include "output/OutFile.h"
#include "output/OutputRunState.h"
#include "output/RefinementParameters.h"
#include "output/TrailingCode.h"

#include <unistd.h>

ModuleTransform::ModuleTransform(TransformedModule& cls) : TransformationUnit(cls) {}

ModuleTransform* ModuleTransform::Of(FOPModule const& module)
{
    return static_cast<ModuleTransform*>(module.GetTransformationModule());
}

// True as soon as any module has code for the implementation file; a unit without modules has
// none.
bool ModuleTransform::HasCppCode()
{
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        if (ModuleOutput::Of(*m_Modules[i]).HasCppCode())
            return true;
    return false;
}

// An empty path means the unit has no declaration output, so callers get null.
OutFile* ModuleTransform::GetDeclFile()
{
    Str path = GetDeclFilePath();
    if (path.IsEmpty())
        return nullptr;
    return ClassOutput::GetOutFile(path);
}

// A non-C++ unit writes everything into its declaration file. A C++ unit takes the implementation
// file name from its first module, built from the destination folder and the unit's name.
OutFile* ModuleTransform::GetImplFile()
{
    if (!IsCppTransform())
        return GetDeclFile();
    return ClassOutput::GetOutFile(m_Modules[0]->GetGeneratedImplFileName(GetDestDir() + m_Name));
}

// Declaration files are initialized before implementation files; OnOpenFile skips a file already
// listed, so a file shared by modules gets its frame once.
void ModuleTransform::OpenFiles()
{
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        if (OutFile* file = ModuleOutput::Of(*m_Modules[i]).GetDeclFile())
            OnOpenFile(*file);
    if (IsCppTransform() && HasCppCode()) {
        for (int i = 0; i < m_Modules.GetCount(); ++i)
            if (OutFile* file = ModuleOutput::Of(*m_Modules[i]).GetImplFile())
                OnOpenFile(*file);
    } else if (IsCppTransform() && m_Modules.GetCount() > 0) {
        // No implementation output this time: the file of an earlier run
        // would still be compiled with the class's old code. Only a file the
        // tool wrote goes (a source file of the run standing there never).
        Str impl = m_Modules[0]->GetGeneratedImplFileName(GetDestDir() + m_Name);
        // The removal is queued in the run's order, so it falls in line with the writes of the
        // files closed around it.
        if (!impl.IsEmpty() && !SourceFiles::Current().Contains(impl))
            DiagnosticsBuffer::InOrder([impl] { OutputRecord::Remove(impl); });
    }
}

// Matches the OutFile object by address, not by path.
bool ModuleTransform::IsOnFileList(OutFile& file)
{
    for (int i = 0; i < m_Files.GetCount(); ++i)
        if (m_Files[i] == &file)
            return true;
    return false;
}

void ModuleTransform::OnOpenFile(OutFile& file)
{
    if (!IsOnFileList(file))
        InitOutFile(file);
}

// In C++, the guard opens a declaration file before it is listed, and an implementation file is
// listed before InitCpp writes its includes. Other kinds are only listed.
void ModuleTransform::InitOutFile(OutFile& file)
{
    if (!IsCppTransform()) {
        m_Files.Add(&file);
        return;
    }
    bool decl = Module::IsDeclFile(file.GetName());
    if (decl) {
        CppFile frame(&file);
        frame.BeginGuard(m_Name);
    }
    m_Files.Add(&file);
    if (!decl)
        InitCpp(file);
}

void ModuleTransform::CloseFiles()
{
    for (int i = 0; i < m_Files.GetCount(); ++i)
        CloseFile(*m_Files[i]);
}

// Order per file: the C++ implementation frame closes, a declaration file gets its class end, then
// Close queues the collected text for writing.
void ModuleTransform::CloseFile(OutFile& file)
{
    if (IsCppTransform() && Module::IsImplFile(file.GetName())) {
        CppFile frame(&file);
        frame.CloseCpp();
    }
    if (Module::IsDeclFile(file.GetName()))
        CloseDeclFile(file);
    file.Close();
}

// False when the unit has no such file or its content is the same as before.
bool ModuleTransform::HasOutputChanged(bool decl)
{
    OutFile* file = decl ? GetDeclFile() : GetImplFile();
    return file && file->HasDataChanged();
}

// Counts only the files this unit listed when it opened them.
int ModuleTransform::GetLocWritten()
{
    int sum = 0;
    for (int i = 0; i < m_Files.GetCount(); ++i)
        sum += m_Files[i]->GetLinesWritten();
    return sum;
}

// The three sets are shared by all modules, so a class used by several modules appears once.
// Without a layer stack, includes receives nothing.
void ModuleTransform::GetIncludesAndForwards(ModuleIncludes& includes)
{
    StringSet other, forward, include;
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        ModuleOutput::Of(*m_Modules[i]).GetUsedClasses(other, forward, include);
    // Code inside the class is written into the header: a class whose
    // members it uses must be complete there.
    if (IsCppTransform())
        ModuleIncludes::AddInlineUses(m_Modules, forward, include);
    if (m_pTransformedModule->GetLayerStack())
        includes.InitIncludesAndForwards(other, forward, include, *m_pTransformedModule->GetLayerStack());
}

// A module is listed once, so its code after the class is written once when the declaration file
// closes.
void ModuleTransform::AddTrailingCodeModule(FOPModule& module)
{
    for (int i = 0; i < m_TrailingCodeModules.GetCount(); ++i)
        if (m_TrailingCodeModules[i] == &module)
            return;
    m_TrailingCodeModules.Add(&module);
}

JampackModuleTransform::JampackModuleTransform(TransformedModule& cls) : ModuleTransform(cls) {}

// The name must be set before InitFwdAndIncludes, since the implementation file's own include uses
// it.
void JampackModuleTransform::BeginTransform()
{
    if (!m_pTransformedModule->GetScheme().IsPureJampack() && m_Modules.GetCount())
        m_Name = m_Modules[0]->GetDelegationObjectName();
    InitFwdAndIncludes();
}

void JampackModuleTransform::InitFwdAndIncludes()
{
    // The implementation file includes its own header first.
    m_Includes.AddCppInclude(m_Name);
    GetIncludesAndForwards(m_Includes);
}

// The set passed to every module keeps a using directive written by an earlier module from being
// written again. Only the first module writes the class head; an implementation file, or a unit
// without modules, stops after the base frame.
void JampackModuleTransform::InitOutFile(OutFile& file)
{
    ModuleTransform::InitOutFile(file);
    if (!Module::IsDeclFile(file.GetName()) || m_Modules.GetCount() == 0)
        return;
    StringSet usings;
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        ModuleOutput::Of(*m_Modules[i]).SaveUsings(file, usings);
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        ModuleOutput::Of(*m_Modules[i]).InitDeclFile(file);
    OnBeginClassDecl(file);
    ModuleOutput::Of(*m_Modules[0]).BeginClassDecl(file);
}

// Header includes become declaration dependencies and implementation includes become
// implementation dependencies. The include lines are written only for C++.
void JampackModuleTransform::OnBeginClassDecl(OutFile& file)
{
    TransformedModule* cls = m_pTransformedModule;
    for (int i = 0; i < m_Includes.GetHeaderIncludes().GetCount(); ++i)
        cls->GetDependencies().GetDeclDependencyNames().Add(m_Includes.GetHeaderIncludes()[i]);
    for (int i = 0; i < m_Includes.GetCppIncludes().GetCount(); ++i)
        cls->GetDependencies().GetImplDependencyNames().Add(m_Includes.GetCppIncludes()[i]);
    if (IsCppTransform())
        m_Includes.WriteHeaderIncludes(file);
}

// A file never opened gets no class end, trailing code or guard end.
void JampackModuleTransform::CloseDeclFile(OutFile& file)
{
    if (!file.IsOpened())
        return;
    if (m_Modules.GetCount())
        ModuleOutput::Of(*m_Modules[0]).CloseDeclFile(file);
    // Code after the class of modules without an implementation file of
    // their own follows the end of the class.
    for (int i = 0; i < m_TrailingCodeModules.GetCount(); ++i) {
        FOPModule& module = *m_TrailingCodeModules[i];
        // When the module's implementation file is another file, only the part staying in the
        // header goes here. When it is this file, both parts go here.
        bool ownImpl = ModuleOutput::Of(module).GetImplFile() != &file;
        CodeWriter::SaveTrailingCode(module, file, ownImpl ? TrailingCode::PLACE_HEADER : TrailingCode::PLACE_BOTH);
    }
    if (IsCppTransform()) {
        CppFile frame(&file);
        frame.EndGuard(m_Name);
        frame.CloseCpp();
    }
}

void JampackModuleTransform::InitCpp(OutFile& file)
{
    m_Includes.WriteCppIncludes(file);
}

void JampackModuleTransform::AddHeaderInclude(char const* name)
{
    m_Includes.AddHeaderInclude(name);
}

void JampackModuleTransform::AddHeaderFwd(char const* name)
{
    m_Includes.AddForward(name);
}

// Keyed by the top refining constructor, so every constructor of a chain shares one entry,
// computed on first request. The returned reference stays valid while other entries are added,
// until ReleaseModel empties the map.
std::vector<bool> const& ModuleTransform::GetMovedParams(FuncInfo& ctor)
{
    FuncInfo* top = GetTopRefining(ctor);
    auto known = m_MovedParams.find(top);
    if (known != m_MovedParams.end())
        return known->second;
    return m_MovedParams[top] = RefinementParameters::MovedAway(*top);
}

void ModuleTransform::ReleaseModel()
{
    TransformationUnit::ReleaseModel();
    // Swapping with an empty map frees its storage, since the FuncInfo keys point into the model
    // being released.
    std::unordered_map<FuncInfo*, std::vector<bool>>().swap(m_MovedParams);
}
