/*
 * Implements the info model: names and a rename count, code fragments built lazily from children,
 * function look-up among a class's or namespace's members, comparison of types and parameter
 * lists, and signatures printed through the current SourceCodePrinter. Each kind's CreateDbNode
 * makes a DbNode of its kind, sets its text and appends child fragments through AddChildDbNodes;
 * GetDbNode stores the first result. SetName, SetParams, SetQualifiers and SetTemplateKey bump
 * thread-local counters whose stamps tell InfoWithMembers to remake its indexes. FindFuncInfo uses
 * SignatureHash to look only among members of one signature hash plus those without keys.
 */
#include "parser/Info.h"

#include "base/Name.h"
#include "parser/DbNode.h"
#include "parser/Node.h"
#include "parser/PrintConfig.h"

#include <cstring>

namespace {

// The characters GetSignature trims from both ends of a signature.
bool IsBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\v' || c == '\f';
}

// A word is stand-alone only when neither neighbour is one of these, so "$virtual" and "virtual_"
// stay whole.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Removes every stand-alone occurrence of word; the word inside a longer
// identifier ("virtualize", "is_virtual") stays.
void RemoveWord(Str& text, char const* word)
{
    // Example: "virtual void f()" with "virtual" matches at 0 (no char before, s[7] is a blank), i
    // jumps to 7, giving " void f()"; the blanks around a removed word stay.
    size_t const n = strlen(word);
    char const* s = text.GetBuffer();
    size_t const length = text.GetLength();
    Str result;
    size_t i = 0;
    while (i < length) {
        // i + n <= length is checked before strncmp, and s[i + n] is read only when i + n <
        // length, so the test never reads past the text.
        bool const starts = (i == 0 || !IsWordChar(s[i - 1])) && i + n <= length && strncmp(s + i, word, n) == 0
            && (i + n == length || !IsWordChar(s[i + n]));
        if (starts) {
            i += n;
            continue;
        }
        result += s[i];
        ++i;
    }
    text = result;
}

} // namespace

// ---- Info

Info::Info(Name* name) : m_pDbNode(nullptr), m_pName(name ? name : Unnamed()) {}

Info::~Info() {}

// Each thread counts its own renames; a stamp sees only renames made on the thread that reads it.
thread_local unsigned Info::s_MemberRenames = 0;

void Info::SetName(Name* name)
{
    // Only a change to another name of an info whose parent keeps members is counted; setting the
    // same name again counts nothing.
    if (name != m_pName && dynamic_cast<InfoWithMembers*>(GetParent()))
        ++s_MemberRenames;
    m_pName = name;
}

Name* Info::Unnamed()
{
    // The name is interned, so every unnamed info shares one Name pointer and compares equal by
    // address.
    return Name::GetName("__unnamed__");
}

char const* Info::GetNameText() const
{
    // A null name or null text gives "", so callers never get null.
    char const* text = m_pName ? m_pName->c_str() : nullptr;
    return text ? text : "";
}

Str Info::AsString()
{
    return Str(GetNameText());
}

DbNode* Info::GetDbNode()
{
    // A null result is not stored, so kinds without a fragment call CreateDbNode again each time.
    if (!m_pDbNode)
        m_pDbNode = CreateDbNode();
    return m_pDbNode;
}

void Info::AddChildDbNodes(DbNode& node)
{
    for (int i = 0; i < GetChildCount(); ++i) {
        Info* child = GetChild(i);
        if (!child)
            continue;
        // Children without a fragment (variables, base classes) are skipped; the rest keep child
        // order.
        if (DbNode* fragment = child->GetDbNode())
            node.AddChild(fragment);
    }
}

// ---- InfoWithMembers

namespace {

// Base-31 polynomial over unsigned bytes, wrapping modulo 2^32. Example from 0 over "ab": 97, then
// 97*31+98 = 3105, then 3105*31+2 = 96257.
uint32_t HashBytes(uint32_t hash, char const* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        hash = hash * 31u + static_cast<unsigned char>(data[i]);
    // The length ends each part, so that parts cannot run into each other.
    return hash * 31u + static_cast<uint32_t>(length);
}

} // namespace

