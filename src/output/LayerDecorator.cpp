/*
 * Collects, for each binding name of a layer stack, the factory methods and static-method
 * forwarders that composed classes register, and writes them once as one layer class from the
 * "layerImpl" and "layerImplCpp" templates. The decorators live in a DecoratorList, which is kept
 * as the stack's generator state. Of finds or makes the decorator of a layer, and all layers with
 * one binding name share it. Each registration is also written as a tab-separated line into the
 * class's dependencies, and ReplayRecorded adds those lines back for per-unit classes left as they
 * were. GetClassOrder puts every output in the order of the composed classes.
 */
#include "output/LayerDecorator.h"

#include "compose/ClassDependencies.h"
#include "compose/EquationFile.h"
#include "compose/GeneratorState.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/ClassFile.h"
#include "output/DeclText.h"
#include "output/Templates.h"

#include <cstring>
#include <initializer_list>
#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The decorators of a layer stack, kept as the stack's generator state, with
// the decorator and the lowest layer of each binding name: a lookup does not
// walk the units or the layers.
class DecoratorList : public GeneratorState {
public:
    // Owns every decorator; the two maps below only point into it.
    std::vector<std::unique_ptr<LayerDecorator>> m_Decorators;
    // Binding name to its decorator, shared by every layer of that name.
    std::unordered_map<std::string, LayerDecorator*> m_ByName;
    // Cache filled by Of, so a known layer needs no name lookup.
    std::unordered_map<Layer const*, LayerDecorator*> m_ByLayer;
    // The index of each binding name's lowest layer, for the stack's
    // number of layers when it was taken.
    std::unordered_map<std::string, int> m_FirstLayers;
    // -1 makes the first GetFirstLayerIndex call build the map.
    int m_LayerCount = -1;
    // The place of each composed class in the stack's order, taken when the
    // first layer class is written.
    std::unordered_map<std::string, int> m_ClassOrder;
    bool m_bClassOrderTaken = false;

    // The order is read once, on the first call, and later changes to the composed classes are not
    // seen. For classes A then B, A gets 0 and B gets 1. An unknown name gets -1.
    int GetClassIndex(LayerStack& stack, Str const& name)
    {
        if (!m_bClassOrderTaken) {
            m_bClassOrderTaken = true;
            int i = 0;
            auto const& classes = stack.GetComposedClasses();
            for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node))
                m_ClassOrder.emplace(node->GetKey().GetBuffer(), i++);
        }
        auto it = m_ClassOrder.find(name.GetBuffer());
        return it != m_ClassOrder.end() ? it->second : -1;
    }

    // The map is rebuilt whenever the stack's layer count changes. emplace keeps the first index
    // of a repeated name, so layers "x", "y", "x" give x→0 and y→1, each name's lowest layer.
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

// Creates the list on first use. The cast takes any state already on the stack to be a
// DecoratorList.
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

