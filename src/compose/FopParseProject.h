// The composition project: a parse project that owns the layer stack. It
// loads the equation, creates the modules of every layer, decides before
// parsing whether everything must be rebuilt, cleans the output folder for a
// full rebuild and starts the composition run.
#pragma once

#include "base/Array.h"
#include "base/Str.h"
#include "compose/ParseProject.h"

#include <ctime>
#include <memory>

class Config;
class Layer;
class LayerStack;

class FopParseProject : public ParseProject {
public:
    // The project of the run working on this thread, made on the first
    // call, destroyed with the run (CompositionState).
    static FopParseProject* GetInstance();

    // The project of a run with these options.
    explicit FopParseProject(Config& config);
    FopParseProject(FopParseProject const&) = delete;
    FopParseProject& operator=(FopParseProject const&) = delete;
    // Deletes the layer stack.
    ~FopParseProject() override;

    // The parse project's set-up with the command line.
    bool Init(int argc, char** argv, bool unused) override;
    // Loads the equation and creates the modules of every layer; false when
    // the equation or its folders cannot be set up, or a layer holds two
    // modules of one class.
    bool AddPath(char const* equation);
    // Creates the modules of the layers from first up to end; false when
    // two files of one of them hold one class.
    bool AddFiles(int first, int end);
    // The rebuild decision, before anything is parsed; a full rebuild needs
    // an output folder that is safe to clean.
    void PrepareParse();
    // True, after the rebuild notice, when an equation file read (imports
    // included) or the program is not older than the newest main output
    // file, when the options that shape the output changed, or when the
    // run that last wrote the output folder did not finish.
    bool HasEquationOrAppChanged();
    // Why the output record asks the next run to compose everything (an
    // unfinished run, other options), or null.
    char const* GetRecordRebuildReason() const;
    // The options of the record without the sum of the equation's text.
    static Str WithoutEquationSum(Str const& options);
    // Keeps that request in the record of a run that stops early.
    void KeepRebuildOwed() const;
    // Removes the files the tool wrote into the output folder in earlier
    // runs (its record); a file it did not write stays. A folder without a
    // record loses only the files this run writes for its classes. Called
    // by a full rebuild once every module parsed.
    void DeleteOutputFiles();

    LayerStack* GetLayerStack() { return m_pLayerStack.get(); }
    // Whether every composed class re-parses its modules in this run: true
    // from construction until PrepareParse settles it.
    bool IsRebuild() const { return m_bRebuild; }
    void SetRebuild(bool rebuild) { m_bRebuild = rebuild; }

private:
    // Goes before the modules, which the base class deletes: the stack's
    // classes and layers point into them.
    std::unique_ptr<LayerStack> m_pLayerStack;
    bool m_bRebuild;
    // The argument vector handed on by Init when argv[0] names no program
    // file: the running executable in its place. Kept for the parser
    // configuration, which holds on to it.
    Str m_ExePath;
    Array<char*> m_Args;
};