bool SignatureHash(ParamListInfo const* params, char const* qualifiers, char const* templateKey, uint32_t& hash)
{
    // Any missing part gives no hash; FindFuncInfo then tests every member of the name.
    if (!params || !params->HasKeys() || !qualifiers || !templateKey)
        return false;
    // Keys are compared by their bytes and length; qualifiers and template
    // keys as C strings.
    uint32_t h = static_cast<uint32_t>(params->GetKeys().size());
    // The key count seeds the hash and each key ends with its length, so ("a","bc") and ("ab","c")
    // hash apart.
    for (Str const& key : params->GetKeys())
        h = HashBytes(h, key.GetBuffer(), key.GetLength());
    h = HashBytes(h, qualifiers, strlen(qualifiers));
    hash = HashBytes(h, templateKey, strlen(templateKey));
    return true;
}

bool InfoWithMembers::HasMember(Info const& info)
{
    // Brings the indexes up to date; an entry counts only when the child at its position is info
    // itself and info still has the name it was indexed by.
    SyncIndex();
    // A member counts under the name it was indexed by.
    for (int e = m_ByAddress.Find(&info); e >= 0; e = m_ByAddress.Next(e))
        if (GetChild(m_ByAddress.Value(e).first) == &info && m_ByAddress.Value(e).second == info.GetName())
            return true;
    return false;
}

FuncInfo* InfoWithMembers::FindFuncInfo(Name& name, AOPInfo::AopTypes aop, ParamListInfo* params, bool destructor,
                                        char const* qualifiers, char const* templateKey)
{
    // Names compare by pointer. Destructor mark and parameters are checked only with params,
    // qualifiers and template key only when given; null accepts any.
    auto test = [&](int position) -> FuncInfo* {
        Info* child = GetChild(position);
        if (!child || child->GetName() != &name)
            return nullptr;
        FuncInfo* func = child->GetFuncInfo();
        if (!func || func->GetAopType() != aop)
            return nullptr;
        if (params && (func->IsDestructor() != destructor || !func->SameParams(*params)))
            return nullptr;
        if (qualifiers && !(func->GetQualifiers() == qualifiers))
            return nullptr;
        if (templateKey && !(func->GetTemplateKey() == templateKey))
            return nullptr;
        return func;
    };
    // Called before either branch, so both read indexes brought up to date.
    MultiIndex<int> const& members = MembersNamed(false);
    uint32_t hash = 0;
    // Hash collisions are filtered out by test's full comparison; FirstOf takes the lowest
    // accepted position, so the result is the first in member order, as the plain scan would find.
    if (SignatureHash(params, qualifiers, templateKey, hash)) {
        // A function the same as this one has its signature hash, or a
        // parameter list compared type by type.
        int const position = FirstOf(m_BySignature, m_BySignature.Find(HashedKey::Of(&name, hash)), m_UnkeyedByName,
                                     m_UnkeyedByName.Find(&name), [&](int p) { return test(p) != nullptr; });
        // FirstOf gives only a position; test runs again to get the FuncInfo.
        return position >= 0 ? test(position) : nullptr;
    }
    // Without a hash, every member of the name is tested in member order.
    for (int e = members.Find(&name); e >= 0; e = members.Next(e))
        if (FuncInfo* func = test(members.Value(e)))
            return func;
    return nullptr;
}

// ---- TypeInfo

TypeInfo::TypeInfo(Name* name)
    : InfoPrint<TypeInfo, Info>(name), m_Indirection(BY_VALUE), m_bConst(false), m_bVirtual(false),
      m_bStatic(false), m_bInline(false), m_bAbstract(false)
{
}

bool TypeInfo::SameType(TypeInfo& other) const
{
    // `const T&` and `T&` are different parameter types; a by-value
    // parameter's own const is no part of the function's type.
    if (m_Indirection != BY_VALUE && m_bConst != other.m_bConst)
        return false;
    // Names are interned, so pointer equality is name equality; `const int` and `int` by value are
    // the same type, `const int&` and `int&` are not.
    return GetName() == other.GetName() && m_Indirection == other.m_Indirection;
}

DbNode* TypeInfo::CreateDbNode()
{
    DbNode* node = new DbNodeType;
    node->SetText(AsString());
    AddChildDbNodes(*node);
    return node;
}

// ---- FuncBodyInfo

