#include "compose/UndeclaredDefinitions.h"

#include "base/ErrorLog.h"
#include "base/Name.h"
#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeID.h"
#include "parser/SimpleTU.h"
#include "parser/SyntaxEdit.h"
#include "scanner/Token.h"

#include <cstring>
#include <unordered_map>
#include <string>
#include <vector>

namespace {

// "f(int) const": the name, the parameter types and the qualifiers.
Str Key(FuncInfo& f)
{
    Str key = f.GetStrName() + "(" + (f.GetParams() ? f.GetParams()->TypesAsString() : Str()) + ")";
    if (!f.GetQualifiers().IsEmpty())
        key += " " + f.GetQualifiers();
    return key;
}

Lex::Token* HeadToken(NodeFuncDecl& decl)
{
    if (Lex::Token* t = decl.GetToken())
        return t;
    NodeID* id = decl.GetNameNode();
    return id ? id->GetFirstToken() : nullptr;
}

Str Where(NodeFuncDecl& decl)
{
    Lex::Token* token = HeadToken(decl);
    if (!token || token->location.empty())
        return Str();
    Str where;
    where.Format("%s:%d", token->location.filename().name(), token->location.line());
    return where;
}

// `template <>` in front of the head: an explicit specialization, which
// the compiler matches with its member template.
bool IsExplicitSpecialization(NodeFuncDecl& decl)
{
    static char const* const head[] = {">", "<", "template"};
    int words = 0;
    for (Lex::Token* t = decl.GetToken() ? decl.GetToken()->prev() : nullptr; t && words < 3; t = t->prev()) {
        if (SyntaxEdit::IsSkipped(*t) || t->type == Lex::TOK_INLINE || t->type == Lex::TOK_STATIC ||
            (t->text && std::strcmp(t->text->text, "constexpr") == 0))
            continue;
        if (!t->text || std::strcmp(t->text->text, head[words]) != 0)
            return false;
        ++words;
    }
    return words == 3;
}

// The in-class declarations named name in the class's modules, listed.
Str Versions(TransformedModule& cls, Str const& name)
{
    Str list;
    for (int m = 0; m < cls.GetModules().GetCount(); ++m) {
        SimpleTU* tu = cls.GetModules()[m]->GetParseUnit();
        for (int i = 0; tu && i < tu->GetFuncDecls().GetCount(); ++i) {
            NodeFuncDecl* decl = tu->GetFuncDecls()[i];
            FuncInfo* f = decl ? decl->GetInfo() : nullptr;
            if (!f || decl->IsQualified() || f->GetStrName() != name)
                continue;
            if (!list.IsEmpty())
                list += ", ";
            list += Key(*f) + " at " + Where(*decl);
        }
    }
    return list;
}

} // namespace

namespace {

// A version of a method: a module's declaration of it in its class, at the
// module's place in the class.
struct Version {
    int m_Module;
    NodeFuncDecl* m_pDecl;
    // A body in its class or after it, or a definition in another module
    // (also `X::X() = default;`).
    bool m_bBody;
    bool HasBody() const { return m_bBody; }
};

// The versions of f in the class's modules, bottom first; bound holds those
// that took a definition of another module.
std::vector<Version> VersionsOf(Array<FOPModule*>& modules, FuncInfo& f,
                                std::unordered_map<FuncInfo const*, NodeFuncDecl*> const& bound)
{
    std::vector<Version> versions;
    for (int k = 0; k < modules.GetCount(); ++k)
        if (NodeFuncDecl* decl = modules[k]->GetMethod(f); decl && decl->GetInfo()) {
            FuncInfo* info = decl->GetInfo();
            bool const body = info->GetDef() || bound.count(info) || SyntaxEdit::DefaultedOrDeleted(*decl);
            versions.push_back(Version{k, decl, body});
        }
    return versions;
}

// The version that a definition after the class in module `at` gives its
// body: the one its module sees (the highest declared below it) when that
// has none, else the lowest one above it when that has none. Versions without a body one after
// the other are one method, whose body the top one takes. -1 when every
// version has a body.
int BoundVersion(std::vector<Version> const& versions, int at)
{
    auto runTop = [&versions](size_t i) {
        while (i + 1 < versions.size() && !versions[i + 1].HasBody())
            ++i;
        return static_cast<int>(i);
    };
    int below = -1;
    int above = -1;
    for (size_t i = 0; i < versions.size(); ++i) {
        if (versions[i].m_Module < at)
            below = static_cast<int>(i);
        else if (versions[i].m_Module > at && above < 0)
            above = static_cast<int>(i);
    }
    if (below >= 0 && !versions[static_cast<size_t>(below)].HasBody())
        return runTop(static_cast<size_t>(below));
    if (above >= 0 && !versions[static_cast<size_t>(above)].HasBody())
        return runTop(static_cast<size_t>(above));
    // A version further below would take a body that the layers between
    // replace already.
    return -1;
}

void Report(FOPModule& module, NodeFuncDecl& decl, Str const& text, TransformedModule& cls)
{
    Lex::Token* at = HeadToken(decl);
    // A mixin's mistake stands once, for all the classes that take it.
    if (at && module.IsMixin() && !at->location.empty()) {
        ErrorLog::OnErrorOnce(text, at->location.filename().name(), at->location.line());
        cls.SetHasError(true);
    } else if (at)
        ErrorLog::OnError(text, *at);
    else
        module.PrintError(text, 0);
}

} // namespace

