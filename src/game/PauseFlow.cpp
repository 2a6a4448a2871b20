/*
 * Runs the input step and then acts on the keys it finds. HandleGlobalInput first decides between
 * the main menu and a level: in the menu the back key can only press a sub-screen's button, while
 * in a level it may also flip RunState's paused flag and run PauseSequence or ResumeSequence.
 * PauseSequence stores the camera position and the menu screen; PauseCamera reads the first in
 * each update while paused, and ResumeSequence returns to the second.
 */
#include "game/PauseFlow.h"

#include "audio/AudioManager.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "game/C_Button.h"
#include "game/MenuManager.h"
#include "platform/NativeWindow.h"
#include "platform/PlatformTypes.h"
#include "ship/C_Character.h"

namespace
{
constexpr float PAUSE_CAMERA_SECONDS = 0.2f; // Move from the player's view to the pause view
constexpr float PAUSE_CAMERA_UP = 100.0f;    // Pause view: above the ship ...
constexpr float PAUSE_CAMERA_BACK = 70.0f;   // ... and behind it
constexpr float CHORD_DAMAGE = 50.0f;        // Damage of the G+H chord
constexpr const char* PAUSE_TAG = "UI_Pause";

// Ties a screen to the button that the back key stands for. The two contexts have separate names
// because some screens answer in only one of them.
struct BackButton
{
    const char* screen;   // MenuManager screen
    const char* mainMenu; // Button pressed there in the main menu, null for none
    const char* inLevel;  // Button pressed there in a level, null for none
};

constexpr BackButton BACK_BUTTONS[] = {
    {"UI_Options", "UI_OptionsBack", "UI_OptionsBack"},
    {"UI_Credits", "UI_CreditsBack", "UI_CreditsBack"},
    {"UI_Confirmation", "UI_pause_confirmation_no", "UI_pause_confirmation_no"},
    {"UI_HTPOptions", "UI_OptionsHowToPlayBack", "UI_OptionsHowToPlayBack"},
    {"UI_LevelSelect", "UI_LSBack", nullptr},
    {"UI_CSD", nullptr, "UI_CSDConfNo"},
};

template <typename T>
T* NamedComponent(const char* name)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->FindComponentOf<T>(name) : nullptr;
}

void SetActive(const char* name, bool active)
{
    ObjectManager* om = ObjectManager::Instance();
    if (GameObject* o = om ? om->FindObject(name) : nullptr) o->active = active;
}

bool SubScreenOpen()
{
    EditorGui* gui = EditorGui::Instance();
    return gui && gui->subScreenOpen;
}
} // namespace

void PauseFlow::HandleGlobalInput()
{
    InputManager* input = InputManager::Instance();
    if (!input) return;
    // Has to come before the key tests, which read the states this call updates.
    input->Update();
    const KeyState* keys = input->keys;
    const KeyState* padButtons = input->padButtons;
    RunState* run = RunState::Instance();
    const bool back = keys[VK_ESCAPE] == KEY_PRESSED || padButtons[PAD_START] == KEY_PRESSED ||
                      (SubScreenOpen() && padButtons[PAD_B] == KEY_PRESSED);
    // A level launch in progress already counts as outside the main menu, even while levelFile
    // still names the menu level.
    const bool inMainMenu = run && run->levelFile == MAIN_MENU_LEVEL && !input->levelLaunching;

    if (inMainMenu)
    {
        ResetPlayerThrusters();
        if (back && SubScreenOpen()) PressBackButton(true);
    }
    else
    {
        if (back)
        {
            if (input->padConnected && input->Pad()) input->Pad()->SetVibration(0, 0);
            // An open sub-screen takes the key before the pause does, so one press leaves the
            // sub-screen and the paused flag stays as it was.
            if (SubScreenOpen())
            {
                PressBackButton(false);
            }
            else if (run)
            {
                // The flag changes before the sequence runs, so PauseCamera further down sees the
                // new state in this same update.
                run->paused = !run->paused;
                if (run->paused) PauseSequence();
                else ResumeSequence();
            }
        }
        // G must already be down when H is pressed, so holding both keys does not repeat the
        // damage.
        if (input->IsDown('G') && keys[int('H')] == KEY_PRESSED)
        {
            if (C_UnitVital* vital = NamedComponent<C_UnitVital>(PLAYER_SHIP_OBJECT))
                vital->TakeDamage(CHORD_DAMAGE, Vec3());
        }
        PauseCamera();
    }

    if (input->IsDown(VK_CONTROL) && input->IsDown(VK_SHIFT) && keys[int('V')] == KEY_PRESSED)
    {
        if (Window* window = Window::Instance()) window->ToggleVsync();
    }
}

