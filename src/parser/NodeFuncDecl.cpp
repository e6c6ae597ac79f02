/*
 * Function declaration nodes are built around a FuncInfo. The info is found among the members by
 * name, aspect kind, parameters, qualifiers and template key, or else made anew. Edits keep the
 * return type, the `~` mark and the name in step with that info. The member-index part keeps
 * several MultiIndex maps of a class's members. They are rebuilt whenever a rename or signature
 * stamp moves, and otherwise only extended for new children. SetFuncDef uses them to tie a
 * definition to its matching declaration. NameIsClassName, and so the constructor and destructor
 * flags, can only be true after SetClass has stored a class.
 */
#include "parser/NodeFuncDecl.h"

#include "base/Name.h"
#include "parser/FuncSignature.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"
#include "parser/NodeModifier.h"
#include "parser/NodeType.h"
#include "parser/SyntaxEdit.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

bool SameText(Name const* name, char const* text)
{
    // False when either side or the name's buffer is null, so two missing names never compare
    // equal.
    return name && text && name->c_str() && strcmp(name->c_str(), text) == 0;
}

// The token before t, white space and comments passed over.
Lex::Token* PrevWord(Lex::Token* t)
{
    Lex::Token* p = t->prev();
    while (p && (p->language == Lex::Token::white_id || p->language == Lex::Token::comment_id))
        p = p->prev();
    return p;
}

// True when the token before t, white space and comments passed over, has
// the text word.
bool WordBefore(Lex::Token* t, char const* word)
{
    Lex::Token* p = PrevWord(t);
    // A null result, at the start of the list, gives false.
    return p && strcmp(p->text->text, word) == 0;
}

} // namespace

NodeFuncDecl::NodeFuncDecl(InfoWithMembers& members, NodeType* type, NodeOperator* op, NodeID& id,
                           NodeFuncParams& params, NodeModifier* modifier, Lex::Token* start)
    : FuncNode(NT_FUNC_DECL), m_pClass(nullptr), m_pDef(nullptr), m_pInfo(nullptr)
{
    // The info is looked up before the children are set, so GetInfo works from id and params
    // directly rather than through the child slots.
    m_pInfo = GetInfo(members, *this, id, params, op, start);
    SetChild(0, type);
    SetChild(1, op);
    SetChild(2, &id);
    SetChild(3, &params);
    SetChild(4, modifier);
    // Without a type the info's return type stays as it was; with one, SetReturnTypeInfo still
    // skips an info owned by another declaration.
    if (type)
        SetReturnTypeInfo(type->GetTypeInfo());
    // The parameters are given to the info even when it was found for another declaration, so the
    // info ends up pointing at this declaration's list.
    m_pInfo->SetParams(&params.GetParamListInfo());
}

FuncInfo* NodeFuncDecl::GetInfo(InfoWithMembers& members, NodeFuncDecl& decl, NodeID& id, NodeFuncParams& params,
                                NodeOperator* op, Lex::Token* start)
{
    AOPInfo::AopTypes aop = AOPInfo::AOP_NONE;
    // A name with both modifiers counts as a pointcut, since that test comes first.
    if (id.HasModifier(Lex::TOK_POINTCUT))
        aop = AOPInfo::AOP_POINTCUT;
    else if (id.HasModifier(Lex::TOK_ADVICE))
        aop = AOPInfo::AOP_ADVICE;
    Str qualifiers = ReadQualifiers(params);
    NodeRoundBrace* brace = params.GetBrace();
    // The key is built from the tokens from start through the name up to the closing parenthesis,
    // so two templates differing only in their heads get different keys.
    Str templateKey = FuncSignature::TemplateKey(start, id.GetFirstToken(), brace ? brace->GetLastToken() : nullptr);
    FuncInfo* info = nullptr;
    // An id without a name is never looked up and always gets a fresh info.
    if (Name* name = id.GetName())
        info = members.FindFuncInfo(*name, aop, &params.GetParamListInfo(), op != nullptr, qualifiers.GetBuffer(),
                                    templateKey.GetBuffer());
    // Qualifiers and template key are written only on a new info; a found one keeps its own
    // values.
    if (!info) {
        info = new FuncInfo(decl, id.GetName());
        info->SetQualifiers(qualifiers);
        info->SetTemplateKey(templateKey);
    }
    // The aspect kind is set on found and new infos alike.
    info->SetAopType(aop);
    return info;
}

