#include "output/LayerInterface.h"

#include "base/Map.h"
#include "compose/FopParseProject.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/ClassInterface.h"
#include "output/ClassOutput.h"
#include "output/InterfaceCreator.h"
#include "output/LayerDecorator.h"
#include "output/Templates.h"
#include "parser/Info.h"

#include <cstring>

LayerInterface::LayerInterface(LayerStack& stack) : m_pLayerStack(&stack), m_pTemplates(Templates::GetInstance())
{
    CreateLayerDecorator();
}

Str LayerInterface::LayerInterfaceName()
{
    FopParseProject* project = FopParseProject::GetInstance();
    LayerStack* stack = project ? project->GetLayerStack() : nullptr;
    return stack ? stack->GetProductLineName() : Str();
}

void LayerInterface::AddParameterIncludes(Str const& cls, ClassFile& file, StringSet& done)
{
    // The factory methods name the types of the constructor's parameters:
    // the includes of the class's modules declare them. The header of a
    // class composed per unit or of one that needs the product line
    // includes this one, so it is not included here.
    TransformedModule* module = m_pLayerStack->GetModule(cls.GetBuffer());
    // A class left as the last run wrote it has its includes from its record.
    bool const left = module && module->IsLeftAsItWas();
    ClassInterface* interface = module && !left ? ClassOutput::Of(*module).GetInterface() : nullptr;
    StringArray recorded;
    if (left)
        recorded = LayerDecorator::GetRecordedParameterIncludes(*module);
    StringArray const& lines = interface ? interface->GetModuleIncludes() : recorded;
    for (int i = 0; i < lines.GetCount(); ++i) {
        Str const& line = lines[i];
        char const* quote = std::strchr(line.GetBuffer(), '"');
        if (quote) {
            Str name(quote + 1);
            char const* end = std::strpbrk(name.GetBuffer(), ".\"");
            if (end)
                name = name.Left(static_cast<size_t>(end - name.GetBuffer()));
            // A class that names the product line includes this header; a
            // plain class or a header of types (a struct, an enum) does not.
            TransformedModule* named = m_pLayerStack->GetModule(name.GetBuffer());
            if (named && (!named->GetScheme().IsPureJampack() || named->IsSplPtrNeeded()))
                continue;
        }
        if (done.Contains(line))
            continue;
        done.Add(line);
        file.AddForwardText(line + "\n");
    }
}

bool LayerInterface::CreateLayerDecorator()
{
    Str name = m_pLayerStack->GetProductLineName();
    MapStringToString decls;
    MapStringToString spaces;
    StringSet statics;
    for (int i = 0; i < m_pLayerStack->GetCount(); ++i) {
        Layer* layer = (*m_pLayerStack)[i];
        if (!layer->CanCreateDelegation())
            continue;
        if (LayerDecorator* decorator = LayerDecorator::Of(*layer)) {
            decorator->GetFactoryMethodDecls(decls);
            decorator->GetFactoryForwards(spaces);
            decorator->GetStaticMethods(statics);
        }
    }

    InterfaceCreator creator(name);
    creator.m_ClassFile.AddInclude("Feature");
    // std::abort, which a static forwarder calls when no unit is below.
    creator.m_ClassFile.AddInclude("stdlib.h");
    creator.m_Builder.AddBase("Feature");
    Str fill;
    FuncInfoBuilder final(creator.m_Builder, name + "&", "GetFinal");
    final.SetAccessType(ACCESS_PUBLIC);
    fill.Format("{ return *((%s*)final); }", name.GetBuffer());
    final.SetBody(fill);
    FuncInfoBuilder super(creator.m_Builder, name + "*", "GetSuperDecorator");
    super.SetAccessType(ACCESS_PROTECTED);
    fill.Format("return (%s*)super_layer;", name.GetBuffer());
    super.SetBody(fill);

    // What the generated code calls is public, whatever access the printed
    // class ends with.
    Str& body = creator.m_ExtraBody;
    body += "public:\n";
    StringSet declared;
    StringSet includes;
    for (auto* node = decls.GetFirst(); node; node = decls.GetNext(node)) {
        Str key = node->GetKey();
        Str method = key.Left(static_cast<size_t>(std::strchr(key.GetBuffer(), '(') - key.GetBuffer()));
        Str cls = method.Right(method.GetLength() - 4);
        Str text(node->GetValue());
        text.Replace("<INTERFACE_NAME />", name);
        body += "\t" + text + "\n";
        if (std::strstr(key.GetBuffer(), "()") == nullptr)
            AddParameterIncludes(cls, creator.m_ClassFile, includes);
        if (declared.Contains(method))
            continue;
        declared.Add(method);
        if (auto* forward = spaces.Find(method.GetBuffer()))
            creator.m_ClassFile.AddForwardText(forward->GetValue());
        else
            creator.m_ClassFile.AddForward(cls);
    }
    Str forwarders;
    for (auto* node = statics.GetFirst(); node; node = statics.GetNext(node))
        forwarders += "\t" + node->GetKey() + "\n";
    body += forwarders;
    if (std::strstr(forwarders.GetBuffer(), "std::move("))
        creator.m_ClassFile.AddForwardText("#include <utility>\n");
    // A static forwarder (`<Class>__<name>`) names the types of the static
    // method's parameters as a factory does.
    for (auto* node = decls.GetFirst(); node && !forwarders.IsEmpty(); node = decls.GetNext(node)) {
        Str key = node->GetKey();
        Str method = key.Left(static_cast<size_t>(std::strchr(key.GetBuffer(), '(') - key.GetBuffer()));
        Str cls = method.Right(method.GetLength() - 4);
        if (std::strstr(forwarders.GetBuffer(), (" " + cls + "__").GetBuffer()))
            AddParameterIncludes(cls, creator.m_ClassFile, includes);
    }
    return creator.WriteFile(m_pLayerStack->GetConfig(), m_pLayerStack->GetOutDir());
}
