// The action registry: every name of the game is registered, lookup is exact, an unknown
// name runs nothing and never throws, and the menu actions move screens and flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "game/C_Button.h"
#include "game/MenuManager.h"
#include "game/MissionManager.h"
#include "game/PauseFlow.h"
#include "graphics/C_Font.h"
#include "level/LevelManager.h"

namespace
{
// Runs the game's actions by name on a started headless engine and reads their effects from the
// run state, the menu and editor flags, the saved file and the captured console lines. Screens are
// stood in for by bare button objects: a tag names the screen an object belongs to, so its active
// flag shows whether an action showed or hid that screen. Console output passes through a sink
// that the fixture installs before the engine starts and clears after it stops. The list of names
// drives the tests that cover the whole registry.
const std::vector<std::string> ALL_NAMES = {
    "",
    "Default",
    "ChangeBackgroundMusic",
    "ChangeToActionBackgroundMusic",
    "ChangeToEndBackgroundMusic",
    "ChangeToLoopBackgroundMusic",
    "ChangeToLoseBackgroundMusic",
    "RaceBoost",
    "RaceRing",
    "RaceStart",
    "RaceEnd",
    "ChangeToBossMusic",
    "ChangeToBossEndMusic",
    "Resume",
    "QuitGame",
    "QuitGameNo",
    "QuitGameYes",
    "QuitToMainMenu",
    "HowToPlay",
    "HowToPlayBack",
    "Test",
    "PlayAgain",
    "TaskQuitGame",
    "TaskQuitGameNo",
    "LevelSelect1",
    "LevelSelect2",
    "LevelSelect3",
    "LevelSelect4",
    "LevelSelect5",
    "LevelSelect6",
    "MenuQuitGame",
    "MenuQuitGameNo",
    "PressAnyKey",
    "LevelSelect",
    "LevelSelectBack",
    "Start",
    "NewGame",
    "Options",
    "OptionsBack",
    "Credits",
    "CreditsBack",
    "PCredits",
    "PCreditsBack",
    "RightArrow",
    "LeftArrow",
    "EnemyWaveDetected",
    "Restart",
    "ToggleFullscreen",
    "ToggleReso",
    "ToggleQuality",
    "ClearSavedData",
    "MenuHowToPlay",
    "MenuHowToPlayBack",
    "POptions",
    "POptionsBack",
    "VolumeUpBGM",
    "VolumeDownBGM",
    "VolumeUpSFX",
    "VolumeDownSFX",
    "CSDYes",
    "CSDNo",
    "TurnOnLayer2",
    "TurnOnLayer3",
    "TurnOnLayer4",
    "TurnOnLayer5",
    "TurnOnLayer6",
    "TurnOnLayer7",
    "TurnOnLayer8",
    "TurnOnLayer9",
    "TurnOffLayer2",
    "TurnOffLayer3",
    "TurnOffLayer4",
    "TurnOffLayer5",
    "TurnOffLayer6",
    "TurnOffLayer7",
    "TurnOffLayer8",
    "TurnOffLayer9",
    "TurnOffAllLayers",
    "CoreCell1",
    "CoreCell3",
    "TurnOnCityLayer1",
    "TurnOnCityLayer2",
    "TurnOnCityLayer3",
    "TurnOffCityLayer1",
    "TurnOffCityLayer2",
    "TurnOffCityLayer3",
    "TurnOffAllCityLayers",
};

// GoogleTest builds a new instance for each test, so the engine, the line list and the folder are
// fresh every time. The console's sink and once-only memory are static and outlive the instance,
// which is why SetUp and TearDown reset them by hand.
class ActionRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the memory of once-only messages. Without it, a line already written by an
        // earlier test in the same process would stay silent here and the exact line comparisons
        // would fail.
        Console::ResetOnce();
        // Installed before Start, so lines written while starting are collected too. Tests that
        // compare the whole list without clearing it therefore also rely on a silent start.
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.Start();
        // Saved progress stays out of the real Documents folder.
        documents = MakeTempFolder("caldrune-actions-");
        // Must name the same folder that WriteSaved and SavedExists use, or the tests and the
        // level manager would look at different files.
        engine.app->levelManager->documentsFolder = documents.string() + "/";
        om = engine.app->objectManager.get();
    }
    void TearDown() override
    {
        engine.Stop();
        // The sink captured this fixture. Left in place, it would write into a destroyed object at
        // the next console line.
        Console::SetSink({});
        std::filesystem::remove_all(documents);
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // an action on the next line reads it whole. A second call replaces the earlier content.
    void WriteSaved(const std::string& json) { std::ofstream(documents / "Saved.json") << json; }
    bool SavedExists() const { return std::filesystem::exists(documents / "Saved.json"); }

    // Makes an object with an empty button component and returns its index. The tag may hold
    // several screen names separated by spaces, which puts the object on each of those screens.
    int Button(const std::string& name, const std::string& tag, bool active)
    {
        const int o = om->CreateObject(name, "", tag, "", "");
        om->AddComponent(o, CT_Button, Json::Value(), Json::Value());
        om->GetObject(o)->active = active;
        return o;
    }

    bool Active(int o) { return om->GetObject(o)->active; }

    HeadlessEngine engine;
    // Borrowed from the application, which owns it. Not for use after engine.Stop().
    ObjectManager* om = nullptr;
    std::vector<std::string> lines;
    std::filesystem::path documents; // This test's Documents folder
};
} // namespace

