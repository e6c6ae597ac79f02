#include "output/UnitConstructors.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/ClassInterface.h"
#include "output/ClassOutput.h"
#include "output/DecoratorTransform.h"
#include "output/DeclText.h"
#include "output/FuncDeclText.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/SimpleTU.h"
#include "scanner/Token.h"

#include <algorithm>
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
    if (NodeClassDef* main = module.GetMainClass(); main && decl.GetClass())
        return decl.GetClass() == main;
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

std::vector<UnitConstructors::Signature> const& UnitConstructors::GetSignatures(TransformedModule& cls)
{
    // Every unit's transformation asks; the answer is the same each time.
    std::unique_ptr<std::vector<Signature>>& known = ClassOutput::Of(cls).GetConstructorSignatures();
    if (known)
        return *known;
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
    known = std::make_unique<std::vector<Signature>>(std::move(list));
    return *known;
}

namespace {

// For a constructor or destructor defined outside its class: declares the
// method that takes its body in the class, after the declaration's `;`,
// and gives the class's name to qualify the method's definition with.
// False (with an error) when the class has no declaration.
bool DeclareBodyMethod(NodeFuncDecl& decl, FOPModule& module, Str const& className, Str const& method,
                       Lex::Token& open, Str& owner)
{
    FuncInfo* f = decl.GetInfo();
    NodeFuncDecl* inClass = f ? f->GetDecl() : nullptr;
    if (!inClass || inClass == &decl)
        return true;
    NodeFuncParams* list = inClass->GetParams();
    NodeRoundBrace* round = list ? list->GetBrace() : nullptr;
    Lex::Token* end = round ? round->GetLastToken() : nullptr;
    while (end && end->type != Lex::TOK_SEMI_COLON)
        end = end->next();
    if (!end) {
        Str text;
        text.Format("the %s of %s, which is composed per binding unit, is defined outside its class "
                    "without a declaration in it: define it inside the class body",
                    f->IsDestructor() ? "destructor" : "constructor", module.GetName().GetBuffer());
        ErrorLog::OnError(text, open);
        return false;
    }
    end->AddTokenAfter(*BaseTransform::NewTextToken("\n\tvoid " + method + ";"));
    owner = className + "::";
    return true;
}

} // namespace

bool UnitConstructors::SplitBody(NodeFuncDef& ctor, FOPModule& module, Str const& splType, Str const& className,
                                 std::function<void(Lex::Token&)> const& passSplToMembers)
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
    Str owner;
    if (!DeclareBodyMethod(*decl, module, className, "Construct__(" + MaybeUnused(signature.m_Params) + ")", *open,
                           owner))
        return false;
    // The constructor keeps its parameters for the initializers.
    FuncDeclText::MarkParamsMaybeUnused(*decl);
    // The constructor itself hands the product line to the member objects,
    // before any layer's body runs.
    Lex::Token& ctorOpen = open->AddTokenBefore(*BaseTransform::NewTextToken("{"));
    if (passSplToMembers)
        passSplToMembers(ctorOpen);
    // The body need not use every parameter the initializers did.
    Str head("}\n\tvoid " + owner + "Construct__(");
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

bool UnitConstructors::SplitDestructor(NodeFuncDef& dtor, FOPModule& module, Str const& className)
{
    NodeFuncDecl* decl = dtor.GetDecl();
    NodeBlock* body = dtor.GetBody();
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (!decl || !open || open->type != Lex::TOK_OPEN_CURLY)
        return true;
    Str owner;
    if (!DeclareBodyMethod(*decl, module, className, "Destruct__()", *open, owner))
        return false;
    open->AddTokenBefore(*BaseTransform::NewTextToken("{ DestroyAll__(); }\n\tvoid " + owner + "Destruct__()\n\t"));
    return true;
}