FuncInfo* FuncBodyInfo::GetFunc() const
{
    // Null when the body has no parent or the parent is no function.
    return GetParent() ? GetParent()->GetFuncInfo() : nullptr;
}

DbNode* FuncBodyInfo::CreateDbNode()
{
    DbNode* node = new DbNodeFuncBody;
    node->SetText(m_Text);
    AddChildDbNodes(*node);
    return node;
}

// ---- ParamListInfo

Str ParamListInfo::TypesAsString()
{
    Str text;
    // Keys, when known, are joined as they are: {"int", "double"} gives "int, double".
    if (m_bHasKeys) {
        for (size_t i = 0; i < m_Keys.size(); ++i)
        {
            if (i > 0)
                text += ", ";
            text += m_Keys[i];
        }
        return text;
    }
    bool first = true;
    for (int i = 0; i < GetChildCount(); ++i) {
        Info* param = GetChild(i);
        // A parameter's type is its child 0 (DeclInfo::SetType); a parameter without one is
        // skipped with no separator.
        Info* type = param && param->GetChildCount() > 0 ? param->GetChild(0) : nullptr;
        if (!type)
            continue;
        if (!first)
            text += ", ";
        text += type->AsString();
        first = false;
    }
    return text;
}

bool ParamListInfo::SameParams(ParamListInfo& other)
{
    // Keys decide only when both lists have them; otherwise types are compared position by
    // position.
    if (m_bHasKeys && other.m_bHasKeys)
        return m_Keys == other.m_Keys;
    int count = GetChildCount();
    if (count != other.GetChildCount())
        return false;
    for (int i = 0; i < count; ++i) {
        VarDeclInfo* mine = dynamic_cast<VarDeclInfo*>(GetChild(i));
        VarDeclInfo* theirs = dynamic_cast<VarDeclInfo*>(other.GetChild(i));
        TypeInfo* a = mine ? mine->GetType() : nullptr;
        TypeInfo* b = theirs ? theirs->GetType() : nullptr;
        // A child that is no VarDeclInfo or has no type makes the lists differ.
        if (!a || !b || !a->SameType(*b))
            return false;
    }
    return true;
}

void ParamListInfo::AddChild(Name& name, TypeInfo& type)
{
    // Allocated in the model arena; the list does not own it.
    LocalVarInfo* param = new LocalVarInfo(&name);
    param->SetType(&type);
    Info::AddChild(param);
}

DbNode* ParamListInfo::CreateDbNode()
{
    DbNode* node = new DbNodeFuncParams;
    AddChildDbNodes(*node);
    return node;
}

// ---- FuncInfo

FuncInfo::FuncInfo(FuncNode& node, Name* name) : DeclInfo<FuncInfo>(name)
{
    Init();
    m_pNode = &node;
}

FuncInfo::FuncInfo(Name* name) : DeclInfo<FuncInfo>(name)
{
    Init();
}

void FuncInfo::Init()
{
    m_AopType = AOPInfo::AOP_NONE;
    m_pParams = nullptr;
    m_pNode = nullptr;
    m_pDef = nullptr;
    m_bDestructor = false;
    m_bConstructor = false;
    m_pRefined = nullptr;
    m_pRefining = nullptr;
    m_pModule = nullptr;
    // Always three positions: return type, parameter list, body.
    SetChild(0, nullptr);
    SetChild(1, nullptr);
    // The body is the FuncInfo's own member, so child 2 lives as long as the function.
    SetChild(2, &m_Body);
}

NodeFuncDecl* FuncInfo::GetDecl() const
{
    // Null for a function made from text.
    return m_pNode ? m_pNode->GetDecl() : nullptr;
}

bool FuncInfo::IsVirtual() const
{
    // Virtual, static and inline are kept on the return type: without one they read false and the
    // setters change nothing.
    return GetType() && GetType()->IsVirtual();
}

bool FuncInfo::IsStatic() const
{
    return GetType() && GetType()->IsStatic();
}

bool FuncInfo::IsInline() const
{
    return GetType() && GetType()->IsInline();
}

void FuncInfo::SetIsVirtual(bool value)
{
    if (GetType())
        GetType()->SetVirtual(value);
}

void FuncInfo::SetIsInline(bool value)
{
    if (GetType())
        GetType()->SetInline(value);
}

