// Sets the -noline and -namespace options for one test and restores them.
#pragma once

#include "base/Config.h"
#include "../RunConfig.h"

namespace testutil {

class OptionGuard {
public:
    // Saves the current no-line flag and namespace option before setting them. A null nameSpace
    // leaves the namespace option unchanged, and the destructor restores the saved value in either
    // case.
    OptionGuard(bool noLine, char const* nameSpace)
        : m_bNoLine(testutil::RunConfig().GetNoLine()), m_pNameSpace(testutil::RunConfig().GetNameSpaceOption())
    {
        testutil::RunConfig().SetNoLine(noLine);
        if (nameSpace)
            testutil::RunConfig().SetNameSpaceOption(nameSpace);
    }
    ~OptionGuard()
    {
        testutil::RunConfig().SetNoLine(m_bNoLine);
        testutil::RunConfig().SetNameSpaceOption(m_pNameSpace);
    }
    // With copying deleted, each saved pair of values is restored by exactly one destructor.
    OptionGuard(OptionGuard const&) = delete;
    OptionGuard& operator=(OptionGuard const&) = delete;

private:
    bool m_bNoLine;
    char const* m_pNameSpace;
};

} // namespace testutil
