/*
 * Fires a spherical field that grows, holds and collapses while it slows what it reaches. One
 * field lives at a time: Fire sets fieldAlive and refuses a new one until EndField clears it,
 * though each field takes the next ring slot. StepField drives the frame in a fixed order: it
 * changes the radius, shapes the three shells, tests the ship for the audio mode, slows objects,
 * and then checks for the end. Targets given a shader offset are noted in slowedTargets, so that
 * ClearOffsets can set them back when the field ends or the weapon is initialized again.
 */
#include "weapons/C_WeaponTimeDilationGun.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr const char* FIELD_PREFAB = "EmitterGroupTime.json";
constexpr const char* FIELD_MESH = "Hexagon.obj";
constexpr const char* FIELD_TEXTURE = "fx_timeDilation.png";
constexpr float FIRST_GROWTH = 200.0f; // Radius step of a field's first frame
constexpr float COLLAPSE_TIME = 1.0f;  // Seconds of field life left when it starts to collapse
constexpr float PULSE_PEAK = 500.0f;   // Shader offset at the start of each pulse
constexpr float PULSE_FALL = 0.25f;    // Seconds the pulse takes to fall to 0
constexpr int UNSLOWED_KIND_A = 2;     // Sides whose bodies the field never slows
constexpr int UNSLOWED_KIND_B = 3;
const Vec3 SHELL_GLOW(1.25f, 1.0f, 1.5f);      // Emissive colour of the glowing shell
const Vec3 SHELL_DIFFUSE(10.0f, 10.0f, 10.0f); // Diffuse of the distorting shells

ObjectManager& Objects() { return *ObjectManager::Instance(); }

// Packs a target into one number: the object in the upper 32 bits, the instance plus one in the
// lower. The shift by one lets -1, the body itself, become 0: object 5 gives 5 * 2^32 for its body
// and 5 * 2^32 + 3 for instance 2. The casts through 32 bits keep a negative value from spilling
// over into the other half.
std::uint64_t TargetKey(int object, int instance)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(object)) << 32) |
           static_cast<std::uint32_t>(instance + 1);
}

// One shell: records for every ring slot and a hexagon mesh the caller colours.
int MakeShell(int slots)
{
    // Only sets the shell up and returns its id. Load adds the colours and textures next and calls
    // LoadIfSpawned after that, so the mesh name and record count are in place by then.
    ObjectManager& om = Objects();
    const int object = om.CreateObject("Laser", "", DONT_SAVE_TAG, "", "");
    om.AddComponent(object, CT_TransformInstance, Json::Value(), Json::Value());
    om.AddComponent(object, CT_Mesh, Json::Value(), Json::Value());
    if (C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(object)) records->maxcount = slots;
    if (C_Mesh* mesh = om.GetComponentOf<C_Mesh>(object)) mesh->mesh = FIELD_MESH;
    return object;
}

// Gives null for a missing component or an index outside the list, so callers can test one
// pointer. The pointer leads into the vector and must not be kept across anything that could
// resize it.
InstanceTransform* Record(int object, int instance)
{
    C_TransformInstance* records = Objects().GetComponentOf<C_TransformInstance>(object);
    if (!records || instance < 0 || static_cast<size_t>(instance) >= records->instances.size()) return nullptr;
    return &records->instances[static_cast<size_t>(instance)];
}

// Tests the centre where it is and where one step would take it, but not the path between. With
// reach 10, centre 0, step 5 and a position at 14 along the same axis, the first distance of 14
// fails and the second of 9 passes. Squared lengths avoid a square root.
bool InReach(const Vec3& position, const Vec3& centre, const Vec3& step, float reach)
{
    const float limit = reach * reach;
    return Dot(position - centre, position - centre) <= limit ||
           Dot(position - centre - step, position - centre - step) <= limit;
}

