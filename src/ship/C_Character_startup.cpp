// The ship's level start (Initialize, PostInitialize), its arrival and the HUD switch.
//
// Arrival: PostInitialize leaves the ship waiting with the screen white and the HUD hidden;
// ShipFlight then flies the models and the camera in, and the ship shows its HUD over the
// HUD phase, after which the player has control. The main menu skips all of it and stays
// without HUD and control.
#include <algorithm>

#include "audio/C_Sound.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/LevelNames.h"
#include "core/RunState.h"
#include "core/Window.h"
#include "game/MissionManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "physics/C_Collider.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character.h"
#include "ship/C_Character_local.h"

using namespace character;

namespace
{
constexpr float TARGET_MARKER_SIZE = 35.0f;    // Interface units
constexpr int SHIP_WEAPON_OWNER = 1;           // The side the ship fights on
constexpr int SHIP_TARGET_KINDS[] = {0, 3, 2}; // The sides the ship's weapons strike

constexpr const char* MENU_MODELS[] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};
constexpr const char* THRUSTER_EMITTERS[] = {"Character_Model_Thruster", "Character_Model_Thruster_S1",
                                             "Character_Model_Thruster_S2", "Character_Model_Strafe_1",
                                             "Character_Model_Strafe_2"};

// Does nothing while there is no MissionManager, so the HUD switches can call it without a test of
// their own.
void SetTaskUiVisible(bool visible)
{
    if (MissionManager* missions = MissionManager::Instance()) missions->SetTaskUiVisible(visible);
}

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
    // An empty list is returned before the warning, so a caller can still tell "no flags given"
    // from "all locked".
    if (out.empty() || out.size() == static_cast<size_t>(WEAPON_COUNT)) return out;
    Console::Warning(std::string("Character : ") + source + " has " + std::to_string(flags.size()) +
                     " weapon unlock flags, " + std::to_string(WEAPON_COUNT) + " used");
    // With four weapons, {true, true} becomes {true, true, false, false}, and a list of six loses
    // its last two flags.
    out.resize(WEAPON_COUNT, false);
    return out;
}

// [SECTION] Initialize

void C_Character::Initialize()
{
    // One slot per marker, all starting at 0. A negative count is raised to 0 first, because cast
    // to size_t it would turn into a huge size.
    markers.markerSlots.assign(static_cast<size_t>(std::max(markers.targetMarkerCount, 0)), 0);
    cameraObject = FindChild("Character_Camera");
    if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(cameraObject)) follow->targetid = owner;
    MountHudOnShip();
    FindBars();
    contacts.shieldHitCount = 0;
    CentreCursor();
    SetWeaponSides();
    HideTargetMarkers();
    SetUpMainCamera();
    // The order matters: the unlocks are settled first, then the search starts at the current
    // weapon and moves it to an unlocked one, and SelectWeapon arms that result. Selecting earlier
    // could arm a weapon that the unlocks then rule out.
    wheel.ChooseUnlockedWeapons();
    wheel.currentWeapon = wheel.FindUnlockedWeapon(wheel.currentWeapon, 1);
    SelectWeapon(wheel.currentWeapon);
    wheel.BuildWheelGeometry(WeaponObjects());
    if (C_Sound* sound = ComponentOf<C_Sound>(owner)) sound->audioName = "FlyIn";
    clocks.whiteFadeTime = 0.0f;
}

// Finds the children that hang on the ship and stores the indices that HideHud and SetHUDVisible
// switch later, so it has to run before PostInitialize. The crosshair is looked up but gets no
// mount target, and the engine light is mounted without its index being kept.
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

// Adds to the collider's target list instead of replacing it: kinds already there stay, and a kind
// is appended only if absent, so a second call adds nothing. A list holding {3} ends as {3, 0, 2}.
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
    // This local hides the member part of the same name; inside this function "markers" means the
    // instance list on the marker object, not ShipMarkers.
    C_TransformInstance* markers = ComponentOf<C_TransformInstance>(targetMarkerObject);
    if (!markers) return;
    for (InstanceTransform& record : markers->instances)
    {
        // The size is set here on every record, including the inactive ones, with a depth of 0 as
        // the markers are flat.
        record.scale = Vec3(TARGET_MARKER_SIZE, TARGET_MARKER_SIZE, 0.0f);
        record.active = false;
    }
}

void C_Character::SetUpMainCamera()
{
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    // A ship without its camera child falls back to the editor camera. The assignment comes before
    // GetMainCamera so that the projection is updated for the camera just chosen.
    renderer->mainCamera = cameraObject != -1 ? cameraObject : renderer->editorCamera;
    if (C_Camera* camera = renderer->GetMainCamera()) camera->UpdateProjection();
}

void character::CentreCursor()
{
    const Window* window = Window::Instance();
    InputManager* input = InputManager::Instance();
    if (!window || !input) return;
    int width = 0, height = 0;
    window->ScreenSize(width, height);
    // Integer halves: a screen 1365 wide puts the cursor at x = 682.
    input->WarpCursor(width / 2, height / 2);
}

