/*
 * Runs the game's menus from a per-frame update steered by a screen name and a selection within
 * that screen's button list. The level start has to come first, since it builds those lists from
 * the tags of the button objects. A frame advances the title, the backdrop and the popup, and
 * then, if the screen has a list, settles mouse against keyboard focus, steps the selection, runs
 * the delayed confirm and draws the highlight. The title and the confirm share one pending flag
 * and one timer, which works because the title has no list, so the confirm step is not reached
 * there.
 */
#include "game/MenuManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/ComponentType.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/LevelNames.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "game/C_Button.h"
#include "game/C_FontRandom.h"
#include "game/MissionManager.h"
#include "graphics/C_Font.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"
#include "platform/PlatformTypes.h"

namespace
{
// Set by the constructor and not owned here; null before a manager exists and after the current
// one is destroyed.
MenuManager* instance = nullptr;

constexpr float TITLE_DELAY = 1.0f;       // s from the title's any key to the menu
constexpr float CONFIRM_DELAY = 0.1f;     // s from a confirm key to the click
constexpr float STICK_THRESHOLD = 0.75f;  // Stick deflection that counts as a direction
constexpr float STICK_REPEAT = 0.1f;      // s of holding per repeated stick step
constexpr float TRANSITION_RATE = 2.0f;   // Transition clock per second: 0.5 s in all
constexpr float BLINK_FADE = 0.25f;       // s of the prompt's fade in and fade out
constexpr float BLINK_IN_END = 0.26f;     // The fade-in runs below this
constexpr float BLINK_OUT_START = 0.5f;   // The fade-out runs above this
constexpr float BLINK_PERIOD = 1.0f;      // s of one blink
constexpr float POPUP_SETTLE = 3.0f;      // s of the popup's elastic settle
constexpr float POPUP_SHOWN = 4.0f;       // s before the popup shrinks
constexpr float POPUP_SHRINK_RATE = 4.0f; // Shrinks to nothing in 1/4 s
constexpr float POPUP_READY = 1.0f;       // s from the shrink's start to closed
constexpr float PI = 3.14159265358979f;
constexpr int BAR_TOP = 4;          // Highest bar step
constexpr int OPTIONS_BUTTONS = 10; // The options screen's table covers indices 0..9
constexpr int EXCLUDED_A = -1;      // buttonIndex values in no list
constexpr int EXCLUDED_B = -2;
constexpr float TASK_UI_SPEED = 3.0f; // s the task victory text types over

const Vec3 POPUP_SCALE{450.0f, 500.0f, 0.0f};
const Vec3 POPUP_OVERLAY_SCALE{512.0f, 128.0f, 0.0f};

constexpr const char* PROMPT = "UI_PressAnyKeybtn";
constexpr const char* LEVEL_CAPTION = "UI_LSText";
constexpr const char* POPUP = "UI_CSDConfirmation";
constexpr const char* POPUP_OVERLAY = "UI_CSDConfirmationOverlay";
constexpr const char* MUSIC_BAR = "UI_OptionsMasterVolumeSlider";
constexpr const char* EFFECTS_BAR = "UI_OptionsMasterSFXSlider";
constexpr const char* BACKDROP[] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};
// Indexed by bar step, so it needs BAR_TOP + 1 entries, lowest first.
constexpr const char* BAR_FRAMES[] = {"NoVolume", "OneBar", "TwoBar", "ThreeBar", "FullVolume"};
// Indexed by the selection on the level select screen, so the order has to follow the buttonIndex
// order of that screen's buttons.
constexpr const char* LEVEL_CAPTIONS[] = {"Tutorial", "Rift", "City", "Hive", "Core", "Race"};

// A button goes to the first screen its tag names, in this order.
constexpr const char* GROUP_ORDER[] = {"UI_Pause",    "UI_Confirmation", "UI_HowToPlay", "UI_Menu",
                                       "UI_QuitMenu", "UI_LevelSelect",  "UI_Options",   "UI_HTPOptions",
                                       "UI_Credits",  "UI_CSD"};
