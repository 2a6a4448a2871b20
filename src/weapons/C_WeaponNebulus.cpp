// The homing missile launcher: locks, markers, the salvo and the missiles' flight.
//
// [SECTION] Constants
// [SECTION] Internal functions
// [SECTION] Lifecycle and owner
// [SECTION] Frame step and lock markers
// [SECTION] Missile flight
// [SECTION] Locking on
// [SECTION] Salvo and settings

#include "weapons/C_WeaponNebulus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "combat/WeaponKeys.h"
#include "core/C_Destroy.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/InputManager.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_ModuleTask.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Mesh.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionManager.h"
#include "physics/CollisionQueries.h"
#include "physics/NarrowPhase.h"
#include "weapons/C_WeaponEnergy.h"
#include "weapons/LauncherRecords.h"

namespace
{
// [SECTION] Constants
constexpr const char* TARGET_TAG = "Enemy";        // Objects that may be locked
// Searched for as a part of the current layer's name, so a longer name that contains "Menu" also
// stops locking. A release still fires there.
constexpr const char* MENU_LAYER = "Menu";         // Layers where no lock is taken
// Compared with the whole object name, not searched for in it, and only in the asteroid pass of
// TestObstacles.
constexpr const char* SKIPPED_ASTEROID = "Ring";   // Asteroid-map objects the missiles fly through
const Vec3 MARKER_START_SCALE(75.0f, 75.0f, 0.0f); // A new lock's marker
const Vec3 MARKER_REST_SCALE(24.0f, 24.0f, 0.0f);  // Where it shrinks to while it follows
const Vec3 MARKER_IDLE_SCALE(35.0f, 35.0f, 0.0f);
// Applied once per update without dt. From 75 the marker's width goes to 75 + (24 - 75) * 0.1 =
// 69.9, then 65.31, closing on 24.
constexpr float MARKER_EASE = 0.1f;    // Share of the way towards rest per update
// Steer and UpdateMarkers both add it, so a missile flies to the spot where the marker stood.
// LockTest measures range and view from the point without the lift.
constexpr float MODULE_LIFT = 2000.0f; // Units markers and aim points float over a module
const Vec3 MARKER_COLOR(1.0f, 0.7f, 0.0f);
const Vec3 MISSILE_GLOW(0.8f, 1.5f, 2.0f);
const Vec3 MISSILE_SCALE(20.0f, 20.0f, 200.0f); // A thin glowing bar along the flight
constexpr float STRIKE_DAMAGE = 50.0f;
constexpr float LAUNCH_BACK = 50.0f;   // Units per step the missiles leave backwards
constexpr float LAUNCH_UP = 75.0f;     // and the first pair upwards
constexpr float LAUNCH_SIDE = 50.0f;   // and to either side
// The spread runs from -15 to +15 on each world axis. It is also what parts the two missiles that
// share a lock, since both get the same base velocity.
constexpr float LAUNCH_JITTER = 15.0f; // Units per step of random spread per axis

// [SECTION] Internal functions
Json::Value Null() { return Json::Value(); }

ObjectManager* Objects() { return ObjectManager::Instance(); }

using launcher::Body;
using launcher::ComponentOf;
using launcher::Record;
using launcher::Retire;

// Null stands for a missing component, a negative index or an index past the end, so callers test
// one pointer. The pointer leads into the vector and must not be kept across a resize.
const InstanceCollider* InstanceColliderOf(int object, int k)
{
    const C_ColliderInstance* colliders = ComponentOf<C_ColliderInstance>(object);
    if (!colliders || k < 0 || static_cast<size_t>(k) >= colliders->instanceColliders.size()) return nullptr;
    return &colliders->instanceColliders[static_cast<size_t>(k)];
}

// The same bounds rule as InstanceColliderOf: a null result means there is no such voice, and
// callers then leave the sound out.
SoundVoice* Voice(int object, int k)
{
    C_SoundInstance* voices = ComponentOf<C_SoundInstance>(object);
    if (!voices || k < 0 || static_cast<size_t>(k) >= voices->voices.size()) return nullptr;
    return &voices->voices[static_cast<size_t>(k)];
}

// Only sets the request fields on the object's single C_Sound, so several calls in one frame leave
// one request, under the last name given. An object without the component is passed over.
void RequestSound(int object, const char* name)
{
    C_Sound* sound = ComponentOf<C_Sound>(object);
    if (!sound) return;
    sound->audioName = name;
    sound->playedOnce = false;
    sound->play = true;
}

// An object without a collider counts as not disabled, so a missing component alone never rules
// out a target.
bool ColliderDisabled(int object)
{
    const C_Collider* collider = ComponentOf<C_Collider>(object);
    return collider && collider->disabled;
}

bool InstanceColliderDisabled(int object)
{
    const C_ColliderInstance* colliders = ComponentOf<C_ColliderInstance>(object);
    return colliders && colliders->disabled;
}

// The swarm's member object of a flock, -1 for an object that is no swarm.
int SwarmMembers(int object)
{
    const C_EnemyFlock* flock = ComponentOf<C_EnemyFlock>(object);
    return flock ? flock->flockObject : -1;
}

// The smaller of the declared count and the records that exist, so loops up to it stay inside the
// vector. It is 0 when the object has no records, as for the -1 that SwarmMembers gives.
int MemberCount(int swarmMembers)
{
    const C_TransformInstance* records = ComponentOf<C_TransformInstance>(swarmMembers);
    return records ? std::min(records->maxcount, static_cast<int>(records->instances.size())) : 0;
}

// Having a C_ModuleTask is what marks an object as a module, whose markers and aim points get
// MODULE_LIFT.
bool Raised(int object) { return ComponentOf<C_ModuleTask>(object) != nullptr; }

// The frame of the press counts as well, so locking starts at once and not one frame later.
bool Held(KeyState state) { return state == KEY_PRESSED || state == KEY_HELD; }

// The point a lock follows: the member's record for a swarm member, else the object's position.
bool TargetPoint(const C_WeaponNebulus::LockedTarget& entry, Vec3& point)
{
    // An instance of 0 or more names a swarm member, and -1 the object as a whole. For a member,
    // entry.object is the flock, and the record lives on the separate object that SwarmMembers
    // finds.
    if (entry.instance >= 0)
    {
        const InstanceTransform* member = Record(SwarmMembers(entry.object), entry.instance);
        if (!member) return false;
        point = member->position;
        return true;
    }
    const C_Transform* transform = ComponentOf<C_Transform>(entry.object);
    if (!transform) return false;
    point = transform->position;
    return true;
}

// In front of the weapon and strictly inside the main camera's clip square.
bool Visible(const Vec3& point, const C_Transform& weapon)
{
    // The dot product is the distance ahead along the weapon's z axis. Zero is refused too, so a
    // point exactly level with the weapon is not visible.
    if (Dot(weapon.axisZ, point - weapon.position) <= 0.0f) return false;
    Renderer* renderer = Renderer::Instance();
    const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
    return camera && camera->InClipSquare(point);
}

// Both fields count: two members of one flock share the object but are separate locks.
bool SameTarget(const C_WeaponNebulus::LockedTarget& a, const C_WeaponNebulus::LockedTarget& b)
{
    return a.object == b.object && a.instance == b.instance;
}

int MakeMarkerObject(int count)
{
    ObjectManager* om = Objects();
    const int object = om->CreateObject("TargetUI", "", DONT_SAVE_TAG, "", "");
    om->AddComponent(object, CT_TransformInstance, Null(), Null());
    om->AddComponent(object, CT_Billboard, Null(), Null());
    om->AddComponent(object, CT_SoundInstance, Null(), Null());
    // One record per possible lock. Index k means the same lock in lockedTargets, in the markers
    // and in the records of both missile objects, so all these pools need the same count.
    if (C_TransformInstance* records = ComponentOf<C_TransformInstance>(object)) records->maxcount = count;
    if (C_Billboard* billboard = ComponentOf<C_Billboard>(object))
    {
        billboard->texture = "UI_Crosshair_Nebulus.png";
        billboard->color = MARKER_COLOR;
        billboard->bFixedScale = true;
        // Without the depth test the crosshair is not hidden by geometry standing in front of the
        // target.
        billboard->bDepthTest = false;
    }
    if (C_SoundInstance* voices = ComponentOf<C_SoundInstance>(object))
    {
        voices->maxcount = count;
        voices->audioName = "NebulusLocking";
    }
    return object;
}

int MakeMissileObject(int count)
{
    ObjectManager* om = Objects();
    const int object = om->CreateObject("Missile", "", DONT_SAVE_TAG, "", "");
    for (const int type : {CT_TransformInstance, CT_RigidBodyInstance, CT_ColliderInstance, CT_SoundInstance, CT_Mesh,
                           CT_Destroy, CT_Trail})
        om->AddComponent(object, type, Null(), Null());
    // One missile per lock in each of the two missile objects, so a full salvo is twice maxcount.
    if (C_TransformInstance* records = ComponentOf<C_TransformInstance>(object)) records->maxcount = count;
    if (C_ColliderInstance* colliders = ComponentOf<C_ColliderInstance>(object))
    {
        colliders->collisionTag = TAG_INSTANCE_MISSILE;
        // Added only when absent, so the group never gets a second TAG_ASTEROIDS entry from here.
        if (std::find(colliders->versusGroup.begin(), colliders->versusGroup.end(), TAG_ASTEROIDS) ==
            colliders->versusGroup.end())
            colliders->versusGroup.push_back(TAG_ASTEROIDS);
    }
    if (C_SoundInstance* voices = ComponentOf<C_SoundInstance>(object))
    {
        voices->maxcount = count;
        voices->audioName = "WeaponTravel";
    }
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(object)) mesh->mesh = "cube.obj";
    if (C_Destroy* destroy = ComponentOf<C_Destroy>(object)) destroy->particleJson = "EmitterGroupNebulus.json";
    return object;
}

