// The run of the tool, driven from the output side: the composition reads
// the command line, loads the equation and parses the product line, then
// hands its composed classes over; this driver transforms and writes them,
// calling the composition's steps in between, and writes the product
// line's generated classes. Calls go down only: the composition asks
// nothing of the code generation and is told nothing by it.
#pragma once

#include <cstddef>
#include <vector>

class DiagnosticsBuffer;
class LayerStack;
class Run;
class RunState;
class TransformedModule;

class OutputDriver {
public:
    // Reads the command line and composes, with the run's state installed on
    // the calling thread; the exit code (0 or 1).
    static int Execute(Run& run, int argc, char** argv);
    // What the code generation gives a run before anything is composed: the
    // type of the transformation units. Execute does it; a test that
    // composes without it calls it.
    static void Prepare(RunState& state);

    explicit OutputDriver(LayerStack& stack) : m_Stack(stack) {}

    // Parses the product line, then transforms and writes its classes;
    // false when a class failed to parse (nothing is written then).
    bool Compose();
    // Whether the run may compose in windows (ComposeInWindows): a full
    // rebuild into a folder with no outputs of an earlier run, of several
    // classes that may be composed apart (on any number of threads).
    bool CanComposeInWindows() const;
    // Compose, a window of classes at a time: each window is parsed,
    // transformed and its outputs made on all cores, and its model goes
    // before the next is parsed, so that the run holds the model of a
    // window, not of the product line. Each class's files are written by
    // the thread that made them; the messages are kept and come out at the
    // end in the order Compose gives them, and a class with an error fails
    // in its window. A module that stops the parse stops it as in Compose:
    // the messages up to it are shown and the files the windows wrote go
    // (parseStopped, Compose's false). gaveUp, with nothing shown and the
    // files written still to be removed (OutputRecord::Discard), when the
    // windows cannot give what Compose gives: a class that reads another
    // class's model outside its window or asked whether a class failed
    // before that was known, a forward declaration that is not that of a
    // plain class, a failed write, or run-time binding.
    enum class WindowsOutcome { composed, parseStopped, gaveUp };
    WindowsOutcome ComposeInWindows();

    // The steps for one class.
    // Transforms the class's modules when the composition lets it be
    // composed; false when it is not, also when an error was reported while
    // transforming it.
    static bool Transform(TransformedModule& cls);
    // After every class was transformed: adds the product-line pointer when
    // the class needs it.
    static void EndTransform(TransformedModule& cls);
    // Writes the class's outputs and its dependency file, and keeps the
    // edits of its modules made during the run (see SaveOutputs); nothing
    // for a class not written in this run.
    static void Save(TransformedModule& cls);
    // Save without the edits: false when nothing was written.
    static bool SaveOutputs(TransformedModule& cls);
    // After a run that wrote the class: gives each output whose content did
    // not change its earlier time back ("no changes found"), unless the
    // class depends on a changed module.
    static void KeepUnchangedOutputTimes(TransformedModule& cls);

private:
    struct WindowedClasses;

    // Execute with windows allowed or not; retry when the windows could
    // not compose the product.
    static constexpr int retry = -1;
    static int Attempt(Run& run, int argc, char** argv, bool windows);
    void TransformClasses();
    // The classes of the list at the positions given, composed together;
    // false when ComposeInWindows must give up. A transient window's model
    // goes at its end; the others' stays for the run.
    bool ComposeWindow(WindowedClasses& kept, std::vector<size_t> const& which, bool transient);
    // After a module stopped the parse in a window: parses the classes
    // before it that no window reached, in class order, moving the stop to
    // the first of them that stops the parse; false when they cannot be
    // parsed apart.
    bool ParseBeforeStop(WindowedClasses& kept);
    // Before the classes are parsed: the names of the generated classes,
    // the counts.
    void BeginComposition();
    // After the classes were written: the files left open, the outputs of
    // the last run that this one did not write.
    void EndComposition();
    // Whether the classes can be transformed (and their outputs made) on all
    // cores: there are several, there are threads, and no class adds to code
    // its layers share (no binding units, no run-time switch).
    bool CanTransformSideBySide(size_t count) const;
    // Transforms the classes on the run's threads; the console, the log and
    // each class's outcome are those of one class after the other.
    void TransformSideBySide(std::vector<TransformedModule*> const& classes);
    // Composes again the classes not parsed in this run whose binding the
    // class-access graph now decides otherwise (IsBindingOutdated), until
    // none is left.
    void RecomposeClassesOfChangedBinding();
    // The layers' sizes and method counts, then the product-line pointers.
    void EndTransformation();
    // Writes the classes' outputs in class order; where the classes were
    // transformed side by side, their outputs are made on the run's threads.
    void SaveFiles();
    // Writes the class's files, or replays the buffer they were made in
    // (made); a class written is added to saved.
    void WriteClass(TransformedModule& cls, DiagnosticsBuffer* made, std::vector<TransformedModule*>& saved);
    // Gives the main output of each class written a time before the edits
    // made to its modules since the run read them.
    void KeepEditsDuringTheRun(std::vector<TransformedModule*> const& saved);
    // Gives unchanged outputs their old times back and touches the classes
    // that depend on a changed one.
    void TouchDependingFiles();
    // Once the classes are written: TouchDependingFiles, and how many files
    // were generated.
    void EndWriting();

    LayerStack& m_Stack;
    // Composed classes generated, dependent classes touched in this run.
    int m_GeneratedCount = 0;
    int m_DependentCount = 0;
    // While classes are composed in windows.
    WindowedClasses* m_pWindows = nullptr;
};
