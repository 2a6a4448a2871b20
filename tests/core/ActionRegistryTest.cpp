// The action registry: every name of the game is registered, lookup is exact, an unknown
// name runs nothing and never throws, and the menu actions move screens and flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "core/Application.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "game/C_Button.h"
#include "game/MenuManager.h"
#include "game/MissionManager.h"
#include "level/LevelManager.h"

namespace
{
const std::vector<std::string> ALL_NAMES = {
    "", "Default", "ChangeBackgroundMusic", "ChangeToActionBackgroundMusic", "ChangeToEndBackgroundMusic",
    "ChangeToLoopBackgroundMusic", "ChangeToLoseBackgroundMusic", "RaceBoost", "RaceRing", "RaceStart", "RaceEnd",
    "ChangeToBossMusic", "ChangeToBossEndMusic", "Resume", "QuitGame", "QuitGameNo", "QuitGameYes",
    "QuitToMainMenu", "HowToPlay", "HowToPlayBack", "Test", "PlayAgain", "TaskQuitGame", "TaskQuitGameNo",
    "LevelSelect1", "LevelSelect2", "LevelSelect3", "LevelSelect4", "LevelSelect5", "LevelSelect6",
    "MenuQuitGame", "MenuQuitGameNo", "PressAnyKey", "LevelSelect", "LevelSelectBack", "Start", "NewGame",
    "Options", "OptionsBack", "Credits", "CreditsBack", "PCredits", "PCreditsBack", "RightArrow", "LeftArrow",
    "EnemyWaveDetected", "Restart", "ToggleFullscreen", "ToggleReso", "ToggleQuality", "ClearSavedData",
    "MenuHowToPlay", "MenuHowToPlayBack", "POptions", "POptionsBack", "VolumeUpBGM", "VolumeDownBGM",
    "VolumeUpSFX", "VolumeDownSFX", "CSDYes", "CSDNo", "TurnOnLayer2", "TurnOnLayer3", "TurnOnLayer4",
    "TurnOnLayer5", "TurnOnLayer6", "TurnOnLayer7", "TurnOnLayer8", "TurnOnLayer9", "TurnOffLayer2",
    "TurnOffLayer3", "TurnOffLayer4", "TurnOffLayer5", "TurnOffLayer6", "TurnOffLayer7", "TurnOffLayer8",
    "TurnOffLayer9", "TurnOffAllLayers", "CoreCell1", "CoreCell3", "TurnOnCityLayer1", "TurnOnCityLayer2",
    "TurnOnCityLayer3", "TurnOffCityLayer1", "TurnOffCityLayer2", "TurnOffCityLayer3", "TurnOffAllCityLayers",
};

class ActionRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::ResetOnce();
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        platform.clock = &clock;
        platform.pump = &pump;
        app = std::make_unique<Application>(platform);
        // Saved progress stays out of the real Documents folder.
        documents = std::filesystem::temp_directory_path() /
                    ("caldrune-actions-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        app->levelManager->documentsFolder = documents.string() + "/";
        window = std::make_unique<Window>(nullptr);
        om = app->objectManager.get();
    }
    void TearDown() override
    {
        window.reset();
        app.reset();
        Console::SetSink({});
        std::filesystem::remove_all(documents);
    }

    void WriteSaved(const std::string& json) { std::ofstream(documents / "Saved.json") << json; }
    bool SavedExists() const { return std::filesystem::exists(documents / "Saved.json"); }

    int Button(const std::string& name, const std::string& tag, bool active)
    {
        const int o = om->CreateObject(name, "", tag, "", "");
        om->AddComponent(o, CT_Button, Json::Value(), Json::Value());
        om->GetObject(o)->active = active;
        return o;
    }

    bool Active(int o) { return om->GetObject(o)->active; }

    FakeClock clock;
    FakePump pump;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
    ObjectManager* om = nullptr;
    std::vector<std::string> lines;
    std::filesystem::path documents; // This test's Documents folder
};
} // namespace

TEST_F(ActionRegistryTest, HoldsEveryNameOfTheGame)
{
    ASSERT_EQ(ALL_NAMES.size(), 87u);
    for (const std::string& name : ALL_NAMES) EXPECT_TRUE(app->actions.Has(name)) << '"' << name << '"';
    EXPECT_EQ(app->actions.Count(), 87);
}

