// The layer decorators: one per binding unit, the unit below, and the
// factory methods and static forwarders registered with them.
#include "output/LayerDecorator.h"

#include "../compose/ComposedLine.h"

#include "output/ClassFile.h"
#include "output/Templates.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <string>

using testutil::ComposedLine;

TEST(LayerDecorator, OnePerBindingUnitAndTheUnitBelow)
{
    ComposedLine line;
    // The Meta layer is added first; because Meta layers are passed over, L1's unit still has no
    // unit below it.
    Layer& meta = line.AddLayer("MetaInfo bindingunit M");
    Layer& base = line.AddLayer("L1");
    Layer& a1 = line.AddLayer("A1 bindingunit feat.a");
    Layer& a2 = line.AddLayer("A2 bindingunit feat.a");
    // A1 and A2 share one decorator, whose first layer is A1, the first one added.
    LayerDecorator* unit = LayerDecorator::Of(a2);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit, LayerDecorator::Of(a1));
    EXPECT_EQ(&a1, unit->GetFirstLayer());
    EXPECT_STREQ("feat.a", unit->GetBindingName().GetBuffer());
    EXPECT_STREQ("feat_a", unit->GetLayerClass().GetBuffer());
    // Layers named "Meta..." are passed over on the way down.
    EXPECT_EQ(LayerDecorator::Of(base), unit->GetSuperDecorator());
    EXPECT_EQ(nullptr, LayerDecorator::Of(base)->GetSuperDecorator());
    EXPECT_EQ(nullptr, LayerDecorator::Of(meta)->GetSuperDecorator());
    EXPECT_STREQ("M", LayerDecorator::Of(meta)->GetBindingName().GetBuffer());
    // There are three decorators: M, base and feat.a.
    EXPECT_EQ(3u, LayerDecorator::GetAll(line.stack).size());
}

TEST(LayerDecorator, FactoryMethodsAndStaticForwarders)
{
    ComposedLine line;
    // A private template folder holds three small templates, so each expected text follows from
    // the tags alone.
    line.tmp.folder("codetemplates");
    line.tmp.folder("codetemplates/general");
    line.tmp.file("codetemplates/general/layer_factorymethod_decl.templ.h",
                  "<CLASS_INTERFACE />* <METHOD_NAME />(<CTOR_ARG_DECL />)\n\n");
    line.tmp.file("codetemplates/general/layer_factorymethod_delegation.templ.h",
                  "<METHOD_DECL /> { below(<CTOR_ARG_NAMES />) }\n");
    // Where an IF condition holds, the "//<IF_... />" prefix is removed and the line takes effect;
    // otherwise the line stays as written.
    line.tmp.file("codetemplates/general/layer_factorymethod.templ.h",
                  "<LAYER_NAME />::<METHOD_NAME /> makes <CLASS_NAME /> base <BASE_INTERFACE />\n"
                  "//<IF_SUPER /> super\n//<IF_!SUPER /> bottom\n//<IF_BASE /> based\n//<IF_!BASE /> plain\n");
    // This Templates instance is local rather than the shared one, and SetTemplates hands it to
    // both decorators.
    Templates templates{testutil::RunConfig()};
    templates.SetTemplateFolder(line.tmp.path("codetemplates").c_str());
    templates.LoadFolder();
    line.stack.SetProductLineName("pl");
    Layer& l1 = line.AddLayer("L1");
    Layer& l2 = line.AddLayer("L2 bindingunit x.y");
    LayerDecorator& bottom = *LayerDecorator::Of(l1);
    LayerDecorator& top = *LayerDecorator::Of(l2);
    bottom.SetTemplates(templates);
    top.SetTemplates(templates);

    // A layer class already written takes each factory's include at once;
    // before that, the includes wait to go in in class order.
    top.SetWritten(true);
    bottom.AddFactoryMethod("Foo", "Foo__base", "", "", "");
    top.AddFactoryMethod("Foo", "Foo__x_y", "Shape", "", "");
    top.AddFactoryMethod("Foo", "Other", "", "", "");
    // The bottom unit has no unit below and an empty base interface, so its IF_!SUPER and IF_!BASE
    // lines take effect; top has a unit below and base Shape, so its opposite lines do.
    EXPECT_STREQ("\n//factory method for Foo\nbase::New_Foo makes Foo__base base \n//<IF_SUPER /> super\n bottom\n"
                 "//<IF_BASE /> based\n plain\n\n",
                 bottom.GetFactoryBodies().GetBuffer());
    EXPECT_STREQ("\n//factory method for Foo\nx_y::New_Foo makes Foo__x_y base Shape\n super\n"
                 "//<IF_!SUPER /> bottom\n based\n//<IF_!BASE /> plain\n\n",
                 top.GetFactoryBodies().GetBuffer());
    // The second registration of New_Foo changed nothing.
    EXPECT_FALSE(top.GetClassFile().HasInclude("Other"));
    EXPECT_TRUE(top.GetClassFile().HasInclude("Foo__x_y"));
    // The product-line interface "pl" is included along with the part class.
    EXPECT_TRUE(top.GetClassFile().HasInclude("pl"));
    // A constructor with parameters gets a factory of its own, once.
    top.AddFactoryMethod("Foo", "Foo__x_y", "Shape", "int n, char c", "n, c");
    top.AddFactoryMethod("Foo", "Foo__x_y", "Shape", "int n, char c", "n, c");
    MapStringToString decls;
    top.GetFactoryMethodDecls(decls);
    // Declarations are keyed by signature: the repeated parameter registration adds nothing, which
    // leaves the two keys New_Foo() and New_Foo(int n, char c). The trailing newlines of the
    // declaration template do not appear in the delegation text.
    EXPECT_EQ(2, decls.GetCount());
    EXPECT_STREQ("Foo* New_Foo() { below() }", decls["New_Foo()"].GetBuffer());
    EXPECT_STREQ("Foo* New_Foo(int n, char c) { below(n, c) }", decls["New_Foo(int n, char c)"].GetBuffer());

    top.AddStaticMethodCall("virtual int Foo__f(){ up }", "virtual int Foo__f(){ here }");
    top.AddStaticMethodCall("virtual int Foo__f(){ up }", "virtual int Foo__f(){ again }");
    // For one key the first forwarder text is kept and the second is ignored; each forwarder is
    // written as a tab-indented line.
    EXPECT_STREQ("\tvirtual int Foo__f(){ here }\n", top.GetStaticForwarders().GetBuffer());
    StringSet keys;
    top.GetStaticMethods(keys);
    // Both calls used one key, so the key set has a single entry.
    EXPECT_EQ(1, keys.GetCount());
}
