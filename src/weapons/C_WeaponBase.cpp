// The weapon frame every gun is built on: keys, owner and gates, rings, hit scans, effects and beams.
//
// [SECTION] Internal functions
// [SECTION] Keys
// [SECTION] Ring start, owner and fire gates
// [SECTION] Ring sizing, energy and spawned objects
// [SECTION] Hit scan
// [SECTION] Effect groups
// [SECTION] Objects a gun makes
// [SECTION] Projectile ring step
// [SECTION] Flashes and lights
// [SECTION] Beams

#include "weapons/C_WeaponBase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>

#include "audio/C_SoundInstance.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "enemies/C_InvulnerableShield.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "graphics/C_Trail.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionQueries.h"
#include "ship/C_Character.h"
#include "weapons/C_WeaponEnergy.h"

namespace
{
// [SECTION] Internal functions
constexpr float LIGHT_DIFFUSE_SHARE = 0.5f;    // Slot lights glow at half the shot's colour
constexpr float LIGHT_SPECULAR_DIVISOR = 3.0f; // and shine at a third of it
constexpr float LIGHT_C1 = 0.0025f;            // Linear falloff per unit of distance

Json::Value Null() { return Json::Value(); }

// Does nothing on an object without a mesh component, so the mesh has to be added first, as
// MakeProjectileObject and MakeFlashObject do.
void SetEmissiveSphere(int object, const Vec3& color)
{
    if (C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(object))
    {
        mesh->mesh = "sphere.obj";
        mesh->emissive = color;
    }
}

// A number the checked reader accepted, as the data wrote it (1e39 stays 1e+39, not inf).
std::string ValueText(const Json::Value& value)
{
    std::ostringstream text;
    text << value.asDouble();
    return text.str();
}
} // namespace

// [SECTION] Keys
void C_WeaponBase::Load() { ReadBaseKeys(); }

// A null config leaves all five defaults standing. Lifespan must be positive because ring sizes
// are worked out from it; velocity and the energy values may be zero or negative.
void C_WeaponBase::ReadBaseKeys()
{
    if (config.isNull()) return;
    ReadFinite("velocity", velocity);
    ReadPositive("lifespan", lifespan);
    ReadFinite("onHitEnergyGain", onHitEnergyGain);
    ReadFinite("onFireEnergyGain", onFireEnergyGain);
    ReadFinite("onFireEnergyCost", onFireEnergyCost);
}

// Writes the same five keys that ReadBaseKeys takes, so a key added to one of them belongs in the
// other too.
Json::Value C_WeaponBase::BaseKeys() const
{
    Json::Value out(Json::objectValue);
    out["velocity"] = velocity;
    out["lifespan"] = lifespan;
    out["onHitEnergyGain"] = onHitEnergyGain;
    out["onFireEnergyGain"] = onFireEnergyGain;
    out["onFireEnergyCost"] = onFireEnergyCost;
    return out;
}

// The settings members refer to the gun's own variables, so values land there although settings
// itself is const. Lifespan only has to be finite here, unlike in ReadBaseKeys, while firerate
// must still be positive.
void C_WeaponBase::ReadBeamKeys(const BeamSettings& settings)
{
    if (config.isNull()) return;
    ReadColor(settings.color);
    ReadFinite("velocity", velocity);
    ReadFinite("lifespan", lifespan);
    ReadPositive("firerate", settings.firerate);
    ReadFinite("size", settings.size);
    ReadFinite("damage", settings.damage);
    ReadString(config, "lasermesh", settings.lasermesh);
}

Json::Value C_WeaponBase::BeamKeys(float firerate, float size, float damage, const Vec3& color) const
{
    Json::Value out(Json::objectValue);
    out["velocity"] = velocity;
    out["lifespan"] = lifespan;
    out["firerate"] = firerate;
    out["size"] = size;
    out["damage"] = damage;
    Json::Value rgb(Json::arrayValue);
    rgb.append(color.x);
    rgb.append(color.y);
    rgb.append(color.z);
    out["color"] = rgb;
    return out;
}