bool UndeclaredDefinitions::Bind(TransformedModule& cls)
{
    Array<FOPModule*>& modules = cls.GetModules();
    // The definition that gave each version its body, for the message of a
    // second one.
    std::unordered_map<FuncInfo const*, NodeFuncDecl*> boundBy;
    bool ok = true;
    for (int m = 0; m < modules.GetCount(); ++m) {
        FOPModule& module = *modules[m];
        SimpleTU* tu = module.GetParseUnit();
        if (!tu || module.IsJavaLike() || module.IsUsedAsMixin() || !module.GetMainClass())
            continue;
        for (int i = 0; i < tu->GetFuncDecls().GetCount(); ++i) {
            NodeFuncDecl* decl = tu->GetFuncDecls()[i];
            FuncInfo* f = decl ? decl->GetInfo() : nullptr;
            if (!f || f->GetDecl() != decl || !decl->IsQualified() || decl->GetClass() != module.GetMainClass() ||
                f->GetAopType() != AOPInfo::AOP_NONE || IsExplicitSpecialization(*decl))
                continue;
            QualName* qualName = decl->GetQualName();
            Str text("definition of ");
            std::string named = qualName ? qualName->c_str() : Key(*f).GetBuffer();
            // A mixin's module names its own class, which reads as the class
            // that takes it.
            Str owner = cls.GetName();
            if (module.IsMixin()) {
                owner = Str("mixin ") + module.GetMixinName();
                size_t const scope = named.rfind("::");
                if (scope != std::string::npos)
                    named = "::" + std::string(module.GetMixinName().GetBuffer()) + named.substr(scope);
            }
            // The qualified name of a destructor lacks its `~`.
            size_t const last = named.rfind("::");
            if (qualName && f->IsDestructor() && last != std::string::npos)
                named = named.substr(0, last + 2) + f->GetStrName().GetBuffer();
            text += named.c_str();
            text += " without declaration: ";
            std::vector<Version> versions = VersionsOf(modules, *f, boundBy);
            int const bound = BoundVersion(versions, m);
            if (versions.empty()) {
                Str list = Versions(cls, f->GetStrName());
                text += "no layer declares " + Key(*f) + " in " + (module.IsMixin() ? owner : "class " + owner) +
                        "; declare it in the class of this module or of a higher layer";
                if (!list.IsEmpty())
                    text += ", or give the definition the parameter types and qualifiers of a declared version: " +
                            list;
            } else if (bound < 0) {
                // The version this module sees, else the lowest one.
                NodeFuncDecl* declared = versions.front().m_pDecl;
                for (Version const& v : versions)
                    if (v.m_Module < m)
                        declared = v.m_pDecl;
                FuncInfo* other = declared->GetInfo();
                auto earlier = boundBy.find(other);
                if (earlier != boundBy.end())
                    text += Key(*f) + " is defined after the class already at " + Where(*earlier->second) +
                            "; define it once, or declare it in this module's class to refine it";
                else {
                    text += Where(*declared) + " declares " + Key(*f) + " and defines it already; to refine it, "
                            "declare it in this module's class too";
                    if (f->IsConstructor() || f->IsDestructor())
                        text += Str(": the lower ") + (f->IsConstructor() ? "constructor runs by itself before it"
                                                                          : "destructor runs by itself after it");
                    else
                        text += ", and call the lower version with super::" + f->GetStrName() + "(..)";
                }
            } else {
                Version const& version = versions[static_cast<size_t>(bound)];
                FuncInfo* target = version.m_pDecl->GetInfo();
                FOPModule* owning = modules[version.m_Module];
                FuncInfo* lower = target->GetRefined();
                FOPModule* lowerModule = lower ? lower->GetModule() : nullptr;
                int lowerAt = -1;
                for (int k = 0; lowerModule && k < modules.GetCount(); ++k)
                    if (modules[k] == lowerModule)
                        lowerAt = k;
                if (lowerAt > m && lower->GetDecl()) {
                    // Its module is composed before the lower version's, whose
                    // name it would call.
                    text += "it gives its body to the version at " + Where(*version.m_pDecl) +
                            ", which refines the version at " + Where(*lower->GetDecl()) +
                            " of a layer above this one; define it in that layer or above";
                } else if (cls.GetScheme().IsPerUnit() &&
                           owning->GetBindingUnitName() != module.GetBindingUnitName()) {
                    text = "definition of " + Str(named.c_str()) + " after the class in binding unit " +
                           module.GetBindingUnitName() + " gives its body to the version at " +
                           Where(*version.m_pDecl) + " of binding unit " + owning->GetBindingUnitName() +
                           ", whose class is another; define it in a layer of that unit, or in the class";
                } else {
                    // The definition is that version's from now on: it is
                    // renamed and refined with it.
                    decl->SetInfo(*target);
                    if (NodeFuncDef* def = decl->GetDef())
                        target->SetDef(def);
                    cls.AddDefinitionElsewhere(*target, *decl);
                    boundBy.emplace(target, decl);
                    continue;
                }
            }
            ok = false;
            Report(module, *decl, text, cls);
        }
    }
    return ok;
}
