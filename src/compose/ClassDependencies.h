// The dependencies of a composed class. Its dependency file ("<class>.dep"
// beside its outputs) records the names that its outputs include, the module
// files it was composed from (the files of mixin copies by mixin class) with
// their modification times and sizes, its
// forward declaration, and the classes it accessed and the binding states its
// outputs were written for; it is read when the class is made and written
// after its outputs. "decl:" and "impl:" lines name included classes; a
// reader that knows only those takes the other lines for names of no
// composed class. From the names its header includes follow the classes the
// header reaches, which decide whether a change elsewhere touches the class.
#pragma once

#include "base/Map.h"
#include "base/Str.h"
#include "base/StringArray.h"

class TransformedModule;

class ClassDependencies {
public:
    // The binding state of a class composed in one unit without the
    // product-line pointer, which the file does not record.
    static char const PlainBinding[];

    explicit ClassDependencies(TransformedModule& owner);
    ~ClassDependencies();
    ClassDependencies(ClassDependencies const&) = delete;
    ClassDependencies& operator=(ClassDependencies const&) = delete;

    // Reads the file of the last run; nothing when there is none.
    void Load(Str const& path);
    // Writes the record of the class as this run composed it: its
    // dependency names and modules, its forward declaration, its accesses
    // (for product lines with dynamic layers) and the binding states other
    // than plain of it and the classes it accesses or includes. An empty
    // record is not written; a failed write is reported and leaves the last
    // run's file.
    void Save(Str const& path);
    // Forgets the dependency names before the outputs are written again.
    void ResetDependencies();

    // Some class whose header the outputs reach, directly or through other
    // headers, has a header that changed in this run. The first call of the
    // run walks the include graph of every class, which reports each
    // recursive dependency once.
    bool DependensOnChangedModule();
    bool Depends(Str const& name);
    // The modules (and mixin sources) differ from those recorded, or nothing
    // was recorded.
    bool HasModuleSetChanged();
    // Some name the outputs include is a composed class now and was not
    // when they were written, or the other way round (a class that came,
    // went, or failed to compose), or a class that failed to compose then
    // names no class at all now (it went).
    bool HaveIncludedClassesChanged();
    // The class's module files, or those of its mixin copies last run,
    // hold one of the names as a word.
    bool MentionsAny(StringSet const& names);
    // A module file (or a file of a mixin copy) differs in time or size
    // from the one recorded, or no stamps were recorded.
    bool HaveFilesChanged();
    // The class, or a class it accessed or includes, is bound otherwise
    // than recorded.
    bool HasBindingStateChanged();
    // Enters the recorded accesses into the class-access graph.
    void StoreRecordedAccesses();

    // The names the header and the implementation output include: read
    // from the file, then this run's.
    StringSet& GetDeclDependencyNames() { return m_DeclDependencies; }
    StringSet& GetImplDependencyNames() { return m_ImplDependencies; }
    // From the file of the last run: the module paths, the paths of the
    // mixin copies by mixin class, whether it had a source record, and the
    // forward declaration.
    StringArray const& GetRecordedSources() const { return m_RecordedSources; }
    MapStringTo<StringArray> const& GetRecordedMixins() const { return m_RecordedMixins; }
    bool HasSourceRecord() const { return m_bHasSourceRecord; }
    Str const& GetRecordedForward() const { return m_RecordedForward; }
    // What a class composed per binding unit gave the product line's
    // generated classes (its factories, static forwarders and the includes
    // its factories' parameters need), one encoded line each: recorded as
    // this run composes the class, and read from the file of the last run,
    // so that a run that leaves the class as it was gives them again.
    void AddUnitLine(Str const& line) { m_UnitLines.Add(line); }
    StringArray const& GetRecordedUnitLines() const { return m_RecordedUnitLines; }
    // The file holds that record (a file of a class composed in one unit,
    // or written before there was one, does not).
    bool HasUnitRecord() const { return m_bHasUnitRecord; }

private:
    TransformedModule& m_Owner;
    StringSet m_DeclDependencies;
    StringSet m_ImplDependencies;
    // From the file: the declaration paths of the modules, and per mixin
    // class the paths of the copies, that the class was composed from
    // (m_bHasSourceRecord is false when the file had none); the forward
    // declaration as written then; the classes the class accessed, and the
    // binding states other than plain of the class and the classes it
    // accessed or included, by name.
    StringArray m_RecordedSources;
    MapStringTo<StringArray> m_RecordedMixins;
    bool m_bHasSourceRecord = false;
    Str m_RecordedForward;
    StringArray m_RecordedAccesses;
    MapStringToString m_RecordedBindings;
    // The names the outputs included as composed classes.
    StringSet m_RecordedClasses;
    // The included names that were classes failing to compose.
    StringSet m_RecordedFailedClasses;
    // The modification time and size ("<ns>:<size>") of each module file
    // the class was composed from, by path.
    MapStringToString m_RecordedStamps;
    StringArray m_UnitLines;
    StringArray m_RecordedUnitLines;
    bool m_bHasUnitRecord = false;
};
