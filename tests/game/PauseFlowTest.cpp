// The global keys with the whole engine built headless: the back key pausing and resuming
// a level or pressing the open sub-screen's back button, the pause camera, the damage and
// frame-cap chords, and named objects that are missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "app/Application.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "game/C_Button.h"
#include "game/MenuManager.h"
#include "game/PauseFlow.h"
#include "graphics/C_Particle.h"
#include "ship/C_Character.h"

namespace
{
// A pad that is always connected: it reports whatever state the test has set and keeps the last
// motor values written to it.
class CountingPad final : public Gamepad
{
public:
    bool GetState(GamepadState& out) override
    {
        out = state;
        return true;
    }
    void SetVibration(uint16_t left, uint16_t right) override
    {
        leftMotor = left;
        rightMotor = right;
    }
    GamepadState state;
    // Starts at -1, which a uint16_t cannot hold, so a 0 found later proves that SetVibration was
    // called.
    int leftMotor = -1;
    int rightMotor = -1;
};

// Drives HandleGlobalInput by hand, one call standing for one frame, and reads the results from
// the app's run state, the menu manager and the objects. The raw pointers belong to the engine and
// are fetched anew by SetUp after a restart.
class PauseFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.platform.pad = &pad;
        engine.Start();
        // Any name other than the main menu's puts the flow in its level branch.
        engine.app->run.levelFile = "Level_Test.json";
        om = engine.app->objectManager.get();
        input = engine.app->inputManager.get();
        flow = engine.app->pauseFlow.get();
        // Buttons reach this action by its name in fnClicked, so backClicks counts presses that
        // went through a real button.
        engine.app->actions.Register("CountBack", [this] { ++backClicks; });
    }

    void TearDown() override { engine.Stop(); }

    int Make(const std::string& name, const std::string& tag = "") { return om->CreateObject(name, "", tag, "", ""); }

    int Add(int object, int type) { return om->AddComponent(object, type, Json::Value(), Json::Value()); }

    // A ship with its camera, crosshair and one HUD object; a pause button and a back button.
    void BuildScene()
    {
        ship = Make("Character");
        Add(ship, CT_Transform);
        Add(ship, CT_Character);
        Add(ship, CT_UnitVital);
        om->GetComponentOf<C_Transform>(ship)->position = Vec3(10, 0, 0);
        // With the axes set, the pause camera's target can be worked out: (10, 0, 0) plus 100
        // along axisY minus 70 along axisZ is (10, 100, -70).
        om->GetComponentOf<C_Transform>(ship)->axisY = Vec3(0, 1, 0);
        om->GetComponentOf<C_Transform>(ship)->axisZ = Vec3(0, 0, 1);
        camera = Make("Character_Camera");
        Add(camera, CT_Transform);
        om->GetComponentOf<C_Transform>(camera)->position = Vec3(0, 0, -20);
        crosshair = Make("Character_Crosshair");
        hud = Make("Character_NavRing");
        // The ship refers to its HUD object by index; pausing hides it along with the crosshair.
        om->GetComponentOf<C_Character>(ship)->navRingObject = hud;
        pauseButton = Make("UI_pause_resume", "UI_Pause");
        Add(pauseButton, CT_Button);
        // Starts hidden, so that finding it active after a pause means the flow has shown it.
        om->GetObject(pauseButton)->active = false;
        const int back = Make("UI_OptionsBack", "UI_Options");
        Add(back, CT_Button);
        om->GetComponentOf<C_Button>(back)->fnClicked = "CountBack";
        // The screen before the pause, which the flow must save and put back on resume.
        engine.app->menuManager->screen = "UI_Menu";
    }

    // Holds a key for one step and lets it go.
    void Tap(int vk)
    {
        input->OnKeyDown(vk);
        flow->HandleGlobalInput();
        input->OnKeyUp(vk);
        flow->HandleGlobalInput();
    }

    // Members are destroyed in reverse order of declaration, so the pad has to stay above the
    // engine.
    CountingPad pad; // Outlives the engine, which reads it to the end
    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    InputManager* input = nullptr;
    PauseFlow* flow = nullptr;
    int backClicks = 0;
    int ship = -1, camera = -1, crosshair = -1, hud = -1, pauseButton = -1;
};
} // namespace

