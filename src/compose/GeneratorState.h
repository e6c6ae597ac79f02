// What the code generation keeps with an object of the model (a module, a
// composed class, the layer stack): the model owns it and deletes it with
// itself without knowing what it holds; only the generator that made it
// reads it.
#pragma once

class GeneratorState {
public:
    GeneratorState() = default;
    virtual ~GeneratorState() = default;
    GeneratorState(GeneratorState const&) = delete;
    GeneratorState& operator=(GeneratorState const&) = delete;
};