// [SECTION] PostInitialize

void C_Character::PostInitialize()
{
    // The flags are reset before the main menu test below, since EnterMainMenu sets two of them to
    // true and a later reset would start an arrival in the menu.
    arrivalStarted = false;
    controlEnabled = false;
    arrivalDone = false;
    flight.arrivalTimer = ShipFlight::ARRIVAL_DELAY;
    HideHud();
    ShowWhiteOverlay();
    // Has to follow ShowWhiteOverlay: the menu sets the overlay's alpha back to 0, and in the
    // other order the menu would stay white.
    if (RunState::LevelFile() == MAIN_MENU_LEVEL) EnterMainMenu();
    // Keeps the two speeds as they stand at level start, as base values beside the working ones.
    flight.baseVertSpeed = flight.vertSpeed;
    flight.baseHorizontalSpeed = flight.horizontalSpeed;
    if (C_Sound* idle = NamedComponent<C_Sound>("IdleEngine")) idle->play = true;
    else ReportMissing("IdleEngine");
    // The overlay object stays active but fully transparent, so the damage step needs to change
    // only its alpha.
    if (C_UI* feedback = ComponentOf<C_UI>(damageFeedbackObject)) feedback->alpha = 0.0f;
    SetActive(damageFeedbackObject, true);
    banner.Prepare(BannerPieces());
    StopEmitters();
}

// Narrower than SetHUDVisible(false): the target markers, the task display and the defend timer
// are left as they are.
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
    // Both flags are set at once, which marks the arrival as begun and over without its delay or
    // fly-in having run.
    arrivalStarted = true;
    arrivalDone = true;
    if (C_UI* white = ComponentOf<C_UI>(whiteScreenObject)) white->alpha = 0.0f;
    SetHUDVisible(false);
    if (C_Character* ship = NamedComponent<C_Character>(PLAYER_SHIP_OBJECT)) ship->controlEnabled = false;
    ObjectManager* om = Objects();
    for (int i = 0; i < om->ObjectCount(); ++i)
    {
        GameObject* o = om->GetObject(i);
        // The tag is matched as a substring, so "UI_Begin" may stand anywhere in it. Matching
        // buttons are switched on; other objects keep their state.
        if (o->HasComponent(CT_Button) && o->tag.find("UI_Begin") != std::string::npos) o->active = true;
    }
}

// Stops new particles without deactivating the emitters' objects. An absent emitter is skipped
// without a report.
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
    // Gives -1 for an index outside the list, so an empty list or a model index of 2 in a list of
    // two yields "no object" instead of a read past the end.
    const auto pick = [](const std::vector<int>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : -1;
    };
    return {pick(bodyModels, bodyModel), pick(engineModels, engineModel), wheel.ShownWeaponObject(weaponObjects)};
}

// At most one fly-out phase runs per frame, the leaving phase taking precedence over the fly-away.
// The fly-in is tested separately afterwards and ends the step unless the ship is arriving.
void C_Character::UpdateEngine(float dt)
{
    // The fly-away begins in the frame after the leaving phase ends.
    if (endings.flyOutRequested)
    {
        if (endings.UpdateLeaving(EndingObjects(), clocks, controlEnabled, flight.moveSpeed, dt)) ThrustersOn();
    }
    else if (endings.flyingAway)
    {
        ThrustersOn();
        endings.UpdateFlyAway(EndingObjects(), clocks, flight.moveSpeed, dt);
    }
    if (!flight.arriving) return;
    const FlyInPhase phase = flight.UpdateFlyIn(FlightObjects(), clocks, controlEnabled, dt);
    // Shows the bars, crosshair and displays but not the navigation marks, which
    // SetHudObjectsActive does not cover.
    if (phase == FlyInPhase::HUD_COMING) SetHudObjectsActive(true);
    if (phase == FlyInPhase::ARRIVED) endings.flyingAway = false;
    // The task display is switched on in the HUD phase and again on arrival, so it stays hidden
    // only while the models are still flying in.
    if (phase != FlyInPhase::FLYING_IN) SetTaskUiVisible(true);
}

void C_Character::UpdateArrival(float dt) { flight.UpdateArrival(FlightObjects(), arrivalStarted, controlEnabled, dt); }

void C_Character::UpdateArrivalCountdown(float dt) { flight.UpdateArrivalCountdown(arrivalStarted, arrivalDone, dt); }

// [SECTION] HUD

void C_Character::SetHudObjectsActive(bool active) const
{
    // One list serves both hiding and showing, so a new HUD object added here follows every
    // switch. Entries of -1 are skipped by SetActive, which lets the HUD work with children
    // missing.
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
    // The timer is hidden through its alpha, not its active flag, so its object's active state is
    // left untouched.
    if (C_MeshAlpha* timer = NamedComponent<C_MeshAlpha>("Task_DefendTimer")) timer->alpha = visible ? 1.0f : 0.0f;
    else ReportMissing("Task_DefendTimer");
    // Showing the HUD restores the menu models to whole; hiding it leaves their fraction alone.
    if (visible) SetMenuModelFraction(1.0f);
}
