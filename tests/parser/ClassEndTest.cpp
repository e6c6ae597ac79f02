// What may follow the '}' of a class: declarators and attributes before the
// ';' pass; anything else means the ';' is missing and fails the file with
// an error at the '}'; a refinement takes nothing between '}' and ';'.
#include "Parsed.h"

#include <gtest/gtest.h>

namespace {

// One row of a test table: a source text and the complete error output the parser must print for
// it, compared as a whole string.
struct ClassEndCase {
    char const* text;
    char const* out; // the errors, "" for a file that parses
};

// Parses c.text as the file named by file and checks two things together: the printed errors equal
// c.out exactly, and a translation unit exists only when c.out is empty. The default A.h is why
// every expected message in this file begins with 'A.h(' followed by a line number.
void CheckClassEnd(ClassEndCase const& c, char const* file = "A.h")
{
    Parsed p(c.text, file);
    // Streaming c.text into the failure message names the failing row, since all rows of a table
    // share one loop.
    EXPECT_EQ(c.out, p.out) << c.text;
    // *c.out == 0 holds only for an empty expected output, so any reported error must also leave
    // p.tu null: a file with errors yields no tree at all.
    EXPECT_EQ(*c.out == 0, p.tu != nullptr) << c.text;
}

} // namespace

// Each row must parse silently. After the '}' come pointer, array, reference, function-pointer and
// initialized declarators, storage specifiers, GNU and standard attributes, or preprocessor lines
// before the declarator. The unnamed structs show the same rule inside a typedef and inside
// another class.
TEST(ClassEnd, DeclaratorsAndAttributesAfterTheBodyPass)
{
    ClassEndCase const cases[] = {
        {"class A { } a;", ""},
        {"class A { } *p, b[2], &r = *p;", ""},
        {"class A { } (*fp)(int), arr[2][3];", ""},
        {"class A { } const c = {}, d{1}, e = A(), f = {1, 2};", ""},
        {"class A { } static inline constexpr s{};", ""},
        {"class A { } __attribute__((aligned(8)));", ""},
        {"class A { } [[deprecated]] a;", ""},
        {"class A { } __attribute__((unused)) a, b;", ""},
        {"typedef struct { int x; } T, *PT;", ""},
        {"struct S {\n    struct { int x; } pos, *pp;\n    int f();\n};", ""},
        {"class A { }\n#ifdef X\n#pragma pack()\n#endif\na;", ""},
        // A macro that stands for an attribute.
        {"class A { } PACKED;", ""},
        // An empty declaration after the class.
        {"class A { };;", ""},
    };
    // CheckClassEnd uses EXPECT rather than ASSERT, so every row runs even after an earlier one
    // fails.
    for (ClassEndCase const& c : cases)
        CheckClassEnd(c);
}

TEST(ClassEnd, TextThatIsNoDeclaratorMeansTheSemicolonIsMissing)
{
    ClassEndCase const cases[] = {
        {"class A {\n}\ninline void g() { }\n",
         "A.h(2) : error: ';' expected after the '}' that closes class A, before 'inline void g() { }' on line 3: add "
         "the ';' after the '}'\n"},
        {"class A { }\nint x;",
         "A.h(1) : error: ';' expected after the '}' that closes class A, before 'int x;' on line 2: add the ';' after "
         "the '}'\n"},
        {"class A { }\nB b;",
         "A.h(1) : error: ';' expected after the '}' that closes class A, before 'B b;' on line 2: add the ';' after "
         "the '}'\n"},
        {"class A { int f(); }\nint A::f() { return 1; }",
         "A.h(1) : error: ';' expected after the '}' that closes class A, before 'int A::f() { return 1; }' on line 2: "
         "add the ';' after the '}'\n"},
        {"class A { A(); }\nA::A() { }",
         "A.h(1) : error: ';' expected after the '}' that closes class A, before 'A::A() { }' on line 2: add the ';' "
         "after the '}'\n"},
        {"class A { }\nnamespace n { }",
         "A.h(1) : error: ';' expected after the '}' that closes class A, before 'namespace n { }' on line 2: add the "
         "';' after the '}'\n"},
        {"class A { }\ntemplate <class T> T g(T t) { return t; }",
         "A.h(1) : error: ';' expected after the '}' that closes class A, before 'template <class T> T g(T t) { return "
         "t; }' on line 2: add the ';' after the '}'\n"},
        {"class A { }\n// the end\n",
         "A.h(1) : error: ';' expected after the '}' that closes class A: the file ends first; add the ';' after the "
         "'}'\n"},
        {"struct S {\n    struct N { int x; }\n    int y;\n};",
         "A.h(2) : error: ';' expected after the '}' that closes class N, before 'int y;' on line 3: add the ';' after "
         "the '}'\n"},
        {"class A { } a\nint x;", "A.h(1) : error: ';' expected after 'a', the declarators after the '}' that closes "
                                 "class A, before 'int x;' on line 2: add the ';'\n"},
        {"class A { } *p, b[2]\nB make();", "A.h(1) : error: ';' expected after '*p, b[2]', the declarators after the "
                                            "'}' that closes class A, before 'B make();' on line 2: add the ';'\n"},
    };
    for (ClassEndCase const& c : cases)
        CheckClassEnd(c);
}

