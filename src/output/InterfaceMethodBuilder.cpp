/*
 * Turns a module's member functions into forwarding methods in the composed class's interface. The
 * FuncNode overloads turn away constructors, destructors, allocation functions, member templates
 * and functions whose parameters cannot be named; AddInterfaceMethod also turns away private ones.
 * They build a signature key and declaration text through FuncDeclText and pass them to the text
 * overload. That overload records each signature in the decorator's signature set and makes a
 * method only on first sight. A non-static method calls the object from GetSuper_<module>(); a
 * static one forwards through a layer-interface parameter and the layer decorators.
 */
#include "output/InterfaceMethodBuilder.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/ClassInterface.h"
#include "output/ClassOutput.h"
#include "output/DeclText.h"
#include "output/DecoratorTransform.h"
#include "output/FuncDeclText.h"
#include "output/LayerDecorator.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/SimpleTU.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The name wanted, with "_" appended while it is one of the parameter
// names, so that a generated local or parameter does not hide the user's.
Str FreeName(char const* wanted, Str const& paramNames)
{
    // Example: with parameters "below, x", "below" is taken and becomes "below_". With "belowX" it
    // stays "below", because the match is not a whole word.
    std::string name = wanted;
    auto taken = [&](std::string const& word) {
        char const* text = paramNames.GetBuffer();
        for (char const* p = std::strstr(text, word.c_str()); p; p = std::strstr(p + 1, word.c_str())) {
            auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
            if ((p == text || !part(p[-1])) && !part(p[word.size()]))
                return true;
        }
        return false;
    };
    while (taken(name))
        name += "_";
    return Str(name.c_str());
}

// A signature key of a const member function: "const" right after the
// parameters (not in a trailing return type).
bool IsConstSignature(Str const& signature)
{
    // Looks only past the last `)`. For "int f(int) const" the word after the spaces is "const"
    // and ends the text, so the result is true. "const&" also passes, but "constexpr" fails,
    // because the sixth character must end the word.
    char const* word = std::strrchr(signature.GetBuffer(), ')');
    if (!word)
        return false;
    for (++word; *word == ' '; ++word)
        ;
    return std::strncmp(word, "const", 5) == 0 && (word[5] == '\0' || word[5] == ' ' || word[5] == '&');
}

void Warn(FOPModule& module, NodeFuncDecl& decl, Str const& text)
{
    // Reports at the declaration's report token when there is one, else as a warning of the whole
    // module.
    if (Lex::Token* token = FuncDeclText::GetReportToken(decl))
        ErrorLog::OnWarning(text, *token);
    else
        module.PrintWarning(text, 0);
}

} // namespace

InterfaceMethodBuilder::InterfaceMethodBuilder(DecoratorTransform& decorator)
    : m_pDecorator(&decorator), m_pModule(decorator.GetFopModule()), m_pClass(decorator.GetClass()),
      m_pSignatures(decorator.GetSignatures()), m_pLayer(decorator.GetLayer())
{
}

bool InterfaceMethodBuilder::AddInterfaceMethodSignature(Str const& signature)
{
    // A trace of the interface's making: to the log only, with the class
    // and the module's file.
    Str where = "class " + m_pModule->GetName() + ", ";
    Str file = m_pModule->GetSourcePath();
    if (m_pSignatures && m_pSignatures->Contains(signature)) {
        ErrorLog::OnInfo(where + "already there: " + signature, file);
        return false;
    }
    ErrorLog::OnInfo(where + "not found: " + signature, file);
    // Without a signature set every signature counts as new and nothing is recorded.
    if (m_pSignatures)
        m_pSignatures->Add(signature);
    return true;
}

bool InterfaceMethodBuilder::HasInterfaceMethod(FuncInfo& f)
{
    NodeFuncDecl* decl = f.GetDecl();
    std::vector<Str> added;
    Str names;
    // The tests short-circuit, so NameParams runs only for a function that passed all the others;
    // added and names are scratch output.
    return decl && !f.IsConstructor() && !f.IsDestructor() && f.GetAccess() != ACCESS_PRIVATE &&
           !FuncDeclText::IsAllocationFunction(f) && !FuncDeclText::IsMemberTemplate(*decl) &&
           FuncDeclText::NameParams(decl->GetParams(), added, names);
}

