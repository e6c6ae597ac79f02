// The options of the run each test works in: the run installed for the test
// hands them to the objects a test makes, as a run hands its own.
#pragma once

#include "base/Config.h"
#include "base/RunState.h"

namespace testutil {

inline Config& RunConfig()
{
    return RunState::Current().GetConfig();
}

} // namespace testutil
