// The hive boss's set-up and frame; its attacks are in C_ShootingBoss_attacks.cpp.
#include "enemies/C_ShootingBoss.h"

#include <algorithm>
#include <cmath>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Destroy.h"
#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/RunState.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_ShootingBoss_local.h"
#include "enemies/C_WeaponBossMachineGun.h"
#include "enemies/C_WeaponRampageLaser.h"
#include "enemies/MissionTaskView.h"
#include "enemies/SpawnAtOnce.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "physics/C_Collider.h"

using shootingboss::ComponentOf;
using shootingboss::LABEL;
using shootingboss::Objects;

namespace
{
constexpr const char* BOSS_TAG = "EnemyBoss"; // Gives the death its boss sound and music
constexpr const char* EMP_PREFAB = "EMPBall.json";
constexpr const char* EMP_NAME = "EMPBall";
constexpr const char* SWARM_PREFAB = "Boss_Flock.json";
constexpr const char* SWARM_NAME = "Boss_Flock";
constexpr const char* HIVE_PROP = "Hive_"; // In the prefab names of the props the wake-up hides
constexpr const char* RISE_ANIMATION = "Activate";
// Entry 0 is never compared, as phaseIndex starts at 1; with these values the first change comes
// below 0.95 of full health.
constexpr float DEFAULT_THRESHOLDS[] = {1.0f, 0.95f, 0.7f, 0.65f, 0.3f, 0.2f, 0.0f};
constexpr float BURST_SCALE = 0.5f;        // The boss's death burst, of its loaded size
constexpr float DORMANT_DEPTH = -80171.0f; // Where the boss waits, out of sight below the level
constexpr float EMP_GREY = 0.5f;           // The sphere's colour
constexpr float SWARM_AHEAD = 8000.0f;     // The swarm appears this far beyond the boss's sphere
constexpr int VERSUS_TAGS[] = {1, 3, 2};   // Asteroids, instances, enemies
constexpr int BOSS_SIDE = 0;               // The enemies' weapon side
} // namespace

// [SECTION] Set-up

C_ShootingBoss::C_ShootingBoss(int owner_, int poolIndex_, Json::Value config_, Json::Value prototype_)
    : Component(owner_, poolIndex_, std::move(config_), std::move(prototype_))
{
    if (GameObject* self = Owner()) self->tag = BOSS_TAG;
}

void C_ShootingBoss::Load()
{
    // The defaults go in first because ReadThresholds overwrites entries from index 1 on and
    // leaves the others as they are.
    thresholds.assign(std::begin(DEFAULT_THRESHOLDS), std::end(DEFAULT_THRESHOLDS));
    if (!config.isNull())
    {
        ReadThresholds();
        ReadSpinSpeed();
        ReadString(config, "TaskName", taskName);
    }
    BuildTree();
    empBall = SpawnAtOnce(EMP_PREFAB, EMP_NAME);
    escortSwarm = SpawnAtOnce(SWARM_PREFAB, SWARM_NAME);
}

// Critical point i belongs to entry i + 1, and each point after the first also adds a zero at the
// end, so the index stays in range. With 3 points the list grows from 7 to 9 entries: 1 to 3 are
// read from the data, 4 to 6 keep their defaults and the last two are 0. The length also matters
// to PostInitialize, which derives the first roll rate from it.
void C_ShootingBoss::ReadThresholds()
{
    ReadBoundedCount(*this, LABEL, "TotalCriticalPoints", TotalCriticalPoints, 0, MAX_CRITICAL_POINTS);
    for (int i = 0; i < TotalCriticalPoints; ++i)
    {
        if (i > 0) thresholds.push_back(0.0f);
        const std::string key = "CriticalVitalPoints" + std::to_string(i);
        ReadFiniteKey(*this, LABEL, key.c_str(), thresholds[static_cast<size_t>(i) + 1]);
    }
}

// A value replaces the whole spin vector: it rolls about y, so such a boss does not roll.
void C_ShootingBoss::ReadSpinSpeed()
{
    float speed = 0.0f;
    // Without the key the default spin stays, with its 500 about y.
    if (!ReadFloat(config, "SpinSpeed", speed)) return;
    if (std::isfinite(speed)) spin = Vec3(speed, 0.0f, 0.0f);
    else Console::Warning(std::string(LABEL) + " : \"" + OwnerName(*this) + "\" key \"SpinSpeed\" is not finite, kept");
}

