// The menu manager: grouping, the play step, the title, the sticks, the selection's moves and
// their guards, confirm, the mouse take-over, the level-select caption, the transition, the
// popup and the bars.
#include <gtest/gtest.h>

#include <cmath>

#include "MenuFixture.h"
#include "audio/AudioManager.h"
#include "core/C_Transform.h"

namespace
{
// Drives the menu manager on the headless engine and checks what it leaves in its fields, in the
// buttons' components and on the console. A test first makes its buttons and named objects, then
// calls OnLevelStart, which groups the buttons into a list per screen, and only then steps time.
// Some tests call the manager's Update alone; those that need keys, sticks or hovering go through
// Frame or PressKey, which run the input step and the buttons first. Clicks are seen through
// counting actions that add to the fixture's shared map of calls.
class MenuManagerTest : public MenuFixture
{
protected:
    // The object names of a screen's list, in order.
    std::vector<std::string> Names(const std::string& screen)
    {
        std::vector<std::string> names;
        const std::vector<int>* list = menus->ListOf(screen);
        // A screen without a stored list answers "(none)", so a test can tell it from a list that
        // is stored but empty, which gives no names.
        if (!list) return {"(none)"};
        for (const int o : *list) names.push_back(om->GetObject(o)->name);
        return names;
    }

    // Buttons 0..count-1 on a screen, each clicking "Click<i>".
    std::vector<int> Screen(const std::string& tag, int count)
    {
        std::vector<int> made;
        for (int i = 0; i < count; ++i)
        {
            // The action's name leaves out the screen's tag, so buttons with the same index on two
            // screens would count into the same entry.
            CountingAction("Click" + std::to_string(i));
            made.push_back(Button(tag + std::to_string(i), tag, i, false, "Click" + std::to_string(i)));
        }
        return made;
    }
};
} // namespace

TEST_F(MenuManagerTest, GroupingTakesTheFirstScreenByPriorityInIndexOrder)
{
    // P1 is made before P0, so the expected order P0, P1 can only come from buttonIndex and not
    // from the order of creation.
    Button("P1", "UI_Pause", 1);
    Button("P0", "UI_Menu UI_Pause", 0); // Pause comes first in the priority order
    // A negative index keeps a button out of its screen's list: neither -1 nor -2 shows up in the
    // names expected below.
    Button("Hidden", "UI_Pause", -1);
    Button("Mouse", "UI_Pause", -2);
    Button("M0", "UI_Menu", 0);
    Button("None", "UI_Somewhere", 0);
    engine.app->run.levelFile = "Level_Test.json";
    menus->OnLevelStart();
    EXPECT_EQ(Names("UI_Pause"), (std::vector<std::string>{"P0", "P1"}));
    EXPECT_EQ(Names("UI_Menu"), (std::vector<std::string>{"(none)"})); // Main menu only
    EXPECT_EQ(Names("UI_Credits"), (std::vector<std::string>{}));      // Stored even when empty
    // The lists are built anew at each level start. In the main menu UI_Menu gets its list, yet it
    // holds only M0: P0 carries that tag too, but UI_Pause has already claimed it.
    InMainMenu();
    menus->OnLevelStart();
    EXPECT_EQ(Names("UI_Menu"), (std::vector<std::string>{"M0"}));
    EXPECT_EQ(menus->screen, "UI_Begin");
}

TEST_F(MenuManagerTest, DuringPlayTheScreenStaysOnPauseWhateverWasSet)
{
    engine.app->run.levelFile = "Level_Test.json";
    // All three fields get values that differ from the ones expected after the update, so the
    // checks prove that the play step wrote them.
    menus->screen = "UI_Options";
    menus->selection = 4;
    menus->keyboardFocus = false;
    menus->Update(DT);
    EXPECT_EQ(menus->screen, "UI_Pause");
    EXPECT_EQ(menus->selection, 0);
    EXPECT_TRUE(menus->keyboardFocus);
    // The same setting survives once the level is paused: the reset to UI_Pause belongs to play
    // alone.
    engine.app->run.paused = true;
    menus->screen = "UI_Options";
    menus->Update(DT);
    EXPECT_EQ(menus->screen, "UI_Options");
}

