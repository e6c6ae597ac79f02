#include "output/LayerDecorator.h"

#include "compose/EquationFile.h"
#include "compose/GeneratorState.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "output/ClassFile.h"
#include "output/DeclText.h"
#include "output/Templates.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The decorators of a layer stack, kept as the stack's generator state, with
// the decorator and the lowest layer of each binding name: a lookup does not
// walk the units or the layers.
class DecoratorList : public GeneratorState {
public:
    std::vector<std::unique_ptr<LayerDecorator>> m_Decorators;
    std::unordered_map<std::string, LayerDecorator*> m_ByName;
    std::unordered_map<Layer const*, LayerDecorator*> m_ByLayer;
    // The index of each binding name's lowest layer, for the stack's
    // number of layers when it was taken.
    std::unordered_map<std::string, int> m_FirstLayers;
    int m_LayerCount = -1;

    int GetFirstLayerIndex(LayerStack& stack, Str const& name)
    {
        if (m_LayerCount != stack.GetCount()) {
            m_LayerCount = stack.GetCount();
            m_FirstLayers.clear();
            for (int i = 0; i < stack.GetCount(); ++i)
                m_FirstLayers.emplace(stack[i]->GetBindingName().GetBuffer(), i);
        }
        auto it = m_FirstLayers.find(name.GetBuffer());
        return it != m_FirstLayers.end() ? it->second : -1;
    }
};

DecoratorList& GetList(LayerStack& stack)
{
    if (!stack.GetGeneratorState())
        stack.SetGeneratorState(std::make_unique<DecoratorList>());
    return *static_cast<DecoratorList*>(stack.GetGeneratorState());
}

} // namespace

std::vector<std::unique_ptr<LayerDecorator>>& LayerDecorator::GetAll(LayerStack& stack)
{
    return GetList(stack).m_Decorators;
}

LayerDecorator* LayerDecorator::Of(Layer& layer)
{
    DecoratorList& list = GetList(*layer.m_pStack);
    auto known = list.m_ByLayer.find(&layer);
    if (known != list.m_ByLayer.end())
        return known->second;
    std::string name = layer.GetBindingName().GetBuffer();
    auto found = list.m_ByName.find(name);
    if (found != list.m_ByName.end()) {
        list.m_ByLayer.emplace(&layer, found->second);
        return found->second;
    }
    // Entered before Init, which looks up the unit's lowest layer.
    list.m_Decorators.push_back(std::make_unique<LayerDecorator>());
    LayerDecorator* decorator = list.m_Decorators.back().get();
    list.m_ByName.emplace(name, decorator);
    list.m_ByLayer.emplace(&layer, decorator);
    decorator->Init(layer);
    return decorator;
}

LayerDecorator::LayerDecorator()
    : m_pClassFile(std::make_unique<ClassFile>()), m_bMetaInfo(false), m_bLinkDynamic(false), m_bWritten(false),
      m_pTemplates(Templates::GetInstance()), m_pLayerStack(nullptr), m_pFirstLayer(nullptr), m_FirstLayerIndex(-1)
{
}

LayerDecorator::~LayerDecorator() = default;

void LayerDecorator::Init(Layer& layer)
{
    m_bLinkDynamic = layer.LinkDynamic();
    m_pLayerStack = layer.m_pStack;
    m_bMetaInfo = m_pLayerStack && m_pLayerStack->GetEquation().HasMetaInfo();
    m_BindingName = layer.GetBindingName();
    m_LayerClassName = GetLayerClassName(m_BindingName);
    // The product-line interface bears the product-line name.
    m_InterfaceName = m_pLayerStack ? m_pLayerStack->GetProductLineName() : Str();
    m_pClassFile->SetName(m_LayerClassName);
    m_pClassFile->AddInclude(m_InterfaceName);
    m_FirstLayerIndex = m_pLayerStack ? GetList(*m_pLayerStack).GetFirstLayerIndex(*m_pLayerStack, m_BindingName) : -1;
    m_pFirstLayer = m_FirstLayerIndex >= 0 ? (*m_pLayerStack)[m_FirstLayerIndex] : nullptr;
}

Str LayerDecorator::GetLayerClassName(Str const& name)
{
    Str result(name);
    result.Replace(".", "_");
    return result;
}

