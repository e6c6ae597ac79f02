// Which class a C++ module holds, against the other modules of its class:
// every module of a class holds that class once, named like its file; the
// lowest introduces it and the modules above refine it, with a class key of
// the same meaning. Code the composed class could only take by pasting it
// somewhere else (a module without the class beside modules with it, a
// second definition of the class, a second introduction) is an error. The
// copies of a mixin are checked as the mixin's own modules; each error is
// shown once, and fails every class that copies the module.
#pragma once

class FOPModule;

class ModuleClassCheck {
public:
    // For a module without a class: an error at its first line of code when
    // another module of its class holds the class; false then. A header of
    // functions or types alone whose other modules hold no class either is
    // composed as it is written.
    static bool CheckClassless(FOPModule& module);
    // For a module with its class: a second definition of the class in the
    // module, a class introduced again above the module introducing it, a
    // class head written with a qualified name, and a refinement whose class
    // key differs from the introduction's as union and class do are errors
    // naming both places; false when there was one.
    static bool Check(FOPModule& module);
};