TEST_F(MenuManagerTest, TheTitleClicksThePromptOnceAndOpensTheMenuASecondLater)
{
    InMainMenu();
    CountingAction("PromptKey");
    // With index -1 the prompt is in no list, so keyboard selection cannot reach it; the title
    // step has to click it itself.
    Button("UI_PressAnyKeybtn", "UI_Begin", -1, false, "PromptKey");
    menus->OnLevelStart();
    menus->keyDown = true;
    menus->Update(DT);
    EXPECT_EQ(calls["PromptKey"], 1);
    EXPECT_FALSE(menus->keyDown);
    PressKey('X'); // Keys during the delay do nothing more
    menus->keyDown = true;
    // Two updates have already run, the direct one and the one inside PressKey. The limit of 200
    // ends the loop if the menu never opens, and the screen check below then fails.
    int frames = 2;
    while (menus->screen == "UI_Begin" && frames < 200)
    {
        menus->Update(DT);
        ++frames;
    }
    EXPECT_EQ(calls["PromptKey"], 1);
    EXPECT_EQ(menus->screen, "UI_Menu");
    // The tolerance of two and a half frames accepts 58 to 62 frames, which leaves room for float
    // sums and for the frame in which the delay starts.
    EXPECT_NEAR(frames * DT, 1.0f, 2.5f * DT);
}

TEST_F(MenuManagerTest, ThePromptFadesInStaysFadesOutWithinASecond)
{
    InMainMenu();
    const int prompt = Button("UI_PressAnyKeybtn", "UI_Begin", -1);
    C_MeshAlpha* look = Add<C_MeshAlpha>(prompt, CT_MeshAlpha);
    menus->OnLevelStart();
    std::vector<float> alphas;
    for (int frame = 0; frame < 120; ++frame)
    {
        menus->Update(DT);
        alphas.push_back(look->alpha);
    }
    EXPECT_FLOAT_EQ(alphas[0], 0.0f);
    // Index 7 is the eighth update but shows the clock at 7 frames, since the first update shows
    // time 0. 4 pi x 7/60 is 1.466 with a cosine of 0.1045, so the alpha is about 0.448. The curve
    // reaches 1 after a quarter of a second.
    EXPECT_NEAR(alphas[7], (1.0f - std::cos(4.0f * 3.14159265f * 7 * DT)) / 2.0f, 1e-4f); // Fading in
    EXPECT_FLOAT_EQ(alphas[20], 1.0f);                                                    // Held
    EXPECT_FLOAT_EQ(alphas[50], 0.0f);                                                    // Faded out
    EXPECT_FLOAT_EQ(alphas[82], 1.0f);                                                    // The next second
    EXPECT_FLOAT_EQ(alphas[110], 0.0f);
}

TEST_F(MenuManagerTest, StickDirectionsNeedAStrictlyDominantAxisAndRepeatEverySeventhFrame)
{
    PausedInLevel();
    Screen("UI_Pause", 5);
    menus->OnLevelStart();
    struct Row
    {
        float x, y;
        int selection; // After 14 frames at 60 fps, from 0
    };
    // Fourteen frames hold two repeats. In a list of five, down or right goes 0, 1, 2, and up or
    // left wraps to 4 and then 3. A deflection of exactly 0.75 does not count, and two axes of
    // equal size cancel each other.
    const Row rows[] = {
        {0.0f, -0.8f, 2},  {0.0f, 0.8f, 3}, {0.8f, 0.0f, 2},  {-0.8f, 0.0f, 3},
        {0.0f, -0.75f, 0}, {0.8f, 0.8f, 0}, {0.8f, -0.8f, 0},
    };
    for (const Row& row : rows)
    {
        menus->selection = 0;
        input->leftStickX = row.x;
        input->leftStickY = row.y;
        std::vector<int> moves;
        for (int frame = 1; frame <= 14; ++frame)
        {
            const int before = menus->selection;
            Frame();
            if (menus->selection != before) moves.push_back(frame);
        }
        EXPECT_EQ(menus->selection, row.selection) << row.x << "," << row.y;
        if (row.selection == 2)
        {
            // A stick held from the first frame does not step at once: its first step comes with
            // the seventh frame, the second with the fourteenth.
            EXPECT_EQ(moves.front(), 7) << row.x << "," << row.y;
        }
    }
    // The left stick is centred first, so the single step after seven frames can only come from
    // the right one.
    input->leftStickX = input->leftStickY = 0.0f;
    input->rightStickY = -0.9f; // The right stick too
    menus->selection = 0;
    for (int frame = 0; frame < 7; ++frame) Frame();
    EXPECT_EQ(menus->selection, 1);
}