// The billboard and the burst come before the level pass reaches them, or after it is over.
void LoadMadeObject(int object)
{
    const LevelManager* levels = LevelManager::Instance();
    GameObject* made = Objects()->GetObject(object);
    if (!made) return;
    if (levels && levels->InitOnSpawn)
    {
        made->LoadComponents();
        return;
    }
    if (C_Billboard* billboard = ComponentOf<C_Billboard>(object)) billboard->Load();
    if (C_Destroy* destroy = ComponentOf<C_Destroy>(object)) destroy->Load();
}
} // namespace

// [SECTION] Lifecycle and owner
void C_WeaponNebulus::Load()
{
    if (!config.isNull())
    {
        // Must be read before the objects below are made: the count is handed to the marker and
        // missile pools and is the upper limit of lockedTargets. The lower bound of 1 leaves room
        // for at least one lock.
        ReadBoundedCount(*this, "maxcount", maxcount, 1, MAX_LOCKS);
        ReadFiniteKey(*this, "delay", delay);
        ReadFiniteKey(*this, "missileLifetime", missileLifetime);
        ReadFiniteKey(*this, "rechargeRate", rechargeRate);
        ReadBool(config, "bHoming", bHoming);
        ReadFiniteKey(*this, "available", available);
        ReadFiniteKey(*this, "onFireEnergyCost", onFireEnergyCost);
    }
    targetMarkerObject = MakeMarkerObject(maxcount);
    LoadMadeObject(targetMarkerObject);
    // The loop variable is a reference so that the new object's index lands in missileObjects.
    // With a copy, the later flight and firing code would not find the missiles.
    for (int& missiles : missileObjects)
    {
        missiles = MakeMissileObject(maxcount);
        LoadMadeObject(missiles);
    }
}

