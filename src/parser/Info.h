// The info model: the semantic view of a parsed file (namespaces, classes,
// functions with return type, parameters and body, member variables, types,
// base classes). Infos live until the end of the run and never own their
// children, parents, types, nodes or fragments. Every info prints itself
// through the current source-code printer.
#pragma once

#include "parser/ModelArena.h"
#include "base/Array.h"
#include "base/GraphNode.h"
#include "base/MultiIndex.h"
#include "base/Str.h"
#include "base/ThreadStamp.h"
#include "parser/AccessTypes.h"
#include "parser/SourceCodePrinter.h"

#include <cstdint>
#include <utility>
#include <vector>

class Name;
class DbNode;
class Node;
class FuncNode;
class NodeFuncDecl;
class NodeFuncDef;
class NodeClassDef;
class NodeAssignment;
class FOPModule;
class FuncInfo;
class ClassInfo;
class TypeInfo;
class ParamListInfo;

// A hash of what tells overloads of one name apart where the parameter
// types are known as C++ compares them: the types, the qualifiers after the
// parameters and the template key. Two functions that are the same by those
// have the same hash; false (no hash) for a parameter list without them.
bool SignatureHash(ParamListInfo const* params, char const* qualifiers, char const* templateKey, uint32_t& hash);

class VarDeclInfo;
class ParamListInfo;

struct AOPInfo {
    enum AopTypes : int {
        AOP_NONE = 0,     // an ordinary function
        AOP_POINTCUT = 1,
        AOP_ADVICE = 2,
    };
};

class Info : public GraphNode<Info> {
public:
    // Info objects belong to the run's model arena and go with the run.
    static void* operator new(std::size_t size) { return ModelArena::Alloc(size, &Arena::Destroy<Info>); }
    static void operator delete(void* p) { Arena::Release(p); }

    // A null name stands for "__unnamed__".
    explicit Info(Name* name);
    ~Info() override;
    Info(Info const&) = delete;
    Info& operator=(Info const&) = delete;

    virtual FuncInfo* GetFuncInfo() { return nullptr; }
    virtual ClassInfo* GetClassInfo() { return nullptr; }
    // The name's text.
    virtual Str AsString();
    // A new code fragment of this info; null for kinds without one.
    virtual DbNode* CreateDbNode() = 0;

    Name* GetName() const { return m_pName; }
    // A new name for a member of a class or namespace is counted, so that
    // the member indexes are made again (InfoWithMembers).
    void SetName(Name* name);
    // Changes whenever a member info may have got another name.
    static ThreadStamp GetMemberRenameStamp() { return ThreadStamp::Of(s_MemberRenames); }
    char const* GetNameText() const;

    // The stored fragment, made by CreateDbNode and stored when missing.
    DbNode* GetDbNode();
    // Appends the fragment of each child that has one to node's children.
    void AddChildDbNodes(DbNode& node);

    // The interned "__unnamed__".
    static Name* Unnamed();

    // The base classes of a class (BaseClassInfo), filled by the class builder.
    Array<Info*> const& GetIsA() const { return m_IsA; }
    void AddIsA(Info& base) { m_IsA.Add(&base); }

private:
    DbNode* m_pDbNode;
    Name* m_pName;
    Array<Info*> m_IsA;
    // Per thread, as NodeID's rename count is.
    static thread_local unsigned s_MemberRenames;
};

// An info whose children are its members.
class InfoWithMembers : public Info {
public:
    explicit InfoWithMembers(Name* name) : Info(name) {}

    ClassInfo* GetClassInfo() override { return nullptr; }

    // The first member function with this name and aop type; with params also
    // with this destructor mark, the same parameters and, when qualifiers is
    // given, these qualifiers.
    FuncInfo* FindFuncInfo(Name& name, AOPInfo::AopTypes aop, ParamListInfo* params, bool destructor,
                           char const* qualifiers = nullptr, char const* templateKey = nullptr);
    // Links a definition to the first member declaration that is the same
    // function. It reads the function nodes and is defined with them.
    void SetFuncDef(NodeFuncDef& def);
    // True when info is one of the members.
    bool HasMember(Info const& info);

private:
    // The positions of the members by name, and of the member functions
    // declared by a node by the node's qualified name, both in member order:
    // a look-up asks only the members of its name. Members appended since
    // the last look-up are added to it; it is made again when members went
    // away or a member or function node was renamed.
    void SyncIndex();
    // The index of the members by name or by qualified name, brought up to
    // date; its values are member positions.
    MultiIndex<int> const& MembersNamed(bool qualified);