void PauseFlow::PressBackButton(bool inMainMenu)
{
    MenuManager* menus = MenuManager::Instance();
    if (!menus) return;
    for (const BackButton& entry : BACK_BUTTONS)
    {
        if (menus->screen != entry.screen) continue;
        const char* name = inMainMenu ? entry.mainMenu : entry.inLevel;
        // The matching row ends the search even without a button: on UI_LevelSelect in a level the
        // back key does nothing.
        if (!name) return;
        if (C_Button* button = NamedComponent<C_Button>(name)) button->Click();
        return;
    }
}

// Blends the camera in a straight line from where it stood at the pause to a point above and
// behind the ship, measured along the ship's own axes. With 0.05 seconds elapsed of 0.2 it has
// covered a quarter of the way; from 0.2 on it stays at the target.
void PauseFlow::PauseCamera()
{
    C_Transform* ship = NamedComponent<C_Transform>(PLAYER_SHIP_OBJECT);
    if (!ship || !RunState::Paused()) return;
    const Vec3 target = ship->position + ship->axisY * PAUSE_CAMERA_UP - ship->axisZ * PAUSE_CAMERA_BACK;
    if (FrameTimer* timer = FrameTimer::Instance()) pauseCameraTime += timer->frameSeconds;
    const float t = pauseCameraTime;
    const Vec3 position = t <= 0.0f ? pauseCameraStart
                          : t >= PAUSE_CAMERA_SECONDS
                              ? target
                              : pauseCameraStart + (target - pauseCameraStart) * (t / PAUSE_CAMERA_SECONDS);
    if (C_Transform* camera = NamedComponent<C_Transform>("Character_Camera")) camera->position = position;
}

void PauseFlow::PauseSequence()
{
    pauseCameraTime = 0.0f;
    // Taken before PauseCamera first moves the camera, as this is the fixed start of the blend.
    if (C_Transform* camera = NamedComponent<C_Transform>("Character_Camera")) pauseCameraStart = camera->position;
    SetActive("Character_Crosshair", false);
    if (C_Character* ship = NamedComponent<C_Character>(PLAYER_SHIP_OBJECT)) ship->SetHUDVisible(false);
    MenuManager* menus = MenuManager::Instance();
    // Must precede SwitchScreen below, which replaces the current screen that resuming has to
    // return to.
    if (menus) savedScreen = menus->screen;
    if (AudioManager* audio = AudioManager::Instance()) audio->DuckVolumes();
    MenuManager::ShowScreen(PAUSE_TAG, true);
    if (!menus) return;
    menus->SwitchScreen(PAUSE_TAG);
    menus->StartScreenTransition();
}

// Undoes PauseSequence's changes to the HUD, crosshair, volumes and menu screen. The camera is not
// moved back here; PauseCamera merely stops placing it once the paused flag is off.
void PauseFlow::ResumeSequence()
{
    if (C_Character* ship = NamedComponent<C_Character>(PLAYER_SHIP_OBJECT)) ship->SetHUDVisible(true);
    SetActive("Character_Crosshair", true);
    pauseCameraTime = 0.0f;
    Window* window = Window::Instance();
    if (window)
    {
        // In screen coordinates: the window's frame and the place the desktop gave it
        // do not move the cursor off the centre.
        int screenW = 0, screenH = 0;
        window->ScreenSize(screenW, screenH);
        // Half the screen size each way, so 1920 by 1080 puts the cursor at 960, 540.
        if (InputManager* input = InputManager::Instance()) input->WarpCursor(screenW / 2, screenH / 2);
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->RestoreVolumes();
    MenuManager::ShowScreen(PAUSE_TAG, false);
    MenuManager* menus = MenuManager::Instance();
    if (menus) menus->SwitchScreen(savedScreen);
}