void C_WeaponNebulus::Initialize()
{
    // The scale and the inactive state are written to the records themselves, so the records must
    // exist by now. Markers stay off until LockTest takes a lock.
    if (C_TransformInstance* markers = ComponentOf<C_TransformInstance>(targetMarkerObject))
        for (InstanceTransform& marker : markers->instances)
        {
            marker.scale = MARKER_IDLE_SCALE;
            marker.active = false;
        }
    for (const int missiles : missileObjects)
    {
        if (C_Mesh* mesh = ComponentOf<C_Mesh>(missiles)) mesh->emissive = MISSILE_GLOW;
        if (C_TransformInstance* records = ComponentOf<C_TransformInstance>(missiles))
            for (InstanceTransform& record : records->instances) record.scale = MISSILE_SCALE;
    }
    // Progress is copied here and Update tests only the copy. Without a level manager the flag
    // keeps the value it had.
    if (const LevelManager* levels = LevelManager::Instance()) nebulusUnlocked = levels->progress.bNebulus;
    initialized = true;
}

// The shooter is the object this weapon is mounted on. The index is checked against the object
// manager, so a mount whose target no longer resolves gives -1, just like no mount at all.
int C_WeaponNebulus::OwnerObject() const
{
    const C_Mount* mount = ComponentOf<C_Mount>(owner);
    return mount && Objects()->GetObject(mount->targetIndex) ? mount->targetIndex : -1;
}

