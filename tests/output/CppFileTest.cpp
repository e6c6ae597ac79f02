/*
 * Tests the text CppFile writes (include lines, header guards, namespace open and close) and the
 * files ClassFile::WriteClass produces. Each CppFile check goes through Frame, which writes into a
 * fresh file in the fixture's temp folder and compares the whole text read back. OptionGuard holds
 * options for one test; its second argument names the namespace the writers open or use. The
 * namespace ClassFile case also runs g++ on the result, so the emitted header and source must
 * compile together.
 */
#include "output/ClassFile.h"
#include "output/CppFile.h"
#include "output/OutFile.h"

#include "OptionGuard.h"
#include "../scanner/TempFolder.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

using testutil::ReadFile;

// Gives each test its own temporary folder and a helper that turns a write callback into the
// resulting file text.
class CppFileTest : public testing::Test {
protected:
    // What the function writes through a CppFile on a fresh file.
    template <class Write>
    std::string Frame(Write write, char const* name = "X.h")
    {
        std::string path = m_folder.path(name);
        {
            // The inner block ends the CppFile and the OutFile before ReadFile, so the read sees
            // the file as the writers leave it.
            OutFile file(path.c_str(), testutil::RunConfig());
            CppFile frame(&file);
            write(frame);
        }
        return ReadFile(path);
    }

    testutil::TempFolder m_folder;
};

// The extension check is case-sensitive: "Foo.h" and "Foo.ah" are kept as written, but "Foo.H"
// gets ".h" appended.
TEST_F(CppFileTest, IncludeAddsHeaderExtensionUnlessPresent)
{
    struct Case {
        char const* name;
        char const* line;
    } cases[] = {
        {"Foo", "#include \"Foo.h\"\n"},
        {"Foo.h", "#include \"Foo.h\"\n"},
        {"Foo.ah", "#include \"Foo.ah\"\n"},
        {"Foo.H", "#include \"Foo.H.h\"\n"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.line, Frame([&](CppFile& f) { f.Include(c.name); })) << c.name;
}

TEST_F(CppFileTest, GuardSymbols)
{
    // Dots become underscores and "_h__included" is appended, so "a.b.h" gives "a_b_h" followed by
    // the suffix.
    EXPECT_STREQ("a_b_h_h__included\n", CppFile::CreateIfDef("a.b.h").GetBuffer());
    testutil::OptionGuard options(false, nullptr);
    EXPECT_EQ("#ifndef Foo_h_h__included\n#define Foo_h_h__included\n\n\n#endif //Foo_h_h__included\n",
              Frame([](CppFile& f) {
                  // Without an argument the guard symbol comes from the file name: "Foo.h" gives
                  // Foo_h_h__included.
                  f.BeginGuard();
                  f.EndGuard();
              }, "Foo.h"));
}

TEST_F(CppFileTest, NamespaceIsClosedOnlyWhereOpened)
{
    testutil::OptionGuard options(false, "N");
    // Only a using directive was written, so EndGuard closes no namespace; EndGuard("A") builds
    // the symbol A_h__included from the given name.
    EXPECT_EQ("using namespace N;\n\n#endif //A_h__included\n", Frame([](CppFile& f) {
                  f.UsingNS();
                  f.EndGuard("A");
              }));
    EXPECT_EQ("namespace N{\nclass B;\n\n\n} //end namespace N\n\n#endif //A_h__included\n",
              Frame([](CppFile& f) {
                  // Because OpenNS opened namespace N, EndGuard writes its closing brace before
                  // the #endif.
                  f.OpenNS();
                  f.FwdDecl("B");
                  f.EndGuard("A");
              }));
}

TEST_F(CppFileTest, ClassFileWithoutImplementationWritesTheHeaderOnly)
{
    testutil::OptionGuard options(false, nullptr);
    ClassFile cls("Layer_X");
    cls.AddInclude("Base");
    cls.AddForward("Other");
    // With no implementation text added, WriteClass writes the guard, includes, forward
    // declarations and class text into the header only, which the check at the end confirms.
    EXPECT_TRUE(cls.WriteClass(testutil::RunConfig(), m_folder.path().c_str(), "class Layer_X : public Base { Other* p; };\n"));
    EXPECT_EQ("#ifndef Layer_X_h_h__included\n#define Layer_X_h_h__included\n\n"
              "#include \"Base.h\"\nclass Other;\nclass Layer_X : public Base { Other* p; };\n"
              "\n#endif //Layer_X_h_h__included\n\n",
              ReadFile(m_folder.path("Layer_X.h")));
    EXPECT_NE(0, access(m_folder.path("Layer_X.cpp").c_str(), F_OK));
}

TEST_F(CppFileTest, ClassFileInANamespaceOpensWhatItCloses)
{
    testutil::OptionGuard options(false, "N");
    // Base.h declares Base inside N so that the g++ step below can resolve the include and the
    // base class.
    m_folder.file("Base.h", "namespace N { class Base {}; }\n");
    ClassFile cls("Impl");
    cls.AddInclude("Base");
    cls.AddImplText("int Impl::f() { return 1; }\n");
    EXPECT_TRUE(cls.WriteClass(testutil::RunConfig(), m_folder.path().c_str(), "class Impl : public Base { public: int f(); };\n"));
    EXPECT_EQ("#ifndef Impl_h_h__included\n#define Impl_h_h__included\n\n#include \"Base.h\"\nnamespace N{\n"
              "class Impl : public Base { public: int f(); };\n\n\n} //end namespace N\n"
              "\n#endif //Impl_h_h__included\n\n",
              ReadFile(m_folder.path("Impl.h")));
    EXPECT_EQ("#include \"Impl.h\"\nusing namespace N;\nint Impl::f() { return 1; }\n",
              ReadFile(m_folder.path("Impl.cpp")));
    // -fsyntax-only checks the header and source together without producing output; -I lets Impl.h
    // find Base.h in the temp folder.
    std::string compile = "g++ -fsyntax-only -I" + m_folder.path() + " " + m_folder.path("Impl.cpp");
    EXPECT_EQ(0, system(compile.c_str()));
}

} // namespace
