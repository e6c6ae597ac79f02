#include "output/DecoratorTransform.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/ClassOutput.h"
#include "output/FuncDeclText.h"
#include "output/InterfaceMethodBuilder.h"
#include "output/LayerDecorator.h"
#include "output/ModuleIncludes.h"
#include "output/ModuleOutput.h"
#include "output/ModuleTransform.h"
#include "output/Templates.h"
#include "output/TrailingTokens.h"
#include "output/UnitConstructors.h"
#include "output/UnitVersions.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/SimpleTU.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>

namespace {

char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

void SetText(Lex::Token& token, char const* text) { token.text = Lex::StrHashTable::insert(text); }

Lex::Token* PrevWord(Lex::Token* t)
{
    for (t = t ? t->prev() : nullptr; t && BaseTransform::IsSkipped(*t); t = t->prev())
        ;
    return t;
}

bool Is(Lex::Token const* t, char const* text) { return t && std::strcmp(Text(*t), text) == 0; }

bool IsBuiltinType(Lex::Token const& t)
{
    static char const* const names[] = {"int",  "char",   "bool",     "double",   "float",    "long",
                                        "short", "unsigned", "signed", "auto",     "void",     "wchar_t",
                                        "char16_t", "char32_t", "const", "volatile"};
    for (char const* name : names)
        if (std::strcmp(Text(t), name) == 0)
            return true;
    return false;
}

// Back from the `>` that would close a template argument list to its `<`;
// null when a token no type argument holds comes first (`s > m_v` is a
// comparison).
Lex::Token* TemplateOpen(Lex::Token* close)
{
    int depth = 0;
    for (Lex::Token* t = close; t; t = PrevWord(t)) {
        if (t->type == Lex::TOK_GREATER)
            ++depth;
        else if (t->type == Lex::TOK_RSH)
            depth += 2;
        else if (t->type == Lex::TOK_LESS && --depth == 0)
            return t;
        else if (t->type != Lex::TOK_ID && t->type != Lex::TOK_COLON_COLON && t->type != Lex::TOK_COMMA &&
                 t->type != Lex::TOK_MUL && t->type != Lex::TOK_AND && !IsBuiltinType(*t) &&
                 !(t->text && std::isdigit(static_cast<unsigned char>(Text(*t)[0]))))
            return nullptr;
    }
    return nullptr;
}

// The token before a name ends the type of a declaration of that name: the
// type (`int`, `Shape*`, `std::vector<int> const&`) starts a statement, a
// condition or a parameter list. `a * m_v`, `s > m_v` and `x & m_v` are
// expressions.
bool EndsDeclaredType(Lex::Token* prev)
{
    Lex::Token* t = prev;
    while (t && (t->type == Lex::TOK_MUL || t->type == Lex::TOK_AND || t->type == Lex::TOK_AND_AND || Is(t, "const")))
        t = PrevWord(t);
    if (!t)
        return false;
    if (t->type == Lex::TOK_GREATER || t->type == Lex::TOK_RSH) {
        Lex::Token* open = TemplateOpen(t);
        t = open ? PrevWord(open) : nullptr;
        if (!t || t->type != Lex::TOK_ID)
            return false;
    } else if (t->type != Lex::TOK_ID && !IsBuiltinType(*t)) {
        return false;
    }
    // Back over the rest of the type: scopes, qualifiers and keywords.
    for (;;) {
        Lex::Token* before = PrevWord(t);
        if (before && before->type == Lex::TOK_COLON_COLON) {
            Lex::Token* scope = PrevWord(before);
            t = scope && scope->type == Lex::TOK_ID ? scope : before;
            continue;
        }
        if (before && (IsBuiltinType(*before) || Is(before, "static") || Is(before, "struct") ||
                       Is(before, "class") || Is(before, "enum") || Is(before, "typename"))) {
            t = before;
            continue;
        }
        break;
    }
    Lex::Token* before = PrevWord(t);
    if (!before || before->type == Lex::TOK_SEMI_COLON || before->type == Lex::TOK_OPEN_CURLY ||
        before->type == Lex::TOK_CLOSE_CURLY || before->type == Lex::TOK_COMMA || Is(before, "else") ||
        Is(before, "do"))
        return true;
    if (before->type != Lex::TOK_OPEN_ROUND)
        return false;
    // `for (int i..`, `if (Shape* s = ..`, `catch (E& e)` or a lambda's
    // parameter list `[..](Shape* s)`.
    Lex::Token* head = PrevWord(before);
    return head && (Is(head, "for") || Is(head, "if") || Is(head, "while") || Is(head, "switch") ||
                    Is(head, "catch") || head->type == Lex::TOK_CLOSE_SQUARE);
}

// The name is declared in the function before the token: a parameter, or a
// local whose name follows a type (`int m_w`, `Shape* m_w`).
bool DeclaredLocally(FuncInfo& f, Lex::Token& use)
{
    NodeFuncDef* def = f.GetDef();
    NodeFuncDecl* decl = def ? def->GetDecl() : f.GetDecl();
    NodeFuncParams* params = decl ? decl->GetParams() : nullptr;
    Str names(",");
    if (params) {
        names += params->GetParamNames(",");
        names += ",";
    }
    Str key(",");
    key += Text(use);
    key += ",";
    if (std::strstr(names.GetBuffer(), key.GetBuffer()))
        return true;
    NodeBlock* body = def ? def->GetBody() : nullptr;
    for (Lex::Token* t = body ? body->GetFirstToken() : nullptr; t; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        if (t->text == use.text && EndsDeclaredType(PrevWord(t)))
            return true;
        if (t == &use)
            break;
    }
    return false;
}

// The token lies in the body of a lambda inside the function whose body
// opens at start: an enclosing `{` follows a capture list or a lambda's
// parameters (`[..] {`, `[..](..) {`, `.. mutable {`).
bool InLambda(Lex::Token& token, Lex::Token* start)
{
    int depth = 0;
    for (Lex::Token* t = PrevWord(&token); t && t != start; t = PrevWord(t)) {
        if (t->type == Lex::TOK_CLOSE_CURLY) {
            ++depth;
            continue;
        }
        if (t->type != Lex::TOK_OPEN_CURLY || depth-- > 0)
            continue;
        depth = 0;
        Lex::Token* before = PrevWord(t);
        while (before && before->type == Lex::TOK_ID && std::strcmp(Text(*before), "mutable") == 0)
            before = PrevWord(before);
        if (before && before->type == Lex::TOK_CLOSE_ROUND) {
            int round = 0;
            for (; before; before = PrevWord(before)) {
                round += before->type == Lex::TOK_CLOSE_ROUND ? 1 : before->type == Lex::TOK_OPEN_ROUND ? -1 : 0;
                if (round == 0)
                    break;
            }
            before = before ? PrevWord(before) : nullptr;
        }
        if (before && before->type == Lex::TOK_CLOSE_SQUARE)
            return true;
    }
    return false;
}

// `this` captured by a lambda (`[this]`, `[&, this]`, `[*this]`): walking
// back from it reaches the `[` before any bracket or statement boundary. An
// init-capture (`[self = this]`) names the whole object, as `this` does
// elsewhere.
bool InCaptureList(Lex::Token& token)
{
    Lex::Token* next = BaseTransform::NextNonWhite(&token);
    if (!next || (next->type != Lex::TOK_CLOSE_SQUARE && next->type != Lex::TOK_COMMA))
        return false;
    Lex::Token* prev = PrevWord(&token);
    if (prev && prev->type == Lex::TOK_MUL)
        prev = PrevWord(prev);
    if (!prev || (prev->type != Lex::TOK_OPEN_SQUARE && prev->type != Lex::TOK_COMMA))
        return false;
    for (Lex::Token* t = PrevWord(&token); t; t = PrevWord(t)) {
        if (t->type == Lex::TOK_OPEN_SQUARE)
            return true;
        if (t->type != Lex::TOK_COMMA && t->type != Lex::TOK_ID && t->type != Lex::TOK_AND &&
            t->type != Lex::TOK_ASSIGN && t->type != Lex::TOK_MUL)
            return false;
    }
    return false;
}

} // namespace

