#pragma once
// Messages and key codes in the shape the game's window procedure expects: Win32 message
// numbers and virtual-key codes, produced here from SDL events so that nothing above the
// platform layer knows SDL. Wheel deltas are 120 per notch; mouse positions are packed in
// lParam as (y << 16) | x, client pixels.
#include <cstdint>

struct WinMessage
{
    uint32_t message = 0; // WM_* number
    uint64_t wParam = 0;  // First parameter
    int64_t lParam = 0;   // Second parameter
};

// Message numbers (Win32 values).
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;

constexpr uint32_t WA_MINIMIZED_FLAG = 0x10000; // High word of WM_ACTIVATE's wParam: minimised
constexpr uint32_t WHEEL_DELTA = 120;           // One wheel notch

// Virtual-key codes (Win32 values).
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18; // Alt
constexpr int VK_PAUSE = 19;
constexpr int VK_CAPITAL = 20;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33;
constexpr int VK_NEXT = 34;
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;
constexpr int VK_NUMPAD0 = 96;
constexpr int VK_F1 = 112;
constexpr int VK_OEM_1 = 186;      // ';'
constexpr int VK_OEM_PLUS = 187;   // '='
constexpr int VK_OEM_COMMA = 188;  // ','
constexpr int VK_OEM_MINUS = 189;  // '-'
constexpr int VK_OEM_PERIOD = 190; // '.'
constexpr int VK_OEM_2 = 191;      // '/'
constexpr int VK_OEM_3 = 192;      // '`'
constexpr int VK_OEM_4 = 219;      // '['
constexpr int VK_OEM_5 = 220;      // '\'
constexpr int VK_OEM_6 = 221;      // ']'
constexpr int VK_OEM_7 = 222;      // '''
// Letters and digits use their ASCII capitals: 'A'..'Z' = 65..90, '0'..'9' = 48..57.

inline int64_t PackMousePosition(int x, int y)
{
    return static_cast<int64_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline int LowWord(int64_t v) { return static_cast<int>(v & 0xFFFF); }
inline int HighWord(int64_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }
inline int SignedHighWord(uint64_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }
