/*
 * Tests the printers that turn parser info objects (classes, functions, types, parameters and
 * namespaces) into text. Most tests print through the current printer, which printing installs as
 * the C++ printer when none is installed yet. Other tests install the HTML, documentation or C
 * printer through the factory, and each ends with the C++ printer installed again, so later tests
 * still see C++ output. The factory's save and restore stack lets a test replace the configuration
 * and then bring back the one before it. A few tests build a printer over a local configuration to
 * check operations that do not go through the installed printer.
 */
#include "base/Name.h"
#include "parser/PrintConfig.h"
#include "parser/SourceCodePrinter.h"
#include "parser/Info.h"
#include "parser/InfoBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the printer's Str buffer into a std::string, so EXPECT_EQ compares texts and shows both
// on failure.
std::string PrinterStr(Str const& text)
{
    return text.GetBuffer();
}

TypeInfo* PrinterType(char const* name)
{
    // A null name gives a type with no name, which prints only its modifiers and indirection, as
    // the Types cases show.
    return new TypeInfo(name ? Name::GetName(name) : nullptr);
}

// A class X : A, B with a public int n and a function f without parameter
// list.
ClassInfo* SampleClass()
{
    ClassInfoBuilder cls(Str("X"));
    cls.AddBase("A");
    cls.AddBase("B");
    // The true flag is what the printouts below show as public; f gets no such flag and prints as
    // private.
    cls.AddMemberVar("int", "n", true);
    // f gets no parameter list, and every printer shows <NULL> where its parameters would go.
    cls.AddMember("void", "f");
    return cls.GetClass();
}

TEST(SourceCodePrinter, FirstPrintInstallsTheCppPrinterAndLaterPrintsReuseIt)
{
    ClassInfo cls(Name::GetName("C"));
    // The checks below look at the printer this call installed or found already installed.
    EXPECT_EQ("class C{\n};\n", PrinterStr(cls.AsString()));
    SourceCodePrinter* printer = SourceCodePrinter::GetInstalled();
    ASSERT_NE(nullptr, dynamic_cast<CppCodePrinter*>(printer));
    EXPECT_EQ("C++", PrinterStr(printer->m_pConfig->GetLanguage()));
    // A second print and CreateDefaultInstance both hand back the printer already installed
    // instead of making a new one.
    cls.AsString();
    EXPECT_EQ(printer, SourceCodePrinter::GetInstalled());
    EXPECT_EQ(printer, SourceCodePrinter::CreateDefaultInstance());
}

TEST(CppCodePrinter, ClassWithBasesMembersAndAMissingChild)
{
    ClassInfo* cls = SampleClass();
    // The C++ printer writes the bases as public in the class head, puts each member's access
    // before it and gives f an empty body.
    EXPECT_EQ("class X : public A, public B{\n"
              "public: int n;\n"
              "private: void f<NULL>{\n}\n"
              "};\n",
              PrinterStr(cls->AsString()));
    // ChildsAsString is the class text without the head and the closing brace.
    EXPECT_EQ("public: int n;\nprivate: void f<NULL>{\n}\n", PrinterStr(cls->ChildsAsString()));
}

TEST(CppCodePrinter, FunctionWithoutBodiesEndsWithSemicolon)
{
    ClassInfoBuilder cls(Str("X"));
    FuncInfoBuilder f(cls, "int", "get");
    f.AddArgs("long a");
    PrintConfig& config = *SourceCodePrinter::GetCurrent().m_pConfig;
    // The configuration is shared by every later print, so bodies are switched back on before the
    // check; a failing EXPECT here would otherwise leave them off for the tests that follow.
    config.SetPrintBodies(false);
    Str text = f.GetFunc()->AsString();
    config.SetPrintBodies(true);
    // With bodies off the function ends in a semicolon, and the default access is private.
    EXPECT_EQ("private: int get(long a);", PrinterStr(text));
}

TEST(SourceCodePrinter, Types)
{
    // Indirection 2 prints as *, 1 as & and 0 as nothing, while a null name or __unnamed__ prints
    // no name: for example, nullptr with const and 2 gives "const *".
    static struct {
        char const* name;
        bool isStatic, isVirtual, isConst;
        int indirection;
        char const* text;
    } const cases[] = {
        {"int", false, false, false, 0, "int"},
        {"Foo", true, true, true, 2, "static virtual const Foo*"},
        {"Foo", false, false, false, 1, "Foo&"},
        {nullptr, false, false, true, 2, "const *"},
        {"__unnamed__", false, false, false, 1, "&"},
        {nullptr, false, false, false, 0, ""},
    };
    for (auto const& c : cases) {
        TypeInfo* type = PrinterType(c.name);
        type->SetStatic(c.isStatic);
        type->SetVirtual(c.isVirtual);
        type->SetConst(c.isConst);
        type->SetInline(true); // never printed
        type->SetIndirection(c.indirection);
        EXPECT_EQ(c.text, PrinterStr(type->AsString()));
    }
}