// Both ends must stand: the weapon itself not waiting for destruction, and a shooter whose tag
// contains PLAYER_TAG. Update asks this before locking and before firing, but missiles already in
// flight go on without it.
bool C_WeaponNebulus::AnswersPlayer() const
{
    const GameObject* self = Owner();
    const GameObject* shooter = Objects()->GetObject(OwnerObject());
    return self && !self->pendingDestroy && shooter && shooter->tag.find(PLAYER_TAG) != std::string::npos;
}

// [SECTION] Frame step and lock markers
void C_WeaponNebulus::Update(float dt)
{
    // A pause holds everything below, the two timers included, so a salvo has the same flight time
    // left afterwards.
    if (RunState::Paused()) return;
    const float timeScale = FrameTimer::TimeScale();
    UpdateMarkers();
    if (bHoming) FlyMissiles(dt, timeScale);
    // Tested before the timers are run down and before input is read. A salvo fired at the end of
    // this update therefore starts flying in the next one, with its full lifetime.
    if (bHoming && flightTimer <= 0.0f) EndFlight();
    lockTimer -= timeScale * dt;
    flightTimer -= timeScale * dt;
    const InputManager* input = InputManager::Instance();
    // Placed after the flight so that markers and missiles keep moving even when the weapon is
    // locked away or there is no input manager.
    if (!nebulusUnlocked || !input) return;
    const bool inMenu = LevelManager::CurrentLayer().find(MENU_LAYER) != std::string::npos;
    const bool answers = AnswersPlayer();
    // While bHoming is set no lock is taken, because the missiles in flight find their targets by
    // index in the same list. If the button is still held when the flight ends, locking starts by
    // itself.
    if (!inMenu && !bHoming && answers && (Held(input->mouseButtons[MOUSE_RIGHT]) || Held(input->padButtons[PAD_B])))
        LockOn();
    if (answers && (input->mouseButtons[MOUSE_RIGHT] == KEY_RELEASED || input->padButtons[PAD_B] == KEY_RELEASED))
        Fire();
}

void C_WeaponNebulus::SetMarker(int k, bool on)
{
    if (InstanceTransform* marker = Record(targetMarkerObject, k)) marker->active = on;
}

// Walks the locks and their markers side by side, drops locks that are out of range, and moves and
// shrinks the rest. Without a weapon transform no lock is followed or range-tested, but surplus
// markers are still switched off.
void C_WeaponNebulus::UpdateMarkers()
{
    const C_Transform* weapon = ComponentOf<C_Transform>(owner);
    size_t k = 0;
    while (weapon && k < lockedTargets.size())
    {
        InstanceTransform* marker = Record(targetMarkerObject, static_cast<int>(k));
        Vec3 point;
        // A lock without an active marker or a resolvable target is stepped over, not removed.
        // This keeps the list unchanged during a flight, when Fire has switched the markers off.
        if (!marker || !marker->active || !TargetPoint(lockedTargets[k], point))
        {
            ++k;
            continue;
        }
        if (Length(point - weapon->position) > lockRange)
        {
            // Meant: the entry moving into place k keeps this now inactive marker: still locked, no
            // longer shown nor range-tested, so a lock once made is fired at even out of range.
            lockedTargets.erase(lockedTargets.begin() + static_cast<long>(k));
            marker->active = false;
            continue;
        }
        if (Raised(lockedTargets[k].object)) point.y += MODULE_LIFT;
        marker->position = point;
        marker->scale += (MARKER_REST_SCALE - marker->scale) * MARKER_EASE;
        ++k;
    }
    // Clears markers past the end of the list. With locks A, B, C and A out of range, the list
    // becomes B, C: marker 0 is off, marker 1 now follows C, and marker 2 is switched off here.
    for (int i = static_cast<int>(lockedTargets.size()); i < maxcount; ++i) SetMarker(i, false);
}