constexpr const char* MAIN_MENU_SCREENS[] = {"UI_Menu", "UI_QuitMenu", "UI_LevelSelect"};
// Objects the main menu shows nothing useful without.
constexpr const char* MAIN_MENU_OBJECTS[] = {PROMPT, LEVEL_CAPTION, POPUP, POPUP_OVERLAY, MUSIC_BAR, EFFECTS_BAR};

// The options screen's ten buttons: the next index for down, right, up, left.
constexpr int OPTIONS_TABLE[OPTIONS_BUTTONS][4] = {
    {1, 7, 0, 9}, {2, 8, 0, 9}, {3, 8, 1, 9}, {5, 4, 2, 9}, {6, 8, 3, 3},
    {6, 6, 3, 9}, {7, 8, 4, 5}, {8, 7, 6, 0}, {8, 8, 7, 1}, {9, 0, 9, 9},
};

ObjectManager* Objects() { return ObjectManager::Instance(); }

template <typename T>
T* Named(const char* name)
{
    ObjectManager* om = Objects();
    // Null without an object manager as well, so callers need a single check for both cases.
    return om ? om->FindComponentOf<T>(name) : nullptr;
}

bool InMainMenu() { return RunState::LevelFile() == MAIN_MENU_LEVEL; }

bool Pressed(KeyState state) { return state == KEY_PRESSED; }

bool KeyPressed(const InputManager& input, int key) { return input.IsPressed(key); }

void ShowBar(const char* bar, int step)
{
    if (C_MeshAlpha* mesh = Named<C_MeshAlpha>(bar)) mesh->SetSpriteFrame(BAR_FRAMES[step], 1.0f);
}

// The bar step nearest a volume: a step is a quarter of the range.
int VolumeStep(float volume) { return std::clamp(static_cast<int>(std::lround(volume * BAR_TOP)), 0, BAR_TOP); }

// The elastic settle of one popup scale component.
float Settle(float c, float t)
{
    // At t = 0 the formula below gives 0 too, as its sine is -1 and c - c = 0, so the popup grows
    // from nothing without a jump. At t = 0.1 the power is 0.5 and the sine 0.5, which gives 1.25
    // c: a width of 450 overshoots to 562.5. By 3 s the swing has shrunk by 2^-30, so the snap to
    // c cannot be seen.
    if (t <= 0.0f) return 0.0f;
    if (t >= POPUP_SETTLE) return c;
    return c + c * std::pow(2.0f, -10.0f * t) * std::sin((3.0f * t - 0.225f) * 2.0f * PI / 0.9f);
}

void SetScale(const char* name, const Vec3& scale)
{
    if (C_Transform* transform = Named<C_Transform>(name)) transform->scale = scale;
}

// The stick directions of one stick: down, right, up, left.
void StickDirections(float x, float y, bool out[4])
{
    // The larger axis wins, so one stick gives at most one direction: (0.8, 0.6) is right, while
    // an exact diagonal such as (0.8, 0.8) is none. The results are or-ed into out, which lets two
    // calls merge both sticks; the caller has to clear out first.
    const bool horizontal = std::fabs(x) > std::fabs(y);
    const bool vertical = std::fabs(y) > std::fabs(x);
    out[MenuManager::STEP_DOWN] = out[MenuManager::STEP_DOWN] || (y < -STICK_THRESHOLD && vertical);
    out[MenuManager::STEP_RIGHT] = out[MenuManager::STEP_RIGHT] || (x > STICK_THRESHOLD && horizontal);
    out[MenuManager::STEP_UP] = out[MenuManager::STEP_UP] || (y > STICK_THRESHOLD && vertical);
    out[MenuManager::STEP_LEFT] = out[MenuManager::STEP_LEFT] || (x < -STICK_THRESHOLD && horizontal);
}

C_Button* ButtonOf(int object)
{
    ObjectManager* om = Objects();
    return om ? om->GetComponentOf<C_Button>(object) : nullptr;
}