Str FuncInfo::GetStrName() const
{
    // The node's name wins, so a renamed node shows its new name.
    Name* name = m_pNode ? m_pNode->GetName() : GetName();
    char const* plain = name && name->c_str() ? name->c_str() : "";
    Str text;
    // A destructor made from text may carry its '~' in the name already.
    if (m_bDestructor && plain[0] != '~')
        text = "~";
    // A destructor named "X" gives "~X"; one named "~X" stays "~X".
    text += plain;
    return text;
}

Str FuncInfo::GetSignature(bool withVirtual)
{
    Str text;
    SourceCodePrinter::GetCurrent().PrintSignature(*this, text);
    if (withVirtual)
        return text;
    RemoveWord(text, "virtual");
    text.Replace("  ", " ");
    char const* begin = text.GetBuffer();
    char const* end = begin + text.GetLength();
    // Example: "virtual void f()" becomes " void f()" above, then "void f()" after trimming.
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
    Str trimmed;
    trimmed.SetData(begin, static_cast<size_t>(end - begin));
    return trimmed;
}

Str FuncInfo::GetReturnType()
{
    // Child 0 is the type set by SetType; empty text before one is set.
    Info* type = GetChildCount() > 0 ? GetChild(0) : nullptr;
    return type ? type->AsString() : Str();
}

thread_local unsigned FuncInfo::s_SignatureChanges = 0;

void FuncInfo::OnSignatureChange(bool changed)
{
    // A function that is no member yet is in no index.
    if (changed && dynamic_cast<InfoWithMembers*>(GetParent()))
        ++s_SignatureChanges;
}

void FuncInfo::SetQualifiers(Str const& qualifiers)
{
    // Compared before assigning; setting the same qualifiers counts nothing.
    OnSignatureChange(!(m_Qualifiers == qualifiers));
    m_Qualifiers = qualifiers;
}

void FuncInfo::SetTemplateKey(Str const& key)
{
    OnSignatureChange(!(m_TemplateKey == key));
    m_TemplateKey = key;
}

bool FuncInfo::SameParams(ParamListInfo& params)
{
    return m_pParams && m_pParams->SameParams(params);
}

void FuncInfo::SetParams(ParamListInfo* params)
{
    // A declaration again of the function gives it its own list, the same
    // as before by the keys (the common case) or type by type.
    bool const sameKeys = params && m_pParams && params->HasKeys() && m_pParams->HasKeys()
                          && params->GetKeys() == m_pParams->GetKeys();
    // A new list with the same keys as the old one is no change, so declaring the function again
    // does not force a rebuild; a list without keys replacing another counts.
    OnSignatureChange(params != m_pParams && !sameKeys);
    m_pParams = params;
    // Child 1 is kept in step, so printing and fragments see the list.
    SetChild(1, params);
}

DbNode* FuncInfo::CreateDbNode()
{
    DbNode* node = new DbNodeFunc;
    node->SetText(GetStrName());
    // Only the return type and parameter list give fragments; the body is left out, and a missing
    // child passes null instead of being skipped as in AddChildDbNodes.
    for (int i = 0; i < 2; ++i) {
        Info* child = GetChild(i);
        DbNode* fragment = child ? child->GetDbNode() : nullptr;
        node->AddChild(fragment);
    }
    return node;
}

// ---- variables

Str MemberVarInfo::AsString()
{
    Str text;
    // The printer's Print overload for member variables builds the text.
    SourceCodePrinter::GetCurrent().Print(*this, text);
    return text;
}

Str LocalVarInfo::AsString()
{
    Str text;
    // The printer's Print overload for parameters builds the text.
    SourceCodePrinter::GetCurrent().Print(*this, text);
    return text;
}

// ---- namespaces and classes

DbNode* NSInfo::CreateDbNode()
{
    DbNode* node = new DbNodeNamespace;
    node->SetText(GetNameText());
    AddChildDbNodes(*node);
    return node;
}

DbNode* ClassInfo::CreateDbNode()
{
    DbNode* node = new DbNodeClass;
    node->SetText(GetNameText());
    AddChildDbNodes(*node);
    return node;
}

Str ClassInfo::ChildsAsString()
{
    Str text;
    // The printer writes the members into text.
    SourceCodePrinter::GetCurrent().PrintChilds(*this, text);
    return text;
}