TEST_F(ActionRegistryTest, EveryNameRunsWithoutThrowing)
{
    for (const std::string& name : ALL_NAMES)
    {
        if (name == "QuitGameYes") continue;
        EXPECT_NO_THROW(EXPECT_TRUE(app->actions.Invoke(name))) << name;
    }
}

TEST_F(ActionRegistryTest, UnknownNamesRunNothingAndSaySoOnce)
{
    EXPECT_FALSE(app->actions.Invoke("NoSuchAction"));
    EXPECT_FALSE(app->actions.Invoke("NoSuchAction"));
    EXPECT_FALSE(app->actions.Invoke("resume")); // Case counts
    EXPECT_FALSE(app->actions.Invoke("Resume "));
    EXPECT_EQ(lines, (std::vector<std::string>{"Action : NoSuchAction not found", "Action : resume not found",
                                               "Action : Resume  not found"}));
    EXPECT_FALSE(app->actions.Has("NoSuchAction")); // Looking up adds nothing
}

TEST_F(ActionRegistryTest, NamesWithoutABodySaySoOnce)
{
    app->actions.Invoke("RightArrow");
    app->actions.Invoke("RightArrow");
    EXPECT_EQ(lines, (std::vector<std::string>{"Action : RightArrow not built yet"}));
}

TEST_F(ActionRegistryTest, NoOpsChangeNothing)
{
    lines.clear();
    for (const char* name : {"", "Default", "Test"}) app->actions.Invoke(name);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(app->paused);
}

TEST_F(ActionRegistryTest, PauseMenuScreensAndTheSubScreenFlag)
{
    const int pause = Button("UI_pause_options", "UI_Pause", true);
    const int options = Button("UI_OptionsBack", "UI_Options", false);
    app->actions.Invoke("POptions");
    EXPECT_FALSE(Active(pause));
    EXPECT_TRUE(Active(options));
    EXPECT_EQ(app->menuManager->currentScreen, "UI_Options");
    EXPECT_TRUE(app->editorGui->subScreen);
    app->actions.Invoke("POptionsBack");
    EXPECT_TRUE(Active(pause));
    EXPECT_FALSE(Active(options));
    EXPECT_EQ(app->menuManager->currentScreen, "UI_Pause");
    EXPECT_FALSE(app->editorGui->subScreen);
}

TEST_F(ActionRegistryTest, EscapeOnOptionsOpenedFromThePausePressesItsBackButton)
{
    app->levelFile = "Level_Test.json";
    Button("UI_pause_options", "UI_Pause", false);
    const int back = Button("UI_OptionsBack", "UI_Options", false);
    om->GetComponentOf<C_Button>(back)->fnClicked = "POptionsBack";
    InputManager* input = app->inputManager.get();
    input->OnKeyDown(VK_ESCAPE);
    input->HandleGlobalInput();
    ASSERT_TRUE(app->paused);
    app->actions.Invoke("POptions");
    input->OnKeyUp(VK_ESCAPE);
    input->HandleGlobalInput();
    input->OnKeyDown(VK_ESCAPE);
    input->HandleGlobalInput();
    EXPECT_TRUE(app->paused);
    EXPECT_EQ(app->menuManager->currentScreen, "UI_Pause");
    EXPECT_FALSE(app->editorGui->subScreen);
}

TEST_F(ActionRegistryTest, ResumeQuitAndPlayAgain)
{
    app->paused = true;
    const int pause = Button("UI_pause_resume", "UI_Pause", true);
    app->editorGui->subScreen = true;
    app->actions.Invoke("Resume");
    EXPECT_FALSE(app->paused);
    EXPECT_FALSE(Active(pause));
    EXPECT_FALSE(app->editorGui->subScreen);

    app->levelFile = "Level_Rift.json";
    app->paused = true;
    app->editorGui->addedLayers.push_back("Extra.json");
    app->actions.Invoke("PlayAgain");
    EXPECT_EQ(app->requestedState, APP_FADE_RELOAD);
    EXPECT_EQ(app->levelFile, "Level_Rift.json");
    EXPECT_FALSE(app->paused);
    EXPECT_TRUE(app->editorGui->addedLayers.empty());

    app->inputManager->levelLaunching = true;
    app->menuManager->anyKey = true;
    app->actions.Invoke("QuitToMainMenu");
    EXPECT_EQ(app->levelFile, "MainMenu.json");
    EXPECT_FALSE(app->inputManager->levelLaunching);
    EXPECT_FALSE(app->menuManager->anyKey);

    app->actions.Invoke("QuitGameYes");
    EXPECT_EQ(app->requestedState, APP_QUIT);
}

