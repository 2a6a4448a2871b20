// The ship's level start (Initialize, PostInitialize), its arrival and the HUD switch.
//
// Arrival: PostInitialize leaves the ship waiting with the screen white and the HUD hidden;
// after ARRIVAL_DELAY scaled seconds the models and the camera fly in from far behind for
// FLY_IN_SECONDS, the HUD comes up over the HUD phase, and then the player has control.
// The main menu skips all of it and stays without HUD and control.
#include <algorithm>

#include "audio/C_Sound.h"
#include "core/LevelNames.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "core/Window.h"
#include "graphics/C_UI.h"
#include "game/MissionManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "core/C_TransformInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character.h"
#include "ship/C_Character_local.h"
#include "ship/ShipState.h"

using namespace character;

namespace
{
constexpr float ARRIVAL_DELAY = 0.5f;         // Scaled seconds of white before the fly-in
constexpr float ARRIVAL_DURATION = 3.0f;      // Scaled seconds from the fly-in to arrivalDone
constexpr float FLY_IN_SECONDS = 3.0f;        // Seconds of the fly-in, before the HUD phase
constexpr float MODEL_FLY_IN_SECONDS = 2.8f;  // The models' ease
constexpr float CAMERA_FLY_IN_SECONDS = 2.9f; // The camera's offsets and field of view
constexpr float HUD_PHASE = 1.0f;             // Seconds the HUD takes to come up
constexpr float LONG_HUD_PHASE = 2.9f;        // ... in race and menu levels
constexpr float FLY_IN_FOV_START = 120.0f;    // Degrees
constexpr float FLY_IN_FOV_END = 60.0f;
constexpr float MODEL_SETTLE_RATE = 6.0f;          // Fraction per second the mount offsets shrink by
constexpr float SHADER_OFFSET_SETTLE_RATE = 20.0f; // ... and the shader offsets
constexpr float CROSSHAIR_FADE_SECONDS = 1.0f;
constexpr float BANNER_OPEN_SECONDS = 0.3f;
constexpr float TARGET_MARKER_SIZE = 35.0f;    // Interface units
constexpr int SHIP_WEAPON_OWNER = 1;           // The side the ship fights on
constexpr int SHIP_TARGET_KINDS[] = {0, 3, 2}; // The sides the ship's weapons strike
constexpr float WHEEL_HIDE_X = -180.0f;        // Label offset to the wheel's centre
constexpr float WHEEL_HIDE_Y = 180.0f;
constexpr float LAST_ICON_TURN = 220.0f; // Degrees about y of the fourth icon

const Vec3 MODEL_FLY_IN_START(0.0f, 0.0f, -250000.0f); // Far behind the ship
const Vec3 CAMERA_FLY_IN_START(0.0f, 100.0f, -250000.0f);
const Vec3 CAMERA_LOOK_START(0.0f, 10.0f, 0.0f);

constexpr const char* MENU_MODELS[] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};
constexpr const char* THRUSTER_EMITTERS[] = {"Character_Model_Thruster", "Character_Model_Thruster_S1",
                                             "Character_Model_Thruster_S2", "Character_Model_Strafe_1",
                                             "Character_Model_Strafe_2"};

void SetTaskUiVisible(bool visible)
{
    if (MissionManager* missions = MissionManager::Instance()) missions->SetTaskUiVisible(visible);
}

// A one-shot request on a sound: the event, played-once cleared, play set.
void RequestSound(C_Sound* sound, const char* event)
{
    if (!sound) return;
    sound->audioName = event;
    sound->playedOnce = false;
    sound->play = true;
}

long UnlockCount(const std::vector<bool>& flags) { return std::count(flags.begin(), flags.end(), true); }
} // namespace

// The menu models are found by name only: loading one here would start a loader thread in
// the middle of a level. Absent models are skipped.
void character::SetMenuModelFraction(float fraction)
{
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    for (const char* name : MENU_MODELS)
    {
        if (Scene* model = renderer->FindModel(name)) model->SetTriangleFraction(fraction);
    }
}

std::vector<bool> character::NormalisedUnlocks(const std::vector<bool>& flags, const char* source)
{
    std::vector<bool> out = flags;
    if (out.empty() || out.size() == static_cast<size_t>(WEAPON_COUNT)) return out;
    Console::Warning(std::string("Character : ") + source + " has " + std::to_string(flags.size()) +
                     " weapon unlock flags, " + std::to_string(WEAPON_COUNT) + " used");
    out.resize(WEAPON_COUNT, false);
    return out;
}

// [SECTION] Initialize