TEST_F(MenuManagerTest, OptionsFollowTheirTableAndOtherScreensWrap)
{
    struct Row
    {
        const char* screen;
        int count, from, direction, to;
    };
    using M = MenuManager;
    // On the ten options buttons a step follows a table: down from 3 gives 5 and right from 0
    // gives 7. On other screens left counts as up and right as down, with a wrap at both ends.
    // "UI_Optionsx" steps from 3 to 4, so the whole name has to match.
    const Row rows[] = {
        {"UI_Options", 10, 3, M::STEP_DOWN, 5},
        {"UI_Options", 10, 0, M::STEP_RIGHT, 7},
        {"UI_Options", 10, 8, M::STEP_LEFT, 1},
        {"UI_Options", 10, 9, M::STEP_UP, 9},
        {"UI_Options", 10, 9, M::STEP_RIGHT, 0},
        {"UI_Options", 10, 0, M::STEP_DOWN, 1},
        {"UI_Options", 10, 4, M::STEP_LEFT, 3},
        {"UI_Menu", 5, 4, M::STEP_DOWN, 0},
        {"UI_Menu", 5, 0, M::STEP_UP, 4},
        {"UI_Menu", 5, 0, M::STEP_LEFT, 4},
        {"UI_Menu", 5, 4, M::STEP_RIGHT, 0},
        {"UI_Optionsx", 10, 3, M::STEP_DOWN, 4},
        // Guards: an empty list, a short options list, a selection outside the list.
        {"UI_Menu", 0, 0, M::STEP_DOWN, 0},
        {"UI_Options", 4, 3, M::STEP_DOWN, 3},
        {"UI_Options", 4, 0, M::STEP_RIGHT, 0},
        {"UI_Options", 4, 2, M::STEP_UP, 1},
        {"UI_Menu", 3, -2, M::STEP_DOWN, -2},
        {"UI_Menu", 3, 5, M::STEP_UP, 5},
    };
    // With four options buttons the table's targets 5 and 7 lie past the end and the selection
    // stays, while 2 up to 1 still works. A selection that is already outside, such as -2 or 5 of
    // 3, comes back unchanged instead of being pulled into the list.
    for (const Row& row : rows)
        EXPECT_EQ(MenuManager::StepSelection(row.screen, row.count, row.from, row.direction), row.to)
            << row.screen << " " << row.count << " from " << row.from << " dir " << row.direction;
}

// What a step and a confirm do when the selection or the list is not what the table expects.
TEST_F(MenuManagerTest, StepsAndConfirmsStayInsideTheList)
{
    PausedInLevel();
    struct Row
    {
        const char* name;
        std::vector<int> indices; // buttonIndex of each button on "UI_Pause"
        int selection;            // Before the step
        int key;
        int selectionAfter;
        int clicked; // The button (by place) clicked by Enter afterwards, -1 for none
    };
    // The selection is a place in the list, not a buttonIndex. With indices 0, 2 and 5 the list
    // has places 0 to 2, so a selection of 5 is outside although a button carries that index: the
    // step leaves it and Enter clicks nothing.
    const Row rows[] = {
        {"empty list", {}, 0, VK_DOWN, 0, -1},
        {"selection -2", {0, 1, 2}, -2, VK_DOWN, -2, -1},
        {"gaps", {0, 2, 5}, 5, VK_UP, 5, -1},
        {"plain", {0, 1, 2}, 2, VK_DOWN, 0, 0},
    };
    for (const Row& row : rows)
    {
        // Each row needs a fresh engine, or the buttons of the row before would join its list. The
        // map of calls belongs to the fixture and outlives the restart, so it is cleared by hand.
        TearDown();
        SetUp();
        calls.clear();
        PausedInLevel();
        for (size_t i = 0; i < row.indices.size(); ++i)
        {
            CountingAction("Click" + std::to_string(i));
            Button("B" + std::to_string(i), "UI_Pause", row.indices[i], false, "Click" + std::to_string(i));
        }
        menus->OnLevelStart();
        menus->selection = row.selection;
        PressKey(row.key);
        EXPECT_EQ(menus->selection, row.selectionAfter) << row.name;
        PressKey(VK_RETURN);
        // A confirm clicks only after a tenth of a second, six frames here, so ten frames are
        // enough for any click to have landed.
        for (int frame = 0; frame < 10; ++frame) Frame();
        for (size_t i = 0; i < row.indices.size(); ++i)
        {
            EXPECT_EQ(calls["Click" + std::to_string(i)], static_cast<int>(i) == row.clicked ? 1 : 0) << row.name;
        }
    }
}

