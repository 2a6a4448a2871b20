/*
 * Creates the engine services, feeds them game time in fixed ticks and replaces one level with
 * another behind a full-screen overlay. Each pass of the loop drains the messages, acts on a
 * changed run state, banks the elapsed time, runs the ticks that are due and presents the result.
 * A reload request only arms the fade-out; the switch happens later, inside the tick in which the
 * fade clock runs out. A switch deinitializes and clears the old level before it loads and starts
 * the new one, and that order has to hold.
 */
#include "app/Application.h"

#include "app/ComponentRegistry.h"
#include "app/SplashScreen.h"
#include "audio/AudioActions.h"
#include "audio/AudioManager.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "game/LevelScript.h"
#include "game/MenuActions.h"
#include "game/MenuManager.h"
#include "game/MissionManager.h"
#include "game/PauseFlow.h"
#include "graphics/C_Camera.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "graphics/SphereDirections.h"
#include "level/LevelManager.h"
#include "physics/CollisionManager.h"
#include "platform/MessagePump.h"
#include "platform/PlatformTypes.h"
#include "weapons/C_WeaponNebulus.h"

// [SECTION] Construction
// [SECTION] Start-up and shutdown
// [SECTION] Main loop
// [SECTION] Levels
// [SECTION] Fades

namespace
{
Application* instance = nullptr;
constexpr const char* PLAYER_NEBULUS_OBJECT = "Character_WeaponMachineGun"; // Carries the player's launcher

// The names whose bodies are the sound's: registered here so that every name exists, then
// replaced by RegisterAudioActions.
const char* const SOUND_ACTIONS[] = {
    "ChangeBackgroundMusic",
    "ChangeToActionBackgroundMusic",
    "ChangeToEndBackgroundMusic",
    "ChangeToLoopBackgroundMusic",
    "ChangeToLoseBackgroundMusic",
    "RaceRing",
    "RaceStart",
    "RaceEnd",
    "ChangeToBossMusic",
    "ChangeToBossEndMusic",
    "EnemyWaveDetected",
    "TurnOnLayer2",
    "TurnOnLayer3",
    "TurnOnLayer4",
    "TurnOnLayer5",
    "TurnOnLayer6",
    "TurnOnLayer7",
    "TurnOnLayer8",
    "TurnOnLayer9",
    "TurnOffLayer2",
    "TurnOffLayer3",
    "TurnOffLayer4",
    "TurnOffLayer5",
    "TurnOffLayer6",
    "TurnOffLayer7",
    "TurnOffLayer8",
    "TurnOffLayer9",
    "TurnOffAllLayers",
    "CoreCell1",
    "CoreCell3",
    "TurnOnCityLayer1",
    "TurnOnCityLayer2",
    "TurnOnCityLayer3",
    "TurnOffCityLayer1",
    "TurnOffCityLayer2",
    "TurnOffCityLayer3",
    "TurnOffAllCityLayers",
};

// Looks the launcher up by name on each call, because a level switch clears the objects and an
// index or pointer kept from before would be stale. Callers must test the result for null.
C_WeaponNebulus* PlayerNebulus(ObjectManager& om)
{
    return om.GetComponentOf<C_WeaponNebulus>(om.FindObjectIndex(PLAYER_NEBULUS_OBJECT));
}

// Saved progress reads the mission's checkpoint and unlock and the player's launcher. At a
// level switch the launcher has not initialised yet and its flag means nothing.
ProgressHooks MakeProgressHooks(MissionManager& missions, ObjectManager& om)
{
    ProgressHooks hooks;
    // The hooks hold references to both managers rather than copies, so they read the values of
    // the moment they are called and must be dropped before either manager is deleted.
    hooks.checkpoint = [&missions] { return missions.checkpoint; };
    hooks.nebulusUnlocked = [&missions, &om] {
        const C_WeaponNebulus* weapon = PlayerNebulus(om);
        return missions.nebulusUnlocked || (weapon && weapon->initialized && weapon->nebulusUnlocked);
    };
    hooks.lockNebulus = [&missions, &om] {
        // Both flags have to go: nebulusUnlocked answers yes if either is set, so clearing the
        // mission's alone would still report the launcher as unlocked.
        missions.nebulusUnlocked = false;
        if (C_WeaponNebulus* weapon = PlayerNebulus(om)) weapon->nebulusUnlocked = false;
    };
    return hooks;
}

// Enters every named action of the game, then lets the sound replace its own.
void RegisterActions(ActionRegistry& registry)
{
    const ActionRegistry::Action nothing = [] {};
    registry.Register("", nothing);
    registry.Register("Default", nothing);
    registry.Register("Test", nothing);
    // These placeholders must go in before RegisterAudioActions runs, since the real bodies are
    // meant to replace them and not the other way round.
    for (const char* name : SOUND_ACTIONS) registry.Register(name, NotBuiltYet(name));
    RegisterMenuActions(registry);
    RegisterMissionActions(registry);
    RegisterAudioActions(registry);
}
} // namespace

