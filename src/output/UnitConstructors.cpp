#include "output/UnitConstructors.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/DeclText.h"
#include "output/FuncDeclText.h"
#include "output/FuncHeadTokens.h"
#include "output/RefinementSpecifiers.h"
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

// The parameter declarations of a list, split at its top-level commas.
std::vector<Str> SplitParams(Str const& list)
{
    std::vector<Str> params;
    char const* s = list.GetBuffer();
    char const* start = s;
    int depth = 0;
    for (char const* p = s;; ++p) {
        if (*p == '(' || *p == '<' || *p == '[' || *p == '{')
            ++depth;
        else if ((*p == ')' || *p == '>' || *p == ']' || *p == '}') && depth > 0)
            --depth;
        if (*p == '\0' || (*p == ',' && depth == 0)) {
            char const* end = p;
            while (start < end && *start == ' ')
                ++start;
            while (end > start && end[-1] == ' ')
                --end;
            Str param;
            param.SetData(start, static_cast<size_t>(end - start));
            if (!param.IsEmpty())
                params.push_back(param);
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
    return params;
}

// The parameters joined by ", ", each behind prefix.
Str JoinParams(std::vector<Str> const& params, char const* prefix = "")
{
    Str text;
    for (size_t i = 0; i < params.size(); ++i) {
        if (i)
            text += ", ";
        text += prefix;
        text += params[i];
    }
    return text;
}

// Where the default argument of a parameter's text begins (its `=`), or
// the text's length.
size_t DefaultStart(Str const& text)
{
    char const* s = text.GetBuffer();
    int depth = 0;
    for (size_t i = 0; s[i]; ++i) {
        char c = s[i];
        if (c == '(' || c == '<' || c == '[' || c == '{')
            ++depth;
        else if ((c == ')' || c == '>' || c == ']' || c == '}') && depth > 0)
            --depth;
        else if (c == '=' && depth == 0)
            return i;
    }
    return text.GetLength();
}

Str DeclWithDefaults(UnitConstructors::Signature const& signature)
{
    std::vector<Str> params = signature.m_Params;
    for (size_t i = 0; i < params.size() && i < signature.m_Defaults.size(); ++i)
        params[i] += signature.m_Defaults[i];
    return JoinParams(params);
}

// A constructor of the module's class (not of a class nested in it),
// named as written or, once transformed, after the unit's class.
bool IsOwnConstructor(NodeFuncDecl& decl, FOPModule& module)
{
    FuncInfo* f = decl.GetInfo();
    if (!f || !f->IsConstructor() || f->GetDecl() != &decl)
        return false;
    Str name = module.GetName();
    char const* text = f->GetNameText();
    return name == text || (std::strncmp(text, name.GetBuffer(), name.GetLength()) == 0 &&
                            std::strncmp(text + name.GetLength(), "__", 2) == 0);
}

// The constructors declared by one module, added to list unless their key
// is there.
void AddModuleSignatures(FOPModule& module, std::vector<UnitConstructors::Signature>& list, bool& hasAny,
                         FuncDeclText::KeepDefaultFunc const& keep = nullptr)
{
    SimpleTU* tu = module.GetParseUnit();
    ClassDB* db = tu ? tu->db() : nullptr;
    if (!db)
        return;
    for (int i = 0; i < db->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = db->GetFuncDecls()[i];
        if (!decl || !IsOwnConstructor(*decl, module))
            continue;
        hasAny = true;
        // A deleted constructor makes no object.
        Lex::Token* assign = BaseTransform::DefaultedOrDeleted(*decl);
        Lex::Token* word = assign ? BaseTransform::NextNonWhite(assign) : nullptr;
        if (word && word->type == Lex::TOK_DELETE)
            continue;
        UnitConstructors::Signature signature;
        if (!UnitConstructors::GetSignature(*decl, signature, keep))
            continue;
        NodeFuncDef* def = decl->GetInfo()->GetDef();
        signature.m_bHasBody = def && def->GetBody();
        if (DeclText::ContainsWord(signature.m_Key, module.GetName().GetBuffer()))
            continue;
        // A default argument comes from the version that has it.
        bool known = false;
        for (auto& s : list)
            if (s.m_Key == signature.m_Key) {
                known = true;
                for (size_t p = 0; p < s.m_Defaults.size() && p < signature.m_Defaults.size(); ++p)
                    if (s.m_Defaults[p].IsEmpty())
                        s.m_Defaults[p] = signature.m_Defaults[p];
                s.m_DeclDefaults = DeclWithDefaults(s);
            }
        if (!known)
            list.push_back(signature);
    }
}

// The parameters of a constructor's declaration text, without the
// product-line parameters a transformed one starts with.
bool ParamsOf(Str const& text, std::vector<Str>& params)
{
    char const* s = text.GetBuffer();
    // The list runs to the parenthesis that closes the first one: text the
    // transformation put after it may follow.
    char const* open = std::strchr(s, '(');
    char const* close = nullptr;
    int depth = 0;
    for (char const* p = open; p && *p && !close; ++p)
        if (*p == '(')
            ++depth;
        else if (*p == ')' && --depth == 0)
            close = p;
    if (!open || !close)
        return false;
    Str list;
    list.SetData(open + 1, static_cast<size_t>(close - open - 1));
    // A constructor already transformed starts with the product-line
    // parameters, which the factory passes itself.
    if (std::strncmp(list.GetBuffer(), "[[maybe_unused]]", 16) == 0) {
        char const* spl = std::strstr(list.GetBuffer(), "& spl");
        if (!spl)
            return false;
        spl += 5;
        if (*spl == ',')
            ++spl;
        while (*spl == ' ')
            ++spl;
        list = Str(spl);
    }
    // Parameters that the splitting of a constructor marked.
    list.Replace("[[maybe_unused]] ", "");
    params = SplitParams(list);
    return true;
}

Str MaybeUnused(std::vector<Str> const& params)
{
    return JoinParams(params, "[[maybe_unused]] ");
}

} // namespace

bool UnitConstructors::GetSignature(NodeFuncDecl& decl, Signature& signature, FuncDeclText::KeepDefaultFunc const& keep)
{
    NodeFuncParams* params = decl.GetParams();
    std::vector<Str> added;
    Str names;
    if (!FuncDeclText::NameParams(params, added, names))
        return false;
    std::vector<Str> texts;
    if (!ParamsOf(FuncDeclText::GetDeclaration(decl, keep, added), texts))
        return false;
    // Each parameter without its default argument, which stays aside.
    signature.m_Params.clear();
    signature.m_Defaults.clear();
    for (Str const& text : texts) {
        size_t at = DefaultStart(text);
        Str plain = text.Left(at);
        while (plain.GetLength() > 0 && plain.GetBuffer()[plain.GetLength() - 1] == ' ')
            plain = plain.Left(plain.GetLength() - 1);
        signature.m_Params.push_back(plain);
        signature.m_Defaults.push_back(at < text.GetLength() ? " " + Str(text.GetBuffer() + at) : Str());
    }
    signature.m_Decl = JoinParams(signature.m_Params);
    signature.m_DeclDefaults = DeclWithDefaults(signature);
    names.Replace(",", ", ");
    signature.m_Names = names;
    FuncInfo* f = decl.GetInfo();
    ParamListInfo* types = f ? f->GetParams() : nullptr;
    signature.m_Key = types ? types->TypesAsString() : signature.m_Decl;
    return true;
}

std::vector<UnitConstructors::Signature> UnitConstructors::GetSignatures(TransformedModule& cls)
{
    std::vector<Signature> list;
    bool hasAny = false;
    // The highest constructor of each parameter list gives its text: lower
    // ones may have become methods of their unit's constructor by now.
    Array<FOPModule*>& modules = cls.GetModules();
    FuncDeclText::KeepDefaultFunc keep = FuncDeclText::KeepDefaultWithout(FuncDeclText::ClassDBs(cls));
    for (int i = modules.GetCount(); i-- > 0;)
        if (modules[i])
            AddModuleSignatures(*modules[i], list, hasAny, keep);
    if (!hasAny)
        list.push_back(Signature());
    return list;
}

bool UnitConstructors::SplitBody(NodeFuncDef& ctor, FOPModule& module, Str const& splType, Str const& className)
{
    NodeFuncDecl* decl = ctor.GetDecl();
    FuncInfo* f = decl ? decl->GetInfo() : nullptr;
    NodeBlock* body = ctor.GetBody();
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (!decl || !f || !open || open->type != Lex::TOK_OPEN_CURLY)
        return true;
    Signature signature;
    if (!GetSignature(*decl, signature))
        return true;
    // Defined outside the class: the class declares the body method beside
    // the constructor, after the declaration's `;`.
    Str owner;
    if (NodeFuncDecl* inClass = f->GetDecl(); inClass && inClass != decl) {
        NodeFuncParams* list = inClass->GetParams();
        NodeRoundBrace* round = list ? list->GetBrace() : nullptr;
        Lex::Token* end = round ? round->GetLastToken() : nullptr;
        while (end && end->type != Lex::TOK_SEMI_COLON)
            end = end->next();
        if (!end) {
            Str text;
            text.Format("the constructor of %s, which is composed per binding unit, is defined outside its class "
                        "without a declaration in it: define it inside the class body",
                        module.GetName().GetBuffer());
            ErrorLog::OnError(text, *open);
            return false;
        }
        end->AddTokenAfter(
            *BaseTransform::NewTextToken("\n\tvoid Construct__(" + MaybeUnused(signature.m_Params) + ");"));
        owner = className + "::";
    }
    // The constructor keeps its parameters for the initializers.
    FuncDeclText::MarkParamsMaybeUnused(*decl);
    // The body need not use every parameter the initializers did.
    Str head("{}\n\tvoid " + owner + "Construct__(");
    head += MaybeUnused(signature.m_Params);
    head += ")\n\t";
    open->AddTokenBefore(*BaseTransform::NewTextToken(head));
    // The body runs once the chain stands: the final object and the
    // product line are the ones the constructor was given.
    Str locals(" [[maybe_unused]] ");
    locals += module.GetName();
    locals += "* pFinal = this->final; [[maybe_unused]] ";
    locals += splType;
    locals += "& spl = GetSPL();";
    open->AddTokenAfter(*BaseTransform::NewTextToken(locals));
    return true;
}

void UnitConstructors::SplitDestructor(NodeFuncDef& dtor, Str const& className)
{
    NodeFuncDecl* decl = dtor.GetDecl();
    FuncInfo* f = decl ? decl->GetInfo() : nullptr;
    NodeBlock* body = dtor.GetBody();
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (!f || !open || open->type != Lex::TOK_OPEN_CURLY)
        return;
    // Defined outside the class: the class declares the body method beside
    // the destructor.
    Str owner;
    if (NodeFuncDecl* inClass = f->GetDecl(); inClass && inClass != decl) {
        NodeFuncParams* list = inClass->GetParams();
        NodeRoundBrace* round = list ? list->GetBrace() : nullptr;
        Lex::Token* end = round ? round->GetLastToken() : nullptr;
        while (end && end->type != Lex::TOK_SEMI_COLON)
            end = end->next();
        if (!end)
            return;
        end->AddTokenAfter(*BaseTransform::NewTextToken("\n\tvoid Destruct__() override;"));
        owner = className + "::";
    }
    open->AddTokenBefore(*BaseTransform::NewTextToken("{ DestructChain__(); }\n\tvoid " + owner + "Destruct__()" +
                                                      (owner.IsEmpty() ? " override" : "") + "\n\t"));
}

namespace {

// The destructor of the module's own class; null when it has none.
NodeFuncDecl* OwnDestructor(FOPModule& module)
{
    SimpleTU* tu = module.GetParseUnit();
    ClassDB* db = tu ? tu->db() : nullptr;
    NodeClassDef* main = module.GetMainClass();
    for (int i = 0; db && i < db->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = db->GetFuncDecls()[i];
        FuncInfo* f = decl ? decl->GetInfo() : nullptr;
        if (f && f->IsDestructor() && f->GetDecl() == decl && decl->GetClass() == main)
            return decl;
    }
    return nullptr;
}

} // namespace

void UnitConstructors::AddMissing(FOPModule& last, FOPModule* firstOfUnit, Str const& className, Str const& splType,
                                  std::function<void(Lex::Token&)> const& passSplToMembers)
{
    TransformedModule* cls = last.GetTransformedClass();
    NodeClassDef* main = last.GetMainClass();
    NodeBlock* body = main ? main->GetBody() : nullptr;
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    if (!cls || !close)
        return;
    std::vector<Signature> own;
    bool hasAny = false;
    for (FOPModule* module = &last; module; module = module->GetRefinedModule()) {
        AddModuleSignatures(*module, own, hasAny);
        if (module == firstOfUnit)
            break;
    }
    // Written piece by piece before the class's closing brace, so that the
    // member objects' calls can follow each constructor's opening brace.
    bool first = true;
    auto write = [&](Str const& text) -> Lex::Token& {
        Lex::Token* token = BaseTransform::NewTextToken(first ? "\npublic:" + text : text);
        first = false;
        close->AddTokenBefore(*token);
        return *token;
    };
    // The unit's highest destructor runs the chain's destructor bodies; a
    // defaulted one gets a body for that, a unit without one a destructor.
    NodeFuncDecl* dtor = nullptr;
    for (FOPModule* module = &last; module && !dtor; module = module->GetRefinedModule()) {
        dtor = OwnDestructor(*module);
        if (module == firstOfUnit)
            break;
    }
    Lex::Token* assign = dtor ? BaseTransform::DefaultedOrDeleted(*dtor) : nullptr;
    Lex::Token* word = assign ? BaseTransform::NextNonWhite(assign) : nullptr;
    if (word && word->type == Lex::TOK_DEFAULT) {
        Lex::Token* end = BaseTransform::NextNonWhite(word);
        RefinementSpecifiers::ReplaceDefaulted(*assign, "{ DestructChain__(); }");
        if (end && end->type == Lex::TOK_SEMI_COLON)
            FuncHeadTokens::Blank(*end);
    } else if (!dtor) {
        write("\n\t~" + className + "() { DestructChain__(); }\n");
    }
    for (Signature const& s : GetSignatures(*cls)) {
        Signature const* mine = nullptr;
        for (Signature const& o : own)
            if (o.m_Key == s.m_Key)
                mine = &o;
        // A constructor without a body of its own in the class (defaulted)
        // has nothing to run later.
        if (mine && mine->m_bHasBody)
            continue;
        Str params = MaybeUnused(s.m_Params);
        if (!mine) {
            passSplToMembers(write("\n\t" + className + "([[maybe_unused]] " + last.GetName() +
                                   "* pFinal, [[maybe_unused]] " + splType + "& spl" +
                                   (params.IsEmpty() ? Str() : ", " + params) + ") {"));
            write("}\n");
        }
        write("\tvoid Construct__(" + params + ") {}\n");
    }
}
