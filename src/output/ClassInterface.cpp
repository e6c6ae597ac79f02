/*
 * Builds the interface and decorator header of a class composed per binding unit. The class's
 * transformations feed the collectors: methods, base classes, include lines, nested types and
 * constructor or destructor bodies. Bases, include lines, nested types and bodies are deduplicated
 * as they arrive. CreateInterface fills the "DelegationInterface" template from these without
 * changing them, so it can run again. SaveDecoratorAndInterface writes the result under a guard.
 * The class's own header includes and its namespace opening go where the template's "<INCLUDES>"
 * marker stands.
 */
#include "output/ClassInterface.h"

#include "compose/EquationFile.h"
#include "compose/FOPModule.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/ClassOutput.h"
#include "output/CppFile.h"
#include "output/DecoratorTransform.h"
#include "output/LayerDecorator.h"
#include "output/OutFile.h"
#include "output/Templates.h"

#include <cstring>

// Templates default to the run's singleton. The include collector is bound to the class's layer
// stack so it can resolve composed names.
ClassInterface::ClassInterface(TransformedModule& cls) : m_pClass(&cls), m_pTemplates(Templates::GetInstance())
{
    m_Includes.SetLayerStack(cls.GetLayerStack());
}

void ClassInterface::AddInterfaceMethod(char const* text)
{
    m_InterfaceMethods += "\t";
    m_InterfaceMethods += text ? text : "";
    m_InterfaceMethods += "\n";
}

void ClassInterface::AddBaseClass(char const* access, char const* name, char const* text)
{
    // A null or empty name is dropped. A duplicate name is dropped too, so its first access word
    // and text stay.
    if (!name || !*name)
        return;
    // Every module that names the base reports it: one entry per name.
    for (int i = 0; i < m_BaseNames.GetCount(); ++i)
        if (m_BaseNames[i] == name)
            return;
    m_BaseNames.Add(name);
    Str decl(access ? access : "public");
    decl += " ";
    // Example: access null, name "A", text "A<int>" gives "public A<int>"; with text null it gives
    // "public A".
    decl += text && *text ? text : name;
    m_BaseDecls.Add(decl);
}

void ClassInterface::AddBody(UnitConstructors::Body const& body)
{
    // Example: a constructor body with key "int" from module 2 gives "c int 2"; a destructor body
    // starts with "d ". A repeated key is dropped.
    std::string key = (body.m_bConstructor ? "c " : "d ") + std::string(body.m_Key.GetBuffer()) + " " +
                      std::to_string(body.m_Module);
    if (!m_BodyKeys.insert(key).second)
        return;
    // The stored index is m_Bodies' size before the push, which is the new body's position. The
    // per-unit lists therefore keep the order the bodies were recorded in.
    m_UnitBodies[body.m_Unit.GetBuffer()].push_back(m_Bodies.size());
    m_Bodies.push_back(body);
}

int ClassInterface::GetModuleIndex(FOPModule& module)
{
    Array<FOPModule*>& modules = m_pClass->GetModules();
    // The module-to-index map is rebuilt only when its size differs from the class's module count;
    // otherwise the cached positions are used.
    if (m_ModuleIndexes.size() != static_cast<size_t>(modules.GetCount())) {
        m_ModuleIndexes.clear();
        for (int i = 0; i < modules.GetCount(); ++i)
            m_ModuleIndexes[modules[i]] = i;
    }
    auto found = m_ModuleIndexes.find(&module);
    return found == m_ModuleIndexes.end() ? -1 : found->second;
}

std::vector<UnitConstructors::Body> ClassInterface::GetBodies(Str const& unit) const
{
    std::vector<UnitConstructors::Body> bodies;
    // Returns copies of the unit's bodies in recorded order; an unknown unit gives an empty
    // vector.
    auto found = m_UnitBodies.find(unit.GetBuffer());
    if (found != m_UnitBodies.end())
        for (size_t i : found->second)
            bodies.push_back(m_Bodies[i]);
    return bodies;
}

void ClassInterface::AddModuleInclude(char const* line)
{
    if (!line || !*line)
        return;
    // Duplicates are detected by exact line text, so the same header spelled differently is kept
    // twice.
    if (!m_ModuleIncludeSet.insert(line).second)
        return;
    m_ModuleIncludes.Add(line);
    // The product-line interface includes them for the factories'
    // parameters, also in a run that leaves the class as it was.
    if (m_pClass)
        LayerDecorator::RecordParameterInclude(*m_pClass, Str(line));
}

void ClassInterface::AddNestedType(char const* access, char const* text)
{
    if (!text || !*text)
        return;
    for (int i = 0; i < m_NestedTypes.GetCount(); ++i)
        if (m_NestedTypes[i] == text)
            return;
    m_NestedTypes.Add(text);
    // Example: access "private", text "enum E {A};" appends "private:\n\tenum E {A};\n".
    m_NestedTypeText += Str(access) + ":\n\t" + text + "\n";
}

Str ClassInterface::GetDelegatingBase()
{
    LayerStack* stack = m_pClass->GetLayerStack();
    // Bases are tried in recording order. A base counts only if the layer stack knows it as a
    // module whose scheme is not pure Jampack. Without a stack the result is empty.
    for (int i = 0; stack && i < m_BaseNames.GetCount(); ++i) {
        TransformedModule* base = stack->GetModule(m_BaseNames[i]);
        if (base && !base->GetScheme().IsPureJampack())
            return m_BaseNames[i];
    }
    return Str();
}