TEST_F(ActionRegistryTest, LevelSelectLaunchesTheLevelUnderTheLock)
{
    const int boundary = om->CreateObject("Boundary", "", "", "", "");
    const int select = Button("UI_LS1", "UI_LevelSelect", true);
    app->editorGui->subScreen = true;
    app->actions.Invoke("LevelSelect3");
    EXPECT_EQ(app->nextLevel, "Level_City.json");
    EXPECT_TRUE(app->inputManager->levelLaunching);
    EXPECT_TRUE(app->inputManager->inputLocked);
    EXPECT_FALSE(app->editorGui->subScreen);
    EXPECT_FALSE(Active(boundary));
    EXPECT_FALSE(Active(select));
    EXPECT_TRUE(app->missionManager->levelSelected);
    app->actions.Invoke("LevelSelect6");
    EXPECT_EQ(app->nextLevel, "Level_Race.json");
}

TEST_F(ActionRegistryTest, StartContinuesTheSavedLevelWithoutMarkingALevelSelect)
{
    const int menu = Button("UI_Start", "UI_Menu", true);
    WriteSaved(R"({ "CurrentLevel" : 3, "CurrentCP" : 2 })");
    app->actions.Invoke("Start");
    EXPECT_EQ(app->nextLevel, "Level_Hive.json");
    EXPECT_EQ(app->levelManager->progress.CurrentCP, 2);
    EXPECT_FALSE(Active(menu));
    EXPECT_TRUE(app->inputManager->levelLaunching);
    EXPECT_FALSE(app->missionManager->levelSelected);
    EXPECT_TRUE(SavedExists());
}

TEST_F(ActionRegistryTest, StartWithoutSavedProgressOrWithABadLevelBeginsTheCampaign)
{
    for (const char* saved : {"", R"({ "CurrentLevel" : -1 })", R"({ "CurrentLevel" : 6 })", R"({ "CurrentLevel" : "x" })"})
    {
        if (*saved) WriteSaved(saved);
        app->nextLevel.clear();
        app->actions.Invoke("Start");
        EXPECT_EQ(app->nextLevel, "Level_Tutorial.json") << saved;
    }
}

TEST_F(ActionRegistryTest, NewGameBeginsTheCampaignAndDeletesTheSavedProgress)
{
    WriteSaved(R"({ "CurrentLevel" : 4, "CurrentCP" : 1, "bNebulus" : true })");
    app->levelManager->LoadSavedGame();
    app->actions.Invoke("NewGame");
    EXPECT_EQ(app->nextLevel, "Level_Tutorial.json");
    EXPECT_FALSE(SavedExists());
    EXPECT_FALSE(app->levelManager->progress.bNebulus);
    EXPECT_FALSE(app->missionManager->levelSelected);
}

TEST_F(ActionRegistryTest, ClearSavedDataYesDeletesAndReturnsToTheOptions)
{
    const int options = Button("UI_OptionsBack", "UI_Options", false);
    const int confirm = Button("UI_CSDConfNo", "UI_CSD", true);
    WriteSaved(R"({ "CurrentLevel" : 2 })");
    app->actions.Invoke("CSDYes");
    EXPECT_FALSE(SavedExists());
    EXPECT_TRUE(Active(options));
    EXPECT_FALSE(Active(confirm));
    EXPECT_EQ(app->menuManager->currentScreen, "UI_Options");
    EXPECT_TRUE(app->editorGui->subScreen);
}

TEST_F(ActionRegistryTest, ToggleQualityThreeTimesComesBackToHigh)
{
    ASSERT_EQ(window->quality, 2);
    for (int i = 0; i < 3; ++i) app->actions.Invoke("ToggleQuality");
    EXPECT_EQ(window->quality, 2);
}

TEST_F(ActionRegistryTest, AButtonRunsItsActionAndDefaultLooksNothingUp)
{
    const int o = Button("UI_quit", "UI_Menu", true);
    C_Button* button = om->GetComponentOf<C_Button>(o);
    button->Click();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(app->menuManager->clickConsumed);
    button->fnClicked = "Nothing Here";
    button->Click();
    EXPECT_EQ(lines, (std::vector<std::string>{"Action : Nothing Here not found"}));
}