// Reads into a copy first, so value keeps its number when the key gives nothing usable. A number
// like 1e39 is too big for a float and turns into infinity; it is refused here with a warning.
void C_WeaponBase::ReadFinite(const char* key, float& value)
{
    float read = value;
    if (!ReadFloat(config, key, read)) return;
    if (std::isfinite(read))
    {
        value = read;
        return;
    }
    const GameObject* self = Owner();
    Console::Warning(std::string("Weapon : \"") + (self ? self->name : std::string()) + "\" key \"" + key +
                     "\" value " + ValueText(JsonMember(config, key)) + " is not finite, kept " +
                     std::to_string(value));
}

// Works like ReadFinite but also refuses zero and negatives. Firerate needs this because
// BoundedRing divides by it: a rate of 0 would make the quotient infinite.
void C_WeaponBase::ReadPositive(const char* key, float& value)
{
    float read = value;
    if (!ReadFloat(config, key, read)) return;
    if (std::isfinite(read) && read > 0.0f)
    {
        value = read;
        return;
    }
    const GameObject* self = Owner();
    Console::Warning(std::string("Weapon : \"") + (self ? self->name : std::string()) + "\" key \"" + key +
                     "\" value " + ValueText(JsonMember(config, key)) + " is not positive, kept " +
                     std::to_string(value));
}

void C_WeaponBase::ReadColor(Vec3& color) { ReadVec3(config, "color", color); }

void C_WeaponBase::ReadGunKeys(Vec3& color, float& firerate)
{
    if (config.isNull()) return;
    ReadColor(color);
    ReadBaseKeys();
    ReadPositive("firerate", firerate);
}

// [SECTION] Ring start, owner and fire gates
void C_WeaponBase::StartRing(ProjectileRing& ring, const std::vector<std::vector<int>>& groups)
{
    // ringSize must be final and not negative by now, since the cast to size_t would turn a
    // negative into a huge count. Both arrays get one zeroed entry per slot.
    ring.projectileVelocities.assign(static_cast<size_t>(ring.ringSize), Vec3());
    ring.projectileLifetimes.assign(static_cast<size_t>(ring.ringSize), 0.0f);
    HideRing(ring.projectileObject, ring.slotLights, groups);
    CopyOwnerSides();
}

// The shooter is the object this gun's mount points at, looked up afresh on each call. -1 covers
// both a gun without a mount and a target that no longer exists; callers pass it on to the object
// manager and test the result for null.
int C_WeaponBase::OwnerObject() const
{
    const C_Mount* mount = ObjectManager::Instance()->GetComponentOf<C_Mount>(owner);
    if (!mount || !ObjectManager::Instance()->GetObject(mount->targetIndex)) return -1;
    return mount->targetIndex;
}

// An instanced collider on the shooter wins over a plain one, and with neither the gun keeps the
// sides it had. This is a copy, so a later change on the shooter's collider reaches the gun only
// when this runs again.
void C_WeaponBase::CopyOwnerSides()
{
    ObjectManager* om = ObjectManager::Instance();
    const int from = OwnerObject();
    if (const C_ColliderInstance* instances = om->GetComponentOf<C_ColliderInstance>(from))
    {
        ownerKind = instances->weaponOwner;
        targetKinds = instances->weaponTargetKinds;
    }
    else if (const C_Collider* collider = om->GetComponentOf<C_Collider>(from))
    {
        ownerKind = collider->weaponOwner;
        targetKinds = collider->weaponTargetKinds;
    }
}

// Open for as long as the left button is pressed or held, or the right trigger is anywhere off
// zero. Control is read from the player's ship, but the tag is tested on whatever carries this
// gun, so both must agree.
bool C_WeaponBase::PlayerFireGateOpen() const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Character* ship = om->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT);
    const GameObject* self = Owner();
    const GameObject* shooter = om->GetObject(OwnerObject());
    const InputManager* input = InputManager::Instance();
    if (!ship || !ship->controlEnabled || !self || self->pendingDestroy || !shooter || !input) return false;
    // This is a substring match: the shooter's tag may hold more text than PLAYER_TAG.
    if (shooter->tag.find(PLAYER_TAG) == std::string::npos) return false;
    const KeyState left = input->mouseButtons[MOUSE_LEFT];
    return left == KEY_PRESSED || left == KEY_HELD || input->rightTrigger != 0.0f;
}