void ClassInterface::CreateInterface()
{
    // Works on copies: the recorded bases stay as they are for a second call.
    StringArray names;
    StringArray decls;
    for (int i = 0; i < m_BaseNames.GetCount(); ++i) {
        names.Add(m_BaseNames[i]);
        decls.Add(m_BaseDecls[i]);
    }
    Str delegating = GetDelegatingBase();
    m_Text = m_pTemplates->GetTemplate("DelegationInterface");
    // Removing the "//<IF_BASE>" or "//<IF_!BASE>" prefix turns the template lines for that case
    // into live code; the other case's lines stay commented.
    if (!delegating.IsEmpty()) {
        m_Text.Replace("//<IF_BASE>", "");
        m_Text.Replace("<BASE_NAME>", delegating);
    } else {
        m_Text.Replace("//<IF_!BASE>", "");
    }
    LayerStack* stack = m_pClass->GetLayerStack();
    bool runtimeAdapt = stack && stack->GetEquation().HasRuntimeAdapt();
    // Without runtime adaptation the marker is prefixed with "//", turning it into a line comment.
    m_Text.Replace("<IF_STORE_OBJECTS>", runtimeAdapt ? "" : "//<IF_STORE_OBJECTS>");
    // With no delegating base, the interface derives publicly from "Class" and includes Class.h.
    if (delegating.IsEmpty()) {
        names.Add("Class");
        decls.Add("public Class");
    }
    Str bases;
    // Example: decls "public A" and "protected B" give ": public A, protected B"; with no decls
    // the text is empty.
    for (int i = 0; i < decls.GetCount(); ++i) {
        bases += i == 0 ? ": " : ", ";
        bases += decls[i];
    }
    // The product-line interface bears the product-line name.
    Str spl = stack ? stack->GetProductLineName() : Str();
    // The product-line name goes first, so its header is the first one included by name.
    names.InsertAt(0, spl);
    // std::abort, which a forwarder calls when there is no object below.
    Str includes(std::strstr(m_InterfaceMethods.GetBuffer(), "std::abort") ? "#include <cstdlib>\n" : "");
    // std::move, with which a forwarder hands on its by-value and `T&&` arguments.
    if (std::strstr(m_InterfaceMethods.GetBuffer(), "std::move(") || std::strstr(m_DecoratorMethods.GetBuffer(), "std::move("))
        includes += "#include <utility>\n";
    for (int i = 0; i < m_ModuleIncludes.GetCount(); ++i)
        includes += m_ModuleIncludes[i] + "\n";
    // Each name, product line and bases alike, becomes an include of "<name>.h".
    for (int i = 0; i < names.GetCount(); ++i)
        includes += "#include \"" + names[i] + ".h\"\n";
    m_Text.Replace("<CLASS_NAME>", m_ClassName);
    m_Text.Replace("<BASE_CLASSES>", bases);
    // The "<INCLUDES>" marker is kept after the inserted lines; SaveDecoratorAndInterface splits
    // the text there.
    m_Text.Replace("<INCLUDES>", includes + "<INCLUDES>");
    m_Text.Replace("<INTERFACE_NAME>", m_ClassName);
    Str members = m_InterfaceMethods;
    // Nested types carry their own access labels, so "public:" restores public access before the
    // methods.
    if (!m_NestedTypeText.IsEmpty())
        members = m_NestedTypeText + "public:\n" + members;
    m_Text.Replace("<INTERFACE_METHODS>", members);
    m_Text.Replace("<LAYER_INTERFACE_NAME>", spl);
    m_Text.Replace("<DECORATOR_NAME>", DecoratorTransform::GetDecoratorName(m_ClassName));
    m_Text.Replace("<INTERFACE_NAME>", m_ClassName);
    Str decorator = DecoratorTransform::GetDecoratorName(m_ClassName);
    m_Text.Replace("<DECORATOR_METHODS>", m_DecoratorMethods);
    // The construction methods are built from every recorded body, not just one unit's.
    m_Text.Replace("<CONSTRUCTION_METHODS>", UnitConstructors::DecoratorMethods(*m_pClass, m_Bodies, decorator));
}

void ClassInterface::SaveDecoratorAndInterface(Str const& path)
{
    CreateInterface();
    OutFile file(path, m_pClass->GetLayerStack()->GetConfig());
    CppFile frame(&file);
    frame.BeginGuard();
    char const* text = m_Text.GetBuffer();
    // Without the marker the whole text goes before the class's includes and nothing follows them.
    char const* marker = std::strstr(text, "<INCLUDES>");
    Str before;
    if (marker)
        before.SetData(text, static_cast<size_t>(marker - text));
    else
        before = m_Text;
    file.SaveString(before);
    // Gathers the includes and forward declarations of every unit of the class into m_Includes
    // before they are written.
    ClassOutput::Of(*m_pClass).GetIncludesAndForwards(m_Includes);
    m_Includes.WriteHeaderIncludes(file);
    // The interface and decorator belong to the namespace of the class.
    FOPModule* first = m_pClass->GetFirstModule();
    // The namespace is opened only when the first module has one, and it is closed after the rest
    // of the template text.
    bool inSpace = first && !DecoratorTransform::GetNameSpace(*first).IsEmpty();
    if (inSpace)
        file.SaveString(first->GetNameSpaceOpenText());
    if (marker)
        file.SaveString(marker + std::strlen("<INCLUDES>"));
    if (inSpace)
        file.SaveString(first->GetNameSpaceCloseText() + "\n");
    // The guard is ended explicitly before the file is closed.
    frame.EndGuard();
    file.Close();
}