TEST_F(PauseFlowTest, EscapePausesAndASecondEscapeResumes)
{
    BuildScene();
    Tap(VK_ESCAPE);
    EXPECT_TRUE(engine.app->run.paused);
    EXPECT_FALSE(om->GetObject(crosshair)->active);
    EXPECT_FALSE(om->GetObject(hud)->active);
    EXPECT_TRUE(om->GetObject(pauseButton)->active);
    EXPECT_EQ(engine.app->menuManager->screen, "UI_Pause");
    EXPECT_TRUE(engine.app->menuManager->transitionActive);
    EXPECT_EQ(flow->savedScreen, "UI_Menu");
    EXPECT_EQ(pad.leftMotor, 0); // The back key stops the vibration
    Tap(VK_ESCAPE);
    EXPECT_FALSE(engine.app->run.paused);
    EXPECT_TRUE(om->GetObject(crosshair)->active);
    EXPECT_TRUE(om->GetObject(hud)->active);
    EXPECT_FALSE(om->GetObject(pauseButton)->active);
    EXPECT_EQ(engine.app->menuManager->screen, "UI_Menu");
}

TEST_F(PauseFlowTest, EscapeHeldTogglesOnce)
{
    BuildScene();
    input->OnKeyDown(VK_ESCAPE);
    // The number of steps is even on purpose: toggling on every one of the ten would end unpaused
    // and fail the check.
    for (int i = 0; i < 10; ++i)
    {
        input->OnKeyDown(VK_ESCAPE); // Key repeat
        flow->HandleGlobalInput();
    }
    EXPECT_TRUE(engine.app->run.paused);
}

TEST_F(PauseFlowTest, PadStartIsTheBackKeyAndPadBOnlyOnASubScreen)
{
    BuildScene();
    // A pad button needs two steps with the same bits before it counts as pressed, then one step
    // without them so that the next hold is a new press.
    const auto HoldPad = [&](uint16_t bits) {
        pad.state.buttons = bits;
        flow->HandleGlobalInput(); // Seen
        flow->HandleGlobalInput(); // Pressed
        pad.state.buttons = 0;
        flow->HandleGlobalInput();
    };
    // With no sub-screen open, B does nothing in a level.
    HoldPad(GAMEPAD_B);
    EXPECT_FALSE(engine.app->run.paused);
    HoldPad(GAMEPAD_START);
    EXPECT_TRUE(engine.app->run.paused);
    engine.app->editorGui->subScreenOpen = true;
    engine.app->menuManager->screen = "UI_Options";
    HoldPad(GAMEPAD_B);
    // B pressed the back button made by BuildScene, once for the whole hold, and the level stays
    // paused because the press went to the sub-screen.
    EXPECT_EQ(backClicks, 1);
    EXPECT_TRUE(engine.app->run.paused);
}