Str NodeFuncDecl::ReadQualifiers(NodeFuncParams& params)
{
    NodeRoundBrace* brace = params.GetBrace();
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    Str text;
    // Depth counts parentheses opened after the closing parenthesis. Tokens inside them, such as
    // the argument of `noexcept(true)`, are skipped.
    int depth = 0;
    for (Lex::Token* t = close ? close->next() : nullptr; t; t = t->next()) {
        if (t->language == Lex::Token::white_id || t->language == Lex::Token::comment_id)
            continue;
        int const type = t->type;
        if (type == Lex::TOK_OPEN_ROUND) {
            ++depth;
        } else if (type == Lex::TOK_CLOSE_ROUND) {
            // An unmatched `)` ends the scan. This happens when the declarator itself sits in
            // parentheses, as in `(*f(int) const)`.
            if (--depth < 0)
                break;
        } else if (depth > 0) {
            continue;
        } else if (type == Lex::TOK_CONST || type == Lex::TOK_VOLATILE || type == Lex::TOK_AND
                   || type == Lex::TOK_AND_AND) {
            if (!text.IsEmpty())
                text += " ";
            text += t->text ? t->text->text : "";
        } else if (type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_SEMI_COLON || type == Lex::TOK_COLON
                   || type == Lex::TOK_ASSIGN || type == Lex::TOK_PTS || type == Lex::TOK_CLOSE_CURLY
                   || type == Lex::TOK_COMMA) {
            break;
        }
    }
    return text;
}

Str NodeFuncDecl::AsString()
{
    Str text;
    if (NodeType* type = GetReturnType()) {
        text += type->AsString();
        text += " ";
    }
    // The `~` is printed only when the name matches the class, so outside a known class a
    // destructor prints without it.
    if (GetOperator() && NameIsClassName())
        text += "~";
    if (NodeID* id = GetID())
        text += id->AsString();
    if (NodeFuncParams* params = GetParams())
        text += params->AsString();
    if (NodeModifier* modifier = GetModifier())
        text += modifier->AsString();
    return text;
}

Name* NodeFuncDecl::GetName() const
{
    NodeID* id = GetID();
    return id ? id->GetName() : nullptr;
}

Lex::Token* NodeFuncDecl::GetToken()
{
    // A type node with no first token falls through to the name.
    if (NodeType* type = GetReturnType())
        if (Lex::Token* first = type->GetFirstToken())
            return first;
    NodeID* id = GetID();
    return id ? id->GetFirstToken() : nullptr;
}

NodeID* NodeFuncDecl::GetNameNode()
{
    return GetID();
}

QualName* NodeFuncDecl::GetQualName() const
{
    NodeID* id = GetID();
    return id ? id->GetQualName() : nullptr;
}

NodeType* NodeFuncDecl::GetReturnType() const
{
    return ChildAs<NodeType>(0, NT_TYPE);
}

NodeOperator* NodeFuncDecl::GetOperator() const
{
    return ChildAs<NodeOperator>(1, NT_OPERATOR);
}

NodeID* NodeFuncDecl::GetID() const
{
    return ChildAs<NodeID>(2, NT_ID);
}

NodeFuncParams* NodeFuncDecl::GetParams() const
{
    return ChildAs<NodeFuncParams>(3, NT_FUNC_PARAMS);
}

NodeModifier* NodeFuncDecl::GetModifier() const
{
    return ChildAs<NodeModifier>(4, NT_MODIFIER);
}

void NodeFuncDecl::SetReturnTypeInfo(TypeInfo& type)
{
    NodeFuncDecl* owner = m_pInfo->GetDecl();
    // A definition tied to another declaration's info through SetInfo must not overwrite that
    // declaration's return type.
    if (owner && owner != this)
        return;
    m_pInfo->SetType(&type);
}

void NodeFuncDecl::SetClass(NodeClassDef* cls)
{
    m_pClass = cls;
    // The constructor and destructor flags depend on the class, so they are recomputed here.
    m_pInfo->OnChange();
}