// Looks up the layer first, then its binding name, and only then makes a new decorator. One
// decorator therefore serves every layer of a name.
LayerDecorator* LayerDecorator::Of(Layer& layer)
{
    DecoratorList& list = GetList(*layer.m_pStack);
    auto known = list.m_ByLayer.find(&layer);
    if (known != list.m_ByLayer.end())
        return known->second;
    std::string name = layer.GetBindingName().GetBuffer();
    auto found = list.m_ByName.find(name);
    if (found != list.m_ByName.end()) {
        // A further layer of a known name is cached by pointer for the next call.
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

// m_FirstLayerIndex stays -1 and the layer pointers stay null until Init runs.
LayerDecorator::LayerDecorator()
    : m_pClassFile(std::make_unique<ClassFile>()), m_bMetaInfo(false), m_bLinkDynamic(false), m_bWritten(false),
      m_pTemplates(Templates::GetInstance()), m_pLayerStack(nullptr), m_pFirstLayer(nullptr), m_FirstLayerIndex(-1)
{
}

LayerDecorator::~LayerDecorator() = default;

// m_pFirstLayer is the lowest layer of the binding name, which need not be the layer passed in.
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
    // Without a stack the index is -1, which leaves m_pFirstLayer null, so GetSuperDecorator
    // answers null.
    m_FirstLayerIndex = m_pLayerStack ? GetList(*m_pLayerStack).GetFirstLayerIndex(*m_pLayerStack, m_BindingName) : -1;
    m_pFirstLayer = m_FirstLayerIndex >= 0 ? (*m_pLayerStack)[m_FirstLayerIndex] : nullptr;
}

// "a.b" becomes "a_b".
Str LayerDecorator::GetLayerClassName(Str const& name)
{
    Str result(name);
    result.Replace(".", "_");
    return result;
}

// Walks down from the layer below this name's lowest one and skips layers whose name begins with
// "Meta". In the stack [Base, MetaX, Feat] with Feat first at 2, MetaX is skipped and Base's
// decorator is answered. When the lowest layer is at index 0, the answer is null.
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
    // Only '\n' is removed; a trailing '\r' stops the trim.
    size_t n = text.GetLength();
    while (n > 0 && text.GetBuffer()[n - 1] == '\n')
        --n;
    if (n != text.GetLength())
        text = text.Left(n);
}

// A line that is neither blank nor begins with a line switch.
bool HasCode(Str const& text)
{
    // Reads line by line and answers true at the first code line. Spaces, tabs and '\r' before the
    // text are skipped. "  //<IF_X />f();\n\n" has no code line.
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

// One factory per key, for example "New_Foo(int a)"; a repeated key is ignored. The per-factory
// arrays filled below grow together, so one index names one factory in each of them, which
// GetClassOrder relies on.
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
    // Decides whether the IF_SUPER or the IF_!SUPER lines of the body are switched on.
    LayerDecorator* super = GetSuperDecorator();
    bool hasBase = !baseInterface.IsEmpty();
    // Gets one entry per constructor, overloads included; its count becomes ROLE_COUNT.
    m_FactoryNames.Add(method);

    Str prefix = nameSpace.IsEmpty() ? Str() : nameSpace + "::";
    // With ctorArgDecl "int a", declTail is ", int a", for appending to a parameter list the
    // template already has.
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
        // Removing a switch marker leaves that template line as live C++. Lines behind the other
        // marker stay `//` comments.
        text.Replace(ctorArgDecl.IsEmpty() ? "//<IF_NO_ARGS />" : "//<IF_ARGS />", "");
        return text;
    };
    Str decl = own(m_pTemplates->GetTemplate("layer_factorymethod_decl"));
    // Trimmed so the declaration can sit inside the delegation and be followed by ";\n" in
    // CreateLayerFile.
    TrimLineFeeds(decl);
    decl = fill(decl);
    Str delegation = own(m_pTemplates->GetTemplate("layer_factorymethod_delegation"));
    TrimLineFeeds(delegation);
    // The delegation gets the declaration that is already filled, then is filled itself.
    delegation.Replace("<METHOD_DECL />", decl);
    m_FactoryDecls.Add(decl);
    m_FactoryDelegations.Add(fill(delegation));
    m_FactoryMethodNames.Add(key);
    // Only a factory without parameters has a class name, which CreateRole uses.
    m_FactoryClasses.Add(ctorArgDecl.IsEmpty() ? classInterface : Str());
    m_FactoryForwards.Add(forward);

    Str body = fill(own(m_pTemplates->GetTemplate("layer_factorymethod")));
    body.Replace(super ? "//<IF_SUPER />" : "//<IF_!SUPER />", "");
    body.Replace(hasBase ? "//<IF_BASE />" : "//<IF_!BASE />", "");

    // The includes go in with the factories, in class order (CreateLayerFile).
    if (m_bWritten)
        m_pClassFile->AddInclude(className);
    m_FactoryIncludes.Add(className);
    Str part = "\n//factory method for " + classInterface + "\n" + body;
    m_FactoryBodyTexts.Add(part);
    m_FactoryBodies += part;
}

