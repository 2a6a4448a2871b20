#pragma once
// C_Character: component type 22, key "Character". The player's ship, on the object
// "Character"; there is one per level and everything else finds it by that name.
//
// Load reads the flight keys and finds or creates every child of the ship: shield shells,
// navigation marks, body and engine models, the four weapon objects, the weapon label and
// wheel icons, the white overlay, the target markers, the shield particle groups and the
// mission-end banner pieces. Children are kept as object indices (-1 = none): a lookup that
// fails prints one line and the steps that use that child skip it.
//
// Initialize and PostInitialize wire the HUD and the camera, choose the unlocked weapons and
// leave the ship waiting for its arrival; Update runs the frame step while the game is not
// paused, UpdateAlways the death.
//
// The ship's state lives in six member parts, each with only the fields it uses: flight,
// wheel (weapon selection and the crosshair), contacts (shells, scrapes, rumble), markers
// (target markers and navigation arrows), banner and endings (death, victory, fly-out).
// The ship keeps the indices of its children, the arrival and the flags other classes read
// (control, mission end), hands each part its objects at every call and calls the parts'
// steps in the frame step's order. No part keeps a pointer or another part.
//
// Unlock lists always hold exactly WEAPON_COUNT flags, whatever the data gave.
#include <json/value.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "ship/ShipBanner.h"
#include "ship/ShipContacts.h"
#include "ship/ShipEndings.h"
#include "ship/ShipFlight.h"
#include "ship/ShipMarkers.h"
#include "ship/ShipWeaponWheel.h"

