/*
 * Inserts the product-line object `spl` into generated C++ by adding text tokens to a module's
 * token stream; the syntax tree is not rewritten. An SplArguments is built on one BaseTransform
 * and reads the module and the composed class from it. Each method handles one place in the code:
 * a constructor's parameter list, its body or its initialiser list, a `new` expression, or a
 * static call. Most inserted tokens hold the address of a class's SplPtrNeeded flag as their
 * condition, so the flag's value when the code is written decides whether they appear. Member
 * objects of single-unit classes are found by GetMemberObjects and are given the pointer through
 * SetSplPtr calls.
 */
#include "output/SplArguments.h"

#include "base/StringArray.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/DecoratorTransform.h"
#include "output/ModuleTransform.h"
#include "output/TrailingTokens.h"
#include "output/UnitConstructors.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/InfoBuilder.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeVarDecl.h"
#include "parser/SimpleTU.h"
#include "parser/SyntaxEdit.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

// A token without text reads as the empty string, so callers can format or compare it without
// checking for null.
char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

// The inserted text is written only while the flag is set.
void SetCondition(Lex::Token& token, bool const& flag) { token.set_condition(reinterpret_cast<char const*>(&flag)); }
// The token keeps the flag's address: a temporary would be gone when it is read.
void SetCondition(Lex::Token& token, bool&& flag) = delete;

// An array of objects has no single object to hand the pointer to.
bool IsArray(MemberVarInfo& field)
{
    // Looks at the first non-white token after the declarator's name: `T m[4];` gives `[` and
    // counts as an array, `T m;` does not. A field without a node or ID is not an array.
    NodeID* id = field.GetNode() ? field.GetNode()->GetID() : nullptr;
    Lex::Token* next = id && id->GetLastToken() ? BaseTransform::NextNonWhite(id->GetLastToken()) : nullptr;
    return next && next->type == Lex::TOK_OPEN_SQUARE;
}

} // namespace

// m_pClass may be null. The methods then either treat the class as composed in one binding unit or
// do nothing.
SplArguments::SplArguments(BaseTransform& transform)
    : m_pTransform(&transform), m_pModule(transform.GetFopModule()), m_pClass(transform.GetTransformedModule())
{
}

bool SplArguments::AddCtorDelegationArguments(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    NodeRoundBrace* brace = params ? params->GetBrace() : nullptr;
    Lex::Token* open = brace ? brace->GetFirstToken() : nullptr;
    if (!open)
        return false;
    // Without a composed class, only spl is added and it is not tied to any flag, because the
    // condition below needs m_pClass.
    bool single = !m_pClass || m_pClass->GetScheme().IsSingleBindingUnit();
    // A body need not use them: no warning about unused parameters.
    Str text;
    if (!single) {
        text = "[[maybe_unused]] ";
        text += m_pModule->GetName();
        text += "* pFinal, ";
    }
    text += "[[maybe_unused]] ";
    text += m_pTransform->GetLayerInterfaceName();
    text += "& spl";
    // The comma separates spl from the constructor's own parameters. When GetParamCount and
    // HasParams report none, the list ends at spl.
    if (params->GetParamCount() > 0 && BaseTransform::HasParams(*params))
        text += ", ";
    bool ownParams = params->GetParamCount() > 0 && BaseTransform::HasParams(*params);
    Lex::Token* token = BaseTransform::NewTextToken(text);
    open->AddTokenAfter(*token);
    // In a single unit the parameter appears only while the class needs the pointer. With several
    // units, pFinal and spl are written unconditionally.
    if (single && m_pClass)
        SetCondition(*token, m_pClass->GetSplPtrNeededFlag());
    // A defaulted default constructor cannot take the parameters: it gets
    // an empty body, which does what the default one did.
    Lex::Token* assign = single || ownParams ? nullptr : BaseTransform::DefaultedOrDeleted(decl);
    Lex::Token* word = assign ? BaseTransform::NextNonWhite(assign) : nullptr;
    // `C() = default;` becomes `C(..pFinal, ..spl) {};`: the `=` turns into `{}` and `default`
    // into empty text. A `= delete` stays as it is.
    if (word && word->type == Lex::TOK_DEFAULT) {
        assign->text = Lex::StrHashTable::insert("{}");
        assign->SetType(Lex::TOK_STRING_VAL);
        word->text = Lex::StrHashTable::insert("");
        word->SetType(Lex::TOK_STRING_VAL);
    }
    return true;
}

