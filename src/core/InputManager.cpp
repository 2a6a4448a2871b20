/*
 * Turns input events and pad polls into one state per key and button, which moves from UP to
 * PRESSED, HELD, RELEASED and back to UP. The event handlers and QueuePadButton only fill queues;
 * Update applies them, so a press reads as PRESSED for one whole step. Update ages the old states
 * first, then applies releases, then presses. Pad buttons run one update behind: a poll queues
 * what is down, and the next update with a connected pad shows it.
 */
#include "core/InputManager.h"

#include <algorithm>

#include "platform/NativeWindow.h"

namespace
{
InputManager* instance = nullptr;

// 32767 is the largest raw axis value: full deflection reads 1.
constexpr float STICK_SCALE = 32767.0f;
// Trigger bytes 30..255 map onto 0..1.
constexpr float TRIGGER_SCALE = 1.0f / 225.0f;

struct PadBit
{
    int slot;     // PadButton
    uint16_t bit; // GAMEPAD_* bit
};

// The order in which the poll looks at the buttons.
constexpr PadBit PAD_BITS[] = {
    {PAD_A, GAMEPAD_A},
    {PAD_B, GAMEPAD_B},
    {PAD_X, GAMEPAD_X},
    {PAD_Y, GAMEPAD_Y},
    {PAD_START, GAMEPAD_START},
    {PAD_BACK, GAMEPAD_BACK},
    {PAD_DPAD_UP, GAMEPAD_DPAD_UP},
    {PAD_DPAD_DOWN, GAMEPAD_DPAD_DOWN},
    {PAD_DPAD_LEFT, GAMEPAD_DPAD_LEFT},
    {PAD_DPAD_RIGHT, GAMEPAD_DPAD_RIGHT},
    {PAD_LEFT_SHOULDER, GAMEPAD_LEFT_SHOULDER},
    {PAD_RIGHT_SHOULDER, GAMEPAD_RIGHT_SHOULDER},
    {PAD_LEFT_THUMB, GAMEPAD_LEFT_THUMB},
    {PAD_RIGHT_THUMB, GAMEPAD_RIGHT_THUMB},
};

// Any number outside 1..4 becomes 0, so the result always fits the five mouse entries; such
// buttons all share entry 0.
uint8_t MouseIndex(int button) { return (button >= 1 && button <= 4) ? static_cast<uint8_t>(button) : 0; }

void Age(KeyState& state)
{
    if (state == KEY_PRESSED) state = KEY_HELD;
    else if (state == KEY_RELEASED) state = KEY_UP;
}

bool Contains(const std::vector<uint8_t>& list, uint8_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void Remove(std::vector<uint8_t>& list, uint8_t value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// The zone is a square: one axis outside it is enough for both to be reported, however small the
// other is.
bool InDeadZone(int16_t x, int16_t y)
{
    const int dz = InputManager::STICK_DEAD_ZONE;
    return x >= -dz && x <= dz && y >= -dz && y <= dz;
}

// Subtracting the threshold makes the value start at 0 there instead of jumping: 30 gives 0 and
// 255 gives 225 / 225 = 1.
float TriggerValue(uint8_t raw)
{
    if (raw < InputManager::TRIGGER_THRESHOLD) return 0.0f;
    return static_cast<float>(raw - InputManager::TRIGGER_THRESHOLD) * TRIGGER_SCALE;
}
} // namespace

InputManager::InputManager(Gamepad* pad, NativeWindow* native_) : gamepad(pad), native(native_)
{
    instance = this;
    std::fill(std::begin(keys), std::end(keys), KEY_UP);
    std::fill(std::begin(mouseButtons), std::end(mouseButtons), KEY_UP);
    std::fill(std::begin(padButtons), std::end(padButtons), KEY_UP);
}

InputManager::~InputManager()
{
    // Stops the motors, which could otherwise keep running after the manager is gone.
    if (gamepad) gamepad->SetVibration(0, 0);
    if (instance == this) instance = nullptr;
}

InputManager* InputManager::Instance() { return instance; }

// [Queueing]

void InputManager::OnKeyDown(int virtualKey)
{
    // The mask keeps the code within the 256 key entries. Repeated downs before the next update
    // count as one.
    const auto code = static_cast<uint8_t>(virtualKey & 0xFF);
    if (!Contains(pendingKeyDowns, code)) pendingKeyDowns.push_back(code);
}

void InputManager::OnKeyUp(int virtualKey)
{
    // A release takes back a press still in the queue. For up then down, both stay queued, and
    // Update turns a held key to RELEASED and then PRESSED.
    const auto code = static_cast<uint8_t>(virtualKey & 0xFF);
    pendingKeyUps.push_back(code);
    Remove(pendingKeyDowns, code);
}

void InputManager::OnMouseDown(int button)
{
    const uint8_t b = MouseIndex(button);
    pendingMouseDowns.push_back(b);
    // A new press cancels the early release of the one before it: down, up, down before an update
    // ends as a button still held.
    mouseUpQueued[b] = false;
}

void InputManager::OnMouseUp(int button)
{
    const uint8_t b = MouseIndex(button);
    pendingMouseUps.push_back(b);
    // The press has not been seen yet: let it show for one step, then release it.
    if (Contains(pendingMouseDowns, b)) mouseUpQueued[b] = true;
}

void InputManager::QueuePadButton(int slot)
{
    if (slot < 0 || slot >= PAD_SLOT_COUNT) return;
    const auto s = static_cast<uint8_t>(slot);
    if (!Contains(pendingPadDowns, s)) pendingPadDowns.push_back(s);
}

// [Per frame]

bool InputManager::Poll()
{
    // Cleared first, so that without a gamepad no old reading stays behind.
    padState = GamepadState();
    return gamepad && gamepad->GetState(padState);
}

void InputManager::Update()
{
    padConnected = Poll();
    if (padConnected)
    {
        // PollSticks writes only values outside the dead zone, so a centred stick reads 0 because
        // of this line.
        leftStickX = leftStickY = rightStickX = rightStickY = 0.0f;
        PollGamepad();
    }
    if (native) native->GetCursorScreenPosition(screenCursorX, screenCursorY);

    // Aging has to come before the queues: done after them, it would turn a new press into HELD
    // before anyone saw it. It also makes last step's press HELD, the one state a release acts on.
    for (KeyState& k : keys) Age(k);
    for (const uint8_t code : pendingKeyUps)
    {
        if (keys[code] == KEY_HELD) keys[code] = KEY_RELEASED;
    }
    pendingKeyUps.clear();
    for (const uint8_t code : pendingKeyDowns)
    {
        // A key that is already HELD ignores further downs, so keyboard auto-repeat does not press
        // it again.
        if (keys[code] == KEY_UP || keys[code] == KEY_RELEASED) keys[code] = KEY_PRESSED;
    }
    pendingKeyDowns.clear();

    for (int b = 0; b < 5; ++b)
    {
        KeyState& state = mouseButtons[b];
        if (state == KEY_RELEASED) state = KEY_UP;
        else if (state == KEY_PRESSED)
        {
            const bool wheel = b >= MOUSE_WHEEL_FORWARD;
            // A wheel notch is never held. A click that went down and up before one update is
            // PRESSED in that update, RELEASED in the next and UP in the third.
            state = (wheel || mouseReleaseNext[b]) ? KEY_RELEASED : KEY_HELD;
        }
        mouseReleaseNext[b] = false;
    }
    for (const uint8_t b : pendingMouseUps)
    {
        if (mouseButtons[b] == KEY_HELD) mouseButtons[b] = KEY_RELEASED;
    }
    pendingMouseUps.clear();
    for (const uint8_t b : pendingMouseDowns)
    {
        if (mouseButtons[b] == KEY_UP || mouseButtons[b] == KEY_RELEASED)
        {
            mouseButtons[b] = KEY_PRESSED;
            // Carries the early release over to the next update, since mouseUpQueued is cleared at
            // the end of this one.
            mouseReleaseNext[b] = mouseUpQueued[b];
        }
    }
    pendingMouseDowns.clear();
    std::fill(std::begin(mouseUpQueued), std::end(mouseUpQueued), false);
}

void InputManager::PollGamepad()
{
    PollSticks();
    PollTriggers();
    for (KeyState& s : padButtons) Age(s);
    for (const uint8_t slot : pendingPadDowns)
    {
        // These were queued by the previous poll. A button held down is queued again by every
        // poll, but in state HELD it is left alone.
        if (padButtons[slot] == KEY_UP || padButtons[slot] == KEY_RELEASED) padButtons[slot] = KEY_PRESSED;
    }
    pendingPadDowns.clear();
    for (const PadBit& b : PAD_BITS)
    {
        // A pad that drops out in the middle of the step keeps what it last reported.
        if (!Poll()) return;
        if (padState.buttons & b.bit)
        {
            QueuePadButton(b.slot);
        }
        else if (padButtons[b.slot] == KEY_HELD)
        {
            // Only HELD is released: a button let go while PRESSED stays so for this step, is aged
            // to HELD in the next update and released there.
            padButtons[b.slot] = KEY_RELEASED;
            Remove(pendingPadDowns, static_cast<uint8_t>(b.slot));
        }
    }
}

void InputManager::PollSticks()
{
    if (!Poll()) return;
    if (!InDeadZone(padState.thumbLX, padState.thumbLY))
    {
        // Dividing by a float keeps the fraction. A raw -32768 comes out slightly below -1.
        leftStickY = padState.thumbLY / STICK_SCALE;
        leftStickX = padState.thumbLX / STICK_SCALE;
    }
    if (!Poll()) return;
    if (!InDeadZone(padState.thumbRX, padState.thumbRY))
    {
        rightStickY = padState.thumbRY / STICK_SCALE;
        rightStickX = padState.thumbRX / STICK_SCALE;
    }
}

void InputManager::PollTriggers()
{
    if (!Poll()) return;
    // Unlike the sticks, the triggers are not zeroed beforehand, so a failed poll leaves the
    // previous value.
    leftTrigger = TriggerValue(padState.leftTrigger);
    if (!Poll()) return;
    rightTrigger = TriggerValue(padState.rightTrigger);
}

// Forgets keyboard and mouse input only; pad states and queued pad presses stay. A key still
// physically down reads UP until its next OnKeyDown.
void InputManager::Reset()
{
    std::fill(std::begin(keys), std::end(keys), KEY_UP);
    std::fill(std::begin(mouseButtons), std::end(mouseButtons), KEY_UP);
    std::fill(std::begin(mouseUpQueued), std::end(mouseUpQueued), false);
    std::fill(std::begin(mouseReleaseNext), std::end(mouseReleaseNext), false);
    pendingKeyDowns.clear();
    pendingKeyUps.clear();
    pendingMouseDowns.clear();
    pendingMouseUps.clear();
    if (native) native->GetCursorScreenPosition(screenCursorX, screenCursorY);
}

void InputManager::WarpCursor(int screenX, int screenY)
{
    // Stored at once, so that readers see the new position before the next Update asks the window
    // for it.
    screenCursorX = screenX;
    screenCursorY = screenY;
    if (native) native->WarpCursorToScreen(screenX, screenY);
}

// [Queries]

bool InputManager::IsDown(int virtualKey) const
{
    // Unlike the pressed and released queries, this one ignores inputLocked.
    if (virtualKey < 0 || virtualKey > 255) return false;
    return keys[virtualKey] == KEY_PRESSED || keys[virtualKey] == KEY_HELD;
}

bool InputManager::IsPressed(int virtualKey) const
{
    return !inputLocked && virtualKey >= 0 && virtualKey <= 255 && keys[virtualKey] == KEY_PRESSED;
}

bool InputManager::IsMousePressed(int button) const
{
    return !inputLocked && mouseButtons[MouseIndex(button)] == KEY_PRESSED;
}

bool InputManager::IsMouseReleased(int button) const
{
    return !inputLocked && mouseButtons[MouseIndex(button)] == KEY_RELEASED;
}

bool InputManager::AnyPadButtonDown(uint8_t& slot) const
{
    // The queue holds what the last poll found down, so this stays true while a button is held.
    // With several down, the one queued last wins; slot is untouched when none is.
    if (pendingPadDowns.empty()) return false;
    slot = pendingPadDowns.back();
    return true;
}