// The two excluded kinds win over the target list: with targets 1 and 2, kind 1 can be slowed and
// kind 2 cannot.
bool SlowableKind(int kind, const std::vector<int>& targets)
{
    return kind != UNSLOWED_KIND_A && kind != UNSLOWED_KIND_B &&
           std::find(targets.begin(), targets.end(), kind) != targets.end();
}
} // namespace

void C_WeaponTimeDilationGun::Load()
{
    if (!config.isNull())
    {
        ReadPositive("firerate", firerate);
        ReadFinite("secondarylifespan", secondarylifespan);
        ReadFinite("EffectRadius", EffectRadius);
        ReadFinite("SlowCoefficient", SlowCoefficient);
        ReadFinite("velocity", velocity);
        ReadFinite("onHitEnergyGain", onHitEnergyGain);
        ReadFinite("onFireEnergyGain", onFireEnergyGain);
        ReadFinite("onFireEnergyCost", onFireEnergyCost);
    }
    // Uses the values just read, so it must stay below the config block. The shells and effect
    // groups created next all take their slot count from it.
    ringSize = RingSizeOf("secondarylifespan", secondarylifespan, firerate);
    ObjectManager& om = Objects();
    // All three shells hold a record per slot: the field uses record a of each.
    for (int& shell : fieldObjects) shell = MakeShell(ringSize);
    if (C_Mesh* glow = om.GetComponentOf<C_Mesh>(fieldObjects[0]))
    {
        glow->emissiveTexture = FIELD_TEXTURE;
        glow->emissive = SHELL_GLOW;
    }
    // Shell 0 glows and the rest distort. ShapeShells addresses shells 1 and 2 by number, so
    // FIELD_OBJECTS must not drop below 3.
    for (int k = 1; k < FIELD_OBJECTS; ++k)
    {
        C_Mesh* distort = om.GetComponentOf<C_Mesh>(fieldObjects[k]);
        if (!distort) continue;
        distort->diffuseTexture = FIELD_TEXTURE;
        distort->diffuse = SHELL_DIFFUSE;
        distort->bDistort = true;
    }
    // Comes last for the shells, once their mesh, colours and distortion flag are all set.
    for (const int shell : fieldObjects) LoadIfSpawned(shell);
    effectGroups = InstantiateEffectGroups(FIELD_PREFAB, "Singularity_Particle", ringSize);
}

// Needs the ring size, shells and groups from Load. It also sets the cooldown to 0, so the weapon
// can fire immediately after a restart.
void C_WeaponTimeDilationGun::Initialize()
{
    projectileVelocities.assign(static_cast<size_t>(ringSize), Vec3());
    projectileLifetimes.assign(static_cast<size_t>(ringSize), 0.0f);
    fieldStates.assign(static_cast<size_t>(ringSize), FieldState());
    HideFields();
    CopyOwnerSides();
    // A field cut short by a restart leaves nothing behind.
    ClearOffsets();
    // The list may be emptied only after ClearOffsets has walked it, or the noted targets would
    // keep their offset. List and set are cleared together: a key left in the set would keep its
    // target from being listed again.
    slowedTargets.clear();
    heldTargets.clear();
    fieldAlive = false;
    cooldown = 0.0f;
    pulseClock = 0.0f;
}

void C_WeaponTimeDilationGun::Deinitialize()
{
    // The audio flag lives in a shared manager and would outlast this weapon. Without a live field
    // the flag is left as it is.
    if (fieldAlive) SetDilationMode(false);
}

void C_WeaponTimeDilationGun::HideFields()
{
    for (const int shell : fieldObjects)
        if (C_TransformInstance* records = Objects().GetComponentOf<C_TransformInstance>(shell))
            for (InstanceTransform& record : records->instances) record.active = false;
    // The shells were hidden in the loop above, so no shot object (-1) and no lights are passed,
    // and only the particle groups are left for HideRing.
    HideRing(-1, {}, effectGroups);
}

