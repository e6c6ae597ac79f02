// The output side of one feature module: its transformation (with the
// functions it has handled), and the writing of its part of the composed
// class: the frame around the class in the declaration output, the code
// after the class cut into pieces, the classes it names, and saving through
// a code writer. The module keeps it as its generator state.
#pragma once

#include "base/Map.h"
#include "base/Str.h"
#include "compose/GeneratorState.h"
#include "output/TransformedFuncs.h"

#include <memory>

namespace Lex {
class Token;
}

class CodeWriter;
class FOPModule;
class ModuleIncludes;
class ModuleTransform;
class NodeClassDef;
class OutFile;
class TrailingCode;
class TransformedModule;

class ModuleOutput : public GeneratorState {
public:
    explicit ModuleOutput(FOPModule& module);
    ~ModuleOutput() override;

    // The module's output side, made on first use.
    static ModuleOutput& Of(FOPModule& module);

    // The output transform; reports what the code after the class cannot
    // place (see TrailingCode::GetErrors).
    bool Transform();
    bool DoTransformation();
    bool GenerateJampack();
    ModuleIncludes* GetIncludes();
    OutFile* GetDeclFile();
    OutFile* GetImplFile();
    TransformedFuncs& GetTransformedFuncs() { return m_TransformedFuncs; }

    // Saving.
    std::unique_ptr<CodeWriter> CreateCodeWriter();
    bool Save();

    // Framing of the composed class in the declaration output. A C# file
    // takes the using directives that open every layer's module first
    // (SaveUsings, each directive once), as C# wants them before any
    // namespace member; InitDeclFile then writes the rest of the text
    // before the class.
    void SaveUsings(OutFile& f, StringSet& written);
    void InitDeclFile(OutFile& f);
    bool BeginClassDecl(OutFile& f);
    NodeClassDef* CloseDeclFile(OutFile& f);

    // Code after the class, used classes. For a C++ header module
    // HasCppCode tells whether some of that code belongs in the
    // implementation file and HasHeaderCode whether some stays in the
    // header; for other kinds all of it goes after the class.
    bool HasCppCode();
    bool HasHeaderCode();
    // The code after the class cut into pieces; null without a class.
    TrailingCode* GetTrailingCode();
    void GetUsedClasses(StringSet& other, StringSet& forward, StringSet& include);
    // Cuts up the code after the class as GetUsedClasses does first, so
    // that its faults are reported now, and looks no further.
    void CutTrailingCode();

    // Java-like modules: the text after the class's closing brace (further
    // types, comments), kept whole after the composed class, where Java
    // takes further non-public types and C# any; null when only blanks
    // follow the class.
    Lex::Token* GetJavaTrailingText();
    // Writes that text after the composed class, inside the module's
    // namespace blocks, which its own closing braces end.
    void SaveJavaTrailingText(OutFile& f);
    // The first token after the `{` of the innermost namespace block that
    // holds the class, when text stands between it and the class head (C#'s
    // `using` directives, comments); null otherwise. Every layer's such text
    // is written inside the block the composed class stands in.
    Lex::Token* GetJavaNameSpaceText();
    void SaveJavaNameSpaceText(OutFile& f);
    // The annotations (C# attributes) and comments right before the head of
    // the class's introduction, from the end of the line before; null for
    // none. They go with the head.
    Lex::Token* GetJavaAnnotations();
    // The first token of a C++ class head: the class declaration's, or the
    // attributes and macro words before it (`[[nodiscard]] API\nclass B`,
    // a template head written by a macro), which are written with the head
    // in the namespace block the class is written in.
    Lex::Token* CppHeadFirst();

    // Forgets the functions and the code after the class, and the content
    // of the output files, once the module's outputs are written: the model
    // they point into goes.
    void ReleaseModel();

private:
    NodeClassDef* Main() const;
    TransformedModule* Class() const;
    ModuleTransform* Unit() const;
    // An error when the module's namespace blocks differ from those of the
    // first module of its unit; a warning when they come with the
    // -namespace option.
    void CheckNameSpaces();
    // The first macro invocation that stands as a statement before the
    // class (see MacroStatement); null for none.
    Lex::Token* MacroBeforeClass();
    // Objects declared after the '}' of the class a module introduces
    // (`} a, *p;`) are declared after the class instead (`}; A a, *p;`),
    // where code after the class goes: the header then declares them and
    // the class's .cpp defines them once. Attributes stay at the '}'.
    void SplitObjectsAfterClass();

    FOPModule& m_Module;
    TransformedFuncs m_TransformedFuncs;
    std::unique_ptr<TrailingCode> m_pTrailingCode;
    bool m_bHasCppCode;
    bool m_bHasCppCodeKnown;
    // The last token of the using directives SaveUsings wrote; null for none.
    Lex::Token* m_pUsingsEnd;
};
