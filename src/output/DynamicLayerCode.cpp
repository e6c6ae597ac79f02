/*
 * Generates the code that makes a layer's functions depend on run-time feature switches. AddGuard
 * inserts, after a given token, a test of the condition that Condition builds from the layer's
 * dynamic config names, and runs a fallback when that test fails. FillFeatureConfig writes the
 * switch enumerators and their name mapping into the DynamicFeatureConfig class after its marker
 * comments, and reports clashing names and repeated or missing markers across the class's modules.
 * The remaining functions read a function declaration's tokens to build parts of a forwarding
 * call: the arguments, the template arguments, and the noexcept and constexpr/consteval words.
 */
#include "output/DynamicLayerCode.h"

#include "base/ErrorLog.h"
#include "base/Name.h"
#include "base/StringArray.h"
#include "compose/EquationFile.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/FuncHeadTokens.h"
#include "output/ModuleIncludes.h"
#include "output/ModuleOutput.h"
#include "parser/Info.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

// The token's text, or an empty string for a token without text, so callers can hand the result to
// strstr and to string building without a check.
char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

// The last token of the comment that holds the token: a block comment is
// scanned as "/*", one text per line and "*/", a line comment as "//" and
// its text.
Lex::Token* CommentEnd(Lex::Token& token)
{
    // Starts at the token itself, so a token that already ends the comment is returned as it is;
    // otherwise it steps forward while the next token still belongs to the comment.
    Lex::Token* t = &token;
    while (t->type != Lex::TOK_COMMENT_END && t->next() &&
           (t->next()->type == Lex::TOK_COMMENT_TEXT || t->next()->type == Lex::TOK_COMMENT_END))
        t = t->next();
    return t;
}

// The neighbour of a token, blanks, line breaks and comments passed over.
Lex::Token* Neighbour(Lex::Token& token, bool after)
{
    // Skips whitespace tokens and any token flagged as a comment, in either direction; null when
    // the list ends first.
    Lex::Token* t = after ? token.next() : token.prev();
    while (t && (t->type == Lex::TOK_WHITESPACE || (t->flags & Lex::Token::comment_flag)))
        t = after ? t->next() : t->prev();
    return t;
}

// Whether the name is declared as an enumerator: after "{" or "," and
// before ",", "=" or "}".
bool IsEnumerator(Lex::Token& name)
{
    // Only the neighbouring tokens are checked: in `enum F { a, b = 2 }` both a and b match, as
    // would any name placed between those punctuators.
    Lex::Token* before = Neighbour(name, false);
    Lex::Token* after = Neighbour(name, true);
    return before && after && (before->type == Lex::TOK_OPEN_CURLY || before->type == Lex::TOK_COMMA) &&
           (after->type == Lex::TOK_COMMA || after->type == Lex::TOK_ASSIGN || after->type == Lex::TOK_CLOSE_CURLY);
}

// What the innermost braces around the token open: an enum's body, a
// function's body (after ")" or a word after it, such as "const"), or
// anything else (a class body, file scope).
enum class Braces { Enum, Function, Other };

Braces Enclosing(Lex::Token& token)
{
    // Walks backwards counting closing braces so that complete nested blocks are passed over; the
    // first `{` reached at depth 0 is the innermost one still open. From y in `{ x { } y`, the `}`
    // raises depth to 1, its `{` lowers it to 0, and the first `{` is taken.
    int depth = 0;
    Lex::Token* open = token.prev();
    for (; open; open = open->prev()) {
        if (open->type == Lex::TOK_CLOSE_CURLY)
            ++depth;
        else if (open->type == Lex::TOK_OPEN_CURLY && depth-- == 0)
            break;
    }
    // A token outside all braces is at file scope.
    if (!open)
        return Braces::Other;
    // Passes over words until a deciding token: `void f() const {` passes `const` and finds `)`, a
    // function; `enum E : int {` passes `int`, `:` and `E` to reach `enum`; `class A : public B {`
    // reaches `class` with no `enum` before it, so Other.
    for (Lex::Token* t = Neighbour(*open, false); t; t = Neighbour(*t, false)) {
        if (t->type == Lex::TOK_ENUM)
            return Braces::Enum;
        if (t->type == Lex::TOK_CLOSE_ROUND)
            return Braces::Function;
        // "enum class E {" is an enum too.
        if (t->type == Lex::TOK_CLASS || t->type == Lex::TOK_STRUCT) {
            Lex::Token* before = Neighbour(*t, false);
            return before && before->type == Lex::TOK_ENUM ? Braces::Enum : Braces::Other;
        }
        // A statement end or another brace first, as in a nested block `; {`, means neither an
        // enum head nor a parameter list precedes the brace.
        if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return Braces::Other;
    }
    return Braces::Other;
}