// Pad B counts only in its KEY_PRESSED state, not while held, so this gate suits single shots
// rather than sustained fire. The ship's controlEnabled flag plays no part here.
bool C_WeaponBase::SecondaryFireGateOpen() const
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* self = Owner();
    const GameObject* shooter = om->GetObject(OwnerObject());
    const InputManager* input = InputManager::Instance();
    if (!self || self->pendingDestroy || !shooter || !input) return false;
    if (shooter->tag.find(PLAYER_TAG) == std::string::npos) return false;
    return input->IsMousePressed(MOUSE_RIGHT) || input->padButtons[PAD_B] == KEY_PRESSED;
}

float C_WeaponBase::TimeScale() { return FrameTimer::TimeScale(); }

// [SECTION] Ring sizing, energy and spawned objects
int C_WeaponBase::RingSize(float firerate) const { return RingSizeOf("lifespan", lifespan, firerate); }

// For rings whose slots live for some span other than lifespan; spanName is used only in the
// warning text.
int C_WeaponBase::RingSizeOf(const char* spanName, float span, float firerate) const
{
    return BoundedRing(spanName, span, firerate, 1);
}

// Sizes the ring in whole fans, so the slot count divides evenly by shots.
int C_WeaponBase::FanRingSize(float firerate, int shots) const
{
    return BoundedRing("lifespan", lifespan, firerate, shots);
}

// Firerate acts as the time between shots, so span / firerate is how many fans go out while one is
// alive. One more is added so that a slot comes round again only after its shot has run its span.
// With span 2, firerate 0.5 and 3 shots the quotient is 4, which gives 5 fans and 15 slots if the
// limit allows it.
int C_WeaponBase::BoundedRing(const char* spanName, float span, float firerate, int shots) const
{
    const int perFan = std::max(shots, 1);
    // Rounding down keeps mostFans * perFan within the limit: a limit of 100 with fans of 3 would
    // give 33 fans, 99 slots.
    const int mostFans = MAX_RING_SLOTS / perFan;
    // The quotient stays in 32-bit floats: in double a slot can come out different.
    const float quotient = span / firerate;
    // The strict upper test leaves room for the added fan: the largest quotient let through
    // truncates to mostFans - 1. The tests must come before the cast, since converting NaN or an
    // out-of-range float to int is undefined.
    if (std::isfinite(quotient) && quotient >= 0.0f && quotient < static_cast<float>(mostFans))
        return (static_cast<int>(quotient) + 1) * perFan;
    const GameObject* self = Owner();
    // A finite negative quotient falls back to a single fan; NaN, either infinity and anything too
    // large take the maximum.
    const int bounded = (std::isfinite(quotient) && quotient < 0.0f ? 1 : mostFans) * perFan;
    Console::Warning(std::string("Weapon : \"") + (self ? self->name : std::string()) + "\" ring of " + spanName + " " +
                     std::to_string(span) + " / firerate " + std::to_string(firerate) + " bounded to " +
                     std::to_string(bounded) + " slots");
    return bounded;
}

// Zero when the shooter has no plain rigid body, which includes a shooter that carries only
// instanced bodies.
Vec3 C_WeaponBase::OwnerVelocity() const
{
    const C_RigidBody* body = ObjectManager::Instance()->GetComponentOf<C_RigidBody>(OwnerObject());
    return body ? body->velocity : Vec3();
}

C_WeaponEnergy* C_WeaponBase::OwnerEnergy() const
{
    return ObjectManager::Instance()->GetComponentOf<C_WeaponEnergy>(OwnerObject());
}

void C_WeaponBase::GainEnergy() const
{
    if (C_WeaponEnergy* energy = OwnerEnergy()) energy->Gain(onFireEnergyGain);
}

