// The fork lightning gun: a fan of shots, the zaps they send to nearby targets, and their ends.
//
// [SECTION] Constants and internal functions
// [SECTION] Lifecycle
// [SECTION] Frame step and zaps
// [SECTION] Shots
// [SECTION] Firing
// [SECTION] Effects and records
// [SECTION] Settings

#include "weapons/C_WeaponForkLightningGun.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Trail.h"
#include "graphics/Renderer.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionQueries.h"
#include "weapons/C_WeaponEnergy.h"

namespace
{
// [SECTION] Constants and internal functions
constexpr const char* LIGHTNING_PREFAB = "EmitterGroupChainLightning.json";
constexpr const char* SHOCK_BALL_PREFAB = "EmitterGroupShockBall.json";
constexpr const char* LOOP_SOUND = "ForkLoop";
const Vec3 SHOT_EMISSIVE(0.4f, 0.6f, 0.8f);
const Vec3 SHOT_DIFFUSE(0.5f, 0.5f, 0.5f);
const Vec3 TRAIL_COLOR(0.65f, 0.75f, 1.25f);
constexpr float TRAIL_WIDTH = 50.0f;
constexpr float TRAIL_NOISE = 15.0f;
constexpr int TRAIL_SAMPLES = 100;     // Fifty segments
constexpr float TRAIL_JITTER = 60.0f;  // Units each ribbon vertex shakes per frame
constexpr float TRAIL_SCALE = 30.0f;   // Uniform scale of a zap's ribbon record
// Used as a speed across the shot's path, so the fan's angle depends on the forward velocity: 500
// across and 5000 ahead gives about 5.7 degrees.
constexpr float FAN_SIDE = 500.0f;     // Sideways and upward speed of the outer shots, units per second
constexpr float CENTRE_AHEAD = 300.0f; // The centre shot starts this much further ahead
// A zap with damage 25 takes 10 from a boss.
constexpr float BOSS_DAMAGE_DIVISOR = 2.5f;
constexpr float HEAD_SPEED_SHARE = 0.5f; // A head moves at half its speed
constexpr float ZAP_LIFE = 1.0f;         // Seconds a zap may grow
constexpr float SHORTEST_WAIT = 0.1f;    // Seconds a zap slot waits at least after a launch
constexpr float SHRINK_RATE = 1000.0f;   // Scale units per second of a spent shot
constexpr float FLASH_ODDS = 100.0f;     // One burst in this many flashes the screen
constexpr float FLASH_DURATION = 0.3f;   // Seconds

Json::Value Null() { return Json::Value(); }

// Lets the warnings be put together when the owner object is gone; the name is then empty.
std::string Name(const GameObject* self) { return self ? self->name : std::string(); }
} // namespace

// [SECTION] Lifecycle
void C_WeaponForkLightningGun::Load()
{
    // The order matters: the ring size needs firerate from the keys, the zap bound needs the ring
    // size, and the objects are sized by both results.
    ReadKeys();
    ringSize = FanRingSize(firerate, forkCount);
    BoundZapCount();
    CreateObjects();
}

void C_WeaponForkLightningGun::ReadKeys()
{
    // Without a config the fields keep their values, and Load still goes on to build the ring and
    // the zap slots.
    if (config.isNull()) return;
    ReadColor(color);
    ReadBaseKeys();
    ReadPositive("firerate", firerate);
    ReadFinite("damage", damage);
    ReadMaxZap();
    ReadFinite("zapcooldown", zapcooldown);
    ReadFinite("zapvelocity", zapvelocity);
    ReadFinite("startrange", startrange);
    ReadFinite("zapradius", zapradius);
}

void C_WeaponForkLightningGun::ReadMaxZap()
{
    // Starts from the present value, so a failed read changes nothing. Zero is accepted: the gun
    // then has no zap slots and its shots fly without sending any.
    int read = maxzap;
    if (!ReadInt(config, "maxzap", read)) return;
    if (read >= 0)
    {
        maxzap = read;
        return;
    }
    Console::Warning("Weapon : \"" + Name(Owner()) + "\" key \"maxzap\" value " + std::to_string(read) +
                     " is negative, kept " + std::to_string(maxzap));
}