// Says once per screen when its indices are not 0, 1, 2 ... or the options screen is short.
void CheckIndices(const std::string& name, const std::vector<int>& list)
{
    // The list arrives sorted, so each button's index must equal its place. With 0, 1, 3 the third
    // place holds 3, and with 0, 1, 1 it holds 1; either stops the check after one line.
    for (size_t i = 0; i < list.size(); ++i)
    {
        const C_Button* button = ButtonOf(list[i]);
        if (button && button->buttonIndex == static_cast<int>(i)) continue;
        Console::Warning("Menu : screen \"" + name + "\" has gaps or duplicates in \"buttonIndex\"");
        return;
    }
    // Reached only when the indices have no gap or duplicate. An empty options list passes
    // silently, as a level may have no options screen.
    if (name == SCREEN_OPTIONS && !list.empty() && list.size() < OPTIONS_BUTTONS)
        Console::Warning("Menu : screen \"" + name + "\" has " + std::to_string(list.size()) + " buttons of " +
                         std::to_string(OPTIONS_BUTTONS));
}
} // namespace

MenuManager::MenuManager()
{
    instance = this;
    RememberMouse();
}

MenuManager::~MenuManager()
{
    // A newer manager may have taken the place already; destroying the older one must not clear
    // it.
    if (instance == this) instance = nullptr;
}

MenuManager* MenuManager::Instance() { return instance; }

// [SECTION] Level

void MenuManager::OnLevelLoad()
{
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = Objects();
    if (levels && om)
    {
        // The speed is set on the new instance after the prefab is made, so it overrides whatever
        // the prefab brought along.
        const int taskUi = levels->InstantiatePrefab("Character_UI_TaskVictory.json", "Task_UI", DONT_SAVE_TAG, "");
        if (C_FontRandom* typing = om->GetComponentOf<C_FontRandom>(taskUi)) typing->speed = TASK_UI_SPEED;
    }
    Renderer* renderer = Renderer::Instance();
    // Without a renderer both indices become -1, which also drops the values of an earlier level.
    howToPlayKeyTexture = renderer ? renderer->LoadTextureAsync("UI_MenuHTP_02.png") : -1;
    howToPlayPadTexture = renderer ? renderer->LoadTextureAsync("UI_MenuHTP_01.png") : -1;
}

void MenuManager::OnLevelStart()
{
    // The lists hold object indices of the level that is starting, so they are rebuilt before
    // anything looks up a selection.
    GroupButtons();
    // Other levels need no screen set here: the first running frame of Update puts them on the
    // pause screen.
    if (InMainMenu())
    {
        screen = SCREEN_BEGIN;
        selection = 0;
        CheckMainMenuObjects();
    }
    // The bars show the volumes in use, which outlive the level that set them.
    if (const AudioManager* audio = AudioManager::Instance())
    {
        // The volume is rounded to quarters: 0.6 gives 2.4 and so step 2, 0.65 gives 2.6 and so
        // step 3. Without an audio manager the steps keep their earlier values and the bars are
        // still drawn.
        musicStep = VolumeStep(audio->musicVolume);
        effectsStep = VolumeStep(audio->sfxVolume);
    }
    ShowBar(EFFECTS_BAR, effectsStep);
    ShowBar(MUSIC_BAR, musicStep);
}

