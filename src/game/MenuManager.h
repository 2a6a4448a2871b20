#pragma once
// MenuManager: every menu of the game. The title with its blinking prompt, the main menu and
// its sub-screens, the pause menu and its sub-screens; keyboard and pad navigation among the
// buttons of the screen on show; the backdrop's re-forming transition, the cleared-data
// popup and the two volume bars.
// - A screen is a name; every C_Button whose object tag contains it belongs to it. At each
//   level start the buttons are grouped into one list per screen, ordered by buttonIndex.
//   Main-menu screens are listed in "MainMenu.json" only.
// - During play (not paused, mission running, not the main menu) Update only holds the
//   screen at "UI_Pause" with selection 0.
// - selection is a place in the current list. A step, a confirm, the hover sound and the
//   highlight act only on a selection inside the list; an empty list never wraps. The
//   options screen walks its ten buttons by a table.
// - Times are seconds of the frame's dt, not scaled by the time scale.
// - Objects looked up by name that the level lacks skip their step. A main-menu object the
//   menu cannot do without, a screen's gaps or duplicates in buttonIndex, and an options
//   screen short of ten each print one line at level start.
#include <map>
#include <string>
#include <vector>

class C_Button;

// Screen names the actions, the pause key and the mission share.
inline constexpr const char* SCREEN_BEGIN = "UI_Begin";
inline constexpr const char* SCREEN_MENU = "UI_Menu";
inline constexpr const char* SCREEN_PAUSE = "UI_Pause";
inline constexpr const char* SCREEN_OPTIONS = "UI_Options";
inline constexpr const char* SCREEN_LEVEL_SELECT = "UI_LevelSelect";

class MenuManager
{
public:
    MenuManager();
    ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    static MenuManager* Instance();

    void OnLevelLoad();  // The task victory display, the how-to-play pictures
    void OnLevelStart(); // Groups the buttons; the title in the main menu; the bars at the volumes in use
    void Update(float dt);
    void SwitchScreen(const std::string& name); // selection 0 on that screen, the mouse remembered
    void StartScreenTransition();
    void RememberMouse(); // The keyboard has the focus from the mouse's present place
    void StepMusicBar(bool up);
    void StepEffectsBar(bool up);
    void ResetClearedPopup();
    // Sets the active flag of every button object whose tag contains the screen's name.
    // Works without a menu manager: only the buttons of the running level are touched.
    static void ShowScreen(const std::string& name, bool show);

    // The list of a screen, or null when it has none.
    const std::vector<int>* ListOf(const std::string& name) const;
    // The button the selection names on the current screen, or null outside its list.
    C_Button* SelectedButton() const;
    // The selection after one step on a screen with a list of count entries; a selection
    // outside the list, or a table entry past it, stays where it is.
    static int StepSelection(const std::string& name, int count, int from, int direction);

    enum Direction : int
    {
        STEP_DOWN = 0,
        STEP_RIGHT = 1,
        STEP_UP = 2,
        STEP_LEFT = 3,
    };

    bool keyboardFocus = true;       // Keys or pad own the highlight; buttons ignore a resting mouse
    std::string screen = "UI_Pause"; // The current screen
    int selection = 0;               // Place in the current screen's list
    float confirmTimer = 0.0f;       // Seconds since confirmPending was set
    bool keyDown = false;            // A key went down and has not come up (window procedure)
    bool confirmPending = false;     // A confirm, or the title's any key, waits for its delay
    int howToPlayKeyTexture = -1;    // "UI_MenuHTP_02.png"
    int howToPlayPadTexture = -1;    // "UI_MenuHTP_01.png"
    float storedMouseX = 0.0f;       // Cursor (client pixels) at the last key or pad step
    float storedMouseY = 0.0f;
    std::map<std::string, std::vector<int>> screenButtons; // Object indices by screen, in buttonIndex order
    bool transitionActive = false;                         // The backdrop re-forms
    bool popupOpen = false;                                // The cleared-data popup shows
    int musicStep = 3;                                     // Music bar, 0..4
    int effectsStep = 3;                                   // Effects bar, 0..4
    bool popupClosing = false;                             // The popup shrinks away
    float popupTimer = 0.0f;                               // Seconds since the popup opened

private:
    void GroupButtons();
    void CheckMainMenuObjects() const;
    bool UpdateTitle(float dt); // True when the frame ends on the title
    void Blink(float dt);
    void StepTransition(float dt);
    void StepPopup(float dt);
    void TakeOverMouse(const std::vector<int>& list);
    void StepSelectionByInput(const std::vector<int>& list, float dt);
    void StepConfirm(float dt);
    void WriteLevelCaption() const;

    bool titleLatched = false;
    float stickRepeatTimer = 0.0f;
    float blinkIn = 0.0f;  // Prompt fade-in clock, 0..1 s
    float blinkOut = 0.0f; // Prompt fade-out clock
    float transitionTimer = 0.0f;
    float popupCloseTimer = 0.0f;
};
