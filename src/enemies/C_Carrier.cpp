/*
 * Turns a large enemy towards the ship, moves it closer and releases objects in timed bursts from
 * spawners found in its group. Each update measures the ship, turns, then runs a tree that tests
 * for waking, releases and keeps the distance, in that order. ReleaseSpawns clears the releasing
 * flag when a burst is complete and the pause counter in Update sets it again, so the two take
 * turns on that flag. Each released object goes through AimAndWake.
 */
#include "enemies/C_Carrier.h"

#include "combat/C_UnitVital.h"
#include "combat/WeaponKeys.h"
#include "core/C_Destroy.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "enemies/C_Deployable.h"
#include "enemies/C_Ray.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_SuicideEnemy.h"
#include "graphics/C_Mesh.h"

namespace
{
constexpr float TURN_RATE = 2.0f;    // Share of the turn per second
constexpr float BURST_GROWTH = 1.2f; // The carrier's destruction burst against a plain one
constexpr float ANIMATION_SPEED = 1.0f;
constexpr const char* SPAWNER_MEMBER = "CarrierSpawner";
constexpr const char* RAY_MEMBER = "Eater_CarrierRay";
constexpr RangedDefaults DEFAULTS{5000.0f, 20.0f};
} // namespace

C_Carrier::C_Carrier(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : RangedEnemy(owner, poolIndex, std::move(config), std::move(prototype), DEFAULTS)
{
}

void C_Carrier::Load()
{
    LoadShared();
    if (!config.isNull())
    {
        ReadFiniteKey(*this, "speedForce", speedForce);
        ReadFiniteKey(*this, "spawnNum", spawnNum);
    }
    BuildTree();
}

void C_Carrier::BuildTree()
{
    awakeNode.SetAction([this] { return Awake(); });
    spawnNode.SetAction([this] { return SpawnInRange(); });
    keepNode.SetAction([this] { return KeepDistance(); });
    innerSequence.ClearChildren();
    innerSequence.AddChild(&spawnNode);
    innerSequence.AddChild(&keepNode);
    rootSequence.ClearChildren();
    rootSequence.AddChild(&awakeNode);
    rootSequence.AddChild(&innerSequence);
    tree.root = &rootSequence;
    // Remembers which address the nodes and lambdas refer to. A copy carries the old address
    // along, and the mismatch makes Update rebuild the tree.
    treeBuiltFor = this;
}

void C_Carrier::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner))
    {
        // Captures nothing and looks the carrier up by object index at the time of death, so the
        // callback holds no pointer that a moved component would leave stale.
        vital->onDeath = [](int self) {
            if (C_Carrier* carrier = ObjectManager::Instance()->GetComponentOf<C_Carrier>(self)) carrier->OnDeath();
        };
    }
    // PostInitialize appends to this list; without the clear, a restart would enter each spawner
    // twice and double every release.
    spawnerObjects.clear();
    releaseTimer = 0.0f;
    releaseCount = 0;
    if (const C_Destroy* burst = om->GetComponentOf<C_Destroy>(owner))
    {
        std::vector<int> emitters;
        for (const std::vector<int>& slot : burst->slotEmitters)
            emitters.insert(emitters.end(), slot.begin(), slot.end());
        burstScale.Capture(emitters);
    }
    burstScale.Apply(BURST_GROWTH, true);
}

void C_Carrier::PostInitialize()
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* self = om->GetObject(owner);
    if (const GameObject* root = self ? om->GetObject(self->groupRoot) : nullptr)
    {
        // A copy, so the loop does not depend on the root's own list staying unchanged while
        // Activate is called on members.
        const std::vector<int> members = root->members;
        for (const int member : members)
        {
            GameObject* m = om->GetObject(member);
            if (!m || m->name != SPAWNER_MEMBER) continue;
            spawnerObjects.push_back(member);
            if (C_Spawner* spawner = om->GetComponentOf<C_Spawner>(member)) spawner->alwaysActive = true;
            m->Activate();
        }
    }
    if (spawnerObjects.empty())
        Console::Warning("Carrier : \"" + OwnerName(*this) + "\" has no \"" + SPAWNER_MEMBER +
                         "\" member, it releases nothing");
    if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner)) mesh->PlayAnimation("Idle", ANIMATION_SPEED, true, false);
}

