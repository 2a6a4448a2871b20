#pragma once
// Window: the program's one window, its OpenGL context and the window procedure through
// which every key, mouse, focus and close message enters the game. It also holds the
// display options the options screen cycles (full screen, resolution, render quality) and
// the frame-cap flag that ties the main loop's 60-per-second cap to vertical sync.
// The OS side lives in platform/NativeWindow; without one (headless tests) the sizes and
// toggles still work and nothing is shown.
//
// The window procedure turns messages into the input manager's queues and hands every
// message on to the listeners, in the order they were added; what else a message means (the
// editor's feed, the menus' key flag, focus and close) is theirs. The composition root adds
// them once, before the window is created; a window without listeners feeds input alone.
#include <functional>
#include <vector>

#include "platform/NativeWindow.h"
#include "platform/PlatformTypes.h"

// The option values are the ones the options screen and its labels use.
enum WindowMode : int
{
    WINDOW_CAPTIONED = 0,  // A captioned window of the chosen resolution
    WINDOW_FULLSCREEN = 1, // A borderless popup over the whole screen
};

enum RenderQuality : int
{
    QUALITY_LOW = 0,  // "LOW": renders at 0.75 of the window
    QUALITY_MED = 1,  // "MED": 0.8
    QUALITY_HIGH = 2, // "HIGH": full size
};

enum Resolution : int
{
    RESOLUTION_640 = 0,    // 640 x 360
    RESOLUTION_1280 = 1,   // 1280 x 720
    RESOLUTION_SCREEN = 2, // The screen's size
};

class Window
{
public:
    explicit Window(NativeWindow* native);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static Window* Instance();

    bool Create(); // The window and its GL context; false when it could not be made
    void Destroy();
    void ApplySize(int renderW, int renderH, int windowW, int windowH, WindowMode mode);
    void ToggleVsync();
    bool ToggleFullscreen();
    void ToggleQuality();
    Resolution ToggleResolution();

    using MessageListener = std::function<void(const WinMessage& msg)>;
    // Handles one message from the queue (the window procedure): input, then the listeners.
    void WindowProc(const WinMessage& msg);
    void AddListener(MessageListener listener) { listeners.push_back(std::move(listener)); }
    void Minimize(); // Nothing without a native window

    bool HasContext() const { return native && native->GlContext(); }
    void SwapBuffers();
    void* WindowHandle() const { return native ? native->Handle() : nullptr; }

    void ResolutionSize(Resolution index, int& width, int& height) const;
    void ScreenSize(int& width, int& height) const;

    bool frameCap = true;   // At most 60 updates a second; also the requested swap interval
    int renderWidth = 1280; // Renderer target size in pixels
    int renderHeight = 720;
    int windowWidth = 1280; // Client area in pixels
    int windowHeight = 720;
    int windowX = 0; // Outer window position, as last centred
    int windowY = 0;
    WindowMode fullscreen = WINDOW_CAPTIONED;
    RenderQuality quality = QUALITY_HIGH;
    Resolution resolution = RESOLUTION_SCREEN;
    ScreenRect windowRect; // Outer rectangle for the client size and style
    double lowQualityScale = 0.75;
    double mediumQualityScale = 0.8;

    int screenWidthOverride = 0; // Tests: a screen size instead of the display's (0 = none)
    int screenHeightOverride = 0;

private:
    void ComputePlacement();
    void RenderSizeFor(int baseW, int baseH, int& renderW, int& renderH) const;
    void ApplyOptions(int baseW, int baseH); // Render size for the quality, then ApplySize

    NativeWindow* native = nullptr;         // Not owned
    std::vector<MessageListener> listeners; // After the input translation, in order added
    bool swapControl = false;               // The driver takes swap-interval requests
};