void C_Character::Initialize()
{
    markerSlots.assign(static_cast<size_t>(std::max(targetMarkerCount, 0)), 0);
    cameraObject = FindChild("Character_Camera");
    if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(cameraObject)) follow->targetid = owner;
    MountHudOnShip();
    FindBars();
    shieldHitCount = 0;
    CentreCursor();
    SetWeaponSides();
    HideTargetMarkers();
    SetUpMainCamera();
    ChooseUnlockedWeapons();
    currentWeapon = FindUnlockedWeapon(currentWeapon, 1);
    SelectWeapon(currentWeapon);
    BuildWheelGeometry();
    if (C_Sound* sound = ComponentOf<C_Sound>(owner)) sound->audioName = "FlyIn";
    whiteFadeTime = 0.0f;
}

void C_Character::MountHudOnShip()
{
    crosshairObject = FindChild("Character_Crosshair");
    navRingObject = FindChild("Character_NavRing");
    navArrowObject = FindChild("Character_NavArrow");
    SetMountTarget(navRingObject);
    SetMountTarget(navArrowObject);
    SetMountTarget(FindChild("Character_LightEngine"));
    shieldLightObject = FindChild("Character_LightShield");
    SetMountTarget(shieldLightObject);
}

void C_Character::FindBars()
{
    healthBarObject = FindChild("HealthBar");
    healthBarBackObject = FindChild("HealthBarBack");
    energyBarObject = FindChild("EnergyBar");
    energyBarBackObject = FindChild("EnergyBarBack");
    shieldBarObject = FindChild("ShieldBar");
    shieldBarBackObject = FindChild("ShieldBarBack");
}

void C_Character::SetWeaponSides()
{
    C_Collider* collider = ComponentOf<C_Collider>(owner);
    if (!collider) return;
    collider->weaponOwner = SHIP_WEAPON_OWNER;
    for (const int kind : SHIP_TARGET_KINDS)
    {
        std::vector<int>& targets = collider->weaponTargetKinds;
        if (std::find(targets.begin(), targets.end(), kind) == targets.end()) targets.push_back(kind);
    }
}

void C_Character::HideTargetMarkers()
{
    C_TransformInstance* markers = ComponentOf<C_TransformInstance>(targetMarkerObject);
    if (!markers) return;
    for (InstanceTransform& record : markers->instances)
    {
        record.scale = Vec3(TARGET_MARKER_SIZE, TARGET_MARKER_SIZE, 0.0f);
        record.active = false;
    }
}

void C_Character::SetUpMainCamera()
{
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    renderer->mainCamera = cameraObject != -1 ? cameraObject : renderer->editorCamera;
    if (C_Camera* camera = renderer->GetMainCamera()) camera->UpdateProjection();
}

void C_Character::ChooseUnlockedWeapons()
{
    const LevelManager* levels = LevelManager::Instance();
    const std::vector<bool> level =
        levels ? NormalisedUnlocks(levels->attributes.WeaponUnlock, "the level") : std::vector<bool>();
    const std::vector<bool> saved =
        levels ? NormalisedUnlocks(levels->progress.WeaponUnlock, "the saved game") : std::vector<bool>();
    if (level.empty() && saved.empty()) unlockedWeapons = {true, false, false, false};
    else if (level.empty()) unlockedWeapons = saved;
    else if (saved.empty()) unlockedWeapons = level;
    else unlockedWeapons = UnlockCount(saved) > UnlockCount(level) ? saved : level;
    previousUnlocks = unlockedWeapons;
}

void C_Character::BuildWheelGeometry()
{
    if (const C_Mount* label = ComponentOf<C_Mount>(weaponLabelObject)) weaponLabelOffset = label->positionOffset;
    const Vec3 h = weaponLabelOffset + Vec3(WHEEL_HIDE_X, WHEEL_HIDE_Y, 0.0f);
    weaponLabelHiddenOffset = h;
    wheelSlotOffsets = {h + Vec3(0.0f, 100.0f, 0.0f), h + Vec3(-180.0f, 0.0f, 0.0f), h + Vec3(0.0f, -100.0f, 0.0f),
                        h + Vec3(180.0f, 0.0f, 80.0f)};
    if (C_Mount* last = ComponentOf<C_Mount>(wheelIcons[WEAPON_COUNT - 1])) last->rotationOffset.y = LAST_ICON_TURN;
}

void C_Character::CentreCursor()
{
    const Window* window = Window::Instance();
    InputManager* input = InputManager::Instance();
    if (!window || !input) return;
    int width = 0, height = 0;
    window->ScreenSize(width, height);
    input->WarpCursor(width / 2, height / 2);
}

// [SECTION] PostInitialize

