// The tool's entry object: keeps the argument vector and the program name,
// lets Config parse the command line, prints the version line, the usage and
// the option list when the command line is not usable, and otherwise drives
// the composition project.
#pragma once

#include "base/Str.h"

class Config;

class Application {
public:
    // The entry of a run with these options, which it parses.
    explicit Application(Config& config);
    Application(Application const&) = delete;
    Application& operator=(Application const&) = delete;
    virtual ~Application() {}

    // A run is Start, then (when it answers true) InitProject, LoadEquation
    // and the composition, then Finish.
    // Starts counting the run's errors and parses the command line; false
    // when there is nothing to compose: code is then 0 after the usage when
    // it was asked for (--help), 1 after it or after the error that says
    // why when the command line is refused.
    bool Start(int argc, char** argv, int& code);
    // The command line that Initialize reads.
    void SetArguments(int argc, char** argv)
    {
        m_Argc = argc;
        m_Argv = argv;
    }
    // Takes the program name from the first argument and parses the command
    // line; false when the usage must be printed.
    bool Initialize();
    // Sets up the composition project with the command line.
    void InitProject();
    // Loads the equation and the modules of its layers; false, after
    // "encountered errors", when that failed. Names the default output
    // folder.
    bool LoadEquation();
    // The exit code: code, or 1 when the run reported an error. Writes that
    // the run finished into the output record and closes the log; 1 as well
    // when a message, the record or the log could not be written.
    int Finish(int code);
    // Version line, usage line and option list; null name means the program
    // name, null params means GetParams().
    void PrintUsage(char const* name, char const* params);
    // Reads one character from standard input.
    int WaitKey();

    // The option list text of Config.
    virtual Str GetOptions();
    // The parameter names, joined by blanks.
    virtual Str GetParams();

    // The program name: the first argument after its last "/" ("\" read as
    // "/"); empty for a missing first argument.
    Str const& GetName() const { return m_Name; }
    // "%s %s (%s : %s)": name, "- release", build date and time.
    Str GetVersionLine(char const* name) const;

private:
    Config& m_Config;
    int m_Argc;
    char** m_Argv;
    Str m_Name;
};
