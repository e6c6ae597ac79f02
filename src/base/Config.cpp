/*
 * Parses the command line into Config's fields. InitOptions registers each option as an Option
 * object that writes through a reference or pointer into one field. util_app_config_Init then
 * walks the arguments: it hands each "-name[=value]" to OnOption and takes the single argument
 * without '-' as the equation. Every mistake that would change what runs goes through Refuse,
 * which logs why and marks the run refused, so callers can tell a refusal from a request for the
 * usage.
 */
#include "base/Config.h"

#include "base/CppKeywords.h"
#include "base/Diagnostics.h"
#include "base/ErrorLog.h"
#include "base/RunState.h"
#include "base/StrConvert.h"

#include <algorithm>
#include <cctype>
#include <cstring>

Config::Config()
    : m_pSpare(nullptr), m_bGpp(false), m_bNoLine(false), m_bEqOnly(false), m_bEq(false),
      m_pNameSpace(nullptr), m_pSourceDir(nullptr), m_pOutDir(nullptr), m_pEquation(nullptr),
      m_bLinkDir(false)
{
}

void Config::RemoveOptions()
{
    m_Options.clear();
    m_Params.clear();
}

bool Config::Init(int argc, char** argv)
{
    m_bHelpAsked = false;
    m_bRefused = false;
    // Help is looked for before any parsing, so "-help" after the equation or next to an unknown
    // option still gets the usage instead of a refusal; the options are registered so GetOptions
    // can list them.
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-help") == 0) {
            InitOptions();
            m_bHelpAsked = true;
            return false;
        }
    if (!util_app_config_Init(argc, argv))
        return false;
    // Parsing succeeded, but with no arguments (argc 1) false still makes the caller print the
    // usage, with IsRefused false.
    return argc > 1;
}

void Config::InitOptions()
{
    RemoveOptions();
    AddOption("linkdir", "generate one directory for each link lib", m_bLinkDir);
    // AddOption resets every bool target to false, so m_bGpp can only be set after gpp is
    // registered here.
    MOSA_InitOptions();
    // g++ output unless the parser is set up for Microsoft C++, which it
    // never is in a run.
    m_bGpp = true;
}

void Config::MOSA_InitOptions()
{
    // The three string options get a null default and so start as StrOption::m_UndefinedVal, which
    // the getters tell apart from a value given empty; the equation is m_Params[0], set at the end
    // of util_app_config_Init.
    AddOption("gpp", "generate g++ output", m_bGpp);
    AddOption("noline", "do not create line directives", m_bNoLine);
    AddOption("eq", "compose equations", m_bEq);
    AddOption("eqonly", "only compose equation files", m_bEqOnly);
    AddOption("namespace", "create namespace, defaults to equation", &m_pNameSpace, nullptr);
    AddOption("s", "source directory", &m_pSourceDir, nullptr);
    AddOption("o", "output directory", &m_pOutDir, nullptr);
    AddParam("equation", "equation to compose", &m_pEquation, "");
}

Str Config::CheckNameSpace(Str const& name)
{
    // "a::b" opens the nested namespace b of a: each part a name of its own.
    std::string const text(name.GetBuffer(), name.GetLength());
    // Example "x::y": "::" is found at 1, so part is "x" and begin becomes 3; find then gives
    // npos, end is clamped to the size 4, part is "y", and reaching the end returns the empty Str.
    // A leading, trailing or doubled "::" gives an empty part, which fails the identifier test.
    for (size_t begin = 0;;) {
        size_t const end = std::min(text.find("::", begin), text.size());
        std::string const part = text.substr(begin, end - begin);
        bool word = !part.empty() && !isdigit(static_cast<unsigned char>(part[0]));
        for (char c : part)
            word = word && (isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!word)
            return "a namespace name is a C++ identifier, nested ones joined by ::";
        if (IsCppKeyword(part.c_str()))
            return Str("'") + part.c_str() + "' is a C++ keyword";
        // The standard library's namespace and the names C++ keeps for
        // itself are no namespace of the product's.
        if (begin == 0 && part == "std")
            return Str("std is the namespace of the standard library");
        // For a one-letter part, part[1] is the string's terminator, so capital is false: "_" is
        // refused only outermost, "a::_B" is refused for the capital, "a::_b" passes.
        bool const capital = isupper(static_cast<unsigned char>(part[1])) != 0;
        if (part.find("__") != std::string::npos || (part[0] == '_' && (begin == 0 || capital)))
            return Str("C++ keeps '") + part.c_str() + "' for itself (a name holding '__', or beginning with '_' and a "
                   "capital letter or at the outermost namespace)";
        if (end == text.size())
            return Str();
        begin = end + 2;
    }
}

