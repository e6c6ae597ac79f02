/*
 * Lists the versions of a method that the modules below a module in its refinement chain declare,
 * as one comma-separated text. List walks the chain, then takes each function's key from before
 * renaming through OriginalKey. It compares the name KeyName cuts from that key and appends the
 * file and line that Where reads from the name token.
 */
#include "output/LowerVersions.h"

#include "compose/FOPModule.h"
#include "output/FuncHeadTokens.h"
#include "output/ModuleOutput.h"
#include "output/TransformedFuncs.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/SimpleTU.h"
#include "scanner/Token.h"

#include <cstring>

Str LowerVersions::List(FOPModule& module, Str const& name)
{
    Array<FOPModule*> lower;
    for (FOPModule* m = module.GetRefinedModule(); m; m = m->GetRefinedModule())
        lower.Add(m);
    Str list;
    // Runs backwards, so the deepest refined module's versions come first; a module without a
    // parse unit adds nothing.
    for (int i = lower.GetCount(); i-- > 0;) {
        SimpleTU* tu = lower[i]->GetParseUnit();
        if (!tu)
            continue;
        for (int j = 0; j < tu->GetFuncDecls().GetCount(); ++j) {
            NodeFuncDecl* decl = tu->GetFuncDecls()[j];
            // Methods of nested classes are no versions of the class's own.
            NodeClassDef* main = lower[i]->GetMainClass();
            if (!decl || !decl->GetInfo() || (main && decl->GetClass() && decl->GetClass() != main))
                continue;
            Str key = OriginalKey(*lower[i], *decl);
            if (KeyName(key) != name)
                continue;
            if (!list.IsEmpty())
                list += ", ";
            list += key;
            Str where = Where(*decl);
            if (!where.IsEmpty())
                list += " at " + where;
        }
    }
    return list;
}

Str LowerVersions::OriginalKey(FOPModule& module, NodeFuncDecl& decl)
{
    // A transformed module records every function it handled under its key
    // before renaming.
    Str const* key = ModuleOutput::Of(module).GetTransformedFuncs().GetOldKey(decl);
    // Falls back to the function's current name when the module recorded no old key for it.
    return key ? *key : TransformedFuncs::GetFuncName(*decl.GetInfo());
}

// Drops a leading "pointcut " or "advice " and everything from the first "(", so "advice log(int)"
// gives "log"; a key without "(" stays whole.
Str LowerVersions::KeyName(Str const& key)
{
    char const* text = key.GetBuffer();
    for (char const* prefix : {"pointcut ", "advice "})
        if (strncmp(text, prefix, strlen(prefix)) == 0)
            text += strlen(prefix);
    char const* open = strchr(text, '(');
    Str name;
    name.SetData(text, open ? static_cast<size_t>(open - text) : strlen(text));
    return name;
}

Str LowerVersions::Where(NodeFuncDecl& decl)
{
    Lex::Token* token = FuncHeadTokens::NameToken(decl);
    // An empty result makes List add no " at " part.
    if (!token || token->location.empty())
        return Str();
    Str where;
    where.Format("%s:%d", token->location.filename().name(), token->location.line());
    return where;
}