    // The first of the positions in two ascending lists (entries of the
    // two indexes) whose member test accepts; -1 for none.
    template <class Index1, class Index2, class Test>
    int FirstOf(Index1 const& a, int ea, Index2 const& b, int eb, Test const& test);

    MultiIndex<int> m_ByName;
    MultiIndex<int> m_ByQualName;
    // Member functions whose parameter list knows its types as C++ compares
    // them, by name and signature hash (SignatureHash), and the other
    // member functions by name: an overload is looked for among the
    // members of its own signature, not among every one of its name.
    MultiIndex<int, HashedKey> m_BySignature;
    MultiIndex<int> m_UnkeyedByName;
    // The same for the functions declared by a node, by the node's
    // qualified name and its declaration's signature.
    MultiIndex<int, HashedKey> m_ByDeclSignature;
    MultiIndex<int> m_UnkeyedByQualName;
    // The members by address, with the name they were indexed by.
    MultiIndex<std::pair<int, Name*>> m_ByAddress;
    int m_IndexedCount = 0;
    ThreadStamp m_IndexedRenames;
    ThreadStamp m_IndexedMemberRenames;
    ThreadStamp m_IndexedSignatures;
};

template <class Index1, class Index2, class Test>
int InfoWithMembers::FirstOf(Index1 const& a, int ea, Index2 const& b, int eb, Test const& test)
{
    // Both lists ascend: the first accepted of each, the lower one wins.
    int first = -1;
    for (; ea >= 0; ea = a.Next(ea))
        if (test(a.Value(ea))) {
            first = a.Value(ea);
            break;
        }
    for (; eb >= 0 && (first < 0 || b.Value(eb) < first); eb = b.Next(eb))
        if (test(b.Value(eb)))
            return b.Value(eb);
    return first;
}

// AsString through the printer's Print for T.
template <class T, class Base>
class InfoPrint : public Base {
public:
    explicit InfoPrint(Name* name) : Base(name) {}

    Str AsString() override
    {
        Str text;
        SourceCodePrinter::GetCurrent().Print(static_cast<T&>(*this), text);
        return text;
    }
};

// The access part of a function or member variable.
class MemberInfo {
public:
    MemberInfo() : m_Access(ACCESS_PRIVATE) {}

    virtual bool IsMethod() { return false; }
    virtual bool IsField() { return false; }
    virtual VarDeclInfo* GetVarDeclInfo() { return nullptr; }
    virtual TypeInfo* GetTypeInfo() = 0;

    AccessTypes GetAccess() const { return m_Access; }
    void SetAccess(AccessTypes access) { m_Access = access; }

protected:
    ~MemberInfo() {}

private:
    AccessTypes m_Access;
};

class TypeInfo : public InfoPrint<TypeInfo, Info> {
public:
    explicit TypeInfo(Name* name);

    DbNode* CreateDbNode() override;

    // Same interned name and indirection; the flags are not compared.
    bool SameType(TypeInfo& other) const;

    enum { BY_VALUE = 0, REFERENCE = 1, POINTER = 2, RVALUE_REFERENCE = 3 };
    int GetIndirection() const { return m_Indirection; }
    void SetIndirection(int indirection) { m_Indirection = indirection; }
    bool IsConst() const { return m_bConst; }
    void SetConst(bool value) { m_bConst = value; }
    bool IsVirtual() const { return m_bVirtual; }
    void SetVirtual(bool value) { m_bVirtual = value; }
    bool IsStatic() const { return m_bStatic; }
    void SetStatic(bool value) { m_bStatic = value; }
    // Never printed.
    bool IsInline() const { return m_bInline; }
    void SetInline(bool value) { m_bInline = value; }
    bool IsAbstract() const { return m_bAbstract; }
    void SetAbstract(bool value) { m_bAbstract = value; }

private:
    int m_Indirection;
    bool m_bConst;
    bool m_bVirtual;
    bool m_bStatic;
    bool m_bInline;
    bool m_bAbstract;
};

