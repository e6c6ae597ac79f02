/*
 * Holds a composed class's output state, created once per TransformedModule and stored as its
 * generator state. TransformModules first records every identifier of the class's modules and
 * reports names that clash with generated ones. It then begins each unit's transform and
 * transforms each module. GetRenamedVersion picks names that avoid the recorded identifiers.
 * AddSplPtr adds product-line pointer members to pure Jampack classes. The open, save and close
 * methods forward to the units and modules. CloseModules also writes the decorator and interface
 * header through the owned ClassInterface.
 */
#include "output/ClassOutput.h"

#include "base/ErrorLog.h"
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
#include "scanner/Token.h"
#include "scanner/StrHashTable.h"

#include <cstring>
#include <string>

namespace {

OutFileList& AllFiles()
{
    // The file list belongs to the current run, not to this class, so every class shares it.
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
    // The state is created on first use, and later calls return the same object. The static_cast
    // takes the stored state to be the ClassOutput made here.
    if (!cls.GetGeneratorState())
        cls.SetGeneratorState(std::make_unique<ClassOutput>(cls));
    return static_cast<ClassOutput&>(*cls.GetGeneratorState());
}

void ClassOutput::TransformModules()
{
    // Dropping the signatures makes a new transform run start without the previous run's.
    m_pSignatures.reset();
    CollectWrittenNames();
    // Names are collected before any module transforms, and every unit begins before any module
    // does.
    int units = m_Class.GetScheme().GetUnitCount();
    for (int i = 0; i < units; ++i)
        Unit(m_Class, i).BeginTransform();
    Array<FOPModule*>& modules = m_Class.GetModules();
    for (int i = 0; i < modules.GetCount(); ++i)
        ModuleOutput::Of(*modules[i]).Transform();
}

namespace {

bool IsCode(Lex::Token const& t)
{
    return t.language != Lex::Token::white_id && t.language != Lex::Token::comment_id;
}

Lex::Token* NextCode(Lex::Token* t)
{
    // Starts from the neighbour and skips whitespace and comments; a null token gives null.
    for (t = t ? t->next() : nullptr; t && !IsCode(*t); t = t->next()) {}
    return t;
}

Lex::Token* PrevCode(Lex::Token* t)
{
    for (t = t ? t->prev() : nullptr; t && !IsCode(*t); t = t->prev()) {}
    return t;
}

bool Is(Lex::Token const* t, char const* text)
{
    return t && std::strcmp(t->text->text, text) == 0;
}

// Whether `final` at t is the specifier of a class head or a function, not
// a name.
bool IsFinalSpecifier(Lex::Token* t)
{
    Lex::Token* before = PrevCode(t);
    Lex::Token* after = NextCode(t);
    // After these tokens, `final` ends a function declarator, as in `void f() const final`.
    for (char const* word : {")", "]", "const", "volatile", "&", "&&", "override", "noexcept"})
        if (Is(before, word))
            return true;
    // Otherwise `final` is a class-head specifier only between an identifier and "{" or ":", as in
    // `class X final : B`.
    return before && before->type == Lex::TOK_ID && (Is(after, "{") || Is(after, ":"));
}

} // namespace

Str ClassOutput::GetGeneratedNameUse(char const* name)
{
    Str const cls = m_Class.GetName();
    Str const prefix = cls + "__";
    bool const perUnit = m_Class.GetScheme().HasDynamicDelegation();
    LayerStack* stack = m_Class.GetLayerStack();
    // A member named like the product-line interface hides the type that
    // the generated members name; a local variable does not.
    if (stack && stack->GetProductLineName() == name && m_Class.GetMember(name))
        return "the product-line interface " + stack->GetProductLineName() + " (the equation's name)";
    if (perUnit) {
        if (std::strcmp(name, "final") == 0)
            return "the pointer every unit's part of " + cls + " holds to the outermost object of its chain";
        for (char const* member : {"SetFinal", "SetSuper", "GetSPL", "SetSplPtr", "__SPL_PTR"})
            if (std::strcmp(name, member) == 0)
                return Str("a member of ") + prefix + "Decorator, the base of every unit's part of " + cls;
        // Example: for class "Shape" this is "GetSuper_Shape".
        if (std::string(name) == std::string("GetSuper_") + cls.GetBuffer())
            return "the method of " + cls + "'s interface that reaches the part of the unit below";
        if (std::strcmp(name, "Construct__") == 0)
            return "the method that runs the constructor bodies in each unit's part of " + cls;
        if (std::strcmp(name, "pFinal") == 0 || std::strcmp(name, "spl") == 0)
            return "a parameter of every constructor of the units' parts of " + cls;
        // Example: for class "Shape" any name beginning "Shape__" is taken as one of the generated
        // class names.
        if (std::strncmp(name, prefix.GetBuffer(), prefix.GetLength()) == 0)
            return "the names of the classes made of " + cls + " (" + prefix + "Decorator, " + prefix + "<unit>)";
        return Str();
    }
    // Without per-unit composition, only the product-line pointer's members and the "spl"
    // parameter are reserved.
    for (char const* member : {"GetSPL", "SetSplPtr", "__SPL_PTR"})
        if (std::strcmp(name, member) == 0)
            return "a member the product-line pointer adds to " + cls;
    if (std::strcmp(name, "spl") == 0)
        return "the parameter that hands the product line to every constructor of " + cls;
    return Str();
}

void ClassOutput::CollectWrittenNames()
{
    m_WrittenNames.clear();
    m_RenamedVersions.clear();
    m_RenamedNames.clear();
    Array<FOPModule*>& modules = m_Class.GetModules();
    LayerStack* stack = m_Class.GetLayerStack();
    bool const dynamic = stack && stack->HasDynamicLayer();
    // A class of one module renames nothing.
    if (modules.GetCount() < 2 && !dynamic)
        return;
    bool const perUnit = m_Class.GetScheme().HasDynamicDelegation();
    CheckRoleFactoryName();
    std::unordered_set<std::string> told;
    for (int i = 0; i < modules.GetCount(); ++i)
        for (Lex::Token* t = modules[i]->GetFirstToken(); t; t = t->next()) {
            if (t->type != Lex::TOK_ID)
                continue;
            // Every identifier is recorded, whether or not it is checked for a clash.
            m_WrittenNames.emplace(t->text->text, t->text->length);
            // The names the composition per binding unit, or the product-line
            // pointer, adds to the class would clash with or capture the
            // user's: each is told once, at its first place.
            if (!dynamic || (Is(t, "final") && IsFinalSpecifier(t)))
                continue;
            Str what = GetGeneratedNameUse(t->text->text);
            // The told set keeps each name to one message across all modules, at its first place.
            if (what.IsEmpty() || !told.insert(t->text->text).second)
                continue;
            Str text = Str("the name ") + t->text->text + " clashes with " + what +
                       ", which the composition generates: name it otherwise in the layers of " + m_Class.GetName();
            // Per-unit composition always reports the clash; otherwise the class reports it only
            // if the product line is needed.
            if (perUnit)
                ErrorLog::OnError(text, *t);
            else
                m_Class.AddErrorIfSplNeeded(m_Class, *t, text);
        }
}

void ClassOutput::CheckRoleFactoryName()
{
    // The product line makes an object of a class X composed per unit in
    // its role as New_X_Role(), the factory name of a class X_Role.
    Str const name = m_Class.GetName();
    static char const suffix[] = "_Role";
    size_t const n = sizeof(suffix) - 1;
    LayerStack* stack = m_Class.GetLayerStack();
    // Example: class "Shape_Role" with n = 5 gives owner "Shape". The error follows only if Shape
    // is also composed per unit and the class head token is found.
    if (!stack || !m_Class.GetScheme().HasDynamicDelegation() || name.GetLength() <= n || name.Right(n) != suffix)
        return;
    Str const owner = name.Left(name.GetLength() - n);
    TransformedModule* other = stack->GetModule(owner.GetBuffer());
    FOPModule* first = m_Class.GetFirstModule();
    Lex::Token* at = first ? first->GetClassHeadToken() : nullptr;
    if (!other || !other->GetScheme().HasDynamicDelegation() || !at)
        return;
    ErrorLog::OnError("class " + name + " is composed per binding unit, and its factory New_" + name +
                          "() would clash with the one that makes class " + owner + " in its role; name the class "
                          "otherwise",
                      *at);
}

Str ClassOutput::GetRenamedVersion(Str const& layer, Str const& prefix, Str const& name)
{
    // The key joins layer and name, so the same pair always gets the same answer.
    std::string key = std::string(layer.GetBuffer()) + " " + name.GetBuffer();
    auto found = m_RenamedVersions.find(key);
    if (found != m_RenamedVersions.end())
        return Str(found->second.c_str());
    std::string const plain = std::string(prefix.GetBuffer()) + name.GetBuffer();
    std::string renamed = plain;
    // Example: prefix "L1_" and name "f" give "L1_f". If that is already written or taken, the
    // next tries are "L1_f_2", then "L1_f_3", and so on.
    for (int n = 2; m_WrittenNames.count(renamed) || m_RenamedNames.count(renamed); ++n)
        renamed = plain + "_" + std::to_string(n);
    // The chosen name is reserved so that no other layer and name pair can get it.
    m_RenamedNames.insert(renamed);
    m_RenamedVersions.emplace(std::move(key), renamed);
    return Str(renamed.c_str());
}

void ClassOutput::AddSplPtr()
{
    FOPModule* first = m_Class.GetFirstModule();
    // Only pure Jampack classes with a first module get the pointer.
    if (!m_Class.GetScheme().IsPureJampack() || !first)
        return;
    // The product-line interface bears the product-line name.
    Str spl = m_Class.GetLayerStack()->GetProductLineName();
    Str cls = first->GetClassName();
    Str code = CombinedTransform::GetSplPtrCode(spl, cls);
    // Unit 0 is taken to be a Jampack transform; its header must include the product-line
    // interface.
    auto& unit = static_cast<JampackModuleTransform&>(Unit(m_Class, 0));
    unit.GetIncludes()->AddHeaderInclude(spl);
    m_AddedMemberCode += "\n";
    m_AddedMemberCode += code;
    // The class is made with the product line, `new X(spl)`: without a
    // constructor of its own it gets one that takes it, and a default one.
    Array<FOPModule*>& modules = m_Class.GetModules();
    // Any constructor declared in any module's parse unit stops here. The pointer code is already
    // added, but no constructors are.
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
    // Example: class "A", product line "P", member "b" give "A() : __SPL_PTR(0) {}" and "A(P& spl)
    // : __SPL_PTR(&spl) { b.SetSplPtr(spl);}".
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
    // The decorator is written first. Each of the three passes then runs over all units, so every
    // unit begins closing before any unit closes its files.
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
    // The header is written only for per-unit composition with a first module that has a main
    // class and an output directory.
    if (!m_Class.GetScheme().HasDynamicDelegation() || !first || !first->GetMainClass() || !m_Class.HasOutDir())
        return;
    // The destination directory is joined directly to the name, so it must already end in a
    // separator.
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
