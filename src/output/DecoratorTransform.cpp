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
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/SimpleTU.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

void SetText(Lex::Token& token, char const* text) { token.text = Lex::StrHashTable::insert(text); }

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

bool DecoratorTransform::HasRefiningInBindingUnit(LayerDecorator& unit)
{
    FuncInfo* current = m_pTransform->GetFunc();
    for (FuncInfo* f = current ? current->GetRefining() : nullptr; f; f = f->GetRefining())
        if (GetBindingUnit(*f) == &unit)
            return true;
    return false;
}

FuncInfo* DecoratorTransform::GetJampackRefinedMethod()
{
    FuncInfo* current = m_pTransform->GetFunc();
    for (FuncInfo* f = current ? current->GetRefined() : nullptr; f; f = f->GetRefined()) {
        LayerDecorator* unit = GetBindingUnit(*f);
        if (unit && HasRefiningInBindingUnit(*unit))
            return f;
    }
    return nullptr;
}

FuncInfo* DecoratorTransform::GetRefiningInSameUnit()
{
    FuncInfo* current = m_pTransform->GetFunc();
    for (FuncInfo* f = current ? current->GetRefining() : nullptr; f; f = f->GetRefining())
        if (FuncInSameBindingUnit(*f))
            return f;
    return nullptr;
}

// ---- Body events ----

Str DecoratorTransform::GetThisName()
{
    // A constructor that a higher one of its unit refines becomes a method
    // without the pFinal parameter.
    if (m_pTransform->IsConstructor() && !GetRefiningInSameUnit())
        return "pFinal";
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

void DecoratorTransform::RenameThis(Lex::Token& token) { SetText(token, GetThisName().GetBuffer()); }

namespace {

// `this` captured by a lambda (`[this]`, `[=, this]`): an entry of its own
// in a list whose innermost open bracket is a `[`. An init-capture
// (`[self = this]`) takes the final object as any expression does.
bool IsCaptured(Lex::Token& token)
{
    Lex::Token* before = token.prev();
    while (before && (BaseTransform::IsSkipped(*before) || before->language == Lex::Token::white_id))
        before = before->prev();
    Lex::Token* after = BaseTransform::NextNonWhite(&token);
    if (!before || !after || (before->type != Lex::TOK_OPEN_SQUARE && before->type != Lex::TOK_COMMA) ||
        (after->type != Lex::TOK_CLOSE_SQUARE && after->type != Lex::TOK_COMMA))
        return false;
    int depth = 0;
    for (Lex::Token* t = token.prev(); t; t = t->prev()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        int type = t->type;
        if (type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_CLOSE_SQUARE || type == Lex::TOK_CLOSE_CURLY)
            ++depth;
        else if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_OPEN_SQUARE) {
            if (depth == 0)
                return type == Lex::TOK_OPEN_SQUARE;
            --depth;
        } else if (depth == 0 && type == Lex::TOK_SEMI_COLON)
            return false;
    }
    return false;
}

} // namespace

void DecoratorTransform::OnTokThis(Lex::Token& token, bool beforeBody)
{
    // A lambda's body reaches the object through the captured `this`; one
    // in a constructor body needs the final object's local too.
    if (IsCaptured(token)) {
        if (!beforeBody && GetThisName() == "pFinal")
            SetText(token, "this, pFinal");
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

namespace {

bool DeclaredLocally(FuncInfo& f, Lex::Token& use);

} // namespace

void DecoratorTransform::OnMemberAccess(Lex::Token* thisToken, Lex::Token& name, bool beforeBody)
{
    // A static function has no object to go through.
    FuncInfo* current = m_pTransform->GetFunc();
    if (current && current->IsStatic())
        return;
    // A parameter or local of that name hides the member, as in C++.
    if (!thisToken && current && DeclaredLocally(*current, name))
        return;
    if (IsFieldOfOtherUnit(name))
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
    Str text = GetThisName();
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

namespace {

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
    Lex::Token* prev = nullptr;
    for (Lex::Token* t = body ? body->GetFirstToken() : nullptr; t; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        if (t->text == use.text && prev &&
            (prev->type == Lex::TOK_ID || prev->type == Lex::TOK_MUL || prev->type == Lex::TOK_AND ||
             prev->type == Lex::TOK_AND_AND || prev->type == Lex::TOK_GREATER || prev->type == Lex::TOK_INT ||
             prev->type == Lex::TOK_CHAR || prev->type == Lex::TOK_BOOL || prev->type == Lex::TOK_DOUBLE ||
             prev->type == Lex::TOK_FLOAT || prev->type == Lex::TOK_LONG || prev->type == Lex::TOK_SHORT ||
             prev->type == Lex::TOK_UNSIGNED || prev->type == Lex::TOK_AUTO))
            return true;
        if (t == &use)
            break;
        prev = t;
    }
    return false;
}

} // namespace

bool DecoratorTransform::IsFieldOfOtherUnit(Lex::Token& name)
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
    if (DeclaredLocally(*current, name))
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
    if (next && next->type == Lex::TOK_OPEN_SQUARE)
        return;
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
    LayerDecorator* unit = m_pLayer ? LayerDecorator::Of(*m_pLayer) : nullptr;
    if (!unit)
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
            unit->AddFactoryMethod(m_pModule->GetName(), m_pTransform->GetClassName(), base, ctor.m_Decl, ctor.m_Names,
                                   space, forward, ctor.m_DeclDefaults);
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