// The nearest earlier token that BaseTransform does not skip; null for a null token or at the
// start of the list.
Lex::Token* PrevCode(Lex::Token* t)
{
    for (t = t ? t->prev() : nullptr; t && BaseTransform::IsSkipped(*t); t = t->prev()) {
    }
    return t;
}

// A type of only built-in words (`int`, `unsigned long const`), passed on
// as it is; any other is cast to an rvalue.
bool IsBuiltinType(Str const& type)
{
    static char const* const words[] = {"const", "volatile", "bool", "char", "short", "int", "long", "signed",
                                        "unsigned", "float", "double", "wchar_t", "char16_t", "char32_t", "size_t"};
    std::string text(type.GetBuffer());
    size_t at = 0;
    // Splits the text into words of letters, digits and `_`; any other character ends the scan,
    // and the type counts as built-in only if that point is the end. So `unsigned long const` is
    // true, while `int*`, `int&` and `std::size_t` stop at `*`, `&` or `:` and are false.
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        if (end == at)
            return at == text.size();
        std::string word = text.substr(at, end - at);
        bool known = false;
        for (char const* w : words)
            known = known || word == w;
        if (!known)
            return false;
        at = end;
    }
    return true;
}

// The last `template <..>` head that begins the declaration whose name is
// the token: the token after its `<`, and its `>`; the number of heads.
int TemplateHead(Lex::Token* name, Lex::Token*& open, Lex::Token*& close)
{
    // Walks back from the name to the start of its declaration, the token after the nearest `;`,
    // `{`, `}` or `:`, so an access label such as `public:` is left out.
    Lex::Token* start = name;
    for (Lex::Token* t = PrevCode(name); t; t = PrevCode(t)) {
        if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY ||
            t->type == Lex::TOK_COLON)
            break;
        start = t;
    }
    int heads = 0;
    // Reads consecutive `template <..>` heads forwards from that start and keeps the brackets of
    // the last one; a start that is not `template`, as in `static void f`, gives 0.
    for (Lex::Token* t = start; t && t != name && t->type == Lex::TOK_TEMPLATE; t = BaseTransform::NextNonWhite(t)) {
        Lex::Token* less = BaseTransform::NextNonWhite(t);
        if (!less || less->type != Lex::TOK_LESS)
            return heads;
        int depth = 0;
        // Counts nested brackets: in `template <class T = A<int> >` the depth goes 1, 2, 1, 0 and
        // stops at the last `>`; a `>>` token lowers it by 2.
        for (t = less; t && t != name; t = BaseTransform::NextNonWhite(t)) {
            if (t->type == Lex::TOK_LESS)
                ++depth;
            else if (t->type == Lex::TOK_GREATER)
                --depth;
            else if (t->type == Lex::TOK_RSH)
                depth -= 2;
            if (depth <= 0)
                break;
        }
        // A head cut short by the name or the list's end, or ending on anything but a single `>`
        // token, stops the count with the heads read so far and leaves open and close at the
        // previous head.
        if (!t || t == name || t->type != Lex::TOK_GREATER)
            return heads;
        // open is the `<` token itself; callers read from the token after it.
        open = less;
        close = t;
        ++heads;
    }
    return heads;
}

bool IsFeatureConfig(FOPModule& module, Layer& layer)
{
    // Only a class named exactly DynamicFeatureConfig, in a layer whose name ends with
    // DynConditionalConfig, receives the switches; a module without a main class never does.
    NodeClassDef* cls = module.GetMainClass();
    if (!cls)
        return false;
    Name* name = cls->GetName();
    Str const& layerName = layer.m_LayerName;
    static char const ending[] = "DynConditionalConfig";
    size_t n = sizeof(ending) - 1;
    // The length check comes first, so Right(n) is only taken of a name at least as long as the
    // ending.
    return name && std::strcmp(name->c_str(), "DynamicFeatureConfig") == 0 && layerName.GetLength() >= n &&
           layerName.Right(n) == ending;
}

} // namespace