// The zap slots of a shot follow each other, so a bound lowers the zaps per shot.
void C_WeaponForkLightningGun::BoundZapCount()
{
    // Multiplied in 64 bits, as a large "maxzap" times the ring size could overflow an int before
    // the comparison.
    const int64_t wanted = static_cast<int64_t>(maxzap) * ringSize;
    if (wanted > MAX_ZAP_SLOTS)
    {
        // The division rounds down, so the total stays within the limit. A limit of 100 slots with
        // 30 shots would give 3 zaps per shot and 90 slots.
        const int bounded = MAX_ZAP_SLOTS / ringSize;
        Console::Warning("Weapon : \"" + Name(Owner()) + "\" key \"maxzap\" value " + std::to_string(maxzap) +
                         " gives " + std::to_string(wanted) + " zaps, bounded to " + std::to_string(bounded) +
                         " per shot");
        maxzap = bounded;
    }
    // Shot j owns the slots from maxzap * j to maxzap * j + maxzap - 1; with 3 per shot, shot 2
    // owns 6, 7 and 8. Changing maxzap after Load would shift these ranges away from the records
    // already made.
    zapCount = maxzap * ringSize;
}

void C_WeaponForkLightningGun::CreateObjects()
{
    ObjectManager* om = ObjectManager::Instance();
    // The object is set up first and loaded afterwards, so the diffuse colour and the pool sizes
    // are in place when its components load. The zap and ribbon objects follow the same order.
    projectileObject = MakeProjectileObject(ringSize, SHOT_EMISSIVE, LOOP_SOUND);
    if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(projectileObject)) mesh->diffuse = SHOT_DIFFUSE;
    LoadIfSpawned(projectileObject);
    // In each offset x and y are speeds across the path, while z is the distance ahead of the
    // weapon at which the shot starts. The index is the fork number that Fire passes to FireShot,
    // so the list must cover forkCount.
    const float ahead = startrange;
    forkOffsets = {Vec3(-FAN_SIDE, 0.0f, ahead), Vec3(0.0f, 0.0f, ahead + CENTRE_AHEAD), Vec3(FAN_SIDE, 0.0f, ahead),
                   Vec3(0.0f, -FAN_SIDE, ahead), Vec3(0.0f, FAN_SIDE, ahead)};

    // One index z runs through everything a zap has: this record and its voice, the ribbon record,
    // the zaps and zapCooldowns entries and the lightning group.
    zapObject = MakeVoicedRecords("Zap", zapCount, LOOP_SOUND);
    LoadIfSpawned(zapObject);

    trailObject = om->CreateObject("Laser", "", DONT_SAVE_TAG, "", "");
    om->AddComponent(trailObject, CT_TransformInstance, Null(), Null());
    om->AddComponent(trailObject, CT_Trail, Null(), Null());
    if (C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(trailObject))
        records->maxcount = zapCount;
    if (C_Trail* trail = om->GetComponentOf<C_Trail>(trailObject))
    {
        trail->color = TRAIL_COLOR;
        trail->width = TRAIL_WIDTH;
        trail->noise = TRAIL_NOISE;
        trail->sampleCapacity = TRAIL_SAMPLES;
        trail->jitter = TRAIL_JITTER;
    }
    LoadIfSpawned(trailObject);

    zapEffects.clear();
    for (int z = 0; z < zapCount; ++z)
        zapEffects.push_back(InstantiateEffectGroup(LIGHTNING_PREFAB, "Lightning_Particle"));
    // One group per ring slot, under the same index as the shot it follows.
    shockBallEffects.clear();
    for (int j = 0; j < ringSize; ++j)
        shockBallEffects.push_back(InstantiateEffectGroup(SHOCK_BALL_PREFAB, "Singularity_Particle"));
}

void C_WeaponForkLightningGun::Initialize()
{
    // Sized from the counts Load settled, so Load must come first. The update code checks its
    // index against some of these vectors and returns when they are still empty.
    const size_t shots = static_cast<size_t>(ringSize);
    projectileVelocities.assign(shots, Vec3());
    projectileLifetimes.assign(shots, 0.0f);
    shrinking.assign(shots, false);
    zapCandidates.assign(shots, {});
    // Room for candidateLimit entries is set aside once, because the lists are refilled every
    // frame for each flying shot. A swarm can still push a list beyond it, and the vector then
    // grows.
    for (std::vector<ZapCandidate>& found : zapCandidates) found.reserve(static_cast<size_t>(candidateLimit));
    zaps.assign(static_cast<size_t>(zapCount), ForkZap());
    zapCooldowns.assign(static_cast<size_t>(zapCount), 0.0f);
    HideRing(projectileObject, {}, shockBallEffects);
    HideRing(-1, {}, zapEffects);
    CopyOwnerSides();
}

