// The input step as tables of event sequences and the state after each step: keys, mouse
// buttons, wheel notches, pad buttons through a fake pad, stick dead zone, triggers, the
// input lock and Reset; the motor speeds and the screen cursor through the platform fakes.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FakePlatform.h"
#include "core/InputManager.h"

namespace
{
class FakePad final : public Gamepad
{
public:
    bool GetState(GamepadState& out) override
    {
        ++polls;
        if (!connected) return false;
        out = state;
        return true;
    }
    void SetVibration(uint16_t left, uint16_t right) override
    {
        leftMotor = left;
        rightMotor = right;
    }

    bool connected = true;
    GamepadState state;
    int polls = 0;
    int leftMotor = -1;
    int rightMotor = -1;
};

// One event between two steps: 'd' down, 'u' up, '|' a step.
struct Sequence
{
    const char* name;
    std::string events;           // Before each '|', the events of that interval
    std::vector<KeyState> states; // The state after each step
};

constexpr int KEY = 'W';

void RunKeys(InputManager& input, const std::string& events, std::vector<KeyState>& out)
{
    for (const char e : events)
    {
        if (e == 'd') input.OnKeyDown(KEY);
        if (e == 'u') input.OnKeyUp(KEY);
        if (e == '|')
        {
            input.Update();
            out.push_back(input.keys[KEY]);
        }
    }
}

void RunMouse(InputManager& input, int button, const std::string& events, std::vector<KeyState>& out)
{
    for (const char e : events)
    {
        if (e == 'd') input.OnMouseDown(button);
        if (e == 'u') input.OnMouseUp(button);
        if (e == '|')
        {
            input.Update();
            out.push_back(input.mouseButtons[button]);
        }
    }
}

const KeyState P = KEY_PRESSED, H = KEY_HELD, R = KEY_RELEASED, U = KEY_UP;
} // namespace

TEST(InputManager, KeySequences)
{
    const Sequence table[] = {
        {"press and hold", "d|||", {P, H, H}},
        {"press, release", "d||u||", {P, H, R, U}},
        {"down and up in one interval never shows", "du||", {U, U}},
        {"held, then up and down in one interval ends pressed", "d||ud|", {P, H, P}},
        {"released then pressed at once", "d|u|d|", {P, R, P}},
        {"key repeat while held queues nothing new", "d|d|d|", {P, H, H}},
        {"up of a key that is up is ignored", "u|", {U}},
    };
    for (const Sequence& s : table)
    {
        InputManager input;
        std::vector<KeyState> got;
        RunKeys(input, s.events, got);
        EXPECT_EQ(got, s.states) << s.name;
    }
}

TEST(InputManager, MouseSequences)
{
    const Sequence table[] = {
        {"press and hold", "d|||", {P, H, H}},
        {"press, release", "d|u||", {P, R, U}},
        // A quick click (down and up before a step) is one click, not a button held forever.
        {"quick click reads pressed for one step", "du|||", {P, R, U}},
        {"quick click, then another", "du|du|||", {P, P, R, U}},
        {"down, up, down in one interval stays down", "dud||", {P, H}},
        {"held, up and down in one interval ends pressed", "d||ud||", {P, H, P, H}},
    };
    for (const Sequence& s : table)
    {
        InputManager input;
        std::vector<KeyState> got;
        RunMouse(input, MOUSE_RIGHT, s.events, got);
        EXPECT_EQ(got, s.states) << s.name;
    }
}

TEST(InputManager, WheelNotchIsPressedThenReleasedThenUp)
{
    InputManager input;
    std::vector<KeyState> got;
    RunMouse(input, MOUSE_WHEEL_FORWARD, "d|||", got);
    EXPECT_EQ(got, (std::vector<KeyState>{P, R, U}));
    // Two notches in quick succession give one press each step they arrive in.
    got.clear();
    RunMouse(input, MOUSE_WHEEL_BACK, "d|d||", got);
    EXPECT_EQ(got, (std::vector<KeyState>{P, P, R}));
}