void SplArguments::StoreSplParameter(NodeFuncDef& def)
{
    // A refined constructor gets no store unless every refinement lies in another binding unit.
    // HasRefiningInOtherUnitOnly is false for a class of one unit, so there a refined constructor
    // always returns here.
    if (!m_pClass || (m_pTransform->GetRefiningFunc() && !HasRefiningInOtherUnitOnly()))
        return;
    NodeBlock* body = def.GetBody();
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (!open || open->type != Lex::TOK_OPEN_CURLY)
        return;
    // An object of a unit gets the product line from its factory; its
    // members get it from the unit's highest constructor, which passes it
    // on before the body is split off.
    if (!m_pClass->GetScheme().IsSingleBindingUnit())
        return;
    // Schemes of one unit that are not pure Jampack return here as well.
    if (!m_pClass->GetScheme().IsPureJampack())
        return;
    // Before the lower layers' bodies, which may use the product line.
    Lex::Token* token = BaseTransform::NewTextToken(" __SPL_PTR = &spl;");
    open->AddTokenAfter(*token);
    SetCondition(*token, m_pClass->GetSplPtrNeededFlag());
    // The member calls follow the store inside the same body: ` __SPL_PTR = &spl;
    // a.SetSplPtr(spl);` and so on, each tied to its own class's flag.
    PassSplToMembers(*token, "spl");
}

// Walks this constructor's refining chain. Any refinement in the same binding unit, as
// DecoratorTransform::GetBindingUnit tells it, gives false; a chain with no entries gives true.
bool SplArguments::HasRefiningInOtherUnitOnly()
{
    FuncInfo* own = m_pTransform->GetFunc();
    if (!own || !m_pClass || m_pClass->GetScheme().IsSingleBindingUnit())
        return false;
    LayerDecorator* unit = DecoratorTransform::GetBindingUnit(*own);
    for (FuncInfo* f = own->GetRefining(); f; f = f->GetRefining())
        if (DecoratorTransform::GetBindingUnit(*f) == unit)
            return false;
    return true;
}

// Appends to names and classes in step, so index i of both describes the same field. A field is
// taken only if it is non-static, held by value, not an array, has a name, and its type names a
// module of the stack composed in one unit. Example: from `B b; B* p; static B s;` only b is
// taken.
void SplArguments::GetMemberObjects(Array<FOPModule*> const& modules, LayerStack& stack, StringArray& names,
                                    Array<TransformedModule*>& classes)
{
    for (int m = 0; m < modules.GetCount(); ++m) {
        SimpleTU* tu = modules[m]->GetParseUnit();
        ClassDB* db = tu ? tu->db() : nullptr;
        for (int i = 0; db && i < db->GetMemberVars().GetCount(); ++i) {
            MemberVarInfo* field = db->GetMemberVars()[i];
            TypeInfo* type = field ? field->GetType() : nullptr;
            Name* typeName = type && type->GetIndirection() == TypeInfo::BY_VALUE && !type->IsStatic()
                                 ? type->GetName()
                                 : nullptr;
            TransformedModule* member = typeName ? stack.GetModule(typeName->c_str()) : nullptr;
            if (!member || !member->GetScheme().IsSingleBindingUnit() || !field->GetName() || IsArray(*field))
                continue;
            names.Add(field->GetName()->c_str());
            classes.Add(member);
        }
    }
}