Str DecoratorTransform::GetNameSpace(FOPModule& module)
{
    // An unnamed namespace cannot be named from outside it.
    Str name = module.GetNameSpaceName();
    return std::strstr(name.GetBuffer(), "(unnamed)") ? Str() : name;
}

Str DecoratorTransform::Qualified(Str const& name)
{
    Str space = GetNameSpace(*m_pModule);
    return space.IsEmpty() ? name : space + "::" + name;
}

// ---- Construction ----

DecoratorTransform::DecoratorTransform(BaseTransform& transform)
    : m_pTransform(&transform), m_pModule(transform.GetFopModule()), m_pClass(m_pModule->GetTransformedClass()),
      m_pSignatures(m_pClass ? &ClassOutput::Of(*m_pClass).GetInterfaceSignatures() : nullptr), m_pLayer(m_pModule->GetLayer()),
      m_pIncludes(ModuleOutput::Of(*m_pModule).GetIncludes())
{
}

// ---- Binding units ----

LayerDecorator* DecoratorTransform::GetBindingUnit(FuncInfo& f)
{
    Layer* layer = f.GetModule() ? f.GetModule()->GetLayer() : nullptr;
    return layer ? LayerDecorator::Of(*layer) : nullptr;
}

bool DecoratorTransform::FuncInSameBindingUnit(FuncInfo& f)
{
    LayerDecorator* own = m_pLayer ? LayerDecorator::Of(*m_pLayer) : nullptr;
    return GetBindingUnit(f) == own;
}