void MenuManager::GroupButtons()
{
    // Cleared first because main-menu screens are not written again in other levels; their old
    // lists would otherwise stay with indices of the previous level.
    screenButtons.clear();
    std::map<std::string, std::vector<int>> lists;
    ObjectManager* om = Objects();
    ComponentPoolBase* buttons = om ? om->Pool(CT_Button) : nullptr;
    for (int i = 0; buttons && i < buttons->Size(); ++i)
    {
        const auto& button = static_cast<const C_Button&>(buttons->At(i));
        const GameObject* o = om->GetObject(button.owner);
        if (!o || button.buttonIndex == EXCLUDED_A || button.buttonIndex == EXCLUDED_B) continue;
        for (const char* name : GROUP_ORDER)
        {
            // The search is for a substring and ends at the first hit, so an object joins one list
            // at most. A tag holding both "UI_Pause" and "UI_Options" counts as a pause button,
            // although ShowScreen reacts to either name.
            if (o->tag.find(name) == std::string::npos) continue;
            lists[name].push_back(button.owner);
            break;
        }
    }
    const bool mainMenu = InMainMenu();
    for (const char* name : GROUP_ORDER)
    {
        const bool mainMenuOnly = std::find(std::begin(MAIN_MENU_SCREENS), std::end(MAIN_MENU_SCREENS),
                                            std::string(name)) != std::end(MAIN_MENU_SCREENS);
        // Skipping leaves no entry at all, so ListOf returns null and Update stops before the
        // input steps. The remaining screens get an entry even when it is empty.
        if (mainMenuOnly && !mainMenu) continue;
        std::vector<int>& list = lists[name];
        // The stable sort keeps buttons with equal buttonIndex in pool order. The comparison uses
        // ButtonOf without a null check, relying on the indices having just come from the button
        // pool.
        std::stable_sort(list.begin(), list.end(),
                         [](int a, int b) { return ButtonOf(a)->buttonIndex < ButtonOf(b)->buttonIndex; });
        CheckIndices(name, list);
        screenButtons[name] = list;
    }
}

void MenuManager::CheckMainMenuObjects() const
{
    // Without an object manager each of the names is reported as absent.
    ObjectManager* om = Objects();
    for (const char* name : MAIN_MENU_OBJECTS)
    {
        if (!om || om->FindObjectIndex(name) == -1)
            Console::Warning("Menu : the main menu has no \"" + std::string(name) + "\"");
    }
}

// [SECTION] Per frame

void MenuManager::Update(float dt)
{
    MissionManager* missions = MissionManager::Instance();
    const bool missionOver = missions && (missions->complete || missions->failed);
    const bool mainMenu = InMainMenu();
    // Running play resets the menu every frame, so a pause opens on its first button with the
    // pointer remembered from the last running frame. Clearing titleLatched here arms the block
    // below for the next mission end.
    if (!RunState::Paused() && !missionOver && !mainMenu)
    {
        selection = 0;
        screen = SCREEN_PAUSE;
        RememberMouse();
        titleLatched = false;
        return;
    }
    // The latch makes this happen once per mission end. Without it the main menu would be thrown
    // back to the title on each frame while the mission stays over.
    if (missionOver && !titleLatched)
    {
        if (mainMenu) screen = SCREEN_BEGIN;
        titleLatched = true;
    }
    // While the title waits it returns false, so the backdrop and the popup keep moving; the
    // missing list then ends the frame. It returns true on the frame it hands over to the menu,
    // whose buttons first take input a frame later.
    if (screen == SCREEN_BEGIN && UpdateTitle(dt)) return;
    StepTransition(dt);
    StepPopup(dt);
    const std::vector<int>* list = ListOf(screen);
    if (!list) return;
    TakeOverMouse(*list);
    StepSelectionByInput(*list, dt);
    StepConfirm(dt);
    // WriteLevelCaption checks only the upper end of its table, so a negative selection has to
    // stop here.
    if (selection < 0) return;
    // Looked up after StepConfirm because a click may have changed the screen or the selection.
    C_Button* selected = SelectedButton();
    if (keyboardFocus && selected) selected->SetHoverTexture();
    if (screen == SCREEN_LEVEL_SELECT) WriteLevelCaption();
}

bool MenuManager::UpdateTitle(float dt)
{
    Blink(dt);
    InputManager* input = InputManager::Instance();
    uint8_t padSlot = 0;
    const bool anyInput = keyDown || (input && (input->IsMousePressed(MOUSE_LEFT) || input->AnyPadButtonDown(padSlot)));
    // Input during the wait is ignored, so the prompt is clicked once and the delay is not
    // restarted.
    if (!confirmPending && anyInput)
    {
        if (C_Button* prompt = Named<C_Button>(PROMPT)) prompt->Click();
        confirmPending = true;
        // Consumed here so that this key press does not count as a fresh one after the wait.
        keyDown = false;
    }
    if (!confirmPending) return false;
    confirmTimer += dt;
    if (confirmTimer < TITLE_DELAY) return false;
    SwitchScreen(SCREEN_MENU);
    confirmPending = false;
    confirmTimer = 0.0f;
    return true;
}