void C_Carrier::Update(float dt)
{
    // A copied or moved component rebuilds its tree on its own members.
    if (treeBuiltFor != this) BuildTree();
    // Stored before the tree runs, since ReleaseSpawns is reached through an action without a dt.
    frameTime = dt;
    Vec3 ship;
    // If the ship cannot be measured, turning and the tree are skipped, but the pause between
    // bursts below still counts.
    if (MeasureShip(ship))
    {
        // At a dt of 0.02 the share passed is 0.04 of the turn.
        TurnToShip(ship, TURN_RATE * dt);
        tree.root->Run();
    }
    // The flag starts out true, so the first burst needs no pause before it. The update that ends
    // a burst already adds its dt to the pause.
    if (releasing) return;
    cooldownTimer += dt;
    if (cooldownTimer >= burstCooldown)
    {
        cooldownTimer = 0.0f;
        releasing = true;
    }
}

bool C_Carrier::Awake()
{
    if (awake_) return true;
    C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(owner);
    if (mesh) mesh->PlayAnimation("Idle", ANIMATION_SPEED, true, false);
    // False ends the sequence here, so a sleeping carrier neither releases nor moves closer; it
    // only asks for its idle animation again.
    if (!WakeTest()) return false;
    if (mesh) mesh->PlayAnimation("Activate", ANIMATION_SPEED, false, false);
    return true;
}

bool C_Carrier::SpawnInRange()
{
    if (shotdistance > distanceToPlayer) ReleaseSpawns();
    // True even when out of range, otherwise the sequence would stop and keepNode would never
    // bring the carrier closer.
    return true;
}

void C_Carrier::ReleaseSpawns()
{
    if (!releasing) return;
    // The update that releases adds no time of its own. With an interval of 1 and a dt of 0.25,
    // four updates fill the timer and the fifth releases.
    if (releaseInterval > releaseTimer)
    {
        releaseTimer += frameTime;
        return;
    }
    releaseTimer = 0.0f;
    ObjectManager* om = ObjectManager::Instance();
    for (const int spawnerObject : spawnerObjects)
    {
        C_Spawner* spawner = om->GetComponentOf<C_Spawner>(spawnerObject);
        if (!spawner) continue;
        for (const int released : spawner->Spawn(1)) AimAndWake(released);
    }
    // Counts rounds, not objects: with three spawners and five releases, a burst gives up to 15
    // objects when each spawner returns one. A round in which nothing was spawned counts too.
    if (++releaseCount >= burstReleases)
    {
        releasing = false;
        releaseCount = 0;
    }
}

// Returns the released object itself or one of its group members, and -1 when neither fits, which
// sends AimAndWake to its warning.
int C_Carrier::AimedObject(int released) const
{
    ObjectManager* om = ObjectManager::Instance();
    if (om->GetComponentOf<C_Deployable>(released)) return released;
    int aimed = -1;
    if (const GameObject* group = om->GetObject(released))
    {
        for (const int member : group->members)
        {
            const GameObject* m = om->GetObject(member);
            if (m && m->name == RAY_MEMBER) aimed = member;
        }
    }
    return aimed;
}

void C_Carrier::AimAndWake(int released)
{
    ObjectManager* om = ObjectManager::Instance();
    const int aimed = AimedObject(released);
    C_Transform* transform = om->GetComponentOf<C_Transform>(aimed);
    const C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    if (!transform || !own)
    {
        const GameObject* o = om->GetObject(released);
        Console::Warning("Carrier : \"" + OwnerName(*this) + "\" released \"" + (o ? o->name : std::string()) +
                         "\" with no Deployable and no \"" + RAY_MEMBER + "\" member to aim");
        return;
    }
    // The heading is written as Euler angles, so the quaternion is switched off before the matrix
    // is updated.
    transform->rotation = DirectionToEuler(own->axisZ);
    transform->useQuaternion = false;
    transform->UpdateMatrix();
    // A ray is looked for first, so an aimed object with both components has only its ray woken.
    // One with neither is turned and nothing more.
    if (C_Ray* ray = om->GetComponentOf<C_Ray>(aimed)) ray->awake_ = true;
    else if (C_SuicideEnemy* kamikaze = om->GetComponentOf<C_SuicideEnemy>(aimed)) kamikaze->activated = true;
}

void C_Carrier::OnDeath()
{
    ObjectManager* om = ObjectManager::Instance();
    GameObject* self = om->GetObject(owner);
    if (!self) return;
    if (GameObject* root = om->GetObject(self->groupRoot)) root->active = false;
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner)) vital->bDead = true;
    // Comes last, because the group root and the unit vital are still looked up through this
    // object before it is destroyed.
    self->Destroy();
}