void C_Character::PostInitialize()
{
    arrivalStarted = false;
    controlEnabled = false;
    arrivalDone = false;
    arrivalTimer = ARRIVAL_DELAY;
    HideHud();
    ShowWhiteOverlay();
    if (ShipLevelFile() == MAIN_MENU_LEVEL) EnterMainMenu();
    baseVertSpeed = vertSpeed;
    baseHorizontalSpeed = horizontalSpeed;
    if (C_Sound* idle = NamedComponent<C_Sound>("IdleEngine")) idle->play = true;
    else ReportMissing("IdleEngine");
    if (C_UI* feedback = ComponentOf<C_UI>(damageFeedbackObject)) feedback->alpha = 0.0f;
    SetActive(damageFeedbackObject, true);
    PrepareBanner();
    StopEmitters();
}

void C_Character::HideHud()
{
    SetHudObjectsActive(false);
    for (const int mark : navMarkObjects) SetActive(mark, false);
}

void C_Character::ShowWhiteOverlay()
{
    SetActive(whiteScreenObject, true);
    if (C_UI* white = ComponentOf<C_UI>(whiteScreenObject)) white->alpha = 1.0f;
}

void C_Character::EnterMainMenu()
{
    arrivalStarted = true;
    arrivalDone = true;
    if (C_UI* white = ComponentOf<C_UI>(whiteScreenObject)) white->alpha = 0.0f;
    SetHUDVisible(false);
    if (C_Character* ship = NamedComponent<C_Character>(PLAYER_SHIP_OBJECT)) ship->controlEnabled = false;
    ObjectManager* om = Objects();
    for (int i = 0; i < om->ObjectCount(); ++i)
    {
        GameObject* o = om->GetObject(i);
        if (o->HasComponent(CT_Button) && o->tag.find("UI_Begin") != std::string::npos) o->active = true;
    }
}

void C_Character::PrepareBanner()
{
    if (C_Transform* banner = ComponentOf<C_Transform>(victoryBannerObject))
    {
        bannerScale = banner->scale;
        banner->scale = Vec3(0.0f, bannerScale.y, 0.0f);
    }
    bannerOpenDuration = BANNER_OPEN_SECONDS;
    SetActive(runningLightObject, false);
    SetActive(runningLight2Object, false);
}

void C_Character::StopEmitters()
{
    for (const char* name : THRUSTER_EMITTERS)
    {
        if (C_Particle* emitter = NamedComponent<C_Particle>(name)) emitter->bSpawning = false;
    }
}

// [SECTION] Arrival

std::array<int, 3> C_Character::ArrivalModels() const
{
    const auto pick = [](const std::vector<int>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : -1;
    };
    return {pick(bodyModels, bodyModel), pick(engineModels, engineModel), ShownWeaponObject()};
}

void C_Character::UpdateEngine(float dt)
{
    // The fly-away begins in the frame after the leaving phase ends.
    if (flyOutRequested) UpdateLeaving(dt);
    else if (flyingAway) UpdateFlyAway(dt);
    if (arriving) UpdateFlyIn(dt);
}

// The models and the chase camera where the fly-in's eases have them at sequenceTime.
void C_Character::PlaceFlyIn()
{
    const Vec3 offset = EaseVec3(EaseType::QuadOut, MODEL_FLY_IN_START, Vec3(), sequenceTime, MODEL_FLY_IN_SECONDS);
    for (const int model : ArrivalModels())
    {
        if (C_Mount* mount = ComponentOf<C_Mount>(model)) mount->positionOffset = offset;
    }
    if (C_Camera* camera = ComponentOf<C_Camera>(cameraObject))
        camera->fov =
            EaseValue(EaseType::QuadOut, FLY_IN_FOV_START, FLY_IN_FOV_END, sequenceTime, CAMERA_FLY_IN_SECONDS);
    if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(cameraObject))
    {
        follow->currentPositionOffset = EaseVec3(EaseType::QuadOut, CAMERA_FLY_IN_START, follow->positionOffset1,
                                                 sequenceTime, CAMERA_FLY_IN_SECONDS);
        follow->currentLookatOffset =
            EaseVec3(EaseType::QuadOut, CAMERA_LOOK_START, follow->lookatOffset1, sequenceTime, CAMERA_FLY_IN_SECONDS);
    }
}