void SplArguments::PassSplToMembers(Lex::Token& at, char const* spl)
{
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    Layer* layer = m_pModule->GetLayer();
    // Nothing is inserted when the module has no ModuleTransform or layer, or the layer has no
    // stack.
    if (!unit || !layer || !layer->m_pStack)
        return;
    StringArray names;
    Array<TransformedModule*> classes;
    GetMemberObjects(unit->GetModules(), *layer->m_pStack, names, classes);
    Lex::Token* last = &at;
    for (int i = 0; i < names.GetCount(); ++i) {
        Str text;
        text.Format(" %s.SetSplPtr(%s);", names[i].GetBuffer(), spl);
        Lex::Token* token = BaseTransform::NewTextToken(text);
        // Each call goes after the previous one, so the calls keep the fields' order: `at
        // a.SetSplPtr(spl); b.SetSplPtr(spl);`.
        last = &last->AddTokenAfter(*token);
        SetCondition(*token, classes[i]->GetSplPtrNeededFlag());
    }
}

bool SplArguments::TransformCtorInitializer(NodeFuncDef& def)
{
    // Always returns true. It only inserts, and only in a constructor whose ClassDB can look
    // fields up.
    if (!m_pTransform->IsConstructor() || !m_pTransform->GetClassDB())
        return true;
    NodeInitDecl* init = def.GetInitDecl();
    Lex::Token* first = init ? init->GetFirstToken() : nullptr;
    Lex::Token* last = init ? init->GetLastToken() : nullptr;
    if (!first)
        return true;
    // An entry is recognised from three code tokens in a row: `,` or `:`, an identifier, and `(`.
    // Skipped tokens do not move prev and prevPrev, and only the round form `m(..)` matches.
    Lex::Token* prev = nullptr;
    Lex::Token* prevPrev = nullptr;
    for (Lex::Token* t = first; t; t = t->next()) {
        if (!BaseTransform::IsSkipped(*t)) {
            if (t->type == Lex::TOK_OPEN_ROUND && prev && prev->type == Lex::TOK_ID && prevPrev &&
                (prevPrev->type == Lex::TOK_COMMA || prevPrev->type == Lex::TOK_COLON)) {
                MemberVarInfo* field = m_pTransform->GetClassDB()->GetField(Text(*prev));
                TypeInfo* type = field ? field->GetType() : nullptr;
                // Only a member object is constructed with the product line;
                // a pointer or reference is initialised with a value.
                if (type && type->GetIndirection() != TypeInfo::BY_VALUE)
                    type = nullptr;
                Name* typeName = type ? type->GetName() : nullptr;
                TransformedModule* member = typeName ? m_pTransform->GetModule(typeName->c_str()) : nullptr;
                if (member) {
                    // `: m_b(x)` becomes `: m_b(spl, x)`, and `: m_b()` becomes `: m_b(spl)`.
                    Str text("spl");
                    Lex::Token* next = BaseTransform::NextNonWhite(t);
                    if (next && next->type != Lex::TOK_CLOSE_ROUND)
                        text += ", ";
                    Lex::Token* token = BaseTransform::NewTextToken(text);
                    t->AddTokenAfter(*token);
                    // A member class of several units always receives spl; only one of a single
                    // unit ties it to its flag.
                    if (member->GetScheme().IsSingleBindingUnit())
                        SetCondition(*token, member->GetSplPtrNeededFlag());
                    // If the `(` was the list's last token, the end moves to the inserted text, so
                    // the scan still stops there.
                    if (t == last)
                        last = token;
                    // Scanning resumes after the inserted text, so that text is never looked at as
                    // part of an entry.
                    t = token;
                }
            }
            prevPrev = prev;
            prev = t;
        }
        if (t == last)
            break;
    }
    return true;
}

bool SplArguments::TransformLastModule()
{
    if (!m_pClass || m_pClass->GetScheme().IsSingleBindingUnit())
        return true;
    ModuleTransform* unit = ModuleTransform::Of(*m_pModule);
    FOPModule* firstOfUnit = unit ? unit->GetFirstTransformationModule() : nullptr;
    // Only a class of several binding units gets here. The lambda puts the member objects'
    // SetSplPtr calls after the token that UnitConstructors passes to it.
    UnitConstructors::AddMissing(*m_pModule, firstOfUnit, m_pTransform->GetClassName(),
                                 m_pTransform->GetLayerInterfaceName(),
                                 [this](Lex::Token& open) { PassSplToMembers(open, "spl"); });
    return true;
}

