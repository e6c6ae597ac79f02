// The files of one folder and base name: a declaration slot and an
// implementation slot, each a parse unit.
#pragma once

#include "base/FileName.h"
#include "base/FileStat.h"
#include "base/Str.h"
#include "scanner/BlockPool.h"
#include "compose/ParseUnit.h"

#include <ctime>

class CTokenListener;
class ParseProject;

class Module {
public:
    // A run makes one per module file: from the pool, in few large chunks.
    static void* operator new(std::size_t size) { return Lex::BlockPool::AllocObject(size); }
    static void operator delete(void* p, std::size_t size) { Lex::BlockPool::FreeObject(p, size); }

    // File types by extension (compared without regard to case).
    enum FileType {
        FT_NONE = 0,
        FT_CPP = 1,    // h, cc, cpp
        FT_ASPECT = 2, // ah, acc
        FT_CS = 3,     // cs
        FT_JAK = 4,    // jak
        FT_JAVA = 5    // java
    };

    // Its units take their ids now, or, when numbered is false, at
    // TakeIDs: a module may be made on any thread and numbered in order.
    Module(ParseProject& project, Str const& folder, bool numbered = true);
    // Name, folder and type of other, with new units holding other's files;
    // no parse result is shared.
    Module(Module& other);
    Module& operator=(Module const&) = delete;

    // The ids of a module made without them: the declaration's first.
    void TakeIDs()
    {
        m_Decl.TakeID();
        m_Impl.TakeID();
    }
    // Puts the file into its slot; false when it is of no module kind or
    // the slot already holds a file.
    bool AddFile(FileName const& file);

    static bool IsDeclFile(FileName const& file);
    static bool IsImplFile(FileName const& file);
    static int GetFileType(char const* extension);
    // Whether the file type is that of a .cs, .jak or .java module.
    static bool IsJavaLikeType(int type) { return type == FT_CS || type == FT_JAK || type == FT_JAVA; }
    // "cpp" for h, "acc" for ah, "cpp" for anything else.
    static char const* ConvertToImplFileExt(Str const& extension);

    // Parses the units that hold a file; true when at least one parse
    // succeeded.
    bool Parse(bool verbose);
    // The earliest time its files had when they were read, when one of them
    // was modified since; 0 when none was.
    FileTimeNs GetTimeBeforeEdit() const;
    // path relative to the module's folder.
    Str RelPath(Str const& path) const;
    ParseUnit* SetTokenListener(CTokenListener* listener);
    // Writes the declaration unit's record.
    int SaveInfo(DiskWriter& writer);
    void PrintDebugInfo();

    Str const& GetName() const { return m_Name; }
    Str const& GetFolder() const { return m_Folder; }
    int GetType() const { return m_FileType; }
    ParseUnit& GetDecl() { return m_Decl; }
    ParseUnit& GetImpl() { return m_Impl; }
    ParseUnit const& GetDecl() const { return m_Decl; }
    ParseUnit const& GetImpl() const { return m_Impl; }
    ParseProject& GetProject() const { return m_Decl.GetProject(); }
    // A mixin copy takes the name of the module it is copied below.
    void SetName(Str const& name) { m_Name = name; }

private:
    Str m_Name;
    Str m_Folder;
    ParseUnit m_Decl;
    ParseUnit m_Impl;
    int m_FileType;
};
