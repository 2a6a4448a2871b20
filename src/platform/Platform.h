#pragma once
// Platform: the services the engine takes from the operating system, handed to the
// Application by the program entry (the real ones) or by a test (fakes). Not owned here.
//
// Interface changes:
// 2026-12-26 Before: NativeWindow* window, used only for the cursor. After: Cursor* cursor,
// so tests can record reads and warps; the program entry passes its native window.
class Clock;
class MessagePump;
class Gamepad;
class Cursor;

struct Platform
{
    Clock* clock = nullptr;      // Performance counter
    MessagePump* pump = nullptr; // Message queue
    Gamepad* pad = nullptr;      // Pad 0; null = no pad support
    Cursor* cursor = nullptr;    // Screen cursor; null = headless, no cursor
};
