// Entry point of mosa++: makes one run and has the output driver execute
// it; the exit code is the run's.
#include "compose/Run.h"
#include "output/OutputDriver.h"
#include "scanner/BlockPool.h"
#include "scanner/StrHashTable.h"

#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // Each thread's heap grows by at least this much at a time. Growing it
    // changes the process's mappings, which stalls the page faults of every
    // other thread meanwhile; in small steps that happens thousands of times
    // a run. The pages are only taken once they are touched.
    mallopt(M_TOP_PAD, 32 << 20);
#endif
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