TEST(SourceCodePrinter, ParametersKeepNamesExceptInSignatures)
{
    ClassInfoBuilder cls(Str("X"));
    FuncInfoBuilder f(cls, "void", "set");
    f.AddArgs("int a, Foo& b");
    FuncInfo* func = f.GetFunc();
    // Parameters keep their names when printed as a list or one by one, and only the signature
    // drops them. The omit switch is still off afterwards, so GetSignature leaves the
    // configuration as it found it.
    EXPECT_EQ("(int a, Foo& b)", PrinterStr(func->GetParams()->AsString()));
    EXPECT_EQ("void set(int, Foo&)", PrinterStr(func->GetSignature(true)));
    EXPECT_FALSE(SourceCodePrinter::GetCurrent().m_pConfig->GetOmitVarNames());
    EXPECT_EQ("int a", PrinterStr(func->GetParams()->GetChild(0)->AsString()));
}

TEST(SourceCodePrinter, PrintChildBoundsAndNull)
{
    FuncInfo func(Name::GetName("f"));
    SourceCodePrinter& printer = SourceCodePrinter::GetCurrent();
    Str out;
    // An index past the child count or a negative one adds nothing to out.
    printer.PrintChild(func, out, 3);
    printer.PrintChild(func, out, -1);
    EXPECT_EQ("", PrinterStr(out));
    // Child 0 is absent and prints as <NULL>, and child 2, the body, prints its text inside
    // braces.
    printer.PrintChild(func, out, 0);
    EXPECT_EQ("<NULL>", PrinterStr(out));
    out = "";
    func.GetBody().SetText("x();\n");
    printer.PrintChild(func, out, 2);
    EXPECT_EQ("{\nx();\n}", PrinterStr(out));
}

TEST(SourceCodePrinter, JoiningSkipsNullChildren)
{
    NSInfo ns(Name::GetName("N"));
    // An empty namespace prints nothing, not even its name.
    EXPECT_EQ("", PrinterStr(ns.AsString()));
    ns.AddChild(nullptr);
    ns.AddChild(new ClassInfo(Name::GetName("A")));
    ns.AddChild(nullptr);
    ns.AddChild(new ClassInfo(Name::GetName("B")));
    // AsString skips the null children and puts a blank line after each class. PrintChilds puts
    // the "|" separator only between two children.
    EXPECT_EQ("class A{\n};\n\nclass B{\n};\n\n", PrinterStr(ns.AsString()));
    Str out;
    SourceCodePrinter::GetCurrent().PrintChilds(ns, out, Str("|"), false);
    EXPECT_EQ("class A{\n};\n|class B{\n};\n", PrinterStr(out));
}

TEST(SourceCodePrinter, BaseOperationsDifferFromCpp)
{
    CppCodePrintConfig config;
    // A plain SourceCodePrinter over a C++ configuration leaves the bases out of the class head,
    // puts the access in angle brackets, ends a function body with a semicolon and prints a base
    // class as its name alone.
    SourceCodePrinter base(&config);
    ClassInfo* cls = SampleClass();

    Str out;
    base.Print(*cls, out);
    EXPECT_EQ("class X{\npublic: int n;\nprivate: void f<NULL>{\n}\n};\n", PrinterStr(out));

    out = "";
    MemberVarInfo* var = static_cast<MemberVarInfo*>(cls->GetChild(0));
    base.Print(*var, out);
    EXPECT_EQ("<public> int n;", PrinterStr(out));

    out = "";
    FuncInfo* f = cls->GetChild(1)->GetFuncInfo();
    base.Print(*f, out);
    EXPECT_EQ("void f<NULL>{\n};", PrinterStr(out));

    out = "";
    base.Print(*static_cast<BaseClassInfo*>(cls->GetIsA()[0]), out);
    EXPECT_EQ("A", PrinterStr(out));
}