// Fire runs before the slot loop, so a new field takes its first growth step in the frame of the
// press.
void C_WeaponTimeDilationGun::Update(float dt)
{
    if (RunState::Paused()) return;
    if (SecondaryFireGateOpen()) Fire();
    const float timeScale = TimeScale();
    for (int slot = 0; slot < ringSize; ++slot) StepField(slot, dt, timeScale);
    cooldown -= dt * timeScale;
    pulseClock += dt; // Raw time: the pulse keeps its beat under any global scale
    // The clock starts again from 0 rather than from the remainder, so each pulse begins at its
    // full peak.
    if (pulseClock > PULSE_CYCLE) pulseClock = 0.0f;
}

void C_WeaponTimeDilationGun::StepField(int slot, float dt, float timeScale)
{
    // The record of shell 0 decides whether the slot holds a field; the other two shells follow
    // it.
    const InstanceTransform* shell = Record(fieldObjects[0], slot);
    const size_t i = static_cast<size_t>(slot);
    if (!shell || !shell->active || i >= fieldStates.size()) return;
    FieldState& state = fieldStates[i];
    const Vec3 centre = shell->position;
    // Fire activates only the record of shell 0. This loop brings in the same record of the other
    // two on the field's first step and keeps all three active afterwards.
    for (const int object : fieldObjects)
        if (C_TransformInstance* records = Objects().GetComponentOf<C_TransformInstance>(object))
            if (Record(object, state.instance)) records->ActivateInstance(state.instance);
    // The radius changes first, so the visible size, the ship test and the slowing all use the
    // same value within a frame.
    GrowOrCollapse(slot, state, centre);
    ShapeShells(slot, state);
    FollowShip(centre, state.radius);
    SlowPass(centre, state.radius, projectileVelocities[i] * dt);
    projectileLifetimes[i] -= dt * timeScale;
    // A collapse often takes less than the time left, so a radius of 0 or less ends the field
    // early. The timer is the limit for one that has not shrunk away by then.
    if (projectileLifetimes[i] < 0.0f || state.radius <= 0.0f) EndField(slot);
}

// Works in steps per frame, each larger than the last by StepRadiusIncrement. For example, with a
// start radius of 0, an increment of 10 and an EffectRadius of 500, the radius goes 200, 410, 630
// and then holds, with the growth left at 230.
void C_WeaponTimeDilationGun::GrowOrCollapse(int slot, FieldState& state, const Vec3& centre)
{
    // A field fired with a secondarylifespan below COLLAPSE_TIME fails this test from the start
    // and shrinks without ever growing.
    if (projectileLifetimes[static_cast<size_t>(slot)] >= COLLAPSE_TIME)
    {
        // Meant: the radius may pass EffectRadius by one step and then holds; the field's look
        // and reach are tuned with that last step.
        if (state.radius < EffectRadius)
        {
            state.radius += state.growth;
            state.growth += StepRadiusIncrement;
        }
        ObjectManager& om = Objects();
        // The group is placed and shown only while the field grows or holds. The collapse does not
        // touch it, and it stays as it was until EndField hides it.
        for (const int member : effectGroups[static_cast<size_t>(slot)])
        {
            if (C_Transform* transform = om.GetComponentOf<C_Transform>(member)) transform->position = centre;
            SetObjectActive(member, true);
        }
        return;
    }
    // The collapse carries on from the growth reached before, so it starts fast. In the example
    // above, 630 falls by 240, 250 and 260 to 390, 140 and -120, which ends the field in three
    // frames.
    state.growth += StepRadiusIncrement;
    state.radius -= state.growth;
}

