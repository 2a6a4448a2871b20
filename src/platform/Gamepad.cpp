/*
 * Reads one SDL game controller by polling and converts it to the game's button bits, axis signs
 * and trigger range. Both the state read and the rumble call go through Attach first, so a pad may
 * come and go between calls without any event handling. A successful read is compared with the
 * previous successful one, and the packet number moves on only when they differ.
 */
#include "platform/Gamepad.h"

#include <SDL.h>

namespace
{
SDL_GameController* AsController(void* c) { return static_cast<SDL_GameController*>(c); }

// SDL's Y axes point down and its triggers run 0..32767.
int16_t FlipAxis(int16_t v) { return v == -32768 ? int16_t(32767) : static_cast<int16_t>(-v); }
// Widens to int before scaling: 16384 gives 16384 * 255 / 32767 = 127, and 32767 gives exactly
// 255. Negative readings count as released.
uint8_t TriggerByte(int16_t v) { return v <= 0 ? 0 : static_cast<uint8_t>((int(v) * 255) / 32767); }

// Leaves packetNumber out on purpose: the fresh state still has 0 there while the last one carries
// its stamp, so comparing it would make nearly every read look new.
bool SameInput(const GamepadState& a, const GamepadState& b)
{
    return a.buttons == b.buttons && a.leftTrigger == b.leftTrigger && a.rightTrigger == b.rightTrigger &&
           a.thumbLX == b.thumbLX && a.thumbLY == b.thumbLY && a.thumbRX == b.thumbRX && a.thumbRY == b.thumbRY;
}

constexpr uint32_t RUMBLE_MS = 0xFFFF; // Longest rumble SDL keeps; renewed by every call

struct ButtonBit
{
    SDL_GameControllerButton button; // SDL button
    uint16_t bit;                    // GAMEPAD_* bit
};

constexpr ButtonBit BUTTON_BITS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, GAMEPAD_Y},
};
} // namespace

SdlGamepad::SdlGamepad() { started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

SdlGamepad::~SdlGamepad()
{
    // The controller must be closed while its subsystem is still up.
    if (controller) SDL_GameControllerClose(AsController(controller));
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepad::Attach()
{
    if (!started) return false;
    if (controller)
    {
        // A handle whose pad was unplugged stays non-null, so it is asked each time and closed
        // before the search for another.
        if (SDL_GameControllerGetAttached(AsController(controller))) return true;
        SDL_GameControllerClose(AsController(controller));
        controller = nullptr;
    }
    // Device indexes also cover plain joysticks, which are skipped. When nothing opens, controller
    // stays null and the next call searches again.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        if (!SDL_IsGameController(i)) continue;
        controller = SDL_GameControllerOpen(i);
        if (controller) return true;
    }
    return false;
}

bool SdlGamepad::GetState(GamepadState& out)
{
    // Cleared before the pad check, so a caller that ignores false sees a pad at rest.
    out = GamepadState();
    if (!Attach()) return false;
    SDL_GameController* c = AsController(controller);
    SDL_GameControllerUpdate();
    for (const ButtonBit& b : BUTTON_BITS)
    {
        if (SDL_GameControllerGetButton(c, b.button)) out.buttons |= b.bit;
    }
    out.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    out.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    out.thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    out.thumbLY = FlipAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    out.thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    out.thumbRY = FlipAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    if (!SameInput(out, last)) ++packetNumber;
    out.packetNumber = packetNumber;
    last = out;
    return true;
}

void SdlGamepad::SetVibration(uint16_t left, uint16_t right)
{
    if (!Attach()) return;
    SDL_GameControllerRumble(AsController(controller), left, right, RUMBLE_MS);
}