// One IsFeatureActive test per dynamic config name of the layer, joined by a line break and ` &&
// `; for names A and B it tests DynamicFeatureConfig::feature_A and feature_B, the enumerator form
// that FillFeatureConfig inserts.
Str DynamicLayerCode::Condition(Layer& layer)
{
    StringArray names;
    layer.GetDynamicIfConfigNames(names);
    Str conditions;
    for (int i = 0; i < names.GetCount(); ++i) {
        if (i > 0)
            conditions += "\r\n\t\t\t && ";
        conditions += "Config::GetInstance().IsFeatureActive(DynamicFeatureConfig::feature_";
        conditions += names[i];
        conditions += ")";
    }
    return conditions;
}

// Inserts after open a statement that runs the fallback when the condition is false: with the
// fallback `return 0` it writes `if (! (<condition>) ) return 0;`, the fallback used as given.
void DynamicLayerCode::AddGuard(Lex::Token& open, Layer& layer, Str const& fallback, FOPModule& module)
{
    Str text("\n\t    if (! (");
    text += Condition(layer);
    text += ") ) ";
    text += fallback;
    text += ";";
    open.AddTokenAfter(*BaseTransform::NewTextToken(text));
    // The condition calls Config::GetInstance, so the module gets the Config header when it has an
    // includes list.
    if (ModuleIncludes* includes = ModuleOutput::Of(module).GetIncludes())
        includes->AddHeaderInclude("Config");
}