// The scale on each axis is the radius itself, so the shells swell and shrink with the reach used
// for slowing. The glow turns about y and the two distorting shells turn about x in opposite
// directions.
void C_WeaponTimeDilationGun::ShapeShells(int slot, const FieldState& state)
{
    const Vec3 size(state.radius, state.radius, state.radius);
    for (const int object : fieldObjects)
        if (InstanceTransform* record = Record(object, slot)) record->scale = size;
    // Per frame, not per second: the turn is part of the look.
    if (InstanceTransform* glow = Record(fieldObjects[0], slot)) glow->rotation.y += StepRotation;
    if (InstanceTransform* first = Record(fieldObjects[1], slot)) first->rotation.x += StepRotation;
    if (InstanceTransform* second = Record(fieldObjects[2], slot)) second->rotation.x -= StepRotation;
}

void C_WeaponTimeDilationGun::FollowShip(const Vec3& centre, float radius)
{
    const int shipObject = Objects().PlayerShip();
    // Without a player ship the audio mode keeps its last value.
    if (shipObject < 0) return;
    const C_Transform* ship = Objects().GetComponentOf<C_Transform>(shipObject);
    // A ship without a transform counts as outside.
    SetDilationMode(ship && Length(ship->position - centre) <= radius);
}

// Tries four ways to slow an object, from the most specific to the plainest. SlowBody and
// SlowInstancedBodies return true when the object is not of their kind and the search should go
// on, and false when they have dealt with it, even if it was out of reach or on another side.
void C_WeaponTimeDilationGun::SlowPass(const Vec3& centre, float radius, const Vec3& step)
{
    // Read once per pass, so all targets of this pass show the same shader offset.
    const float pulse = PulseValue(pulseClock);
    ObjectManager& om = Objects();
    const int count = om.ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        const GameObject* o = om.GetObject(object);
        if (!o || !o->active || o->pendingDestroy) continue;
        if (!SlowBody(object, centre, radius, step, pulse)) continue;
        if (!SlowInstancedBodies(object, centre, radius, step, pulse)) continue;
        const C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(object);
        // An object whose record list is dilatable is slowed record by record, and its own
        // transform is then left alone.
        if (records && records->dilatable) SlowRecords(object, centre, radius, step);
        else SlowTransform(object, centre, radius, step);
    }
}

bool C_WeaponTimeDilationGun::SlowBody(int object, const Vec3& centre, float radius, const Vec3& step, float pulse)
{
    ObjectManager& om = Objects();
    const GameObject* o = om.GetObject(object);
    if (!o->HasComponent(CT_Collider) || !o->HasComponent(CT_RigidBody)) return true;
    C_Transform* transform = om.GetComponentOf<C_Transform>(object);
    // Meant: a dilatable body (an enemy shot) runs slow wherever it is while a field lives:
    // the field is a breather from the whole barrage, not only what flies through it.
    if (transform && transform->dilatable) transform->timeScale = SlowCoefficient;
    const C_Collider* collider = om.GetComponentOf<C_Collider>(object);
    // From here on false is returned in every case: an object with a collider and a body must not
    // fall through to the record or transform tests.
    if (!collider || collider->disabled || !SlowableKind(collider->weaponOwner, targetKinds)) return false;
    // Only units with vitals get the slowed body and the pulse, and only when their collider
    // overlaps the field.
    if (!o->HasComponent(CT_UnitVital) || !SphereOverlapsObject(centre, radius, step, object)) return false;
    if (C_RigidBody* body = om.GetComponentOf<C_RigidBody>(object)) body->timeScale = SlowCoefficient;
    if (transform) transform->shaderOffset = pulse;
    HoldTarget(object, -1);
    return false;
}

