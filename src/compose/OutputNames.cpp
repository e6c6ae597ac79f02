/*
 * Builds, from a LayerStack, a map from every output file name the composition writes to a text
 * naming its writer, and checks the layers' plain files against that map. The constructor enters
 * names through Add, which keys each by base name and lower-cased extension and keeps the first
 * writer of a key. GetWriter and Refuse look names up through the same key. CheckPlainFiles builds
 * the map once and runs Refuse over every copy file and file to append of each layer.
 */
#include "compose/OutputNames.h"

#include "base/ErrorLog.h"
#include "base/FileName.h"
#include "compose/FOPModule.h"
#include "compose/GeneratedNames.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/Module.h"
#include "compose/TransformedModule.h"

#include <cctype>
#include <unordered_set>

namespace {

// The name keeps its case and only the extension is lowered, so "Foo" with "CPP" gives "Foo.cpp",
// while "foo" with "cpp" is a different key.
std::string Key(Str const& name, Str const& ext)
{
    std::string key(name.GetBuffer(), name.GetLength());
    key += '.';
    for (size_t i = 0; i < ext.GetLength(); ++i)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(ext.GetBuffer()[i])));
    return key;
}

} // namespace

OutputNames::OutputNames(LayerStack& stack)
{
    // The composed classes first, then the generated classes in the order
    // they are written: a name two of them take is told when they are.
    MapStringTo<TransformedModule*> const& classes = stack.GetComposedClasses();
    for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node)) {
        Str const& name = node->GetKey();
        Str const what = "the composed class " + name;
        for (char const* ext : {"h", "cpp", "dep"})
            Add(name, ext, what, name);
        TransformedModule* cls = node->GetValue();
        // A missing class or first module skips the generated extensions and the per-unit parts,
        // leaving only the h, cpp and dep names entered above.
        FOPModule* first = cls ? cls->GetFirstModule() : nullptr;
        if (!first || !first->GetModule())
            continue;
        Str const decl = first->GetGeneratedDeclFileExt();
        Str const impl = first->GetGeneratedImplFileExt();
        Add(name, decl, what, name);
        Add(name, impl, what, name);
        // A class with modules in more than one binding unit is written as
        // one part per unit, each in files of its own.
        Array<FOPModule*>& modules = cls->GetModules();
        std::unordered_set<std::string> units;
        for (int i = 0; i < modules.GetCount(); ++i)
            units.insert(modules[i]->GetBindingUnitName().GetBuffer());
        // When all modules share one unit (set size 1), no separate part files are entered.
        if (units.size() < 2)
            continue;
        for (std::string const& unit : units) {
            Str part = GeneratedNames::DelegationObjectName(name, unit.c_str());
            Str partWhat = "class " + name + " in binding unit '" + unit.c_str() + "'";
            // No class is passed, so a clash with a part gets only the advice to rename the file.
            Add(part, decl, partWhat);
            Add(part, impl, partWhat);
        }
    }
    // Without a dynamic layer, no interface, factory or layer-class names are entered.
    if (!stack.HasDynamicLayer())
        return;
    // The product-line interface is a header alone.
    Str const& product = stack.GetProductLineName();
    Add(product, "h", "the product-line interface " + product);
    for (char const* ext : {"h", "cpp"})
        Add("PlCreate", ext, "the factory class PlCreate");
    for (int i = 0; i < stack.GetCount(); ++i) {
        Str const& unit = stack[i]->GetBindingName();
        Str cls = unit;
        // Dots become underscores, so a unit "a.b" enters a_b.h and a_b.cpp.
        cls.Replace(".", "_");
        for (char const* ext : {"h", "cpp"})
            Add(cls, ext, "the layer class of binding unit '" + unit + "'");
    }
}

void OutputNames::Add(Str const& name, Str const& ext, Str const& what, Str const& cls)
{
    // emplace leaves an existing key untouched, so a name entered twice keeps the writer added
    // first; that is why the constructor's order matters.
    m_Writers.emplace(Key(name, ext), Writer{what, cls});
}

Str OutputNames::GetWriter(Str const& name, Str const& ext) const
{
    auto found = m_Writers.find(Key(name, ext));
    return found != m_Writers.end() ? found->second.what : Str();
}

bool OutputNames::Refuse(Str const& path, char const* verb) const
{
    Str name;
    Str ext;
    // Only base name and extension are compared, so a plain file in any folder clashes with an
    // output of that name.
    FileName::SplitName(path, name, ext);
    auto found = m_Writers.find(Key(name, ext));
    if (found == m_Writers.end())
        return false;
    FileName file(path);
    Writer const& writer = found->second;
    Str advice = writer.cls.IsEmpty() ? Str("rename the file")
                                      : "move its code into a module of class " + writer.cls +
                                            " (after the class), or rename the file";
    ErrorLog::OnError(Str("not ") + verb + ": " + file.NameWithExt() + " of the output is the file of " + writer.what +
                          ", and one would replace the other; " + advice,
                      path, 1);
    return true;
}

bool OutputNames::CheckPlainFiles(LayerStack& stack)
{
    OutputNames names(stack);
    bool ok = true;
    for (int i = 0; i < stack.GetCount(); ++i) {
        Layer& layer = *stack[i];
        for (int k = 0; k < layer.m_CopyFiles.GetCount(); ++k)
            ok = !names.Refuse(layer.m_CopyFiles[k], "copied") && ok;
        for (int k = 0; k < layer.m_AppendSources.GetCount(); ++k)
            ok = !names.Refuse(layer.m_AppendSources[k], "appended") && ok;
    }
    return ok;
}