// [SECTION] Frame step and zaps
void C_WeaponForkLightningGun::Update(float dt)
{
    if (RunState::Paused()) return;
    // Meant: one fan per press, and no test of the ship's control as the primary guns have:
    // the special weapons are rationed by their energy, not by the gate.
    if (SecondaryFireGateOpen()) Fire();
    const float timeScale = TimeScale();
    // Zaps go before shots, so a zap launched by UpdateShot in this frame is first stepped in the
    // next one, and its wait is not shortened in the frame that set it.
    for (int z = 0; z < zapCount; ++z) UpdateZap(z, dt, timeScale);
    for (int j = 0; j < ringSize; ++j) UpdateShot(j, dt, timeScale);
    // Runs on below zero while the gun rests; Fire only asks whether it is above zero.
    cooldown -= dt * timeScale;
}

// Steps one slot: it counts the wait, ends a zap that is out of life or has lost its target, tests
// for contact at the head's last position, and then places the head anew.
void C_WeaponForkLightningGun::UpdateZap(int z, float dt, float timeScale)
{
    const size_t i = static_cast<size_t>(z);
    if (i >= zaps.size() || i >= zapCooldowns.size()) return;
    // The wait runs during the zap's life too. With a wait of 0.4 s and a life of 1 s, the slot
    // can launch again as soon as the zap is over.
    zapCooldowns[i] -= dt * timeScale;
    ForkZap& zap = zaps[i];
    if (zap.life <= 0.0f)
    {
        // Idle slots stop their voice every frame; a stop of a silent voice costs a lookup.
        StopVoice(zapObject, z);
        EndZap(z);
        return;
    }
    const InstanceTransform* record = Record(zapObject, z);
    // A zap that has struck comes through here on later frames, because EndZap clears its records
    // but leaves its life as it was.
    if (!record || !record->active || !ZapTargetLive(zap))
    {
        EndZap(z);
        return;
    }
    // No return after a strike: the rest of this frame still runs, but struck now keeps the head
    // from stepping towards the target.
    if (ZapContact(z, dt)) EndZap(z);
    const Vec3 from = ShotPosition(zap.sourceShot); // Whether that shot still flies or not
    Vec3 step;
    if (!zap.struck)
    {
        Vec3 toward = TargetPosition(zap.targetObject, zap.targetInstance) - from;
        toward.Normalize();
        // Added once per frame without dt, which is what makes the zap longer, as the head is
        // placed from the shot each time. With zapvelocity 1000 and frames of 0.02 s, the launch
        // puts the head 10 units out, the next frame 1000 + 1000 = 2000 x 0.5 x 0.02 = 20 units,
        // then 30.
        zap.speed += zapvelocity;
        step = toward * zap.speed * HEAD_SPEED_SHARE;
    }
    // Meant: the head is placed from its shot each frame, not moved from where it was, so a
    // zap stays tied to the shot that sent it and bends as that shot flies on.
    zap.head = from + step * (dt * timeScale);
    if (InstanceTransform* ribbon = Record(trailObject, z)) ribbon->position = zap.head;
    // The life limits the reach as well: one second at 10 units a frame and 50 frames a second
    // comes to about 500 units.
    zap.life -= dt * timeScale;
}

// Checked before contact and homing, since the target may have died or been retired after the zap
// was launched.
bool C_WeaponForkLightningGun::ZapTargetLive(const ForkZap& zap) const
{
    const GameObject* target = ObjectManager::Instance()->GetObject(zap.targetObject);
    if (!target || !target->active || target->pendingDestroy) return false;
    // An instance of -1 stands for the object itself, so there is no member record to test.
    if (zap.targetInstance < 0) return true;
    const InstanceTransform* record = Record(zap.targetObject, zap.targetInstance);
    return record && record->active && !record->pending;
}

