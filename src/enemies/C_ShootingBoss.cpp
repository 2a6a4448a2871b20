// [SECTION] Set-up: Load, Initialize, PostInitialize and the parts
// [SECTION] Frame: Update, UpdateAlways, the wake-up and the phase changes
// [SECTION] Actions: the tree's six stages
// [SECTION] Helpers
#include "enemies/C_ShootingBoss.h"

#include <algorithm>
#include <cmath>

#include "audio/C_Sound.h"
#include "core/C_Destroy.h"
#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/MissionTaskView.h"
#include "enemies/SpawnAtOnce.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionQueries.h"
#include "physics/PhysicsState.h"
#include "weapons/C_UnitVital.h"
#include "weapons/C_WeaponBossMachineGun.h"
#include "weapons/C_WeaponRampageLaser.h"

namespace
{
constexpr const char* LABEL = "ShootingBoss";
constexpr const char* BOSS_TAG = "EnemyBoss"; // Gives the death its boss sound and music
constexpr const char* EMP_PREFAB = "EMPBall.json";
constexpr const char* EMP_NAME = "EMPBall";
constexpr const char* SWARM_PREFAB = "Boss_Flock.json";
constexpr const char* SWARM_NAME = "Boss_Flock";
constexpr const char* HIVE_PROP = "Hive_"; // In the prefab names of the props the wake-up hides
constexpr const char* RISE_ANIMATION = "Activate";
constexpr float DEFAULT_THRESHOLDS[] = {1.0f, 0.95f, 0.7f, 0.65f, 0.3f, 0.2f, 0.0f};
constexpr float BURST_SCALE = 0.5f;              // The boss's death burst, of its loaded size
constexpr float DORMANT_DEPTH = -80171.0f;       // Where the boss waits, out of sight below the level
constexpr float RISE_STEP = 1000.0f;             // Units per frame, whatever the frame rate
constexpr float SHRINK_STEP = 0.03f;             // Scale lost per frame of the rise
constexpr float TURN_RATE_STEP = 0.5f;           // The first turn's factor grows by this per frame
constexpr float EMP_GROWTH_STEP = 1.2f;          // The blast's growth factor, per frame
constexpr float EMP_PUSH = 5000.0f;              // Force on the ship the blast reaches
constexpr float EMP_GREY = 0.5f;                 // The sphere's colour
constexpr float SWARM_DELAY = 2.0f;              // Scaled seconds into a laser period
constexpr float SWARM_AHEAD = 8000.0f;           // The swarm appears this far beyond the boss's sphere
constexpr float LASER_TURN_RATE = 2.0f;          // Share of the way per second during a laser period
constexpr float MUZZLE_NEAR = 15000.0f;          // Muzzle offsets: the centre gun within this
constexpr float MUZZLE_FAR = 30000.0f;           // The side guns between near and far
constexpr int VERSUS_TAGS[] = {1, 3, 2};         // Asteroids, instances, enemies
constexpr int BOSS_SIDE = 0;                     // The enemies' weapon side
const Vec3 UP(0.0f, 1.0f, 0.0f);

ObjectManager* Objects() { return ObjectManager::Instance(); }

template <typename T>
T* ComponentOf(int object)
{
    return Objects() ? Objects()->GetComponentOf<T>(object) : nullptr;
}

float Uniform(float low, float high) { return low + GameRand01() * (high - low); }

// a then b: b turns first, in a's frame.
Quat Multiply(const Quat& a, const Quat& b)
{
    return Quat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Quat RollAboutZ(float degrees)
{
    const float half = DegreesToRadians(degrees) * 0.5f;
    return Quat(0.0f, 0.0f, std::sin(half), std::cos(half));
}
} // namespace

// [SECTION] Set-up

C_ShootingBoss::C_ShootingBoss(int owner_, int poolIndex_, Json::Value config_, Json::Value prototype_)
    : Component(owner_, poolIndex_, std::move(config_), std::move(prototype_))
{
    if (GameObject* self = Owner()) self->tag = BOSS_TAG;
}

void C_ShootingBoss::Load()
{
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
    if (!ReadFloat(config, "SpinSpeed", speed)) return;
    if (std::isfinite(speed)) spin = Vec3(speed, 0.0f, 0.0f);
    else Console::Warning(std::string(LABEL) + " : \"" + OwnerName(*this) + "\" key \"SpinSpeed\" is not finite, kept");
}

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
        std::vector<int> emitters;
        for (const std::vector<int>& slot : burst->slotEmitters) emitters.insert(emitters.end(), slot.begin(), slot.end());
        burstScale.Capture(emitters);
    }
    burstScale.Apply(BURST_SCALE, true);
}