FuncInfo* DecoratorTransform::GetJampackRefinedMethod()
{
    FuncInfo* current = m_pTransform->GetFunc();
    return current ? UnitVersions::Of(*current, m_pClass).m_pMerged : nullptr;
}

FuncInfo* DecoratorTransform::GetRefiningInSameUnit()
{
    FuncInfo* current = m_pTransform->GetFunc();
    if (!current)
        return nullptr;
    LayerDecorator* own = m_pLayer ? LayerDecorator::Of(*m_pLayer) : nullptr;
    UnitVersions::Links links = UnitVersions::Of(*current, m_pClass);
    if (own && links.m_pUnit == own)
        return links.m_pHigherInUnit;
    for (FuncInfo* f = current->GetRefining(); f; f = f->GetRefining())
        if (FuncInSameBindingUnit(*f))
            return f;
    return nullptr;
}

FuncInfo* DecoratorTransform::GetRefinedInSameUnit()
{
    FuncInfo* current = m_pTransform->GetFunc();
    if (!current)
        return nullptr;
    LayerDecorator* own = m_pLayer ? LayerDecorator::Of(*m_pLayer) : nullptr;
    UnitVersions::Links links = UnitVersions::Of(*current, m_pClass);
    if (own && links.m_pUnit == own)
        return links.m_pLowerInUnit;
    for (FuncInfo* f = current->GetRefined(); f; f = f->GetRefined())
        if (FuncInSameBindingUnit(*f))
            return f;
    return nullptr;
}

// ---- Body events ----

Str DecoratorTransform::GetThisName(Lex::Token* at)
{
    // A constructor that a higher one of its unit refines becomes a method
    // without the pFinal parameter. A lambda in a constructor's body, which
    // has no pFinal to capture, reaches the object as a method does.
    if (m_pTransform->IsConstructor() && !GetRefiningInSameUnit()) {
        FuncInfo* f = m_pTransform->GetFunc();
        NodeFuncDef* def = f ? f->GetDef() : nullptr;
        NodeBlock* body = def ? def->GetBody() : nullptr;
        if (!at || !InLambda(*at, body ? body->GetFirstToken() : nullptr))
            return "pFinal";
    }
    return ObjectText("this->final");
}