// A shooter without an energy component gets true, so its guns fire free of charge; otherwise
// TryConsume decides.
bool C_WeaponBase::PayFireCost() const
{
    C_WeaponEnergy* energy = OwnerEnergy();
    return !energy || energy->TryConsume(onFireEnergyCost);
}

// Belongs after the last AddComponent and field assignment, so that LoadComponents reaches the
// finished object. MakeVoicedRecords does not call it, because MakeProjectileObject still has a
// mesh to add.
void C_WeaponBase::LoadIfSpawned(int object)
{
    const LevelManager* levels = LevelManager::Instance();
    GameObject* made = ObjectManager::Instance()->GetObject(object);
    if (levels && levels->InitOnSpawn && made) made->LoadComponents();
}

// [SECTION] Hit scan
bool C_WeaponBase::InTargetKinds(const std::vector<int>& kinds, int kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// An object without the shield component counts as unshielded, and a broken shield no longer
// holds.
bool C_WeaponBase::ShieldHolds(int object)
{
    const C_InvulnerableShield* shield = ObjectManager::Instance()->GetComponentOf<C_InvulnerableShield>(object);
    return shield && !shield->broken;
}

int C_WeaponBase::ObjectCount() { return ObjectManager::Instance()->ObjectCount(); }

// Collects candidates only; the exact tests are SweepObject and SweepInstance. With a collision
// manager its sweep picks them, otherwise everything is listed. Instance -1 stands for the object
// itself, so object 7 with two instances yields {7, -1}, {7, 0} and {7, 1}.
void C_WeaponBase::ScanTargets(const HitScanStep& step, std::vector<SweepTarget>& targets)
{
    if (CollisionManager* cm = CollisionManager::Instance())
    {
        cm->SweepSegment(step.point, step.objectStep, step.instanceStep, targets);
        return;
    }
    targets.clear();
    const int count = ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        targets.push_back({object, -1});
        for (int j = 0; j < InstanceCount(object); ++j) targets.push_back({object, j});
    }
}

// Sorts an object by its pair of components. The plain pair is tested first and settles the
// matter: an object carrying both pairs is never scanned as instances, even when TargetsObject
// turns it down.
C_WeaponBase::ScanTarget C_WeaponBase::ScanKind(int object) const
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om->GetObject(object);
    if (!o || !o->active) return ScanTarget::None;
    if (o->HasComponent(CT_Collider) && o->HasComponent(CT_RigidBody))
        return TargetsObject(object) ? ScanTarget::Object : ScanTarget::None;
    if (o->HasComponent(CT_ColliderInstance) && o->HasComponent(CT_RigidBodyInstance))
        return TargetsInstances(object) ? ScanTarget::Instances : ScanTarget::None;
    return ScanTarget::None;
}

// The collider's weaponOwner must be among the targetKinds copied from the shooter. An unbroken
// shield also rules the object out; TargetsInstances has no such test.
bool C_WeaponBase::TargetsObject(int object) const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* collider = om->GetComponentOf<C_Collider>(object);
    if (!collider || !InTargetKinds(targetKinds, collider->weaponOwner) || collider->disabled) return false;
    return !ShieldHolds(object);
}

bool C_WeaponBase::TargetsInstances(int object) const
{
    const C_ColliderInstance* collider = ObjectManager::Instance()->GetComponentOf<C_ColliderInstance>(object);
    return collider && InTargetKinds(targetKinds, collider->weaponOwner) && !collider->disabled;
}

// Takes the smaller of the configured and the real count, so an index below the result is valid in
// the records: maxcount 10 with 4 records gives 4. Collider and body arrays may be shorter still
// and need their own check.
int C_WeaponBase::InstanceCount(int object)
{
    const C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(object);
    return records ? std::min(records->maxcount, static_cast<int>(records->instances.size())) : 0;
}

bool C_WeaponBase::SweepObject(const HitScanStep& step, int object) const
{
    return SweepAgainstObject(step.point, step.objectStep, 0.0f, object);
}

