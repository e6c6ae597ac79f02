// Process-wide services: the console stream, the clock and sleeping.
// Unused by the tool: the clock and sleeping (the console is used).
#pragma once

#include "base/PrintStream.h"

class System {
public:
    // Milliseconds since the epoch.
    static long long currentTimeMillis();
    static void sleep(unsigned long milliseconds);

    // The console: the message log prints its information lines through it.
    static PrintStream out;
};