// [SECTION] Construction

Application::Application(const Platform& platform_, TraceFunction trace_)
    : trace(std::move(trace_)), platform(platform_)
{
    // Set before the first service is created, so Instance() already answers while the services
    // are being built. The pointer of a service not yet created is still null at that time.
    instance = this;
    levelManager = std::make_unique<LevelManager>();
    Trace("create LevelManager");
    collisionManager = std::make_unique<CollisionManager>();
    Trace("create CollisionManager");
    editorGui = std::make_unique<EditorGui>();
    Trace("create EditorGui");
    objectManager = std::make_unique<ObjectManager>();
    InstallComponentPools(*objectManager);
    Trace("create ObjectManager");
    renderer = std::make_unique<Renderer>();
    // The renderer is looked up through this on each call, so no update pass may end after the
    // destructor has reset it.
    objectManager->afterUpdatePass = [this] {
        renderer->ClearTransparentList();
        renderer->ClearUiList();
    };
    Trace("create Renderer");
    frameTimer = std::make_unique<FrameTimer>(platform.clock);
    Trace("create FrameTimer");
    inputManager = std::make_unique<InputManager>(platform.pad, platform.cursor);
    Trace("create InputManager");
    audioManager = std::make_unique<AudioManager>();
    Trace("create AudioManager");
    missionManager = std::make_unique<MissionManager>();
    Trace("create MissionManager");
    // Waits until here although the LevelManager is the first service built, because the hooks
    // need the ObjectManager and the MissionManager to exist.
    levelManager->progressHooks = MakeProgressHooks(*missionManager, *objectManager);
    splashScreen = std::make_unique<SplashScreen>();
    Trace("create SplashScreen");
    menuManager = std::make_unique<MenuManager>();
    Trace("create MenuManager");
    pauseFlow = std::make_unique<PauseFlow>();
    RegisterActions(actions);
}

// The explicit resets let each deletion be traced right after it is done, which leaving the work
// to the members' own destruction would not.
Application::~Application()
{
    // The hooks refer to the MissionManager and the ObjectManager, which both go before the
    // LevelManager does, so they are emptied first.
    levelManager->progressHooks = ProgressHooks();
    menuManager.reset();
    Trace("delete MenuManager");
    splashScreen.reset();
    Trace("delete SplashScreen");
    missionManager.reset();
    Trace("delete MissionManager");
    audioManager.reset();
    Trace("delete AudioManager");
    inputManager.reset();
    Trace("delete InputManager");
    frameTimer.reset();
    Trace("delete FrameTimer");
    renderer.reset();
    Trace("delete Renderer");
    objectManager.reset();
    Trace("delete ObjectManager");
    editorGui.reset();
    Trace("delete EditorGui");
    collisionManager.reset();
    Trace("delete CollisionManager");
    levelManager.reset();
    Trace("delete LevelManager");
    // If a second Application was built meanwhile, the pointer is that one's and stays.
    if (instance == this) instance = nullptr;
}

Application* Application::Instance() { return instance; }

// The trace function is optional, and calling an empty std::function throws, hence the test.
void Application::Trace(const char* step) const
{
    if (trace) trace(step);
}

// [SECTION] Start-up and shutdown

void Application::Run()
{
    StartUp();
    while (RunPass())
    {
    }
    Shutdown();
}

void Application::StartUp()
{
    renderer->InitGraphics();
    LoadSphereDirections(levelManager->assetRoot);
    levelManager->LoadAnimationList();
    splashScreen->Create();
    renderer->LoadAllAssets();
    // The splash runs between the two loading calls: its loop uploads finished assets while it
    // waits for frames, and FinishLoading follows however early a key press ended it.
    splashScreen->Run();
    renderer->FinishLoading();
    previousState = APP_RUNNING;
    // RunPass acts only on a difference between the requested and the current state. Left at its
    // initial value, which is Quit, the current state would equal a quit requested during the
    // splash and that quit would go unnoticed.
    run.currentState = APP_RUNNING;
    // A quit that arrived while the splash ran stays requested: the first pass quits.
    run.requestedState = run.quitRequested ? APP_QUIT : APP_RUNNING;
    levelManager->LoadConfig();
    levelManager->LoadSavedGame();
    LoadLevel();
    StartLevel();
    // The time spent loading is not game time, so the timer starts afresh just before the first
    // pass.
    frameTimer->frameSeconds = 0.0f;
    frameTimer->Restart();
}