class C_Character : public Component
{
public:
    C_Character(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_Character;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    // [SECTION] Start-up, arrival and HUD
    // Shows or hides the whole HUD at once; callable any time after Initialize.
    void SetHUDVisible(bool visible);
    // The fly-out's leaving phase, else its fly-away phase, then the arrival's fly-in and HUD
    // phase while arriving; runs before UpdateArrival.
    void UpdateEngine(float dt);
    // The arrival's delay (while not started) and the settling of the models (once started).
    void UpdateArrival(float dt);
    // Counts the arrival's clock down to arrivalDone.
    void UpdateArrivalCountdown(float dt);
    // [END SECTION] Start-up, arrival and HUD

    // [SECTION] Frame step and the parts' entry points
    // The frame step after the pause test: engine and arrival, banner, shield-full flash,
    // keyboard engine, boost clock, turn rates, boost burst, thruster direction, arrival,
    // navigation ring, arrival countdown, markers, arrows, contacts, rumble, the flight
    // under control with its weapon steps, the copy to the double, the speed limit and the
    // aim. Flight input acts only while controlEnabled.
    void UpdateFlight(float dt);
    void ThrustersOn(); // The three thruster objects active and spawning
    // Weapons: ShipWeaponWheel's steps on the weapon objects, label, crosshair and wheel icons.
    void SelectWeapon(int i); // Shows and arms weapon i; anything else holsters
    // The missions' unlock call: see ShipWeaponWheel::SetUnlockedWeapons.
    void SetUnlockedWeapons(const std::vector<bool>& flags);
    void UpdateMouseWeaponCycling();
    void UpdatePadWeaponSelection(float dt); // dt unscaled
    void UpdateCrosshairAim();
    // Contacts: ShipContacts' steps on the shells, the shield light and the overlay.
    void FlashShieldFull(float dt); // Runs before the flight
    void PlayScrapeSounds();        // The contact step, then UpdateDamageFeedback
    void UpdateRumble(float dt);    // Contact damage, rumble, fades, contacts emptied
    void UpdateDamageFeedback();    // The red overlay's step
    // While missionOver: ShipBanner's step on the banner pieces; it clears missionOver once
    // the running lights have swept.
    void UpdateMissionBanner();
    // ShipMarkers' steps on the marker object and the arrows; dt unused (per frame).
    void UpdateTargetMarkers(float dt); // Follows and drops marked targets, then ScanForTargets
    void ScanForTargets();              // Marks at most one new target in view
    void UpdateNavArrows(float dt);     // The arrows the current task needs, while in control
    void PointNavArrow(const Vec3& point);
    // The missions' calls at a mission's end; ShipEndings runs the two sequences.
    void StartVictoryFlyOut(); // The fly-out starts, the HUD hides and the input locks
    // With the ship's object already inactive: the arrival stops, the death starts from 0,
    // the HUD hides and the input locks.
    void StartDeathSequence();
    void UpdateAlways(float dt) override; // The death sequence
    // Only while the ship's object is inactive and the game is not paused: the mission-end
    // banner, as the inactive ship's Update does not run, then the death's step. dt unscaled.
    void UpdateDeath(float dt);
    // [END SECTION] Frame step and the parts' entry points

    // [SECTION] Parts
    ShipFlight flight;         // The flight keys and the flight's state
    ShipWeaponWheel wheel;     // Unlocks, selection, the wheel's clocks and geometry
    ShipContacts contacts;     // Contact damage, shells, scrapes, rumble
    ShipMarkers markers;       // The marked targets
    ShipBanner banner;         // The mission-end banner's clocks and its two keys
    ShipEndings endings;       // The fly-out's and the death's flags and clocks
    ShipSequenceClocks clocks; // Shared by the arrival and both endings
    // [END SECTION] Parts

    // Fields, in the order of the ship's record. Object references are object indices.
    bool arrivalStarted = false;            // The arrival sequence has begun
    bool controlEnabled = false;            // The player has control: flight input read, weapons may fire
    bool arrivalDone = false;               // The arrival is over (U-turn and nav arrows allowed)
    bool missionOver = false;               // Set by the missions when won or lost
    bool missionWon = false;                // With missionOver: true for a win
    int shieldObject = -1;                  // "Character_Shield"
    int shieldCopies[4] = {-1, -1, -1, -1}; // Four clones of "Character_Shield"
    int cameraObject = -1;                  // "Character_Camera"
    int crosshairObject = -1;               // "Character_Crosshair"
    int weaponLabelObject = -1;             // "Character_UI_Weapon" (created)
    int navRingObject = -1;                 // "Character_NavRing"
    int navArrowObject = -1;                // "Character_NavArrow"
    int navMarkObjects[8] = {-1, -1, -1, -1, -1, -1, -1, -1}; // "Character_NavArrow_S" and seven clones
    int shieldLightObject = -1;                               // "Character_LightShield"
    int wheelIcons[WEAPON_COUNT] = {-1, -1, -1, -1};          // Weapon-wheel icons (created)
    int healthBarObject = -1;                                 // "HealthBar"
    int healthBarBackObject = -1;                             // "HealthBarBack"
    int energyBarObject = -1;                                 // "EnergyBar"
    int energyBarBackObject = -1;                             // "EnergyBarBack"
    int shieldBarObject = -1;                                 // "ShieldBar"
    int shieldBarBackObject = -1;                             // "ShieldBarBack"
    int unitVitalHudObject = -1;                              // "UI_UnitVital"
    int unitEnergyHudObject = -1;                             // "UI_UnitEnergy"
    int bodyModel = 0;                                        // Index into bodyModels of the body in use
    int engineModel = 0;                                      // Index into engineModels of the engine in use
    int shadowObject = -1;                                    // The object just before the ship, copies its transform
    int whiteScreenObject = -1;                               // "UI_White" (created): arrival and fly-out overlay
    std::vector<int> bodyModels;                              // "Character_Model_Body_Birdo"
    std::vector<int> engineModels;                            // "Character_Model_Engine_Birdo"
    std::vector<int> weaponObjects;                           // Weapon objects in PlayerWeapon order
    int targetMarkerObject = -1;                              // "TargetUI" (created)
    std::vector<std::vector<int>> shieldParticleGroups;       // Members of the five "Shield_Particle" groups
    int damageFeedbackObject = 0;                             // "UI_DamageFeedback" (created)
    int victoryBannerObject = -1;                             // "Character_UI_VictoryBanner" (created)
    int runningLightObject = -1;                              // "Character_UI_RunningLight" (created)
    int runningLight2Object = -1;                             // "Character_UI_RunningLight2" (created)
    int shinyLightObject = -1;                                // "Character_UI_ShinyLight" (created)
    int victoryFontObject = -1;                               // "Character_UI_VictoryFont" (created)

private:
    // [Load steps]
    void ReadKeys();
    void LoadShieldShells();
    void LoadNavMarks();
    void LoadModelsAndWeapons();
    void LoadWeaponLabelAndWheel();
    void LoadTargetMarkers();
    void LoadShieldParticles();
    void LoadBannerPieces();
    // [Start-up steps]
    void MountHudOnShip();
    void FindBars();
    void SetWeaponSides();
    void HideTargetMarkers();
    void SetUpMainCamera();
    void HideHud();
    // The HUD objects but the navigation marks and the task display: ring, arrow, crosshair,
    // the six bars, the weapon label and the unit displays.
    void SetHudObjectsActive(bool active) const;
    void ShowWhiteOverlay();
    void EnterMainMenu();
    void StopEmitters();

    // [Parts' objects]
    ShipFlightObjects FlightObjects() const;
    ShipWeaponObjects WeaponObjects() const;
    ShipContactObjects ContactObjects() const;
    ShipMarkerObjects MarkerObjects() const;
    ShipBannerPieces BannerPieces() const;
    ShipEndingObjects EndingObjects() const;
    std::array<int, ShipContactObjects::SHELLS> ShellObjects() const; // Shell 0 first
    void UpdateControlledFlight(float dt); // Pad or keyboard flight and weapons, the chord, scale, cursor back

    // [Children]
    // The object named name, or -1 after a line naming it (once per name and level).
    int FindChild(const std::string& name) const;
    void ReportMissing(const std::string& name) const;
    std::function<int(const std::string&)> ChildFinder() const; // FindChild for the parts
    // A new "dontsave" instance of a prefab, or -1 when the prefab could not be read.
    int InstantiateChild(const std::string& prefab, const std::string& name) const;
    int CloneChild(int source) const; // A "dontsave" copy of an object
    // Mounts object on the ship at the offsets, in its mount's fields and configuration
    // alike, so that the level's later Load of the mount keeps them.
    void MountOnShip(int object, const Vec3& positionOffset, const Vec3* rotationOffset);
    void SetMountTarget(int object) const;
    static void LoadAndStart(int object); // LoadComponents, then InitializeComponents
    // The models shown in the arrival and the settling: body, engine and shown weapon.
    std::array<int, 3> ArrivalModels() const;

    mutable std::vector<std::string> reportedMissing; // Names already reported this level
};

// Keeps the ship's three thrusters burning: their objects active, their emitters spawning.
void ResetPlayerThrusters();