bool C_WeaponBase::SweepInstance(const HitScanStep& step, int object, int instance) const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(object);
    const C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(object);
    const C_RigidBodyInstance* bodies = om->GetComponentOf<C_RigidBodyInstance>(object);
    const size_t j = static_cast<size_t>(instance);
    // The instance must be below InstanceCount(object), because the record lookup after this
    // relies on it. A negative one, such as the -1 of a whole-object target, becomes a huge size_t
    // and is refused here.
    if (!records || !colliders || !bodies || j >= colliders->instanceColliders.size() || j >= bodies->bodies.size())
        return false;
    const InstanceTransform& record = records->instances[j];
    // An inactive record is a free slot. A pending one counts as a hit only if the step asks for
    // it.
    if (!record.active || (record.pending && !step.includePending)) return false;
    return SweepAgainstInstance(step.point, step.instanceStep, colliders->instanceColliders[j],
                                bodies->bodies[j].velocity, 0.0f);
}

// [SECTION] Effect groups
void C_WeaponBase::PlayEffectGroup(const std::vector<int>& members, const Vec3& position, const Vec3* colour)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const int member : members)
    {
        GameObject* o = om->GetObject(member);
        if (!o) continue;
        // The position goes in before InitializeComponents, so a component that reads the
        // transform there starts at the new place.
        if (C_Transform* transform = om->GetComponentOf<C_Transform>(member)) transform->position = position;
        o->InitializeComponents();
        C_Particle* particle = om->GetComponentOf<C_Particle>(member);
        if (particle && colour)
        {
            // Written after InitializeComponents so that nothing set there can replace the
            // colours. With all four bounds equal there is no range between minimum and maximum
            // and no shift from start to end.
            particle->minColorStart = *colour;
            particle->maxColorStart = *colour;
            particle->minColorEnd = *colour;
            particle->maxColorEnd = *colour;
        }
        o->active = true;
    }
}

// Each member is initialised first and hidden second, so it ends up inactive whatever initialising
// did to the flag.
void C_WeaponBase::StopEffectGroup(const std::vector<int>& members)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const int member : members)
    {
        GameObject* o = om->GetObject(member);
        if (!o) continue;
        o->InitializeComponents();
        o->active = false;
    }
}

// Returns a copy of the root's member list, not the root itself, so callers place and switch the
// members one by one. An empty list means no level manager, no object made, or a prefab without
// members.
std::vector<int> C_WeaponBase::InstantiateEffectGroup(const char* prefab, const char* name)
{
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return {};
    const GameObject* root =
        ObjectManager::Instance()->GetObject(levels->InstantiatePrefab(prefab, name, DONT_SAVE_TAG, ""));
    return root ? root->members : std::vector<int>();
}

// The result has count entries even on failure, so it can be indexed by slot. The first empty
// group ends the loop: with count 8 and a failure on the third, entries 0 and 1 are filled and 2
// to 7 stay empty. A negative count gives no entries.
std::vector<std::vector<int>> C_WeaponBase::InstantiateEffectGroups(const char* prefab, const char* name, int count)
{
    std::vector<std::vector<int>> groups(static_cast<size_t>(std::max(count, 0)));
    for (std::vector<int>& group : groups)
    {
        group = InstantiateEffectGroup(prefab, name);
        if (group.empty()) break;
    }
    return groups;
}

// [SECTION] Objects a gun makes
int C_WeaponBase::MakeProjectileObject(int slots, const Vec3& color, const char* voiceName)
{
    const int object = MakeVoicedRecords("Laser", slots, voiceName);
    ObjectManager::Instance()->AddComponent(object, CT_Mesh, Null(), Null());
    SetEmissiveSphere(object, color);
    return object;
}