void Application::Shutdown()
{
    audioManager->Shutdown();
    // Mirrors StartLevel, which turns InitOnSpawn on only after InitializeAll: it goes off before
    // the objects are deinitialized.
    levelManager->InitOnSpawn = false;
    objectManager->DeinitializeAll();
    audioManager->StopAllSounds(false);
    ClearLevel();
    // GL objects go while the context is still current; the window goes after Run.
    renderer->ReleaseGraphics();
}

// [SECTION] Main loop

void Application::PumpMessages()
{
    WinMessage msg;
    // Without a pump the loop ends at once. A quit is only noted in run and the rest of the queue
    // is still drained; RunPass acts on it afterwards. Other messages are dropped while no window
    // exists.
    while (platform.pump && platform.pump->PeekMessage(msg))
    {
        if (msg.message == WM_QUIT) run.RequestQuit();
        else if (Window* window = Window::Instance()) window->WindowProc(msg);
    }
}

// The listeners keep this and a reference to the window, so both must live as long as the window
// can deliver messages.
void Application::AttachWindow(Window& window)
{
    window.AddListener([this](const WinMessage& msg) { editorGui->OnMessage(msg); });
    window.AddListener([this](const WinMessage& msg) {
        if (msg.message == WM_KEYDOWN) menuManager->keyDown = true;
        else if (msg.message == WM_KEYUP) menuManager->keyDown = false;
    });
    window.AddListener([this, &window](const WinMessage& msg) {
        switch (msg.message)
        {
        // The high word of wParam is the minimised flag: 0x00010001 suspends the game, while
        // 0x00000001, activated and not minimised, resumes it.
        case WM_ACTIVATE: suspended = HighWord(static_cast<int64_t>(msg.wParam)) != 0; break;
        case WM_SETFOCUS:
            suspended = false;
            audioManager->SetPausedAll(false);
            break;
        case WM_KILLFOCUS:
            // An open editor window would keep the game up; none is ever shown.
            if (editorGui->editorVisible) break;
            window.Minimize();
            suspended = true;
            audioManager->SetPausedAll(true);
            break;
        case WM_CLOSE:
            // Closing does not end the loop directly. The posted quit comes back through
            // PumpMessages, so the shutdown takes the same path as any other quit.
            if (platform.pump) platform.pump->PostQuit();
            break;
        default: break;
        }
    });
}

bool Application::RunPass()
{
    PumpMessages();
    if (inputResetRequested)
    {
        // StartLevel asks for this from inside a tick; the reset waits for the start of the next
        // pass, ahead of any update.
        inputResetRequested = false;
        inputManager->Reset();
    }
    if (run.requestedState != run.currentState)
    {
        // Remembers the state to return to after a reload. The current state then stays at
        // APP_FADE_RELOAD until SwitchLevel restores it, so the same request does not arm the fade
        // again on each pass.
        previousState = run.currentState;
        run.currentState = run.requestedState;
        if (run.currentState == APP_QUIT) return false;
        if (run.currentState == APP_FADE_RELOAD) fadeOutActive = true;
    }
    const float step = frameTimer->MeasureStep();
    // The same step goes into two accounts: ticks spend pendingSeconds, while unpresentedSeconds
    // grows until a frame is really drawn and tells the renderer how much time that frame covers.
    frameTimer->pendingSeconds += step;
    unpresentedSeconds += step;
    // A suspended game is capped even if the window's frame cap is off, and so is one without a
    // window.
    const bool capped = suspended || (Window::Instance() ? Window::Instance()->frameCap : true);
    if (capped && !frameTimer->TickDue())
    {
        // Sleeps for what is missing and leaves the tick to a later pass. With 10 ms banked of a
        // 16.7 ms tick it rests about 6.7 ms, which the next MeasureStep then counts.
        frameTimer->Rest(static_cast<float>(TICK_SECONDS - frameTimer->pendingSeconds));
        return true;
    }
    // Bounds the loop below, so that a machine too slow for its ticks drops time instead of owing
    // more of them with each pass.
    frameTimer->CapPending(MAX_TICKS_PER_PASS);
    while (frameTimer->TickDue())
    {
        frameTimer->TakeTick();
        // After a level switch the remaining ticks are abandoned, as their time was banked under
        // the old level.
        if (Tick()) break;
    }
    // Minimised or unfocused nothing is drawn.
    if (!suspended && drawing) Present();
    return true;
}

