/*
 * Fills the action registry with what the menu's buttons do. Plain screen swaps come from the
 * SCREEN_ACTIONS table, which RegisterMenuActions turns into one lambda a row; actions that also
 * touch the save, the sound, the window or the run state have lambdas of their own. A lambda looks
 * its managers up when the button is pressed, not when it is registered. Levels are left in two
 * ways: LaunchLevel stores nextLevel and asks the ship to fly out, while RequestLevelSwitch asks
 * for the reload of levelFile directly.
 */
#include "game/MenuActions.h"

#include <string>

#include "audio/AudioManager.h"
#include "core/ActionRegistry.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "game/MenuManager.h"
#include "game/MissionManager.h"
#include "graphics/C_Font.h"
#include "graphics/C_MeshAlpha.h"
#include "level/LevelManager.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character.h"

namespace
{
constexpr float VOLUME_STEP = 0.25f;                               // One step of the volume buttons
constexpr const char* QUALITY_CAPTIONS[] = {"LOW", "MED", "HIGH"}; // By RenderQuality
constexpr int MENU_VIEW = 3;                                       // The chase camera's offset set for the menu
constexpr float MENU_VIEW_EASE = 10.0f;                            // The camera eases ten times slower into it
constexpr float MENU_VIEW_EASE_SECONDS = 1.0f;

enum SubScreen
{
    SUB_SET,   // A sub-screen opens: the back key presses its back button
    SUB_CLEAR, // Back on a main screen: the back key pauses again
};

// An action that only swaps screens. The two screens are set in row order, so a button
// tagged with both ends as the second says.
struct ScreenChange
{
    const char* screen; // Null for none
    bool show;
};

struct ScreenAction
{
    const char* name;
    ScreenChange first;
    ScreenChange second;
    // Null also leaves out the transition, as SetCurrentScreen then returns early.
    const char* current; // The menu's new current screen, null to leave it
    SubScreen subScreen;
    bool transition; // The new screen's buttons animate in
    void (*after)(); // Run last; null for nothing
};

constexpr ScreenChange NONE = {nullptr, false};

// The how-to-play overlay shows the pad's picture while a pad is connected, else the keys'.
void ShowHowToPlayPicture()
{
    ObjectManager* om = ObjectManager::Instance();
    MenuManager* menus = MenuManager::Instance();
    C_MeshAlpha* overlay = om ? om->FindComponentOf<C_MeshAlpha>("UI_OptionsHowToPlayOverlay") : nullptr;
    // MenuManager holds both picture indices, so without it the overlay keeps the texture it has.
    if (!overlay || !menus) return;
    const InputManager* input = InputManager::Instance();
    overlay->textureIndex = input && input->padConnected ? menus->howToPlayPadTexture : menus->howToPlayKeyTexture;
}

void ResetClearedPopup()
{
    if (MenuManager* menus = MenuManager::Instance()) menus->ResetClearedPopup();
}

// MenuHowToPlayBack and CSDNo keep SUB_SET, because the options they return to are a sub-screen
// themselves. PCredits and POptions open the same pages as Credits and Options, but from the pause
// screen, so their back actions lead there. TaskQuitGame hides nothing, so TaskQuitGameNo has only
// to hide the confirmation and name UI_Victory as current. Restart names no current screen and
// leaves the old one.
constexpr ScreenAction SCREEN_ACTIONS[] = {
    {"QuitGame", {"UI_Confirmation", true}, {"UI_Pause", false}, "UI_Confirmation", SUB_SET, true, nullptr},
    {"QuitGameNo", {"UI_Confirmation", false}, {"UI_Pause", true}, "UI_Pause", SUB_CLEAR, true, nullptr},
    {"HowToPlay", {"UI_HowToPlay", true}, {"UI_Pause", false}, "UI_HowToPlay", SUB_SET, true, ShowHowToPlayPicture},
    {"HowToPlayBack", {"UI_HowToPlay", false}, {"UI_Pause", true}, "UI_Pause", SUB_CLEAR, true, nullptr},
    {"TaskQuitGame", {"UI_Task_Confirmation", true}, NONE, "UI_Task_Confirmation", SUB_SET, false, nullptr},
    {"TaskQuitGameNo", {"UI_Task_Confirmation", false}, NONE, "UI_Victory", SUB_CLEAR, false, nullptr},
    {"MenuQuitGame", {"UI_QuitMenu", true}, {"UI_Menu", false}, "UI_QuitMenu", SUB_SET, true, nullptr},
    {"MenuQuitGameNo", {"UI_QuitMenu", false}, {"UI_Menu", true}, "UI_Menu", SUB_CLEAR, true, nullptr},
    {"LevelSelect", {"UI_LevelSelect", true}, {"UI_Menu", false}, "UI_LevelSelect", SUB_SET, true, nullptr},
    {"LevelSelectBack", {"UI_Menu", true}, {"UI_LevelSelect", false}, "UI_Menu", SUB_CLEAR, true, nullptr},
    {"Options", {"UI_Menu", false}, {"UI_Options", true}, "UI_Options", SUB_SET, true, nullptr},
    {"OptionsBack", {"UI_Menu", true}, {"UI_Options", false}, "UI_Menu", SUB_CLEAR, true, nullptr},
    {"Credits", {"UI_Menu", false}, {"UI_Credits", true}, "UI_Credits", SUB_SET, true, nullptr},
    {"CreditsBack", {"UI_Menu", true}, {"UI_Credits", false}, "UI_Menu", SUB_CLEAR, true, nullptr},
    {"PCredits", {"UI_Pause", false}, {"UI_Credits", true}, "UI_Credits", SUB_SET, true, nullptr},
    {"PCreditsBack", {"UI_Pause", true}, {"UI_Credits", false}, "UI_Pause", SUB_CLEAR, true, nullptr},
    {"Restart", {"UI_Pause", false}, NONE, nullptr, SUB_SET, false, nullptr},
    {"ClearSavedData", {"UI_CSD", true}, {"UI_Options", false}, "UI_CSD", SUB_SET, true, ResetClearedPopup},
    {"MenuHowToPlay",
     {"UI_Options", false},
     {"UI_HTPOptions", true},
     "UI_HTPOptions",
     SUB_SET,
     true,
     ShowHowToPlayPicture},
    {"MenuHowToPlayBack", {"UI_Options", true}, {"UI_HTPOptions", false}, "UI_Options", SUB_SET, true, nullptr},
    {"POptions", {"UI_Pause", false}, {"UI_Options", true}, "UI_Options", SUB_SET, true, nullptr},
    {"POptionsBack", {"UI_Pause", true}, {"UI_Options", false}, "UI_Pause", SUB_CLEAR, true, nullptr},
    {"CSDNo", {"UI_Options", true}, {"UI_CSD", false}, "UI_Options", SUB_SET, true, nullptr},
};

void ShowScreen(const char* screen, bool show)
{
    // Lets a row carry NONE as its second change.
    if (screen) MenuManager::ShowScreen(screen, show);
}

void SetSubScreen(SubScreen mode)
{
    EditorGui* gui = EditorGui::Instance();
    if (!gui) return;
    gui->subScreenOpen = mode == SUB_SET;
}

void SetCurrentScreen(const char* screen, bool transition)
{
    MenuManager* menus = MenuManager::Instance();
    if (!menus || !screen) return;
    // The screen is switched before the transition starts, since it is the new screen's buttons
    // that animate.
    menus->SwitchScreen(screen);
    if (transition) menus->StartScreenTransition();
}

C_Character* Ship()
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT) : nullptr;
}