void C_ShootingBoss::PostInitialize()
{
    TakeCollisionModel();
    FindParts();
    spinRate = spin / std::pow(2.0f, static_cast<float>(thresholds.size()) - 1.0f);
    C_Transform* self = ComponentOf<C_Transform>(owner);
    if (self) self->useQuaternion = true;
    if (GameObject* ball = Objects()->GetObject(empBall)) ball->active = true;
    if (C_MeshAlpha* sphere = ComponentOf<C_MeshAlpha>(empBall))
    {
        sphere->hidden = false;
        sphere->color = Vec3(EMP_GREY, EMP_GREY, EMP_GREY);
        sphere->alpha = 1.0f;
    }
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
    model->ComputeBoundingSphere(model->points);
    mesh->boundCentre = model->sphereCentre;
    mesh->boundRadius = model->sphereRadius;
}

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

void C_ShootingBoss::SetGunIntervals()
{
    for (const int gun : gunSlots)
    {
        if (C_WeaponBossMachineGun* weapon = ComponentOf<C_WeaponBossMachineGun>(gun)) weapon->fireInterval = gunInterval;
    }
}

// [SECTION] Frame

void C_ShootingBoss::Update(float dt)
{
    if (GamePaused()) return;
    if (treeBuiltFor != this) BuildTree();
    frameTime = dt;
    const C_Transform* self = ComponentOf<C_Transform>(owner);
    if (!self) return;
    if (C_Transform* sphere = ComponentOf<C_Transform>(empBall)) sphere->position = self->position;
    behaviourTree.root->Run();
    if (AdvancePhase()) ChangePhase();
    TurnParts();
    PlaceSwarm();
}

void C_ShootingBoss::UpdateAlways(float dt)
{
    (void)dt;
    WakeIfNamed();
    const GameObject* self = Owner();
    if (!self || !self->active || self->pendingDestroy) ClearWhileDormant();
}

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
        mesh->PlayAnimation(RISE_ANIMATION, 1.0f, false, false);
    }
    for (const int prop : hiveObjects)
    {
        if (GameObject* o = Objects()->GetObject(prop)) o->Deactivate();
    }
    rising = true;
    if (C_Sound* sound = ComponentOf<C_Sound>(owner)) sound->Play("HiveBoss");
}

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

void C_ShootingBoss::ChangePhase()
{
    empActive = true;
    laserMode = laserMode == 1 ? 0 : 1;
    if (laserMode == 1)
    {
        laserFired = false;
        swarmStarted = false;
        return;
    }
    if (!rampageLasers.empty())
    {
        if (C_WeaponRampageLaser* laser = ComponentOf<C_WeaponRampageLaser>(rampageLasers[0])) laser->CancelBeams();
    }
    gunInterval *= 0.5f;
    spinRate = spinRate * 2.0f;
    SetGunIntervals();
}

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

void C_ShootingBoss::PlaceSwarm()
{
    C_EnemyFlock* swarm = ComponentOf<C_EnemyFlock>(escortSwarm);
    const C_Transform* self = ComponentOf<C_Transform>(owner);
    if (!swarm || !self) return;
    const C_Collider* collider = ComponentOf<C_Collider>(owner);
    const ShapeSphere* sphere = collider && !collider->shapes.empty() ? collider->shapes[0].Sphere() : nullptr;
    const float radius = sphere ? sphere->radius : 0.0f;
    Vec3 forward = self->axisZ;
    swarm->spawnPosition = self->position + forward.Normalize() * (radius + SWARM_AHEAD);
}

// [SECTION] Actions

bool C_ShootingBoss::IsAwake() { return awake; }

bool C_ShootingBoss::Rise()
{
    if (!rising) return true;
    if (C_Transform* self = ComponentOf<C_Transform>(owner))
    {
        self->position.y += RISE_STEP;
        self->scale -= Vec3(SHRINK_STEP, SHRINK_STEP, SHRINK_STEP);
        if (minScale.x > self->scale.x) self->scale = minScale;
        if (self->position.y > maxHeight) self->position.y = maxHeight;
    }
    const C_Mesh* mesh = ComponentOf<C_Mesh>(owner);
    if (!mesh || mesh->animationFinished) rising = false;
    return false;
}

bool C_ShootingBoss::TurnToPlayer()
{
    if (turned) return true;
    float t = frameTime * turnRate;
    turnRate += TURN_RATE_STEP;
    if (t >= 1.0f)
    {
        turned = true;
        empActive = true;
        turnRate = 1.0f;
        t = 1.0f;
    }
    FacePlayer(t);
    return false;
}

