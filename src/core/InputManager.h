#pragma once
// InputManager: keyboard, mouse and gamepad 0 as per-frame button states. Messages are only
// queued when they arrive; once per update the input step polls the pad, reads the cursor,
// ages every state by one frame (Pressed -> Held, Released -> Up) and then applies the
// queued events, so each button is in exactly one KeyState per frame and Pressed and
// Released each last exactly one step.
//
// Keys: a down and an up of the same key between two steps cancel out (the key stays Up).
// Mouse: a down and an up of the same button between two steps read Pressed at the next
// step and Released at the one after, so a quick click is one click, not a button held.
// Pad: a button seen down by a poll reads Pressed at the following step, then Held.
//
// While inputLocked is set the main loop skips the step: the tables keep their values and
// the queues keep growing. The Pressed/Released queries below answer false meanwhile, as a
// state frozen by the lock is not a new press; the tables themselves show the frozen state.
//
// The pad is not owned; without one (null) or while unplugged, the pad part of the step is
// skipped and the pad slots, sticks and triggers keep the values of the last good poll.
// Rumble goes to the pad only while it answered the last poll: whoever rumbles sets both
// motors every frame it wants them running and (0, 0) to stop them.
//
// The cursor (not owned, null when headless) is read in screen pixels by every step and by
// Reset; a warp moves it globally, and the screen position takes the point at once, also
// when headless.
//
// Interface changes:
// 2026-12-26 Before: InputManager(Gamepad*, NativeWindow*). After: InputManager(Gamepad*,
// Cursor*), with WarpCursor and SetMotorSpeeds for gameplay code.
// 2026-12-27 Before: HandleGlobalInput, savedScreen, pauseCameraTime and pauseCameraStart
// here. After: in game/PauseFlow, which the Application calls after the input step.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/MathHelpers.h"
#include "core/MathTypes.h"
#include "platform/Gamepad.h"

class Cursor;

enum KeyState : int
{
    KEY_PRESSED = 0,  // Went down at this step
    KEY_HELD = 1,     // Down since an earlier step
    KEY_RELEASED = 2, // Went up at this step
    KEY_UP = 3,
};

enum MouseButton : int
{
    MOUSE_LEFT = 0,
    MOUSE_MIDDLE = 1,
    MOUSE_RIGHT = 2,
    MOUSE_WHEEL_FORWARD = 3, // Pressed for one step, Released for one, per wheel message
    MOUSE_WHEEL_BACK = 4,
};

// Slots of the pad table; 0, 5 and 16..22 are never set.
enum PadButton : int
{
    PAD_DPAD_UP = 1,
    PAD_DPAD_DOWN = 2,
    PAD_DPAD_LEFT = 3,
    PAD_DPAD_RIGHT = 4,
    PAD_START = 6,
    PAD_BACK = 7,
    PAD_LEFT_THUMB = 8,
    PAD_RIGHT_THUMB = 9,
    PAD_LEFT_SHOULDER = 10,
    PAD_RIGHT_SHOULDER = 11,
    PAD_A = 12,
    PAD_B = 13,
    PAD_X = 14,
    PAD_Y = 15,
    PAD_SLOT_COUNT = 23,
};

// What lies under the cursor: object -1 for none, instance -1 when not an instance.
struct CursorPick
{
    int object = -1;
    int instance = -1;
    Vec3 point;
};

class InputManager
{
public:
    explicit InputManager(Gamepad* pad = nullptr, Cursor* native = nullptr);
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    static InputManager* Instance();

    // [Queueing] (window procedure and pad poll)
    void OnKeyDown(int virtualKey); // Low byte kept; queued at most once
    void OnKeyUp(int virtualKey);   // Also drops a queued down of the same key
    void OnMouseDown(int button);   // MouseButton; any other value means left
    void OnMouseUp(int button);
    void QueuePadButton(int slot); // Queued at most once

    // [Per frame]
    void Update(); // The input step
    void Reset();  // Keys and mouse buttons Up, their queues emptied; the pad is left alone
    void PollGamepad();
    void PollSticks();
    void PollTriggers();
    // Both motors of pad 0, speeds clamped to 0..MOTOR_SPEED_MAX (never wrapped); nothing
    // unless a pad answered the last poll.
    void SetMotorSpeeds(int left, int right);

    // [Queries]
    bool IsDown(int virtualKey) const;    // Pressed or Held
    bool IsPressed(int virtualKey) const; // Pressed, and not frozen by the lock
    bool IsMousePressed(int button) const;
    bool IsMouseReleased(int button) const;
    // False when no pad button waits in the queue; else writes the last queued slot.
    bool AnyPadButtonDown(uint8_t& slot) const;

    // [Cursor]
    // The collider under the cursor, from the main camera through the cursor moved by the
    // offset (pixels); only colliders whose object lies within maxDistance of reference
    // (less their radius) count. Each list holds one ColliderMap (physics/CollisionManager.h)
    // per collision tag.
    CursorPick PickUnderCursor(const std::vector<std::map<int, int>>& colliders,
                               const std::vector<std::map<int, int>>& instances, const Vec3& reference,
                               float maxDistance, float offsetX, float offsetY);
    // True when object is the nearest active button whose collision mesh the cursor ray crosses.
    bool IsCursorOverButton(int object);
    PickRay CursorRay(float offsetX, float offsetY) const; // Zero ray without a main camera
    // Puts the cursor at a screen point; screenCursorX and screenCursorY take it at once.
    void WarpCursor(int screenX, int screenY);

    Gamepad* Pad() const { return gamepad; }

    int screenCursorX = 0; // Cursor in screen pixels, read by every step and Reset
    int screenCursorY = 0;
    bool padConnected = false; // Pad 0 answered the last poll
    int cursorX = 0;           // Client pixels, from the window procedure
    int cursorY = 0;
    bool inputLocked = false;               // While set the main loop skips the input step
    bool levelLaunching = false;            // A level launch from the main menu is under way
    KeyState keys[256];                     // By virtual-key code
    KeyState mouseButtons[5];               // By MouseButton
    KeyState padButtons[PAD_SLOT_COUNT];    // By PadButton
    std::vector<uint8_t> pendingKeyDowns;   // Each code at most once
    std::vector<uint8_t> pendingKeyUps;     // Repeats allowed
    std::vector<uint8_t> pendingMouseDowns; // Repeats allowed
    std::vector<uint8_t> pendingMouseUps;   // Repeats allowed
    std::vector<uint8_t> pendingPadDowns;   // Slots seen down at the last poll, each once
    float pickDistance = 0.0f;              // Nearest hit of the last pick (working value)
    float leftStickY = 0.0f;                // -1..1 after the dead zone, up positive
    float leftStickX = 0.0f;
    float rightStickX = 0.0f;
    float rightStickY = 0.0f;
    float leftTrigger = 0.0f; // 0..1 after the threshold
    float rightTrigger = 0.0f;

    static constexpr int STICK_DEAD_ZONE = 7848;  // Both axes within +-this read as centred
    static constexpr int TRIGGER_THRESHOLD = 30;  // Trigger bytes below this read as 0
    static constexpr int MOTOR_SPEED_MAX = 65535; // Full speed of a motor

private:
    bool Poll(); // Asks the pad afresh into padState; false when it does not answer

    Gamepad* gamepad = nullptr;    // Pad 0, not owned
    Cursor* native = nullptr;      // Screen cursor and warp (the native window), not owned
    GamepadState padState;         // The record the last poll filled
    bool mouseUpQueued[5] = {};    // A release arrived after the queued press, before any step saw it
    bool mouseReleaseNext[5] = {}; // The press shown now was released already: Released next step
};