// [SECTION] Missile flight
void C_WeaponNebulus::FlyMissiles(float dt, float timeScale)
{
    // Lock k owns record k in both missile objects, so each lock is chased by a pair of missiles.
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < static_cast<int>(lockedTargets.size()); ++k)
        {
            // A retiring record plays its burst where it struck; it takes no further part.
            const InstanceTransform* record = Record(missileObjects[m], k);
            if (record && record->active && !record->pending) FlyMissile(m, k, dt, timeScale);
        }
}

// Tests obstacles, then the target, then sets the force for the next step. A whole object takes
// damage from the missile, while a swarm member is retired outright. Needs k below
// lockedTargets.size().
void C_WeaponNebulus::FlyMissile(int m, int k, float dt, float timeScale)
{
    const int missiles = missileObjects[m];
    InstanceTransform* record = Record(missiles, k);
    InstanceBody* body = Body(missiles, k);
    if (!record || !body) return;
    if (C_SoundInstance* voices = ComponentOf<C_SoundInstance>(missiles)) voices->audioName = "NebulusFly";
    if (SoundVoice* voice = Voice(missiles, m))
    {
        voice->position = record->position;
        voice->pending = true;
    }
    const LockedTarget target = lockedTargets[static_cast<size_t>(k)];
    // Handed to Steer as the size of the force. The frame time is already in it, so it must not be
    // multiplied in again there.
    const float push = homingThrust * dt * timeScale;
    if (target.instance < 0)
    {
        // Covers a target that has been destroyed since the lock as well as one that has no rigid
        // body.
        if (!ComponentOf<C_RigidBody>(target.object))
        {
            // Nothing to chase: straight on along the launch direction.
            record->axisZ.Normalize();
            body->force = record->axisZ * push;
            return;
        }
        TestObstacles(m, k, false, dt);
        // Sweeps along the whole step of this frame, so a fast missile does not jump over a thin
        // target between two positions. A target without C_UnitVital is not struck, and the
        // missile keeps steering towards it.
        if (SweepAgainstObject(record->position, launcher::FrameSweep(*body, dt), 0.0f, target.object) &&
            ComponentOf<C_UnitVital>(target.object))
        {
            // Contact with a disabled collider does no harm and leaves the missile alive. The
            // return also skips Steer, so the force from before stays for this step.
            if (ColliderDisabled(target.object)) return;
            // Meant: origin hit point (C_WeaponBase.h).
            ComponentOf<C_UnitVital>(target.object)->TakeDamage(STRIKE_DAMAGE, Vec3());
            // Only this missile ends. Its partner from the other object flies on and can strike
            // too, so one lock can deal up to 2 * 50 = 100.
            Retire(missiles, k);
        }
        if (const C_Transform* aim = ComponentOf<C_Transform>(target.object))
            Steer(*record, *body, aim->position, Raised(target.object), push);
        return;
    }
    TestObstacles(m, k, true, dt);
    const int swarm = SwarmMembers(target.object);
    const InstanceCollider* own = InstanceColliderOf(missiles, k);
    C_TransformInstance* members = ComponentOf<C_TransformInstance>(swarm);
    // Every member is tested, not just the locked one, so whichever member crosses the path is
    // struck. The disabled flag is read from the flock object, while the colliders and bodies come
    // from its member object.
    if (own && members && !InstanceColliderDisabled(target.object))
        for (int j = 0; j < MemberCount(swarm); ++j)
        {
            const InstanceTransform& member = members->instances[static_cast<size_t>(j)];
            const InstanceCollider* memberCollider = InstanceColliderOf(swarm, j);
            const InstanceBody* memberBody = Body(swarm, j);
            if (!member.active || member.pending || !memberCollider || !memberBody) continue;
            // The member's own velocity goes into the sweep, because both sides move during the
            // step.
            if (!SweepAgainstInstance(record->position, launcher::FrameSweep(*body, dt), *memberCollider,
                                      memberBody->velocity, 0.0f))
                continue;
            Retire(missiles, k);
            // 1 - m turns 0 into 1 and 1 into 0: the partner chasing the same lock ends with this
            // one. A member goes in a single strike, unlike a unit with vitals, where the partner
            // flies on.
            Retire(missileObjects[1 - m], k);
            members->DeactivateInstance(j);
        }
    // The record is used whether or not the member is still active, so a missile whose member was
    // retired by another one keeps heading for that record's position.
    if (const InstanceTransform* aim = Record(swarm, target.instance))
        Steer(*record, *body, aim->position, Raised(target.object), push);
}

