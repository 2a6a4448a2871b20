#pragma once
// MessagePump: the thread's message queue. PeekMessage takes one message without waiting;
// PostQuit queues WM_QUIT. The SDL pump turns window, key and mouse events into
// Win32-shaped messages (platform/PlatformTypes.h); tests feed a scripted queue.
#include "platform/PlatformTypes.h"

class MessagePump
{
public:
    virtual ~MessagePump() = default;
    virtual bool PeekMessage(WinMessage& out) = 0; // False when the queue is empty
    virtual void PostQuit() = 0;                   // Queues WM_QUIT
};
