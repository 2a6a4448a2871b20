// SwapCounter: preloaded into a program (LD_PRELOAD), counts its SDL_GL_SwapWindow calls,
// one per frame drawn, so that bench/menu_cpu.sh counts the frames of the game and of the
// plain loop the same way, from outside. The count is a 64-bit integer at the start of the
// file named by SWAP_COUNTER_FILE, updated in place through a shared mapping; without that
// variable the calls pass through uncounted.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

struct SDL_Window;

namespace
{
using SwapFunction = void (*)(SDL_Window*);

std::uint64_t* OpenCounter()
{
    const char* path = std::getenv("SWAP_COUNTER_FILE");
    if (!path) return nullptr;
    const int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return nullptr;
    void* mapped = ftruncate(fd, sizeof(std::uint64_t)) == 0
                       ? mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(mapped);
}
} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static const auto real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static std::uint64_t* const counter = OpenCounter();
    real(window);
    if (counter) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}