LayerDecorator* LayerDecorator::GetSuperDecorator()
{
    if (!m_pFirstLayer || !m_pLayerStack)
        return nullptr;
    for (int i = m_FirstLayerIndex - 1; i >= 0; --i) {
        Layer* layer = (*m_pLayerStack)[i];
        if (std::strncmp(layer->m_LayerName.GetBuffer(), "Meta", 4) == 0)
            continue;
        return Of(*layer);
    }
    return nullptr;
}

namespace {

// Removes the line feeds at the end of the text.
void TrimLineFeeds(Str& text)
{
    size_t n = text.GetLength();
    while (n > 0 && text.GetBuffer()[n - 1] == '\n')
        --n;
    if (n != text.GetLength())
        text = text.Left(n);
}

// A line that is neither blank nor begins with a line switch.
bool HasCode(Str const& text)
{
    char const* p = text.GetBuffer();
    while (p && *p) {
        while (*p == ' ' || *p == '\t' || *p == '\r')
            ++p;
        if (*p && *p != '\n' && std::strncmp(p, "//<IF_", 6) != 0)
            return true;
        while (*p && *p != '\n')
            ++p;
        if (*p)
            ++p;
    }
    return false;
}

} // namespace

void LayerDecorator::AddFactoryMethod(Str const& classInterface, Str const& className, Str const& baseInterface,
                                      Str const& ctorArgDecl, Str const& ctorArgs, Str const& nameSpace,
                                      Str const& forward, Str const& ctorArgDefaults)
{
    Str method = "New_" + classInterface;
    // One factory per constructor: overloads differ in their parameters.
    Str key = method + "(" + ctorArgDecl + ")";
    if (m_FactoryKeys.Contains(key))
        return;
    m_FactoryKeys.Add(key);
    LayerDecorator* super = GetSuperDecorator();
    bool hasBase = !baseInterface.IsEmpty();
    m_FactoryNames.Add(method);

    Str prefix = nameSpace.IsEmpty() ? Str() : nameSpace + "::";
    Str declTail = ctorArgDecl.IsEmpty() ? Str() : ", " + ctorArgDecl;
    Str args = ctorArgs.IsEmpty() ? Str() : ", " + ctorArgs;
    // The factory's own parameters and locals in a template give way to
    // constructor parameters of their names.
    auto own = [&](Str text) {
        for (char const* name : {"outer", "upper", "object", "below"}) {
            if (!DeclText::ContainsWord(ctorArgs, name))
                continue;
            Str fresh = name;
            while (DeclText::ContainsWord(ctorArgs, fresh))
                fresh += "_";
            text = DeclText::ReplaceWord(text, name, fresh);
        }
        return text;
    };
    auto fill = [&](Str text) {
        text.Replace("<CLASS_NAME />", prefix + className);
        text.Replace("<CLASS_INTERFACE />", prefix + classInterface);
        text.Replace("<METHOD_NAME />", method);
        text.Replace("<BASE_INTERFACE />", baseInterface);
        text.Replace("<CTOR_ARG_DECL_TAIL />", declTail);
        text.Replace("<CTOR_ARG_DECL_DEFAULTS />", ctorArgDefaults.IsEmpty() ? ctorArgDecl : ctorArgDefaults);
        text.Replace("<CTOR_ARG_DECL />", ctorArgDecl);
        text.Replace("<CTOR_ARG_NAMES />", ctorArgs);
        text.Replace("<CTOR_ARGS />", args);
        text.Replace("<LAYER_NAME />", m_LayerClassName);
        text.Replace(ctorArgDecl.IsEmpty() ? "//<IF_NO_ARGS />" : "//<IF_ARGS />", "");
        return text;
    };
    Str decl = own(m_pTemplates->GetTemplate("layer_factorymethod_decl"));
    TrimLineFeeds(decl);
    decl = fill(decl);
    Str delegation = own(m_pTemplates->GetTemplate("layer_factorymethod_delegation"));
    TrimLineFeeds(delegation);
    delegation.Replace("<METHOD_DECL />", decl);
    m_FactoryDecls.Add(decl);
    m_FactoryDelegations.Add(fill(delegation));
    m_FactoryMethodNames.Add(key);
    m_FactoryClasses.Add(ctorArgDecl.IsEmpty() ? classInterface : Str());
    m_FactoryForwards.Add(forward);

    Str body = fill(own(m_pTemplates->GetTemplate("layer_factorymethod")));
    body.Replace(super ? "//<IF_SUPER />" : "//<IF_!SUPER />", "");
    body.Replace(hasBase ? "//<IF_BASE />" : "//<IF_!BASE />", "");

    m_pClassFile->AddInclude(className);
    m_FactoryBodies += "\n//factory method for " + classInterface + "\n" + body;
}

