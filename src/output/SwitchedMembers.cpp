/*
 * Makes the initialisation of members depend on a layer's run-time feature switch. While the
 * switch is off, a member initialised by this module gets `T()` instead, provided T can be
 * default-constructed. A per-layer helper, the maker, is put once into the module's main class.
 * Each initialiser is then wrapped in a lambda that is passed to the maker along with the layer's
 * condition. CollectMembers fills a table of each member's declarations across the class's
 * modules, once, and IsPlain and RefuseLowerDefault read that table. Both wrapping methods finish
 * their token scan before inserting anything.
 */
#include "output/SwitchedMembers.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/DynamicLayerCode.h"
#include "output/ModuleIncludes.h"
#include "output/ModuleOutput.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeID.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeVarDecl.h"
#include "parser/SimpleTU.h"
#include "scanner/Token.h"

#include <vector>

namespace {

char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

// Every scan below looks only at tokens that are not skipped and have text.
bool IsCode(Lex::Token const& token) { return !BaseTransform::IsSkipped(token) && *Text(token); }

Lex::Token* NextCode(Lex::Token* t)
{
    for (t = t ? t->next() : nullptr; t && !IsCode(*t); t = t->next()) {
    }
    return t;
}

bool Opens(Lex::Token const& t)
{
    return t.type == Lex::TOK_OPEN_ROUND || t.type == Lex::TOK_OPEN_CURLY || t.type == Lex::TOK_OPEN_SQUARE;
}

bool Closes(Lex::Token const& t)
{
    return t.type == Lex::TOK_CLOSE_ROUND || t.type == Lex::TOK_CLOSE_CURLY || t.type == Lex::TOK_CLOSE_SQUARE;
}

// The bracket that closes the one at open; null when none does.
Lex::Token* Matching(Lex::Token& open)
{
    // Counts all three bracket kinds together: from `(a[1])` at `(`, the depth goes 1, 2, 1, 0,
    // and the final `)` is returned.
    int depth = 0;
    for (Lex::Token* t = &open; t; t = t->next()) {
        if (!IsCode(*t))
            continue;
        if (Opens(*t))
            ++depth;
        else if (Closes(*t) && --depth == 0)
            return t;
    }
    return nullptr;
}

bool SameFile(Lex::Token const& a, Lex::Token const& b)
{
    return a.location.same_file(b.location);
}

} // namespace

// The maker's name joins a fixed prefix with the layer's transformed name, so each layer's helpers
// have their own name. The condition is the layer's switch expression from DynamicLayerCode.
SwitchedMembers::SwitchedMembers(FOPModule& module, Layer& layer, TransformedModule& cls)
    : m_Module(module), m_Layer(layer), m_Class(cls), m_bMakerAdded(false), m_bCollected(false)
{
    m_Maker = "mosa_switched_";
    m_Maker += BaseTransform::GetTransformedLayerName(module.GetRenameLayerName());
    m_Condition = DynamicLayerCode::Condition(layer);
}

// Runs once per object. A name is plain only if every declaration of it is non-static, not a
// reference and not an array. module comes from the first declaration found and is null when that
// is this module's own. lowerDefault keeps the first declaration's initialiser token, or failing
// that the first later one found.
void SwitchedMembers::CollectMembers()
{
    if (m_bCollected)
        return;
    m_bCollected = true;
    Array<FOPModule*>& modules = m_Class.GetModules();
    for (int m = 0; m < modules.GetCount(); ++m) {
        SimpleTU* tu = modules[m] ? modules[m]->GetParseUnit() : nullptr;
        ClassDB* db = tu ? tu->db() : nullptr;
        for (int i = 0; db && i < db->GetMemberVars().GetCount(); ++i) {
            MemberVarInfo* field = db->GetMemberVars()[i];
            if (!field)
                continue;
            TypeInfo* type = field->GetType();
            bool plain = type && !type->IsStatic() && type->GetIndirection() != TypeInfo::REFERENCE &&
                         type->GetIndirection() != TypeInfo::RVALUE_REFERENCE;
            NodeAssignment* node = field->GetNode();
            NodeID* id = node ? node->GetID() : nullptr;
            // The code token after the declarator's name reveals an array (`[`) or an initialiser
            // (`=` or `{`).
            Lex::Token* after = id && id->GetLastToken() ? NextCode(id->GetLastToken()) : nullptr;
            if (after && after->type == Lex::TOK_OPEN_SQUARE)
                plain = false;
            bool const initialized = after && (after->type == Lex::TOK_ASSIGN || after->type == Lex::TOK_OPEN_CURLY);
            // The fields in order: plain, the declaring module (null for this module), and the
            // initialiser's first token.
            Member member{plain, modules[m] == &m_Module ? nullptr : modules[m], initialized ? after : nullptr};
            auto [at, fresh] = m_Members.emplace(field->GetNameText(), member);
            if (!fresh) {
                at->second.plain = at->second.plain && plain;
                if (!at->second.lowerDefault)
                    at->second.lowerDefault = member.lowerDefault;
            }
        }
    }
}

