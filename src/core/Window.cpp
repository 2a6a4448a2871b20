/*
 * Keeps the window's sizes, position and display options consistent and turns window messages into
 * input calls. Each option toggle changes its own field, picks a base size and goes through
 * ApplyOptions, which scales the render size for the quality and hands both sizes to ApplySize.
 * ApplySize stores them, recentres the window and then tells the native window, the renderer and
 * the editor GUI. The arithmetic runs without a native window too; only the calls to the system
 * are skipped.
 */
#include "core/Window.h"

#include "core/InputManager.h"
#include "editor/EditorGui.h"
#include "graphics/Renderer.h"

namespace
{
Window* instance = nullptr;
constexpr int HT_CLIENT = 1; // Hit code of the client area in WM_SETCURSOR

// Right is the fallback for whatever is not left or middle, so pass only button messages, as
// WindowProc does.
MouseButton MessageButton(uint32_t message)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) return MOUSE_LEFT;
    return message == WM_MBUTTONDOWN || message == WM_MBUTTONUP ? MOUSE_MIDDLE : MOUSE_RIGHT;
}
} // namespace

Window::Window(NativeWindow* native_) : native(native_) { instance = this; }

Window::~Window()
{
    if (instance == this) instance = nullptr;
}

Window* Window::Instance() { return instance; }

void Window::ScreenSize(int& width, int& height) const
{
    // Both overrides must be positive; setting just one leaves the desktop size in use.
    if (screenWidthOverride > 0 && screenHeightOverride > 0)
    {
        width = screenWidthOverride;
        height = screenHeightOverride;
        return;
    }
    NativeWindow::DesktopSize(width, height);
}

void Window::ResolutionSize(Resolution index, int& width, int& height) const
{
    switch (index)
    {
    case RESOLUTION_640:
        width = 640;
        height = 360;
        break;
    case RESOLUTION_1280:
        width = 1280;
        height = 720;
        break;
    // RESOLUTION_SCREEN lands here, and so would a value outside the enum.
    default: ScreenSize(width, height); break;
    }
}

// Centres the outer rectangle, borders included, on the screen. Without a native window a 1280 x
// 720 client on a 1920 x 1080 screen lands at (320, 180). A window larger than the screen gets
// negative coordinates. It reads fullscreen, windowWidth and windowHeight, so set those first.
void Window::ComputePlacement()
{
    const bool popup = fullscreen == WINDOW_FULLSCREEN;
    windowRect =
        native ? native->AdjustRect(windowWidth, windowHeight, popup) : ScreenRect{0, 0, windowWidth, windowHeight};
    const int outerW = windowRect.right - windowRect.left;
    const int outerH = windowRect.bottom - windowRect.top;
    int screenW = 0, screenH = 0;
    ScreenSize(screenW, screenH);
    windowX = (screenW - outerW) / 2;
    windowY = (screenH - outerH) / 2;
}

bool Window::Create()
{
    // Runs before the null check, so the position and rectangle are filled in even when creation
    // returns false.
    ComputePlacement();
    if (!native) return false;
    const int outerW = windowRect.right - windowRect.left;
    const int outerH = windowRect.bottom - windowRect.top;
    if (!native->Create("Caldrune", windowX, windowY, outerW, outerH, fullscreen == WINDOW_FULLSCREEN)) return false;
    native->Show();
    // The answer is kept because ToggleVsync sends later requests only if this first one was
    // accepted.
    swapControl = native->SetSwapInterval(1);
    return true;
}

void Window::Destroy()
{
    if (native) native->Destroy();
}

void Window::SwapBuffers()
{
    if (native) native->SwapBuffers();
}

void Window::ApplySize(int renderW, int renderH, int windowW, int windowH, WindowMode mode)
{
    renderWidth = renderW;
    renderHeight = renderH;
    fullscreen = mode;
    // Full screen ignores the windowW and windowH passed in and takes the screen's size.
    if (fullscreen == WINDOW_FULLSCREEN) ScreenSize(windowWidth, windowHeight);
    else
    {
        windowWidth = windowW;
        windowHeight = windowH;
    }
    ComputePlacement();
    if (native) native->Place(windowX, windowY, windowWidth, windowHeight, fullscreen == WINDOW_FULLSCREEN);
    // The renderer and the GUI are told last, once the new sizes are stored.
    if (Renderer* renderer = Renderer::Instance()) renderer->Resize();
    if (EditorGui* gui = EditorGui::Instance()) gui->OnResize(windowWidth, windowHeight);
}

