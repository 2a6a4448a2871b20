#pragma once
// MenuManager: the menu screens and their button selection. So far it has the calls and the
// fields the engine core uses; the screens arrive with the game flow. A screen is the set of
// button objects whose tag contains its name.
#include <string>

class MenuManager
{
public:
    MenuManager();
    ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    static MenuManager* Instance();

    void OnLevelLoad();
    void OnLevelStart();
    void Update();
    void StartScreenTransition();                 // The current screen's buttons animate in
    void SwitchScreen(const std::string& screen); // Menu input moves to that screen, selection at 0

    // Sets the active flag of every button object whose tag contains the screen's name.
    // Works without a menu manager: only the buttons of the running level are touched.
    static void ShowScreen(const std::string& screen, bool show);

    std::string currentScreen = "UI_Pause"; // The screen the menu input acts on
    int selection = 0;                      // Selected button of the current screen
    int selectionAlt = 0;                   // Second selection index (carousels)
    bool anyKey = false;                    // A key is down (title screen start input)
    bool screenTransition = false;          // A screen transition is running
    bool clickConsumed = false;             // A button click was handled this frame
};
