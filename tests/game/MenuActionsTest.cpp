// The menu actions as the menus use them: every screen row, the how-to-play picture, the
// cleared-data popup, the camera's menu view, the volume steps with their bars, and "Start"
// with a saved level outside the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MenuFixture.h"
#include "audio/AudioManager.h"
#include "core/C_Transform.h"
#include "level/LevelManager.h"
#include "ship/C_CameraFollow.h"

namespace
{
// Runs menu actions by the names the buttons use and reads the result from the menus, the audio,
// the camera or the run state. Objects that an action looks up by name, such as a popup or a
// volume bar, are made by the test before the action runs. Saved games go to a temporary folder
// that belongs to one test, so a test can write, replace or lose a save without touching a real
// one.
class MenuActionsTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the level manager redirected below belongs to the
        // engine it provides.
        MenuFixture::SetUp();
        documents = MakeTempFolder("caldrune-menuactions-");
        engine.app->levelManager->documentsFolder = documents.string() + "/";
    }
    void TearDown() override
    {
        // The engine is taken down while the folder still exists; the folder goes last.
        MenuFixture::TearDown();
        std::filesystem::remove_all(documents);
    }

    void Invoke(const char* action) { engine.app->actions.Invoke(action); }

    std::filesystem::path documents;
};
} // namespace

TEST_F(MenuActionsTest, ScreenRowsSetTheScreenTheFlagAndTheTransition)
{
    struct Row
    {
        const char* action;
        const char* screen; // nullptr: left as it was
        bool subScreen;
        bool transition;
    };
    // Some screens are reached from two places and differ in the way back: OptionsBack returns to
    // UI_Menu, POptionsBack to UI_Pause. Both answers to the clear-data question lead to
    // UI_Options, which is a sub-screen itself, so the flag stays true for them.
    const Row rows[] = {
        {"QuitGame", "UI_Confirmation", true, true},
        {"QuitGameNo", "UI_Pause", false, true},
        {"TaskQuitGame", "UI_Task_Confirmation", true, false},
        {"TaskQuitGameNo", "UI_Victory", false, false},
        {"HowToPlay", "UI_HowToPlay", true, true},
        {"HowToPlayBack", "UI_Pause", false, true},
        {"MenuQuitGame", "UI_QuitMenu", true, true},
        {"MenuQuitGameNo", "UI_Menu", false, true},
        {"LevelSelect", "UI_LevelSelect", true, true},
        {"LevelSelectBack", "UI_Menu", false, true},
        {"Options", "UI_Options", true, true},
        {"OptionsBack", "UI_Menu", false, true},
        {"POptions", "UI_Options", true, true},
        {"POptionsBack", "UI_Pause", false, true},
        {"Credits", "UI_Credits", true, true},
        {"CreditsBack", "UI_Menu", false, true},
        {"PCredits", "UI_Credits", true, true},
        {"PCreditsBack", "UI_Pause", false, true},
        {"ClearSavedData", "UI_CSD", true, true},
        {"CSDYes", "UI_Options", true, true},
        {"CSDNo", "UI_Options", true, true},
        {"MenuHowToPlay", "UI_HTPOptions", true, true},
        {"MenuHowToPlayBack", "UI_Options", true, true},
        {"Restart", nullptr, true, false},
    };
    for (const Row& row : rows)
    {
        // The starting values differ from what a row expects, so a field the action failed to
        // write shows up: the flag starts inverted and the selection at 3. A row without a screen
        // must leave both "Before" and the 3 alone.
        menus->screen = "Before";
        menus->selection = 3;
        menus->transitionActive = false;
        engine.app->editorGui->subScreenOpen = !row.subScreen;
        Invoke(row.action);
        EXPECT_EQ(menus->screen, row.screen ? row.screen : "Before") << row.action;
        EXPECT_EQ(menus->selection, row.screen ? 0 : 3) << row.action;
        EXPECT_EQ(engine.app->editorGui->subScreenOpen, row.subScreen) << row.action;
        EXPECT_EQ(menus->transitionActive, row.transition) << row.action;
    }
}

TEST_F(MenuActionsTest, HowToPlayShowsThePadPictureOnlyWithAPad)
{
    menus->OnLevelLoad();
    const int overlay = om->CreateObject("UI_OptionsHowToPlayOverlay", "", "", "", "");
    const C_MeshAlpha* picture = Add<C_MeshAlpha>(overlay, CT_MeshAlpha);
    // If both pictures had the same index, the comparisons below would pass whichever one was
    // shown.
    ASSERT_NE(menus->howToPlayKeyTexture, menus->howToPlayPadTexture);
    for (const char* action : {"HowToPlay", "MenuHowToPlay"})
    {
        // The second action starts with the pad picture still up from the first, so it must also
        // switch back to the keys.
        input->padConnected = false;
        Invoke(action);
        EXPECT_EQ(picture->textureIndex, menus->howToPlayKeyTexture) << action;
        input->padConnected = true;
        Invoke(action);
        EXPECT_EQ(picture->textureIndex, menus->howToPlayPadTexture) << action;
    }
    engine.app->renderer->FinishLoading();
}

TEST_F(MenuActionsTest, ClearingShowsThePopupAndEnteringAgainRemovesItAtOnce)
{
    const int popup = om->CreateObject("UI_CSDConfirmation", "", "", "", "");
    const C_Transform* scale = Add<C_Transform>(popup, CT_Transform);
    // The stream is a temporary that closes at the end of the statement, so the save is on disk
    // before the action deletes it.
    std::ofstream(documents / "Saved.json") << R"({ "CurrentLevel" : 2 })";
    Invoke("CSDYes");
    EXPECT_TRUE(menus->popupOpen);
    EXPECT_FALSE(std::filesystem::exists(documents / "Saved.json"));
    PausedInLevel();
    // The popup grows over a number of updates, so its scale is read after 60 of them.
    for (int i = 0; i < 60; ++i) menus->Update(DT);
    EXPECT_GT(scale->scale.x, 0.0f);
    // No update follows this action: the popup must be closed and its scale zero from the call
    // itself.
    Invoke("ClearSavedData");
    EXPECT_FALSE(menus->popupOpen);
    ExpectVec3Near(scale->scale, Vec3(0, 0, 0));
}

