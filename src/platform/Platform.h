#pragma once
// Platform: the services the engine takes from the operating system, handed to the
// Application by the program entry (the real ones) or by a test (fakes). Not owned here.
class Clock;
class MessagePump;
class Gamepad;
class NativeWindow;

struct Platform
{
    Clock* clock = nullptr;         // Performance counter
    MessagePump* pump = nullptr;    // Message queue
    Gamepad* pad = nullptr;         // Pad 0; null = no pad support
    NativeWindow* window = nullptr; // Real window and GL context; null = headless
};