// Binds the actions to this object's address and links the nodes. An action that returns false
// stops the sequence for this frame, so the order of AddChild is the order of the fight: no turn
// before the rise is over and no attack while a blast grows. The child lists are cleared first
// because Update calls this again when the component's address has changed.
void C_ShootingBoss::BuildTree()
{
    awakeNode.SetAction([this] { return IsAwake(); });
    riseNode.SetAction([this] { return Rise(); });
    turnNode.SetAction([this] { return TurnToPlayer(); });
    empNode.SetAction([this] { return EmpBlast(); });
    ballNode.SetAction([this] { return BallBarrage(); });
    laserNode.SetAction([this] { return LaserVolley(); });
    attackSequence.ClearChildren();
    attackSequence.AddChild(&empNode);
    attackSequence.AddChild(&ballNode);
    attackSequence.AddChild(&laserNode);
    rootSequence.ClearChildren();
    rootSequence.AddChild(&awakeNode);
    rootSequence.AddChild(&riseNode);
    rootSequence.AddChild(&turnNode);
    rootSequence.AddChild(&attackSequence);
    behaviourTree.root = &rootSequence;
    treeBuiltFor = this;
}

void C_ShootingBoss::Initialize()
{
    if (C_Collider* collider = ComponentOf<C_Collider>(owner))
    {
        collider->weaponOwner = BOSS_SIDE;
        for (const int tag : VERSUS_TAGS)
        {
            std::vector<int>& versus = collider->versusGroup;
            if (std::find(versus.begin(), versus.end(), tag) == versus.end()) versus.push_back(tag);
        }
    }
    if (const C_Destroy* burst = ComponentOf<C_Destroy>(owner))
    {
        // The burst keeps one emitter list per slot, while Capture takes a single list.
        std::vector<int> emitters;
        for (const std::vector<int>& slot : burst->slotEmitters)
            emitters.insert(emitters.end(), slot.begin(), slot.end());
        burstScale.Capture(emitters);
    }
    burstScale.Apply(BURST_SCALE, true);
}

// Gathers what the fight needs, then parks the boss. Once the owner is inactive, waking rests on
// UpdateAlways, which calls WakeIfNamed.
void C_ShootingBoss::PostInitialize()
{
    TakeCollisionModel();
    FindParts();
    // Starts low because ChangePhase doubles it: seven thresholds and the default spin give 500 /
    // 2^6 = 7.8125 degrees per second about y, and each further threshold halves this start value.
    spinRate = spin / std::pow(2.0f, static_cast<float>(thresholds.size()) - 1.0f);
    C_Transform* self = ComponentOf<C_Transform>(owner);
    // FacePlayer and BallBarrage write only the quaternion, so the transform has to take its
    // rotation from there.
    if (self) self->useQuaternion = true;
    if (GameObject* ball = Objects()->GetObject(empBall)) ball->active = true;
    if (C_MeshAlpha* sphere = ComponentOf<C_MeshAlpha>(empBall))
    {
        sphere->hidden = false;
        sphere->color = Vec3(EMP_GREY, EMP_GREY, EMP_GREY);
        sphere->alpha = 1.0f;
    }
    // The sphere is active and not hidden but has no size, so it does not show until EmpBlast
    // gives it a radius.
    if (C_Transform* sphere = ComponentOf<C_Transform>(empBall)) sphere->scale = Vec3();
    SetGunIntervals();
    hiveObjects.clear();
    for (int i = 0; i < Objects()->ObjectCount(); ++i)
    {
        if (Objects()->GetObject(i)->filename.find(HIVE_PROP) != std::string::npos) hiveObjects.push_back(i);
    }
    if (self) self->position = Vec3(0.0f, DORMANT_DEPTH, 0.0f);
    if (C_Collider* collider = ComponentOf<C_Collider>(owner)) collider->disabled = true;
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(owner)) mesh->hidden = true;
    if (GameObject* boss = Owner()) boss->active = false;
}