TEST_F(PauseFlowTest, BackButtonsBySubScreenInALevelAndInTheMainMenu)
{
    // The button depends on both the screen and the branch: UI_LevelSelect has one just in the
    // main menu, UI_CSD just in a level. For UI_Victory the button object exists, yet the screen
    // is not tied to it, so nothing is pressed.
    const struct
    {
        const char* screen;
        const char* button;
        bool mainMenu;
        bool pressed;
    } table[] = {
        {"UI_Options", "UI_OptionsBack", false, true},
        {"UI_Credits", "UI_CreditsBack", true, true},
        {"UI_Confirmation", "UI_pause_confirmation_no", false, true},
        {"UI_HTPOptions", "UI_OptionsHowToPlayBack", true, true},
        {"UI_LevelSelect", "UI_LSBack", true, true},
        {"UI_LevelSelect", "UI_LSBack", false, false},
        {"UI_CSD", "UI_CSDConfNo", false, true},
        {"UI_CSD", "UI_CSDConfNo", true, false},
        {"UI_Victory", "UI_OptionsBack", false, false},
    };
    for (const auto& row : table)
    {
        // Each row gets a fresh engine, so no button or screen is left from the row before. The
        // counter belongs to the test, not the engine, and is reset by hand.
        TearDown();
        SetUp();
        backClicks = 0;
        const int button = Make(row.button);
        Add(button, CT_Button);
        om->GetComponentOf<C_Button>(button)->fnClicked = "CountBack";
        engine.app->run.levelFile = row.mainMenu ? "MainMenu.json" : "Level_Test.json";
        engine.app->editorGui->subScreenOpen = true;
        engine.app->menuManager->screen = row.screen;
        Tap(VK_ESCAPE);
        EXPECT_EQ(backClicks, row.pressed ? 1 : 0)
            << row.screen << (row.mainMenu ? " in the main menu" : " in a level");
        // An open sub-screen takes the back key even when no button answers it; the key does not
        // fall through to pausing.
        EXPECT_FALSE(engine.app->run.paused) << row.screen;
    }
}

TEST_F(PauseFlowTest, MainMenuHasNoPauseButALaunchTakesTheLevelBranch)
{
    BuildScene();
    engine.app->run.levelFile = "MainMenu.json";
    Tap(VK_ESCAPE);
    EXPECT_FALSE(engine.app->run.paused);
    // The level file still names the main menu here; the launching flag alone switches the flow to
    // the level branch.
    input->levelLaunching = true;
    Tap(VK_ESCAPE);
    EXPECT_TRUE(engine.app->run.paused);
}

TEST_F(PauseFlowTest, MainMenuKeepsTheThrustersBurningEveryFrame)
{
    BuildScene();
    const int thruster = Make("Character_Model_Thruster");
    Add(thruster, CT_Particle);
    C_Particle* emitter = om->GetComponentOf<C_Particle>(thruster);
    // Emitter and object are both switched off first, so one step without any key has to turn each
    // of them on.
    emitter->bSpawning = false;
    om->GetObject(thruster)->active = false;
    engine.app->run.levelFile = "MainMenu.json";
    flow->HandleGlobalInput();
    EXPECT_TRUE(om->GetObject(thruster)->active);
    EXPECT_TRUE(emitter->bSpawning);
    EXPECT_FLOAT_EQ(emitter->maxDuration, 0.3f);
}

TEST_F(PauseFlowTest, PauseCameraMovesOverAFifthOfASecondThenFollows)
{
    BuildScene();
    Tap(VK_ESCAPE);
    ASSERT_TRUE(engine.app->run.paused);
    // The target: 100 up and 70 behind the ship at (10, 0, 0).
    const Vec3 start(0, 0, -20), target(10, 100, -70);
    C_Transform* cam = om->GetComponentOf<C_Transform>(camera);
    // The steps inside Tap ran while paused, so the clock is set back to measure the move from its
    // beginning.
    flow->pauseCameraTime = 0.0f;
    // A quarter of the 0.2 second move per step: the first should put the camera at (2.5, 25,
    // -32.5).
    engine.app->frameTimer->frameSeconds = 0.05f;
    flow->HandleGlobalInput();
    const Vec3 quarter = start + (target - start) * 0.25f;
    EXPECT_NEAR(cam->position.x, quarter.x, 1e-4);
    EXPECT_NEAR(cam->position.y, quarter.y, 1e-4);
    EXPECT_NEAR(cam->position.z, quarter.z, 1e-4);
    // Three more steps bring the time to 0.2 seconds, the end of the move.
    for (int i = 0; i < 3; ++i) flow->HandleGlobalInput();
    EXPECT_NEAR(cam->position.y, 100.0f, 1e-4);
    // Once the move is over the camera keeps to its target without easing: the ship's jump from x
    // = 10 to 0 shows after a single step.
    om->GetComponentOf<C_Transform>(ship)->position = Vec3(0, 0, 0);
    flow->HandleGlobalInput();
    EXPECT_NEAR(cam->position.x, 0.0f, 1e-4);
    // Running: the camera is the ship's again.
    Tap(VK_ESCAPE);
    // An arbitrary place; it must survive the next step exactly, as the flow no longer writes to
    // the camera.
    cam->position = Vec3(1, 2, 3);
    flow->HandleGlobalInput();
    EXPECT_EQ(cam->position, Vec3(1, 2, 3));
}