void MenuManager::Blink(float dt)
{
    C_MeshAlpha* prompt = Named<C_MeshAlpha>(PROMPT);
    float alpha = prompt ? prompt->alpha : 0.0f;
    // The cosine eases the alpha: 0.125 s gives 0.5 and 0.25 s gives 1. Between the fade-in's end
    // and 0.5 s neither branch runs, and the prompt keeps the alpha it has.
    if (blinkIn < BLINK_IN_END)
    {
        alpha = blinkIn <= 0.0f ? 0.0f : blinkIn >= BLINK_FADE ? 1.0f : (1.0f - std::cos(4.0f * PI * blinkIn)) / 2.0f;
    }
    // The fade-out has its own clock, which starts from 0 when blinkIn passes 0.5 s. It reaches
    // alpha 0 after 0.25 s and holds it until the period ends.
    if (blinkIn > BLINK_OUT_START)
    {
        alpha = blinkOut <= 0.0f         ? 1.0f
                : blinkOut >= BLINK_FADE ? 0.0f
                                         : (1.0f + std::cos(4.0f * PI * blinkOut)) / 2.0f;
        blinkOut += dt;
    }
    // Both clocks restart together; a leftover blinkOut would make the next fade-out begin part
    // way through.
    if (blinkIn > BLINK_PERIOD)
    {
        blinkIn = 0.0f;
        blinkOut = 0.0f;
    }
    blinkIn += dt;
    if (prompt) prompt->alpha = alpha;
}

void MenuManager::StepTransition(float dt)
{
    if (!transitionActive) return;
    transitionTimer += TRANSITION_RATE * dt;
    // The cube makes the backdrop form slowly at first: after 0.25 s the clock is at 0.5 and the
    // fraction at 0.125.
    const float fraction = transitionTimer * transitionTimer * transitionTimer;
    if (Renderer* renderer = Renderer::Instance())
    {
        for (const char* name : BACKDROP)
        {
            if (Scene* model = renderer->FindModel(name)) model->SetTriangleFraction(fraction);
        }
    }
    // Tested after the models are set, so the last fraction they receive is above 1 and not one
    // just short of it. A start during a running transition changes nothing, as the clock is reset
    // only here.
    if (transitionTimer <= 1.0f) return;
    transitionTimer = 0.0f;
    transitionActive = false;
}

void MenuManager::StepPopup(float dt)
{
    if (!popupOpen) return;
    popupTimer += dt;
    const auto settled = [this](const Vec3& c) {
        return Vec3(Settle(c.x, popupTimer), Settle(c.y, popupTimer), Settle(c.z, popupTimer));
    };
    Vec3 popup = settled(POPUP_SCALE);
    Vec3 overlay = settled(POPUP_OVERLAY_SCALE);
    // The popup switches from settling to shrinking. popupTimer runs on during the shrink, but the
    // scales computed from it are replaced below.
    if (popupTimer > POPUP_SHOWN)
    {
        popupTimer = 0.0f;
        popupClosing = true;
    }
    if (popupClosing)
    {
        popupCloseTimer += dt;
        const float u = popupCloseTimer;
        // The factor falls in a straight line: 0.1 s into the shrink it is 0.6, which makes the
        // width 270. From 0.25 s on it is 0, and the popup stays open at no size until POPUP_READY
        // has passed.
        const float k = u <= 0.0f ? 1.0f : u < 1.0f / POPUP_SHRINK_RATE ? 1.0f - POPUP_SHRINK_RATE * u : 0.0f;
        popup = POPUP_SCALE * k;
        overlay = POPUP_OVERLAY_SCALE * k;
        if (popupCloseTimer > POPUP_READY)
        {
            popupCloseTimer = 0.0f;
            popupClosing = false;
            popupOpen = false;
        }
    }
    // Written on the closing frame too, which leaves both objects at scale 0 once popupOpen is
    // false.
    SetScale(POPUP, popup);
    SetScale(POPUP_OVERLAY, overlay);
}

