#pragma once
// Application: the spine of the program. It owns every engine service, runs the start-up
// sequence, the main loop with its frame cap and state machine, and the level switch at the
// end of the full-screen fade-out. Levels change only there, so no component ever sees a
// level half built or half cleared. Waiting for the frame cap, the loop sleeps until about
// a millisecond before the frame is due and polls only that last part.
//
// Time: a pass banks the wall time since the last one and runs one Tick for every whole
// TICK_SECONDS banked (at most MAX_TICKS_PER_PASS; a step over 0.5 s counts as one tick),
// then one Present, which draws what the last tick left (nothing in the pass that switched
// the level: the new one has had no update to place its camera and queue its quads). At the
// 60 fps cap a pass runs exactly one tick; a slow machine runs several ticks a pass and
// plays the same game. Uncapped, every pass presents and ticks still follow the clock.
// Suspended, the ticks run only the fades (so a level switch completes) and nothing is drawn.
//
// Services are created in a fixed order and deleted in exactly the reverse order; each is
// reached through its own Instance() pointer.
//
// The run state that gameplay below app/ reads and asks to change (paused, the level files,
// the requested state) is the RunState in core; the Application owns it as run. This header
// includes nothing above core.
//
// Changes:
// 2026-12-27  paused, levelFile, currentLayer, nextLevel, fadeInActive, currentState,
//             requestedState and RequestQuit moved into run (core/RunState.h)
//             (before: fields and a method of the Application).
#include <functional>
#include <memory>
#include <string>

#include "core/ActionRegistry.h"
#include "core/FrameTimer.h"
#include "core/RunState.h"
#include "platform/Platform.h"

class LevelManager;
class CollisionManager;
class EditorGui;
class ObjectManager;
class Renderer;
class FrameTimer;
class InputManager;
class AudioManager;
class MissionManager;
class SplashScreen;
class MenuManager;
class MessagePump;
class PauseFlow;
class Window;

// The running level's script (game/LevelScript.h declares the same alias and the factory).
using LevelScript = std::function<void(float dt)>;

class Application
{
public:
    using TraceFunction = std::function<void(const std::string& step)>;

    explicit Application(const Platform& platform, TraceFunction trace = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();

    void Run();            // Start-up, main loop, shutdown; returns once Quit is acted on
    void Update(float dt); // One update of the whole game but the drawing
    // One tick: Update (unless suspended), then the fades; true when it switched the level,
    // which ends the pass's ticks.
    bool Tick();
    void Present();       // The frame's drawing, of what the last tick left
    void LoadLevel();     // Builds the level named by run.levelFile
    void StartLevel();    // Starts what LoadLevel built
    void ClearLevel();    // Every object and component of the level goes
    bool UpdateFadeOut(); // One tick of the fade-out, ending in the level switch (then true)
    void UpdateFadeIn();

    // One pass of the main loop; false once Quit has been acted on. Run calls it in a loop.
    bool RunPass();
    void StartUp();  // Everything before the first pass
    void Shutdown(); // Everything after the last pass

    MessagePump* Pump() const { return platform.pump; }
    // Hands every queued message to the window procedure; a quit message becomes
    // run.RequestQuit. The main loop and the splash loop both call it.
    void PumpMessages();
    // Adds the window's listeners, in this order: the editor's feed, the menus' key flag,
    // and focus and close for the main loop (suspended, the sound paused, the quit posted).
    // Once per window, before it is created.
    void AttachWindow(Window& window);

    // Tests: called with the name of each step of an update, a level load and service
    // creation and deletion as it happens.
    TraceFunction trace;

    // The run state; a quit that arrives before the loop starts (the initial state is 0,
    // which is Quit) is told apart from no request at all by its quitRequested.
    RunState run;
    // Passes present their frame. The tests' tick-exact mode clears it and presents only the
    // ticks it is asked to picture.
    bool drawing = true;

    std::unique_ptr<LevelManager> levelManager;
    std::unique_ptr<CollisionManager> collisionManager;
    std::unique_ptr<EditorGui> editorGui;
    std::unique_ptr<ObjectManager> objectManager;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<FrameTimer> frameTimer;
    std::unique_ptr<InputManager> inputManager;
    std::unique_ptr<AudioManager> audioManager;
    std::unique_ptr<MissionManager> missionManager;
    std::unique_ptr<SplashScreen> splashScreen;
    std::unique_ptr<MenuManager> menuManager;
    std::unique_ptr<PauseFlow> pauseFlow; // The back key, pause and developer chords
    ActionRegistry actions;               // The named actions

    bool inputResetRequested = false;  // Reset the input at the next idle pass
    AppState previousState = APP_QUIT; // State before the last change
    bool suspended = false;            // Minimised or unfocused: no updates
    bool fadeOutActive = false;
    bool firstStart = true;      // The next level start is the run's first
    bool levelUnticked = false;  // The level started and no update has run on it yet
    bool firstFadeIn = true;     // The first fade-in has not ended yet
    int overlayObject = 0;       // The full-screen overlay's object index
    float fadeOutClock = 0.0f;   // Seconds since the fade-out began
    float fadeInClock = 0.0f;    // Seconds since the fade-in began
    float fadeInDuration = 0.3f; // 0.4 from the end of the first fade-in on
    LevelScript levelScript;     // The running level's script, if any

    static constexpr float FRAME_TIME = TICK_SECONDS; // Frame cap
    static constexpr int MAX_TICKS_PER_PASS = 30;     // 0.5 s of game time: a longer gap is a hitch
    static constexpr float FADE_OUT_RAMP = 0.1f;      // Seconds to full cover
    static constexpr float FADE_OUT_SWITCH = 0.15f;   // Seconds until the level switch
    static constexpr float LATER_FADE_IN = 0.4f;      // Fade-ins after the first

private:
    void Trace(const char* step) const;
    void SetOverlayAlpha(float alpha);
    void SwitchLevel();
    void CheckPoolSizeChord();

    Platform platform;               // Clock, pump, pad and window handed in by the entry point
    bool poolDumpLatched = false;    // The Ctrl+T press that was handled; cleared once T leaves Pressed
    float unpresentedSeconds = 0.0f; // Wall time since the last Present
};