void SetHud(bool visible)
{
    if (C_Character* ship = Ship()) ship->SetHUDVisible(visible);
}

// The current level goes, the level named by levelFile comes, through the fade.
void RequestLevelSwitch()
{
    // Callers that want another level set levelFile first: QuitToMainMenu does, PlayAgain does not
    // and so gets the same level again.
    if (LevelManager* levels = LevelManager::Instance()) levels->LayerList.clear();
    if (EditorGui* gui = EditorGui::Instance()) gui->addedLayers.clear();
    if (RunState* run = RunState::Instance()) run->RequestReload();
}

// Level-select rows start the level at its first task; continue and new game do not.
void LaunchLevel(const char* fromScreen, const std::string& file, bool fromLevelSelect)
{
    ShowScreen(fromScreen, false);
    // Only nextLevel is written; levelFile stays and no reload is requested here.
    if (RunState* run = RunState::Instance()) run->nextLevel = file;
    if (InputManager* input = InputManager::Instance())
    {
        // The flag and the lock are still up when this returns, for the fly-out that follows.
        input->levelLaunching = true;
        input->inputLocked = true;
    }
    SetSubScreen(SUB_CLEAR);
    ObjectManager* om = ObjectManager::Instance();
    if (GameObject* boundary = om ? om->FindObject("Boundary") : nullptr) boundary->active = false;
    SetHud(false);
    // The ship's fly-out carries the launch to the chosen level; from the menu its push
    // starts from nothing.
    if (C_Character* ship = Ship()) ship->endings.flyOutRequested = true;
    // Returning here leaves ignoreSavedCheckpoint as it is; it is not set to false for continue or
    // new game.
    if (!fromLevelSelect) return;
    if (MissionManager* missions = MissionManager::Instance()) missions->ignoreSavedCheckpoint = true;
}