TEST_F(ActionRegistryTest, HoldsEveryNameOfTheGame)
{
    // The three checks work together: 87 listed names, each one found, and 87 registered leave no
    // room for an unlisted action. A name listed twice would show as a registry count of 86. A new
    // action needs a list entry and both numbers raised.
    ASSERT_EQ(ALL_NAMES.size(), 87u);
    // The quotes make the empty name visible in a failure message.
    for (const std::string& name : ALL_NAMES) EXPECT_TRUE(engine.app->actions.Has(name)) << '"' << name << '"';
    EXPECT_EQ(engine.app->actions.Count(), 87);
}

TEST_F(ActionRegistryTest, EveryNameRunsWithoutThrowing)
{
    // All names run on the same engine in list order, so each action meets whatever state the ones
    // before it left behind.
    for (const std::string& name : ALL_NAMES)
    {
        // Requests the end of the application; ResumeQuitAndPlayAgain checks it on its own.
        if (name == "QuitGameYes") continue;
        // The inner check wants true, meaning the name was found; the outer one catches anything
        // thrown by the action's body.
        EXPECT_NO_THROW(EXPECT_TRUE(engine.app->actions.Invoke(name))) << name;
    }
}

TEST_F(ActionRegistryTest, UnknownNamesRunNothingAndSaySoOnce)
{
    EXPECT_FALSE(engine.app->actions.Invoke("NoSuchAction"));
    EXPECT_FALSE(engine.app->actions.Invoke("NoSuchAction"));
    EXPECT_FALSE(engine.app->actions.Invoke("resume")); // Case counts
    EXPECT_FALSE(engine.app->actions.Invoke("Resume "));
    // Four failed calls give three lines, because the message is held back per name and not per
    // call. The trailing space of the last name is kept, hence the two spaces before "not".
    EXPECT_EQ(lines, (std::vector<std::string>{"Action : NoSuchAction not found", "Action : resume not found",
                                               "Action : Resume  not found"}));
    EXPECT_FALSE(engine.app->actions.Has("NoSuchAction")); // Looking up adds nothing
}

TEST_F(ActionRegistryTest, NamesWithoutABodySaySoOnce)
{
    // Registers a name whose body only reports itself, so the test doesn't depend on any real
    // action staying without a body.
    engine.app->actions.Register("Later", NotBuiltYet("Later"));
    engine.app->actions.Invoke("Later");
    engine.app->actions.Invoke("Later");
    EXPECT_EQ(lines, (std::vector<std::string>{"Action : Later not built yet"}));
}

TEST_F(ActionRegistryTest, NoOpsChangeNothing)
{
    // Drops anything written during the start, so that only these five names can fail the check
    // below.
    lines.clear();
    for (const char* name : {"", "Default", "Test", "LeftArrow", "RightArrow"}) engine.app->actions.Invoke(name);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(engine.app->run.paused);
}

TEST_F(ActionRegistryTest, PauseMenuScreensAndTheSubScreenFlag)
{
    // The two screens start in opposite states, so both the hiding and the showing have to happen
    // for the checks to pass.
    const int pause = Button("UI_pause_options", "UI_Pause", true);
    const int options = Button("UI_OptionsBack", "UI_Options", false);
    engine.app->actions.Invoke("POptions");
    EXPECT_FALSE(Active(pause));
    EXPECT_TRUE(Active(options));
    EXPECT_EQ(engine.app->menuManager->screen, "UI_Options");
    EXPECT_TRUE(engine.app->editorGui->subScreenOpen);
    engine.app->actions.Invoke("POptionsBack");
    EXPECT_TRUE(Active(pause));
    EXPECT_FALSE(Active(options));
    EXPECT_EQ(engine.app->menuManager->screen, "UI_Pause");
    EXPECT_FALSE(engine.app->editorGui->subScreenOpen);
}

