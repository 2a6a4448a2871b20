#pragma once
// InputManager: keyboard, mouse and gamepad 0 as per-frame button states. Messages are only
// queued when they arrive; once per update the input step ages every state by one frame and
// then applies the queued events, so each button is in exactly one KeyState per frame.
#include <cstdint>
#include <vector>

enum KeyState : int
{
    KEY_PRESSED = 0,  // Went down at this step
    KEY_HELD = 1,     // Down since an earlier step
    KEY_RELEASED = 2, // Went up at this step
    KEY_UP = 3,
};

class InputManager
{
public:
    InputManager();
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    static InputManager* Instance();

    // [Queueing] (window procedure)
    void OnKeyDown(int virtualKey);
    void OnKeyUp(int virtualKey);
    void OnMouseDown(int button);
    void OnMouseUp(int button);

    // [Per frame]
    void Update();            // The input step
    void Reset();             // Keys and mouse buttons Up, keyboard and mouse queues emptied
    void HandleGlobalInput(); // The input step, then the pause, back and developer keys

    bool IsDown(int virtualKey) const; // Pressed or Held
    bool IsPressed(int virtualKey) const;

    int cursorX = 0;            // Client pixels, from the window procedure
    int cursorY = 0;
    bool inputLocked = false;   // While set the main loop skips the input step
    bool levelLaunching = false; // A level launch from the main menu is under way
    KeyState keys[256];          // By virtual-key code
    KeyState mouseButtons[5];    // Left, middle, right, wheel forward, wheel back

private:
    std::vector<uint8_t> pendingKeyDowns;   // Each code at most once
    std::vector<uint8_t> pendingKeyUps;     // Repeats allowed
    std::vector<uint8_t> pendingMouseDowns;
    std::vector<uint8_t> pendingMouseUps;
};