bool Application::Tick()
{
    // Code that reads frameSeconds during the update gets the fixed tick length, not the measured
    // wall time.
    frameTimer->frameSeconds = TICK_SECONDS;
    if (!suspended)
    {
        Update(TICK_SECONDS);
        // Cleared only by a real update. A level that was switched in while suspended stays
        // unticked, and therefore undrawn, until the game resumes.
        levelUnticked = false;
    }
    if (UpdateFadeOut())
    {
        // The new level starts from its own first tick: the load is no game time.
        frameTimer->Restart();
        return true;
    }
    UpdateFadeIn();
    return false;
}

void Application::Present()
{
    // Before its first update a level's camera still looks out from the world's origin and
    // none of its interface quads, the fade's overlay included, is queued: drawn, that frame
    // flashed the bare scene between the fade's white ones.
    if (!levelUnticked)
    {
        Trace("Renderer::RenderFrame");
        renderer->RenderFrame(unpresentedSeconds);
        unpresentedSeconds = 0.0f;
    }
    // Runs even when the scene was skipped.
    editorGui->EndFrame();
}

// Handles Ctrl+T without Shift. The latch is released only when T leaves the Pressed state, so a
// key that stays Pressed for many ticks triggers one save.
void Application::CheckPoolSizeChord()
{
    const KeyState t = inputManager->keys[int('T')];
    if (t != KEY_PRESSED)
    {
        poolDumpLatched = false;
        return;
    }
    // Under the input lock a Pressed T stays Pressed: handle each press once.
    if (poolDumpLatched || !inputManager->IsDown(VK_CONTROL) || inputManager->IsDown(VK_SHIFT)) return;
    poolDumpLatched = true;
    Trace("pool-size dump");
    levelManager->SaveReservedCounts();
}

void Application::Update(float dt)
{
    Trace("pool-size chord");
    // Stands outside the lock test below, so the chord also works while the input is locked.
    CheckPoolSizeChord();
    if (!inputManager->inputLocked)
    {
        Trace("PauseFlow::HandleGlobalInput");
        pauseFlow->HandleGlobalInput();
    }
    Trace("CollisionManager::Update");
    collisionManager->Update();
    Trace("ObjectManager::Update");
    objectManager->Update(dt);
    Trace("MissionManager::Update");
    missionManager->Update(dt);
    if (levelScript)
    {
        Trace("LevelScript");
        levelScript(dt);
    }
    Trace("MenuManager::Update");
    menuManager->Update(dt);
    Trace("AudioManager::Update");
    audioManager->Update(dt);
}

// [SECTION] Levels

void Application::LoadLevel()
{
    Trace("load");
    audioManager->StopAndReleaseAll();
    // Must precede the SaveProgress of a level switch, whose checkpoint hook reads this field.
    missionManager->checkpoint = levelManager->SavedCheckpointFor(run.levelFile, missionManager->ignoreSavedCheckpoint);
    // Room is reserved before the level file creates any objects.
    objectManager->ReservePools(levelManager->ReadReservedCounts());
    inputManager->levelLaunching = false;
    // A lock belongs to a sequence of the level that went (a fly-in cut short by a quit, a
    // death, a victory); a level whose own sequence never runs would otherwise keep it.
    inputManager->inputLocked = false;
    renderer->CreateDefaultObjects();
    const LevelSections level =
        levelManager->LoadLevelFile(run.levelFile, LayerEdits{editorGui->addedLayers, editorGui->removedLayers});
    // If the file could not be read, only the fog, the mission data and the removed-layer list are
    // left alone; the rest of the load still runs.
    if (level.read)
    {
        editorGui->removedLayers.clear();
        // The fog starts where the main camera's view does.
        if (const C_Camera* camera = renderer->GetMainCamera())
            ReadFloat(camera->config, "nearPlane", levelManager->attributes.fogNear);
        missionManager->ReadTaskGlobal(level.taskGlobal);
        missionManager->ReadTasks(level.task);
    }
    missionManager->CreateTaskUi();
    menuManager->OnLevelLoad();
    objectManager->LoadAll();
    levelScript = SetUpLevelScript(run.levelFile);
    renderer->FinishLoading();
}