// Slows each instance by itself, so those outside the field keep their speed. The return value
// follows the same rule as in SlowBody.
bool C_WeaponTimeDilationGun::SlowInstancedBodies(int object, const Vec3& centre, float radius, const Vec3& step,
                                                  float pulse)
{
    ObjectManager& om = Objects();
    const GameObject* o = om.GetObject(object);
    if (!o->HasComponent(CT_ColliderInstance) || !o->HasComponent(CT_RigidBodyInstance)) return true;
    const C_ColliderInstance* colliders = om.GetComponentOf<C_ColliderInstance>(object);
    C_RigidBodyInstance* bodies = om.GetComponentOf<C_RigidBodyInstance>(object);
    C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(object);
    if (!colliders || !bodies || !records || colliders->disabled || !SlowableKind(colliders->weaponOwner, targetKinds))
        return false;
    // Bounded by the shortest list, so index j is valid in all of them. A negative maxcount is
    // raised to 0 before the cast, which would otherwise turn it into a huge number.
    const size_t count = std::min({records->instances.size(), colliders->instanceColliders.size(),
                                   bodies->bodies.size(), static_cast<size_t>(std::max(records->maxcount, 0))});
    for (size_t j = 0; j < count; ++j)
    {
        InstanceTransform& record = records->instances[j];
        if (!record.active) continue;
        InstanceBody& body = bodies->bodies[j];
        if (!SphereOverlapsInstance(centre, radius, step, colliders->instanceColliders[j], body.velocity)) continue;
        body.timeScale = SlowCoefficient;
        record.offset = pulse;
        HoldTarget(object, static_cast<int>(j));
    }
    return false;
}

// SlowPass has already checked that the records exist. The x scale is added to the radius as the
// record's own extent: a field of 300 reaches a record of scale 20 up to 320 away.
void C_WeaponTimeDilationGun::SlowRecords(int object, const Vec3& centre, float radius, const Vec3& step)
{
    C_TransformInstance* records = Objects().GetComponentOf<C_TransformInstance>(object);
    const size_t count = std::min(records->instances.size(), static_cast<size_t>(std::max(records->maxcount, 0)));
    for (size_t j = 0; j < count; ++j)
    {
        InstanceTransform& record = records->instances[j];
        if (record.active && InReach(record.position, centre, step, radius + record.scale.x))
            record.timeScale = SlowCoefficient;
    }
}

// The same distance test for a single transform. Objects not marked dilatable keep their speed.
void C_WeaponTimeDilationGun::SlowTransform(int object, const Vec3& centre, float radius, const Vec3& step)
{
    C_Transform* transform = Objects().GetComponentOf<C_Transform>(object);
    if (transform && transform->dilatable && InReach(transform->position, centre, step, radius + transform->scale.x))
        transform->timeScale = SlowCoefficient;
}

// Called for each target in every frame it is inside the field. The set accepts a key once, so the
// list gets one entry per target and does not grow with the frames.
void C_WeaponTimeDilationGun::HoldTarget(int object, int instance)
{
    if (heldTargets.insert(TargetKey(object, instance)).second) slowedTargets.push_back({object, instance});
}

// Hides the field and opens the weapon for the next one. The audio mode is switched off directly,
// because FollowShip no longer runs once the slot is inactive.
void C_WeaponTimeDilationGun::EndField(int slot)
{
    for (const int object : fieldObjects)
        if (InstanceTransform* record = Record(object, slot)) record->active = false;
    SetDilationMode(false);
    fieldAlive = false;
    ObjectManager& om = Objects();
    for (const int member : effectGroups[static_cast<size_t>(slot)])
    {
        if (C_Particle* particle = om.GetComponentOf<C_Particle>(member)) particle->Initialize();
        SetObjectActive(member, false);
    }
    // Meant: the list keeps its entries; the next field adds only what is new, so a body
    // slowed by one field is not slowed twice by the next.
    ClearOffsets();
}

// Resets the shader offset only; the time scales are not touched here. A target whose transform or
// record can no longer be found is skipped, so old entries in the list do no harm.
void C_WeaponTimeDilationGun::ClearOffsets()
{
    ObjectManager& om = Objects();
    for (const SlowedTarget& target : slowedTargets)
    {
        if (target.instance < 0)
        {
            if (C_Transform* transform = om.GetComponentOf<C_Transform>(target.object)) transform->shaderOffset = 0.0f;
        }
        else if (InstanceTransform* record = Record(target.object, target.instance)) record->offset = 0.0f;
    }
}