Str DecoratorTransform::ObjectText(char const* pointer) const
{
    // The parts are held as pointers to non-const: through them a const
    // method would reach the non-const overload of a method.
    if (!m_bConstBody || !m_pClass)
        return pointer;
    return "static_cast<" + m_pClass->GetName() + " const*>(" + pointer + ")";
}

void DecoratorTransform::RenameThis(Lex::Token& token) { SetText(token, GetThisName(&token).GetBuffer()); }

Lex::Token* DecoratorTransform::NamedField(Lex::Token& thisToken)
{
    // `this->m_v` or `(*this).m_v`.
    Lex::Token* sep = BaseTransform::NextNonWhite(&thisToken);
    if (sep && sep->type == Lex::TOK_CLOSE_ROUND) {
        Lex::Token* star = PrevWord(&thisToken);
        Lex::Token* open = star && star->type == Lex::TOK_MUL ? PrevWord(star) : nullptr;
        sep = open && open->type == Lex::TOK_OPEN_ROUND ? BaseTransform::NextNonWhite(sep) : nullptr;
        if (!sep || sep->type != Lex::TOK_DOT)
            return nullptr;
    } else if (!sep || sep->type != Lex::TOK_PTS) {
        return nullptr;
    }
    Lex::Token* name = BaseTransform::NextNonWhite(sep);
    MemberInfo* member = name && name->type == Lex::TOK_ID && m_pClass ? m_pClass->GetMember(Text(*name)) : nullptr;
    return member && member->IsField() ? name : nullptr;
}

void DecoratorTransform::OnTokThis(Lex::Token& token, bool beforeBody)
{
    // A lambda captures the unit's own part; its body reaches the whole
    // object through it (`this->final`).
    if (InCaptureList(token)) {
        Lex::Token* star = PrevWord(&token);
        if (star && star->type == Lex::TOK_MUL) {
            Str text;
            text.Format("[*this] copies the object, but an object of %s, which is composed per binding unit, is a "
                        "chain of one object per unit that cannot be copied; capture [this] instead",
                        m_pModule->GetName().GetBuffer());
            ErrorLog::OnError(text, token);
        }
        return;
    }
    // A member variable reached through `this` lies in the unit's own part
    // (or in another unit's, which it cannot reach).
    if (Lex::Token* field = NamedField(token)) {
        IsFieldOfOtherUnit(*field, true);
        return;
    }
    // In an initializer list the final object is pFinal, or this part
    // itself when it is the outermost one.
    if (beforeBody && m_pTransform->IsConstructor()) {
        SetText(token, "(pFinal ? pFinal : this)");
        return;
    }
    RenameThis(token);
}

void DecoratorTransform::ReportInitializerCall(Lex::Token& token)
{
    // The object's parts in the other units are joined after the
    // initializers run: only the constructor body may call its methods.
    Str text;
    text.Format("%s in the initializer list of a constructor of %s, which is composed per binding unit: "
                "the object is not made yet; use it in the constructor body",
                Text(token), m_pModule->GetName().GetBuffer());
    ErrorLog::OnError(text, token);
}

