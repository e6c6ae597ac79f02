// The objects of the parser's model (syntax nodes, scopes, infos, code
// fragments) belong to the arena of the run that makes them
// (RunState::GetModel): they stay while the run reads them and go with it.
// Their classes allocate through here in their operator new; each thread
// of the run that parses makes them in an arena of its own.
#pragma once

#include "base/Arena.h"

#include <cstddef>

class ModelArena {
public:
    // Room in the arena of the run working on this thread for an object that
    // destroy destroys when the run goes.
    static void* Alloc(std::size_t size, void (*destroy)(void*));
};
