// Entry point of mosa++: makes one run and has the output driver execute
// it; the exit code is the run's.
#include "compose/Run.h"
#include "output/OutputDriver.h"
#include "scanner/BlockPool.h"
#include "scanner/StrHashTable.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    Lex::___str_dict.prefault();
    Run run;
    int code = OutputDriver::Execute(run, argc, argv);
#ifndef LEX_ADDRESS_SANITIZER
    // Every file of the run is written and closed by now. Freeing the model
    // object by object would only cost time, so the system takes it back
    // whole; the sanitizer builds free it, so that leaks still show.
    std::fflush(nullptr);
    std::_Exit(code);
#endif
    return code;
}
