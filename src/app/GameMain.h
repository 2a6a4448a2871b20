#pragma once
// RunGame: the whole program from a process's point of view. It builds the platform
// services, the Application and the borderless window covering the primary screen with its
// GL context, runs the game until the window is closed, and tears everything down in the
// reverse order. The game's own entry point and the test-only launchers share it.
//
// GameRun holds what a caller may change; the game itself takes the defaults. beforeStart,
// when given, is called once with the Application after it is built and before the start-up
// sequence (splash, first level load) begins: the one place where a caller may change what
// the start-up loads. The tests' tick-exact mode also brings its own clock and pad and runs
// its own loop in place of Application::Run. A display that cannot be opened or a window that
// cannot be created ends the process with a fatal line.
#include <functional>

class Application;
class Clock;
class Gamepad;

struct GameRun
{
    std::function<void(Application&)> beforeStart; // Once, after the Application is built
    Clock* clock = nullptr;                        // Null: the system clock
    Gamepad* pad = nullptr;                        // Null: pad 0 through SDL
    std::function<void(Application&)> loop;        // Null: Application::Run
};

int RunGame(const GameRun& run = {});

// A run that changes only what the start-up loads.
inline int RunGame(const std::function<void(Application&)>& beforeStart)
{
    GameRun run;
    run.beforeStart = beforeStart;
    return RunGame(run);
}
