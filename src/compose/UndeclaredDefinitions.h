// Definitions after a C++ module's class of methods that its class does not
// declare (`void A::f() { }` after `class A { };`). Such a definition is the
// composed method's when a higher layer declares the method; it is an error
// when no layer declares it (the product would not compile), and when the
// method has a definition already (a lower layer's, or another such one),
// as the composed class would define it twice.
#pragma once

class TransformedModule;

class UndeclaredDefinitions {
public:
    // Reports each such definition as an error at its line; false when
    // there was one.
    static bool Check(TransformedModule& cls);
};