void MenuManager::TakeOverMouse(const std::vector<int>& list)
{
    const InputManager* input = InputManager::Instance();
    if (!input) return;
    // The first hovered button in the list decides. With none hovered keyboardFocus keeps its
    // value, so a pointer over empty space does not take the highlight from the keys.
    for (const int object : list)
    {
        const C_Button* button = ButtonOf(object);
        if (!button || !button->hovered) continue;
        keyboardFocus =
            input->cursorX == static_cast<int>(storedMouse[0]) && input->cursorY == static_cast<int>(storedMouse[1]);
        return;
    }
}

void MenuManager::StepSelectionByInput(const std::vector<int>& list, float dt)
{
    InputManager* input = InputManager::Instance();
    if (!input) return;
    bool stick[4] = {};
    StickDirections(input->leftStickX, input->leftStickY, stick);
    StickDirections(input->rightStickX, input->rightStickY, stick);
    // A held stick steps when the clock passes STICK_REPEAT, and on the other frames its
    // directions are wiped. At 0.016 s a frame that is every seventh frame, at 0.112 s. The clock
    // keeps its value on release, so the first step of a new push may come sooner.
    if (stick[STEP_DOWN] || stick[STEP_RIGHT] || stick[STEP_UP] || stick[STEP_LEFT])
    {
        stickRepeatTimer += dt;
        if (stickRepeatTimer > STICK_REPEAT) stickRepeatTimer = 0.0f;
        else std::fill(std::begin(stick), std::end(stick), false);
    }
    // The order has to match the Direction enum, because the index is passed on as the direction
    // and picks the column of the options table.
    const bool steps[4] = {
        KeyPressed(*input, VK_DOWN) || KeyPressed(*input, 'S') || Pressed(input->padButtons[PAD_DPAD_DOWN]) ||
            stick[STEP_DOWN],
        KeyPressed(*input, 'D') || KeyPressed(*input, VK_RIGHT) || Pressed(input->padButtons[PAD_DPAD_RIGHT]) ||
            stick[STEP_RIGHT],
        KeyPressed(*input, VK_UP) || KeyPressed(*input, 'W') || Pressed(input->padButtons[PAD_DPAD_UP]) ||
            stick[STEP_UP],
        KeyPressed(*input, 'A') || KeyPressed(*input, VK_LEFT) || Pressed(input->padButtons[PAD_DPAD_LEFT]) ||
            stick[STEP_LEFT],
    };
    // Directions given in the same frame apply one after another, each from the result of the
    // last; down and up together on a wrapping list end where they began.
    for (int direction = STEP_DOWN; direction <= STEP_LEFT; ++direction)
    {
        if (!steps[direction]) continue;
        // A step takes the highlight back from the mouse until the pointer moves.
        RememberMouse();
        selection = StepSelection(screen, static_cast<int>(list.size()), selection, direction);
        if (C_Button* selected = SelectedButton()) selected->PlayHoverSound();
    }
}

void MenuManager::StepConfirm(float dt)
{
    InputManager* input = InputManager::Instance();
    if (input && (input->IsPressed(VK_RETURN) || input->IsPressed(VK_SPACE) || Pressed(input->padButtons[PAD_A])))
        confirmPending = true;
    if (!confirmPending) return;
    confirmTimer += dt;
    // Taken anew on each frame of the wait, so the click goes to the button selected when the
    // delay ends, even if the selection moved meanwhile.
    C_Button* selected = SelectedButton();
    ObjectManager* om = Objects();
    if (C_Sound* sound = selected && om ? om->GetComponentOf<C_Sound>(selected->owner) : nullptr)
        sound->Play("UI_ButtonConfirm");
    if (confirmTimer < CONFIRM_DELAY) return;
    // Cleared before the click, so whatever the click sets off finds no confirm waiting. The
    // confirm is also used up when no button is selected.
    confirmPending = false;
    confirmTimer = 0.0f;
    if (selected) selected->Click();
}