// The text of an option's caption object; skipped when the object or its font is missing.
void SetCaption(const char* object, const std::string& caption)
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_Font* font = om ? om->FindComponentOf<C_Font>(object) : nullptr) font->SetText(caption);
}

// The chase camera eases into its menu view, unless it is there already.
void EnterMenuView()
{
    ObjectManager* om = ObjectManager::Instance();
    C_CameraFollow* camera = om ? om->FindComponentOf<C_CameraFollow>("Character_Camera") : nullptr;
    // Without the id test a second call would set the ease time to its full second again.
    if (!camera || camera->id == MENU_VIEW) return;
    camera->id = MENU_VIEW;
    // The id and both offsets change together: set 3 has its own position and lookat offset.
    camera->currentPositionOffset = camera->positionOffset3;
    camera->currentLookatOffset = camera->lookatOffset3;
    camera->easeMultiplier = MENU_VIEW_EASE;
    camera->changeTime = MENU_VIEW_EASE_SECONDS;
}

void StepBar(bool music, bool up)
{
    MenuManager* menus = MenuManager::Instance();
    if (!menus) return;
    if (music) menus->StepMusicBar(up);
    else menus->StepEffectsBar(up);
}
} // namespace

std::string ResolutionLabel(const Window& window, Resolution index)
{
    // The window's own size is the starting value and stays for RESOLUTION_SCREEN; for other
    // entries ResolutionSize fills in both numbers. A 1920 by 1080 window gives "1920 x 1080".
    int width = window.windowWidth;
    int height = window.windowHeight;
    if (index != RESOLUTION_SCREEN) window.ResolutionSize(index, width, height);
    return std::to_string(width) + " x " + std::to_string(height);
}

