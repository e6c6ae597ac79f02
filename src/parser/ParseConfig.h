// The parser's two skipping switches; both on, and never changed.
#pragma once

class ParseConfig {
public:
    ParseConfig() : m_bSkipFuncBodies(true), m_bSkipInitializers(true) {}

    // A function body is passed over from its `{` to the matching `}`.
    bool GetSkipFuncBodies() const { return m_bSkipFuncBodies; }
    // A constructor's initializer list is passed over from `:` to `{`.
    bool GetSkipInitializers() const { return m_bSkipInitializers; }

private:
    bool m_bSkipFuncBodies;
    bool m_bSkipInitializers;
};
