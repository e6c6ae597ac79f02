// Sets the -noline and -namespace options for one test and restores them.
#pragma once

#include "base/Config.h"

namespace testutil {

class OptionGuard {
public:
    OptionGuard(bool noLine, char const* nameSpace)
        : m_bNoLine(Config::GetInstance().GetNoLine()), m_pNameSpace(Config::GetInstance().GetNameSpaceOption())
    {
        Config::GetInstance().SetNoLine(noLine);
        if (nameSpace)
            Config::GetInstance().SetNameSpaceOption(nameSpace);
    }
    ~OptionGuard()
    {
        Config::GetInstance().SetNoLine(m_bNoLine);
        Config::GetInstance().SetNameSpaceOption(m_pNameSpace);
    }
    OptionGuard(OptionGuard const&) = delete;
    OptionGuard& operator=(OptionGuard const&) = delete;

private:
    bool m_bNoLine;
    char const* m_pNameSpace;
};

} // namespace testutil