// The drawn model takes the collision model's points, so its sphere fits what is hit.
void C_ShootingBoss::TakeCollisionModel()
{
    C_Mesh* mesh = ComponentOf<C_Mesh>(owner);
    Renderer* renderer = Renderer::Instance();
    if (!mesh || !renderer || mesh->collisionmesh.empty()) return;
    Scene* model = renderer->FindModel(mesh->mesh);
    const Scene* collision = renderer->FindModel(mesh->collisionmesh);
    if (!model || !collision || collision->points.empty()) return;
    model->points = collision->points;
    // The sphere is computed after the points are replaced, and the mesh then copies it, so the
    // order of these steps matters.
    model->ComputeBoundingSphere(model->points);
    mesh->boundCentre = model->sphereCentre;
    mesh->boundRadius = model->sphereRadius;
}

// Sorts the group's members into guns and lasers. A gun's slot is the first character of its name
// minus '0': "1Left" gives 1, while "Left" gives 28 and is left out, as is an empty name. When two
// guns share a digit the later member wins. Both lists are reset first, so a second call does not
// add the lasers twice.
void C_ShootingBoss::FindParts()
{
    gunSlots.fill(-1);
    rampageLasers.clear();
    const GameObject* self = Owner();
    const GameObject* root = self ? Objects()->GetObject(self->groupRoot) : nullptr;
    const std::vector<int> members = root ? root->members : std::vector<int>{};
    for (const int member : members)
    {
        const GameObject* part = Objects()->GetObject(member);
        if (!part) continue;
        if (ComponentOf<C_WeaponBossMachineGun>(member))
        {
            const int slot = part->name.empty() ? -1 : part->name[0] - '0';
            if (slot >= 0 && slot < GUN_SLOTS) gunSlots[static_cast<size_t>(slot)] = member;
        }
        else if (ComponentOf<C_WeaponRampageLaser>(member)) rampageLasers.push_back(member);
    }
    if (gunsReported) return;
    gunsReported = true;
    for (int slot = 0; slot < GUN_SLOTS; ++slot)
    {
        if (gunSlots[static_cast<size_t>(slot)] == -1)
            Console::Warning(std::string(LABEL) + " : \"" + OwnerName(*this) + "\" has no gun named " +
                             std::to_string(slot) + "..., that slot is skipped");
    }
}

// The guns keep their own fireInterval, so a changed gunInterval reaches them only through this
// call.
void C_ShootingBoss::SetGunIntervals()
{
    for (const int gun : gunSlots)
    {
        if (C_WeaponBossMachineGun* weapon = ComponentOf<C_WeaponBossMachineGun>(gun))
            weapon->fireInterval = gunInterval;
    }
}

// [SECTION] Frame

void C_ShootingBoss::Update(float dt)
{
    if (RunState::Paused()) return;
    if (treeBuiltFor != this) BuildTree();
    // The tree's actions take no arguments and read the time step from here, so it is set before
    // the tree runs.
    frameTime = dt;
    const C_Transform* self = ComponentOf<C_Transform>(owner);
    if (!self) return;
    if (C_Transform* sphere = ComponentOf<C_Transform>(empBall)) sphere->position = self->position;
    // The tree runs before the phase check, so a threshold passed now changes the attacks from the
    // next frame on. TurnParts follows the tree so that the weapons take the rotation set in this
    // frame.
    behaviourTree.root->Run();
    if (AdvancePhase()) ChangePhase();
    TurnParts();
    PlaceSwarm();
}

void C_ShootingBoss::UpdateAlways(float dt)
{
    (void)dt;
    // Waking comes first: a boss woken by this call is already active, so its weapons are not
    // cleared.
    WakeIfNamed();
    const GameObject* self = Owner();
    if (!self || !self->active || self->pendingDestroy) ClearWhileDormant();
}

// Nothing here sets awake back to false, so the wake-up happens once and a boss that has died is
// not raised again by the same task.
void C_ShootingBoss::WakeIfNamed()
{
    GameObject* self = Owner();
    if (awake || !self || !KillTaskNames(owner, self->groupRoot)) return;
    awake = true;
    self->active = true;
    if (C_Collider* collider = ComponentOf<C_Collider>(owner)) collider->disabled = false;
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(owner))
    {
        mesh->hidden = false;
        // Rise waits for this animation to report its end before it lets the boss turn.
        mesh->PlayAnimation(RISE_ANIMATION, 1.0f, false, false);
    }
    for (const int prop : hiveObjects)
    {
        if (GameObject* o = Objects()->GetObject(prop)) o->Deactivate();
    }
    rising = true;
    if (C_Sound* sound = ComponentOf<C_Sound>(owner)) sound->Play("HiveBoss");
}