TEST(InputManager, OutOfRangeMouseButtonsMeanLeft)
{
    InputManager input;
    input.OnMouseDown(7);
    input.OnMouseDown(-1);
    input.Update();
    EXPECT_EQ(input.mouseButtons[MOUSE_LEFT], KEY_PRESSED);
    EXPECT_TRUE(input.IsMousePressed(9));
    EXPECT_FALSE(input.IsMouseReleased(MOUSE_LEFT));
}

TEST(InputManager, OnlyTheLowByteOfAKeyCodeCounts)
{
    InputManager input;
    input.OnKeyDown(0x100 + 'A');
    input.Update();
    EXPECT_EQ(input.keys['A'], KEY_PRESSED);
}

TEST(InputManager, PadButtonIsPressedOneStepAfterThePollThatSawIt)
{
    FakePad pad;
    InputManager input(&pad);
    const auto Step = [&](uint16_t buttons) {
        pad.state.buttons = buttons;
        input.Update();
        return input.padButtons[PAD_A];
    };
    EXPECT_EQ(Step(GAMEPAD_A), U); // Seen and queued
    EXPECT_EQ(Step(GAMEPAD_A), P);
    EXPECT_EQ(Step(GAMEPAD_A), H);
    EXPECT_EQ(Step(0), R); // Released in the step whose poll sees it up
    EXPECT_EQ(Step(0), U);
    EXPECT_TRUE(input.padConnected);

    // Seen up while still Pressed: the release waits until the slot has aged to Held.
    Step(GAMEPAD_B);
    EXPECT_EQ(input.padButtons[PAD_B], U);
    Step(0);
    EXPECT_EQ(input.padButtons[PAD_B], P);
    Step(0);
    EXPECT_EQ(input.padButtons[PAD_B], R);
    Step(0);
    EXPECT_EQ(input.padButtons[PAD_B], U);
}

TEST(InputManager, EveryPadBitDrivesItsSlot)
{
    const struct
    {
        uint16_t bit;
        int slot;
    } table[] = {
        {GAMEPAD_DPAD_UP, PAD_DPAD_UP},
        {GAMEPAD_DPAD_DOWN, PAD_DPAD_DOWN},
        {GAMEPAD_DPAD_LEFT, PAD_DPAD_LEFT},
        {GAMEPAD_DPAD_RIGHT, PAD_DPAD_RIGHT},
        {GAMEPAD_START, PAD_START},
        {GAMEPAD_BACK, PAD_BACK},
        {GAMEPAD_LEFT_THUMB, PAD_LEFT_THUMB},
        {GAMEPAD_RIGHT_THUMB, PAD_RIGHT_THUMB},
        {GAMEPAD_LEFT_SHOULDER, PAD_LEFT_SHOULDER},
        {GAMEPAD_RIGHT_SHOULDER, PAD_RIGHT_SHOULDER},
        {GAMEPAD_A, PAD_A},
        {GAMEPAD_B, PAD_B},
        {GAMEPAD_X, PAD_X},
        {GAMEPAD_Y, PAD_Y},
    };
    for (const auto& row : table)
    {
        FakePad pad;
        InputManager input(&pad);
        pad.state.buttons = row.bit;
        input.Update();
        input.Update();
        for (int slot = 0; slot < PAD_SLOT_COUNT; ++slot)
            EXPECT_EQ(input.padButtons[slot], slot == row.slot ? P : U) << "bit " << row.bit << " slot " << slot;
    }
}

TEST(InputManager, AnyPadButtonDownReportsTheQueue)
{
    FakePad pad;
    InputManager input(&pad);
    uint8_t slot = 0;
    input.Update();
    EXPECT_FALSE(input.AnyPadButtonDown(slot));
    pad.state.buttons = GAMEPAD_A | GAMEPAD_Y;
    input.Update();
    ASSERT_TRUE(input.AnyPadButtonDown(slot));
    EXPECT_EQ(slot, PAD_Y); // The last queued, in poll order A, B, X, Y
}

