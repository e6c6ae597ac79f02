// The names of the files a composition writes, each with what writes it:
// the files of the composed classes (header, implementation, dependency
// file) and of their parts per binding unit, and, in a product line with
// binding units, the product-line interface, the factory class and the
// layer class of every unit. With -linkdir some of them lie in the folder of
// their unit; the name counts wherever it lies.
//
// A plain file of a layer whose output would take one of these names has
// two writers for one file: the generated file would replace its code, or
// it the generated code. That is an error at the plain file, told before
// the run writes anything.
#pragma once

#include "base/Str.h"

#include <string>
#include <unordered_map>

class LayerStack;

class OutputNames {
public:
    // The names of the composed classes and binding units the stack holds.
    explicit OutputNames(LayerStack& stack);

    // What writes the output file of that name and extension (the extension
    // in any letter case, as the layers' files are sorted by it), such as
    // "the composed class S"; empty when nothing of the composition does.
    Str GetWriter(Str const& name, Str const& ext) const;
    // An error at the plain file (line 1) that it is not carried to the
    // output (verb: "appended", "copied") since a generated file takes its
    // name; false when nothing takes it.
    bool Refuse(Str const& path, char const* verb) const;
    // An error at every plain file of the layers (files to append, copy
    // files) whose output the composition writes too; false when there is
    // one.
    static bool CheckPlainFiles(LayerStack& stack);

private:
    struct Writer {
        // "the composed class S", "the factory class PlCreate", ...
        Str what;
        // The class whose file it is, when it is a composed class's own.
        Str cls;
    };
    // Enters name.ext (the extension in lower case) for its first writer.
    void Add(Str const& name, Str const& ext, Str const& what, Str const& cls = Str());

    // "<name>.<ext in lower case>" → what writes it.
    std::unordered_map<std::string, Writer> m_Writers;
};