// Runs on each UpdateAlways while the boss is inactive or about to be destroyed, so shots and
// beams left over from its fight go as well.
void C_ShootingBoss::ClearWhileDormant()
{
    for (const int gun : gunSlots)
    {
        if (C_WeaponBossMachineGun* weapon = ComponentOf<C_WeaponBossMachineGun>(gun)) weapon->DeactivateProjectiles();
    }
    for (const int part : rampageLasers)
    {
        if (C_WeaponRampageLaser* laser = ComponentOf<C_WeaponRampageLaser>(part)) laser->HideBeams();
    }
    if (C_EnemyFlock* swarm = ComponentOf<C_EnemyFlock>(escortSwarm)) swarm->DestroyAllMembers();
}

// Compares the health fraction with the next threshold. With 940 of 1000 health, 0.94 lies below
// 0.95 and phaseIndex goes from 1 to 2, so the next call compares with 0.7. Equality does not
// pass. After the last entry there are no more changes.
bool C_ShootingBoss::AdvancePhase()
{
    const C_UnitVital* vital = ComponentOf<C_UnitVital>(owner);
    // No maximum health gives no fraction to compare.
    if (!vital || vital->maxHP == 0.0f || phaseIndex < 0) return false;
    if (static_cast<size_t>(phaseIndex) >= thresholds.size()) return false;
    if (!(thresholds[static_cast<size_t>(phaseIndex)] > vital->healthPoint / vital->maxHP)) return false;
    phaseIndex += 1;
    return true;
}

// Swaps the two modes and starts a new blast, which holds both attacks back until it ends.
// laserMode starts at 1, so the first swap leads to the barrage: with the default values the
// interval goes from 0.1 to 0.05 s and the roll from 7.8125 to 15.625 degrees per second.
void C_ShootingBoss::ChangePhase()
{
    empActive = true;
    laserMode = laserMode == 1 ? 0 : 1;
    if (laserMode == 1)
    {
        // Re-arms LaserVolley for one volley and one swarm; it resets laserTimer itself when it
        // fires.
        laserFired = false;
        swarmStarted = false;
        return;
    }
    if (!rampageLasers.empty())
    {
        // LaserVolley fires only the first part, so only that one is cancelled.
        if (C_WeaponRampageLaser* laser = ComponentOf<C_WeaponRampageLaser>(rampageLasers[0])) laser->CancelBeams();
    }
    gunInterval *= 0.5f;
    spinRate = spinRate * 2.0f;
    SetGunIntervals();
}

// Update returns early when the boss has no transform, which is why self is used here without a
// test.
void C_ShootingBoss::TurnParts()
{
    const C_Transform* self = ComponentOf<C_Transform>(owner);
    const auto turn = [&](int part) {
        C_Transform* transform = ComponentOf<C_Transform>(part);
        if (!transform) return;
        transform->quaternion = self->quaternion;
        transform->useQuaternion = true;
    };
    for (const int gun : gunSlots) turn(gun);
    for (const int part : rampageLasers) turn(part);
}

// Keeps the swarm's spawn point ahead of the boss, measured from the surface of its first
// collision shape when that is a sphere. A radius of 2000 puts the point 10000 units from the
// centre; without a sphere it is 8000.
void C_ShootingBoss::PlaceSwarm()
{
    C_EnemyFlock* swarm = ComponentOf<C_EnemyFlock>(escortSwarm);
    const C_Transform* self = ComponentOf<C_Transform>(owner);
    if (!swarm || !self) return;
    const C_Collider* collider = ComponentOf<C_Collider>(owner);
    const ShapeSphere* sphere = collider && !collider->shapes.empty() ? collider->shapes[0].Sphere() : nullptr;
    const float radius = sphere ? sphere->radius : 0.0f;
    // A copy, because Normalize changes the vector it is called on and the transform's axis must
    // stay as it is.
    Vec3 forward = self->axisZ;
    swarm->spawnPosition = self->position + forward.Normalize() * (radius + SWARM_AHEAD);
}