// With switches A and B from the equation of the layer's stack, it builds the enumerator lines
// `feature_A,` and `feature_B,` and the statements
// `m_FeatureNames[feature_A]="A";m_FeatureNames[feature_B]="B";`, to be inserted after
// <ADD_FEATURES /> and <ADD_FEATURE_MAPPING />.
void DynamicLayerCode::FillFeatureConfig(FOPModule& module, Layer& layer)
{
    if (!IsFeatureConfig(module, layer))
        return;
    LayerStack* stack = layer.m_pStack;
    if (!stack)
        return;
    StringArray names;
    stack->GetEquation().GetDynJampackLayers(names);
    Str features("\n");
    Str mapping("\n");
    for (int i = 0; i < names.GetCount(); ++i) {
        features += "feature_";
        features += names[i];
        features += ",\n";
        mapping += "m_FeatureNames[feature_";
        mapping += names[i];
        mapping += "]=\"";
        mapping += names[i];
        mapping += "\";";
    }
    // An enumerator of the module named like a switch's would be declared
    // twice.
    std::unordered_set<std::string> enumerators;
    for (int i = 0; i < names.GetCount(); ++i)
        enumerators.insert(std::string("feature_") + names[i].GetBuffer());
    // Each clashing name is reported once, since erase takes it out of the set and the scan ends
    // when the set is empty; Text + 8 skips the 8 characters of `feature_` to name the switch.
    for (Lex::Token* t = module.GetFirstToken(); t && !enumerators.empty(); t = t->next())
        if (t->type == Lex::TOK_ID && IsEnumerator(*t) && enumerators.erase(Text(*t)))
            ErrorLog::OnError(Str("DynamicFeatureConfig declares ") + Text(*t) +
                                  ", the enumerator of the run-time feature switch '" + (Text(*t) + 8) +
                                  "' of the equation, which the tool inserts: rename it, or name the switch otherwise",
                              *t);
    // A module of the class in a lower configuration layer that holds a
    // marker has the switches inserted already: a second time they would
    // be declared twice.
    FOPModule* listedBelow = nullptr;
    FOPModule* mappedBelow = nullptr;
    // Only modules before this one in the class's module list are searched; for each marker the
    // first such module holding it is kept, and a comment holding both markers counts as
    // <ADD_FEATURES /> only.
    if (TransformedModule* cls = module.GetTransformedClass()) {
        Array<FOPModule*>& modules = cls->GetModules();
        for (int i = 0; i < modules.GetCount() && modules[i] != &module; ++i) {
            FOPModule* lower = modules[i];
            if (!lower || !lower->GetLayer() || !IsFeatureConfig(*lower, *lower->GetLayer()))
                continue;
            for (Lex::Token* t = lower->GetFirstToken(); t; t = t->next()) {
                if (!(t->flags & Lex::Token::comment_flag))
                    continue;
                if (!listedBelow && std::strstr(Text(*t), "<ADD_FEATURES />"))
                    listedBelow = lower;
                else if (!mappedBelow && std::strstr(Text(*t), "<ADD_FEATURE_MAPPING />"))
                    mappedBelow = lower;
            }
        }
    }
    bool listed = false, mapped = false;
    // Scans this module's comments in order; listed and mapped record which markers it has already
    // served.
    for (Lex::Token* t = module.GetFirstToken(); t; t = t->next()) {
        if (!(t->flags & Lex::Token::comment_flag))
            continue;
        // The list goes after the whole comment, so that a block comment
        // does not enclose it; a comment holding both markers gets the
        // feature list only.
        // Elsewhere the inserted lines would not compile: the list is of
        // enumerators, the mapping of statements.
        char const* text = Text(*t);
        // A second marker would get the switches again, declared twice.
        bool const second = std::strstr(text, "<ADD_FEATURES />") ? listed
                            : std::strstr(text, "<ADD_FEATURE_MAPPING />") ? mapped
                                                                           : false;
        // A marker already served in a lower module is checked before a repeat within this module,
        // so the error names that module's layer.
        FOPModule* below = std::strstr(text, "<ADD_FEATURES />")          ? listedBelow
                           : std::strstr(text, "<ADD_FEATURE_MAPPING />") ? mappedBelow
                                                                          : nullptr;
        // Without any switch nothing is reported, and a repeated marker is served again, which
        // inserts only a line break.
        if (below && names.GetCount() > 0) {
            char const* marker =
                std::strstr(text, "<ADD_FEATURES />") ? "<ADD_FEATURES />" : "<ADD_FEATURE_MAPPING />";
            ErrorLog::OnError(Str("a second comment ") + marker +
                                  " in DynamicFeatureConfig: the run-time feature switches are inserted after the one "
                                  "in layer " + below->GetLayer()->m_LayerName +
                                  " already, and after this one they would be written twice; keep one of them",
                              *t);
            // Jumps to the comment's end, so the remaining tokens of this comment are not
            // examined.
            t = CommentEnd(*t);
            continue;
        }
        if (second && names.GetCount() > 0) {
            ErrorLog::OnError(Str("a second comment ") +
                                  (listed && std::strstr(text, "<ADD_FEATURES />") ? "<ADD_FEATURES />"
                                                                                    : "<ADD_FEATURE_MAPPING />") +
                                  " in DynamicFeatureConfig: the run-time feature switches are inserted after "
                                  "the first one already, and after this one they would be written twice; keep "
                                  "one of them",
                              *t);
            continue;
        }
        if (std::strstr(text, "<ADD_FEATURES />")) {
            // The list consists of enumerators, so the marker must lie in an enum body; the text
            // is still inserted after the error.
            if (names.GetCount() > 0 && Enclosing(*t) != Braces::Enum)
                ErrorLog::OnError("the comment <ADD_FEATURES /> lies outside an enum, and the run-time feature "
                                  "switches are inserted after it as enumerators: move it into the enum of features",
                                  *t);
            // t moves to the inserted token, so the scan resumes after the new text instead of
            // examining it.
            t = &CommentEnd(*t)->AddTokenAfter(*BaseTransform::NewTextToken(features));
            listed = true;
        } else if (std::strstr(text, "<ADD_FEATURE_MAPPING />")) {
            // The mapping consists of statements, so the marker must lie in a function body such
            // as the constructor's.
            if (names.GetCount() > 0 && Enclosing(*t) != Braces::Function)
                ErrorLog::OnError("the comment <ADD_FEATURE_MAPPING /> lies outside a function body, and the names "
                                  "of the run-time feature switches are assigned after it: move it into the body of "
                                  "the constructor",
                                  *t);
            t = &CommentEnd(*t)->AddTokenAfter(*BaseTransform::NewTextToken(mapping));
            mapped = true;
        }
    }
    // Without its markers the class that introduces DynamicFeatureConfig
    // would declare none of the enumerators the guards name, or leave the
    // switches without their names.
    NodeClassDef* cls = module.GetMainClass();
    // cls is not null here, since IsFeatureConfig is true only for a module with a main class. A
    // refinement or an equation without switches needs no markers.
    if (names.GetCount() == 0 || cls->IsRefinement() || (listed && mapped))
        return;
    // The error points at the class declaration's first token when there is one.
    Lex::Token* head = cls->GetClassDecl() ? cls->GetClassDecl()->GetFirstToken() : nullptr;
    // Only one error is given: the missing <ADD_FEATURES /> first, and the missing mapping only
    // once the list was placed.
    Str text = listed ? "DynamicFeatureConfig holds no comment <ADD_FEATURE_MAPPING />, after which the run-time "
                        "feature switches get their names: write `// <ADD_FEATURE_MAPPING />` in its constructor's body"
                      : "DynamicFeatureConfig holds no comment <ADD_FEATURES />, after which the run-time feature "
                        "switches are listed: write `// <ADD_FEATURES />` inside its enum of features";
    if (head)
        ErrorLog::OnError(text, *head);
    else
        ErrorLog::OnError(text);
}

