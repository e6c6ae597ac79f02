// The interface and decorator header of a class composed per binding unit,
// filled from a small template of the test's own.
#include "output/ClassInterface.h"

#include "OptionGuard.h"
#include "../scanner/TempFolder.h"

#include "compose/EquationFile.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/ModuleTransform.h"
#include "output/Templates.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Going by the WithoutBases expectation, the META line is dropped and the generated includes go
// before the kept <INCLUDES> line. With no base, "//<IF_!BASE>" loses its marker, the
// "//<IF_BASE>" line stays as written, and the "<IF_STORE_OBJECTS>" line gets a leading "//".
char const Template[] = "//<META /> test\n"
                        "<INCLUDES>\n"
                        "class <INTERFACE_NAME> <BASE_CLASSES> {\n"
                        "<INTERFACE_METHODS>};\n"
                        "class <DECORATOR_NAME> : public <CLASS_NAME> {\n"
                        "//<IF_BASE> base <BASE_NAME>\n"
                        "//<IF_!BASE> no base\n"
                        "<IF_STORE_OBJECTS> store\n"
                        "<DECORATOR_METHODS>};";

// Members initialize in declaration order. m_stack must come before m_cls, which is built on it,
// and m_cls before m_interface, which is built on m_cls.
class ClassInterfaceTest : public testing::Test {
protected:
    // The product line name "pl" shows up in the output as the include "pl.h" and in place of
    // <LAYER_INTERFACE_NAME>.
    ClassInterfaceTest() : m_options(true, nullptr), m_cls(m_stack), m_interface(m_cls)
    {
        m_folder.folder("codetemplates");
        m_folder.folder("codetemplates/general");
        m_stack.SetProductLineName("pl");
        m_interface.SetName("Foo");
        UseTemplate(Template);
    }

    // Clears the store and loads the folder again, so a template written later replaces the
    // earlier one before it reaches the interface.
    void UseTemplate(char const* text)
    {
        m_folder.file("codetemplates/general/DelegationInterface.templ.h", text);
        m_templates.Clear();
        m_templates.SetTemplateFolder(m_folder.path("codetemplates").c_str());
        m_templates.LoadFolder();
        m_interface.SetTemplates(m_templates);
    }

    // A composed class with one unit (pure jampack) or two.
    TransformedModule& AddClass(char const* name, int units)
    {
        // Each class is held by a unique_ptr, so the reference handed to the stack stays valid
        // when the vector grows.
        m_classes.emplace_back(new TransformedModule(m_stack));
        TransformedModule& cls = *m_classes.back();
        // Per PureJampackBaseIsABaseButNoDelegation, a one-unit base keeps the Class base and
        // leaves the no-base branch. A two-unit base takes Class's place and fills <BASE_NAME>.
        for (int i = 0; i < units; ++i)
            cls.GetScheme().AddUnit(std::make_unique<JampackModuleTransform>(cls));
        m_stack.AddComposedClass(name, cls);
        return cls;
    }

    // Builds the interface anew on every call, which lets a test compare two calls or see bases
    // added in between.
    std::string Text()
    {
        m_interface.CreateInterface();
        return m_interface.GetText().GetBuffer();
    }

    testutil::OptionGuard m_options;
    testutil::TempFolder m_folder;
    Templates m_templates{testutil::RunConfig()};
    LayerStack m_stack{testutil::RunConfig()};
    TransformedModule m_cls;
    ClassInterface m_interface;
    std::vector<std::unique_ptr<TransformedModule>> m_classes;
};

} // namespace

// The recorded method is written tab-indented, with <LAYER_INTERFACE_NAME> replaced by the product
// line name.
TEST_F(ClassInterfaceTest, WithoutBases)
{
    m_interface.AddInterfaceMethod("static int count(<LAYER_INTERFACE_NAME>& spl) { return spl.Foo__count(); }");
    EXPECT_EQ("#include \"pl.h\"\n#include \"Class.h\"\n<INCLUDES>\n"
              "class Foo : public Class {\n"
              "\tstatic int count(pl& spl) { return spl.Foo__count(); }\n"
              "};\n"
              "class Foo__Decorator : public Foo {\n"
              "//<IF_BASE> base <BASE_NAME>\n"
              " no base\n"
              "//<IF_STORE_OBJECTS> store\n"
              "};\n",
              Text());
    // A second call gives the same text.
    EXPECT_EQ(Text(), Text());
}

TEST_F(ClassInterfaceTest, PureJampackBaseIsABaseButNoDelegation)
{
    AddClass("Plain", 1);
    AddClass("Shape", 2);
    m_interface.AddBaseClass("protected", "Plain");
    // Recording Plain a second time changes nothing: only its first access word, protected,
    // appears.
    m_interface.AddBaseClass("public", "Plain");
    std::string text = Text();
    EXPECT_EQ(0u, text.find("#include \"pl.h\"\n#include \"Plain.h\"\n#include \"Class.h\"\n<INCLUDES>\n"
                            "class Foo : protected Plain, public Class {\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\n no base\n")) << text;

    // A base composed per unit, recorded after the first: it is named, and
    // no Class base is added.
    m_interface.AddBaseClass("private", "Shape");
    text = Text();
    EXPECT_EQ(0u, text.find("#include \"pl.h\"\n#include \"Plain.h\"\n#include \"Shape.h\"\n<INCLUDES>\n"
                            "class Foo : protected Plain, private Shape {\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\n base Shape\n//<IF_!BASE> no base\n")) << text;
}

TEST_F(ClassInterfaceTest, RuntimeAdaptStoresObjects)
{
    // Runtime adaptation turns on the <IF_STORE_OBJECTS> line, which then keeps " store" without a
    // leading "//".
    m_stack.GetEquation().SetRuntimeAdapt(true);
    EXPECT_NE(std::string::npos, Text().find("\n store\n"));
}

TEST_F(ClassInterfaceTest, HeaderFile)
{
    std::string path = m_folder.path("Foo.h");
    m_interface.SaveDecoratorAndInterface(path.c_str());
    std::string text = testutil::ReadFile(path);
    // The include guard is built from the file name given, and the first template line and
    // <INCLUDES> leave blank lines in the saved file.
    EXPECT_EQ(0u, text.find("#ifndef Foo_h_h__included\n#define Foo_h_h__included\n\n"
                            "#include \"pl.h\"\n#include \"Class.h\"\n\n"
                            "class Foo : public Class {\n"))
        << text;
    std::string end = "};\n\n#endif //Foo_h_h__included\n";
    // The file must end in the guard's closing #endif, so that text is searched for from the end
    // and must sit at the last possible offset.
    EXPECT_EQ(text.size() - end.size(), text.rfind(end)) << text;

    // Without the marker the whole text comes first.
    UseTemplate("class <INTERFACE_NAME> {};\n");
    m_interface.SaveDecoratorAndInterface(path.c_str());
    // The template text is followed by two blank lines before the closing #endif.
    EXPECT_EQ("#ifndef Foo_h_h__included\n#define Foo_h_h__included\n\nclass Foo {};\n\n\n"
              "#endif //Foo_h_h__included\n",
              testutil::ReadFile(path));
}
