/*
 * Hands free heap memory back through glibc and computes resident bytes as pages times page size,
 * for example 2560 * 4096 = 10485760.
 */
#include "platform/Memory.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

void Memory::ReleaseFreed() { malloc_trim(0); }

long long Memory::ResidentBytes()
{
    // The second field of statm: resident pages.
    std::ifstream statm("/proc/self/statm");
    long long total = 0;
    long long resident = 0;
    if (!(statm >> total >> resident)) return 0;
    return resident * static_cast<long long>(sysconf(_SC_PAGESIZE));
}