// A refinement's '}' takes neither declarators nor attributes, and each is refused with its own
// advice. A class template refuses declarators but accepts an attribute, and the explicit
// specialization 'template <>' may declare ai after its body.
TEST(ClassEnd, ARefinementOrClassTemplateDeclaresNoObjectsAfterItsBody)
{
    ClassEndCase const cases[] = {
        {"refines class A { };;", ""},
        {"refines class A {\n} a, *p;",
         "A.h(2) : error: 'a, *p' after the '}' of the refinement of A is not composed: a refinement declares no "
         "objects after its '}'; end the class with '};' and declare them after it ('A a, *p;')\n"},
        {"refines class A { } __attribute__((packed));",
         "A.h(1) : error: '__attribute__((packed))' after the '}' of the refinement of A is not composed: the composed "
         "class ends with the '}' of the module that introduces it; write the attribute into that module's class head "
         "('class __attribute__((packed)) A {')\n"},
        {"refines class A { } [[deprecated]];",
         "A.h(1) : error: '[[deprecated]]' after the '}' of the refinement of A is not composed: the composed class "
         "ends with the '}' of the module that introduces it; write the attribute into that module's class head "
         "('class [[deprecated]] A {')\n"},
        {"template <class T> class A { } a;",
         "A.h(1) : error: 'a' after the '}' of the class template A: a class template declares no objects; end the "
         "class with '};' and declare them after it with the template arguments ('A<...> a;')\n"},
        {"template <class T> class A { } __attribute__((packed));\ntemplate <> class A<int> { } ai;", ""},
        // A class nested in a refinement is no refinement.
        {"refines class A { struct { int x; } pos; };", ""},
    };
    for (ClassEndCase const& c : cases)
        CheckClassEnd(c);
}

// A member line without ';' is reported at its own line, and the message quotes the declaration.
// An enum without ';' is reported like a class, at the line of its '}'. Some lines are complete
// without ';', such as a function body, an access label, a deleted or defaulted member, or a macro
// invocation; these must still parse. A ':' width makes the bit-field rows member declarations
// whatever the type name is.
TEST(ClassEnd, AMemberDeclarationOrEnumLeftWithoutSemicolonFailsTheFile)
{
    ClassEndCase const cases[] = {
        {"class A {\n    int m_w = 2, m_h = 3\n};",
         "A.h(2) : error: ';' expected at the end of the member declaration 'int m_w = 2, m_h = 3' before the '}' that "
         "closes class A: add the ';'\n"},
        {"class A {\n    enum Kind { a, b }\n};",
         "A.h(2) : error: ';' expected after the '}' that closes the enum, before '};' on line 3: add the ';' after the "
         "'}'\n"},
        {"enum class E : int { a }\nint y;", "A.h(1) : error: ';' expected after the '}' that closes the enum, before "
                                            "'int y;' on line 2: add the ';' after the '}'\n"},
        {"class A { };\nenum E { a }\n", "A.h(2) : error: ';' expected after the '}' that closes the enum: the file "
                                          "ends first; add the ';' after the '}'\n"},
        {"class A {\n    enum { a, b } e, f;\n    int v[2] = {1, 2};\n};\ntypedef enum { x } E;", ""},
        {"refines class A {\npublic:\n    void f()\n};",
         "A.h(3) : error: ';' expected at the end of the member declaration 'void f()' before the '}' that closes class "
         "A: add the ';'\n"},
        // Complete members, labels, and a macro invocation as the last line.
        {"class A {\n    void f() { }\npublic:\n};", ""},
        {"class A {\n    int f() const = delete;\n    A() = default;\n};", ""},
        {"class A {\n    int a;\n    DISALLOW_COPY(A)\n};", ""},
        {"class A { Q_OBJECT };", ""},
        {"class A {\n    Q_OBJECT\npublic slots:\n    void f();\nsignals:\n};", ""},
        {"class A {\n    unsigned m_flag : 1\n};",
         "A.h(2) : error: ';' expected at the end of the member declaration 'unsigned m_flag : 1' before the '}' that "
         "closes class A: add the ';'\n"},
        {"class A {\npublic:\n    uint8_t m_flag : 1\n};",
         "A.h(3) : error: ';' expected at the end of the member declaration 'uint8_t m_flag : 1' before the '}' that "
         "closes class A: add the ';'\n"},
    };
    for (ClassEndCase const& c : cases)
        CheckClassEnd(c);
}