void LayerDecorator::AddStaticMethodCall(Str const& interfaceText, Str const& layerText)
{
    if (m_StaticMethodKeys.Contains(interfaceText))
        return;
    m_StaticMethodKeys.Add(interfaceText);
    m_StaticForwarders += "\t" + layerText + "\n";
}

void LayerDecorator::GetFactoryMethodDecls(MapStringToString& decls)
{
    for (int i = 0; i < m_FactoryMethodNames.GetCount(); ++i)
        decls[m_FactoryMethodNames[i]] = m_FactoryDelegations[i];
}

void LayerDecorator::GetFactoryForwards(MapStringToString& forwards)
{
    for (int i = 0; i < m_FactoryMethodNames.GetCount(); ++i)
        if (!m_FactoryForwards[i].IsEmpty()) {
            Str const& key = m_FactoryMethodNames[i];
            char const* open = std::strchr(key.GetBuffer(), '(');
            forwards[open ? key.Left(static_cast<size_t>(open - key.GetBuffer())) : key] = m_FactoryForwards[i];
        }
}

void LayerDecorator::GetStaticMethods(StringSet& methods)
{
    for (auto* node = m_StaticMethodKeys.GetFirst(); node; node = m_StaticMethodKeys.GetNext(node))
        methods.Add(node->GetKey());
}

void LayerDecorator::CreateLayerFile()
{
    if (m_bWritten)
        return;
    m_bWritten = true;
    // The role lookup compares names and returns the root of the composed
    // classes; both come in before the namespace opens.
    m_pClassFile->AddInclude("Class");
    m_pClassFile->AddInclude("string.h");
    Str header = m_pTemplates->GetTemplate("layerImpl");
    header.Replace("<LAYER_NAME />", m_LayerClassName);
    header.Replace("<INTERFACE_NAME />", m_InterfaceName);
    header.Replace("<LAYER_PRINT_NAME />", m_BindingName);
    Str count;
    count << static_cast<unsigned long>(m_FactoryNames.GetCount());
    header.Replace("<ROLE_COUNT />", count);
    if (m_bMetaInfo)
        header.Replace("//<IF_META_INFO />", "");
    Str decls;
    Str roles;
    for (int i = 0; i < m_FactoryDecls.GetCount(); ++i) {
        decls += m_FactoryDecls[i] + ";\n";
        // CreateRole makes objects with the constructor without parameters.
        if (m_FactoryClasses[i].IsEmpty())
            continue;
        Str role("\n\t\telse if (strcmp(name,\"<NAME />\")==0) return <METHOD />_Role();");
        role.Replace("<NAME />", m_FactoryClasses[i]);
        role.Replace("<METHOD />", "New_" + m_FactoryClasses[i]);
        roles += role;
    }
    decls += m_StaticForwarders;
    header.Replace("<FACTORY_METHOD_DECLS />", decls);
    header.Replace("<GENERAL_FACTORY_METHODS />", roles);
    Str source = m_pTemplates->GetTemplate("layerImplCpp");
    source.Replace("<LAYER_NAME />", m_LayerClassName);
    if (m_bLinkDynamic)
        source.Replace("//<IF_DYNAMIC_LINK />", "");
    m_pClassFile->AddImplText(m_FactoryBodies);
    // A source of nothing but blank lines and switched-off template lines
    // is left out, so that a unit without factories gets no empty .cpp.
    if (!m_FactoryBodies.IsEmpty() || HasCode(source))
        m_pClassFile->AddImplText(source);
    Str folder = m_pFirstLayer ? m_pFirstLayer->m_DestDir : Str();
    m_pClassFile->WriteClass(folder, header);
}
