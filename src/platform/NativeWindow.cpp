/*
 * Owns the SDL window and its OpenGL context, and turns SDL events into Win32-shaped messages.
 * Video starts on the first successful InitVideo, which Create calls itself, and stays up until
 * the destructor, so a window can be destroyed and made again in between. PeekMessage serves a
 * first-in, first-out queue that TranslatePending refills from SDL when it runs dry; PostQuit adds
 * to the same queue. Calls that need the window or context do nothing, or return false, while it
 * is null.
 */
#include "platform/NativeWindow.h"

#include <SDL.h>

#include <cstdio>

namespace
{
SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

// SDL key -> Win32 virtual-key code; 0 = a key the game does not know.
int VirtualKey(const SDL_Keysym& key)
{
    const SDL_Keycode k = key.sym;
    // Win32 codes for letters and digits are their ASCII capitals and digits, and SDL's letter
    // keycodes are lower case: SDLK_c gives 'A' + 2 = 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    // SDL numbers the keypad 1 to 9 and puts 0 after 9, so 0 cannot join this range and has its
    // own case below. SDLK_KP_3 gives VK_NUMPAD0 + 1 + 2.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
    switch (k)
    {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    // Left and right modifiers share one code, so the game cannot tell which side was pressed.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS:
    case SDLK_PLUS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

// Win32 reports Alt chords and F10 as system keys, which never reach the game's key queue.
bool IsSystemKey(const SDL_Keysym& key)
{
    return (key.mod & KMOD_ALT) != 0 || key.sym == SDLK_LALT || key.sym == SDLK_RALT || key.sym == SDLK_F10;
}

// Decodes one UTF-8 code point; advances i. Malformed bytes give U+FFFD.
uint32_t NextCodePoint(const char* s, size_t& i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow: 0xE2 >> 4 is 14, so two. A stray
    // continuation byte or 0xF8 and above gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0)
    {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three extra bytes. E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    ++i;
    for (int n = 0; n < extra; ++n, ++i)
    {
        const auto cc = static_cast<unsigned char>(s[i]);
        // Leaves i on the offending byte, so the next call decodes it as a new start. The closing
        // NUL also fails this test, which keeps a cut-off sequence from running past the end of
        // the text.
        if ((cc >> 6) != 2) return 0xFFFD;
        cp = (cp << 6) | (cc & 0x3F);
    }
    return cp;
}
} // namespace

NativeWindow::NativeWindow() = default;

NativeWindow::~NativeWindow()
{
    // The window and context go first, as they need the video subsystem.
    Destroy();
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool NativeWindow::InitVideo()
{
    if (videoStarted) return true;
    // A desktop driver or none: SDL's off-screen fallback would run the game invisibly.
    // SDL_VIDEODRIVER in the environment still wins over this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // On failure videoStarted stays false, so a later call tries again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::printf("Window : no display (%s)\n", SDL_GetError());
        return false;
    }
    videoStarted = true;
    return true;
}

void NativeWindow::DesktopSize(int& width, int& height)
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        width = mode.w;
        height = mode.h;
        return;
    }
    // A fallback size, so the caller gets usable numbers even when SDL cannot name a desktop mode.
    width = 1280;
    height = 720;
}

bool NativeWindow::Create(const std::string& title, int x, int y, int width, int height, bool popup)
{
    if (!InitVideo()) return false;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP;
    if (popup) flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* w = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!w)
    {
        std::printf("Window : cannot create the window (%s)\n", SDL_GetError());
        return false;
    }
    // Stored before the context is made, so that Destroy can take the window down if the context
    // fails.
    window = w;
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl)
    {
        std::printf("Window : cannot create the OpenGL context (%s)\n", SDL_GetError());
        Destroy();
        return false;
    }
    context = gl;
    SDL_GL_MakeCurrent(w, gl);
    SDL_RaiseWindow(w);
    // Lets SDL send the SDL_TEXTINPUT events that become WM_CHAR; key events alone carry no typed
    // text.
    SDL_StartTextInput();
    return true;
}

void NativeWindow::Destroy()
{
    // The context is released from the thread and deleted while its window still exists. Nulling
    // both pointers makes a second call harmless, which the destructor relies on after an earlier
    // Destroy.
    if (context)
    {
        SDL_GL_MakeCurrent(AsWindow(window), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
    }
    if (window)
    {
        SDL_DestroyWindow(AsWindow(window));
        window = nullptr;
    }
}

// Gives the outer rectangle around a client area whose top left is (0, 0), so left and top may be
// negative. With borders of 30 above and 4 on the other sides, 800 x 600 becomes left -4, top -30,
// right 804, bottom 604. A popup, a missing window or unknown borders give the bare client size.
ScreenRect NativeWindow::AdjustRect(int clientWidth, int clientHeight, bool popup) const
{
    ScreenRect rect{0, 0, clientWidth, clientHeight};
    if (popup || !window) return rect;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(AsWindow(window), &top, &left, &bottom, &right) == 0)
    {
        rect.left -= left;
        rect.top -= top;
        rect.right += right;
        rect.bottom += bottom;
    }
    return rect;
}