bool SwitchedMembers::IsPlain(char const* name)
{
    CollectMembers();
    auto found = m_Members.find(name);
    // An unknown name is not plain, so it is never wrapped.
    return found != m_Members.end() && found->second.plain;
}

bool SwitchedMembers::RefuseLowerDefault(Lex::Token& name)
{
    CollectMembers();
    auto found = m_Members.find(Text(name));
    // Reports an error when the name's first recorded declaration lies in another module and a
    // declaration carries an initialiser. Returning true makes the caller leave the entry
    // unwrapped; no code is changed here.
    if (found == m_Members.end() || !found->second.module || !found->second.lowerDefault)
        return false;
    Lex::Token const& at = *found->second.lowerDefault;
    Str text;
    text.Format("%s is initialized here, in layer %s with a run-time feature switch, and by its default member "
                "initializer in layer %s (%s:%d): while the switch is off the constructor cannot fall back on that "
                "one; assign %s in the constructor's body instead",
                Text(name), m_Layer.m_LayerName.GetBuffer(),
                found->second.module->GetLayer() ? found->second.module->GetLayer()->m_LayerName.GetBuffer() : "",
                at.location.filename().name(), at.location.line(), Text(name));
    ErrorLog::OnError(text, name);
    return true;
}

bool SwitchedMembers::IsPlainDeclarator(Lex::Token& name)
{
    // `T& m = ..`, `T&& m = ..` and `T m[2] = {..}`; a static member is
    // passed over by its declaration's word.
    Lex::Token* before = name.prev();
    while (before && !IsCode(*before))
        before = before->prev();
    Lex::Token* after = NextCode(&name);
    return !(before && (before->type == Lex::TOK_AND || before->type == Lex::TOK_AND_AND)) &&
           !(after && after->type == Lex::TOK_OPEN_SQUARE);
}

void SwitchedMembers::AddMaker()
{
    if (m_bMakerAdded)
        return;
    // The flag is set before the body is looked up, so a class without a body is not tried again.
    // The Config include is added even in that case.
    m_bMakerAdded = true;
    if (ModuleIncludes* includes = ModuleOutput::Of(m_Module).GetIncludes())
        includes->AddHeaderInclude("Config");
    NodeClassDef* cls = m_Module.GetMainClass();
    NodeBlock* body = cls ? cls->GetBody() : nullptr;
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (!open)
        return;
    // The `long` overload calls make whatever the switch says, so a member without `T()` is always
    // initialised. `_value` is only declared, since it is used inside decltype alone.
    char const* name = m_Maker.GetBuffer();
    // Overload resolution prefers the first (int for 0) unless T() does
    // not compile.
    Str text;
    // The parameters' names shadow none of a class template's.
    text.Format("\n    template <class mosa_T, class mosa_M> static auto %s(bool on, mosa_M make, int)"
                " -> decltype(static_cast<void>(mosa_T()), make()) { if (!on) return mosa_T(); return make(); }"
                "\n    template <class mosa_T, class mosa_M> static mosa_T %s(bool, mosa_M make, long) "
                "{ return make(); }"
                "\n    template <class mosa_T> static mosa_T %s_value(mosa_T const*);",
                name, name, name);
    open->AddTokenAfter(*BaseTransform::NewTextToken(text));
}

// With expression set, first..last is the value itself and the wrap goes around it. Otherwise
// first and last are a constructor entry's brackets and the wrap goes inside them. Example: `= 5`
// becomes `= maker<decltype(m)>(cond, [&]() ->
// decltype(maker_value(static_cast<decltype(m)*>(nullptr))) { return 5; }, 0)`.
void SwitchedMembers::Wrap(char const* name, Lex::Token& first, Lex::Token& last, bool expression)
{
    AddMaker();
    Str before;
    // The made value's type is the member's without a top-level const,
    // which a return type would ignore (with a warning).
    before.Format("%s<decltype(%s)>(%s, [&]() -> decltype(%s_value(static_cast<decltype(%s)*>(nullptr)))"
                  " { return ",
                  m_Maker.GetBuffer(), name, m_Condition.GetBuffer(), m_Maker.GetBuffer(), name);
    if (expression) {
        first.AddTokenBefore(*BaseTransform::NewTextToken(before));
        last.AddTokenAfter(*BaseTransform::NewTextToken("; }, 0)"));
        return;
    }
    // Inside the brackets, which end the initializer list's range: the
    // entry moves with the list to a higher constructor.
    Str type;
    // `m(a, b)` becomes `m(maker<decltype(m)>(cond, [&]() -> .. { return decltype(m)(a, b); },
    // 0))`. Braces give `decltype(m){a, b}` and close with `}; }, 0)`.
    type.Format("decltype(%s)%s", name, first.type == Lex::TOK_OPEN_CURLY ? "{" : "(");
    first.AddTokenAfter(*BaseTransform::NewTextToken(before + type));
    last.AddTokenBefore(*BaseTransform::NewTextToken(first.type == Lex::TOK_OPEN_CURLY ? "}; }, 0)" : "); }, 0)"));
}