bool InterfaceMethodBuilder::AddInterfaceMethod(FuncNode& func)
{
    NodeFuncDecl* decl = func.GetDecl();
    FuncInfo* f = decl ? decl->GetInfo() : nullptr;
    // Returns true for a function that gets no method: passing it over is not a failure.
    if (!f || f->IsConstructor() || f->IsDestructor() || f->GetAccess() == ACCESS_PRIVATE ||
        FuncDeclText::IsAllocationFunction(*f))
        return true;
    if (FuncDeclText::IsMemberTemplate(*decl)) {
        Warn(*m_pModule, *decl, "member template " + f->GetStrName() + ": no interface method is generated for it");
        return true;
    }
    NodeFuncParams* params = decl->GetParams();
    std::vector<Str> added;
    Str paramNames;
    if (!FuncDeclText::NameParams(params, added, paramNames, true)) {
        Warn(*m_pModule, *decl,
             "unnamed parameter in " + f->GetStrName() + ": no interface method is generated for it");
        return true;
    }
    Str signature = FuncDeclText::GetSignatureKey(*f, decl);
    Str declaration = FuncDeclText::GetDeclaration(*decl, KeepDefault(), added);
    return AddInterfaceMethod(f->GetStrName(), signature, declaration, paramNames, f->IsStatic(),
                              FuncDeclText::GetDeclaration(*decl, nullptr, added));
}

bool InterfaceMethodBuilder::AddInterfaceMethod(Str const& name, Str const& signature, Str const& declaration,
                                            Str const& paramNames, bool isStatic, Str const& plainDeclaration)
{
    // A known signature makes no second method and still counts as success.
    if (!AddInterfaceMethodSignature(signature))
        return true;
    Str module = m_pModule->GetName();
    Str head = GetDeclName(declaration);
    // The object or layer below is null when no loaded unit makes the
    // method: the program stops rather than follow a null pointer.
    Str body;
    if (!isStatic) {
        // A const method forwards to the const overload below. A call of a
        // non-const overload that no loaded unit provides reaches its const
        // twin, as the compiler picks it where the overload is missing.
        Str below = FreeName("below", paramNames);
        bool isConst = IsConstSignature(signature);
        Str missing("std::abort();");
        // Example for module M and method get() that is not const, when "int get() const" is
        // known: the body reads `{ auto* below = GetSuper_M(); if (!below) return static_cast<M
        // const*>(GetFinal_M())->get(); return below->get(); }`. Without that const twin, the null
        // case calls std::abort().
        if (!isConst && m_pSignatures && m_pSignatures->Contains(signature + " const"))
            missing.Format("return static_cast<%s const*>(GetFinal_%s())->%s(%s);", module.GetBuffer(),
                           module.GetBuffer(), name.GetBuffer(), paramNames.GetBuffer());
        body.Format("{ %s %s = GetSuper_%s(); if (!%s) %s return %s->%s(%s); }", isConst ? "auto const*" : "auto*",
                    below.GetBuffer(), module.GetBuffer(), below.GetBuffer(), missing.GetBuffer(), below.GetBuffer(),
                    name.GetBuffer(),
                    paramNames.GetBuffer());
    } else {
        // The forwarder of static method f of module M is named "M__f", and the unit's
        // declaration, without `static`, is renamed to it.
        Str forwardName = module + "__" + name;
        Str unitDecl = plainDeclaration.IsEmpty() ? declaration : plainDeclaration;
        Str decl2 = GetDeclName(DeclText::ReplaceWord(unitDecl, "static", ""));
        decl2 = DeclText::ReplaceCall(decl2, name, forwardName + "(");
        Str forward;
        forward.Format("%s(%s);", forwardName.GetBuffer(), paramNames.GetBuffer());
        Str plain;
        plain.Format("%s(%s);", name.GetBuffer(), paramNames.GetBuffer());
        Str spl = FreeName("spl", paramNames);
        // The interface head gets a first parameter, a reference named spl (or spl_ when a
        // parameter is already called spl). A comma follows it only when there are parameters
        // after it. The body then reads `{ return spl.M__f(args); }`.
        Str params = name + "(<LAYER_INTERFACE_NAME>& " + spl;
        if (!paramNames.IsEmpty())
            params += ", ";
        head = DeclText::ReplaceCall(head, name, params);
        body = "{ return " + spl + "." + forward + " }";
        // A unit without the method calls it as a plain f(..): the
        // decorator forwards that through the product line.
        Str member = DeclText::ReplaceWord(DeclText::ReplaceWord(unitDecl, "static", ""), "inline", "");
        // The decorator method is const and calls M::f with GetSPL() in front of the parameters.
        if (m_pClass && !std::strstr(member.GetBuffer(), "->")) {
            Str call = module + "::" + name + "(GetSPL()" + (paramNames.IsEmpty() ? Str() : ", " + paramNames) + ");";
            ClassOutput::Of(*m_pClass).GetInterface()->AddDecoratorMethod("\t" + member + " const { return " + call + " }\n");
        }
        Str className = m_pDecorator->Qualified(m_pDecorator->GetTransform().GetClassName());
        // The interface text forwards to the decorator below and aborts when there is none. The
        // layer text calls the composed class's own static method.
        Str interfaceText = decl2 + "{ auto* " + FreeName("below", paramNames) + " = GetSuperDecorator(); if (!" +
                            FreeName("below", paramNames) + ") std::abort(); return " + FreeName("below", paramNames) +
                            "->" + forward + " }";
        Str layerText = decl2 + "{ return " + className + "::" + plain + " }";
        // With a layer and a class, both texts go to the class's layer decorators. With a layer
        // only, they go to its decorator, if it has one. With no layer, neither text is kept.
        if (m_pLayer && m_pClass)
            LayerDecorator::AddStaticMethodCallOf(*m_pClass, *m_pLayer, interfaceText, layerText);
        else if (LayerDecorator* unit = m_pLayer ? LayerDecorator::Of(*m_pLayer) : nullptr)
            unit->AddStaticMethodCall(interfaceText, layerText);
    }
    // The interface method is added only when there is a class; the result is true either way.
    if (m_pClass)
        ClassOutput::Of(*m_pClass).AddInterfaceMethod(head + " " + body);
    return true;
}