// Expects LoadLevel to have run. The overlay is created anew for each level because ClearLevel
// removes the previous one along with the other objects.
void Application::StartLevel()
{
    Trace("start");
    objectManager->InitializeAll();
    levelManager->InitOnSpawn = true;
    if (ComponentPoolBase* uis = objectManager->Pool(CT_UI))
    {
        for (int i = 0; i < uis->Size(); ++i) static_cast<C_UI&>(uis->At(i)).UpdateDockOffset();
    }
    audioManager->OnLevelStart();
    missionManager->StartLevel();
    inputResetRequested = true;
    menuManager->OnLevelStart();
    collisionManager->BuildOctree();
    overlayObject = firstStart ? levelManager->InstantiatePrefab("UI_Black.json", "UI_Black", DONT_SAVE_TAG, "")
                               : levelManager->InstantiatePrefab("UI_White.json", "UI_White", DONT_SAVE_TAG, "");
    // Starts at full cover, the same value from which UpdateFadeIn begins its way down.
    SetOverlayAlpha(1.0f);
    firstStart = false;
    levelUnticked = true;
}

// Does not deinitialize anything itself: both callers run DeinitializeAll first, while the objects
// still exist.
void Application::ClearLevel()
{
    Trace("clear");
    objectManager->UnloadAll();
    missionManager->ClearTasks();
    collisionManager->Clear();
    levelManager->LayerList.clear();
    editorGui->addedLayers.clear();
    editorGui->removedLayers.clear();
}

// [SECTION] Fades

void Application::SetOverlayAlpha(float alpha)
{
    // A missing overlay prefab only costs the picture: the fades still time out and switch.
    if (C_UI* ui = objectManager->GetComponentOf<C_UI>(overlayObject)) ui->alpha = alpha;
}

bool Application::UpdateFadeOut()
{
    if (!fadeOutActive) return false;
    // Alpha follows the clock over the ramp: 0.05 s gives 0.5, and from 0.1 s on it is 1. The
    // switch waits until 0.15 s, which leaves about three ticks at full cover.
    const float a = fadeOutClock <= 0.0f ? 0.0f : fadeOutClock >= FADE_OUT_RAMP ? 1.0f : fadeOutClock / FADE_OUT_RAMP;
    SetOverlayAlpha(a);
    fadeOutClock += TICK_SECONDS;
    if (fadeOutClock < FADE_OUT_SWITCH) return false;
    SwitchLevel();
    return true;
}

void Application::SwitchLevel()
{
    run.fadeInActive = true;
    fadeOutActive = false;
    fadeOutClock = 0.0f;
    SetOverlayAlpha(1.0f);
    levelManager->InitOnSpawn = false;
    Trace("deinitialize");
    objectManager->DeinitializeAll();
    audioManager->StopAllSounds(false);
    ClearLevel();
    // With the state back at, say, APP_RUNNING, a pending reload request is reset to match and the
    // next pass sees no change. A pending quit still differs and ends the loop.
    run.currentState = previousState;
    // A Quit requested during the fade must survive the switch.
    if (run.requestedState == APP_FADE_RELOAD) run.requestedState = previousState;
    LoadLevel();
    // The save comes after LoadLevel, which set the checkpoint, and before StartLevel, so the
    // launcher is not initialised and only the mission's unlock flag counts.
    levelManager->SaveProgress();
    levelManager->LoadSavedGame();
    StartLevel();
}

void Application::UpdateFadeIn()
{
    if (!run.fadeInActive) return;
    // The fade-out's mirror: with a duration of 0.4 s, a clock of 0.1 s gives an alpha of 0.75.
    const float a = fadeInClock <= 0.0f             ? 1.0f
                    : fadeInClock >= fadeInDuration ? 0.0f
                                                    : 1.0f - fadeInClock / fadeInDuration;
    SetOverlayAlpha(a);
    fadeInClock += TICK_SECONDS;
    if (fadeInClock < fadeInDuration) return;
    // The longer duration is set only once the first fade-in has ended, so that one keeps its 0.3
    // s throughout.
    if (firstFadeIn)
    {
        fadeInDuration = LATER_FADE_IN;
        firstFadeIn = false;
    }
    fadeInClock = 0.0f;
    run.fadeInActive = false;
    // The alpha above was taken before the clock advanced and is still slightly over 0 on the last
    // tick; this removes the remainder.
    SetOverlayAlpha(0.0f);
}