void SwitchedMembers::WrapConstructorInitializers(NodeFuncDef& def)
{
    NodeInitDecl* init = def.GetInitDecl();
    NodeBlock* body = def.GetBody();
    Lex::Token* own = body ? body->GetFirstToken() : nullptr;
    // Needs both an initialiser list and a body, because the body's brace is what marks the tokens
    // written in this module's file.
    if (!init || !init->GetFirstToken() || !init->GetLastToken() || !own)
        return;
    // Each entry `name(..)` or `name{..}` written in this module; the
    // entries of lower constructors moved here stay as they are.
    struct Entry {
        Lex::Token* name;
        Lex::Token* open;
        Lex::Token* close;
    };
    std::vector<Entry> entries;
    Lex::Token* last = init->GetLastToken();
    // Each round starts at the code token after t: after the list's first token at the start, then
    // after each top-level comma. An entry that is not an identifier followed by a matched bracket
    // is passed over but still skipped past.
    for (Lex::Token* t = init->GetFirstToken(); t;) {
        Lex::Token* name = NextCode(t);
        if (!name)
            break;
        Lex::Token* open = name->type == Lex::TOK_ID ? NextCode(name) : nullptr;
        Lex::Token* close = open && Opens(*open) ? Matching(*open) : nullptr;
        // Only entries written in the body's file, not refused and plain are kept. An entry that
        // is refused keeps its error and its text.
        if (close && SameFile(*name, *own) && !RefuseLowerDefault(*name) && IsPlain(Text(*name)))
            entries.push_back(Entry{name, open, close});
        // On to the next `,` outside brackets.
        int depth = 0;
        Lex::Token* at = name;
        for (; at; at = at->next()) {
            if (!IsCode(*at))
                continue;
            if (Opens(*at))
                ++depth;
            else if (Closes(*at))
                --depth;
            if ((depth == 0 && at->type == Lex::TOK_COMMA) || at == last)
                break;
        }
        if (!at || at == last)
            break;
        t = at;
    }
    // Wrapping waits until the scan is done, so the scan sees only the tokens as written.
    for (Entry const& entry : entries)
        Wrap(Text(*entry.name), *entry.open, *entry.close, false);
}

