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

bool UndeclaredDefinitions::Check(TransformedModule& cls)
{
    Array<FOPModule*>& modules = cls.GetModules();
    // The first definition without declaration of each method.
    std::unordered_map<std::string, NodeFuncDecl*> defined;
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
            Lex::Token* at = HeadToken(*decl);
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
            // A declaration of the method, one with a body if there is one.
            NodeFuncDecl* declared = nullptr;
            for (int k = 0; k < modules.GetCount(); ++k) {
                NodeFuncDecl* other = modules[k]->GetMethod(*f);
                if (other && (!declared || other->GetInfo()->GetDef()))
                    declared = other;
                if (declared && declared->GetInfo()->GetDef())
                    break;
            }
            std::string key = Key(*f).GetBuffer();
            auto first = defined.find(key);
            if (!declared) {
                Str versions = Versions(cls, f->GetStrName());
                text += "no layer declares " + Key(*f) + " in " + (module.IsMixin() ? owner : "class " + owner) +
                        "; declare it in the class of this module or of a higher layer";
                if (!versions.IsEmpty())
                    text += ", or give the definition the parameter types and qualifiers of a declared version: " +
                            versions;
            } else if (FuncInfo* other = declared->GetInfo(); other && other->GetDef()) {
                text += Where(*declared) + " declares " + Key(*f) + " and defines it already; to refine it, "
                        "declare it in this module's class too";
                if (f->IsConstructor() || f->IsDestructor())
                    text += Str(": the lower ") +
                            (f->IsConstructor() ? "constructor runs by itself before it" : "destructor runs by "
                                                                                          "itself after it");
                else
                    text += ", and call the lower version with super::" + f->GetStrName() + "(..)";
            } else if (first != defined.end()) {
                text += Key(*f) + " is defined after the class already at " + Where(*first->second) +
                        "; define it once, or declare it in this module's class to refine it";
            } else {
                defined.emplace(key, decl);
                continue;
            }
            ok = false;
            // A mixin's mistake stands once, for all the classes that take it.
            if (at && module.IsMixin() && !at->location.empty()) {
                ErrorLog::OnErrorOnce(text, at->location.filename().name(), at->location.line());
                cls.SetHasError(true);
            }
            else if (at)
                ErrorLog::OnError(text, *at);
            else
                module.PrintError(text, 0);
        }
    }
    return ok;
}
