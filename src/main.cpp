// Entry point of mosa++: makes one run and has the output driver execute
// it; the exit code is the run's.
#include "base/ThreadPool.h"
#include "compose/Run.h"
#include "output/OutputDriver.h"
#include "scanner/BlockPool.h"
#include "scanner/StrHashTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef LEX_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

#ifdef __GLIBC__
// Where the system gives huge pages only to memory that asks for them, the C
// library's heaps ask only when its tunables say so, and it reads them once,
// when the program starts: the program then starts itself again with that
// tunable set. A run touches a hundred megabytes of heap, and one fault per
// 4 KiB page of it costs far more than the second start. The second start
// also lets each thread keep every small block it frees for its own next
// requests: the classes' models are made on some cores and let go on
// others, and with the library's few blocks per size a free then takes the
// lock of the heap that made the block. Tunables the caller set, or a tool
// preloaded into the process (a memory checker, a profiler), are left as
// they are.
void StartWithTunedHeaps(char** argv)
{
    static char const tunables[] = "glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=16384";
    if (char const* set = std::getenv("GLIBC_TUNABLES")) {
        // This is the second start: nothing after it needs the setting.
        if (std::strcmp(set, tunables) == 0)
            unsetenv("GLIBC_TUNABLES");
        return;
    }
    if (std::getenv("LD_PRELOAD"))
        return;
    FILE* mode = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!mode)
        return;
    char text[128] = {};
    bool const asked = std::fgets(text, sizeof text, mode) && std::strstr(text, "[madvise]");
    std::fclose(mode);
    if (!asked || setenv("GLIBC_TUNABLES", tunables, 0) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Not started again: the run goes on as it is.
    unsetenv("GLIBC_TUNABLES");
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    StartWithTunedHeaps(argv);
#endif
#ifdef __GLIBC__
    // Each thread's heap grows by at least this much at a time. Growing it
    // changes the process's mappings, which stalls the page faults of every
    // other thread meanwhile; in small steps that happens thousands of times
    // a run. The pages are only taken once they are touched, but the main
    // heap keeps this much of what is freed at its top. A helper thread's
    // heap is at most 64 MiB: with that pad it is made whole at once, with
    // huge pages (where they are asked for) for all of it, where a heap made
    // smaller gets them only for its first part and grows past it page by
    // page. A run on one thread has no helper heaps.
    mallopt(M_TOP_PAD, (ThreadPool::GetThreadCount() > 1 ? 64 : 32) << 20);
#endif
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