void SwitchedMembers::WrapDefaultInitializers()
{
    NodeClassDef* cls = m_Module.GetMainClass();
    NodeBlock* body = cls ? cls->GetBody() : nullptr;
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    Lex::Token* end = body ? body->GetLastToken() : nullptr;
    if (!open || !end)
        return;
    struct Initializer {
        Lex::Token* name;
        Lex::Token* first;
        Lex::Token* last;
        bool expression;
    };
    std::vector<Initializer> found;
    // One member declaration after the other: a function (a `(` before any
    // initializer), a nested type, a static member, an alias, a friend, a
    // template or a bit-field holds no default member initializer to wrap.
    Lex::Token* name = nullptr;
    // name is the last identifier outside template brackets, function marks that a top-level `(`
    // was seen, other marks a keyword or `:` of a declaration that is not a plain data member, and
    // angles counts open `<`. Example: in `int a = 1, b{2};` both `= 1` and `{2}` are recorded.
    bool function = false, other = false;
    int angles = 0;
    auto next = [&]() {
        name = nullptr;
        function = other = false;
        angles = 0;
    };
    for (Lex::Token* t = NextCode(open); t && t != end; t = NextCode(t)) {
        switch (t->type) {
        case Lex::TOK_SEMI_COLON:
            next();
            continue;
        case Lex::TOK_PUBLIC:
        case Lex::TOK_PRIVATE:
        case Lex::TOK_PROTECTED: {
            Lex::Token* colon = NextCode(t);
            // An access label resets the state only before any name. Without a following `:` the
            // word is passed over.
            if (colon && colon->type == Lex::TOK_COLON && !name) {
                t = colon;
                next();
                continue;
            }
            break;
        }
        case Lex::TOK_STATIC:
        case Lex::TOK_TYPEDEF:
        case Lex::TOK_USING:
        case Lex::TOK_FRIEND:
        case Lex::TOK_TEMPLATE:
        case Lex::TOK_ENUM:
        case Lex::TOK_STRUCT:
        case Lex::TOK_CLASS:
        case Lex::TOK_UNION:
        case Lex::TOK_COLON:
            other = true;
            continue;
        case Lex::TOK_LESS:
            ++angles;
            continue;
        case Lex::TOK_GREATER:
            --angles;
            continue;
        // `>>` closes two template argument lists, as in `std::vector<std::vector<int>> v`.
        case Lex::TOK_RSH:
            angles -= 2;
            continue;
        case Lex::TOK_ID:
            // An identifier inside template arguments is not the declarator's name: in
            // `std::map<K, V> m` the name ends up as m.
            if (angles <= 0)
                name = t;
            continue;
        default:
            break;
        }
        // The first top-level `(` makes the declaration a function, and its parameters are skipped
        // whole. A later `(` is handled by the next test.
        if (t->type == Lex::TOK_OPEN_ROUND && angles <= 0 && !function) {
            function = true;
            t = Matching(*t);
            if (!t)
                break;
            continue;
        }
        // Every bracket is skipped whole except a `{` right after a data member's name at top
        // level.
        if (Opens(*t) && (t->type != Lex::TOK_OPEN_CURLY || function || other || !name || angles > 0)) {
            // A function body ends its declaration; a nested type's body
            // and a parameter list do not.
            bool const ends = t->type == Lex::TOK_OPEN_CURLY && function;
            t = Matching(*t);
            if (!t)
                break;
            if (ends)
                next();
            continue;
        }
        // What remains is `m{..}` of a data declaration, which is recorded with its braces.
        if (t->type == Lex::TOK_OPEN_CURLY) {
            Lex::Token* close = Matching(*t);
            if (!close)
                break;
            if (IsPlainDeclarator(*name))
                found.push_back(Initializer{name, t, close, false});
            // After `m{..}` a `,` may start another declarator, so only the name is cleared.
            name = nullptr;
            t = close;
            continue;
        }
        if (t->type == Lex::TOK_ASSIGN && angles <= 0) {
            // `= 0`, `= default` and `= delete` of a function; else the
            // value runs to the `,` or `;` outside brackets.
            Lex::Token* first = NextCode(t);
            Lex::Token* last = nullptr;
            // A `<` after a name opens template arguments, whose commas
            // are no declarators' (`std::map<int, int>{}`).
            int depth = 0, arguments = 0;
            Lex::Token* previous = nullptr;
            Lex::Token* at = first;
            for (; at && at != end; previous = at, at = NextCode(at)) {
                if (Opens(*at))
                    ++depth;
                else if (Closes(*at))
                    --depth;
                else if (at->type == Lex::TOK_LESS && previous && previous->type == Lex::TOK_ID)
                    ++arguments;
                else if (at->type == Lex::TOK_GREATER && arguments > 0)
                    --arguments;
                else if (at->type == Lex::TOK_RSH && arguments > 0)
                    arguments = arguments > 1 ? arguments - 2 : 0;
                else if (depth == 0 && at->type == Lex::TOK_SEMI_COLON)
                    break;
                else if (depth == 0 && arguments == 0 && at->type == Lex::TOK_COMMA)
                    break;
                // last is the value's final code token: for `= f(a, b);` it is `)`.
                last = at;
            }
            // A value that runs into the class's closing brace, or a missing token, ends the whole
            // scan.
            if (!at || at == end)
                break;
            if (!function && !other && name && first && last && IsPlainDeclarator(*name))
                found.push_back(Initializer{name, first, last, true});
            name = nullptr;
            // Stepping back before `;` lets the next round see it and reset the state. At a `,`
            // only name is cleared, so the next declarator keeps this declaration's function and
            // other flags.
            t = at->type == Lex::TOK_SEMI_COLON ? at->prev() : at;
            continue;
        }
    }
    for (Initializer const& init : found) {
        if (init.expression) {
            Wrap(Text(*init.name), *init.first, *init.last, true);
        } else {
            // `m{..}` becomes `m = maker(..)`: a class with a list
            // constructor would take the made value for a list element.
            init.first->AddTokenBefore(*BaseTransform::NewTextToken(" ="));
            // Both inserts land right before `{`: first the wrap's prefix, then `decltype(m)`,
            // which ends up between `return ` and the brace. So `int m{2};` becomes `int m =
            // maker<decltype(m)>(cond, [&]() -> .. { return decltype(m){2}; }, 0);`.
            Wrap(Text(*init.name), *init.first, *init.last, true);
            // The braces stay the made value's: `return decltype(m){..}`.
            Str type;
            type.Format("decltype(%s)", Text(*init.name));
            init.first->AddTokenBefore(*BaseTransform::NewTextToken(type));
        }
    }
}