namespace {

// Whether a module of the unit, from last down to firstOfUnit, declares a
// destructor; the highest declaration, when it is defaulted, calls the
// driver instead (`= default` has no body to run it from).
bool DeclaresDestructor(FOPModule& last, FOPModule* firstOfUnit)
{
    for (FOPModule* module = &last; module; module = module->GetRefinedModule()) {
        if (module->GetBindingUnitName() != last.GetBindingUnitName())
            continue;
        SimpleTU* tu = module->GetParseUnit();
        ClassDB* db = tu ? tu->db() : nullptr;
        for (int i = 0; db && i < db->GetFuncDecls().GetCount(); ++i) {
            NodeFuncDecl* decl = db->GetFuncDecls()[i];
            FuncInfo* f = decl ? decl->GetInfo() : nullptr;
            if (!f || !f->IsDestructor() || f->GetDecl() != decl || decl->GetClass() != module->GetMainClass())
                continue;
            Lex::Token* assign = f->GetDef() ? nullptr : BaseTransform::DefaultedOrDeleted(*decl);
            Lex::Token* word = assign ? BaseTransform::NextNonWhite(assign) : nullptr;
            if (word && word->type == Lex::TOK_DEFAULT) {
                assign->text = Lex::StrHashTable::insert("{ DestroyAll__(); }");
                assign->SetType(Lex::TOK_STRING_VAL);
                word->text = Lex::StrHashTable::insert("");
                word->SetType(Lex::TOK_STRING_VAL);
                if (Lex::Token* semicolon = BaseTransform::NextNonWhite(word);
                    semicolon && semicolon->type == Lex::TOK_SEMI_COLON) {
                    semicolon->text = Lex::StrHashTable::insert("");
                    semicolon->SetType(Lex::TOK_STRING_VAL);
                }
            }
            return true;
        }
        if (module == firstOfUnit)
            break;
    }
    return false;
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
    // The unit's modules only: those of another unit may lie between them.
    for (FOPModule* module = &last; module; module = module->GetRefinedModule()) {
        if (module->GetBindingUnitName() == last.GetBindingUnitName())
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
    for (Signature const& s : GetSignatures(*cls)) {
        bool mine = false;
        for (Signature const& o : own)
            mine = mine || o.m_Key == s.m_Key;
        if (mine)
            continue;
        passSplToMembers(write("\n\t" + className + "([[maybe_unused]] " + last.GetName() +
                               "* pFinal, [[maybe_unused]] " + splType + "& spl" +
                               (s.m_Params.empty() ? Str() : ", " + MaybeUnused(s.m_Params)) + ") {"));
        write("}\n");
    }
    // The outermost object's destructor runs every layer's destructor body.
    if (!DeclaresDestructor(last, firstOfUnit))
        write("\t~" + className + "() { DestroyAll__(); }\n");
    ClassInterface* shared = ClassOutput::Of(*cls).GetInterface();
    if (shared)
        write(UnitSteps(*cls, shared->GetBodies(last.GetBindingUnitName()), last.GetBindingUnitName(),
                        DecoratorTransform::GetDecoratorName(cls->GetName())));
}

namespace {

Str NamesOf(UnitConstructors::Signature const& s) { return s.m_Names; }

// ", " and the names, or nothing.
Str Tail(Str const& names) { return names.IsEmpty() ? Str() : ", " + names; }

} // namespace

Str UnitConstructors::DecoratorMethods(TransformedModule& cls, std::vector<Body> const& bodies, Str const& decorator)
{
    // Bottom first, whichever unit's module was transformed first.
    std::vector<Body> sorted = bodies;
    std::stable_sort(sorted.begin(), sorted.end(), [](Body const& a, Body const& b) { return a.m_Module < b.m_Module; });
    Str text("\t// Whether the constructor bodies all ran: only then do the destructor bodies.\n"
             "\tbool made__ = false;\n");
    for (Signature const& s : GetSignatures(cls)) {
        Str decl = s.m_Decl.IsEmpty() ? Str() : ", " + s.m_Decl;
        Str args = Tail(NamesOf(s));
        text += "\tvirtual void Construct__Step(int module" + decl + ") { if (super) static_cast<" + decorator +
                "*>(super)->Construct__Step(module" + args + "); }\n";
        text += "\tvoid ConstructAll__(" + MaybeUnused(s.m_Params) + ")\n\t{\n";
        for (Body const& b : sorted)
            if (b.m_bConstructor && b.m_Key == s.m_Key)
                text += Str().Format("\t\tConstruct__Step(%d%s);\n", b.m_Module, args.GetBuffer());
        text += "\t\tmade__ = true;\n\t}\n";
    }
    text += "\tvirtual void Destruct__Step(int module) { if (super) static_cast<" + decorator +
            "*>(super)->Destruct__Step(module); }\n";
    text += "\tvoid DestroyAll__()\n\t{\n\t\tif (final != this || !made__)\n\t\t\treturn;\n\t\tmade__ = false;\n";
    for (size_t i = sorted.size(); i-- > 0;)
        if (!sorted[i].m_bConstructor)
            text += Str().Format("\t\tDestruct__Step(%d);\n", sorted[i].m_Module);
    text += "\t}\n";
    return text;
}

Str UnitConstructors::UnitSteps(TransformedModule& cls, std::vector<Body> const& bodies, Str const& unit,
                                Str const& decorator)
{
    Str text;
    auto step = [&](bool constructor, Str const& key, Str const& decl, Str const& args) {
        Str cases;
        for (Body const& b : bodies)
            if (b.m_bConstructor == constructor && b.m_Unit == unit && (!constructor || b.m_Key == key))
                cases += Str().Format("\t\tcase %d: %s(%s); break;\n", b.m_Module, b.m_Method.GetBuffer(),
                                      args.GetBuffer());
        if (cases.IsEmpty())
            return;
        char const* name = constructor ? "Construct__Step" : "Destruct__Step";
        text += Str().Format("\tvoid %s(int module%s)\n\t{\n\t\tswitch (module) {\n", name,
                             decl.IsEmpty() ? "" : (", " + decl).GetBuffer());
        text += cases;
        text += Str().Format("\t\tdefault: %s::%s(module%s);\n\t\t}\n\t}\n", decorator.GetBuffer(), name,
                             Tail(args).GetBuffer());
    };
    for (Signature const& s : GetSignatures(cls))
        step(true, s.m_Key, s.m_Decl, NamesOf(s));
    step(false, Str(), Str(), Str());
    return text;
}