// Passes the function's own parameters on, pairing each parameter node with the name token of the
// same index and skipping unnamed ones. For `(std::string s, int n, T& r, Args&&... a)` it gives
// `static_cast<decltype(s)&&>(s), n, r, static_cast<decltype(a)&&>(a)...`.
Str DynamicLayerCode::SwitchedOffArguments(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    Array<Lex::Token*> names = FuncHeadTokens::ParamNames(decl);
    Str arguments;
    for (int i = 0; params && i < names.GetCount(); ++i) {
        Node* param = params->GetParam(i);
        if (!names[i] || !param)
            continue;
        NodeType* type = param->GetKind() == NT_VAR_DECL ? static_cast<NodeVarDecl*>(param)->GetType() : nullptr;
        Str text = type ? type->AsString() : Str();
        // The pack's `...` is removed and trailing blanks trimmed, so that the text ends in its
        // last `&` or word for the reference test and IsBuiltinType sees only words.
        text.Replace("...", "");
        while (text.GetLength() > 0 && std::isspace(static_cast<unsigned char>(text.GetBuffer()[text.GetLength() - 1])))
            text = text.Left(text.GetLength() - 1);
        char const* name = Text(*names[i]);
        Lex::Token* before = PrevCode(names[i]);
        // A pack is recognised by the `...` token just before the name, not by the type text.
        bool const pack = before && before->type == Lex::TOK_ELLIPSIS;
        // A single `&` marks an lvalue reference, passed by name; a trailing `&&` does not.
        bool const lvalue = text.GetLength() > 0 && text.Right(1) == "&" && !(text.Right(2) == "&&");
        Str argument(name);
        // Any parameter that is neither an lvalue reference nor of a built-in type is cast to
        // decltype(name)&&, so it is passed on as an rvalue.
        if (!lvalue && !IsBuiltinType(text))
            argument.Format("static_cast<decltype(%s)&&>(%s)", name, name);
        if (pack)
            argument += "...";
        if (!arguments.IsEmpty())
            arguments += ", ";
        arguments += argument;
    }
    return arguments;
}