TEST(InputManager, SquareStickDeadZone)
{
    const struct
    {
        int16_t x, y;
        float wantX, wantY;
    } table[] = {
        {7848, -7848, 0.0f, 0.0f},        // Both inside: centred
        {7849, 0, 7849 / 32767.0f, 0.0f}, // One outside: both keep their values
        {-7849, 7000, -7849 / 32767.0f, 7000 / 32767.0f},
        {0, 32767, 0.0f, 1.0f},               // Up positive
        {-32768, 0, -32768 / 32767.0f, 0.0f}, // Slightly below -1
    };
    for (const auto& row : table)
    {
        FakePad pad;
        InputManager input(&pad);
        pad.state.thumbLX = pad.state.thumbRX = row.x;
        pad.state.thumbLY = pad.state.thumbRY = row.y;
        input.Update();
        EXPECT_FLOAT_EQ(input.leftStickX, row.wantX) << row.x << "," << row.y;
        EXPECT_FLOAT_EQ(input.leftStickY, row.wantY) << row.x << "," << row.y;
        EXPECT_FLOAT_EQ(input.rightStickX, row.wantX);
        EXPECT_FLOAT_EQ(input.rightStickY, row.wantY);
    }
    // A stick let go reads centred at the next step.
    FakePad pad;
    InputManager input(&pad);
    pad.state.thumbLX = 20000;
    input.Update();
    pad.state.thumbLX = 0;
    input.Update();
    EXPECT_FLOAT_EQ(input.leftStickX, 0.0f);
}

TEST(InputManager, TriggerThreshold)
{
    const struct
    {
        uint8_t raw;
        float want;
    } table[] = {{0, 0.0f}, {29, 0.0f}, {30, 0.0f}, {31, 1.0f / 225.0f}, {255, 1.0f}};
    for (const auto& row : table)
    {
        FakePad pad;
        InputManager input(&pad);
        pad.state.leftTrigger = pad.state.rightTrigger = row.raw;
        input.Update();
        EXPECT_FLOAT_EQ(input.leftTrigger, row.want) << int(row.raw);
        EXPECT_FLOAT_EQ(input.rightTrigger, row.want) << int(row.raw);
    }
}

TEST(InputManager, UnpluggedPadKeepsItsLastState)
{
    FakePad pad;
    InputManager input(&pad);
    pad.state.buttons = GAMEPAD_X;
    pad.state.thumbLX = 30000;
    pad.state.leftTrigger = 255;
    input.Update();
    input.Update();
    input.Update();
    ASSERT_EQ(input.padButtons[PAD_X], H);
    pad.connected = false;
    input.Update();
    input.Update();
    EXPECT_FALSE(input.padConnected);
    EXPECT_EQ(input.padButtons[PAD_X], H);
    EXPECT_FLOAT_EQ(input.leftStickX, 30000 / 32767.0f);
    EXPECT_FLOAT_EQ(input.leftTrigger, 1.0f);
    // Back again, the button is seen up.
    pad.connected = true;
    pad.state = GamepadState();
    input.Update();
    EXPECT_TRUE(input.padConnected);
    EXPECT_EQ(input.padButtons[PAD_X], R);
}

TEST(InputManager, WithoutAPadNothingOfThePadMoves)
{
    InputManager input;
    input.Update();
    EXPECT_FALSE(input.padConnected);
    for (const KeyState s : input.padButtons) EXPECT_EQ(s, U);
}

TEST(InputManager, PadIsPolledAfreshForEveryReading)
{
    FakePad pad;
    InputManager input(&pad);
    input.Update();
    // The step's poll, two for the sticks, two for the triggers, one per button.
    EXPECT_EQ(pad.polls, 1 + 2 + 2 + 14);
}

TEST(InputManager, ResetClearsKeysAndMouseButLeavesThePad)
{
    FakePad pad;
    InputManager input(&pad);
    pad.state.buttons = GAMEPAD_A;
    input.OnKeyDown('Q');
    input.OnMouseDown(MOUSE_LEFT);
    input.Update();
    input.Update();
    input.Update();
    input.OnKeyDown('E');
    input.OnMouseUp(MOUSE_LEFT);
    input.Reset();
    EXPECT_EQ(input.keys['Q'], U);
    EXPECT_EQ(input.mouseButtons[MOUSE_LEFT], U);
    EXPECT_TRUE(input.pendingKeyDowns.empty());
    EXPECT_TRUE(input.pendingMouseUps.empty());
    EXPECT_EQ(input.padButtons[PAD_A], H);
    EXPECT_FALSE(input.pendingPadDowns.empty());
    input.Update();
    EXPECT_EQ(input.keys['E'], U);
}