TEST_F(MenuManagerTest, BadIndicesAndAShortOptionsScreenSayWhichScreen)
{
    PausedInLevel();
    Button("A", "UI_Pause", 0);
    Button("B", "UI_Pause", 2);
    Button("C", "UI_Credits", 0);
    Button("D", "UI_Credits", 0);
    Screen("UI_Options", 4);
    menus->OnLevelStart();
    // The whole output is compared, so screens without buttons must stay silent. UI_Options is
    // reported before UI_Credits although its buttons were made last: the lines follow the
    // manager's order of screens.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Menu : screen \"UI_Pause\" has gaps or duplicates in \"buttonIndex\"",
                                        "Menu : screen \"UI_Options\" has 4 buttons of 10",
                                        "Menu : screen \"UI_Credits\" has gaps or duplicates in \"buttonIndex\""}));
}

TEST_F(MenuManagerTest, TheMainMenuNamesWhatItCannotDoWithout)
{
    InMainMenu();
    // Bare objects without components are enough to satisfy the check, which looks for names. The
    // one name left out of this list is the one the console line must give.
    for (const char* name : {"UI_PressAnyKeybtn", "UI_LSText", "UI_CSDConfirmation", "UI_CSDConfirmationOverlay",
                             "UI_OptionsMasterVolumeSlider"})
        om->CreateObject(name, "", "", "", "");
    menus->OnLevelStart();
    EXPECT_EQ(lines, (std::vector<std::string>{"Menu : the main menu has no \"UI_OptionsMasterSFXSlider\""}));
}

TEST_F(MenuManagerTest, EnterAndDownInOneFrameConfirmTheNewSelectionATenthLater)
{
    PausedInLevel();
    const std::vector<int> buttons = Screen("UI_Pause", 3);
    C_Sound* sound = Add<C_Sound>(buttons[1], CT_Sound);
    menus->OnLevelStart();
    // Both keys go down before a single frame, so the manager sees them together. The step has to
    // act first, or the confirm would click button 0.
    input->OnKeyDown(VK_RETURN);
    input->OnKeyDown(VK_DOWN);
    Frame();
    input->OnKeyUp(VK_RETURN);
    input->OnKeyUp(VK_DOWN);
    EXPECT_EQ(menus->selection, 1);
    int frames = 1;
    while (calls["Click1"] == 0 && frames < 30)
    {
        sound->play = false;
        Frame();
        ++frames;
        // Only the frames of the delay are checked for the confirm sound; the frame in which the
        // click lands is left out.
        if (calls["Click1"] == 0)
        {
            EXPECT_EQ(sound->audioName, "UI_ButtonConfirm");
        }
    }
    EXPECT_EQ(calls["Click1"], 1);
    EXPECT_EQ(calls["Click0"], 0);
    EXPECT_EQ(frames, 6); // 0.1 s reached in the sixth frame at 60 fps
}

TEST_F(MenuManagerTest, HoldingAKeyStepsOnceAndTheMovedMouseTakesOver)
{
    PausedInLevel();
    Screen("UI_Pause", 3);
    // This button lies under the cursor from the start, but SetUp has remembered the mouse
    // position, so a resting mouse does not take the selection from the keys.
    const int hovered = Button("UI_Hover", "UI_Pause", 3, true);
    menus->OnLevelStart();
    input->OnKeyDown(VK_DOWN);
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(menus->selection, 1);
    EXPECT_TRUE(menus->keyboardFocus); // The mouse rests where the step left it
    input->cursorX += 1;               // Still over the button, but moved
    // Frame updates the buttons before the menu. This frame's menu update gives up the keyboard
    // focus, and only the next frame's button update can act on that.
    Frame();
    EXPECT_FALSE(menus->keyboardFocus);
    Frame(); // Now the button under the mouse takes the selection
    EXPECT_EQ(menus->selection, 3);
    EXPECT_TRUE(ButtonAt(hovered)->hovered);
}