// Keyed by interface text. The owner class is kept for the class order of the output.
void LayerDecorator::AddStaticMethodCall(Str const& interfaceText, Str const& layerText, Str const& owner)
{
    if (m_StaticMethodKeys.Contains(interfaceText))
        return;
    m_StaticMethodKeys.Add(interfaceText);
    m_StaticOwners.Add(owner);
    m_StaticKeys.Add(interfaceText);
    m_StaticTexts.Add("\t" + layerText + "\n");
    m_StaticForwarders += "\t" + layerText + "\n";
}

namespace {

// A record line: its kind and fields, separated by tabs, each with its
// backslashes, tabs and line ends escaped.
Str UnitLine(char kind, std::initializer_list<Str const*> fields)
{
    // A backslash, tab, '\n' or '\r' inside a field is written as two characters, so a raw tab in
    // the line only ever separates fields.
    std::string line(1, kind);
    for (Str const* field : fields) {
        line += '\t';
        for (char const* p = field->GetBuffer(); p && *p; ++p) {
            char const* escaped = *p == '\\' ? "\\\\" : *p == '\t' ? "\\t" : *p == '\n' ? "\\n" : *p == '\r' ? "\\r" : nullptr;
            if (escaped)
                line += escaped;
            else
                line += *p;
        }
    }
    return Str(line.c_str());
}

// The kind and fields of a record line.
std::vector<Str> SplitUnitLine(Str const& line)
{
    // Splits at raw tabs and undoes the escapes; an unknown escape gives the character itself. An
    // 'F' line with nine fields splits into ten strings, the kind being the first.
    std::vector<Str> fields;
    std::string field;
    for (char const* p = line.GetBuffer(); p && *p; ++p) {
        if (*p == '\t') {
            fields.emplace_back(field.c_str());
            field.clear();
        } else if (*p == '\\' && p[1]) {
            ++p;
            field += *p == 't' ? '\t' : *p == 'n' ? '\n' : *p == 'r' ? '\r' : *p;
        } else {
            field += *p;
        }
    }
    fields.emplace_back(field.c_str());
    return fields;
}

} // namespace

// Adds the factory to the layer's decorator now, and records it under the layer's name so that
// ReplayRecorded can add it again.
void LayerDecorator::AddFactoryMethodOf(TransformedModule& cls, Layer& layer, Str const& classInterface,
                                        Str const& className, Str const& baseInterface, Str const& ctorArgDecl,
                                        Str const& ctorArgs, Str const& nameSpace, Str const& forward,
                                        Str const& ctorArgDefaults)
{
    if (LayerDecorator* unit = Of(layer))
        unit->AddFactoryMethod(classInterface, className, baseInterface, ctorArgDecl, ctorArgs, nameSpace, forward,
                               ctorArgDefaults);
    cls.GetDependencies().AddUnitLine(UnitLine('F', {&layer.m_LayerName, &classInterface, &className, &baseInterface,
                                                     &ctorArgDecl, &ctorArgs, &nameSpace, &forward,
                                                     &ctorArgDefaults}));
}

void LayerDecorator::AddStaticMethodCallOf(TransformedModule& cls, Layer& layer, Str const& interfaceText,
                                           Str const& layerText)
{
    if (LayerDecorator* unit = Of(layer))
        unit->AddStaticMethodCall(interfaceText, layerText, cls.GetName());
    cls.GetDependencies().AddUnitLine(UnitLine('S', {&layer.m_LayerName, &interfaceText, &layerText}));
}

void LayerDecorator::RecordParameterInclude(TransformedModule& cls, Str const& line)
{
    cls.GetDependencies().AddUnitLine(UnitLine('I', {&line}));
}

StringArray LayerDecorator::GetRecordedParameterIncludes(TransformedModule& cls)
{
    StringArray includes;
    StringArray const& lines = cls.GetDependencies().GetRecordedUnitLines();
    for (int i = 0; i < lines.GetCount(); ++i)
        if (lines[i].GetBuffer()[0] == 'I') {
            std::vector<Str> fields = SplitUnitLine(lines[i]);
            if (fields.size() == 2)
                includes.Add(fields[1]);
        }
    return includes;
}