// Something declared with a type; the type is also child 0.
template <class T>
class DeclInfo : public InfoPrint<T, Info> {
public:
    explicit DeclInfo(Name* name) : InfoPrint<T, Info>(name), m_pType(nullptr) {}

    TypeInfo* GetType() const { return m_pType; }
    void SetType(TypeInfo* type)
    {
        m_pType = type;
        this->SetChild(0, type);
    }

private:
    TypeInfo* m_pType;
};

class FuncBodyInfo : public InfoPrint<FuncBodyInfo, Info> {
public:
    FuncBodyInfo() : InfoPrint<FuncBodyInfo, Info>(nullptr) {}

    DbNode* CreateDbNode() override;

    Str const& GetText() const { return m_Text; }
    void SetText(Str const& text) { m_Text = text; }
    // The function whose body this is.
    FuncInfo* GetFunc() const;

private:
    Str m_Text;
};

class ParamListInfo : public InfoPrint<ParamListInfo, Info> {
public:
    explicit ParamListInfo(Name* name = nullptr) : InfoPrint<ParamListInfo, Info>(name) {}

    DbNode* CreateDbNode() override;

    // The printed types of the parameters that have one, joined by ", ";
    // the types as C++ compares them where they are known.
    Str TypesAsString();
    // The same parameter types: as C++ compares them where both lists know
    // them, else same count and, position by position, SameType.
    bool SameParams(ParamListInfo& other);
    // Appends a new parameter of this name and type.
    void AddChild(Name& name, TypeInfo& type);
    // The parameter types as C++ compares them, by position (FuncSignature).
    void SetKeys(std::vector<Str> keys) { m_Keys = std::move(keys); m_bHasKeys = true; }
    bool HasKeys() const { return m_bHasKeys; }
    std::vector<Str> const& GetKeys() const { return m_Keys; }

private:
    std::vector<Str> m_Keys;
    bool m_bHasKeys = false;
};

class FuncInfo : public DeclInfo<FuncInfo>, public MemberInfo {
public:
    // An info over the node that declares the function.
    FuncInfo(FuncNode& node, Name* name);
    // An info made from text, without node.
    explicit FuncInfo(Name* name);

    FuncInfo* GetFuncInfo() override { return this; }
    DbNode* CreateDbNode() override;
    TypeInfo* GetTypeInfo() override { return GetType(); }
    bool IsMethod() override { return true; }

    NodeFuncDecl* GetDecl() const;
    FuncNode* GetNode() const { return m_pNode; }
    NodeFuncDef* GetDef() const { return m_pDef; }
    void SetDef(NodeFuncDef* def) { m_pDef = def; }

    bool IsVirtual() const;
    bool IsStatic() const;
    bool IsInline() const;
    void SetIsVirtual(bool value);
    void SetIsInline(bool value);
    bool IsConstructor() const { return m_bConstructor; }
    bool IsDestructor() const { return m_bDestructor; }

    // The node's current name (else the info's), "~" in front for a destructor.
    Str GetStrName() const;
    // The printer's signature; without withVirtual "virtual" is removed,
    // double blanks are folded and the ends are trimmed.
    Str GetSignature(bool withVirtual);
    // The printed return type; empty without one.
    Str GetReturnType();
    bool SameParams(ParamListInfo& params);

    ParamListInfo* GetParams() const { return m_pParams; }
    // Sets the parameter list, which becomes child 1.
    void SetParams(ParamListInfo* params);
    FuncBodyInfo& GetBody() { return m_Body; }

    // Recomputes the constructor and destructor flags from the declaration
    // node. It reads the function nodes and is defined with them.
    void OnChange();

