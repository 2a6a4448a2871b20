#pragma once
// NativeWindow: the one OS window with its OpenGL context (compatibility profile, 32-bit
// RGBA, 16-bit depth, double buffered), the SDL message pump that feeds it and the screen
// cursor. Only this folder includes SDL.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/Cursor.h"
#include "platform/MessagePump.h"

struct ScreenRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class NativeWindow final : public MessagePump, public Cursor
{
public:
    NativeWindow();
    ~NativeWindow() override;
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // SDL video start; false (with a line) when there is no display.
    bool InitVideo();
    static void DesktopSize(int& width, int& height); // The primary screen

    // Creates the window at (x, y) with the given outer size, borderless when popup,
    // and its GL context, made current. False with a line on failure.
    bool Create(const std::string& title, int x, int y, int width, int height, bool popup);
    void Destroy();

    // The outer rectangle of a client area of the given size in the given style.
    ScreenRect AdjustRect(int clientWidth, int clientHeight, bool popup) const;
    // Restyles and places the window (always on top) and shows it.
    void Place(int x, int y, int clientWidth, int clientHeight, bool popup);
    void Show();
    void Minimize();

    bool SetSwapInterval(int interval); // False when the driver has no swap control
    void SwapBuffers();
    void SetCursorVisible(bool visible);

    // Cursor; the warp needs the window to exist.
    void GetCursorScreenPosition(int& x, int& y) const override;
    void WarpCursorToScreen(int screenX, int screenY) override;

    // MessagePump
    bool PeekMessage(WinMessage& out) override;
    void PostQuit() override;

    void* Handle() const { return window; }     // The SDL window
    void* GlContext() const { return context; } // The GL context

private:
    void TranslatePending();

    void* window = nullptr;       // SDL_Window
    void* context = nullptr;      // SDL_GLContext
    bool videoStarted = false;    // SDL video subsystem up
    std::deque<WinMessage> queue; // Translated messages not yet taken
};
