// PlainLoop: the plainest capped frame loop, the floor bench/menu_cpu.sh measures the idle
// main menu against. A borderless window covering the screen with the game's GL attributes,
// cleared and swapped once a frame, then SDL_Delay until the next 1/60 s. Runs until its
// window is closed or it gets SIGTERM (SDL turns both into SDL_QUIT).
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstdio>

namespace
{
constexpr Uint64 FRAMES_PER_SECOND = 60; // The game's frame cap
constexpr int FALLBACK_WIDTH = 1280;     // Pixels, when the desktop size is unknown
constexpr int FALLBACK_HEIGHT = 720;

bool QuitRequested()
{
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event))
    {
        if (event.type == SDL_QUIT) quit = true;
    }
    return quit;
}
} // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "PlainLoop: no display (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_DisplayMode mode;
    const bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    const int width = known ? mode.w : FALLBACK_WIDTH;
    const int height = known ? mode.h : FALLBACK_HEIGHT;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("PlainLoop", 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        std::fprintf(stderr, "PlainLoop: no GL window (%s)\n", SDL_GetError());
        return 1;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 step = frequency / FRAMES_PER_SECOND;
    Uint64 next = SDL_GetPerformanceCounter() + step;
    while (!QuitRequested())
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
        // A late frame starts the schedule afresh instead of hurrying to catch up.
        next = now > next ? now + step : next + step;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