void Window::ToggleVsync()
{
    // The cap flips even when the driver takes no swap interval, so the main loop's limit can
    // still be switched.
    frameCap = !frameCap;
    if (swapControl && native) native->SetSwapInterval(frameCap ? 1 : 0);
}

void Window::RenderSizeFor(int baseW, int baseH, int& renderW, int& renderH) const
{
    const double scale = quality == QUALITY_LOW ? lowQualityScale : quality == QUALITY_MED ? mediumQualityScale : 1.0;
    // The cast drops any fraction. From 1280 x 720, LOW gives 960 x 540 and MED gives 1024 x 576.
    renderW = static_cast<int>(baseW * scale);
    renderH = static_cast<int>(baseH * scale);
}

void Window::ApplyOptions(int baseW, int baseH)
{
    int renderW = 0, renderH = 0;
    RenderSizeFor(baseW, baseH, renderW, renderH);
    ApplySize(renderW, renderH, baseW, baseH, fullscreen);
}

bool Window::ToggleFullscreen()
{
    fullscreen = fullscreen == WINDOW_FULLSCREEN ? WINDOW_CAPTIONED : WINDOW_FULLSCREEN;
    int baseW = 0, baseH = 0;
    // Entering full screen bases the render size on the screen: 1920 x 1080 at LOW renders 1440 x
    // 810. Leaving it goes back to the chosen resolution.
    if (fullscreen == WINDOW_FULLSCREEN) ScreenSize(baseW, baseH);
    else ResolutionSize(resolution, baseW, baseH);
    ApplyOptions(baseW, baseH);
    return fullscreen == WINDOW_FULLSCREEN;
}

// In full-screen mode the window keeps the screen's size; only the render size follows the
// resolution and the quality.
void Window::ToggleQuality()
{
    // The cycle is HIGH -> LOW -> MED -> HIGH.
    quality = quality == QUALITY_LOW ? QUALITY_MED : quality == QUALITY_MED ? QUALITY_HIGH : QUALITY_LOW;
    int baseW = 0, baseH = 0;
    ResolutionSize(resolution, baseW, baseH);
    ApplyOptions(baseW, baseH);
}

Resolution Window::ToggleResolution()
{
    // From the default RESOLUTION_SCREEN the first call gives 640 x 360, the next 1280 x 720, then
    // the screen again.
    resolution = resolution == RESOLUTION_640    ? RESOLUTION_1280
                 : resolution == RESOLUTION_1280 ? RESOLUTION_SCREEN
                                                 : RESOLUTION_640;
    int baseW = 0, baseH = 0;
    ResolutionSize(resolution, baseW, baseH);
    ApplyOptions(baseW, baseH);
    return resolution;
}

void Window::Minimize()
{
    if (native) native->Minimize();
}

void Window::WindowProc(const WinMessage& msg)
{
    InputManager* input = InputManager::Instance();
    const int vk = static_cast<int>(msg.wParam);
    switch (msg.message)
    {
    case WM_SETCURSOR:
        // The renderer draws its own cursor over the client area.
        if (LowWord(msg.lParam) == HT_CLIENT && native) native->SetCursorVisible(false);
        break;
    case WM_KEYDOWN:
        if (input) input->OnKeyDown(vk);
        break;
    case WM_KEYUP:
        if (input) input->OnKeyUp(vk);
        break;
    case WM_MOUSEMOVE:
        if (input)
        {
            input->cursorX = LowWord(msg.lParam);
            input->cursorY = HighWord(msg.lParam);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (input) input->OnMouseDown(MessageButton(msg.message));
        break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        if (input) input->OnMouseUp(MessageButton(msg.message));
        break;
    case WM_MOUSEWHEEL:
    {
        // Only the sign counts: a large turn in one message is still one press, and no release
        // follows from here.
        const int delta = SignedHighWord(msg.wParam);
        if (input && delta > 0) input->OnMouseDown(MOUSE_WHEEL_FORWARD);
        if (input && delta < 0) input->OnMouseDown(MOUSE_WHEEL_BACK);
        break;
    }
    default: break;
    }
    // Listeners also get the messages handled above, after the input manager has seen them. A
    // listener must not add another from inside its call, as growing the vector would invalidate
    // this loop.
    for (const MessageListener& listener : listeners) listener(msg);
}
