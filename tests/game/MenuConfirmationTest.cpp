// The shipped menus' destructive questions open on "No": a stray Enter or a double press
// must not wipe the saved game or end the session. The main menu and a level with the pause
// screen load from the real assets; each question is opened by the action its button runs
// and the highlighted answer is read back. The main menu's quit question is also asked by
// keys, by the pad and by the mouse through whole updates, with the pointer resting over
// "Yes" or on "Quit" where the click left it, and answered by a second confirm.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FakePlatform.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "game/C_Button.h"
#include "game/MenuManager.h"
#include "level/LevelManager.h"
#include "platform/PlatformTypes.h"

namespace
{
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
constexpr float DT = 1.0f / 60.0f;
constexpr int QUIT_ROW = 5; // "Quit" in the main menu's column

// Window pixels (1280 x 720): the main menu's "Quit", the quit question's "Yes", and a place
// where no screen has a button.
constexpr int QUIT_AT[2] = {969, 400};
constexpr int YES_AT[2] = {470, 360};
constexpr int NOWHERE[2] = {200, 660};

class MenuConfirmationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([](const std::string&) {});
        pad.connected = false;
        engine.platform.pad = &pad;
        engine.Start();
        levels = engine.app->levelManager.get();
        levels->assetRoot = ASSETS;
        scratch = MakeTempFolder("caldrune-confirm-");
        levels->documentsFolder = scratch + "/Documents/Caldrune/";
        levels->LoadConfig();
        menus = engine.app->menuManager.get();
    }

    void TearDown() override
    {
        engine.Stop();
        std::filesystem::remove_all(scratch);
        Console::SetSink({});
    }

    void Start(const std::string& level)
    {
        engine.app->objectManager->DeinitializeAll();
        engine.app->ClearLevel();
        engine.app->levelFile = level;
        engine.app->LoadLevel();
        engine.app->StartLevel();
    }

    // The action of the answer highlighted once the question opened.
    std::string HighlightedAfter(const char* question)
    {
        engine.app->actions.Invoke(question);
        return Highlighted();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) engine.app->Update(DT);
    }

    void Key(int key)
    {
        engine.window->WindowProc(WinMessage{WM_KEYDOWN, static_cast<uint64_t>(key), 0});
        Frames(1);
        engine.window->WindowProc(WinMessage{WM_KEYUP, static_cast<uint64_t>(key), 0});
        Frames(1);
    }

    void PadButton(uint16_t bit)
    {
        pad.state.buttons = bit;
        Frames(2);
        pad.state.buttons = 0;
        Frames(1);
    }

    void MouseClick()
    {
        engine.window->WindowProc(WinMessage{WM_LBUTTONDOWN, 0, 0});
        Frames(1);
        engine.window->WindowProc(WinMessage{WM_LBUTTONUP, 0, 0});
        Frames(1);
    }

    void PointAt(const int at[2])
    {
        InputManager* input = engine.app->inputManager.get();
        input->cursorX = at[0];
        input->cursorY = at[1];
    }

    // The main menu up, with its first row selected and the pointer moved off its column.
    void ToMainMenu()
    {
        Start("MainMenu.json");
        PointAt(NOWHERE);
        Key('X');
        Frames(70);
        ASSERT_EQ(menus->screen, "UI_Menu");
    }

    std::string Highlighted() const
    {
        const C_Button* selected = menus->SelectedButton();
        return selected ? selected->fnClicked : "(nothing)";
    }

    HeadlessEngine engine;
    FakeGamepad pad;
    LevelManager* levels = nullptr;
    MenuManager* menus = nullptr;
    std::string scratch;
};
} // namespace

TEST_F(MenuConfirmationTest, EveryQuestionOpensOnNo)
{
    const struct
    {
        const char* level;
        const char* question; // The action of the button that asks
        const char* no;       // The action of its "No"
    } rows[] = {
        {"MainMenu.json", "ClearSavedData", "CSDNo"},
        {"MainMenu.json", "MenuQuitGame", "MenuQuitGameNo"},
        {"Level_MissionTest.json", "ClearSavedData", "CSDNo"},
        {"Level_MissionTest.json", "QuitGame", "QuitGameNo"},
    };
    for (const auto& row : rows)
    {
        Start(row.level);
        EXPECT_EQ(HighlightedAfter(row.question), row.no) << row.level << ", " << row.question;
    }
}

// Each way to ask: the question opens on "No" and stays on it while the pointer rests, and
// a second confirm answers "No" rather than quitting.
TEST_F(MenuConfirmationTest, TheMainMenuQuitQuestionKeepsNoUntilThePointerMoves)
{
    enum Way
    {
        KEYS,
        PAD,
        MOUSE,
    };
    const struct
    {
        const char* name;
        Way way;
    } ways[] = {{"keys, pointer over Yes", KEYS}, {"pad", PAD}, {"mouse on Quit", MOUSE}};
    for (const auto& row : ways)
    {
        SCOPED_TRACE(row.name);
        ToMainMenu();
        pad.connected = row.way == PAD;
        // The mouse asks by a click and a stray Enter follows it.
        const auto ask = [&] {
            if (row.way == KEYS) Key(VK_RETURN);
            if (row.way == PAD) PadButton(GAMEPAD_A);
            if (row.way == MOUSE) MouseClick();
        };
        const auto answer = [&] { row.way == PAD ? PadButton(GAMEPAD_A) : Key(VK_RETURN); };
        if (row.way == MOUSE) PointAt(QUIT_AT);
        else
        {
            for (int i = 0; i < QUIT_ROW; ++i) row.way == PAD ? PadButton(GAMEPAD_DPAD_DOWN) : Key(VK_DOWN);
            // The pointer moves after the last step and comes to rest where "Yes" will show.
            PointAt(QUIT_AT);
            Frames(1);
            PointAt(YES_AT);
        }
        Frames(2);
        ASSERT_EQ(menus->selection, QUIT_ROW);
        const AppState running = engine.app->requestedState;
        ask();
        Frames(10);
        ASSERT_EQ(menus->screen, "UI_QuitMenu");
        EXPECT_EQ(Highlighted(), "MenuQuitGameNo");
        answer();
        Frames(10);
        EXPECT_EQ(menus->screen, "UI_Menu") << "the second confirm did not answer No";
        EXPECT_EQ(engine.app->requestedState, running);
    }
}

// The pointer still answers for itself: moved over "Yes", it takes the highlight.
TEST_F(MenuConfirmationTest, APointerMovedOverYesTakesTheHighlight)
{
    ToMainMenu();
    PointAt(QUIT_AT);
    engine.app->actions.Invoke("MenuQuitGame");
    Frames(2);
    PointAt(YES_AT);
    Frames(2);
    EXPECT_EQ(Highlighted(), "QuitGameYes");
}