void C_Character::UpdateFlyIn(float dt)
{
    whiteFadeTime += dt;
    if (C_UI* white = ComponentOf<C_UI>(whiteScreenObject)) white->alpha = std::clamp(1.0f - whiteFadeTime, 0.0f, 1.0f);
    // The frame that ends the fly-in places it too: on a slow machine that frame can jump from
    // short of the eases' ends to past the fly-in, which would leave the camera far behind.
    const bool flyingIn = sequenceTime < FLY_IN_SECONDS;
    sequenceTime += dt;
    if (flyingIn) PlaceFlyIn();
    if (sequenceTime < FLY_IN_SECONDS)
    {
        if (C_Sound* loop = NamedComponent<C_Sound>("CharacterEngineLoop"))
        {
            loop->audioName = "BoostRepeat";
            loop->loop = true;
            loop->play = true;
        }
        return;
    }
    phaseTime += dt;
    const std::string level = ShipLevelFile();
    const bool longPhase = level.find("Race") != std::string::npos || level.find("Menu") != std::string::npos;
    if (phaseTime < (longPhase ? LONG_HUD_PHASE : HUD_PHASE)) ShowArrivalHud();
    else EndArrival();
}

void C_Character::ShowArrivalHud()
{
    if (ShipLevelFile().find("Race") != std::string::npos)
        RequestSound(NamedComponent<C_Sound>("SFXObject1"), "RaceStart");
    SetHudObjectsActive(true);
    SetTaskUiVisible(true);
    SetMenuModelFraction(phaseTime * phaseTime * phaseTime);
    if (C_UI* crosshair = ComponentOf<C_UI>(crosshairObject))
        crosshair->alpha = EaseValue(EaseType::BounceOut, 0.0f, 1.0f, phaseTime, CROSSHAIR_FADE_SECONDS);
    if (C_Sound* sound = ComponentOf<C_Sound>(owner)) sound->play = false;
}

void C_Character::EndArrival()
{
    SetMenuModelFraction(1.0f);
    arriving = false;
    flyingAway = false;
    whiteFadeTime = 0.0f;
    phaseTime = 0.0f;
    sequenceTime = 0.0f;
    if (C_Sound* loop = NamedComponent<C_Sound>("CharacterEngineLoop")) loop->play = false;
    SetTaskUiVisible(true);
    if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(cameraObject)) follow->fovLocked = false;
    controlEnabled = true;
    CentreCursor();
    if (InputManager* input = InputManager::Instance())
    {
        input->inputLocked = false;
        input->Reset();
    }
}

void C_Character::UpdateArrival(float dt)
{
    if (!arrivalStarted)
    {
        arrivalTimer -= FrameTimer::TimeScale() * dt;
        if (arrivalTimer <= 0.0f)
        {
            arrivalTimer = ARRIVAL_DURATION;
            arrivalStarted = true;
            RequestSound(ComponentOf<C_Sound>(owner), "FlyIn");
            if (InputManager* input = InputManager::Instance()) input->inputLocked = true;
            controlEnabled = false;
            arriving = true;
            if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(cameraObject)) follow->fovLocked = true;
        }
    }
    if (!arrivalStarted) return;
    // Held within [0, 1] so that a long frame settles the models instead of flinging them.
    const float modelKeep = std::clamp(1.0f - MODEL_SETTLE_RATE * dt, 0.0f, 1.0f);
    const float offsetKeep = std::clamp(1.0f - SHADER_OFFSET_SETTLE_RATE * dt, 0.0f, 1.0f);
    for (const int model : ArrivalModels())
    {
        if (C_Mount* mount = ComponentOf<C_Mount>(model)) mount->positionOffset *= modelKeep;
        if (C_Transform* transform = ComponentOf<C_Transform>(model)) transform->shaderOffset *= offsetKeep;
    }
}

void C_Character::UpdateArrivalCountdown(float dt)
{
    if (!arrivalStarted || arrivalDone) return;
    arrivalTimer -= FrameTimer::TimeScale() * dt;
    if (arrivalTimer <= 0.0f) arrivalDone = true;
}

// [SECTION] HUD

void C_Character::SetHudObjectsActive(bool active) const
{
    for (const int object : {navRingObject, navArrowObject, crosshairObject, healthBarObject, healthBarBackObject,
                             energyBarObject, energyBarBackObject, shieldBarObject, shieldBarBackObject,
                             weaponLabelObject, unitVitalHudObject, unitEnergyHudObject})
        SetActive(object, active);
}

void C_Character::SetHUDVisible(bool visible)
{
    SetHudObjectsActive(visible);
    for (const int mark : navMarkObjects) SetActive(mark, visible);
    // The target markers draw without a depth test: left on, they would show through the
    // pause and options screens.
    SetActive(targetMarkerObject, visible);
    SetTaskUiVisible(visible);
    if (C_MeshAlpha* timer = NamedComponent<C_MeshAlpha>("Task_DefendTimer")) timer->alpha = visible ? 1.0f : 0.0f;
    else ReportMissing("Task_DefendTimer");
    if (visible) SetMenuModelFraction(1.0f);
}