// Explodes missile k on contact with the asteroid map or with untagged colliders. Asteroids are
// tested through the missile's own collider and velocity, untagged objects by a sweep from its
// position. Without an instance collider neither pass runs.
void C_WeaponNebulus::TestObstacles(int m, int k, bool swarmTarget, float dt)
{
    const CollisionManager* collisions = CollisionManager::Instance();
    const int missiles = missileObjects[m];
    const InstanceCollider* own = InstanceColliderOf(missiles, k);
    if (!collisions || !own) return;
    ObjectManager* om = Objects();
    // A swarm target skips map entries by their instance collider, a whole object by the collider.
    const auto skipped = [swarmTarget](int object, const C_Collider& collider) {
        return swarmTarget ? InstanceColliderDisabled(object) : collider.disabled;
    };
    for (const auto& [object, pool] : collisions->MapForTag(TAG_ASTEROIDS))
    {
        const C_Collider* collider = om->GetComponent<C_Collider>(pool);
        const GameObject* o = om->GetObject(object);
        const InstanceBody* body = Body(missiles, k);
        if (!collider || !o || !body || skipped(object, *collider) || o->name == SKIPPED_ASTEROID) continue;
        bool meshContact = false;
        Vec3 push;
        // meshContact and push are outputs the call requires. Only the yes or no is used, since
        // the missile explodes instead of being pushed out.
        if (TestInstanceAgainstCollider(*own, body->velocity, *collider, meshContact, push)) Explode(m, k);
    }
    for (const auto& [object, pool] : collisions->MapForTag(TAG_NONE))
    {
        const C_Collider* collider = om->GetComponent<C_Collider>(pool);
        const InstanceTransform* record = Record(missiles, k);
        const InstanceBody* body = Body(missiles, k);
        if (!collider || !record || !body || skipped(object, *collider)) continue;
        if (SweepAgainstObject(record->position, launcher::FrameSweep(*body, dt), 0.0f, object)) Explode(m, k);
    }
}

// The end for missiles that meet an obstacle or run out of time; a strike on the target uses
// Retire alone. The flight sound is stopped before the voice is requested again, so the explosion
// does not wait behind it.
void C_WeaponNebulus::Explode(int m, int k)
{
    const int missiles = missileObjects[m];
    if (SoundVoice* voice = Voice(missiles, k))
    {
        voice->StopNow();
        voice->pending = true;
    }
    if (C_SoundInstance* voices = ComponentOf<C_SoundInstance>(missiles)) voices->audioName = "ExplosionSmall";
    Retire(missiles, k);
}

// Turns the record towards the aim point and sets a force of size scale in that direction,
// whatever the distance. An offset of (0, 300, 400) has length 500, so the force is (0, 0.6, 0.8)
// * scale.
void C_WeaponNebulus::Steer(InstanceTransform& record, InstanceBody& body, Vec3 aim, bool raised, float scale) const
{
    Vec3 d = aim - record.position;
    if (raised) d.y += MODULE_LIFT;
    const float length = Length(d);
    if (length == 0.0f) return; // On its aim point: no force, angles kept
    record.rotation = DirectionToEuler(d);
    body.force = d / length * scale;
}