bool NodeFuncDecl::IsQualified() const
{
    NodeID* id = GetID();
    // A single-token name such as `f` has equal first and last tokens; `A::f` spans several.
    return id && id->GetFirstToken() != id->GetLastToken();
}

bool NodeFuncDecl::NameIsClassName() const
{
    Name* cls = m_pClass ? m_pClass->GetName() : nullptr;
    return cls && SameText(GetName(), cls->c_str());
}

bool NodeFuncDecl::IsSame(NodeFuncDecl& other)
{
    if (&other == this)
        return true;
    bool const pointcut = m_pInfo->GetAopType() == AOPInfo::AOP_POINTCUT;
    bool const otherPointcut = other.m_pInfo->GetAopType() == AOPInfo::AOP_POINTCUT;
    if (pointcut != otherPointcut)
        return false;
    // Qualified names are compared as objects, not as text.
    if (GetQualName() != other.GetQualName())
        return false;
    bool const named = NameIsClassName();
    bool const otherNamed = other.NameIsClassName();
    // A constructor has the class name and nothing at child 1; a destructor has the class name and
    // a `~` operator node.
    bool const ctor = named && !ChildAt(1);
    bool const otherCtor = otherNamed && !other.ChildAt(1);
    bool const dtor = named && GetOperator();
    bool const otherDtor = otherNamed && other.GetOperator();
    if (ctor != otherCtor || dtor != otherDtor)
        return false;
    NodeFuncParams* params = GetParams();
    NodeFuncParams* otherParams = other.GetParams();
    // A declaration without a parameter list never matches, not even another one without.
    if (!params || !otherParams)
        return false;
    if (!(m_pInfo->GetQualifiers() == other.m_pInfo->GetQualifiers()))
        return false;
    if (!(m_pInfo->GetTemplateKey() == other.m_pInfo->GetTemplateKey()))
        return false;
    // Parameters are compared last, after the cheaper string checks.
    return params->GetParamListInfo().SameParams(otherParams->GetParamListInfo());
}

bool NodeFuncDecl::MatchesName(char const* text) const
{
    return SameText(GetName(), text);
}

bool NodeFuncDecl::MatchesQualName(char const* text) const
{
    QualName* name = GetQualName();
    return name && text && name->c_str() && strcmp(name->c_str(), text) == 0;
}

bool NodeFuncDecl::Rename(char const* text)
{
    NodeID* id = GetID();
    if (!id)
        return false;
    bool const renamed = id->Rename(text, true);
    // The info takes the id's name even when the rename reports failure.
    m_pInfo->SetName(id->GetName());
    return renamed;
}

void NodeFuncDecl::SetIsInline()
{
    uint32_t const language = GetLanguage();
    // Only C++ or unknown sources take the `inline` keyword.
    if (language != LANG_UNKNOWN && language != LANG_CPP)
        return;
    NodeType* type = GetReturnType();
    if (!type)
        return;
    char const* word = "inline";
    if (NodeModifier* inlined = type->GetModifier(Lex::TOK_INLINE)) {
        // An existing inline modifier has its text set to the interned "inline" again, and no
        // token is added.
        inlined->GetToken()->text = Lex::StrHashTable::insert(word);
    } else {
        Lex::Token* first = type->GetFirstToken();
        if (!first)
            return;
        // `typename` belongs to the qualified name that follows it.
        if (WordBefore(first, "typename"))
            first = PrevWord(first);
        // A second call finds its own word in front and adds no other.
        if (!WordBefore(first, word)) {
            first->AddTokenBefore(*SyntaxEdit::NewTextToken(word));
            first->AddTokenBefore(SyntaxEdit::NewBlank());
        }
    }
    // The `virtual` token is unlinked from the list, matching the info being marked not virtual
    // below.
    if (NodeModifier* virt = type->GetModifier(Lex::TOK_VIRTUAL))
        virt->GetToken()->delete_token();
    m_pInfo->SetIsInline(true);
    m_pInfo->SetIsVirtual(false);
}

Lex::Token* NodeFuncDecl::NameToken() const
{
    NodeID* id = GetID();
    Lex::Token* first = id ? id->GetFirstToken() : nullptr;
    // A name whose token is not in a list gives null, so edits that insert tokens are skipped.
    return first && first->list() ? first : nullptr;
}