// The two screens of a row are set in row order: a button tagged with both ends as the
// second says, whichever of the two is hidden.
TEST_F(ActionRegistryTest, ScreenRowsSetTheirScreensInRowOrder)
{
    struct Row
    {
        const char* action;
        const char* tags; // Both screens of the row
        bool endsActive;  // What the second screen sets
    };
    // For QuitGame, the confirmation screen is shown first, setting the button active, then the
    // pause screen is hidden, leaving it inactive. With the two steps swapped it would end active.
    const Row rows[] = {
        {"QuitGame", "UI_Confirmation UI_Pause", false},
        {"QuitGameNo", "UI_Confirmation UI_Pause", true},
        {"HowToPlayBack", "UI_HowToPlay UI_Pause", true},
        {"MenuQuitGameNo", "UI_QuitMenu UI_Menu", true},
        {"LevelSelectBack", "UI_Menu UI_LevelSelect", false},
        {"Options", "UI_Menu UI_Options", true},
        {"OptionsBack", "UI_Menu UI_Options", false},
        {"Credits", "UI_Menu UI_Credits", true},
        {"PCredits", "UI_Pause UI_Credits", true},
        {"MenuHowToPlay", "UI_Options UI_HTPOptions", true},
        {"POptions", "UI_Pause UI_Options", true},
        {"CSDNo", "UI_Options UI_CSD", false},
    };
    for (const Row& row : rows)
    {
        // Starts opposite to the expected result, so an action that touches nothing fails. Buttons
        // of earlier rows stay in the object manager and may change too, but only the new index is
        // checked.
        const int both = Button("UI_Both", row.tags, !row.endsActive);
        engine.app->actions.Invoke(row.action);
        EXPECT_EQ(Active(both), row.endsActive) << row.action;
    }
}

TEST_F(ActionRegistryTest, TaskQuitScreensSwitchWithoutATransition)
{
    MenuManager* menus = engine.app->menuManager.get();
    const int task = Button("UI_TaskConfirmYes", "UI_Task_Confirmation", false);
    engine.app->actions.Invoke("TaskQuitGame");
    EXPECT_TRUE(Active(task));
    EXPECT_EQ(menus->screen, "UI_Task_Confirmation");
    EXPECT_TRUE(engine.app->editorGui->subScreenOpen);
    EXPECT_FALSE(menus->transitionActive);
    engine.app->actions.Invoke("TaskQuitGameNo");
    EXPECT_FALSE(Active(task));
    // No object here carries this tag; the screen name is set all the same.
    EXPECT_EQ(menus->screen, "UI_Victory");
    EXPECT_FALSE(engine.app->editorGui->subScreenOpen);
    EXPECT_FALSE(menus->transitionActive);
    // Kept last, because it sets the flag that the checks above need to be false.
    engine.app->actions.Invoke("QuitGame"); // Other screen rows do start one
    EXPECT_TRUE(menus->transitionActive);
}

TEST_F(ActionRegistryTest, EscapeOnOptionsOpenedFromThePausePressesItsBackButton)
{
    engine.app->run.levelFile = "Level_Test.json";
    Button("UI_pause_options", "UI_Pause", false);
    const int back = Button("UI_OptionsBack", "UI_Options", false);
    // Escape works through this button, so the button must carry the action that leads back to the
    // pause screen.
    om->GetComponentOf<C_Button>(back)->fnClicked = "POptionsBack";
    InputManager* input = engine.app->inputManager.get();
    input->OnKeyDown(VK_ESCAPE);
    engine.app->pauseFlow->HandleGlobalInput();
    ASSERT_TRUE(engine.app->run.paused);
    engine.app->actions.Invoke("POptions");
    // The release needs its own input pass. Otherwise the next key down could count as the same
    // key still held and not as a new press.
    input->OnKeyUp(VK_ESCAPE);
    engine.app->pauseFlow->HandleGlobalInput();
    input->OnKeyDown(VK_ESCAPE);
    engine.app->pauseFlow->HandleGlobalInput();
    // The second press closed only the options; the pause itself must survive it.
    EXPECT_TRUE(engine.app->run.paused);
    EXPECT_EQ(engine.app->menuManager->screen, "UI_Pause");
    EXPECT_FALSE(engine.app->editorGui->subScreenOpen);
    // Back on the pause screen the same key toggles the pause again.
    input->OnKeyUp(VK_ESCAPE);
    engine.app->pauseFlow->HandleGlobalInput();
    input->OnKeyDown(VK_ESCAPE);
    engine.app->pauseFlow->HandleGlobalInput();
    EXPECT_FALSE(engine.app->run.paused);
}

