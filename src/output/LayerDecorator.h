// The layer class of one binding unit: the class that the generated product
// line uses to create the objects of the unit's composed classes. It collects
// one factory method "New_<class>" per class composed through the unit and
// one forwarder per static method routed through it, and writes the class
// from the templates "layerImpl" and "layerImplCpp". One decorator per
// binding name, made on first use and kept with the layer stack.
#pragma once

#include "base/Array.h"
#include "base/Map.h"
#include "base/Str.h"
#include "base/StringArray.h"

#include <memory>
#include <vector>

class ClassFile;
class Layer;
class LayerStack;
class Templates;
class TransformedModule;

class LayerDecorator {
public:
    LayerDecorator();
    ~LayerDecorator();
    LayerDecorator(LayerDecorator const&) = delete;
    LayerDecorator& operator=(LayerDecorator const&) = delete;

    // The decorator of the layer's binding unit, created on first use.
    static LayerDecorator* Of(Layer& layer);
    // The decorators of the stack's binding units, in creation order.
    static std::vector<std::unique_ptr<LayerDecorator>>& GetAll(LayerStack& stack);

    // Takes the binding unit of the layer that first asked for it.
    void Init(Layer& layer);
    // The name with every "." turned into "_".
    static Str GetLayerClassName(Str const& name);
    // The decorator of the next lower binding unit (layers whose names begin
    // with "Meta" are passed over); null when there is none.
    LayerDecorator* GetSuperDecorator();
    // Registers the factory method "New_<classInterface>" for the
    // constructor with the parameters ctorArgDecl, whose names ctorArgs
    // lists; the first registration of a parameter list wins. The factory
    // of the product-line interface takes ctorArgDefaults, the parameters
    // with their default arguments, when given.
    // A class inside a namespace has that namespace's name ("a::b") in
    // nameSpace, which the generated code qualifies its classes with, and
    // in forward its declaration inside the namespace blocks as its module
    // opens them, which the product-line interface writes.
    void AddFactoryMethod(Str const& classInterface, Str const& className, Str const& baseInterface,
                          Str const& ctorArgDecl, Str const& ctorArgs, Str const& nameSpace = Str(),
                          Str const& forward = Str(), Str const& ctorArgDefaults = Str());
    // Registers a static forwarder once per interface text; owner names the
    // class it forwards to.
    void AddStaticMethodCall(Str const& interfaceText, Str const& layerText, Str const& owner = Str());

    // For a class composed per binding unit: registers with the decorator of
    // the layer, and keeps the registration in the class's dependency
    // record, from which ReplayRecorded gives it again in a run that leaves
    // the class as it was.
    static void AddFactoryMethodOf(TransformedModule& cls, Layer& layer, Str const& classInterface,
                                   Str const& className, Str const& baseInterface, Str const& ctorArgDecl,
                                   Str const& ctorArgs, Str const& nameSpace, Str const& forward,
                                   Str const& ctorArgDefaults);
    static void AddStaticMethodCallOf(TransformedModule& cls, Layer& layer, Str const& interfaceText,
                                      Str const& layerText);
    // Keeps an include line of the class's modules, which its factories'
    // parameters may need, in its dependency record.
    static void RecordParameterInclude(TransformedModule& cls, Str const& line);
    // The include lines recorded for a class the last run composed.
    static StringArray GetRecordedParameterIncludes(TransformedModule& cls);
    // Gives the decorators the registrations of every class composed per
    // binding unit that this run left as the last run wrote it.
    static void ReplayRecorded(LayerStack& stack);
    // The product-line interface's factory methods, keyed by method name
    // and parameter list.
    void GetFactoryMethodDecls(MapStringToString& decls);
    // The forward declaration of each factory method's class that lies in
    // a namespace.
    void GetFactoryForwards(MapStringToString& forwards);
    void GetStaticMethods(StringSet& methods);
    // Writes the layer class into the first layer's output folder, once.
    void CreateLayerFile();

    Str const& GetBindingName() const { return m_BindingName; }
    Layer* GetFirstLayer() const { return m_pFirstLayer; }
    // The place of the first layer in the stack: the unit's place in the
    // chain of unit objects; -1 without one.
    int GetFirstLayerIndex() const { return m_FirstLayerIndex; }
    // The name of the layer class (GetLayerClassName of the binding name).
    Str const& GetLayerClass() const { return m_LayerClassName; }
    bool IsLinkDynamic() const { return m_bLinkDynamic; }
    // Whether CreateLayerFile has run, or is not to run: a layer class left
    // unwritten is marked written.
    bool IsWritten() const { return m_bWritten; }
    void SetWritten(bool written) { m_bWritten = written; }
    // The text gathered for the layer class: the factory methods' bodies
    // and names, the static forwarders, and its file's includes.
    Str const& GetFactoryBodies() const { return m_FactoryBodies; }
    bool HasFactoryName(char const* name) const { return m_FactoryNames.Contains(name); }
    Str const& GetStaticForwarders() const { return m_StaticForwarders; }
    ClassFile const& GetClassFile() const { return *m_pClassFile; }
    // The code templates (the run's by default).
    void SetTemplates(Templates& templates) { m_pTemplates = &templates; }

private:
    // The method names, one a class made, and the names with their
    // parameter lists.
    StringSet m_FactoryNames;
    StringSet m_FactoryKeys;
    StringSet m_StaticMethodKeys;
    Str m_StaticForwarders;
    Str m_BindingName;
    StringArray m_FactoryDecls;
    StringArray m_FactoryMethodNames;
    StringArray m_FactoryDelegations;
    // The class of a factory without parameters, else empty.
    StringArray m_FactoryClasses;
    StringArray m_FactoryForwards;
    // Per factory its class and body; per static forwarder its class and
    // text: the layer class lists them in the order of the classes, however
    // the registrations came in.
    StringArray m_FactoryBodyTexts;
    // The class each factory includes, by factory; written in class order.
    StringArray m_FactoryIncludes;
    StringArray m_StaticOwners;
    StringArray m_StaticKeys;
    StringArray m_StaticTexts;

    // The factories' and forwarders' indexes in the order of their classes.
    void GetClassOrder(std::vector<int>& factories, std::vector<int>& statics);
    Str m_InterfaceName;
    Str m_LayerClassName;
    Str m_FactoryBodies;
    std::unique_ptr<ClassFile> m_pClassFile;
    bool m_bMetaInfo;
    bool m_bLinkDynamic;
    bool m_bWritten;
    Templates* m_pTemplates;
    LayerStack* m_pLayerStack;
    Layer* m_pFirstLayer;
    int m_FirstLayerIndex;
};
