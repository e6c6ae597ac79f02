// Entry point of mosa++: makes one run and has the output driver execute
// it; the exit code is the run's.
#include "compose/Run.h"
#include "output/OutputDriver.h"
#include "scanner/BlockPool.h"
#include "scanner/StrHashTable.h"

#include <cstdio>
#include <cstdlib>
#ifdef LEX_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    Lex::___str_dict.prefault();
    Run run;
    int code = OutputDriver::Execute(run, argc, argv);
    // Every file of the run is written and closed by now. Freeing the model
    // object by object would only cost time, so the system takes it back
    // whole. The leak checker looks first, while the run still holds its
    // model: what it finds is memory nothing holds.
#ifdef LEX_ADDRESS_SANITIZER
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(code);
}