void DecoratorTransform::OnMemberAccess(Lex::Token* thisToken, Lex::Token& name, bool beforeBody)
{
    // A static function has no object to go through.
    FuncInfo* current = m_pTransform->GetFunc();
    if (current && current->IsStatic())
        return;
    // `A::m_v`: the unit's own member variable lies in its class.
    Lex::Token* scope = thisToken ? nullptr : PrevWord(&name);
    if (scope && scope->type == Lex::TOK_COLON_COLON) {
        Lex::Token* cls = PrevWord(scope);
        if (cls && !IsFieldOfOtherUnit(name, true))
            SetText(*cls, m_pTransform->GetClassName().GetBuffer());
        return;
    }
    // A parameter or local of that name hides the member, as in C++.
    if (!thisToken && current && DeclaredLocally(*current, name))
        return;
    if (IsFieldOfOtherUnit(name))
        return;
    ClassDB* db = GetDB();
    NodeFuncDecl* decl = db ? db->GetFuncDecl(Text(name)) : nullptr;
    // A member template of another unit is an error.
    if (IsMemberTemplateCall(name, decl))
        return;
    FuncInfo* called = GetCalledFunc(name);
    // Without an interface method (private, a member template) the call
    // stays with this part, where the method must lie.
    if (called && !called->IsConstructor() && !called->IsDestructor() && !called->IsStatic() &&
        !InterfaceMethodBuilder::HasInterfaceMethod(*called))
        return;
    // A static member is called on the class, not on the final object.
    if (called && called->IsStatic())
        return;
    // A constructor or destructor named here is a qualifier or a type
    // (Stack::f, new Stack), never a member call.
    if (called && (called->IsConstructor() || called->IsDestructor()))
        return;
    Lex::Token* next = BaseTransform::NextNonWhite(&name);
    if (!thisToken && next && next->type == Lex::TOK_COLON_COLON)
        return;
    if (beforeBody && m_pTransform->IsConstructor() && (thisToken || called)) {
        ReportInitializerCall(name);
        return;
    }
    if (thisToken) {
        RenameThis(*thisToken);
        return;
    }
    if (!called)
        return;
    Str text = GetThisName(&name);
    text += "->";
    name.AddTokenBefore(*BaseTransform::NewTextToken(text));
}

FuncInfo* DecoratorTransform::GetCalledFunc(Lex::Token& name)
{
    ClassDB* db = GetDB();
    NodeFuncDecl* decl = db ? db->GetFuncDecl(Text(name)) : nullptr;
    if (FuncInfo* own = decl ? decl->GetInfo() : nullptr)
        return own;
    // A module that only calls the method (a higher layer of the unit, a
    // mixin's copy) reaches it as the composed class has it.
    MemberInfo* member = m_pClass ? m_pClass->GetMember(Text(name)) : nullptr;
    FuncInfo* f = member && member->IsMethod() ? static_cast<FuncInfo*>(member) : nullptr;
    // Not a method of a helper class beside the class.
    NodeFuncDecl* fdecl = f ? f->GetDecl() : nullptr;
    FOPModule* module = f ? f->GetModule() : nullptr;
    if (fdecl && module && fdecl->GetClass() != module->GetMainClass())
        return nullptr;
    return f;
}

void DecoratorTransform::OnQualifiedMemberAccess(Lex::Token& qualifier, Lex::Token& separator, Lex::Token& name,
                                                 bool throughObject, bool beforeBody)
{
    FuncInfo* current = m_pTransform->GetFunc();
    FuncInfo* called = GetCalledFunc(name);
    if (!called || called->IsStatic() || called->IsConstructor() || called->IsDestructor() ||
        (current && current->IsStatic()))
        return;
    // In the interface A::f is the forwarder to the unit below; the
    // composed class's f is the one a virtual call reaches. A method
    // without interface method is called on this part, as a plain call is.
    bool viaFinal = !throughObject && InterfaceMethodBuilder::HasInterfaceMethod(*called);
    if (viaFinal && beforeBody && m_pTransform->IsConstructor()) {
        ReportInitializerCall(name);
        return;
    }
    BaseTransform::DeleteToken(separator);
    BaseTransform::DeleteToken(qualifier);
    if (viaFinal)
        name.AddTokenBefore(*BaseTransform::NewTextToken(GetThisName() + "->"));
}