// Records and voices get the same number of slots, because ring slot i flies as record i and
// sounds as voice i; FlyRingSlot relies on this match.
int C_WeaponBase::MakeVoicedRecords(const char* name, int slots, const char* voiceName)
{
    ObjectManager* om = ObjectManager::Instance();
    const int object = om->CreateObject(name, "", DONT_SAVE_TAG, "", "");
    om->AddComponent(object, CT_TransformInstance, Null(), Null());
    om->AddComponent(object, CT_SoundInstance, Null(), Null());
    if (C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(object)) records->maxcount = slots;
    if (C_SoundInstance* voices = om->GetComponentOf<C_SoundInstance>(object))
    {
        voices->maxcount = slots;
        voices->audioName = voiceName;
    }
    return object;
}

void C_WeaponBase::AddShotTrails(int object, const Vec3& color, float width, float taper, int samples, bool cross)
{
    ObjectManager* om = ObjectManager::Instance();
    om->AddComponent(object, CT_Trail, Null(), Null());
    C_Trail* trail = om->GetComponentOf<C_Trail>(object);
    if (!trail) return;
    trail->color = color;
    trail->width = width;
    trail->taper = taper;
    trail->sampleCapacity = samples;
    trail->cross = cross;
}

// The flash is a single object with its own transform, meant to be reused: ShrinkFlash moves,
// shrinks and hides it but does not destroy it.
int C_WeaponBase::MakeFlashObject(const Vec3& color)
{
    ObjectManager* om = ObjectManager::Instance();
    const int object = om->CreateObject("MuzzleFlash", "", DONT_SAVE_TAG, "", "");
    om->AddComponent(object, CT_Transform, Null(), Null());
    om->AddComponent(object, CT_Mesh, Null(), Null());
    SetEmissiveSphere(object, color);
    LoadIfSpawned(object);
    return object;
}

// The light at index i belongs to ring slot i; FlySlot and SetSlotLight depend on that order. With
// no slots the list is empty, which both accept.
std::vector<int> C_WeaponBase::MakeSlotLights(int slots, const Vec3& color, const char* name)
{
    ObjectManager* om = ObjectManager::Instance();
    std::vector<int> lights;
    for (int i = 0; i < slots; ++i)
    {
        const int light = om->CreateObject(name, "", DONT_SAVE_TAG, "", "");
        om->AddComponent(light, CT_Transform, Null(), Null());
        om->AddComponent(light, CT_LightPoint, Null(), Null());
        if (C_LightPoint* point = om->GetComponentOf<C_LightPoint>(light))
        {
            // A shot colour of (1, 0.6, 0) gives a diffuse of (0.5, 0.3, 0) and a specular of
            // about (0.33, 0.2, 0).
            point->diffuse = color * LIGHT_DIFFUSE_SHARE;
            point->specular = color / LIGHT_SPECULAR_DIVISOR;
            point->c1 = LIGHT_C1;
        }
        LoadIfSpawned(light);
        lights.push_back(light);
    }
    return lights;
}

// [SECTION] Projectile ring step
InstanceTransform* C_WeaponBase::FlySlot(C_TransformInstance* records, int slot, const std::vector<Vec3>& velocities,
                                         const std::vector<int>& lights, float step)
{
    const size_t i = static_cast<size_t>(slot);
    // Missing records, a bad index or an idle slot all end in null, which FlyRingSlot hands on as
    // flown.record, so its callers must test that before using the slot.
    if (!records || slot < 0 || i >= records->instances.size() || i >= velocities.size()) return nullptr;
    InstanceTransform& record = records->instances[i];
    if (!record.active) return nullptr;
    record.position += velocities[i] * step;
    ObjectManager* om = ObjectManager::Instance();
    // Lights are optional: a slot beyond the end of the list flies without one.
    C_Transform* light = om && i < lights.size() ? om->GetComponentOf<C_Transform>(lights[i]) : nullptr;
    if (light) light->position = record.position;
    return &record;
}

