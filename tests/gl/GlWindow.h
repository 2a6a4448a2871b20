#pragma once
// A real window of a given size with its GL context, for the tests that draw (under Xvfb,
// Mesa's software renderer). The context goes with the object, after whatever the test
// declared later.
#include "core/Window.h"
#include "platform/NativeWindow.h"

// Video starts once per test process and stays up: shutting SDL's video down and starting it
// again can make it fall back to a driver without a visible window.
inline bool KeepVideoStarted()
{
    static NativeWindow keeper;
    static const bool started = keeper.InitVideo();
    return started;
}

class GlWindow
{
public:
    GlWindow(int width, int height) : window(&native)
    {
        window.windowWidth = window.renderWidth = width;
        window.windowHeight = window.renderHeight = height;
        window.fullscreen = WINDOW_FULLSCREEN;
    }
    ~GlWindow() { window.Destroy(); }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Starts video, then creates the window and makes its context current.
    bool Open() { return KeepVideoStarted() && native.InitVideo() && window.Create(); }

    NativeWindow native;
    Window window;
};
