// A file of the output folder that the layers' plain files are appended to,
// layer by layer, and the carrying of a layer's plain files into the output
// folder: files to append, copy files and the layer's own equation files.
//
// A target is made by the first file appended in a run and written when all
// layers have added theirs, in one piece (under a temporary name renamed over
// the old file). Its old content is read then; when the new content turns
// out the same, the old file stays as it is, with its modification time.
// A target (or copy) whose record says it was made of the same files, none
// of them changed since, and that is itself as that run left it, is not
// read at all: it holds what would be written.
#pragma once

#include "base/File.h"
#include "base/OutputRecord.h"
#include "base/Str.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

class Layer;
class LayerStack;

class AppendFile {
public:
    // Touches no file.
    explicit AppendFile(Str const& path);
    ~AppendFile() = default;
    AppendFile(AppendFile const&) = delete;
    AppendFile& operator=(AppendFile const&) = delete;

    // The files to be appended to the target, in order, with their status
    // now: when the record keeps the target as made of them, the target is
    // left as it is and they are not read. Either way the record of this
    // run keeps it as it ends, when every file to append was read whole.
    // With trust false the record is not asked (a full rebuild), and the
    // sources are not needed.
    void UseRecord(bool trust, std::vector<OutputRecord::Source> const& sources);
    bool IsKept() const { return m_bKept; }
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
    // folder (made when missing); an identical copy is left alone, and so is
    // one the record keeps as a copy of the file as it is (when trust).
    static bool CopyFile(Layer& layer, Str const& path, bool trust = false);
    // The layer's copy files but those a higher layer's copy of the same
    // name replaces (entries of the list), then its files to append, in
    // list order; answers the number of files to append.
    static int ProcessNonSourceFiles(Layer& layer, std::unordered_set<Str const*> const& replaced, bool trust = false);
    // The layer's equation files appended; answers their number.
    static int ProcessEquationFiles(Layer& layer);

private:
    // The content differs from the file it replaced.
    bool m_bChanged;
    // The target path.
    File m_File;
    // The content appended in this run.
    std::string m_NewContent;
    // Closed already.
    bool m_bClosed;
    // The record says the target holds its files as they are.
    bool m_bKept = false;
    // The files appended, with their status before they were read, for
    // the record (m_bStamped: asked for by UseRecord; m_bReadAll: each was
    // read whole).
    std::vector<OutputRecord::Source> m_Sources;
    bool m_bStamped = false;
    bool m_bReadAll = true;
};