// Explodes what is still flying and opens the launcher for new locks. The list is cleared last,
// because the loop takes its length from it. Only the timer leads here: a salvo that has struck
// early still holds off locking until its lifetime is over.
void C_WeaponNebulus::EndFlight()
{
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < static_cast<int>(lockedTargets.size()); ++k)
        {
            const InstanceTransform* record = Record(missileObjects[m], k);
            if (record && record->active && !record->pending) Explode(m, k);
        }
    bHoming = false;
    lockedTargets.clear();
}

// [SECTION] Locking on
void C_WeaponNebulus::LockOn()
{
    C_WeaponEnergy* energy = ComponentOf<C_WeaponEnergy>(OwnerObject());
    if (!energy) return;
    // A level exactly equal to the cost is enough. On refusal nothing is armed, so a release after
    // a hold that was refused throughout fires nothing.
    if (onFireEnergyCost > energy->energyLevel)
    {
        RequestSound(Objects()->FindObjectIndex("SevrinaEnergy"), "VO-NotEnoughEnergy");
        return;
    }
    // Held from here until Fire lets it go at the release.
    energy->drainHold = true;
    // Set before the limits below, so the release fires even when the list is full or the delay is
    // still running.
    lockArmed = true;
    // The timer must be below zero, not just at it. It is set again before the scan, so a scan
    // that finds nothing also waits out the delay.
    if (static_cast<int>(lockedTargets.size()) >= maxcount || lockTimer >= 0.0f) return;
    lockTimer = delay;
    ObjectManager* om = Objects();
    const int count = om->ObjectCount();
    bool locked = false;
    // Takes the first new target in object order, not the nearest, and stops there. One scan adds
    // at most one lock, so four targets in view need four scans, each a delay apart.
    for (int object = 0; object < count && !locked; ++object)
    {
        const GameObject* o = om->GetObject(object);
        if (!o || InstanceColliderDisabled(object) || ColliderDisabled(object)) continue;
        if (o->tag.find(TARGET_TAG) == std::string::npos) continue;
        // The tag is tested first, so only enemies reach this point. One that is dying or switched
        // off gives up its lock instead of being tested.
        if (o->pendingDestroy || !o->active)
        {
            RemoveLock({object, -1});
            continue;
        }
        if (ComponentOf<C_EnemyFlock>(object))
        {
            const int swarm = SwarmMembers(object);
            for (int j = 0; j < MemberCount(swarm) && !locked; ++j)
            {
                // Dereferenced without a test because j stays below MemberCount, which never
                // exceeds the number of records.
                const InstanceTransform& member = *Record(swarm, j);
                if (!member.active || member.pending) RemoveLock({object, j});
                else LockTest(member.position, {object, j}, locked);
            }
            continue;
        }
        if (const C_Transform* transform = ComponentOf<C_Transform>(object))
            LockTest(transform->position, {object, -1}, locked);
    }
}

void C_WeaponNebulus::LockTest(const Vec3& point, const LockedTarget& entry, bool& locked)
{
    const C_Transform* weapon = ComponentOf<C_Transform>(owner);
    // Returns before the view test, so a lock that is out of range is not dropped here.
    // UpdateMarkers decides on those.
    if (!weapon || Length(point - weapon->position) > lockRange) return;
    const bool listed = std::any_of(lockedTargets.begin(), lockedTargets.end(),
                                    [&entry](const LockedTarget& t) { return SameTarget(t, entry); });
    // A target that has left the view loses its lock while the button is held. Only objects the
    // scan reaches are tested again: those after the first new lock wait for a later scan.
    if (!Visible(point, *weapon))
    {
        if (listed) RemoveLock(entry);
        return;
    }
    if (listed || static_cast<int>(lockedTargets.size()) >= maxcount) return;
    lockedTargets.push_back(entry);
    // The new entry's index is also its marker and voice index. It is below maxcount because of
    // the test above.
    const int n = static_cast<int>(lockedTargets.size()) - 1;
    if (C_TransformInstance* markers = ComponentOf<C_TransformInstance>(targetMarkerObject))
        markers->ActivateInstance(n);
    if (InstanceTransform* marker = Record(targetMarkerObject, n))
    {
        marker->position = point;
        marker->scale = MARKER_START_SCALE;
        marker->active = true;
    }
    if (SoundVoice* voice = Voice(targetMarkerObject, n)) voice->pending = true;
    // The caller's flag, taken by reference: it ends both the member loop and the object loop in
    // LockOn.
    locked = true;
}