void SplArguments::CreateSetSplPtrCall(TransformedModule& target, Lex::Token& newToken, Lex::Token& classToken)
{
    // The token after the class name decides the form: `[`, an opening bracket, or anything else,
    // which means no argument list.
    Lex::Token* open = BaseTransform::NextNonWhite(&classToken);
    if (!open)
        return;
    // An array of objects has no single object to hand the pointer to.
    if (open->type == Lex::TOK_OPEN_SQUARE) {
        // The error is tied to the `new` token and goes through the module's own composed class.
        // Nothing is rewritten for an array.
        if (TransformedModule* own = m_pTransform->GetTransformedModule()) {
            Str text;
            text.Format("new %s[..] makes an array of %s, which needs the product line, as it makes objects of classes "
                        "composed per binding unit, but the elements of an array do not get it; hold pointers made "
                        "one by one with new %s(..)",
                        Text(classToken), Text(classToken), Text(classToken));
            own->AddErrorIfSplNeeded(target, newToken, text);
        }
        return;
    }
    // The arguments in parentheses or braces, if any.
    Lex::Token* close = nullptr;
    if (open->type == Lex::TOK_OPEN_ROUND || open->type == Lex::TOK_OPEN_CURLY) {
        close = TrailingTokens::Matching(open, nullptr);
        // An unmatched bracket leaves the expression untouched.
        if (!close)
            return;
    } else {
        open = nullptr;
    }
    // In a constructor the spl parameter is in scope; elsewhere GetSPL() supplies the object.
    char const* arg = m_pTransform->IsConstructor() ? "spl" : "GetSPL()";
    bool const& needed = target.GetSplPtrNeededFlag();
    // The inserted pieces share the target's flag, so the whole rewrite appears or none of it
    // does, and the parentheses balance either way.
    Lex::Token* paren = &SyntaxEdit::NewToken(Lex::TOK_OPEN_ROUND, Lex::Token::cpp_id, "(");
    newToken.AddTokenBefore(*paren);
    SetCondition(*paren, needed);
    // The constructors of the class take the product line first.
    Str first(arg);
    // Example in a method: `new X(a)` becomes `(new X(GetSPL(), a))->SetSplPtr(GetSPL())`. `new X`
    // becomes `(new X(GetSPL()))->SetSplPtr(GetSPL())`, with the argument list made up after the
    // name.
    if (!open)
        first = "(" + first + ")";
    else if (BaseTransform::NextNonWhite(open) != close)
        first += ", ";
    Lex::Token* argument = BaseTransform::NewTextToken(first);
    (open ? open : &classToken)->AddTokenAfter(*argument);
    SetCondition(*argument, needed);
    Str call(")->SetSplPtr(");
    call += arg;
    call += ")";
    Lex::Token* tail = BaseTransform::NewTextToken(call);
    (close ? close : argument)->AddTokenAfter(*tail);
    SetCondition(*tail, needed);
}

void SplArguments::OnStaticMemberAccess(Lex::Token& classToken, Lex::Token& next)
{
    TransformedModule* target = m_pTransform->GetModule(Text(classToken));
    // Acts only when the class token names a module of several binding units and next is the
    // call's `(`. The argument is unconditional, so `X::f(a)` in a method becomes `X::f(GetSPL(),
    // a)`.
    if (!target || target->GetScheme().IsSingleBindingUnit() || next.type != Lex::TOK_OPEN_ROUND)
        return;
    Str text(m_pTransform->IsConstructor() ? "spl" : "GetSPL()");
    Lex::Token* follower = BaseTransform::NextNonWhite(&next);
    if (follower && follower->type != Lex::TOK_CLOSE_ROUND)
        text += ", ";
    next.AddTokenAfter(*BaseTransform::NewTextToken(text));
    if (m_pClass)
        m_pClass->StoreClassAccess(target);
}
