#include "output/DynamicLayerCode.h"

#include "base/ErrorLog.h"
#include "base/Name.h"
#include "base/StringArray.h"
#include "compose/EquationFile.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "output/BaseTransform.h"
#include "output/ModuleIncludes.h"
#include "output/ModuleOutput.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "scanner/Token.h"

#include <cstring>
#include <string>
#include <unordered_set>

namespace {

char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

// The last token of the comment that holds the token: a block comment is
// scanned as "/*", one text per line and "*/", a line comment as "//" and
// its text.
Lex::Token* CommentEnd(Lex::Token& token)
{
    Lex::Token* t = &token;
    while (t->type != Lex::TOK_COMMENT_END && t->next() &&
           (t->next()->type == Lex::TOK_COMMENT_TEXT || t->next()->type == Lex::TOK_COMMENT_END))
        t = t->next();
    return t;
}

// The neighbour of a token, blanks, line breaks and comments passed over.
Lex::Token* Neighbour(Lex::Token& token, bool after)
{
    Lex::Token* t = after ? token.next() : token.prev();
    while (t && (t->type == Lex::TOK_WHITESPACE || (t->flags & Lex::Token::comment_flag)))
        t = after ? t->next() : t->prev();
    return t;
}

// Whether the name is declared as an enumerator: after "{" or "," and
// before ",", "=" or "}".
bool IsEnumerator(Lex::Token& name)
{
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
    int depth = 0;
    Lex::Token* open = token.prev();
    for (; open; open = open->prev()) {
        if (open->type == Lex::TOK_CLOSE_CURLY)
            ++depth;
        else if (open->type == Lex::TOK_OPEN_CURLY && depth-- == 0)
            break;
    }
    if (!open)
        return Braces::Other;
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
        if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return Braces::Other;
    }
    return Braces::Other;
}

bool IsFeatureConfig(FOPModule& module, Layer& layer)
{
    NodeClassDef* cls = module.GetMainClass();
    if (!cls)
        return false;
    Name* name = cls->GetName();
    Str const& layerName = layer.m_LayerName;
    static char const ending[] = "DynConditionalConfig";
    size_t n = sizeof(ending) - 1;
    return name && std::strcmp(name->c_str(), "DynamicFeatureConfig") == 0 && layerName.GetLength() >= n &&
           layerName.Right(n) == ending;
}

} // namespace

void DynamicLayerCode::AddGuard(Lex::Token& open, Layer& layer, Str const& fallback, FOPModule& module)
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
    Str text("\n\t    if (! (");
    text += conditions;
    text += ") ) ";
    text += fallback;
    text += ";";
    open.AddTokenAfter(*BaseTransform::NewTextToken(text));
    if (ModuleIncludes* includes = ModuleOutput::Of(module).GetIncludes())
        includes->AddHeaderInclude("Config");
}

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
    for (Lex::Token* t = module.GetFirstToken(); t && !enumerators.empty(); t = t->next())
        if (t->type == Lex::TOK_ID && IsEnumerator(*t) && enumerators.erase(Text(*t)))
            ErrorLog::OnError(Str("DynamicFeatureConfig declares ") + Text(*t) +
                                  ", the enumerator of the run-time feature switch '" + (Text(*t) + 8) +
                                  "' of the equation, which the tool inserts: rename it, or name the switch otherwise",
                              *t);
    bool listed = false, mapped = false;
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
            if (names.GetCount() > 0 && Enclosing(*t) != Braces::Enum)
                ErrorLog::OnError("the comment <ADD_FEATURES /> lies outside an enum, and the run-time feature "
                                  "switches are inserted after it as enumerators: move it into the enum of features",
                                  *t);
            t = &CommentEnd(*t)->AddTokenAfter(*BaseTransform::NewTextToken(features));
            listed = true;
        } else if (std::strstr(text, "<ADD_FEATURE_MAPPING />")) {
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
    if (names.GetCount() == 0 || cls->IsRefinement() || (listed && mapped))
        return;
    Lex::Token* head = cls->GetClassDecl() ? cls->GetClassDecl()->GetFirstToken() : nullptr;
    Str text = listed ? "DynamicFeatureConfig holds no comment <ADD_FEATURE_MAPPING />, after which the run-time "
                        "feature switches get their names: write `// <ADD_FEATURE_MAPPING />` in its constructor's body"
                      : "DynamicFeatureConfig holds no comment <ADD_FEATURES />, after which the run-time feature "
                        "switches are listed: write `// <ADD_FEATURES />` inside its enum of features";
    if (head)
        ErrorLog::OnError(text, *head);
    else
        ErrorLog::OnError(text);
}