void NativeWindow::Place(int x, int y, int clientWidth, int clientHeight, bool popup)
{
    if (!window) return;
    SDL_Window* w = AsWindow(window);
    SDL_SetWindowBordered(w, popup ? SDL_FALSE : SDL_TRUE);
    // SDL's window size means the client area, without borders, so no AdjustRect result belongs
    // here.
    SDL_SetWindowSize(w, clientWidth, clientHeight);
    SDL_SetWindowPosition(w, x, y);
    SDL_SetWindowAlwaysOnTop(w, SDL_TRUE);
    SDL_ShowWindow(w);
}

void NativeWindow::Show()
{
    if (window) SDL_ShowWindow(AsWindow(window));
}

void NativeWindow::Minimize()
{
    if (window) SDL_MinimizeWindow(AsWindow(window));
}

bool NativeWindow::SetSwapInterval(int interval) { return context != nullptr && SDL_GL_SetSwapInterval(interval) == 0; }

void NativeWindow::SwapBuffers()
{
    if (window && context) SDL_GL_SwapWindow(AsWindow(window));
}

void NativeWindow::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void NativeWindow::GetCursorScreenPosition(int& x, int& y) const { SDL_GetGlobalMouseState(&x, &y); }

void NativeWindow::WarpCursorToScreen(int screenX, int screenY)
{
    if (window) SDL_WarpMouseGlobal(screenX, screenY);
}

bool NativeWindow::PeekMessage(WinMessage& out)
{
    // SDL is polled only once the queue is used up, so messages already waiting keep their place
    // ahead of newer input. The second check is needed because the pending events may all be ones
    // that give no message.
    if (queue.empty()) TranslatePending();
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

// Goes behind whatever is already queued, so earlier messages are still delivered before WM_QUIT.
void NativeWindow::PostQuit() { queue.push_back(WinMessage{WM_QUIT, 0, 0}); }

void NativeWindow::TranslatePending()
{
    // Without video there is nothing to poll, but messages from PostQuit still reach the caller.
    if (!videoStarted) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        switch (e.type)
        {
        case SDL_QUIT:
            // A signal or the last window closing: the same as closing the window.
            queue.push_back({WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            // SDL can follow the close of the last window with SDL_QUIT, so one click may queue
            // WM_CLOSE twice.
            case SDL_WINDOWEVENT_CLOSE: queue.push_back({WM_CLOSE, 0, 0}); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: queue.push_back({WM_SETFOCUS, 0, 0}); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: queue.push_back({WM_KILLFOCUS, 0, 0}); break;
            case SDL_WINDOWEVENT_MINIMIZED: queue.push_back({WM_ACTIVATE, WA_MINIMIZED_FLAG, 0}); break;
            case SDL_WINDOWEVENT_RESTORED: queue.push_back({WM_ACTIVATE, 1, 0}); break;
            case SDL_WINDOWEVENT_ENTER: queue.push_back({WM_SETCURSOR, 0, 1}); break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            if (IsSystemKey(e.key.keysym)) break;
            const int vk = VirtualKey(e.key.keysym);
            // Keys without a code are dropped here, though the text they type still arrives
            // through SDL_TEXTINPUT.
            if (vk == 0) break;
            // SDL's auto-repeat also comes as SDL_KEYDOWN, so a held key queues WM_KEYDOWN again
            // and again, with nothing to mark the repeats.
            queue.push_back({e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, static_cast<uint64_t>(vk), 0});
            break;
        }
        case SDL_TEXTINPUT:
        {
            const char* text = e.text.text;
            // One event may hold several characters; NextCodePoint moves i on. Each message
            // carries a whole code point, so a character above 0xFFFF is one WM_CHAR and not a
            // surrogate pair.
            for (size_t i = 0; text[i] != '\0';) queue.push_back({WM_CHAR, NextCodePoint(text, i), 0});
            break;
        }
        case SDL_MOUSEMOTION: queue.push_back({WM_MOUSEMOVE, 0, PackMousePosition(e.motion.x, e.motion.y)}); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Stays 0 for buttons other than these three, and then nothing is queued.
            uint32_t msg = 0;
            if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            else if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            else if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            if (msg) queue.push_back({msg, 0, PackMousePosition(e.button.x, e.button.y)});
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            const int delta = e.wheel.y * static_cast<int>(WHEEL_DELTA);
            // A purely sideways scroll has no vertical part and gives no message.
            if (delta == 0) break;
            // Win32 keeps the signed wheel distance in the high word of the 32-bit value. Going
            // through 16 bits stops the sign from filling the upper bits: with a WHEEL_DELTA of
            // 120, one notch down is -120, or 0xFF88, and becomes 0xFF880000.
            const auto word = static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(delta)));
            queue.push_back({WM_MOUSEWHEEL, word << 16, 0});
            break;
        }
        default: break;
        }
    }
}
