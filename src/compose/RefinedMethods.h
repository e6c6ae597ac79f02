// The methods of a refining C++ module compared with the versions they
// refine. The composed method takes the highest version's head, while each
// lower version stays, renamed, with its own: a refinement keeps the return
// type, `static` and the access of the version it refines (it may widen the
// access), gives a default argument that a lower version gives already only
// with the same value, and calls no lower version without body (a pure
// virtual one, or one that is only declared).
#pragma once

class TransformedModule;

class RefinedMethods {
public:
    // Reports each difference in the class's modules as an error at the
    // refining method that names the lower version's file and line; false
    // when there was one.
    static bool Check(TransformedModule& cls);
};
