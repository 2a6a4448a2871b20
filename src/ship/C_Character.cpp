// The ship's record: its keys, the children it finds or creates at Load, and Serialize.
//
// Children are reached by index only and every pointer is fetched again after each object
// or component is made, so a pool that grows during the load leaves nothing dangling. The
// level's Load pass comes to the children's later components again (mounts, meshes, sounds
// all have higher types than the ship): what the ship sets on a mount is therefore written
// into the mount's configuration too, and a second Load ends where the first did.
#include "ship/C_Character.h"

#include <algorithm>
#include <cmath>

#include "audio/C_SoundInstance.h"
#include "core/C_Mount.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"
#include "physics/C_RigidBody.h"
#include "ship/C_Character_local.h"

using namespace character;

namespace
{
// Clones made of the found shield object. Together they fill the five places that ShellObjects
// lists by hand, as the original and then copies 0 to 3, so a change here needs that list changed
// as well.
constexpr int SHIELD_COPIES = 4;
// Tied to the angle step in LoadNavMarks: eight marks at pi/4 apart close the full circle. Another
// count needs another step, or the ring would have a gap or marks on top of each other.
constexpr int NAV_MARKS = 8;
constexpr float NAV_RING_RADIUS = 300.0f;   // Units from the ship
constexpr float NAV_RING_TILT = 5.0f;       // Degrees about x
constexpr float NAV_MARK_PITCH = 100.0f;    // Degrees of each mark's rotationOffset x
constexpr int SHIELD_PARTICLE_GROUPS = 5;   // One per shield shell and the spare
constexpr float SERIALIZE_STEPS = 10000.0f; // Changed-only compares reals at 1/10000
constexpr const char* TARGET_MARKER_TEXTURE = "UI_Nebulus.png";
constexpr const char* TARGET_MARKER_SOUND = "Locking";

// The objects Load finds by name, in PlayerWeapon order for the weapons.
constexpr const char* WEAPON_OBJECT_NAMES[WEAPON_COUNT] = {"Character_WeaponMachineGun",
                                                           "Character_Weapon_ChainLightningGun",
                                                           "Character_WeaponShockWaveGun", "Character_Weapon_ShotGun"};

// One row of the banner table: the prefab to build, the name its object gets, and the ship's
// member that receives the object's index. The pointer to member lets a single loop fill six
// separate fields.
struct BannerPiece
{
    const char* prefab;
    const char* name;
    int C_Character::*field;
};
constexpr BannerPiece BANNER_PIECES[] = {
    {"Character_UI_DamageFeedback.json", "UI_DamageFeedback", &C_Character::damageFeedbackObject},
    {"Character_UI_VictoryBanner.json", "Character_UI_VictoryBanner", &C_Character::victoryBannerObject},
    {"Character_UI_ShinyLight.json", "Character_UI_ShinyLight", &C_Character::shinyLightObject},
    {"Character_UI_RunningLight.json", "Character_UI_RunningLight", &C_Character::runningLightObject},
    {"Character_UI_RunningLight2.json", "Character_UI_RunningLight2", &C_Character::runningLight2Object},
    {"Character_UI_VictoryFont.json", "Character_UI_VictoryFont", &C_Character::victoryFontObject},
};

// A slot holding -1 has no component of that type, so an object whose slots are all -1 is an empty
// shell. InstantiateChild uses this to tell a prefab that was built from one that came out empty.
bool HasAnyComponent(const GameObject& object)
{
    for (const int16_t slot : object.componentSlots)
    {
        if (slot != -1) return true;
    }
    return false;
}

// Truncates instead of rounding: 1.00001 and 1.00004 both give 10000 and count as equal, while
// 0.99999 gives 9999 and differs from 1.0 although it lies closer. Values within 0.0001 on either
// side of zero all count as 0.
bool SameReal(float a, float b) { return std::trunc(a * SERIALIZE_STEPS) == std::trunc(b * SERIALIZE_STEPS); }
} // namespace