void MenuManager::WriteLevelCaption() const
{
    // A selection past the captions leaves the last text standing.
    if (selection >= static_cast<int>(std::size(LEVEL_CAPTIONS))) return;
    if (C_Font* caption = Named<C_Font>(LEVEL_CAPTION)) caption->SetText(LEVEL_CAPTIONS[selection]);
}

// [SECTION] Selection

const std::vector<int>* MenuManager::ListOf(const std::string& name) const
{
    const auto found = screenButtons.find(name);
    return found != screenButtons.end() ? &found->second : nullptr;
}

C_Button* MenuManager::SelectedButton() const
{
    const std::vector<int>* list = ListOf(screen);
    if (!list || selection < 0 || selection >= static_cast<int>(list->size())) return nullptr;
    return ButtonOf((*list)[static_cast<size_t>(selection)]);
}

int MenuManager::StepSelection(const std::string& name, int count, int from, int direction)
{
    // This guard also keeps the modulo below from dividing by zero on an empty list.
    if (count <= 0 || from < 0 || from >= count) return from;
    // The table gives a target per direction: from 3, right leads to 4 and left to 9. An entry
    // equal to its own row, such as up from 0, stays put. Places from 10 on have no row and wrap
    // like other screens.
    if (name == SCREEN_OPTIONS && from < OPTIONS_BUTTONS)
    {
        // A short options list keeps a selection the table would take past its end.
        const int to = OPTIONS_TABLE[from][direction];
        return to < count ? to : from;
    }
    const bool forward = direction == STEP_DOWN || direction == STEP_RIGHT;
    // Adding count before subtracting keeps the left side from going negative: in a list of 5, a
    // step back from 0 is 4 % 5 = 4.
    return forward ? (from + 1) % count : (from + count - 1) % count;
}

// [SECTION] Screens, bars and the popup

void MenuManager::SwitchScreen(const std::string& name)
{
    selection = 0;
    screen = name;
    // The new screen opens on its first button: a pointer resting where the old screen left
    // it, maybe over "Yes", takes the highlight only once it moves.
    RememberMouse();
}

// Only raises the flag; StepTransition does the work on the following updates.
void MenuManager::StartScreenTransition() { transitionActive = true; }

void MenuManager::ShowScreen(const std::string& name, bool show)
{
    ObjectManager* om = Objects();
    ComponentPoolBase* buttons = om ? om->Pool(CT_Button) : nullptr;
    for (int i = 0; buttons && i < buttons->Size(); ++i)
    {
        GameObject* o = om->GetObject(buttons->At(i).owner);
        // Goes by tag and not by the grouped lists, so buttons whose buttonIndex keeps them out of
        // the lists are shown and hidden as well.
        if (o && o->tag.find(name) != std::string::npos) o->active = show;
    }
}

void MenuManager::RememberMouse()
{
    // Set even without an input manager, so the keys own the highlight from the start.
    keyboardFocus = true;
    if (const InputManager* input = InputManager::Instance())
    {
        storedMouse[0] = static_cast<float>(input->cursorX);
        storedMouse[1] = static_cast<float>(input->cursorY);
    }
}

void MenuManager::StepMusicBar(bool up)
{
    // Counts from the bar's own step and not from the volume. The clamp keeps the index within
    // BAR_FRAMES: up from 4 stays at 4.
    musicStep = std::clamp(musicStep + (up ? 1 : -1), 0, BAR_TOP);
    ShowBar(MUSIC_BAR, musicStep);
}

void MenuManager::StepEffectsBar(bool up)
{
    effectsStep = std::clamp(effectsStep + (up ? 1 : -1), 0, BAR_TOP);
    ShowBar(EFFECTS_BAR, effectsStep);
}

void MenuManager::ResetClearedPopup()
{
    popupOpen = false;
    popupClosing = false;
    popupTimer = 0.0f;
    // StepPopup writes no scales while popupOpen is false, so the objects have to be shrunk to
    // nothing here.
    SetScale(POPUP, Vec3(0.0f, 0.0f, 0.0f));
    SetScale(POPUP_OVERLAY, Vec3(0.0f, 0.0f, 0.0f));
}