bool DecoratorTransform::IsMemberTemplateCall(Lex::Token& name, NodeFuncDecl* own)
{
    // A member template has no interface method: the unit's own part runs
    // it, and another unit's code cannot reach it.
    NodeFuncDecl* decl = own;
    MemberInfo* member = decl || !m_pClass ? nullptr : m_pClass->GetMember(Text(name));
    if (member && member->IsMethod())
        decl = static_cast<FuncInfo*>(member)->GetDecl();
    if (!decl || !FuncDeclText::IsMemberTemplate(*decl))
        return false;
    if (own)
        return true;
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    Str text;
    text.Format("%s is a member template of %s in another binding unit: a member template gets no interface "
                "method, so code of binding unit %s cannot call it; call it in a method of the unit that declares "
                "it, or make it a method that is no template",
                Text(name), m_pModule->GetName().GetBuffer(), unit ? unit->GetBindingUnitName().GetBuffer() : "");
    Lex::Token* at = &name;
    ErrorLog::OnErrorOnce(text, at->location.filename().name(), at->location.line());
    return true;
}

bool DecoratorTransform::IsFieldOfOtherUnit(Lex::Token& name, bool throughObject)
{
    MemberInfo* member = m_pClass ? m_pClass->GetMember(Text(name)) : nullptr;
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    FuncInfo* current = m_pTransform->GetFunc();
    if (!member || !member->IsField() || !unit || !current)
        return false;
    for (int i = 0; i < unit->GetModules().GetCount(); ++i) {
        SimpleTU* tu = unit->GetModules()[i]->GetParseUnit();
        if (tu && tu->db()->GetField(Text(name)))
            return false;
    }
    if (!throughObject && DeclaredLocally(*current, name))
        return false;
    // Each unit's object holds only its own unit's fields.
    Str key;
    key.Format("%p %s", static_cast<void*>(current), Text(name));
    if (m_ReportedFields.Contains(key.GetBuffer()))
        return true;
    m_ReportedFields.Add(key.GetBuffer());
    Str text;
    text.Format("%s is a member variable of %s in another binding unit: code of binding unit %s cannot reach it; "
                "give the unit that declares it a method to call",
                Text(name), m_pModule->GetName().GetBuffer(), unit->GetBindingUnitName().GetBuffer());
    ErrorLog::OnError(text, name);
    return true;
}

void DecoratorTransform::OnTokSuperCall(Lex::Token* super, Lex::Token* separator, Lex::Token* name)
{
    if (!separator)
        return;
    if (super && m_bConstBody)
        SetText(*super, ObjectText("super").GetBuffer());
    SetText(*separator, "->");
    if (!name)
        return;
    if (FuncInfo* merged = GetJampackRefinedMethod())
        SetText(*name, merged->GetNameText());
}

bool DecoratorTransform::OnModuleInstantiation(TransformedModule& cls, Lex::Token& newToken, Lex::Token& className)
{
    if (cls.GetScheme().HasDynamicDelegation())
        CreateFactoryMethodInvocation(newToken, className, m_pTransform->IsConstructor());
    return true;
}

void DecoratorTransform::CreateFactoryMethodInvocation(Lex::Token& newToken, Lex::Token& className,
                                                       bool inConstructor)
{
    Lex::Token* next = BaseTransform::NextNonWhite(&className);
    // An array of objects cannot come from the factory.
    if (next && next->type == Lex::TOK_OPEN_SQUARE) {
        Str text;
        text.Format("new %s[..] makes an array of %s, which is composed per binding unit: each object is made by the "
                    "product line; hold pointers (%s* items[..]) made one by one with new %s(..)",
                    Text(className), Text(className), Text(className), Text(className));
        ErrorLog::OnError(text, newToken);
        return;
    }
    BaseTransform::DeleteToken(newToken);
    // A constructor has the product line as its parameter (or, in its body,
    // a local): in the initializer list the object's pointer is not set yet.
    Str text(inConstructor ? "spl.New_" : "GetSPL().New_");
    text += Text(className);
    bool braced = next && next->type == Lex::TOK_OPEN_CURLY;
    if (!next || (next->type != Lex::TOK_OPEN_ROUND && !braced))
        text += "()";
    SetText(className, text);
    // The factory takes the constructor's arguments; a braced list passes
    // them as a call does.
    Lex::Token* close = braced ? TrailingTokens::Matching(next, nullptr) : nullptr;
    if (!close)
        return;
    SetText(*next, "(");
    next->SetType(Lex::TOK_OPEN_ROUND);
    SetText(*close, ")");
    close->SetType(Lex::TOK_CLOSE_ROUND);
}