    AOPInfo::AopTypes GetAopType() const { return m_AopType; }
    void SetAopType(AOPInfo::AopTypes type) { m_AopType = type; }
    void SetNode(FuncNode* node) { m_pNode = node; }
    void SetDestructor(bool value) { m_bDestructor = value; }
    void SetConstructor(bool value) { m_bConstructor = value; }
    // The cv- and ref-qualifiers written after the parameters, one blank
    // between them ("const", "const &&"); empty for none. Overloads may
    // differ in them alone.
    Str const& GetQualifiers() const { return m_Qualifiers; }
    void SetQualifiers(Str const& qualifiers);
    // The template head, constraints and a template's return type as C++
    // tells overloads apart by them (FuncSignature::TemplateKey); empty for
    // a function without them.
    Str const& GetTemplateKey() const { return m_TemplateKey; }
    void SetTemplateKey(Str const& key);
    // Changes whenever a member function got another signature (its
    // parameter list, qualifiers or template key), so that the indexes of
    // members by signature are made again (InfoWithMembers).
    static ThreadStamp GetSignatureStamp() { return ThreadStamp::Of(s_SignatureChanges); }
    // The same function in the layer below and in the layer above.
    FuncInfo* GetRefined() const { return m_pRefined; }
    void SetRefined(FuncInfo* refined) { m_pRefined = refined; }
    FuncInfo* GetRefining() const { return m_pRefining; }
    void SetRefining(FuncInfo* refining) { m_pRefining = refining; }
    FOPModule* GetModule() const { return m_pModule; }
    void SetModule(FOPModule* module) { m_pModule = module; }

private:
    void Init();
    // Counts a change of signature of a member function.
    void OnSignatureChange(bool changed);

    // Per thread, as the member rename count is.
    static thread_local unsigned s_SignatureChanges;
    AOPInfo::AopTypes m_AopType;
    FuncBodyInfo m_Body;
    ParamListInfo* m_pParams;
    FuncNode* m_pNode;
    NodeFuncDef* m_pDef;
    bool m_bDestructor;
    bool m_bConstructor;
    Str m_Qualifiers;
    Str m_TemplateKey;
    FuncInfo* m_pRefined;
    FuncInfo* m_pRefining;
    FOPModule* m_pModule;
};

// A variable. Without a printed form of its own it prints its name.
class VarDeclInfo : public DeclInfo<VarDeclInfo> {
public:
    explicit VarDeclInfo(Name* name) : DeclInfo<VarDeclInfo>(name), m_pNode(nullptr) {}

    Str AsString() override { return Info::AsString(); }
    DbNode* CreateDbNode() override { return nullptr; }

    // The declarator in the declaration's variable list; null for parameters
    // and variables made by a builder.
    NodeAssignment* GetNode() const { return m_pNode; }
    void SetNode(NodeAssignment* node) { m_pNode = node; }

private:
    NodeAssignment* m_pNode;
};

class MemberVarInfo : public VarDeclInfo, public MemberInfo {
public:
    explicit MemberVarInfo(Name* name) : VarDeclInfo(name) {}

    Str AsString() override;
    bool IsField() override { return true; }
    TypeInfo* GetTypeInfo() override { return GetType(); }
    VarDeclInfo* GetVarDeclInfo() override { return this; }
};

// A parameter.
class LocalVarInfo : public VarDeclInfo {
public:
    explicit LocalVarInfo(Name* name) : VarDeclInfo(name) {}

    Str AsString() override;
};

class BaseClassInfo : public InfoPrint<BaseClassInfo, Info> {
public:
    explicit BaseClassInfo(Name* name) : InfoPrint<BaseClassInfo, Info>(name) {}

    DbNode* CreateDbNode() override { return nullptr; }
};

// The root of a file's infos. Without a printed form of its own it prints
// its name.
class FileInfo : public InfoPrint<FileInfo, InfoWithMembers> {
public:
    explicit FileInfo(Name* name) : InfoPrint<FileInfo, InfoWithMembers>(name) {}

    Str AsString() override { return Info::AsString(); }
    DbNode* CreateDbNode() override { return nullptr; }
};

class NSInfo : public InfoPrint<NSInfo, InfoWithMembers> {
public:
    explicit NSInfo(Name* name) : InfoPrint<NSInfo, InfoWithMembers>(name) {}

    DbNode* CreateDbNode() override;
};

class ClassInfo : public InfoPrint<ClassInfo, InfoWithMembers> {
public:
    explicit ClassInfo(Name* name) : InfoPrint<ClassInfo, InfoWithMembers>(name), m_pDef(nullptr) {}

    ClassInfo* GetClassInfo() override { return this; }
    DbNode* CreateDbNode() override;
    // The printed members.
    virtual Str ChildsAsString();

    // The class definition node that embeds this info; null for a class
    // made from text.
    NodeClassDef* GetDef() const { return m_pDef; }
    void SetDef(NodeClassDef* def) { m_pDef = def; }

private:
    NodeClassDef* m_pDef;
};