// Tries the target as a unit first and then as a swarm member. A true result means the strike is
// fully dealt with, and the caller only has to end the zap.
bool C_WeaponForkLightningGun::ZapContact(int z, float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    ForkZap& zap = zaps[static_cast<size_t>(z)];
    const int target = zap.targetObject;
    const Vec3 sweep = zap.velocity * dt;
    C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(target);
    if (om->GetComponentOf<C_Collider>(target) && vital && SphereOverlapsObject(zap.head, size, sweep, target))
    {
        zap.struck = true;
        PlayZapBurst(z, zap.head);
        const GameObject* o = om->GetObject(target);
        // Having either boss component is enough for the reduced damage.
        const bool boss = o && (o->HasComponent(CT_LaserBoss) || o->HasComponent(CT_ShootingBoss));
        vital->TakeDamage(boss ? damage / BOSS_DAMAGE_DIVISOR : damage, zap.head);
        return true;
    }
    const int k = zap.targetInstance;
    const C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(target);
    C_TransformInstance* members = om->GetComponentOf<C_TransformInstance>(target);
    // A unit that was not touched ends here, as its instance is -1. For a member this also guards
    // the collider index used below.
    if (k < 0 || !colliders || !members || static_cast<size_t>(k) >= colliders->instanceColliders.size()) return false;
    const C_RigidBodyInstance* bodies = om->GetComponentOf<C_RigidBodyInstance>(target);
    // A body is optional here: a member without one is tested as standing still.
    const bool moving = bodies && static_cast<size_t>(k) < bodies->bodies.size();
    const Vec3 velocity = moving ? bodies->bodies[static_cast<size_t>(k)].velocity : Vec3();
    if (!SphereOverlapsInstance(zap.head, size, sweep, colliders->instanceColliders[static_cast<size_t>(k)], velocity))
        return false;
    zap.struck = true;
    // A unit shows the burst at the zap's head, a member at its own position.
    PlayZapBurst(z, TargetPosition(target, k));
    members->DeactivateInstance(k); // A retired swarm member takes no damage
    return true;
}

// Can be repeated without effect, which UpdateZap relies on for idle slots. Life, wait and voice
// are left to the callers.
void C_WeaponForkLightningGun::EndZap(int z)
{
    SetRecordActive(zapObject, z, false);
    SetRecordActive(trailObject, z, false);
}

// [SECTION] Shots
void C_WeaponForkLightningGun::UpdateShot(int j, float dt, float timeScale)
{
    const size_t i = static_cast<size_t>(j);
    InstanceTransform* shot = Record(projectileObject, j);
    // An inactive slot does nothing at all, so its lifetime stops falling until FireShot sets it
    // again.
    if (!shot || !shot->active || i >= projectileLifetimes.size()) return;
    ObjectManager* om = ObjectManager::Instance();
    if (i < shockBallEffects.size())
        for (const int member : shockBallEffects[i])
            if (C_Transform* transform = om->GetComponentOf<C_Transform>(member)) transform->position = shot->position;
    // Asked for in every frame the shot is active. EndShotSounds comes later in the same step and
    // withdraws the request once the shot is spent.
    if (C_SoundInstance* voices = om->GetComponentOf<C_SoundInstance>(projectileObject))
        voices->RequestVoice(j, shot->position);
    if (projectileLifetimes[i] >= 0.0f)
    {
        // Moves first and searches afterwards, so targets are sought and zaps start from the new
        // position. A spent shot skips this block: it stands still while it shrinks and sends no
        // more zaps.
        shot->position += projectileVelocities[i] * (dt * timeScale);
        LaunchZaps(j, FindTargets(j, dt), dt, timeScale);
    }
    projectileLifetimes[i] -= dt * timeScale;
    if (projectileLifetimes[i] < 0.0f)
    {
        EndShotSounds(j); // Every frame while it stays spent
        shrinking[i] = true;
    }
    // At 1000 units per second a shot of size 200 is gone after about 0.2 s.
    if (shrinking[i]) Shrink(j, SHRINK_RATE * dt * timeScale);
}