TEST_F(MenuManagerTest, LevelSelectWritesTheCaptionOfTheSelection)
{
    InMainMenu();
    Screen("UI_LevelSelect", 7);
    const int caption = om->CreateObject("UI_LSText", "", "", "", "");
    const C_Font* font = Add<C_Font>(caption, CT_Font);
    menus->OnLevelStart();
    menus->SwitchScreen("UI_LevelSelect");
    std::vector<std::string> captions;
    for (int i = 0; i < 7; ++i)
    {
        // The frame writes the caption of the current selection before the key moves on, so entry
        // i belongs to button i. PressKey releases the key again, which makes each Down a new
        // press.
        Frame();
        captions.push_back(font->text);
        PressKey(VK_DOWN);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Tutorial", "Rift", "City", "Hive", "Core", "Race", "Race"}));
}

TEST_F(MenuManagerTest, TheTransitionRunsHalfASecond)
{
    PausedInLevel();
    menus->StartScreenTransition();
    int frames = 0;
    // The limit of 100 frames ends the loop if the transition never stops, and the upper bound
    // below then fails.
    while (menus->transitionActive && frames < 100)
    {
        menus->Update(DT);
        ++frames;
    }
    EXPECT_GE(frames, 30); // 0.5 s; the clock must pass 1, so float sums may take one frame more
    EXPECT_LE(frames, 31);
}

TEST_F(MenuManagerTest, ThePopupSettlesStaysFourSecondsAndShrinksAway)
{
    PausedInLevel();
    const int popup = om->CreateObject("UI_CSDConfirmation", "", "", "", "");
    C_Transform* scale = Add<C_Transform>(popup, CT_Transform);
    menus->ResetClearedPopup();
    ExpectVec3Near(scale->scale, Vec3(0, 0, 0));
    menus->popupOpen = true;
    const auto Run = [&](float seconds) {
        // Rounding gives the intended number of 0.01 s updates even if the float product falls
        // just under a whole number, where a plain cast would drop one.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 100.0f)); ++i) menus->Update(0.01f);
    };
    Run(3.5f);
    ExpectVec3Near(scale->scale, Vec3(450, 500, 0));
    Run(0.6f); // Past 4 s: the shrink begins
    EXPECT_TRUE(menus->popupClosing);
    EXPECT_LT(scale->scale.x, 450.0f);
    Run(0.3f);
    ExpectVec3Near(scale->scale, Vec3(0, 0, 0));
    // At 4.4 s the popup has shrunk to nothing but still counts as open; it must have closed by
    // 5.2 s.
    EXPECT_TRUE(menus->popupOpen);
    Run(0.8f);
    EXPECT_FALSE(menus->popupOpen);
    EXPECT_FALSE(menus->popupClosing);
}

// A level start shows the volumes in use: music turned off in the main menu stays off in
// the next level's options.
TEST_F(MenuManagerTest, BarsStepWithinTheirEndsAndShowTheVolumesInUseAfterARestart)
{
    const int music = om->CreateObject("UI_OptionsMasterVolumeSlider", "", "", "", "");
    const int effects = om->CreateObject("UI_OptionsMasterSFXSlider", "", "", "", "");
    const C_MeshAlpha* musicBar = Add<C_MeshAlpha>(music, CT_MeshAlpha);
    const C_MeshAlpha* effectsBar = Add<C_MeshAlpha>(effects, CT_MeshAlpha);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i)
    {
        menus->StepMusicBar(true);
        shown.push_back(musicBar->animationName);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"FullVolume", "FullVolume", "FullVolume"}));
    EXPECT_EQ(menus->musicStep, 4);
    // The steps run from 0 to 4, so five presses are one more than any start needs, and the last
    // one tests the lower end.
    for (int i = 0; i < 5; ++i) menus->StepEffectsBar(false);
    EXPECT_EQ(menus->effectsStep, 0);
    EXPECT_EQ(effectsBar->animationName, "NoVolume");

    AudioManager* audio = engine.app->audioManager.get();
    const struct
    {
        float music;
        float effects;
        const char* musicShown;
        const char* effectsShown;
    } rows[] = {
        {0.0f, 0.75f, "NoVolume", "ThreeBar"},
        {1.0f, 0.25f, "FullVolume", "OneBar"},
        {0.5f, 0.0f, "TwoBar", "NoVolume"},
        {0.26f, 0.74f, "OneBar", "ThreeBar"}, // The developer keys step by 0.01: the nearest bar
    };
    for (const auto& row : rows)
    {
        // The volumes are set behind the bars' back. The presses above left the steps at 4 and 0,
        // so the first row's NoVolume and ThreeBar must come from the volumes. A bar shows the
        // nearest quarter: 0.26 gives one, 0.74 gives three.
        audio->musicVolume = row.music;
        audio->sfxVolume = row.effects;
        menus->OnLevelStart();
        EXPECT_EQ(musicBar->animationName, row.musicShown) << row.music;
        EXPECT_EQ(effectsBar->animationName, row.effectsShown) << row.effects;
    }
    // The steps follow, so the next press moves on from what is shown.
    menus->StepMusicBar(true);
    // The last row left the music at step 1 and the effects at step 3, so one press up and one
    // press down both end at two bars.
    EXPECT_EQ(musicBar->animationName, "TwoBar");
    menus->StepEffectsBar(false);
    EXPECT_EQ(effectsBar->animationName, "TwoBar");
}
