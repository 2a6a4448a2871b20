#include "game/MenuActions.h"

#include <string>

#include "app/Application.h"
#include "audio/AudioManager.h"
#include "core/ActionRegistry.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "game/MenuManager.h"
#include "game/MissionManager.h"
#include "level/LevelManager.h"
#include "ship/C_Character.h"

namespace
{
constexpr float VOLUME_STEP = 0.25f; // One step of the volume buttons

enum SubScreen
{
    SUB_KEEP,  // The sub-screen flag is left as it is
    SUB_SET,   // A sub-screen opens: the back key presses its back button
    SUB_CLEAR, // Back on a main screen: the back key pauses again
};

// An action that only swaps screens.
struct ScreenAction
{
    const char* name;
    const char* show;    // Screen shown, null for none
    const char* hide;    // Screen hidden, null for none
    const char* current; // The menu's new current screen, null to leave it
    SubScreen subScreen;
};

constexpr ScreenAction SCREEN_ACTIONS[] = {
    {"QuitGame", "UI_Confirmation", "UI_Pause", "UI_Confirmation", SUB_SET},
    {"QuitGameNo", "UI_Pause", "UI_Confirmation", "UI_Pause", SUB_CLEAR},
    {"HowToPlay", "UI_HowToPlay", "UI_Pause", "UI_HowToPlay", SUB_SET},
    {"HowToPlayBack", "UI_Pause", "UI_HowToPlay", "UI_Pause", SUB_CLEAR},
    {"TaskQuitGame", "UI_Task_Confirmation", nullptr, "UI_Task_Confirmation", SUB_SET},
    {"TaskQuitGameNo", nullptr, "UI_Task_Confirmation", "UI_Victory", SUB_CLEAR},
    {"MenuQuitGame", "UI_QuitMenu", "UI_Menu", "UI_QuitMenu", SUB_SET},
    {"MenuQuitGameNo", "UI_Menu", "UI_QuitMenu", "UI_Menu", SUB_CLEAR},
    {"LevelSelect", "UI_LevelSelect", "UI_Menu", "UI_LevelSelect", SUB_SET},
    {"LevelSelectBack", "UI_Menu", "UI_LevelSelect", "UI_Menu", SUB_CLEAR},
    {"Options", "UI_Options", "UI_Menu", "UI_Options", SUB_SET},
    {"OptionsBack", "UI_Menu", "UI_Options", "UI_Menu", SUB_CLEAR},
    {"Credits", "UI_Credits", "UI_Menu", "UI_Credits", SUB_SET},
    {"CreditsBack", "UI_Menu", "UI_Credits", "UI_Menu", SUB_CLEAR},
    {"PCredits", "UI_Credits", "UI_Pause", "UI_Credits", SUB_SET},
    {"PCreditsBack", "UI_Pause", "UI_Credits", "UI_Pause", SUB_CLEAR},
    {"Restart", nullptr, "UI_Pause", nullptr, SUB_SET},
    {"ClearSavedData", "UI_CSD", "UI_Options", "UI_CSD", SUB_SET},
    {"MenuHowToPlay", "UI_HTPOptions", "UI_Options", "UI_HTPOptions", SUB_KEEP},
    {"MenuHowToPlayBack", "UI_Options", "UI_HTPOptions", "UI_Options", SUB_SET},
    {"POptions", "UI_Options", "UI_Pause", "UI_Options", SUB_SET},
    {"POptionsBack", "UI_Pause", "UI_Options", "UI_Pause", SUB_CLEAR},
    {"CSDNo", "UI_Options", "UI_CSD", "UI_Options", SUB_SET},
};

// Work whose parts are not built yet.
const char* const NOT_BUILT[] = {"RightArrow", "LeftArrow"};

void ShowScreen(const char* screen, bool show)
{
    ObjectManager* om = ObjectManager::Instance();
    ComponentPoolBase* buttons = om ? om->Pool(CT_Button) : nullptr;
    if (!screen || !buttons) return;
    for (int i = 0; i < buttons->Size(); ++i)
    {
        GameObject* o = om->GetObject(buttons->At(i).owner);
        if (o && o->tag.find(screen) != std::string::npos) o->active = show;
    }
}

void SetSubScreen(SubScreen mode)
{
    EditorGui* gui = EditorGui::Instance();
    if (!gui || mode == SUB_KEEP) return;
    gui->subScreen = mode == SUB_SET;
}

void SetCurrentScreen(const char* screen)
{
    MenuManager* menus = MenuManager::Instance();
    if (!menus || !screen) return;
    menus->currentScreen = screen;
    menus->selection = 0;
    menus->selectionAlt = 0;
    menus->StartScreenTransition();
}

void SetHud(bool visible)
{
    ObjectManager* om = ObjectManager::Instance();
    C_Character* ship = om ? om->GetComponentOf<C_Character>(om->FindObjectIndex("Character")) : nullptr;
    if (ship) ship->SetHUDVisible(visible);
}

// The current level goes, the level named by levelFile comes, through the fade.
void RequestLevelSwitch()
{
    if (LevelManager* levels = LevelManager::Instance()) levels->LayerList.clear();
    if (EditorGui* gui = EditorGui::Instance()) gui->addedLayers.clear();
    if (Application* app = Application::Instance()) app->requestedState = APP_FADE_RELOAD;
}

// Level-select rows mark the run as level-selected; continue and new game do not.
void LaunchLevel(const std::string& file, bool fromLevelSelect)
{
    ShowScreen("UI_LevelSelect", false);
    Application* app = Application::Instance();
    if (app) app->nextLevel = file;
    if (InputManager* input = InputManager::Instance())
    {
        input->levelLaunching = true;
        input->inputLocked = true;
    }
    SetSubScreen(SUB_CLEAR);
    ObjectManager* om = ObjectManager::Instance();
    if (GameObject* boundary = om ? om->FindObject("Boundary") : nullptr) boundary->active = false;
    SetHud(false);
    if (!fromLevelSelect) return;
    if (MissionManager* missions = MissionManager::Instance()) missions->levelSelected = true;
}
} // namespace