bool C_ShootingBoss::EmpBlast()
{
    if (!empActive) return true;
    BossSound("HiveBossEMP", true);
    empSize += empRate * empGrowth * frameTime * FrameTimer::TimeScale();
    empGrowth *= EMP_GROWTH_STEP;
    if (empSize > empMaxSize || empHit)
    {
        empGrowth = 1.0f;
        empSize = 0.0f;
        empActive = false;
        empHit = false;
        empDone = true;
    }
    if (C_Transform* sphere = ComponentOf<C_Transform>(empBall)) sphere->scale = Vec3(empSize, empSize, empSize);
    const int ship = Ship();
    const C_Transform* sphere = ComponentOf<C_Transform>(empBall);
    const C_Transform* self = ComponentOf<C_Transform>(owner);
    if (!empHit && ship >= 0 && sphere && self && SphereOverlapsObject(sphere->position, empSize, Vec3(), ship))
    {
        const C_Transform* shipAt = ComponentOf<C_Transform>(ship);
        if (C_RigidBody* body = ComponentOf<C_RigidBody>(ship); body && shipAt)
            body->force += (shipAt->position - self->position).Normalize() * EMP_PUSH;
        empHit = true;
    }
    FacePlayer(1.0f);
    return false;
}

bool C_ShootingBoss::BallBarrage()
{
    if (!empDone || laserMode == 1) return true;
    BossSound("HiveBossBall", false);
    for (const int gun : gunSlots)
    {
        if (C_WeaponBossMachineGun* weapon = ComponentOf<C_WeaponBossMachineGun>(gun)) weapon->Fire();
    }
    spinAngle += spinRate.y * frameTime * FrameTimer::TimeScale();
    C_Transform* self = ComponentOf<C_Transform>(owner);
    const C_Transform* shipAt = ComponentOf<C_Transform>(Ship());
    if (self && shipAt)
        self->quaternion = Multiply(QuatLookRotation(shipAt->position - self->position, UP), RollAboutZ(spinAngle));
    if (spinAngle >= 360.0f) spinAngle -= 360.0f;
    // Per slot, the ranges of a and b; b is drawn first.
    const float ranges[GUN_SLOTS][2] = {{-MUZZLE_NEAR, MUZZLE_NEAR}, {-MUZZLE_FAR, -MUZZLE_NEAR}, {MUZZLE_NEAR, MUZZLE_FAR}};
    for (size_t slot = 0; slot < gunSlots.size(); ++slot)
    {
        C_WeaponBossMachineGun* weapon = ComponentOf<C_WeaponBossMachineGun>(gunSlots[slot]);
        if (!weapon) continue;
        const float b = Uniform(-MUZZLE_NEAR, MUZZLE_NEAR);
        const float a = Uniform(ranges[slot][0], ranges[slot][1]);
        weapon->SetMuzzleOffset(a, b);
    }
    return false;
}

bool C_ShootingBoss::LaserVolley()
{
    if (!laserFired)
    {
        if (!rampageLasers.empty())
        {
            if (C_WeaponRampageLaser* laser = ComponentOf<C_WeaponRampageLaser>(rampageLasers[0])) laser->Fire();
        }
        laserFired = true;
        laserTimer = 0.0f;
    }
    laserTimer += frameTime * FrameTimer::TimeScale();
    if (laserTimer >= SWARM_DELAY && !swarmStarted)
    {
        StartSwarm();
        swarmStarted = true;
    }
    BossSound("HiveBossLaser", false);
    FacePlayer(frameTime * LASER_TURN_RATE);
    return false;
}

// [SECTION] Helpers

void C_ShootingBoss::FacePlayer(float t)
{
    C_Transform* self = ComponentOf<C_Transform>(owner);
    const C_Transform* shipAt = ComponentOf<C_Transform>(Ship());
    if (!self || !shipAt) return;
    const Vec3 toShip = shipAt->position - self->position;
    if (Length(toShip) == 0.0f) return;
    // A long frame must not carry the turn past the ship.
    const float share = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 1.0f;
    self->quaternion = QuatSlerp(self->quaternion, QuatLookRotation(toShip, UP), share);
}

void C_ShootingBoss::StartSwarm()
{
    GameObject* object = Objects()->GetObject(escortSwarm);
    C_EnemyFlock* swarm = ComponentOf<C_EnemyFlock>(escortSwarm);
    if (!object || !swarm) return;
    object->active = true;
    swarm->Initialize();
    swarm->bSpawn = true;
}

void C_ShootingBoss::BossSound(const char* event, bool stopFirst)
{
    C_Sound* sound = ComponentOf<C_Sound>(owner);
    if (!sound) return;
    if (stopFirst) sound->Stop();
    sound->audioName = event;
    const C_UnitVital* vital = ComponentOf<C_UnitVital>(owner);
    if (vital && vital->healthPoint <= 0.0f) return;
    sound->playedOnce = false;
    sound->play = true;
}

int C_ShootingBoss::Ship()
{
    const int ship = Objects()->FindObjectIndex(PLAYER_SHIP_OBJECT);
    if (ship < 0 && !shipReported)
    {
        shipReported = true;
        Console::Warning(std::string(LABEL) + " : object \"" + PLAYER_SHIP_OBJECT + "\" not found");
    }
    return ship;
}
