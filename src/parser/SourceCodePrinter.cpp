/*
 * Implements the printers of the code model: each Print overload appends the text of one kind of
 * info to out. Composite infos go through PrintChilds, PrintIsA and PrintChild, which take each
 * child's AsString or the printer's own Print. The run keeps one current printer in
 * ParserRunState, made through the factory on first use. Every choice that can vary, such as
 * separators, bodies and variable names, is read from m_pConfig, which PrintSignature changes for
 * the time of its call. The C++, C and HTML subclasses override only how functions, classes,
 * bodies, bases and access labels look.
 */
#include "parser/SourceCodePrinter.h"

#include "base/Name.h"
#include "parser/Info.h"
#include "parser/ParserRunState.h"
#include "parser/PrintConfig.h"

SourceCodePrinter* SourceCodePrinter::CreateDefaultInstance()
{
    return SourceCodePrinterFactory::CreateDefaultPrinter();
}

SourceCodePrinter& SourceCodePrinter::GetCurrent()
{
    // The printer lives in the run state, so every later call in the same run gets the same object
    // back.
    ParserRunState& run = ParserRunState::Current();
    if (!run.m_pPrinter)
        run.m_pPrinter = CreateDefaultInstance();
    return *run.m_pPrinter;
}

SourceCodePrinter* SourceCodePrinter::GetInstalled()
{
    return ParserRunState::Current().m_pPrinter;
}

char const* SourceCodePrinter::NameOf(Info& info)
{
    return info.GetNameText();
}

// ---- joining children

void SourceCodePrinter::PrintChilds(Info& info, Str& out, Str const& separator, bool trailing)
{
    // Tracks whether anything was written, so separators go only between printed children and null
    // children leave no gap; children A, null, B with ", " and trailing give "A, B, ".
    bool printed = false;
    for (int i = 0; i < info.GetChildCount(); ++i) {
        Info* child = info.GetChild(i);
        if (!child)
            continue;
        if (printed)
            out += separator;
        out += child->AsString();
        printed = true;
    }
    if (printed && trailing)
        out += separator;
}

void SourceCodePrinter::PrintIsA(Info& info, Str& out, Str const& separator, bool trailing)
{
    bool printed = false;
    for (int i = 0; i < info.GetIsA().GetCount(); ++i) {
        Info* base = info.GetIsA()[i];
        if (!base)
            continue;
        if (printed)
            out += separator;
        out += base->AsString();
        printed = true;
    }
    if (printed && trailing)
        out += separator;
}

void SourceCodePrinter::PrintChild(Info& info, Str& out, int index)
{
    // An index outside the children prints nothing, while a null child in range prints "<NULL>",
    // so callers can ask for optional positions freely.
    if (index < 0 || index >= info.GetChildCount())
        return;
    Info* child = info.GetChild(index);
    if (!child)
        out += "<NULL>";
    else
        Print(*child, out);
}

// ---- the base printer

void SourceCodePrinter::Print(Info& info, Str& out)
{
    out += info.AsString();
}

void SourceCodePrinter::Print(FuncInfo& info, Str& out)
{
    // Child 1 is the parameter list and child 2 the body; the ";" follows even when the body was
    // printed.
    PrintSignature(info, out);
    if (m_pConfig->GetPrintBodies())
        PrintChild(info, out, 2);
    out += ";";
}

void SourceCodePrinter::PrintSignature(FuncInfo& info, Str& out)
{
    // Saves the flag and forces names off so the parameters print their types only; it is restored
    // before returning so later prints see the caller's setting.
    bool omit = m_pConfig->GetOmitVarNames();
    m_pConfig->SetOmitVarNames(true);
    if (TypeInfo* type = info.GetType()) {
        Print(*type, out);
        out += " ";
    }
    out += NameOf(info);
    PrintChild(info, out, 1);
    m_pConfig->SetOmitVarNames(omit);
}

void SourceCodePrinter::Print(ClassInfo& info, Str& out)
{
    out += "class ";
    out += NameOf(info);
    out += "{\n";
    PrintChilds(info, out);
    out += "};\n";
}

void SourceCodePrinter::PrintChilds(ClassInfo& info, Str& out)
{
    PrintChilds(info, out, m_pConfig->GetMemberSeparator(), true);
}

void SourceCodePrinter::Print(NSInfo& info, Str& out)
{
    PrintChilds(info, out, m_pConfig->GetMemberSeparator(), true);
}

void SourceCodePrinter::Print(ParamListInfo& info, Str& out)
{
    out += "(";
    PrintChilds(info, out, m_pConfig->GetParamSeparator(), false);
    out += ")";
}

void SourceCodePrinter::Print(FuncBodyInfo& info, Str& out)
{
    out += "{\n";
    out += info.GetText();
    out += "}";
}

void SourceCodePrinter::Print(MemberVarInfo& info, Str& out)
{
    // The MemberInfo overload prints the access label first, then the type children joined by
    // blanks and the name, giving "<access> int x;".
    Print(static_cast<MemberInfo&>(info), out);
    PrintChilds(info, out, Str(" "), false);
    out += " ";
    out += NameOf(info);
    out += ";";
}

void SourceCodePrinter::Print(BaseClassInfo& info, Str& out)
{
    out += NameOf(info);
}