// Reads only classes that are left as they were, composed per unit, and that have recorded lines.
// The dedup keys of AddFactoryMethod and AddStaticMethodCall keep an entry that is already present
// from being added twice.
void LayerDecorator::ReplayRecorded(LayerStack& stack)
{
    std::unordered_map<std::string, Layer*> layers;
    auto const& classes = stack.GetComposedClasses();
    for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node)) {
        TransformedModule* cls = node->GetValue();
        if (!cls->IsLeftAsItWas() || !cls->GetScheme().IsPerUnit() || !cls->GetDependencies().HasUnitRecord())
            continue;
        // Built once, on the first class that needs it. emplace keeps the first layer of a
        // repeated name.
        if (layers.empty())
            for (int i = 0; i < stack.GetCount(); ++i)
                layers.emplace(stack[i]->m_LayerName.GetBuffer(), stack[i]);
        StringArray const& lines = cls->GetDependencies().GetRecordedUnitLines();
        for (int i = 0; i < lines.GetCount(); ++i) {
            std::vector<Str> f = SplitUnitLine(lines[i]);
            char const kind = f[0].GetBuffer()[0];
            // Include lines and lines without a layer field are not replayed.
            if (kind == 'I' || f.size() < 2)
                continue;
            auto layer = layers.find(f[1].GetBuffer());
            LayerDecorator* unit = layer != layers.end() ? Of(*layer->second) : nullptr;
            if (!unit)
                continue;
            // Ten strings means the kind plus the nine fields written by AddFactoryMethodOf; lines
            // of another size are skipped.
            if (kind == 'F' && f.size() == 10)
                unit->AddFactoryMethod(f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]);
            else if (kind == 'S' && f.size() == 4)
                unit->AddStaticMethodCall(f[2], f[3], cls->GetName());
        }
    }
}

void LayerDecorator::GetClassOrder(std::vector<int>& factories, std::vector<int>& statics)
{
    // The factories and forwarders in the order of their classes (each
    // class's own in the order they came), as a run that composes every
    // class gives them.
    DecoratorList* list = m_pLayerStack ? &GetList(*m_pLayerStack) : nullptr;
    auto classIndex = [&](Str const& name) { return list ? list->GetClassIndex(*m_pLayerStack, name) : -1; };
    factories.resize(static_cast<size_t>(m_FactoryDecls.GetCount()));
    std::iota(factories.begin(), factories.end(), 0);
    std::vector<int> factoryClasses;
    for (int i = 0; i < m_FactoryDecls.GetCount(); ++i) {
        Str const& key = m_FactoryMethodNames[i];
        char const* open = std::strchr(key.GetBuffer(), '(');
        Str method = open ? key.Left(static_cast<size_t>(open - key.GetBuffer())) : key;
        // The class comes from the key: "New_Foo(int a)" gives "New_Foo", and dropping the four
        // characters of "New_" gives "Foo".
        factoryClasses.push_back(classIndex(method.Right(method.GetLength() - 4)));
    }
    // Unknown classes get -1 and sort before every known one. The stable sort keeps arrival order
    // within a class.
    std::stable_sort(factories.begin(), factories.end(),
                     [&](int a, int b) { return factoryClasses[a] < factoryClasses[b]; });
    statics.resize(static_cast<size_t>(m_StaticTexts.GetCount()));
    std::iota(statics.begin(), statics.end(), 0);
    std::vector<int> staticClasses;
    for (int i = 0; i < m_StaticTexts.GetCount(); ++i)
        staticClasses.push_back(classIndex(m_StaticOwners[i]));
    std::stable_sort(statics.begin(), statics.end(), [&](int a, int b) { return staticClasses[a] < staticClasses[b]; });
}