TEST_F(PauseFlowTest, DamageChordHitsTheShipOncePerPressOfH)
{
    BuildScene();
    C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(ship);
    vital->healthPoint = 200.0f;
    // G stays down for the rest of the test, and just H is released and pressed again.
    input->OnKeyDown('G');
    flow->HandleGlobalInput();
    input->OnKeyDown('H');
    for (int i = 0; i < 5; ++i) flow->HandleGlobalInput();
    // One hit of 50 from 200, although H was held for five steps.
    EXPECT_FLOAT_EQ(vital->healthPoint, 150.0f);
    // The release needs a step to be noticed before the next press can count.
    input->OnKeyUp('H');
    flow->HandleGlobalInput();
    input->OnKeyDown('H');
    flow->HandleGlobalInput();
    EXPECT_FLOAT_EQ(vital->healthPoint, 100.0f);
    // Paused as well; but not in the main menu.
    engine.app->run.paused = true;
    input->OnKeyUp('H');
    flow->HandleGlobalInput();
    input->OnKeyDown('H');
    flow->HandleGlobalInput();
    EXPECT_FLOAT_EQ(vital->healthPoint, 50.0f);
    // The same chord in the main menu leaves the health at 50.
    engine.app->run.levelFile = "MainMenu.json";
    input->OnKeyUp('H');
    flow->HandleGlobalInput();
    input->OnKeyDown('H');
    flow->HandleGlobalInput();
    EXPECT_FLOAT_EQ(vital->healthPoint, 50.0f);
}

TEST_F(PauseFlowTest, FrameCapChordInBothBranchesButNotUnderTheLock)
{
    input->OnKeyDown(VK_CONTROL);
    input->OnKeyDown(VK_SHIFT);
    input->OnKeyDown('V');
    flow->HandleGlobalInput();
    // The cap is on at the start, so the first flip turns it off.
    EXPECT_FALSE(engine.window->frameCap);
    flow->HandleGlobalInput(); // Held V does not flip again
    EXPECT_FALSE(engine.window->frameCap);
    engine.app->run.levelFile = "MainMenu.json";
    // Control and Shift stay down; letting go of V is enough to arm the chord again.
    input->OnKeyUp('V');
    flow->HandleGlobalInput();
    input->OnKeyDown('V');
    flow->HandleGlobalInput();
    EXPECT_TRUE(engine.window->frameCap);
    // Under the lock the main loop does not run the global keys at all.
    input->OnKeyUp('V');
    flow->HandleGlobalInput();
    input->inputLocked = true;
    input->OnKeyDown('V');
    // Goes through the app's Update instead of calling the flow, because the lock is applied
    // there. The full chord is down, so an unlocked frame would flip the cap to false.
    engine.app->Update(1.0f / 60.0f);
    EXPECT_TRUE(engine.window->frameCap);
}

// BuildScene is left out on purpose. Pausing still works, and the steps with the damage chord, the
// back key on a sub-screen and the main menu's thrusters must simply get through without their
// objects.
TEST_F(PauseFlowTest, MissingNamedObjectsCostOnlyTheirPart)
{
    // Nothing but the level: no ship, camera, crosshair or buttons.
    Tap(VK_ESCAPE);
    EXPECT_TRUE(engine.app->run.paused);
    input->OnKeyDown('G');
    input->OnKeyDown('H');
    flow->HandleGlobalInput();
    engine.app->editorGui->subScreenOpen = true;
    engine.app->menuManager->screen = "UI_Options";
    Tap(VK_ESCAPE);
    EXPECT_TRUE(engine.app->run.paused);
    engine.app->run.levelFile = "MainMenu.json";
    flow->HandleGlobalInput();
}
