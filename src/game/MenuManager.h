#pragma once
// MenuManager: the menu screens and their button selection. So far it has the calls and the
// fields the engine core uses; the screens arrive with the game flow.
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
    void StartScreenTransition(); // The current screen's buttons animate in

    std::string currentScreen = "UI_Pause"; // The screen the menu input acts on
    int selection = 0;                      // Selected button of the current screen
    int selectionAlt = 0;                   // Second selection index (carousels)
    bool anyKey = false;                    // A key is down (title screen start input)
    bool screenTransition = false;          // A screen transition is running
    bool clickConsumed = false;             // A button click was handled this frame
};
