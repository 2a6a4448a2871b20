#pragma once
// RunState: the facts of the run that gameplay in every folder reads or asks to change:
// whether the pause screen is up, which level runs and which comes next, the layer being
// loaded, whether the level fades in, and the state the main loop is asked for. The
// Application owns the one RunState and acts on its requests at its next idle pass; it
// registers itself on construction, so the rest of the game reaches it through Instance()
// without knowing the Application.
//
// Without a RunState (a component tested alone) Paused and LevelFile answer false and "",
// and requests go nowhere.
#include <string>

#include "core/LevelNames.h"

enum AppState : int
{
    APP_QUIT = 0,
    APP_FADE_RELOAD = 1,
    APP_RELOAD = 2, // Exists but is never requested
    APP_RUNNING = 3,
};

struct RunState
{
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    static RunState* Instance();
    static bool Paused();           // The running state's paused; false without one
    static std::string LevelFile(); // The running state's levelFile; "" without one

    // Fade out and load levelFile again.
    void RequestReload() { requestedState = APP_FADE_RELOAD; }
    // Fade out and load level.
    void SwitchTo(const std::string& level)
    {
        levelFile = level;
        RequestReload();
    }
    // Quit at the next idle pass; a quit asked for before the main loop starts is kept.
    void RequestQuit()
    {
        quitRequested = true;
        requestedState = APP_QUIT;
    }
    // A reload or a quit was asked for and the main loop has not acted on it yet.
    bool ChangePending() const { return requestedState != currentState; }

    bool paused = false;                     // The pause screen is up
    std::string levelFile = MAIN_MENU_LEVEL; // Level to load, relative to the level folder
    std::string currentLayer;                // Layer file the layer loader started last
    std::string nextLevel;                   // Level chosen on the main menu or by the victory
    bool fadeInActive = true;                // The first level start fades in
    AppState currentState = APP_QUIT;        // State the main loop has acted on
    AppState requestedState = APP_QUIT;      // State the game asks for
    bool quitRequested = false;              // RequestQuit was called
};