TEST_F(ActionRegistryTest, ResumeQuitAndPlayAgain)
{
    engine.app->run.paused = true;
    const int pause = Button("UI_pause_resume", "UI_Pause", true);
    engine.app->editorGui->subScreenOpen = true;
    engine.app->actions.Invoke("Resume");
    EXPECT_FALSE(engine.app->run.paused);
    EXPECT_FALSE(Active(pause));
    EXPECT_FALSE(engine.app->editorGui->subScreenOpen);

    // PlayAgain keeps the level file and asks for a reload with a fade, while layers added during
    // play are dropped.
    engine.app->run.levelFile = "Level_Rift.json";
    engine.app->run.paused = true;
    engine.app->editorGui->addedLayers.push_back("Extra.json");
    engine.app->actions.Invoke("PlayAgain");
    EXPECT_EQ(engine.app->run.requestedState, APP_FADE_RELOAD);
    EXPECT_EQ(engine.app->run.levelFile, "Level_Rift.json");
    EXPECT_FALSE(engine.app->run.paused);
    EXPECT_TRUE(engine.app->editorGui->addedLayers.empty());

    // Both flags are raised first to prove that returning to the menu lowers them.
    engine.app->inputManager->levelLaunching = true;
    engine.app->menuManager->keyDown = true;
    engine.app->actions.Invoke("QuitToMainMenu");
    EXPECT_EQ(engine.app->run.levelFile, "MainMenu.json");
    EXPECT_FALSE(engine.app->inputManager->levelLaunching);
    EXPECT_FALSE(engine.app->menuManager->keyDown);

    engine.app->actions.Invoke("QuitGameYes");
    EXPECT_EQ(engine.app->run.requestedState, APP_QUIT);
}

TEST_F(ActionRegistryTest, LevelSelectLaunchesTheLevelUnderTheLock)
{
    // Has neither tag nor component, so the launch can find it only by its name.
    const int boundary = om->CreateObject("Boundary", "", "", "", "");
    const int select = Button("UI_LS1", "UI_LevelSelect", true);
    engine.app->editorGui->subScreenOpen = true;
    engine.app->actions.Invoke("LevelSelect3");
    EXPECT_EQ(engine.app->run.nextLevel, "Level_City.json");
    EXPECT_TRUE(engine.app->inputManager->levelLaunching);
    EXPECT_TRUE(engine.app->inputManager->inputLocked);
    EXPECT_FALSE(engine.app->editorGui->subScreenOpen);
    EXPECT_FALSE(Active(boundary));
    EXPECT_FALSE(Active(select));
    EXPECT_TRUE(engine.app->missionManager->ignoreSavedCheckpoint);
    // Invoked while the launch flag is still set: a direct call is not held back by the lock, and
    // the later level replaces the earlier one.
    engine.app->actions.Invoke("LevelSelect6");
    EXPECT_EQ(engine.app->run.nextLevel, "Level_Race.json");
}

TEST_F(ActionRegistryTest, StartContinuesTheSavedLevelWithoutMarkingALevelSelect)
{
    const int menu = Button("UI_Start", "UI_Menu", true);
    // Saved numbers and menu numbers differ: a saved 3 continues Level_Hive.json, while
    // LevelSelect3 launches Level_City.json.
    WriteSaved(R"({ "CurrentLevel" : 3, "CurrentCP" : 2 })");
    engine.app->actions.Invoke("Start");
    EXPECT_EQ(engine.app->run.nextLevel, "Level_Hive.json");
    EXPECT_EQ(engine.app->levelManager->progress.CurrentCP, 2);
    EXPECT_FALSE(Active(menu));
    EXPECT_TRUE(engine.app->inputManager->levelLaunching);
    EXPECT_FALSE(engine.app->missionManager->ignoreSavedCheckpoint);
    EXPECT_TRUE(SavedExists());
}

TEST_F(ActionRegistryTest, StartWithoutSavedProgressOrWithABadLevelBeginsTheCampaign)
{
    // The empty string stands for no file and must come first, since later passes leave a file
    // behind. The others are a number below the range, one above it and a value of the wrong type.
    for (const char* saved :
         {"", R"({ "CurrentLevel" : -1 })", R"({ "CurrentLevel" : 6 })", R"({ "CurrentLevel" : "x" })"})
    {
        if (*saved) WriteSaved(saved);
        // Without this, the tutorial set by the previous pass would satisfy the check even if
        // Start did nothing.
        engine.app->run.nextLevel.clear();
        engine.app->actions.Invoke("Start");
        EXPECT_EQ(engine.app->run.nextLevel, "Level_Tutorial.json") << saved;
    }
}