void SourceCodePrinter::Print(MemberInfo& info, Str& out)
{
    out += "<";
    out += ConvertAccessTypeToString(info.GetAccess());
    out += "> ";
}

void SourceCodePrinter::Print(LocalVarInfo& info, Str& out)
{
    // The children are the parts of the type, joined by single blanks.
    PrintChilds(info, out, Str(" "), false);
    // An unnamed parameter prints its type alone.
    if (!m_pConfig->GetOmitVarNames() && info.GetName() != Info::Unnamed()) {
        out += " ";
        out += NameOf(info);
    }
}

void SourceCodePrinter::Print(TypeInfo& info, Str& out)
{
    // Qualifiers come first in a fixed order, then the name, then at most one indirection suffix;
    // a static const pointer type T prints "static const T*".
    if (info.IsStatic())
        out += "static ";
    if (info.IsVirtual())
        out += "virtual ";
    if (info.IsConst())
        out += "const ";
    if (info.GetName() != Info::Unnamed())
        out += NameOf(info);
    if (info.GetIndirection() == TypeInfo::POINTER)
        out += "*";
    else if (info.GetIndirection() == TypeInfo::REFERENCE)
        out += "&";
    else if (info.GetIndirection() == TypeInfo::RVALUE_REFERENCE)
        out += "&&";
}

// ---- C++

void CppCodePrinter::Print(FuncInfo& info, Str& out)
{
    // Starts with the access label, then child 0 as the return type; unlike the base printer, ";"
    // is written only when no body is printed.
    Print(static_cast<MemberInfo&>(info), out);
    if (Info* type = info.GetChild(0)) {
        Print(*type, out);
        out += " ";
    }
    out += NameOf(info);
    PrintChild(info, out, 1);
    if (m_pConfig->GetPrintBodies())
        PrintChild(info, out, 2);
    else
        out += ";";
}

void CppCodePrinter::Print(ClassInfo& info, Str& out)
{
    out += "class ";
    out += NameOf(info);
    // The base list appears only for a class with bases, so "class D : public B{" or plain "class
    // D{".
    if (info.GetIsA().GetCount() > 0) {
        out += " : ";
        PrintIsA(info, out, m_pConfig->GetBaseSeparator(), false);
    }
    out += "{\n";
    PrintChilds(info, out, m_pConfig->GetMemberSeparator(), true);
    out += "};\n";
}

void CppCodePrinter::Print(BaseClassInfo& info, Str& out)
{
    // Every base is printed as public, whatever its declared access.
    out += "public ";
    out += NameOf(info);
}

void CppCodePrinter::Print(MemberInfo& info, Str& out)
{
    out += ConvertAccessTypeToString(info.GetAccess());
    out += ": ";
}

// ---- C

void CCodePrinter::Print(FuncInfo& info, Str& out)
{
    // Children 0, 1 and 2 go through PrintChild, so a missing child prints nothing and a null one
    // "<NULL>".
    PrintChild(info, out, 0);
    out += " ";
    out += NameOf(info);
    PrintChild(info, out, 1);
    PrintChild(info, out, 2);
    out += ";";
}

void CCodePrinter::Print(ClassInfo& info, Str& out)
{
    // The class becomes a comment line naming it, followed by its members.
    out += "//generated from class ";
    out += NameOf(info);
    out += "{\n";
    PrintChilds(info, out, m_pConfig->GetMemberSeparator(), true);
}

void CCodePrinter::Print(FuncBodyInfo& info, Str& out)
{
    out += "{\n";
    // The body is built from its children without separators, not from the stored body text the
    // base printer uses.
    PrintChilds(info, out, Str(""), false);
    out += "}";
}

void CInterfaceCreator::Print(FuncBodyInfo& info, Str& out)
{
    FuncInfo* func = info.GetFunc();
    Info* owner = func ? func->GetParent() : nullptr;
    ClassInfo* cls = owner ? owner->GetClassInfo() : nullptr;
    // A function with no owning class gets the plain C body instead of a forwarding call.
    if (!cls) {
        CCodePrinter::Print(info, out);
        return;
    }
    out += "{\n";
    out += "\treturn ";
    out += NameOf(*cls);
    out += "::";
    out += NameOf(*func);
    out += "(";
    out += "TODO: params";
    out += ");";
    PrintChilds(info, out, Str(""), false);
    out += "}";
}

// ---- HTML

void HtmlCodePrinter::Print(ClassInfo& info, Str& out)
{
    // Prints no class name: the base list, then a bold "Members:" heading and the members.
    if (info.GetIsA().GetCount() > 0) {
        out += " Base ";
        PrintIsA(info, out, m_pConfig->GetBaseSeparator(), false);
    }
    out += "<br /><br />";
    PrintBold("Members: ", out);
    out += "<br />";
    PrintChilds(info, out, m_pConfig->GetMemberSeparator(), true);
}

void HtmlCodePrinter::PrintBold(char const* text, Str& out)
{
    out += "<b>";
    out += text;
    out += "</b>";
}

void HtmlCodePrinter::PrintHeading(int level, Str const& text, Str& out)
{
    // The level becomes one character, so only 0 through 9 spell a tag; level 2 gives
    // "<h2>text</h2>".
    char digit = static_cast<char>('0' + level);
    out += "<h";
    out += digit;
    out += ">";
    out += text;
    out += "</h";
    out += digit;
    out += ">";
}