bool InterfaceMethodBuilder::AddHookMethod(FuncNode& func, FuncNode* refined)
{
    // Returns false when there is no refined version, no function info or no refined name. Unlike
    // AddInterfaceMethod, private functions are not turned away here.
    if (!refined)
        return false;
    NodeFuncDecl* decl = func.GetDecl();
    FuncInfo* f = decl ? decl->GetInfo() : nullptr;
    if (!f)
        return false;
    if (f->IsConstructor() || f->IsDestructor() || FuncDeclText::IsAllocationFunction(*f))
        return true;
    if (FuncDeclText::IsMemberTemplate(*decl)) {
        Warn(*m_pModule, *decl, "member template " + f->GetStrName() + ": no hook method is generated for it");
        return true;
    }
    NodeFuncDecl* refinedDecl = refined->GetDecl();
    Name* refinedName = refinedDecl ? refinedDecl->GetName() : nullptr;
    if (!refinedName)
        return false;
    NodeFuncParams* params = decl->GetParams();
    std::vector<Str> added;
    Str paramNames;
    if (!FuncDeclText::NameParams(params, added, paramNames, true)) {
        Warn(*m_pModule, *decl, "unnamed parameter in " + f->GetStrName() + ": no hook method is generated for it");
        return true;
    }
    Str refName = refinedName->c_str();
    Str name = f->GetStrName();
    // The signature and declaration are renamed to the refined version's name, so the hook is
    // keyed and declared under it. The call below passes isStatic as false, so a hook always
    // forwards to the object below.
    Str signature = DeclText::ReplaceCall(FuncDeclText::GetSignatureKey(*f, decl), name, refName + "(");
    Str declaration =
        DeclText::ReplaceCall(FuncDeclText::GetDeclaration(*decl, KeepDefault(), added), name, refName + "(");
    return AddInterfaceMethod(refName, signature, declaration, paramNames, false);
}

FuncDeclText::KeepDefaultFunc InterfaceMethodBuilder::KeepDefault()
{
    // The interface has no members of the class but its methods.
    std::vector<ClassDB*> dbs;
    // Uses the class databases of every module of the class, else the decorator's own database.
    // With neither, the list stays empty.
    if (m_pClass)
        dbs = FuncDeclText::ClassDBs(*m_pClass);
    else if (m_pDecorator->GetDB())
        dbs.push_back(m_pDecorator->GetDB());
    return FuncDeclText::KeepDefaultWithout(dbs);
}