// ---- Class head and layer class ----

Str DecoratorTransform::GetDecoratorName(char const* name)
{
    Str result(name ? name : "");
    result += "__Decorator";
    return result;
}

bool DecoratorTransform::CreateBaseDefinition()
{
    Str name = m_pModule->GetName();
    return AddBaseClass(GetDecoratorName(name), name);
}

bool DecoratorTransform::AddBaseClass(char const* base, char const* include)
{
    if (NodeClassDef* cls = m_pModule->GetMainClass())
        cls->AddBaseClass(ACCESS_PUBLIC, base);
    if (m_pIncludes)
        m_pIncludes->AddHeaderInclude(include);
    return true;
}

bool DecoratorTransform::CreateFactoryMethod()
{
    if (!m_pLayer || !LayerDecorator::Of(*m_pLayer))
        return true;
    Str base = m_BaseNames.GetCount() ? m_BaseNames[0] : Str();
    Str space = GetNameSpace(*m_pModule);
    Str forward;
    if (!space.IsEmpty())
        forward = m_pModule->GetNameSpaceOpenText() + "class " + m_pModule->GetName() + ";\n" +
                  m_pModule->GetNameSpaceCloseText() + "\n";
    // One factory per constructor of the class, passing its arguments on.
    if (m_pClass)
        for (UnitConstructors::Signature const& ctor : UnitConstructors::GetSignatures(*m_pClass))
            LayerDecorator::AddFactoryMethodOf(*m_pClass, *m_pLayer, m_pModule->GetName(), m_pTransform->GetClassName(),
                                               base, ctor.m_Decl, ctor.m_Names, space, forward, ctor.m_DeclDefaults);
    return true;
}

// ---- Interface ----

Str DecoratorTransform::GetSignatureKey(FuncInfo& f, NodeFuncDecl* decl)
{
    return FuncDeclText::GetSignatureKey(f, decl);
}

bool DecoratorTransform::AddInterfaceMethod(FuncNode& func)
{
    return InterfaceMethodBuilder(*this).AddInterfaceMethod(func);
}

bool DecoratorTransform::AddHookMethod(FuncNode& func, FuncNode* refined)
{
    return InterfaceMethodBuilder(*this).AddHookMethod(func, refined);
}

// ---- Not called in a composition run ----

Str DecoratorTransform::GetHookName(char const* name)
{
    Str result(name ? name : "");
    result += "__hook__";
    if (m_pLayer)
        result += m_pLayer->m_LayerName;
    result.Replace(".", "_");
    return result;
}

ClassDB* DecoratorTransform::GetDB() { return m_pTransform->GetClassDB(); }

bool DecoratorTransform::CreateBaseClassGetter()
{
    for (int i = 0; i < m_BaseNames.GetCount(); ++i)
        CreateBaseClassGetter(m_BaseNames[i]);
    return true;
}

bool DecoratorTransform::CreateBaseClassGetter(Str const& base)
{
    NodeClassDef* cls = m_pModule->GetMainClass();
    NodeBlock* body = cls ? cls->GetBody() : nullptr;
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (!open)
        return false;
    Str text = Templates::GetInstance()->GetTemplate("BaseClassGetter");
    text.Replace("<CLASS />", base);
    text.Replace("<BASE />", m_pModule->GetName());
    open->AddTokenAfter(*BaseTransform::NewTextToken(text));
    return true;
}