TEST(InputManager, InputLockFreezesStatesAndQueues)
{
    // The lock is the main loop's: while it is set, no step runs.
    InputManager input;
    input.OnKeyDown('A');
    input.Update();
    ASSERT_EQ(input.keys['A'], P);
    input.inputLocked = true;
    // During the lock: A stays Pressed in the table, but the query does not call it a press.
    EXPECT_EQ(input.keys['A'], P);
    EXPECT_FALSE(input.IsPressed('A'));
    EXPECT_TRUE(input.IsDown('A'));
    input.OnKeyDown('S'); // Only pressed
    input.OnKeyDown('D'); // Pressed and released
    input.OnKeyUp('D');
    input.inputLocked = false;
    input.Update();
    EXPECT_EQ(input.keys['A'], H);
    EXPECT_EQ(input.keys['S'], P);
    EXPECT_EQ(input.keys['D'], U);
    EXPECT_TRUE(input.IsPressed('S'));
}

TEST(InputManager, MouseQueriesUnderTheLock)
{
    InputManager input;
    input.OnMouseDown(MOUSE_LEFT);
    input.Update();
    EXPECT_TRUE(input.IsMousePressed(MOUSE_LEFT));
    input.inputLocked = true;
    EXPECT_FALSE(input.IsMousePressed(MOUSE_LEFT));
}

TEST(InputManager, DestructionStopsTheVibration)
{
    FakePad pad;
    {
        InputManager input(&pad);
        pad.SetVibration(1000, 2000);
    }
    EXPECT_EQ(pad.leftMotor, 0);
    EXPECT_EQ(pad.rightMotor, 0);
}

TEST(InputManager, MotorSpeedsAreClampedNeverWrapped)
{
    struct Case
    {
        int left, right;         // Asked for
        int wantLeft, wantRight; // Set on the pad
    };
    const Case table[] = {
        {0, 0, 0, 0},
        {16383, 20000, 16383, 20000},
        {65535, 65536, 65535, 65535},
        {80000, 800000, 65535, 65535}, // Wrapped, these would be 14464 and 13568
        {-1, -70000, 0, 0},
    };
    FakeGamepad pad;
    InputManager input(&pad);
    input.Update();
    for (const Case& c : table)
    {
        input.SetMotorSpeeds(c.left, c.right);
        EXPECT_EQ(pad.LastMotors(), FakeGamepad::Motors(c.wantLeft, c.wantRight)) << c.left << ", " << c.right;
    }
    EXPECT_EQ(pad.motors.size(), std::size(table));
}

TEST(InputManager, MotorsAreSetOnlyWhileThePadAnswered)
{
    FakeGamepad pad;
    InputManager input(&pad);
    input.SetMotorSpeeds(100, 100); // No poll yet
    pad.connected = false;
    input.Update();
    input.SetMotorSpeeds(100, 100);
    EXPECT_TRUE(pad.motors.empty());
    pad.connected = true;
    input.Update();
    input.SetMotorSpeeds(100, 200);
    EXPECT_EQ(pad.motors, (std::vector<FakeGamepad::Motors>{{100, 200}}));
}

TEST(InputManager, CursorIsReadAndWarpedInScreenPixels)
{
    FakeCursor cursor;
    InputManager input(nullptr, &cursor);
    cursor.x = 1500;
    cursor.y = 900;
    input.Update();
    EXPECT_EQ(input.screenCursorX, 1500);
    EXPECT_EQ(input.screenCursorY, 900);
    input.WarpCursor(960, 540);
    EXPECT_EQ(cursor.warps, (std::vector<std::pair<int, int>>{{960, 540}}));
    // The position follows the warp before the next step reads it.
    EXPECT_EQ(input.screenCursorX, 960);
    EXPECT_EQ(input.screenCursorY, 540);
    cursor.x = 10;
    input.Reset();
    EXPECT_EQ(input.screenCursorX, 10);

    InputManager headless;
    headless.WarpCursor(5, 6);
    EXPECT_EQ(headless.screenCursorX, 5);
    EXPECT_EQ(headless.screenCursorY, 6);
}