// The targets around shot j into its candidate list; returns how many were counted.
int C_WeaponForkLightningGun::FindTargets(int j, float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    std::vector<ZapCandidate>& found = zapCandidates[static_cast<size_t>(j)];
    found.clear();
    int count = 0;
    const Vec3 centre = ShotPosition(j);
    const Vec3 sweep = projectileVelocities[static_cast<size_t>(j)] * dt; // Unscaled
    const int objects = om->ObjectCount();
    for (int object = 0; object < objects; ++object)
    {
        const GameObject* o = om->GetObject(object);
        if (!o || !o->active || o->pendingDestroy) continue;
        // Tested once per object and before it is examined, so a swarm that begins under the limit
        // is still walked to its end.
        if (count >= candidateLimit) break;
        // An object with both a collider and a rigid body counts as a unit and is never searched
        // for members, whatever the tests inside decide.
        if (o->HasComponent(CT_Collider) && o->HasComponent(CT_RigidBody))
        {
            // The vital is required because ZapContact can strike a unit only through one.
            if (TargetsObject(object) && SphereOverlapsObject(centre, zapradius, sweep, object) &&
                om->GetComponentOf<C_UnitVital>(object))
            {
                found.push_back({object, -1});
                ++count;
            }
            continue;
        }
        if (!TargetsInstances(object)) continue;
        const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(object);
        const C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(object);
        const C_RigidBodyInstance* bodies = om->GetComponentOf<C_RigidBodyInstance>(object);
        if (!records || !colliders || !bodies) continue;
        // The shortest pool sets the bound, so k is valid in all three. A negative maxcount is
        // raised to 0 before the cast, which would otherwise turn it into a huge count.
        const size_t members = std::min({records->instances.size(), colliders->instanceColliders.size(),
                                         bodies->bodies.size(), static_cast<size_t>(std::max(records->maxcount, 0))});
        // One object may add several members, also beyond the limit.
        for (size_t k = 0; k < members; ++k)
        {
            const InstanceTransform& record = records->instances[k];
            // The same test as in ZapTargetLive; a member let through here but refused there would
            // lose its zap on the next frame.
            if (!record.active || record.pending) continue;
            if (!SphereOverlapsInstance(centre, zapradius, sweep, colliders->instanceColliders[k],
                                        bodies->bodies[k].velocity))
                continue;
            found.push_back({object, static_cast<int>(k)});
            ++count;
        }
    }
    return count;
}

// Offers a zap to as many of the shot's slots as there are candidates, at most maxzap. With 2
// candidates and 5 slots only the first two are looked at, even if they are busy and the others
// free.
void C_WeaponForkLightningGun::LaunchZaps(int j, int found, float dt, float timeScale)
{
    const int n = std::min(found, maxzap);
    for (int k = 0; k < n; ++k)
    {
        const int z = maxzap * j + k;
        const InstanceTransform* record = Record(zapObject, z);
        // A slot must be both free and past its wait; either one alone is not enough.
        if (!record || record->active || static_cast<size_t>(z) >= zapCooldowns.size()) continue;
        if (zapCooldowns[static_cast<size_t>(z)] > 0.0f) continue;
        LaunchZap(z, j, dt, timeScale);
    }
}

// Fills slot z for shot j: it picks a random candidate, places the head one step towards it and
// switches on the zap record, the ribbon and the voice.
void C_WeaponForkLightningGun::LaunchZap(int z, int j, float dt, float timeScale)
{
    ObjectManager* om = ObjectManager::Instance();
    const size_t i = static_cast<size_t>(z);
    // The wait set next lies between 0.1 s and zapcooldown: with zapcooldown 0.5, a draw of 0.5
    // gives 0.5 x 0.4 + 0.1 = 0.3 s.
    if (C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(zapObject)) records->ActivateInstance(z);
    // The draws go wait, then pick.
    zapCooldowns[i] = GameRand01() * (zapcooldown - SHORTEST_WAIT) + SHORTEST_WAIT;
    // The list has at least one entry here, because LaunchZaps makes no call when nothing was
    // found; an empty one would make the remainder below divide by zero.
    const std::vector<ZapCandidate>& found = zapCandidates[static_cast<size_t>(j)];
    const ZapCandidate pick = found[static_cast<size_t>(GameRand()) % found.size()]; // Picks may repeat
    const Vec3 from = ShotPosition(j);
    Vec3 toward = TargetPosition(pick.object, pick.instance) - from;
    toward.Normalize();
    const Vec3 velocity = toward * zapvelocity * HEAD_SPEED_SHARE;
    ForkZap& zap = zaps[i];
    // Resets the whole entry, so a struck flag from the slot's last zap cannot stop the new one
    // from stepping out.
    zap = ForkZap();
    zap.targetObject = pick.object;
    zap.targetInstance = pick.instance;
    zap.sourceShot = j;
    zap.life = ZAP_LIFE;
    zap.head = from + velocity * (dt * timeScale);
    // Stays as it is for the zap's whole life and serves as the sweep in ZapContact, while speed
    // is the value that grows.
    zap.velocity = velocity;
    zap.speed = zapvelocity;
    if (C_TransformInstance* ribbons = om->GetComponentOf<C_TransformInstance>(trailObject))
        ribbons->ActivateInstance(z);
    // Placed at the head as soon as it is activated, so the ribbon does not begin where the slot's
    // last zap ended.
    if (InstanceTransform* ribbon = Record(trailObject, z))
    {
        ribbon->position = zap.head;
        ribbon->scale = Vec3(TRAIL_SCALE, TRAIL_SCALE, TRAIL_SCALE);
    }
    // Each zap sounds on its own voice, where its head starts.
    if (C_SoundInstance* voices = om->GetComponentOf<C_SoundInstance>(zapObject)) voices->RequestVoice(z, zap.head);
}

