// The tool's command-line settings: five switches, three string options and
// the equation file to compose. The composition driver calls Init once with
// the process's arguments and prints the usage (GetParams, GetOptions) when
// it answers false.
#pragma once

#include "base/Option.h"
#include "base/Str.h"

#include <memory>
#include <utility>
#include <vector>

class Config {
public:
    Config();
    Config(Config const&) = delete;
    Config& operator=(Config const&) = delete;

    // The name of the loaded equation, the namespace when -ns names none;
    // set by whoever loads the equation.
    void SetEquationName(Str const& name) { m_EquationName = name; }

    // Registers the options and parses the arguments. False when the usage
    // must be printed: no arguments, "--help" or "-help" anywhere
    // (IsHelpAsked), or an unknown option (an error "unknown option:
    // -..."); false as well, after an error that says why (IsRefused), for
    // a command line that would run with another setting than the one
    // written: an option after the equation, a second equation, "-o"
    // without "=" or with an empty folder, a switch given a value, an option
    // with a value given twice, a -namespace value that is no namespace name. Called
    // again, it starts afresh from the defaults.
    bool Init(int argc, char** argv);
    bool IsHelpAsked() const { return m_bHelpAsked; }
    bool IsRefused() const { return m_bRefused; }
    // Registers every option once, with its default; options registered
    // before are dropped first.
    void InitOptions();
    void MOSA_InitOptions();
    bool util_app_config_Init(int argc, char** argv);
    // One option argument without its leading "-": name, or name=value.
    bool OnOption(Str const& text);

    void AddOption(Str const& name, Str const& help, bool& target);
    // A null default sets the target to StrOption::m_UndefinedVal.
    void AddOption(Str const& name, Str const& help, char const** target, char const* def);
    void AddParam(Str const& name, Str const& help, char const** target, char const* def);

    int GetOptionCount() const { return static_cast<int>(m_Options.size()); }
    // One line per option: name padded to 20, help text, (+) or (-).
    Str GetOptions() const;
    // The parameter names joined by blanks.
    Str GetParams() const;
    // One line per option: name, value and help text.
    Str GetSettings() const;

    // Values of -o, -s; empty when not given or given without a value.
    Str GetOutDir() const { return Value(m_pOutDir); }
    Str GetSourceDir() const { return Value(m_pSourceDir); }
    // Empty when -namespace was not given; the equation's name when it was
    // given without a value; the value otherwise.
    Str GetNameSpace() const;
    // Why the text names no namespace (not identifiers joined by "::", or
    // a part that is a C++ keyword); empty when it names one.
    static Str CheckNameSpace(Str const& name);
    // The equation file; empty when none was given.
    Str GetEquation() const { return Str(m_pEquation); }

    bool GetGpp() const { return m_bGpp; }
    bool GetNoLine() const { return m_bNoLine; }
    bool GetEqOnly() const { return m_bEqOnly; }
    bool GetEq() const { return m_bEq; }
    bool GetLinkDir() const { return m_bLinkDir; }

    // For tests that compose with other settings.
    void SetNoLine(bool noLine) { m_bNoLine = noLine; }
    char const* GetNameSpaceOption() const { return m_pNameSpace; }
    void SetNameSpaceOption(char const* nameSpace) { m_pNameSpace = nameSpace; }

private:
    static Str Value(char const* target);
    // Reports the command line's mistake; false.
    bool Refuse(Str const& text);
    void RemoveOptions();

    std::vector<std::unique_ptr<Option>> m_Options;
    std::vector<std::unique_ptr<Option>> m_Params;
    char const* m_pSpare;
    bool m_bGpp;
    bool m_bNoLine;
    bool m_bEqOnly;
    bool m_bEq;
    char const* m_pNameSpace;
    char const* m_pSourceDir;
    char const* m_pOutDir;
    char const* m_pEquation;
    bool m_bLinkDir;
    bool m_bHelpAsked = false;
    bool m_bRefused = false;
    // The value options given so far, each with its argument as written.
    std::vector<std::pair<Str, Str>> m_Given;

    Str m_EquationName;
};