void NodeFuncDecl::SetReturnType(Str const& text)
{
    Lex::Token* name = NameToken();
    if (!name)
        return;
    Lex::Token* token = SyntaxEdit::NewTextToken(text);
    NodeType* type = new NodeType(*new NodeToken(token));
    NodeType* former = GetReturnType();
    // The new type takes child 0 before the former one's tokens go, so no lookup meets the
    // half-removed node.
    SetChild(0, type);

    Lex::Token* formerFirst = former ? former->GetFirstToken() : nullptr;
    if (formerFirst) {
        // The new token is linked after the former first token so that it keeps that place after
        // the former node's Delete.
        formerFirst->AddTokenAfter(*token);
        former->Delete();
        if (former->GetParent() == this)
            former->SetParent(nullptr);
    } else {
        // A destructor's `~` stays next to the name.
        NodeOperator* op = GetOperator();
        Lex::Token* tilde = op ? op->GetToken() : nullptr;
        // For `~C()` the scan from the tilde reaches the name, so `int ` goes before the tilde.
        // For `C::~C` the name's first token `C` lies before the tilde, so the type goes before
        // `C`.
        Lex::Token* before = name;
        // In a qualified name (C::~C) the `~` follows the name's first token.
        if (tilde && tilde->list() == name->list())
            for (Lex::Token* t = tilde; t; t = t->next())
                if (t == name) {
                    before = tilde;
                    break;
                }
        before->AddTokenBefore(*token);
        before->AddTokenBefore(SyntaxEdit::NewBlank());
    }
    // The new type's info is registered after the tokens are in place.
    SetReturnTypeInfo(type->GetTypeInfo());
    m_pInfo->OnChange();
}

void NodeFuncDecl::SetIsConstructor(bool is, Str const& type)
{
    // A constructor gets an empty free-text token as its return type, not the removal of the type.
    SetReturnType(is ? Str() : type);
}

void NodeFuncDecl::SetIsDestructor(bool is, Str const& type)
{
    Lex::Token* name = NameToken();
    // Checked first so that neither the return type nor the `~` is changed when there is no place
    // to insert them.
    if (!name)
        return;
    SetReturnType(is ? Str() : type);
    // The `~` is added only when child 1 is empty, so a second call adds no second tilde. It goes
    // right before the name, after the return type that SetReturnType inserted.
    if (is && !ChildAt(1)) {
        Lex::Token* tilde = &SyntaxEdit::NewToken(Lex::TOK_TILDE, Lex::Token::cpp_id, "~");
        SetChild(1, new NodeOperator(tilde));
        name->AddTokenBefore(*tilde);
    } else if (!is) {
        NodeOperator* op = GetOperator();
        // The operator node is detached only when it still has a token, and then its token is
        // deleted and child 1 is cleared.
        if (op && op->GetToken()) {
            op->DeleteToken();
            op->SetParent(nullptr);
            SetChild(1, nullptr);
        }
    }
}

// ---- info members that read the function nodes

void FuncInfo::OnChange()
{
    NodeFuncDecl* decl = GetDecl();
    if (!decl)
        return;
    // Without a class both flags become false.
    bool const named = decl->NameIsClassName();
    bool const tilde = decl->GetOperator() != nullptr;
    m_bConstructor = named && !tilde;
    m_bDestructor = named && tilde;
}

bool NodeFuncDecl::GetSignatureHash(uint32_t& hash)
{
    NodeFuncParams* params = GetParams();
    FuncInfo* info = GetInfo();
    // False when there are no parameters, no info, or SignatureHash cannot hash them.
    return params && info
           && SignatureHash(&params->GetParamListInfo(), info->GetQualifiers().GetBuffer(),
                            info->GetTemplateKey().GetBuffer(), hash);
}