TEST_F(ActionRegistryTest, NewGameBeginsTheCampaignAndDeletesTheSavedProgress)
{
    WriteSaved(R"({ "CurrentLevel" : 4, "CurrentCP" : 1, "bNebulus" : true })");
    // Loads bNebulus as true into memory, so the check below proves that NewGame resets the loaded
    // progress as well as the file.
    engine.app->levelManager->LoadSavedGame();
    engine.app->actions.Invoke("NewGame");
    EXPECT_EQ(engine.app->run.nextLevel, "Level_Tutorial.json");
    EXPECT_FALSE(SavedExists());
    EXPECT_FALSE(engine.app->levelManager->progress.bNebulus);
    EXPECT_FALSE(engine.app->missionManager->ignoreSavedCheckpoint);
}

TEST_F(ActionRegistryTest, ClearSavedDataYesDeletesAndReturnsToTheOptions)
{
    const int options = Button("UI_OptionsBack", "UI_Options", false);
    const int confirm = Button("UI_CSDConfNo", "UI_CSD", true);
    WriteSaved(R"({ "CurrentLevel" : 2 })");
    engine.app->actions.Invoke("CSDYes");
    EXPECT_FALSE(SavedExists());
    EXPECT_TRUE(Active(options));
    EXPECT_FALSE(Active(confirm));
    EXPECT_EQ(engine.app->menuManager->screen, "UI_Options");
    // Stays true, because the options the player returns to are a sub-screen themselves.
    EXPECT_TRUE(engine.app->editorGui->subScreenOpen);
}

TEST_F(ActionRegistryTest, ToggleQualityThreeTimesComesBackToHigh)
{
    // The steps run from 2 to 0, 1 and back to 2, matching the captions LOW, MED and HIGH in the
    // next test.
    ASSERT_EQ(engine.window->quality, 2);
    for (int i = 0; i < 3; ++i) engine.app->actions.Invoke("ToggleQuality");
    EXPECT_EQ(engine.window->quality, 2);
}

TEST_F(ActionRegistryTest, OptionActionsWriteTheirCaptions)
{
    // The returned pointers are kept while further objects are created, so this relies on
    // components not moving when others are added.
    const auto Caption = [&](const char* name) {
        const int o = om->CreateObject(name, "", "UI_Options", "", "");
        om->AddComponent(o, CT_Font, Json::Value(), Json::Value());
        return om->GetComponentOf<C_Font>(o);
    };
    const C_Font* quality = Caption("UI_OptionsQuality");
    const C_Font* fullscreen = Caption("UI_OptionsFS");
    const C_Font* resolution = Caption("UI_OptionsResoBtn");
    // Fixes the reported screen size, so the last resolution caption doesn't depend on the machine
    // running the test.
    engine.window->screenWidthOverride = 1600;
    engine.window->screenHeightOverride = 900;
    ASSERT_EQ(engine.window->resolution, RESOLUTION_SCREEN);

    std::vector<std::string> qualities, resolutions, modes;
    // Each caption is copied right after its action, because the next toggle overwrites the text.
    // The resolution starts at the screen's own size, so three steps pass both fixed sizes and end
    // there again.
    for (int i = 0; i < 3; ++i)
    {
        engine.app->actions.Invoke("ToggleQuality");
        qualities.push_back(quality->text);
        engine.app->actions.Invoke("ToggleReso");
        resolutions.push_back(resolution->text);
    }
    for (int i = 0; i < 2; ++i)
    {
        engine.app->actions.Invoke("ToggleFullscreen");
        modes.push_back(fullscreen->text);
    }
    EXPECT_EQ(qualities, (std::vector<std::string>{"LOW", "MED", "HIGH"}));
    EXPECT_EQ(resolutions, (std::vector<std::string>{"640 x 360", "1280 x 720", "1600 x 900"}));
    EXPECT_EQ(modes, (std::vector<std::string>{"On", "Off"}));
}

TEST_F(ActionRegistryTest, AButtonRunsItsActionAndDefaultLooksNothingUp)
{
    const int o = Button("UI_quit", "UI_Menu", true);
    C_Button* button = om->GetComponentOf<C_Button>(o);
    // The button still has its initial action, so the click writes no line but does set the
    // keyboard focus.
    button->Click();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(engine.app->menuManager->keyboardFocus);
    button->fnClicked = "Nothing Here";
    button->Click();
    // The same message as for an unknown name passed to Invoke, which shows that the click goes
    // through the registry.
    EXPECT_EQ(lines, (std::vector<std::string>{"Action : Nothing Here not found"}));
}