// The shot's loop and the voices of its zaps stop at once.
void C_WeaponForkLightningGun::EndShotSounds(int j)
{
    StopVoice(projectileObject, j);
    // Goes through the shot's whole slot range, so zaps still growing fall silent as well, though
    // they may live on without sound.
    for (int k = 0; k < maxzap; ++k) StopVoice(zapObject, maxzap * j + k);
}

void C_WeaponForkLightningGun::Shrink(int j, float step)
{
    InstanceTransform* shot = Record(projectileObject, j);
    if (!shot) return;
    shot->scale -= Vec3(step, step, step);
    // One axis is enough, as FireShot sets the same scale on all three and each step takes the
    // same from them.
    if (shot->scale.x >= 0.0f) return;
    StopShockBall(j);
    shot->scale = Vec3();
    // Cleared together with the record, so the next shot in this slot starts at full size and
    // keeps it while it flies.
    shrinking[static_cast<size_t>(j)] = false;
    shot->active = false;
}

// [SECTION] Firing
bool C_WeaponForkLightningGun::Fire()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* weapon = om->GetComponentOf<C_Transform>(owner);
    // These tests come before the energy is spent, so a gun that cannot fire at all costs nothing.
    if (OwnerObject() < 0 || !weapon || !om->GetComponentOf<C_TransformInstance>(projectileObject)) return false;
    // An owner without weapon energy fires free.
    if (C_WeaponEnergy* energy = OwnerEnergy())
        if (!energy->TryConsume(onFireEnergyCost)) return false;
    // Meant: paid press (C_WeaponBase.h).
    if (cooldown > 0.0f) return false;
    // All shots of the fan take the same forward axis; the offsets alone spread them.
    for (int fork = 0; fork < forkCount; ++fork) FireShot(fork, weapon->axisZ);
    cooldown = firerate;
    // One sound for the whole fan, on the weapon's own object.
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
    {
        sound->audioName = "ForkShot";
        sound->playedOnce = false;
        sound->play = true;
    }
    return true;
}

// Meant: a slot is taken as it is; one still shrinking flies but keeps shrinking, so a
// fan fired over a fading one is no brighter than the shots it replaces.
void C_WeaponForkLightningGun::FireShot(int fork, const Vec3& forward)
{
    // Slots are taken in turn and wrap round: with a ring of 10, slot 9 is followed by 0. An index
    // outside the ring falls back to 0, which guards against a ring that became smaller.
    const int b = ringIndex < ringSize ? ringIndex : 0;
    ringIndex = b + 1 < ringSize ? b + 1 : 0;
    const size_t i = static_cast<size_t>(b);
    C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(projectileObject);
    const C_Transform* weapon = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    if (!records || !weapon || i >= records->instances.size() || i >= projectileVelocities.size() ||
        static_cast<size_t>(fork) >= forkOffsets.size())
        return;
    const Vec3 offset = forkOffsets[static_cast<size_t>(fork)];
    records->ActivateInstance(b);
    InstanceTransform& shot = records->instances[i];
    // Every shot of the fan is turned to the weapon's forward axis, not to its own path. The same
    // rotation carries the offset speeds from weapon space into the world.
    shot.rotation = DirectionToEuler(forward);
    shot.scale = Vec3(size, size, size);
    const Vec3 v = EulerToMatrix(shot.rotation).TransformDirection(Vec3(offset.x, offset.y, velocity));
    // Meant: stored owner velocity (C_WeaponBase.h).
    projectileVelocities[i] = v + OwnerVelocity();
    projectileLifetimes[i] = shotLifetime;
    // The starting point follows the fan direction without the owner's velocity, so a drifting
    // ship does not shift it sideways. With startrange 100 the outer shots start 100 units out and
    // the centre one 400.
    Vec3 along = v;
    along.Normalize();
    shot.position = weapon->position + along * offset.z;
    StartShockBall(b, shot.position);
}