// Keyed by factory key; the value is the filled delegation text.
void LayerDecorator::GetFactoryMethodDecls(MapStringToString& decls)
{
    std::vector<int> factories, statics;
    GetClassOrder(factories, statics);
    for (int i : factories)
        decls[m_FactoryMethodNames[i]] = m_FactoryDelegations[i];
}

void LayerDecorator::GetFactoryForwards(MapStringToString& forwards)
{
    std::vector<int> factories, statics;
    GetClassOrder(factories, statics);
    for (int i : factories)
        if (!m_FactoryForwards[i].IsEmpty()) {
            Str const& key = m_FactoryMethodNames[i];
            char const* open = std::strchr(key.GetBuffer(), '(');
            // The key is the method name without its parameters, so overloads share it and the
            // last one in class order wins.
            forwards[open ? key.Left(static_cast<size_t>(open - key.GetBuffer())) : key] = m_FactoryForwards[i];
        }
}

void LayerDecorator::GetStaticMethods(StringSet& methods)
{
    std::vector<int> factories, statics;
    GetClassOrder(factories, statics);
    for (int i : statics)
        methods.Add(m_StaticKeys[i]);
}

// m_bWritten makes this run once and makes later AddFactoryMethod calls add their include
// directly.
void LayerDecorator::CreateLayerFile()
{
    if (m_bWritten)
        return;
    m_bWritten = true;
    std::vector<int> factories, statics;
    GetClassOrder(factories, statics);
    for (int i : factories)
        m_pClassFile->AddInclude(m_FactoryIncludes[i]);
    // The role lookup compares names and returns the root of the composed
    // classes; both come in before the namespace opens.
    m_pClassFile->AddInclude("Class");
    m_pClassFile->AddInclude("string.h");
    Str header = m_pTemplates->GetTemplate("layerImpl");
    header.Replace("<LAYER_NAME />", m_LayerClassName);
    header.Replace("<INTERFACE_NAME />", m_InterfaceName);
    header.Replace("<LAYER_PRINT_NAME />", m_BindingName);
    Str count;
    // Counts every factory, those with parameters too, though only the others get a role line.
    count << static_cast<unsigned long>(m_FactoryNames.GetCount());
    header.Replace("<ROLE_COUNT />", count);
    if (m_bMetaInfo)
        header.Replace("//<IF_META_INFO />", "");
    Str decls;
    Str roles;
    Str bodies;
    for (int i : factories) {
        decls += m_FactoryDecls[i] + ";\n";
        bodies += m_FactoryBodyTexts[i];
        // CreateRole makes objects with the constructor without parameters.
        if (m_FactoryClasses[i].IsEmpty())
            continue;
        // For class Foo the line reads: else if (strcmp(name,"Foo")==0) return New_Foo_Role();
        Str role("\n\t\telse if (strcmp(name,\"<NAME />\")==0) return <METHOD />_Role();");
        role.Replace("<NAME />", m_FactoryClasses[i]);
        role.Replace("<METHOD />", "New_" + m_FactoryClasses[i]);
        roles += role;
    }
    // The forwarders follow the factory declarations in the header.
    for (int i : statics)
        decls += m_StaticTexts[i];
    header.Replace("<FACTORY_METHOD_DECLS />", decls);
    header.Replace("<GENERAL_FACTORY_METHODS />", roles);
    Str source = m_pTemplates->GetTemplate("layerImplCpp");
    source.Replace("<LAYER_NAME />", m_LayerClassName);
    if (m_bLinkDynamic)
        source.Replace("//<IF_DYNAMIC_LINK />", "");
    m_pClassFile->AddImplText(bodies);
    // A source of nothing but blank lines and switched-off template lines
    // is left out, so that a unit without factories gets no empty .cpp.
    if (!bodies.IsEmpty() || HasCode(source))
        m_pClassFile->AddImplText(source);
    // Written into the destination folder of the lowest layer of the binding name; the folder is
    // empty when there is no such layer.
    Str folder = m_pFirstLayer ? m_pFirstLayer->m_DestDir : Str();
    m_pClassFile->WriteClass(m_pLayerStack->GetConfig(), folder, header);
}