TEST_F(MenuActionsTest, PressAnyKeyEasesTheCameraIntoItsMenuViewOnce)
{
    const int title = om->CreateObject("UI_Caldrune", "", "", "", "");
    const int menu = Button("UI_NewGame", "UI_Menu", 0);
    const int prompt = Button("UI_PressAnyKeybtn", "UI_Begin", -1);
    // Hidden beforehand, so that the action has to show it; the prompt and the title go the other
    // way.
    om->GetObject(menu)->active = false;
    const int camera = om->CreateObject("Character_Camera", "", "", "", "");
    C_CameraFollow* follow = Add<C_CameraFollow>(camera, CT_CameraFollow);
    Invoke("PressAnyKey");
    EXPECT_TRUE(om->GetObject(menu)->active);
    EXPECT_FALSE(om->GetObject(prompt)->active);
    EXPECT_FALSE(om->GetObject(title)->active);
    EXPECT_TRUE(menus->transitionActive);
    EXPECT_EQ(follow->id, 3);
    ExpectVec3Near(follow->currentPositionOffset, Vec3(500, 500, -600));
    ExpectVec3Near(follow->currentLookatOffset, Vec3(200, 200, 0));
    EXPECT_FLOAT_EQ(follow->easeMultiplier, 10.0f);
    EXPECT_FLOAT_EQ(follow->changeTime, 1.0f);
    // Changed by hand from the 10 the first call set, so a second call that began the easing again
    // would put the 10 back and be noticed.
    follow->easeMultiplier = 1.0f;
    Invoke("PressAnyKey"); // Already in the menu view: left alone
    EXPECT_FLOAT_EQ(follow->easeMultiplier, 1.0f);
    EXPECT_EQ(menus->screen, "UI_Pause"); // The menu switches by itself a second later
}

// The bars move one step per press within 0..4 whatever the volume does at its limits.
TEST_F(MenuActionsTest, VolumeActionsStepTheVolumeAndTheBar)
{
    AudioManager* audio = engine.app->audioManager.get();
    const int bar = om->CreateObject("UI_OptionsMasterVolumeSlider", "", "", "", "");
    const C_MeshAlpha* musicBar = Add<C_MeshAlpha>(bar, CT_MeshAlpha);
    audio->musicVolume = 0.25f;
    // Volume and step are separate values, so the test sets a matching pair: 0.25 and one bar.
    menus->musicStep = 1;
    std::vector<float> volumes;
    std::vector<std::string> bars;
    // Five presses where three reach the top: 0.25 goes to 0.5, 0.75 and 1, and the step from 1 to
    // 4. The last two presses must leave both where they are.
    for (int i = 0; i < 5; ++i)
    {
        Invoke("VolumeUpBGM");
        volumes.push_back(audio->musicVolume);
        bars.push_back(musicBar->animationName);
    }
    EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.75f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(bars, (std::vector<std::string>{"TwoBar", "ThreeBar", "FullVolume", "FullVolume", "FullVolume"}));
    // The volume is put at 0 while the step stays at 3, so the two disagree. Pressing down leaves
    // the volume at 0 but takes the step to 2; pressing up moves both, to 0.25 and 3.
    audio->sfxVolume = 0.0f;
    Invoke("VolumeDownSFX"); // Volume at its end, the bar still steps
    EXPECT_FLOAT_EQ(audio->sfxVolume, 0.0f);
    EXPECT_EQ(menus->effectsStep, 2);
    Invoke("VolumeUpSFX");
    EXPECT_FLOAT_EQ(audio->sfxVolume, 0.25f);
    EXPECT_EQ(menus->effectsStep, 3);
    // One press down from the top shows at once as ThreeBar, so the extra presses above were not
    // stored up beyond step 4.
    Invoke("VolumeDownBGM");
    EXPECT_FLOAT_EQ(audio->musicVolume, 0.75f);
    EXPECT_EQ(musicBar->animationName, "ThreeBar");
}

TEST_F(MenuActionsTest, StartWithASavedLevelOutsideTheListSaysSoAndBeginsTheCampaign)
{
    struct Row
    {
        const char* saved;
        const char* level;
        bool line;
    };
    // The list has six levels, so 5 is the last valid index and 6 the first past the end. Both 6
    // and -1 begin at the first level, but just the 6 prints a line.
    const Row rows[] = {
        {R"({ "CurrentLevel" : 5 })", "Level_Race.json", false},
        {R"({ "CurrentLevel" : 0 })", "Level_Tutorial.json", false},
        {R"({ "CurrentLevel" : 6 })", "Level_Tutorial.json", true},
        {R"({ "CurrentLevel" : -1 })", "Level_Tutorial.json", false},
    };
    for (const Row& row : rows)
    {
        // Opening the stream empties the file, so each row replaces the save of the row before.
        std::ofstream(documents / "Saved.json") << row.saved;
        // Cleared for each row, so that the count below covers this "Start" alone.
        lines.clear();
        Invoke("Start");
        EXPECT_EQ(engine.app->run.nextLevel, row.level) << row.saved;
        EXPECT_EQ(lines.size(), row.line ? 1u : 0u) << row.saved;
    }
}
