// The output side of a composed class: the transformation of its modules
// unit by unit, the code added to its members (the product-line pointer),
// its interface and decorator generator, and the writing of its outputs.
// The composed class keeps it as its generator state. The output files of
// all classes are kept together, by path.
#pragma once

#include "base/Map.h"
#include "base/Str.h"
#include "base/StringArray.h"
#include "compose/GeneratorState.h"
#include "output/UnitConstructors.h"
#include "output/UnitVersions.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class ClassInterface;
class FuncInfo;
class ModuleIncludes;
class OutFile;
class OutFileList;
class TransformedModule;

class ClassOutput : public GeneratorState {
public:
    explicit ClassOutput(TransformedModule& cls);
    ~ClassOutput() override;

    // The class's output side, made on first use.
    static ClassOutput& Of(TransformedModule& cls);

    // Transformation: every unit begins, then every module is transformed.
    void TransformModules();
    // Gives a purely jampack-composed class the product-line pointer, its
    // accessors and, without a constructor of its own, constructors taking
    // the product line.
    void AddSplPtr();
    Str const& GetAddedMemberCode() const { return m_AddedMemberCode; }

    // Writing.
    void OpenOutputFiles();
    void SaveModules();
    void CloseModules();
    void WriteDecorator();
    void GetIncludesAndForwards(ModuleIncludes& includes);
    int GetLocWritten();

    // The interface generator, and the signatures of its methods so far.
    void AddBaseClass(char const* access, char const* name, char const* text = nullptr);
    void AddInterfaceMethod(char const* text);
    ClassInterface* GetInterface() const { return m_pInterface.get(); }
    // For each version of a method composed per binding unit, the version
    // the chain of unit objects runs out of layer order (null when it runs
    // them in order): worked out once per method.
    std::unordered_map<FuncInfo const*, FuncInfo const*>& GetMisplacedVersions() { return m_MisplacedVersions; }
    // The versions around each version of a method composed per unit.
    std::unordered_map<FuncInfo const*, UnitVersions::Links>& GetUnitVersionLinks() { return m_UnitVersionLinks; }
    StringSet& GetInterfaceSignatures() { return m_InterfaceSignatures; }
    // The constructors' parameter lists of a class composed per binding
    // unit, worked out once per transformation of the class (every unit
    // asks for them): null until then.
    std::unique_ptr<std::vector<UnitConstructors::Signature>>& GetConstructorSignatures() { return m_pSignatures; }

    // The name of a lower version of a refined method, constructor or
    // destructor of the layer: "<prefix><name>", where prefix stands for the
    // layer ("<layer>_"), with "_2", "_3", .. appended while that is an
    // identifier the class's modules write or the name of another renamed
    // version (of another layer whose prefix is the same, too), so that it
    // neither clashes with a user's member nor captures a user's call. The
    // same layer and name always get the same answer.
    Str GetRenamedVersion(Str const& layer, Str const& prefix, Str const& name);

    // The output files of all classes.
    static OutFile* GetOutFile(char const* path);
    static void CloseRemainingOpenFiles();
    static OutFileList& GetAllFiles();

private:
    TransformedModule& m_Class;
    Str m_AddedMemberCode;
    // The interface and decorator generator (owned).
    std::unique_ptr<ClassInterface> m_pInterface;
    StringSet m_InterfaceSignatures;
    std::unique_ptr<std::vector<UnitConstructors::Signature>> m_pSignatures;
    std::unordered_map<FuncInfo const*, FuncInfo const*> m_MisplacedVersions;
    std::unordered_map<FuncInfo const*, UnitVersions::Links> m_UnitVersionLinks;
    // The identifiers the class's modules write, read before the
    // transformation renames anything; and the renamed versions given out,
    // by "<layer> <name>", and their names.
    std::unordered_set<std::string> m_WrittenNames;
    std::unordered_map<std::string, std::string> m_RenamedVersions;
    std::unordered_set<std::string> m_RenamedNames;

    // Reads the identifiers of the class's modules; in a product line with
    // binding units, a name the composition generates for the class is an
    // error where a module writes it.
    void CollectWrittenNames();
    // What the generated name is, for a class composed per binding unit or
    // one that holds the product-line pointer (or the product-line
    // interface, for a member of the class); empty for a name of no
    // generated member.
    Str GetGeneratedNameUse(char const* name);
    // An error at the class head of a class X_Role composed per binding unit
    // beside a class X composed so, whose factory names clash.
    void CheckRoleFactoryName();
};
