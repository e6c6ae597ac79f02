/*
 * Keeps the run's code generator in the thread's composition state, so each run reaches its own
 * generator through Get.
 */
#include "compose/CodeGenerator.h"

#include "base/Diagnostics.h"
#include "compose/CompositionState.h"

#include <cstdlib>

CodeGenerator& CodeGenerator::Get()
{
    CodeGenerator* generator = CompositionState::Current().m_pGenerator;
    if (!generator) {
        Diagnostics::Report(DiagKind::Failure, DiagStream::Err, DiagFlush::After,
                            "mosa++: internal error: no code generator installed\n");
        // Aborts rather than return a reference through null.
        std::abort();
    }
    return *generator;
}

void CodeGenerator::Install(CodeGenerator* generator)
{
    CompositionState::Current().m_pGenerator = generator;
}