TEST(PrintConfig, OtherConfigurationsCanBeInstalledAndReplaced)
{
    ClassInfo* cls = SampleClass();

    // Each Init call installs a new current printer, so the same class prints differently after
    // each call.
    SourceCodePrinter* html = SourceCodePrinterFactory::InitHtmlPrinter();
    EXPECT_EQ(html, SourceCodePrinter::GetInstalled());
    EXPECT_EQ("HTML", PrinterStr(html->m_pConfig->GetLanguage()));
    EXPECT_EQ(" Base AB<br /><br /><b>Members: </b><br /><public> int n;<br />void f<NULL>{\n};<br />",
              PrinterStr(cls->AsString()));

    SourceCodePrinter* doku = SourceCodePrinterFactory::InitHtmlDokuPrinter();
    EXPECT_NE(nullptr, dynamic_cast<HtmlDokuPrinter*>(doku));
    // The documentation printer does not print bodies.
    EXPECT_FALSE(doku->m_pConfig->GetPrintBodies());

    SourceCodePrinterFactory::InitCPrinter();
    EXPECT_EQ("//generated from class X{\n<public> int n;\nvoid f<NULL>{\n};\n", PrinterStr(cls->AsString()));

    // Installing the C++ printer again means later tests print C++ again.
    SourceCodePrinter* cpp = SourceCodePrinterFactory::InitCppPrinter();
    EXPECT_NE(nullptr, dynamic_cast<CppCodePrinter*>(cpp));
    EXPECT_EQ(cpp, SourceCodePrinter::GetInstalled());
    EXPECT_EQ("public: int n;\nprivate: void f<NULL>{\n}\n", PrinterStr(cls->ChildsAsString()));
}

TEST(PrintConfig, SaveAndRestoreLeaveTheCurrentPrinter)
{
    SourceCodePrinter* current = &SourceCodePrinter::GetCurrent();
    PrintConfig* used = SourceCodePrinterFactory::GetUsedConfig();
    // Saving pushes the configuration in use and leaves none in use, but the installed printer
    // stays as it was.
    SourceCodePrinterFactory::SavePrinter();
    EXPECT_EQ(nullptr, SourceCodePrinterFactory::GetUsedConfig());
    EXPECT_EQ(current, SourceCodePrinter::GetInstalled());
    SourceCodePrinterFactory::RestorePrinter();
    EXPECT_EQ(used, SourceCodePrinterFactory::GetUsedConfig());
    SourceCodePrinterFactory::RestorePrinter(); // empty stack: nothing
    EXPECT_EQ(used, SourceCodePrinterFactory::GetUsedConfig());
}

// A configuration installed after a save goes when the saved one comes
// back; the current printer was its printer, so it becomes the restored one's.
TEST(PrintConfig, RestoringReplacesAConfigurationInstalledSinceTheSave)
{
    ClassInfo* cls = SampleClass();
    SourceCodePrinter* current = &SourceCodePrinter::GetCurrent();
    SourceCodePrinterFactory::SavePrinter();
    SourceCodePrinterFactory::InitHtmlPrinter();
    SourceCodePrinterFactory::RestorePrinter();
    EXPECT_EQ(current, SourceCodePrinter::GetInstalled());
    EXPECT_EQ("public: int n;\nprivate: void f<NULL>{\n}\n", PrinterStr(cls->ChildsAsString()));
}

TEST(HtmlCodePrinter, BoldAndHeading)
{
    HtmlCodePrintConfig config;
    HtmlCodePrinter printer(&config);
    Str out;
    // Both calls append to out, so the two tags end up in order in one string.
    printer.PrintBold("b", out);
    printer.PrintHeading(2, Str("Title"), out);
    EXPECT_EQ("<b>b</b><h2>Title</h2>", PrinterStr(out));
}

TEST(CInterfaceCreator, BodyForwardsToTheClassFunction)
{
    CCodePrintConfig config;
    CInterfaceCreator printer(&config);
    ClassInfoBuilder cls(Str("X"));
    FuncInfo* f = cls.AddMember("int", "get");
    Str out;
    // The body of a class member forwards to the class's function of the same name.
    printer.Print(f->GetBody(), out);
    EXPECT_EQ("{\n\treturn X::get(TODO: params);}", PrinterStr(out));

    FuncInfo loose(Name::GetName("g"));
    out = "";
    // A function outside any class gets an empty body.
    printer.Print(loose.GetBody(), out);
    EXPECT_EQ("{\n}", PrinterStr(out));
}

} // namespace