// Names a member template's own parameters, or gives an empty Str for a function that is not a
// member template or has an unnamed parameter: `template <class T, typename... Ts, int N = 3>`
// gives `<T, Ts..., N>`.
Str DynamicLayerCode::TemplateArguments(NodeFuncDecl& decl)
{
    Lex::Token* name = FuncHeadTokens::NameToken(decl);
    Lex::Token* open = nullptr;
    Lex::Token* close = nullptr;
    int const heads = name ? TemplateHead(name, open, close) : 0;
    if (heads == 0)
        return Str();
    // After the class, `template <class T> int A<T>::f()` is the class's
    // head: a member template is one whose declaration in the class has a
    // head, and its own is the last.
    if (decl.IsQualified()) {
        FuncInfo* info = decl.GetInfo();
        NodeFuncDecl* inClass = info ? info->GetDecl() : nullptr;
        Lex::Token* inClassName = inClass && inClass != &decl ? FuncHeadTokens::NameToken(*inClass) : nullptr;
        Lex::Token* ignoredOpen = nullptr;
        Lex::Token* ignoredClose = nullptr;
        if (!inClassName || TemplateHead(inClassName, ignoredOpen, ignoredClose) == 0)
            return Str();
    }
    // Each parameter is named by its last word before a default; `...`
    // marks a pack.
    Str arguments;
    Lex::Token* parameter = nullptr;
    bool pack = false, inDefault = false;
    int depth = 0;
    // Tracks bracket depth, so commas, `=` and words inside nested brackets or defaults such as
    // `A<int, 2>` neither split nor name parameters.
    for (Lex::Token* t = open->next(); t; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        // The closing `>` is tested before the bracket cases, so it ends the last parameter
        // instead of lowering the depth.
        bool const end = t == close;
        if (!end && (t->type == Lex::TOK_LESS || t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_CURLY ||
                     t->type == Lex::TOK_OPEN_SQUARE))
            ++depth;
        else if (!end && (t->type == Lex::TOK_GREATER || t->type == Lex::TOK_CLOSE_ROUND ||
                          t->type == Lex::TOK_CLOSE_CURLY || t->type == Lex::TOK_CLOSE_SQUARE))
            --depth;
        else if (!end && t->type == Lex::TOK_RSH)
            depth -= 2;
        else if (end || (depth == 0 && t->type == Lex::TOK_COMMA)) {
            // A parameter without a name, as in `template <class>`, cannot be passed on, so the
            // whole list is given up.
            if (!parameter)
                return Str();
            arguments += arguments.IsEmpty() ? "<" : ", ";
            arguments += Text(*parameter);
            if (pack)
                arguments += "...";
            parameter = nullptr;
            pack = inDefault = false;
            if (end)
                break;
        } else if (depth == 0 && t->type == Lex::TOK_ASSIGN) {
            // After `=` the words belong to the default and no longer change the parameter's name
            // or pack flag.
            inDefault = true;
        } else if (depth == 0 && !inDefault && t->type == Lex::TOK_ELLIPSIS) {
            pack = true;
        } else if (depth == 0 && !inDefault && t->type == Lex::TOK_ID) {
            parameter = t;
        }
    }
    if (!arguments.IsEmpty())
        arguments += ">";
    return arguments;
}

// The `noexcept` word after the parameter list, or null when there is none or it reads exactly
// `noexcept(false)`; `noexcept(true)` or `noexcept(x)` returns the word.
Lex::Token* DynamicLayerCode::NoexceptToken(NodeFuncDecl& decl)
{
    Lex::Token* word = FuncHeadTokens::FindAfterParams(
        decl, [](Lex::Token& t) { return FuncHeadTokens::TextIs(t, "noexcept"); });
    Lex::Token* open = word ? BaseTransform::NextNonWhite(word) : nullptr;
    Lex::Token* value = open && open->type == Lex::TOK_OPEN_ROUND ? BaseTransform::NextNonWhite(open) : nullptr;
    Lex::Token* close = value ? BaseTransform::NextNonWhite(value) : nullptr;
    if (close && close->type == Lex::TOK_CLOSE_ROUND && FuncHeadTokens::TextIs(*value, "false"))
        return nullptr;
    return word;
}

// Searches backwards from the name to the start of the declaration, bounded as in TemplateHead,
// for `constexpr` or `consteval`; null when neither precedes the name or the declaration has no
// name token.
Lex::Token* DynamicLayerCode::ConstexprToken(NodeFuncDecl& decl)
{
    Lex::Token* name = FuncHeadTokens::NameToken(decl);
    for (Lex::Token* t = PrevCode(name); t; t = PrevCode(t)) {
        if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY ||
            t->type == Lex::TOK_COLON)
            break;
        if (FuncHeadTokens::TextIs(*t, "constexpr") || FuncHeadTokens::TextIs(*t, "consteval"))
            return t;
    }
    return nullptr;
}
