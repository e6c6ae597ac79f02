/*
 * Hands each allocation to the model arena of the current run.
 */
#include "parser/ModelArena.h"

#include "base/RunState.h"

void* ModelArena::Alloc(std::size_t size, void (*destroy)(void*))
{
    return RunState::Current().GetModel().Alloc(size, destroy);
}
