#pragma once
// Gamepad: the state of pad 0 in the shape the game reads: button bits, thumbsticks in
// -32768..32767 with up positive, triggers 0..255. GetState asks the device afresh on every
// call and answers false when no pad is there; nothing of the last state is kept for the
// caller. SetVibration sets both motor speeds (0 = still) until the next call.
#include <cstdint>

struct GamepadState
{
    uint32_t packetNumber = 0; // Changes when the state changes
    uint16_t buttons = 0;      // GAMEPAD_* bits below
    uint8_t leftTrigger = 0;   // 0..255
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0; // -32768..32767, right positive
    int16_t thumbLY = 0; // Up positive
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

constexpr uint16_t GAMEPAD_DPAD_UP = 0x0001;
constexpr uint16_t GAMEPAD_DPAD_DOWN = 0x0002;
constexpr uint16_t GAMEPAD_DPAD_LEFT = 0x0004;
constexpr uint16_t GAMEPAD_DPAD_RIGHT = 0x0008;
constexpr uint16_t GAMEPAD_START = 0x0010;
constexpr uint16_t GAMEPAD_BACK = 0x0020;
constexpr uint16_t GAMEPAD_LEFT_THUMB = 0x0040;
constexpr uint16_t GAMEPAD_RIGHT_THUMB = 0x0080;
constexpr uint16_t GAMEPAD_LEFT_SHOULDER = 0x0100;
constexpr uint16_t GAMEPAD_RIGHT_SHOULDER = 0x0200;
constexpr uint16_t GAMEPAD_A = 0x1000;
constexpr uint16_t GAMEPAD_B = 0x2000;
constexpr uint16_t GAMEPAD_X = 0x4000;
constexpr uint16_t GAMEPAD_Y = 0x8000;

class Gamepad
{
public:
    virtual ~Gamepad() = default;
    virtual bool GetState(GamepadState& out) = 0;                 // False: no pad
    virtual void SetVibration(uint16_t left, uint16_t right) = 0; // Motor speeds
};

// Pad 0 through SDL's game controller layer: the first attached controller, opened when
// one appears and dropped when it goes.
class SdlGamepad final : public Gamepad
{
public:
    SdlGamepad();
    ~SdlGamepad() override;
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    bool GetState(GamepadState& out) override;
    void SetVibration(uint16_t left, uint16_t right) override;

private:
    bool Attach(); // Keeps or finds an attached controller

    void* controller = nullptr; // SDL_GameController
    bool started = false;       // SDL's controller subsystem is up
    uint32_t packetNumber = 0;  // Counts the states that differed from the one before
    GamepadState last;          // For the packet number only
};