C_WeaponBase::FlownSlot C_WeaponBase::FlyRingSlot(ProjectileRing& ring, int slot, float dt, float timeScale,
                                                  bool voiced) const
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(ring.projectileObject);
    FlownSlot flown;
    // The step is scaled by timeScale here, so dt must come in unscaled or slow motion would apply
    // twice.
    flown.record = FlySlot(records, slot, ring.projectileVelocities, ring.slotLights, dt * timeScale);
    if (!flown.record) return flown;
    // Indexing without a check is fine at this point, since FlySlot returned a record only after
    // testing the slot against this array.
    flown.velocity = ring.projectileVelocities[static_cast<size_t>(slot)];
    // The voice is requested again on each step, at the position after the move, with the slot
    // number as the voice number.
    if (voiced)
        if (C_SoundInstance* voices = om->GetComponentOf<C_SoundInstance>(ring.projectileObject))
            voices->RequestVoice(slot, flown.record->position);
    // The length follows the gun's configured velocity, not the slot's own, so shots of one gun
    // stretch alike whatever their slot velocities. At a timeScale of 0.5 both the distance flown
    // and the stretch are halved.
    flown.record->scale.z = velocity * timeScale * STRETCH_PER_SPEED;
    return flown;
}

// Expires below zero, not at zero: a lifetime of 0.5 with steps of 0.25 goes to 0.25, then 0, and
// returns true on the third call at -0.25. It only counts; hiding the slot is RetireRingSlot's
// work. A slot out of range never expires.
bool C_WeaponBase::RunDownLifetime(ProjectileRing& ring, int slot, float step)
{
    const size_t i = static_cast<size_t>(slot);
    if (slot < 0 || i >= ring.projectileLifetimes.size()) return false;
    ring.projectileLifetimes[i] -= step;
    return ring.projectileLifetimes[i] < 0.0f;
}

// Velocity and lifetime keep their old values, which does no harm because FlySlot skips an
// inactive record. A new shot has to set both again.
void C_WeaponBase::RetireRingSlot(const ProjectileRing& ring, int slot)
{
    C_TransformInstance* records =
        ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(ring.projectileObject);
    if (records && slot >= 0 && static_cast<size_t>(slot) < records->instances.size())
        records->instances[static_cast<size_t>(slot)].active = false;
    SetSlotLight(ring.slotLights, slot, false);
}

// Effect members are only switched off here, without the InitializeComponents call that
// StopEffectGroup makes.
void C_WeaponBase::HideRing(int projectileObject, const std::vector<int>& lights,
                            const std::vector<std::vector<int>>& groups)
{
    if (C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(projectileObject))
        for (InstanceTransform& record : records->instances) record.active = false;
    for (const int light : lights) SetObjectActive(light, false);
    for (const std::vector<int>& group : groups)
        for (const int member : group) SetObjectActive(member, false);
}

// [SECTION] Flashes and lights
void C_WeaponBase::SetObjectActive(int object, bool on)
{
    if (GameObject* o = ObjectManager::Instance()->GetObject(object)) o->active = on;
}

// A slot without a light is ignored, so guns with no lights can go through RetireRingSlot as well.
void C_WeaponBase::SetSlotLight(const std::vector<int>& lights, int slot, bool on)
{
    if (slot >= 0 && static_cast<size_t>(slot) < lights.size()) SetObjectActive(lights[static_cast<size_t>(slot)], on);
}

// The flash runs on its scale: a gun starts it by giving it a positive scale, and each call takes
// step off. From 1 with a step of 0.4 it goes to 0.6, 0.2 and -0.2, and the fourth call hides it
// and sets the scale to exactly zero.
void C_WeaponBase::ShrinkFlash(int flashObject, int weaponObject, float step, float side, float ahead)
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* flash = om->GetComponentOf<C_Transform>(flashObject);
    if (!flash) return;
    // Testing x alone is enough when the scale starts equal on all axes, since each loses the same
    // step.
    if (flash->scale.x > 0.0f)
    {
        flash->scale -= Vec3(step, step, step);
        // The flash is placed anew from the weapon's current axes on each call, so it stays at the
        // muzzle while the ship turns.
        if (const C_Transform* weapon = om->GetComponentOf<C_Transform>(weaponObject))
            flash->position = weapon->position + weapon->axisX * side + weapon->axisZ * ahead;
        return;
    }
    SetObjectActive(flashObject, false);
    flash->scale = Vec3();
}

