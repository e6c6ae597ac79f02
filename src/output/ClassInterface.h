// The interface and decorator header of a class composed per binding unit:
// collects the interface methods, hooks and composed base classes that the
// transformations of the class's modules report, fills the template
// "DelegationInterface" with them and writes "<Class>.h" with the class's
// header includes where the template holds "<INCLUDES>".
#pragma once

#include "base/Map.h"
#include "base/Str.h"
#include "base/StringArray.h"
#include "output/ModuleIncludes.h"
#include "output/UnitConstructors.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FOPModule;
class Templates;
class TransformedModule;

class ClassInterface {
public:
    explicit ClassInterface(TransformedModule& cls);
    ClassInterface(ClassInterface const&) = delete;
    ClassInterface& operator=(ClassInterface const&) = delete;

    void SetName(Str const& name) { m_ClassName = name; }
    // Appends a tab, the method's text and a line feed.
    void AddInterfaceMethod(char const* text);
    // Records a composed base class; a name recorded before keeps its first
    // access word. The head names the base by text when given (template
    // arguments and all), else by its name.
    void AddBaseClass(char const* access, char const* name, char const* text = nullptr);
    // Records an include line of a module (its text from `#include` on); the
    // interface header repeats each once, so that the types its methods name
    // are known.
    void AddModuleInclude(char const* line);
    // Records a type declared inside a module's class (its text and the
    // access it had there); the interface declares it ahead of its methods,
    // once, so that they and the classes of every unit can name it.
    void AddNestedType(char const* access, char const* text);
    // The names such a type brings into the class (the type's, and the
    // enumerators of an unscoped enum).
    void AddNestedName(char const* name) { m_NestedNames.Add(name); }
    bool IsNestedName(char const* name) const { return m_NestedNames.Contains(name); }
    // The names of types declared before a module's class, outside it.
    void AddPreClassName(char const* name) { m_PreClassNames.Add(name); }
    bool IsPreClassName(char const* name) const { return m_PreClassNames.Contains(name); }
    // Appends a method of the decorator (its whole text, line feed and all).
    void AddDecoratorMethod(Str const& text) { m_DecoratorMethods += text; }
    // Records a constructor or destructor body of a module (once); the
    // decorator runs them in the modules' order.
    void AddBody(UnitConstructors::Body const& body);
    std::vector<UnitConstructors::Body> const& GetBodies() const { return m_Bodies; }
    // The place of the module among the class's modules; -1 for another's.
    int GetModuleIndex(FOPModule& module);
    // Those of one binding unit.
    std::vector<UnitConstructors::Body> GetBodies(Str const& unit) const;
    // The include lines recorded by AddModuleInclude.
    StringArray const& GetModuleIncludes() const { return m_ModuleIncludes; }
    // The includes and forward declarations of the interface header.
    ModuleIncludes& GetIncludes() { return m_Includes; }
    // Fills the text from the template.
    void CreateInterface();
    Str const& GetText() const { return m_Text; }
    // The code templates (the run's by default).
    void SetTemplates(Templates& templates) { m_pTemplates = &templates; }
    // CreateInterface, then writes the header at path.
    void SaveDecoratorAndInterface(Str const& path);

    // The first recorded base whose class is composed per binding unit;
    // empty when none.
    Str GetDelegatingBase();

private:
    TransformedModule* m_pClass;
    Templates* m_pTemplates;
    Str m_Text;
    Str m_InterfaceMethods;
    Str m_DecoratorMethods;
    Str m_ClassName;
    ModuleIncludes m_Includes;
    StringArray m_BaseDecls;
    StringArray m_BaseNames;
    StringArray m_ModuleIncludes;
    std::unordered_set<std::string> m_ModuleIncludeSet;
    StringArray m_NestedTypes;
    Str m_NestedTypeText;
    std::vector<UnitConstructors::Body> m_Bodies;
    // "c <key> <module>" or "d <module>" of each body recorded, and the
    // places in m_Bodies of each unit's.
    std::unordered_set<std::string> m_BodyKeys;
    std::unordered_map<std::string, std::vector<size_t>> m_UnitBodies;
    std::unordered_map<FOPModule*, int> m_ModuleIndexes;
    StringSet m_NestedNames;
    StringSet m_PreClassNames;
};