// Tags the object at construction, so the ship carries its tag before Load runs. The check covers
// an owner that names no object, such as the -1 Serialize passes for its throwaway ship of
// defaults.
C_Character::C_Character(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : Component(owner, poolIndex, std::move(config), std::move(prototype))
{
    if (GameObject* o = Owner()) o->tag = PLAYER_SHIP_OBJECT;
}

// [SECTION] Load

void C_Character::Load()
{
    flight.boostOpened = false;
    flight.boostSounded = false;
    ReadKeys();
    LoadShieldShells();
    LoadNavMarks();
    // Has to run before the weapon label is loaded: it settles wheel.shownWeapon, from which
    // LoadWeaponLabelAndWheel picks the label's sprite.
    LoadModelsAndWeapons();
    LoadWeaponLabelAndWheel();
    SetActive(Objects()->FindObjectIndex("Character_EmitterBrake"), false); // Its start would burst 1000-unit cubes
    whiteScreenObject = InstantiateChild("UI_White.json", "UI_White");
    SetActive(whiteScreenObject, false);
    LoadTargetMarkers();
    // The ship's double is whatever object the level puts just before it; none when the
    // ship comes first.
    shadowObject = owner - 1;
    LoadShieldParticles();
    LoadBannerPieces();
    unitVitalHudObject = FindChild("UI_UnitVital");
    unitEnergyHudObject = FindChild("UI_UnitEnergy");
}

// A null configuration leaves every field at the value its part was constructed with; Serialize
// relies on the same constructed values as its last fallback.
void C_Character::ReadKeys()
{
    if (config.isNull()) return;
    ReadFloat(config, "moveSpeed", flight.moveSpeed);
    ReadFloat(config, "moveMultiplier", flight.moveMultiplier);
    ReadFloat(config, "vertSpeed", flight.vertSpeed);
    ReadFloat(config, "horizontalSpeed", flight.horizontalSpeed);
    ReadFloat(config, "maxSpeed", flight.maxSpeed);
    ReadFloat(config, "VB_ShiningMaxScale", banner.VB_ShiningMaxScale);
    ReadVec3Padded(config, "VB_ShiningScaleStep", banner.VB_ShiningScaleStep);
}

// Ties an object to the ship at a fixed offset. A null rotationOffset keeps the mount's own
// rotation, both in the live field and in the configuration. An object without a C_Mount is left
// as it is.
void C_Character::MountOnShip(int object, const Vec3& positionOffset, const Vec3* rotationOffset)
{
    C_Mount* mount = Objects()->GetComponentOf<C_Mount>(object);
    if (!mount) return;
    mount->targetIndex = owner;
    mount->positionOffset = positionOffset;
    // A JSON value that is neither null nor an object cannot take named members, so it is replaced
    // by an empty object before the offsets are written.
    if (!mount->config.isObject()) mount->config = Json::Value(Json::objectValue);
    mount->config["positionOffset"] = Vec3ToJson(positionOffset);
    if (rotationOffset)
    {
        mount->rotationOffset = *rotationOffset;
        mount->config["rotationOffset"] = Vec3ToJson(*rotationOffset);
    }
}

// Changes only whom the mount follows; unlike MountOnShip it leaves the offsets as the prefab set
// them. The weapon label and the wheel icons use it.
void C_Character::SetMountTarget(int object) const
{
    if (C_Mount* mount = Objects()->GetComponentOf<C_Mount>(object)) mount->targetIndex = owner;
}

int C_Character::CloneChild(int source) const { return Objects()->CloneObject(source, DONT_SAVE_TAG, ""); }

// Loads the components, then initialises them. The object is looked up again in between because
// loading may create further objects and move the pool, which would leave the first pointer
// dangling.
void C_Character::LoadAndStart(int object)
{
    if (GameObject* o = Objects()->GetObject(object)) o->LoadComponents();
    if (GameObject* o = Objects()->GetObject(object)) o->InitializeComponents();
}

void C_Character::LoadShieldShells()
{
    shieldObject = FindChild("Character_Shield");
    // With no original there is nothing to clone, so the copies' indices stay as they were.
    if (shieldObject < 0) return;
    // The mesh fills its bounds only at its own Initialize: at level load this is the origin.
    const C_Mesh* mesh = Objects()->GetComponentOf<C_Mesh>(owner);
    const Vec3 centre = mesh ? mesh->boundCentre : Vec3();
    for (int k = 0; k < SHIELD_COPIES; ++k)
    {
        shieldCopies[k] = CloneChild(shieldObject);
        // The mount is set before LoadAndStart, so the copy's own Load already finds this offset
        // in its configuration.
        MountOnShip(shieldCopies[k], centre, nullptr);
        LoadAndStart(shieldCopies[k]);
    }
}

// Spreads eight marks on a ring round the ship, 45 degrees apart from 22.5 degrees on, so none
// lies straight ahead. Mark 0 lands at x = 300 * sin(22.5) = 115, z = 277 and mark 1 at x = 277, z
// = 115, before the whole ring is tipped by 5 degrees about x.
void C_Character::LoadNavMarks()
{
    navMarkObjects[0] = FindChild("Character_NavArrow_S");
    if (navMarkObjects[0] < 0) return;
    const Mat4 tilt = EulerToMatrix(Vec3(NAV_RING_TILT, 0.0f, 0.0f));
    const Vec3 pitch(NAV_MARK_PITCH, 0.0f, 0.0f);
    for (int k = 0; k < NAV_MARKS; ++k)
    {
        // Mark 0 is the found object itself and the other seven are its clones. By the time the
        // first clone is made, mark 0 has been mounted, hidden and loaded; each clone then gets
        // its own place on the ring.
        if (k > 0) navMarkObjects[k] = CloneChild(navMarkObjects[0]);
        const float a = MATH_PI / 8.0f + static_cast<float>(k) * MATH_PI / 4.0f;
        const Vec3 onRing(NAV_RING_RADIUS * std::sin(a), 0.0f, NAV_RING_RADIUS * std::cos(a));
        MountOnShip(navMarkObjects[k], tilt.TransformDirection(onRing), &pitch);
        SetActive(navMarkObjects[k], false);
        LoadAndStart(navMarkObjects[k]);
    }
}

void C_Character::LoadModelsAndWeapons()
{
    // The lists are emptied first, since a second Load would otherwise append the same objects
    // again.
    bodyModels.clear();
    engineModels.clear();
    weaponObjects.clear();
    const int body = FindChild("Character_Model_Body_Birdo");
    if (body >= 0) bodyModels.push_back(body);
    const int engine = FindChild("Character_Model_Engine_Birdo");
    if (engine >= 0) engineModels.push_back(engine);
    SetActive(body, false);
    SetActive(engine, false);
    for (const char* name : WEAPON_OBJECT_NAMES)
    {
        const int weapon = FindChild(name);
        // A missing weapon keeps its place as a negative index. The list is read by weapon number:
        // with the second one absent, the shotgun must still be entry 3, where skipping the gap
        // would move it to 2.
        weaponObjects.push_back(weapon);
        SetActive(weapon, false);
    }

    // The flags need one entry per weapon before FindUnlockedWeapon searches them. All weapons
    // start unlocked.
    wheel.unlockedWeapons.assign(weaponObjects.size(), true);
    wheel.currentWeapon = wheel.FindUnlockedWeapon(wheel.currentWeapon, 1);
    wheel.shownWeapon = wheel.currentWeapon;
    wheel.previousWeapon = -1;
    bodyModel = 0;
    engineModel = 0;
    // Everything was switched off above, so this leaves just the body, the engine and the shown
    // weapon active. A part that was not found yields no object and is passed over.
    for (const int model : {body, engine, wheel.ShownWeaponObject(weaponObjects)})
    {
        if (GameObject* o = Objects()->GetObject(model)) o->Activate();
    }
    if (C_Mesh* mesh = Objects()->GetComponentOf<C_Mesh>(engine)) mesh->PlayAnimation("Idle", 1.0f, true, false);
}

void C_Character::LoadWeaponLabelAndWheel()
{
    weaponLabelObject = InstantiateChild("Character_UI_Weapon.json", "Character_UI_Weapon");
    SetMountTarget(weaponLabelObject);
    if (C_MeshAlpha* label = Objects()->GetComponentOf<C_MeshAlpha>(weaponLabelObject))
        label->SetSpriteFrame(WeaponLabel(wheel.shownWeapon), 1.0f);
    for (int i = 0; i < WEAPON_COUNT; ++i)
    {
        // The icons share one prefab and one name and differ only by the sprite from WHEEL[i]. A
        // search by name could not tell them apart, so wheelIcons[i] is the way to reach icon i.
        wheelIcons[i] = InstantiateChild("Character_UI_WeaponController.json", "Character_UI_Weapon_Wheel");
        SetMountTarget(wheelIcons[i]);
        if (C_MeshAlpha* icon = Objects()->GetComponentOf<C_MeshAlpha>(wheelIcons[i]))
            icon->SetSpriteFrame(WHEEL[i].sprite, 1.0f);
        SetActive(wheelIcons[i], false);
    }
}

// A single object serves all target markers: one billboard, with as many transforms and voices as
// targetMarkerCount. Both maxcount values come from that field and should stay equal. The
// component pointers are fetched only after the last AddComponent.
void C_Character::LoadTargetMarkers()
{
    ObjectManager* om = Objects();
    targetMarkerObject = om->CreateObject("TargetUI", "", DONT_SAVE_TAG, "", "");
    om->AddComponent(targetMarkerObject, CT_TransformInstance, Json::Value(), Json::Value());
    // The billboard's settings go in as its configuration, which its own Load reads; the
    // level's pass loads it again from the same values.
    Json::Value billboard(Json::objectValue);
    billboard["texture"] = TARGET_MARKER_TEXTURE;
    billboard["color"] = Vec3ToJson(Vec3(1.0f, 0.0f, 0.0f));
    billboard["bDepthTest"] = false;
    billboard["bFixedScale"] = true;
    om->AddComponent(targetMarkerObject, CT_Billboard, billboard, Json::Value());
    om->AddComponent(targetMarkerObject, CT_SoundInstance, Json::Value(), Json::Value());
    if (C_TransformInstance* instances = om->GetComponentOf<C_TransformInstance>(targetMarkerObject))
        instances->maxcount = markers.targetMarkerCount;
    if (C_Billboard* quad = om->GetComponentOf<C_Billboard>(targetMarkerObject)) quad->Load();
    if (C_SoundInstance* voices = om->GetComponentOf<C_SoundInstance>(targetMarkerObject))
    {
        voices->maxcount = markers.targetMarkerCount;
        voices->audioName = TARGET_MARKER_SOUND;
    }
}

// Keeps each group's member list, not the index of its root. A group that could not be built is
// left out, so the result may hold fewer than five entries and its size has to be checked.
void C_Character::LoadShieldParticles()
{
    shieldParticleGroups.clear();
    for (int i = 0; i < SHIELD_PARTICLE_GROUPS; ++i)
    {
        const int group = InstantiateChild("EmitterGroupShield.json", "Shield_Particle");
        const GameObject* root = Objects()->GetObject(group);
        if (root) shieldParticleGroups.push_back(root->members);
    }
}

void C_Character::LoadBannerPieces()
{
    for (const BannerPiece& piece : BANNER_PIECES) this->*piece.field = InstantiateChild(piece.prefab, piece.name);
}

// [SECTION] Lookups

int C_Character::FindChild(const std::string& name) const
{
    // The search runs on every call and a negative index goes back to the caller each time; only
    // the console line is held to one per name.
    const int index = Objects()->FindObjectIndex(name);
    if (index < 0) ReportMissing(name);
    return index;
}

void C_Character::ReportMissing(const std::string& name) const
{
    // Remembers each name already reported. Parts call FindChild during play through ChildFinder,
    // and an absent object would otherwise repeat its warning with every lookup.
    for (const std::string& reported : reportedMissing)
    {
        if (reported == name) return;
    }
    reportedMissing.push_back(name);
    Console::Warning("Character : object \"" + name + "\" not found");
}

int C_Character::InstantiateChild(const std::string& prefab, const std::string& name) const
{
    // Returns -1 in three cases: no level manager, no object made, or an object without
    // components. Callers can therefore treat a broken prefab just like a missing one.
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return -1;
    const int index = levels->InstantiatePrefab(prefab, name, DONT_SAVE_TAG, "");
    GameObject* made = Objects()->GetObject(index);
    if (!made) return -1;
    // The loader has reported a prefab it could not read; what it made of it is an empty
    // object, which stays out of the passes and out of the ship's steps.
    if (HasAnyComponent(*made)) return index;
    made->active = false;
    return -1;
}

// [SECTION] Parts

std::function<int(const std::string&)> C_Character::ChildFinder() const
{
    // The function captures this ship's address, so it must not be kept beyond the call it is
    // built for: the ship may be moved or destroyed.
    return [this](const std::string& name) { return FindChild(name); };
}

std::array<int, ShipContactObjects::SHELLS> C_Character::ShellObjects() const
{
    return {shieldObject, shieldCopies[0], shieldCopies[1], shieldCopies[2], shieldCopies[3]};
}

ShipContactObjects C_Character::ContactObjects() const
{
    return {owner, ShellObjects(), shieldLightObject, damageFeedbackObject, shieldParticleGroups, ChildFinder()};
}

void C_Character::FlashShieldFull(float dt) { contacts.FlashShieldFull(ContactObjects(), dt); }
void C_Character::PlayScrapeSounds() { contacts.PlayScrapeSounds(ContactObjects()); }
void C_Character::UpdateRumble(float dt) { contacts.UpdateRumble(ContactObjects(), dt); }
void C_Character::UpdateDamageFeedback() { contacts.UpdateDamageFeedback(damageFeedbackObject); }

// The order differs from BANNER_PIECES: here both running lights come before the shiny light. All
// five are plain ints, so a swapped pair would still compile and drive the wrong object.
ShipBannerPieces C_Character::BannerPieces() const
{
    return {victoryBannerObject, runningLightObject, runningLight2Object, shinyLightObject, victoryFontObject};
}

void C_Character::UpdateMissionBanner() { banner.Update(BannerPieces(), missionOver, missionWon); }

ShipMarkerObjects C_Character::MarkerObjects() const
{
    ShipMarkerObjects objects{owner, targetMarkerObject, navArrowObject, {}};
    // std::copy does not check the target's length, so the navMarks array must be at least as long
    // as navMarkObjects.
    std::copy(std::begin(navMarkObjects), std::end(navMarkObjects), objects.navMarks.begin());
    return objects;
}

void C_Character::UpdateTargetMarkers(float) { markers.UpdateTargetMarkers(MarkerObjects()); }
void C_Character::ScanForTargets() { markers.ScanForTargets(MarkerObjects()); }
void C_Character::UpdateNavArrows(float) { markers.UpdateNavArrows(MarkerObjects(), controlEnabled && arrivalDone); }
void C_Character::PointNavArrow(const Vec3& point) { ShipMarkers::PointNavArrow(MarkerObjects(), point); }

ShipWeaponObjects C_Character::WeaponObjects() const
{
    ShipWeaponObjects objects{owner, crosshairObject, weaponLabelObject, {}, weaponObjects};
    std::copy(std::begin(wheelIcons), std::end(wheelIcons), objects.wheelIcons.begin());
    return objects;
}

void C_Character::SelectWeapon(int i) { wheel.SelectWeapon(WeaponObjects(), i); }
void C_Character::SetUnlockedWeapons(const std::vector<bool>& flags) { wheel.SetUnlockedWeapons(flags); }
void C_Character::UpdateMouseWeaponCycling() { wheel.UpdateMouseWeaponCycling(WeaponObjects()); }
void C_Character::UpdatePadWeaponSelection(float dt) { wheel.UpdatePadWeaponSelection(WeaponObjects(), dt); }
void C_Character::UpdateCrosshairAim() { wheel.UpdateCrosshairAim(WeaponObjects(), controlEnabled); }

ShipFlightObjects C_Character::FlightObjects() const
{
    // Fetched once because it is used twice: its second entry is passed on its own and the whole
    // array follows.
    const std::array<int, 3> models = ArrivalModels();
    return {owner,           cameraObject,      navRingObject, shadowObject, models[1],
            crosshairObject, whiteScreenObject, models,        ChildFinder()};
}

void C_Character::ThrustersOn() { flight.ThrustersOn(FlightObjects()); }

ShipEndingObjects C_Character::EndingObjects() const
{
    return {owner,
            cameraObject,
            crosshairObject,
            whiteScreenObject,
            ShellObjects(),
            {navRingObject, healthBarObject, healthBarBackObject, energyBarObject, energyBarBackObject, shieldBarObject,
             shieldBarBackObject, weaponLabelObject},
            ChildFinder()};
}

void C_Character::StartVictoryFlyOut()
{
    endings.StartVictoryFlyOut(EndingObjects(), flight.moveMultiplier * flight.moveSpeed);
    SetHUDVisible(false);
}

void C_Character::StartDeathSequence()
{
    // Ends an arrival still in progress before the death sequence takes the ship over.
    flight.arriving = false;
    endings.StartDeathSequence(EndingObjects(), clocks);
    SetHUDVisible(false);
}

void C_Character::UpdateAlways(float dt) { UpdateDeath(dt); }

void C_Character::UpdateDeath(float dt)
{
    const GameObject* self = Owner();
    // The opposite case to Update: this goes on only while the ship's object is inactive. The
    // banner is thus stepped by one of the two paths and not by both, and a pause halts either.
    if (!self || self->active || RunState::Paused()) return;
    // The wreck's own update no longer runs, so the lost mission's banner runs from here.
    UpdateMissionBanner();
    endings.UpdateDeath(EndingObjects(), clocks, controlEnabled, dt);
}

// [SECTION] Frame and editor

void C_Character::Update(float dt)
{
    if (RunState::Paused()) return;
    UpdateFlight(dt);
}

void C_Character::UpdateFlight(float dt)
{
    UpdateEngine(dt);
    UpdateMissionBanner();
    FlashShieldFull(dt);
    const ShipFlightObjects ship = FlightObjects();
    if (!InputManager::Instance()->padConnected) flight.UpdateKeyboardEngine(ship);
    flight.UpdateBoostClock(ship, dt);
    flight.UpdateTurnRates();
    flight.UpdateBoostBurst(ship);
    flight.UpdateThrusterDirection(ship);
    UpdateArrival(dt);
    flight.UpdateNavRing(ship);
    UpdateArrivalCountdown(dt);
    UpdateTargetMarkers(dt);
    UpdateNavArrows(dt);
    PlayScrapeSounds();
    UpdateRumble(dt);
    if (controlEnabled) UpdateControlledFlight(dt);
    flight.CopyToShadow(ship);
    // Stays after the controls: run before them, it would see the body as the previous frame left
    // it.
    flight.LimitSpeed(ship);
    UpdateCrosshairAim();
}

void C_Character::UpdateControlledFlight(float dt)
{
    // Without a body both steering and weapon selection are skipped, while the steps below still
    // run. Pad and mouse exclude each other, so one device flies and selects within a frame.
    if (C_RigidBody* body = ComponentOf<C_RigidBody>(owner))
    {
        // The weapon steps come after the flight: the selection may change the shown model.
        if (InputManager::Instance()->padConnected)
        {
            flight.UpdatePadFlight(FlightObjects(), wheel.wheelOpen, dt, *body);
            UpdatePadWeaponSelection(dt);
        }
        else
        {
            flight.UpdateKeyboardFlight(FlightObjects(), arrivalDone, dt, *body);
            UpdateMouseWeaponCycling();
        }
    }
    // Built after the weapon steps, so it names the models as they stand now.
    const ShipFlightObjects ship = FlightObjects();
    flight.UpdateDeveloperChord(ship);
    flight.UpdateScaleRestore(ship);
    CentreCursor();
}

Json::Value C_Character::Serialize(bool onlyChanged)
{
    Json::Value out(Json::objectValue);
    const auto write = [&](const char* key, float value, float fallback) {
        float base = fallback;
        // The base starts as the class default and is replaced by the prototype's value where
        // there is one. If the prototype says 12, a moveSpeed of 12.00002 is left out and 12.0003
        // is written; a value equal to the class default is still written when the prototype
        // differs.
        if (prototype.isObject()) JsonToFloat(JsonMember(prototype, key), base, key);
        if (!onlyChanged || !SameReal(value, base)) out[key] = static_cast<double>(value);
    };
    // A throwaway ship that is never loaded, made only to read the constructed defaults.
    const C_Character defaults(-1, -1, Json::Value(), Json::Value());
    write("moveSpeed", flight.moveSpeed, defaults.flight.moveSpeed);
    write("moveMultiplier", flight.moveMultiplier, defaults.flight.moveMultiplier);
    write("vertSpeed", flight.vertSpeed, defaults.flight.vertSpeed);
    write("horizontalSpeed", flight.horizontalSpeed, defaults.flight.horizontalSpeed);
    write("maxSpeed", flight.maxSpeed, defaults.flight.maxSpeed);
    return out;
}

// Lets code without a pointer to the ship switch its thrusters on; with no object manager or no
// ship it does nothing.
void ResetPlayerThrusters()
{
    ObjectManager* om = Objects();
    if (C_Character* ship = om ? om->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT) : nullptr) ship->ThrustersOn();
}
