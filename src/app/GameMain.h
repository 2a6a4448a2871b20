#pragma once
// RunGame: the whole program from a process's point of view. It builds the platform
// services, the Application and the borderless window covering the primary screen with its
// GL context, runs the game until the window is closed, and tears everything down in the
// reverse order. The game's own entry point and the test-only level launcher share it.
//
// beforeStart, when given, is called once with the Application after it is built and before
// the start-up sequence (splash, first level load) begins: the one place where a caller may
// change what the start-up loads. A display that cannot be opened or a window that cannot be
// created ends the process with a fatal line.
#include <functional>

class Application;

int RunGame(const std::function<void(Application&)>& beforeStart = {});
