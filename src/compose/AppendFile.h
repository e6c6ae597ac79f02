// A file of the output folder that the layers' plain files are appended to,
// layer by layer, and the carrying of a layer's plain files into the output
// folder: files to append, copy files and the layer's own equation files.
//
// A target is made by the first file appended in a run and written when all
// layers have added theirs, in one piece (under a temporary name renamed over
// the old file). Its old content is read first; when the new content turns
// out the same, the old file stays as it is, with its modification time.
#pragma once

#include "base/File.h"
#include "base/Str.h"

#include <cstddef>
#include <string>
#include <unordered_set>

class Layer;
class LayerStack;

class AppendFile {
public:
    // Records the target's time and old content; touches no file.
    explicit AppendFile(Str const& path);
    ~AppendFile() = default;
    AppendFile(AppendFile const&) = delete;
    AppendFile& operator=(AppendFile const&) = delete;

    // Adds n bytes to the new content.
    bool Write(char const* data, size_t n);
    // Decides whether the content changed (unchanged only when the old and
    // the new content are non-empty and equal) and writes a changed one; an
    // unchanged file keeps its old time. A target that cannot be written is
    // an error ("could not write to file") and keeps its old content.
    // Answers whether it changed.
    bool Close();
    // The target's path and its file name without folder and extension.
    Str const& GetPath() const { return m_File.GetName(); }
    Str GetBaseName() const;

    // The header line written before the content appended from sourcePath:
    // "\n", a marker by the file kind, "#line 1 \"<path>\"\n", every '\'
    // written as '/'; empty for kinds without a header.
    static Str GetHeader(Str const& sourcePath, bool noLine);
    // Appends one file of the layer to the same-named target, preceded by
    // its header; a file whose name the composition writes is an error.
    static void AppendFileData(Layer& layer, Str const& path);
    // Copies one file of the layer byte for byte into the layer's output
    // folder (made when missing); an identical copy is left alone.
    static bool CopyFile(Layer& layer, Str const& path);
    // The layer's copy files but those a higher layer's copy of the same
    // name replaces (entries of the list), then its files to append, in
    // list order; answers the number of files to append.
    static int ProcessNonSourceFiles(Layer& layer, std::unordered_set<Str const*> const& replaced);
    // The layer's equation files appended; answers their number.
    static int ProcessEquationFiles(Layer& layer);

private:
    // The content differs from the file it replaced.
    bool m_bChanged;
    // The target path and its status recorded before it was opened.
    File m_File;
    // The whole content of the target before this run; empty when it did
    // not exist, and let go once the new content departs from it.
    Str m_OldContent;
    // While the content appended in this run equals the start of the old
    // content, it is not kept: m_SameLength counts its bytes, and a run that
    // changes nothing holds one copy of each target, not two.
    bool m_bSame = true;
    size_t m_SameLength = 0;
    // The content appended in this run, once it departed from the old one.
    std::string m_NewContent;
    // Closed already.
    bool m_bClosed;
};