// [SECTION] Beams
void C_WeaponBase::ScanBeam(const BeamRay& ray, int& hitObject, float& hitDistance, std::vector<ColliderRef>& crossed)
{
    ObjectManager* om = ObjectManager::Instance();
    // Plain objects compete for the single hit, while crossed collects each instance the beam
    // meets. hitObject and hitDistance stay untouched when no plain object is hit, and crossed is
    // added to, not cleared, so the caller must prepare all three. Target kinds and shields are
    // not consulted in this scan.
    float nearestCentre = FLT_MAX;
    const int count = om->ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        const GameObject* o = om->GetObject(object);
        if (!o || !o->active || object == ray.skip || (o->pendingDestroy && !ray.includePending)) continue;
        const C_Collider* collider = om->GetComponentOf<C_Collider>(object);
        const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(object);
        if (collider && body)
        {
            float distance = 0.0f;
            const C_Transform* at = om->GetComponentOf<C_Transform>(object);
            if (!at || !RaycastCollider(distance, *collider, body->velocity * ray.dt, ray.origin, ray.direction,
                                        ray.radius, ray.length))
                continue;
            // Meant: the collider whose centre is nearest the muzzle wins, not the first one met,
            // so a beam among long bodies stops by their centres and never jumps along one.
            const float centre = Length(at->position - ray.origin);
            // A body with its centre 50 away and hit at 45 beats one with its centre 80 away but
            // hit at 20. On equal centres the object met first stays.
            if (centre >= nearestCentre) continue;
            nearestCentre = centre;
            hitDistance = distance;
            hitObject = object;
            // An object with a plain collider and body is finished here; any instances it also
            // carries are not looked at.
            continue;
        }
        const C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(object);
        const C_RigidBodyInstance* bodies = om->GetComponentOf<C_RigidBodyInstance>(object);
        const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(object);
        if (!colliders || !bodies || !records) continue;
        // The three arrays can differ in length, so only indices present in all of them are
        // visited.
        const int live = std::min({InstanceCount(object), static_cast<int>(colliders->instanceColliders.size()),
                                   static_cast<int>(bodies->bodies.size())});
        for (int i = 0; i < live; ++i)
        {
            if (records->IsInstanceFree(i)) continue;
            const size_t j = static_cast<size_t>(i);
            float distance = 0.0f;
            // The distance is dropped: crossed lists instances in object and index order, not from
            // near to far.
            if (RaycastInstance(distance, colliders->instanceColliders[j], bodies->bodies[j].velocity * ray.dt,
                                ray.origin, ray.direction, ray.radius, ray.length))
                crossed.push_back(ColliderRef{object, i});
        }
    }
}

// Turns the local z axis by angles. Only the sign of sense matters after normalising: positive
// points forward, negative backward; zero would leave no direction.
Vec3 C_WeaponBase::BeamDirection(const Vec3& angles, float sense)
{
    return EulerToMatrix(angles).TransformDirection(Vec3(0.0f, 0.0f, sense)).Normalize();
}

// The position comes in as the beam's start and leaves as its middle, so calling this twice on the
// same position shifts it again. Half the length as z scale suits a mesh reaching one unit to each
// side of its centre: from the origin with v = (0, 0, 100) the middle is (0, 0, 50) and the z
// scale 50.
void C_WeaponBase::StretchBeam(Vec3& position, Vec3& scale, Vec3& rotation, const Vec3& v, float width)
{
    position += v / 2.0f;
    scale = Vec3(width, width, Length(v) / 2.0f);
    rotation = DirectionToEuler(v);
}

// Unlike PlayEffectGroup this does not initialise the members, so it can be called on each step to
// move a running effect without restarting it.
void C_WeaponBase::ShowGroupAt(const std::vector<int>& members, const Vec3& position)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const int member : members)
    {
        if (C_Transform* transform = om->GetComponentOf<C_Transform>(member)) transform->position = position;
        SetObjectActive(member, true);
    }
}