bool Config::util_app_config_Init(int argc, char** argv)
{
    // Everything is reset so a repeated Init starts from the defaults; without clearing m_Given, a
    // value option of the previous call would count as given twice.
    m_pSpare = nullptr;
    InitOptions();
    m_Given.clear();
    // The options come first, then the one equation; a run that would
    // take another argument than the one meant is refused with the reason.
    int equation = 0;
    for (int i = 1; i < argc; ++i) {
        char const* arg = argv[i];
        if (arg[0] != '-') {
            if (equation == 0) {
                equation = i;
                continue;
            }
            // "-namespace ns p.equation": the value was meant for the option.
            if (equation == i - 1 && strcmp(argv[equation - 1], "-namespace") == 0 && i == argc - 1)
                return Refuse(Str("options take '=': -namespace=") + argv[equation]);
            return Refuse(Str("one equation per run: '") + arg + "' follows the equation '" + argv[equation] + "'");
        }
        if (equation)
            return Refuse(Str("options go before the equation: ") + arg + " follows '" + argv[equation] + "'");
        // OnOption has already reported its own failure; a valid option is applied before the
        // checks below, which can only refuse.
        if (!OnOption(arg + 1))
            return false;
        // "-namespace=" with an empty value (an unset variable in a script)
        // would take the equation's name in silence.
        if (strcmp(arg, "-namespace=") == 0)
            return Refuse("-namespace= names no namespace: write -namespace=<name>, or -namespace alone for the "
                          "equation's name");
        // A folder option without its folder would leave it unset, and
        // the next argument would be taken for the equation.
        for (char const* folder : {"o", "s"}) {
            size_t n = strlen(folder);
            // Only "-o" or "-s" alone or followed by '=' match, not "-out". "-o dir p.equation"
            // has two arguments after the bare -o and gets the hint "-o=dir"; "-o p.equation" and
            // "-o=" fall to the no-folder refusal.
            if (strncmp(arg + 1, folder, n) != 0 || (arg[n + 1] && arg[n + 1] != '='))
                continue;
            if (!arg[n + 1] && i + 1 < argc && argv[i + 1][0] != '-' && i + 2 < argc)
                return Refuse(Str("options take '=': ") + arg + "=" + argv[i + 1]);
            if (!arg[n + 1] || !arg[n + 2])
                return Refuse(Str("-") + folder + " names no folder: write -" + folder + "=<folder>");
        }
    }
    if (!equation && argc > 1)
        return Refuse("no equation given: write the equation file after the options");
    if (m_bEq && m_bEqOnly)
        return Refuse("-eq and -eqonly exclude each other: -eq composes the product with the layers' equation "
                      "files, -eqonly only joins those files; write one of them");
    // The sentinel means -namespace was absent and an empty value asks for the equation's name;
    // only a written value is checked.
    if (m_pNameSpace && m_pNameSpace != StrOption::m_UndefinedVal && *m_pNameSpace) {
        Str problem = CheckNameSpace(m_pNameSpace);
        if (!problem.IsEmpty())
            return Refuse("-namespace=" + Str(m_pNameSpace) + " names no namespace: " + problem +
                          "; write -namespace=<name>");
    }
    if (equation)
        m_Params[0]->Set(argv[equation]);
    return true;
}

bool Config::Refuse(Str const& text)
{
    ErrorLog::OnError(text);
    m_bRefused = true;
    return false;
}