void RegisterMenuActions(ActionRegistry& registry)
{
    for (const ScreenAction& a : SCREEN_ACTIONS)
    {
        // Captures the row by value, so the lambda does not depend on the loop variable. The order
        // counts: after runs last, so ShowHowToPlayPicture sets the picture once its screen has
        // been shown.
        registry.Register(a.name, [a] {
            ShowScreen(a.first.screen, a.first.show);
            ShowScreen(a.second.screen, a.second.show);
            SetCurrentScreen(a.current, a.transition);
            SetSubScreen(a.subScreen);
            if (a.after) a.after();
        });
    }
    // The level-select arrows are drawn only: the rows are picked directly.
    for (const char* name : {"LeftArrow", "RightArrow"}) registry.Register(name, [] {});

    registry.Register("Resume", [] {
        if (RunState* run = RunState::Instance()) run->paused = false;
        ShowScreen("UI_Pause", false);
        SetSubScreen(SUB_CLEAR);
        if (AudioManager* audio = AudioManager::Instance()) audio->RestoreVolumes();
        SetHud(true);
    });
    registry.Register("QuitGameYes", [] {
        if (RunState* run = RunState::Instance()) run->RequestQuit();
    });
    registry.Register("QuitToMainMenu", [] {
        ShowScreen("UI_Confirmation", false);
        // QuitGame has already hidden UI_Pause; hiding it again covers a call that comes by
        // another path.
        ShowScreen("UI_Pause", false);
        SetSubScreen(SUB_CLEAR);
        if (InputManager* input = InputManager::Instance()) input->levelLaunching = false;
        if (RunState* run = RunState::Instance())
        {
            run->paused = false;
            // Has to be set before RequestLevelSwitch, whose reload takes the level from
            // levelFile.
            run->levelFile = MAIN_MENU_LEVEL;
        }
        RequestLevelSwitch();
        if (MenuManager* menus = MenuManager::Instance()) menus->keyDown = false;
    });
    registry.Register("PlayAgain", [] {
        RequestLevelSwitch();
        if (RunState* run = RunState::Instance()) run->paused = false;
    });
    for (size_t i = 0; i < LevelList.size(); ++i)
    {
        // Copied into the lambda at registration, when the list is read. Button names count from
        // 1: LevelList[0] is "LevelSelect1".
        const std::string file = LevelList[i];
        registry.Register("LevelSelect" + std::to_string(i + 1), [file] { LaunchLevel("UI_LevelSelect", file, true); });
    }
    registry.Register("Start", [] {
        LevelManager* levels = LevelManager::Instance();
        if (!levels) return;
        // Has to come first, as CurrentLevel below is read from what this loads.
        levels->LoadSavedGame();
        const int saved = levels->progress.CurrentLevel;
        // Both ends are tested while the number is still signed; a negative one cast to size_t
        // would become a huge index.
        const bool inList = saved >= 0 && saved < static_cast<int>(LevelList.size());
        // -1 starts the first level without a warning. A saved 99 in a shorter list is reported
        // and then starts the first level too; a saved 2 that is in the list starts LevelList[2].
        if (!inList && saved != -1)
            Console::Warning("Menu : saved level " + std::to_string(saved) + " is not in the level list, starting " +
                             LevelList.front());
        LaunchLevel("UI_Menu", LevelList[inList ? static_cast<size_t>(saved) : 0], false);
    });
    registry.Register("NewGame", [] {
        LaunchLevel("UI_Menu", LevelList.front(), false);
        if (LevelManager* levels = LevelManager::Instance()) levels->ClearSavedGame();
    });
    registry.Register("CSDYes", [] {
        // The save goes first, then comes the same screen swap as in CSDNo.
        if (LevelManager* levels = LevelManager::Instance()) levels->ClearSavedGame();
        ShowScreen("UI_Options", true);
        ShowScreen("UI_CSD", false);
        SetCurrentScreen("UI_Options", true);
        SetSubScreen(SUB_SET);
        // ClearSavedData called ResetClearedPopup when UI_CSD opened; here the popup opens over
        // the options.
        if (MenuManager* menus = MenuManager::Instance()) menus->popupOpen = true;
    });
    registry.Register("PressAnyKey", [] {
        ShowScreen("UI_Menu", true);
        ShowScreen("UI_Begin", false);
        ObjectManager* om = ObjectManager::Instance();
        if (GameObject* title = om ? om->FindObject("UI_Caldrune") : nullptr) title->active = false;
        // Starts the transition without SwitchScreen: this action does not itself change the
        // current screen.
        if (MenuManager* menus = MenuManager::Instance()) menus->StartScreenTransition();
        EnterMenuView();
    });
    registry.Register("ToggleFullscreen", [] {
        // The caption follows the state that the toggle returns, so it and the window agree.
        if (Window* window = Window::Instance()) SetCaption("UI_OptionsFS", window->ToggleFullscreen() ? "On" : "Off");
    });
    registry.Register("ToggleReso", [] {
        Window* window = Window::Instance();
        // The toggle runs first and returns the new entry, whose size becomes the caption.
        if (window) SetCaption("UI_OptionsResoBtn", ResolutionLabel(*window, window->ToggleResolution()));
    });
    registry.Register("ToggleQuality", [] {
        Window* window = Window::Instance();
        if (!window) return;
        window->ToggleQuality();
        // Guards the array index: outside LOW to HIGH there is no caption, and the old one stays.
        if (window->quality >= QUALITY_LOW && window->quality <= QUALITY_HIGH)
            SetCaption("UI_OptionsQuality", QUALITY_CAPTIONS[window->quality]);
    });
    // Builds the action for each of the volume buttons; music and delta are captured by value,
    // since the parameters are gone when the button is pressed.
    const auto Volume = [](bool music, float delta) {
        return [music, delta] {
            if (AudioManager* audio = AudioManager::Instance())
            {
                if (music) audio->ChangeMusicVolume(delta);
                else audio->ChangeSfxVolume(delta);
            }
            // The sign gives the direction: -0.25 moves the bar down. The bar steps even without
            // an audio manager.
            StepBar(music, delta > 0.0f);
        };
    };
    registry.Register("VolumeUpBGM", Volume(true, VOLUME_STEP));
    registry.Register("VolumeDownBGM", Volume(true, -VOLUME_STEP));
    registry.Register("VolumeUpSFX", Volume(false, VOLUME_STEP));
    registry.Register("VolumeDownSFX", Volume(false, -VOLUME_STEP));
}