void RegisterMenuActions(ActionRegistry& registry)
{
    for (const ScreenAction& a : SCREEN_ACTIONS)
    {
        registry.Register(a.name, [a] {
            ShowScreen(a.show, true);
            ShowScreen(a.hide, false);
            SetCurrentScreen(a.current);
            SetSubScreen(a.subScreen);
        });
    }
    for (const char* name : NOT_BUILT) registry.Register(name, NotBuiltYet(name));

    registry.Register("Resume", [] {
        if (Application* app = Application::Instance()) app->paused = false;
        ShowScreen("UI_Pause", false);
        SetSubScreen(SUB_CLEAR);
        if (AudioManager* audio = AudioManager::Instance()) audio->RestoreVolumes();
        SetHud(true);
    });
    registry.Register("QuitGameYes", [] {
        if (Application* app = Application::Instance()) app->RequestQuit();
    });
    registry.Register("QuitToMainMenu", [] {
        ShowScreen("UI_Confirmation", false);
        ShowScreen("UI_Pause", false);
        SetSubScreen(SUB_CLEAR);
        if (InputManager* input = InputManager::Instance()) input->levelLaunching = false;
        Application* app = Application::Instance();
        if (app)
        {
            app->paused = false;
            app->levelFile = MAIN_MENU_LEVEL;
        }
        RequestLevelSwitch();
        if (MenuManager* menus = MenuManager::Instance()) menus->anyKey = false;
    });
    registry.Register("PlayAgain", [] {
        RequestLevelSwitch();
        if (Application* app = Application::Instance()) app->paused = false;
    });
    for (int i = 0; i < 6; ++i)
    {
        const std::string file = LevelList[static_cast<size_t>(i)];
        registry.Register("LevelSelect" + std::to_string(i + 1), [file] { LaunchLevel(file, true); });
    }
    registry.Register("Start", [] {
        LevelManager* levels = LevelManager::Instance();
        if (!levels) return;
        levels->LoadSavedGame();
        ShowScreen("UI_Menu", false);
        const int saved = levels->progress.CurrentLevel;
        const bool inList = saved >= 0 && saved < static_cast<int>(LevelList.size());
        LaunchLevel(LevelList[inList ? static_cast<size_t>(saved) : 0], false);
    });
    registry.Register("NewGame", [] {
        ShowScreen("UI_Menu", false);
        LaunchLevel(LevelList.front(), false);
        if (LevelManager* levels = LevelManager::Instance()) levels->ClearSavedGame();
    });
    registry.Register("CSDYes", [] {
        if (LevelManager* levels = LevelManager::Instance()) levels->ClearSavedGame();
        ShowScreen("UI_Options", true);
        ShowScreen("UI_CSD", false);
        SetCurrentScreen("UI_Options");
        SetSubScreen(SUB_SET);
    });
    registry.Register("PressAnyKey", [] {
        ShowScreen("UI_Menu", true);
        ShowScreen("UI_Begin", false);
        ObjectManager* om = ObjectManager::Instance();
        if (GameObject* title = om ? om->FindObject("UI_Caldrune") : nullptr) title->active = false;
        if (MenuManager* menus = MenuManager::Instance()) menus->StartScreenTransition();
    });
    registry.Register("ToggleFullscreen", [] {
        if (Window* window = Window::Instance()) window->ToggleFullscreen();
    });
    registry.Register("ToggleReso", [] {
        if (Window* window = Window::Instance()) window->ToggleResolution();
    });
    registry.Register("ToggleQuality", [] {
        if (Window* window = Window::Instance()) window->ToggleQuality();
    });
    const auto Volume = [](bool music, float delta) {
        return [music, delta] {
            AudioManager* audio = AudioManager::Instance();
            if (!audio) return;
            if (music) audio->ChangeMusicVolume(delta);
            else audio->ChangeSfxVolume(delta);
        };
    };
    registry.Register("VolumeUpBGM", Volume(true, VOLUME_STEP));
    registry.Register("VolumeDownBGM", Volume(true, -VOLUME_STEP));
    registry.Register("VolumeUpSFX", Volume(false, VOLUME_STEP));
    registry.Register("VolumeDownSFX", Volume(false, -VOLUME_STEP));
}