void InfoWithMembers::SyncIndex()
{
    ThreadStamp const renames = NodeID::GetRenameStamp();
    ThreadStamp const memberRenames = Info::GetMemberRenameStamp();
    ThreadStamp const signatures = FuncInfo::GetSignatureStamp();
    // A child count below the indexed count means members were removed, so positions are stale; a
    // moved stamp means names or signatures changed. In either case every index is emptied and
    // filled again.
    if (m_IndexedCount > GetChildCount() || renames != m_IndexedRenames || memberRenames != m_IndexedMemberRenames
        || signatures != m_IndexedSignatures) {
        m_ByName.Clear();
        m_ByQualName.Clear();
        m_BySignature.Clear();
        m_UnkeyedByName.Clear();
        m_ByDeclSignature.Clear();
        m_UnkeyedByQualName.Clear();
        m_ByAddress.Clear();
        m_IndexedCount = 0;
        m_IndexedRenames = renames;
        m_IndexedMemberRenames = memberRenames;
        m_IndexedSignatures = signatures;
    }
    // Otherwise the loop resumes at m_IndexedCount and indexes only new children. A null child
    // still advances the count.
    for (; m_IndexedCount < GetChildCount(); ++m_IndexedCount) {
        Info* child = GetChild(m_IndexedCount);
        if (!child)
            continue;
        m_ByName.Add(child->GetName(), m_IndexedCount);
        // The address index maps each info to its position and the name it had when indexed.
        m_ByAddress.Add(child, std::make_pair(m_IndexedCount, child->GetName()));
        FuncInfo* func = child->GetFuncInfo();
        if (!func)
            continue;
        uint32_t hash = 0;
        // Hashed functions are keyed by name and hash. The others go under the name alone, to be
        // compared one by one.
        if (SignatureHash(func->GetParams(), func->GetQualifiers().GetBuffer(), func->GetTemplateKey().GetBuffer(),
                          hash))
            m_BySignature.Add(HashedKey::Of(child->GetName(), hash), m_IndexedCount);
        else
            m_UnkeyedByName.Add(child->GetName(), m_IndexedCount);
        FuncNode* node = func->GetNode();
        // Only declarations are indexed by qualified name, which SetFuncDef uses to find a
        // definition's declaration.
        if (node && node->IsDecl()) {
            NodeFuncDecl* decl = node->GetDecl();
            m_ByQualName.Add(decl->GetQualName(), m_IndexedCount);
            if (decl->GetSignatureHash(hash))
                m_ByDeclSignature.Add(HashedKey::Of(decl->GetQualName(), hash), m_IndexedCount);
            else
                m_UnkeyedByQualName.Add(decl->GetQualName(), m_IndexedCount);
        }
    }
}

MultiIndex<int> const& InfoWithMembers::MembersNamed(bool qualified)
{
    // Syncing here also brings m_ByDeclSignature and m_UnkeyedByQualName up to date, which
    // SetFuncDef reads next.
    SyncIndex();
    return qualified ? m_ByQualName : m_ByName;
}

void InfoWithMembers::SetFuncDef(NodeFuncDef& def)
{
    NodeFuncDecl* decl = def.GetDecl();
    if (!decl)
        return;
    // A position matches when its info's node is a declaration that IsSame finds equal to the
    // definition's declaration.
    auto test = [&](int position) {
        Info* child = GetChild(position);
        FuncInfo* func = child ? child->GetFuncInfo() : nullptr;
        FuncNode* node = func ? func->GetNode() : nullptr;
        return node && node->IsDecl() && node->GetDecl()->IsSame(*decl);
    };
    // The same function has the same qualified name.
    MultiIndex<int> const& members = MembersNamed(true);
    int position = -1;
    uint32_t hash = 0;
    // With a hash, the search looks at entries under the qualified name and that hash, and at the
    // unhashed entries of that qualified name. Without a hash it walks every member of that
    // qualified name.
    if (decl->GetSignatureHash(hash)) {
        // ... and the same signature hash, or a parameter list compared
        // type by type.
        position = FirstOf(m_ByDeclSignature, m_ByDeclSignature.Find(HashedKey::Of(decl->GetQualName(), hash)),
                           m_UnkeyedByQualName, m_UnkeyedByQualName.Find(decl->GetQualName()), test);
    } else {
        for (int e = members.Find(decl->GetQualName()); e >= 0 && position < 0; e = members.Next(e))
            if (test(members.Value(e)))
                position = members.Value(e);
    }
    // With no match, nothing is tied and the definition stays on its own info.
    if (position >= 0)
        GetChild(position)->GetFuncInfo()->GetNode()->GetDecl()->SetDef(&def);
}