void C_WeaponTimeDilationGun::SetDilationMode(bool on)
{
    if (AudioManager* audio = AudioManager::Instance()) audio->dilationMode = on;
}

// A press while a field lives returns before PayFireCost and is not charged. The setup checks also
// come first, while the cooldown is tested only after the payment.
bool C_WeaponTimeDilationGun::Fire()
{
    if (fieldAlive) return false;
    ObjectManager& om = Objects();
    const C_Transform* weapon = om.GetComponentOf<C_Transform>(owner);
    C_TransformInstance* glow = om.GetComponentOf<C_TransformInstance>(fieldObjects[0]);
    const int s = ringIndex < ringSize ? ringIndex : 0;
    const size_t i = static_cast<size_t>(s);
    if (OwnerObject() < 0 || !weapon || !glow || !Record(fieldObjects[0], s) || i >= fieldStates.size()) return false;
    if (!PayFireCost()) return false;
    // Meant: paid press (C_WeaponBase.h).
    if (cooldown > 0.0f) return false;
    glow->ActivateInstance(s);
    InstanceTransform& shell = glow->instances[i];
    shell.position = weapon->position;
    shell.rotation = DirectionToEuler(weapon->axisZ);
    // Meant: stored owner velocity (C_WeaponBase.h).
    projectileVelocities[i] =
        EulerToMatrix(shell.rotation).TransformDirection(Vec3(0.0f, 0.0f, velocity)) + OwnerVelocity();
    projectileLifetimes[i] = secondarylifespan;
    // The third value ties the state to this slot's record, which StepField uses to activate the
    // same record in all three shells.
    fieldStates[i] = FieldState{startRadius, FIRST_GROWTH, s};
    // The other shells get their place and direction now, before StepField activates them; their
    // scale follows in ShapeShells.
    for (int k = 1; k < FIELD_OBJECTS; ++k)
        if (InstanceTransform* copy = Record(fieldObjects[k], s))
        {
            copy->position = shell.position;
            copy->rotation = shell.rotation;
        }
    ringIndex = s + 1 < ringSize ? s + 1 : 0;
    cooldown = firerate;
    if (C_Sound* sound = om.GetComponentOf<C_Sound>(owner))
    {
        sound->audioName = "TimeDilation";
        sound->playedOnce = false;
        sound->play = true;
    }
    SetDilationMode(true);
    fieldAlive = true;
    // The first slow pass comes before the clock advances, so a new field opens at the full pulse.
    pulseClock = 0.0f;
    return true;
}

// Falls along a square curve, fast at first and flat at the end: 500 at 0, 125 at 0.125 seconds, 0
// from 0.25 seconds on. The early returns hold the ends, since the square would rise again past
// PULSE_FALL.
float C_WeaponTimeDilationGun::PulseValue(float t)
{
    if (t <= 0.0f) return PULSE_PEAK;
    if (t >= PULSE_FALL) return 0.0f;
    const float fall = t / PULSE_FALL - 1.0f;
    return PULSE_PEAK * fall * fall;
}

Json::Value C_WeaponTimeDilationGun::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    // Starts from an empty object, not from BaseKeys, and writes the same eight keys that Load
    // reads. A new setting has to be added in both places to survive a save.
    Json::Value out(Json::objectValue);
    out["velocity"] = velocity;
    out["onHitEnergyGain"] = onHitEnergyGain;
    out["onFireEnergyGain"] = onFireEnergyGain;
    out["onFireEnergyCost"] = onFireEnergyCost;
    out["firerate"] = firerate;
    out["secondarylifespan"] = secondarylifespan;
    out["EffectRadius"] = EffectRadius;
    out["SlowCoefficient"] = SlowCoefficient;
    return out;
}
