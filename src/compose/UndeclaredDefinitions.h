// Definitions after a C++ module's class of methods that its class does not
// declare (`void A::f() { }` after `class A { };`). Such a definition is the
// body of a version that another layer declares without one: the version
// the module sees (the highest declared below it) when that has no body,
// else the lowest one above it when that has none; a run of versions without a body takes it at its
// top. It is renamed and refined with that version. It is an error when no
// layer declares the method (the product would not compile), and when no
// version is left without a body (a lower layer's body, or another such
// definition), as the composed class would define it twice.
#pragma once

class TransformedModule;

class UndeclaredDefinitions {
public:
    // Ties each such definition to its version (its declaration takes the
    // version's info, the version the definition), or reports it as an
    // error at its line; false when there was one.
    static bool Bind(TransformedModule& cls);
};