bool Config::OnOption(Str const& text)
{
    // Only the first '=' splits: "o=a=b" gives name "o" and value "a=b". An empty value after '='
    // is applied like no value.
    char const* equals = strchr(text, '=');
    Str name = equals ? text.Left(static_cast<size_t>(equals - text.GetBuffer())) : text;
    char const* value = equals ? equals + 1 : "";
    for (auto const& option : m_Options) {
        if (option->GetName() != name)
            continue;
        if (*value && option->IsSwitch())
            return Refuse("the switch -" + name + " takes no value: write -" + name);
        // Of an option given twice one value would be dropped in silence.
        if (!option->IsSwitch()) {
            // The argument is kept as first written, so the refusal can quote both, as in "-o is
            // given twice (-o=a and -o=b)"; switches are not tracked.
            for (auto const& [given, written] : m_Given)
                if (given == name)
                    return Refuse("-" + name + " is given twice (" + written + " and -" + text +
                                  "): write it once");
            m_Given.emplace_back(name, "-" + text);
        }
        if (*value)
            option->Set(value);
        else
            option->Set();
        return true;
    }
    // The option a slip was likely meant for: the name in another letter
    // case or with a second '-', or one or two letters off a long name.
    Str written = name;
    // Extra dashes are stripped, so "--eq", reaching here as "-eq", is compared as "eq".
    while (written.GetBuffer()[0] == '-')
        written = Str(written.GetBuffer() + 1);
    for (auto const& option : m_Options) {
        Str const& known = option->GetName();
        size_t distance = StrConvert::Distance(written, known);
        // The first registered option within reach is suggested, not the nearest. Reach needs both
        // names at least three characters and a distance of at most 2 for names longer than four,
        // else 1: "linkdir" accepts 2, "gpp" only 1. A distance of 0 suggests at any length, and a
        // written '=' and value are carried into the hint.
        if (distance == 0 || (written.GetLength() >= 3 && known.GetLength() >= 3 && distance <= (known.GetLength() > 4 ? 2u : 1u))) {
            ErrorLog::OnError("unknown option: -" + text + "; did you mean -" + known + (*value || equals ? "=" : "") +
                              value + "?");
            return false;
        }
    }
    ErrorLog::OnError("unknown option: -" + text);
    return false;
}

void Config::AddOption(Str const& name, Str const& help, bool& target)
{
    m_Options.push_back(std::make_unique<BoolOption>(name, help, target));
    target = false;
}

void Config::AddOption(Str const& name, Str const& help, char const** target, char const* def)
{
    m_Options.push_back(std::make_unique<StrOption>(name, help, target, def));
    if (!def)
        *target = StrOption::m_UndefinedVal;
}

void Config::AddParam(Str const& name, Str const& help, char const** target, char const* def)
{
    m_Params.push_back(std::make_unique<StrOption>(name, help, target, def));
    if (!def)
        *target = StrOption::m_UndefinedVal;
}

Str Config::GetOptions() const
{
    Str list;
    for (auto const& option : m_Options) {
        if (!list.IsEmpty())
            list += "\n";
        Str flag = "-" + option->GetName();
        while (flag.GetLength() < 20)
            flag += ' ';
        list += "  ";
        list += flag;
        list += option->GetHelp();
        list += option->IsSet() ? " (+)" : " (-)";
    }
    return list;
}

Str Config::GetParams() const
{
    Str names;
    for (auto const& param : m_Params) {
        if (!names.IsEmpty())
            names += " ";
        names += param->GetName();
    }
    return names;
}

Str Config::GetSettings() const
{
    Str lines;
    for (auto const& option : m_Options) {
        if (!lines.IsEmpty())
            lines += "\n";
        lines += "-";
        lines += option->GetName();
        lines += ":\t";
        lines += option->GetStrVal();
        lines += " (";
        lines += option->GetHelp();
        lines += ")";
    }
    return lines;
}

Str Config::GetNameSpace() const
{
    if (m_pNameSpace == StrOption::m_UndefinedVal)
        return Str();
    if (!m_pNameSpace || !*m_pNameSpace)
        return m_EquationName;
    return Str(m_pNameSpace);
}

Str Config::Value(char const* target)
{
    if (!target || target == StrOption::m_UndefinedVal)
        return Str();
    return Str(target);
}