// [SECTION] Effects and records
void C_WeaponForkLightningGun::PlayZapBurst(int zap, const Vec3& position)
{
    // The number is drawn for every burst, before the renderer is looked up, so having no renderer
    // does not change the sequence of draws.
    if (GameRand01() * FLASH_ODDS < 1.0f)
        if (Renderer* renderer = Renderer::Instance())
        {
            // Going back to zero restarts a flash that is still running.
            renderer->flashTime = 0.0f;
            renderer->flashDuration = FLASH_DURATION;
        }
    if (zap >= 0 && static_cast<size_t>(zap) < zapEffects.size())
        PlayEffectGroup(zapEffects[static_cast<size_t>(zap)], position, nullptr);
}

void C_WeaponForkLightningGun::StartShockBall(int shot, const Vec3& position)
{
    // A negative shot means the last group. With no groups at all this gives -1, which the test
    // below rejects.
    const int group = shot < 0 ? static_cast<int>(shockBallEffects.size()) - 1 : shot;
    if (group >= 0 && static_cast<size_t>(group) < shockBallEffects.size())
        PlayEffectGroup(shockBallEffects[static_cast<size_t>(group)], position, nullptr);
}

void C_WeaponForkLightningGun::StopShockBall(int shot)
{
    const int group = shot < 0 ? static_cast<int>(shockBallEffects.size()) - 1 : shot;
    if (group >= 0 && static_cast<size_t>(group) < shockBallEffects.size())
        StopEffectGroup(shockBallEffects[static_cast<size_t>(group)]);
}

// Returns a default vector when the target has no record or transform, so callers that need a real
// place must check the target first, as UpdateZap does.
Vec3 C_WeaponForkLightningGun::TargetPosition(int object, int instance) const
{
    if (instance >= 0)
    {
        const InstanceTransform* record = Record(object, instance);
        return record ? record->position : Vec3();
    }
    const C_Transform* transform = ObjectManager::Instance()->GetComponentOf<C_Transform>(object);
    return transform ? transform->position : Vec3();
}

Vec3 C_WeaponForkLightningGun::ShotPosition(int j) const
{
    // Reads the record whether it is active or not, so a zap stays tied to where its spent shot
    // stopped. It goes by slot, so a new shot in that slot takes the remaining zaps with it.
    const InstanceTransform* shot = Record(projectileObject, j);
    return shot ? shot->position : Vec3();
}

InstanceTransform* C_WeaponForkLightningGun::Record(int object, int index) const
{
    // The bounds test lets callers pass any object or index and check only for null. The pointer
    // leads into the record vector, so it must not be kept across anything that may resize it.
    C_TransformInstance* records = ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(object);
    if (!records || index < 0 || static_cast<size_t>(index) >= records->instances.size()) return nullptr;
    return &records->instances[static_cast<size_t>(index)];
}

void C_WeaponForkLightningGun::SetRecordActive(int object, int index, bool on) const
{
    if (InstanceTransform* record = Record(object, index)) record->active = on;
}

// A stopped voice also drops a request made this frame, or a loop would start again after it.
void C_WeaponForkLightningGun::StopVoice(int object, int index) const
{
    C_SoundInstance* voices = ObjectManager::Instance()->GetComponentOf<C_SoundInstance>(object);
    // A slot with no voice is passed over, which lets EndShotSounds and UpdateZap call this
    // without a check of their own.
    if (!voices || index < 0 || static_cast<size_t>(index) >= voices->voices.size()) return;
    SoundVoice& voice = voices->voices[static_cast<size_t>(index)];
    voice.StopNow();
    voice.pending = false;
}

// [SECTION] Settings
Json::Value C_WeaponForkLightningGun::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    // Adds the gun's own keys to the shared ones, whatever onlyChanged says. "maxzap" is written
    // as BoundZapCount left it, so a value that was lowered on loading is saved lowered.
    Json::Value out = BaseKeys();
    out["firerate"] = firerate;
    out["damage"] = damage;
    out["maxzap"] = maxzap;
    out["zapcooldown"] = zapcooldown;
    out["zapvelocity"] = zapvelocity;
    out["startrange"] = startrange;
    out["zapradius"] = zapradius;
    return out;
}