// Does nothing when the entry is not listed, so LockOn can call it for any dead target. Later
// entries move down one place, and UpdateMarkers brings the markers back in line by index.
void C_WeaponNebulus::RemoveLock(const LockedTarget& entry)
{
    const auto found = std::find_if(lockedTargets.begin(), lockedTargets.end(),
                                    [&entry](const LockedTarget& t) { return SameTarget(t, entry); });
    if (found != lockedTargets.end()) lockedTargets.erase(found);
}

// [SECTION] Salvo and settings
void C_WeaponNebulus::Fire()
{
    // A release counts only after LockOn has armed the weapon, so letting go of a button during a
    // flight does not launch again.
    if (!lockArmed) return;
    if (C_WeaponEnergy* energy = ComponentOf<C_WeaponEnergy>(OwnerObject()))
    {
        // Meant: the salvo leaves even when the spend is refused: the locks are made already, and
        // refusing them at the release would waste the whole lock-on.
        energy->TryConsume(onFireEnergyCost);
        energy->drainHold = false;
    }
    flightTimer = missileLifetime;
    bHoming = true;
    const int locks = static_cast<int>(lockedTargets.size());
    // Besides hiding them, this stops UpdateMarkers from range-testing the locks. An erased entry
    // would shift the indices and send missiles after the wrong targets.
    for (int k = 0; k < locks; ++k) SetMarker(k, false);
    const C_Transform* weapon = ComponentOf<C_Transform>(owner);
    for (const int missiles : missileObjects)
    {
        GameObject* o = Objects()->GetObject(missiles);
        C_TransformInstance* records = ComponentOf<C_TransformInstance>(missiles);
        if (!o || !records || !weapon) continue;
        o->Activate();
        for (int k = 0; k < locks; ++k)
        {
            InstanceTransform* record = Record(missiles, k);
            InstanceBody* body = Body(missiles, k);
            if (!record || !body) continue;
            records->ActivateInstance(k);
            record->position = weapon->position;
            // Missiles leave backwards, against the weapon's z axis, and the homing force then
            // brings them round.
            body->velocity = weapon->axisZ * -LAUNCH_BACK;
            records->UpdateInstanceMatrices(k);
            // In weapon axes (x, y, z) the first lock's pair starts at (-50, 75, -50), the
            // second's at (50, 75, -50), and later ones at (0, 0, -50), all before the spread.
            if (k == 0) body->velocity += weapon->axisY * LAUNCH_UP - weapon->axisX * LAUNCH_SIDE;
            if (k == 1) body->velocity += weapon->axisY * LAUNCH_UP + weapon->axisX * LAUNCH_SIDE;
            // 2r - 1 maps a random number from 0..1 to -1..1, so 0.25 gives 15 * -0.5 = -7.5. The
            // spread is along world axes, not the weapon's.
            body->velocity.z += LAUNCH_JITTER * (2.0f * GameRand01() - 1.0f);
            body->velocity.y += LAUNCH_JITTER * (2.0f * GameRand01() - 1.0f);
            body->velocity.x += LAUNCH_JITTER * (2.0f * GameRand01() - 1.0f);
            RequestSound(owner, "NebulusShoot");
        }
    }
    // Each salvo needs a new lock-on, even if the list still holds this one's targets.
    lockArmed = false;
}

Json::Value C_WeaponNebulus::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    // All keys are written whatever the caller asks for, and they are the ones Load reads. bHoming
    // is the live flight flag, so its value depends on whether a salvo is in the air.
    Json::Value out(Json::objectValue);
    out["maxcount"] = maxcount;
    out["delay"] = delay;
    out["missileLifetime"] = missileLifetime;
    out["rechargeRate"] = rechargeRate;
    out["bHoming"] = bHoming;
    out["available"] = available;
    out["onFireEnergyCost"] = onFireEnergyCost;
    return out;
}
