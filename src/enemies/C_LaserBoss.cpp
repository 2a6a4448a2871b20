/*
 * Drives a boss fight through a tree of sequences, run once per unpaused frame: a scream that
 * waits for a mission task, a glow-up that ends the invulnerability, then an attack that
 * alternates a barrage from the charge-laser parts with an aimed main beam. A crossed health
 * threshold sets laserPhase to 1, which lets the attack pass from barrage to beam; EndHyperLaser
 * sets it back to 0. Load builds the tree and makes the emitters, and PostInitialize finds the
 * parts in the owner's group. Once ending is set, UpdateEnding runs in place of the tree.
 */
#include "enemies/C_LaserBoss.h"

#include <algorithm>
#include <cmath>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_LaserBoss_local.h"
#include "enemies/C_WeaponBossLaser.h"
#include "enemies/C_WeaponChargeLaser.h"
#include "enemies/MissionTaskView.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"
#include "physics/C_RigidBody.h"
#include "ship/C_CameraFollow.h"

using laserboss::ComponentOf;
using laserboss::Objects;
using laserboss::SetActive;
using laserboss::SetFirstActive;

namespace
{
constexpr int MAX_CRITICAL_POINTS = 64;       // Rows beyond this would be hyper-laser cycles nobody sees
constexpr float AWAKEN_SHAKE = 10.0f;         // Camera shake while the core glows up
constexpr float RAMP_SEGMENT = 0.4f;          // Scaled seconds per colour of the awakening ramp
constexpr float SPIN_RATE = 5.0f;             // Degrees per second on each axis during the barrage
constexpr float PART_CHARGE = 3.0f;           // Seconds each charge-laser part charges
constexpr float AIM_RAMP_SHARE = 0.75f;       // Share of the firing time the aim speed ramps over
constexpr const char* CORE_TAG = "FinalCore"; // Picks the core's own death sound
constexpr const char* PART_TAG = "Enemy";
constexpr const char* FEEDBACK_PREFAB = "EmitterGroupBossLaserFeedBack.json";
constexpr const char* BLACK_PREFAB = "EmitterGroupBlack.json";
constexpr const char* BLACK_HOLE_PREFAB = "ShootingBossBlackhole.json";
constexpr const char* FEEDBACK_NAME = "BossLaserFeed_Particle";
constexpr const char* BLACK_HOLE_NAME = "ShootingBossBlackhole";
constexpr const char* CAMERA_OBJECT = "Character_Camera";

// Returns a copy of the made group's member list. With no level manager or no object made the list
// is empty, and the loops over it do nothing.
std::vector<int> InstantiateMembers(const char* prefab, const char* name)
{
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return {};
    const GameObject* made = Objects()->GetObject(levels->InstantiatePrefab(prefab, name, DONT_SAVE_TAG, ""));
    return made ? made->members : std::vector<int>{};
}

// A finite float key; a non-finite one keeps the default with a line.
void ReadFinite(const Json::Value& config, const char* key, float& out)
{
    // Reading into a local keeps a NaN or an infinity out of the setting.
    float read = out;
    if (!ReadFloat(config, key, read)) return;
    if (std::isfinite(read)) out = read;
    else Console::Warning(std::string("LaserBoss : \"") + key + "\" is not finite, default kept");
}

// Gives pitch and yaw in degrees, with yaw 0 along +z: (0, 0, 1) gives no rotation and (1, 0, 0) a
// yaw of -90. The clamp stops rounding from taking the ratio past 1, where asin returns NaN.
Vec3 ParticleAngles(const Vec3& forward)
{
    const float length = Length(forward);
    if (length == 0.0f) return Vec3();
    return Vec3(RadiansToDegrees(std::asin(std::clamp(forward.y / length, -1.0f, 1.0f))),
                RadiansToDegrees(std::atan2(forward.z, forward.x)) - 90.0f, 0.0f);
}
} // namespace

// [SECTION] Set-up

void C_LaserBoss::Load()
{
    criticalPoints.clear();
    C_Mesh* mesh = ComponentOf<C_Mesh>(owner);
    // Row 0 is full health in the mesh's own colour and the next row an end at 0. Both exist even
    // without data, which PostInitialize relies on when it rewrites row 0.
    criticalPoints.push_back({1.0f, mesh ? mesh->emissive : Vec3()});
    criticalPoints.push_back({0.0f, Vec3()});
    if (!config.isNull())
    {
        ReadCriticalPoints();
        ReadString(config, "TaskName", taskName);
        ReadEndingKeys();
    }
    BuildTree();
    feedbackEmitters.push_back(InstantiateMembers(FEEDBACK_PREFAB, FEEDBACK_NAME));
    blackEmitters.push_back(InstantiateMembers(BLACK_PREFAB, FEEDBACK_NAME));
    if (LevelManager* levels = LevelManager::Instance())
        blackHoleObject = levels->InstantiatePrefab(BLACK_HOLE_PREFAB, BLACK_HOLE_NAME, DONT_SAVE_TAG, "");
}

void C_LaserBoss::ReadCriticalPoints()
{
    int count = totalCriticalPoints;
    ReadInt(config, "TotalCriticalPoints", count);
    if (count < 0 || count > MAX_CRITICAL_POINTS)
    {
        const int bounded = std::clamp(count, 0, MAX_CRITICAL_POINTS);
        Console::Warning("LaserBoss : \"TotalCriticalPoints\" " + std::to_string(count) + " is outside 0.." +
                         std::to_string(MAX_CRITICAL_POINTS) + ", " + std::to_string(bounded) + " used");
        count = bounded;
    }
    totalCriticalPoints = count;
    for (int i = 0; i < totalCriticalPoints; ++i)
    {
        // Index i fills row i + 1, because row 0 is full health. Load already made row 1, so only
        // later indices add one: a count of 3 ends with 4 rows.
        if (i > 0) criticalPoints.push_back({0.0f, Vec3()});
        CriticalPoint& row = criticalPoints[static_cast<size_t>(i) + 1];
        const std::string index = std::to_string(i);
        ReadFinite(config, ("CriticalVitalPoints" + index).c_str(), row.threshold);
        ReadVec3Padded(config, ("CriticalVitalColor" + index).c_str(), row.colour);
    }
}

void C_LaserBoss::ReadEndingKeys()
{
    ReadFinite(config, "BHShrinkDuration", BHShrinkDuration);
    ReadFinite(config, "BossShrinkDuration", BossShrinkDuration);
    ReadFinite(config, "MaxBlackholeSize", MaxBlackholeSize);
    ReadFinite(config, "DelayDuration", DelayDuration);
    ReadFinite(config, "SuckDelayDuration", SuckDelayDuration);
    ReadFinite(config, "SuckMaxMag", SuckMaxMag);
    ReadFinite(config, "SuckDuration", SuckDuration);
}

// The actions capture this and the sequences point at the object's own nodes, so the tree holds
// only for this address. treeBuiltFor records it, and Update rebuilds the tree if the component
// has moved. Clearing the children first keeps a rebuild from adding them twice.
void C_LaserBoss::BuildTree()
{
    screamNode.SetAction([this] { return Scream(); });
    awakenNode.SetAction([this] { return Awaken(); });
    armNode.SetAction([this] { return ArmChargeLasers(); });
    chargeNode.SetAction([this] { return ChargeHyperLaser(); });
    fireNode.SetAction([this] { return FireHyperLaser(); });
    hyperSequence.ClearChildren();
    hyperSequence.AddChild(&chargeNode);
    hyperSequence.AddChild(&fireNode);
    attackSequence.ClearChildren();
    attackSequence.AddChild(&armNode);
    attackSequence.AddChild(&hyperSequence);
    rootSequence.ClearChildren();
    rootSequence.AddChild(&screamNode);
    rootSequence.AddChild(&awakenNode);
    rootSequence.AddChild(&attackSequence);
    tree.root = &rootSequence;
    treeBuiltFor = this;
}

void C_LaserBoss::Initialize()
{
    // The mark is appended only when absent, so a repeated Initialize does not lengthen the tag.
    if (GameObject* core = Owner(); core && core->tag.find(CORE_TAG) == std::string::npos) core->tag += CORE_TAG;
    for (const auto& list : feedbackEmitters) SetActive(list, false);
    for (const auto& list : blackEmitters) SetActive(list, false);
}

void C_LaserBoss::PostInitialize()
{
    FindParts();
    C_Transform* core = ComponentOf<C_Transform>(owner);
    if (core) aimPoint = core->position;
    aimSphere.centre = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    aimSphere.radius = 1.0f;
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(owner)) baseEmissive = mesh->emissive;
    criticalPoints[0].colour = baseEmissive;
    glowColour = baseEmissive;
    // The ramp is in 0 to 255 units and Awaken divides by 255, so the mesh's colour is scaled up
    // to match. It stands at both ends, so the glow-up starts from and returns to it.
    const Vec3 e = baseEmissive * 255.0f;
    colourRamp = {e,
                  {0, 153, 153},
                  {0, 153, 76},
                  {0, 153, 0},
                  {76, 153, 0},
                  {153, 153, 0},
                  {153, 0, 0},
                  {153, 76, 0},
                  {153, 153, 0},
                  {76, 153, 0},
                  {0, 153, 0},
                  {0, 153, 76},
                  {0, 153, 153},
                  e};
    if (C_UnitVital* vital = ComponentOf<C_UnitVital>(owner))
    {
        // Stays set until Awaken has finished the ramp.
        vital->invulnerable = true;
        // Captures nothing and looks the boss up from the object passed in, so no pointer to a
        // moved component is kept.
        vital->onDeath = [](int object) {
            if (C_LaserBoss* boss = ComponentOf<C_LaserBoss>(object)) boss->OnDeath();
        };
    }
    if (GameObject* hole = Objects()->GetObject(blackHoleObject)) hole->active = false;
    if (core) startScale = core->scale.x;
}

// Sorts the group's members into the main laser and the charge-laser slots. A part's slot is the
// first character of its name, and the slots are as many as the parts: with three, names must
// begin with 0, 1 or 2. An unclaimed slot stays -1, and of two parts with the same digit the later
// one keeps it.
void C_LaserBoss::FindParts()
{
    const GameObject* core = Owner();
    const GameObject* root = core ? Objects()->GetObject(core->groupRoot) : nullptr;
    const std::vector<int> members = root ? root->members : std::vector<int>{};
    const auto isPart = [](int member) { return ComponentOf<C_WeaponChargeLaser>(member) != nullptr; };
    chargeLaserSlots.assign(static_cast<size_t>(std::count_if(members.begin(), members.end(), isPart)), -1);
    mainLaserObject = -1;
    for (int member : members)
    {
        GameObject* part = Objects()->GetObject(member);
        if (!part) continue;
        if (ComponentOf<C_WeaponBossLaser>(member))
        {
            mainLaserObject = member;
            part->tag = PART_TAG;
            continue;
        }
        if (!isPart(member)) continue;
        const int slot = part->name.empty() ? -1 : part->name[0] - '0';
        if (slot >= 0 && slot < static_cast<int>(chargeLaserSlots.size()))
        {
            chargeLaserSlots[static_cast<size_t>(slot)] = member;
            part->tag = PART_TAG;
        }
        else if (!partsReported)
            Console::Warning("LaserBoss : charge laser \"" + part->name + "\" names no slot 0.." +
                             std::to_string(chargeLaserSlots.size() - 1) + ", skipped");
    }
    C_WeaponBossLaser* laser = ComponentOf<C_WeaponBossLaser>(mainLaserObject);
    if (!laser && !partsReported)
        Console::Warning("LaserBoss : \"" + (core ? core->name : std::string()) + "\" has no main laser");
    beamObject = laser ? laser->laserObject : -1;
    // Keeps a repeated search from printing the same warnings again.
    partsReported = true;
}

// [SECTION] Fight

void C_LaserBoss::Update(float dt)
{
    if (RunState::Paused()) return;
    if (treeBuiltFor != this) BuildTree();
    // The tree's actions take no arguments, so they get the frame's length through this field; it
    // must be set before the tree runs.
    frameTime = dt;
    if (ending) UpdateEnding();
    else
    {
        tree.root->Run();
        // Tested after the tree, so a crossed threshold takes effect in the next frame. The zeroed
        // timers give a full charge and firing time, and clearing barrageReady makes the next
        // barrage reset the beam and the aim.
        if (awake && CheckCriticalPoints())
        {
            laserPhase = 1;
            chargeTimer = 0.0f;
            fireTimer = 0.0f;
            barrageReady = false;
        }
        AimChase(dt);
        C_Transform* core = ComponentOf<C_Transform>(owner);
        // Phase 1 is left out because AimChase sets the rotation while the beam is aimed.
        if (core && awake && laserPhase != 1)
        {
            const float spin = SPIN_RATE * dt * FrameTimer::TimeScale();
            core->rotation += Vec3(spin, spin, spin);
        }
    }
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(owner)) mesh->emissive = glowColour;
}

// Covers the cases in which the fight stops without passing through EndHyperLaser, which would
// leave the feedback emitters on.
void C_LaserBoss::UpdateAlways(float dt)
{
    (void)dt;
    const GameObject* core = Owner();
    if (ending || !core || !core->active || core->pendingDestroy) SetFirstActive(feedbackEmitters, false);
}

// Blends the glow between the row last passed and the row ahead, and returns true when health
// drops below the latter. Between rows at 1.0 and 0.5, a health share of 0.75 gives the halfway
// colour. Exactly 0.5 is not yet a crossing. The index moves one row per call, so a hit that
// passes two thresholds reports them on separate frames.
bool C_LaserBoss::CheckCriticalPoints()
{
    const size_t k = static_cast<size_t>(criticalIndex);
    if (criticalIndex < 1 || k >= criticalPoints.size()) return false;
    const C_UnitVital* vital = ComponentOf<C_UnitVital>(owner);
    if (!vital || vital->maxHP == 0.0f) return false;
    const float h = vital->healthPoint / vital->maxHP;
    const CriticalPoint& from = criticalPoints[k - 1];
    const CriticalPoint& to = criticalPoints[k];
    const float span = from.threshold - to.threshold;
    // Two rows with equal thresholds have no span to divide by, so the second row's colour is
    // taken.
    glowColour = span == 0.0f ? to.colour : from.colour + (to.colour - from.colour) * ((from.threshold - h) / span);
    if (to.threshold <= h) return false;
    criticalIndex += 1;
    return true;
}

void C_LaserBoss::AimChase(float dt)
{
    if (!aiming)
    {
        // Resetting while idle makes each new chase begin at the slowest speed.
        aimTimer = 0.0f;
        return;
    }
    const C_Transform* ship = Named<C_Transform>(PLAYER_SHIP_OBJECT);
    C_Transform* core = ComponentOf<C_Transform>(owner);
    if (!ship || !core) return;
    const Vec3 p = ship->position;
    aimTimer += dt;
    const float ramp = AIM_RAMP_SHARE * fireDuration;
    float speed = aimSpeedMin;
    // The speed rises with the square of the elapsed share. For a firing time of 4 the ramp lasts
    // 3 seconds, and at 1.5 seconds the speed is a quarter of the way from minimum to maximum. A
    // ramp of 0 takes the maximum without dividing.
    if (aimTimer >= ramp) speed = aimSpeedMax;
    else if (aimTimer > 0.0f) speed = (aimSpeedMax - aimSpeedMin) * (aimTimer / ramp) * (aimTimer / ramp) + aimSpeedMin;
    const Vec3 step = (p - aimPoint).Normalize() * (speed * dt * FrameTimer::TimeScale());
    aimSphere.centre = Vec4(aimPoint.x, aimPoint.y, aimPoint.z, 1.0f);
    aimSphere.radius = aimCaptureRadius;
    const C_RigidBody* body = Objects()->FindComponentOf<C_RigidBody>(PLAYER_SHIP_OBJECT);
    const Vec3 v = body ? body->velocity : Vec3();
    const float reach = 2.0f * aimCaptureRadius;
    const bool captured = Length(aimPoint - p) <= reach || Length(aimPoint - (p + v - step)) <= reach;
    // Within two capture radii the point snaps onto the ship instead of stepping, so it cannot
    // overshoot and swing about it.
    aimPoint = captured ? p : aimPoint + step;
    core->rotation = DirectionToEuler(aimPoint - core->position);
}

// Holds the sequence until the task comes up. After the scream the task is not asked again, and
// the false returned on that frame puts off the awakening until the next.
bool C_LaserBoss::Scream()
{
    if (screamed) return true;
    if (CurrentTaskName() != taskName) return false;
    screamed = true;
    Sound("BossScream");
    return false;
}

bool C_LaserBoss::Awaken()
{
    if (awake) return true;
    SetShake(AWAKEN_SHAKE);
    const size_t last = colourRamp.size();
    // A blend needs two colours; with fewer the boss stays asleep.
    if (last < 2) return false;
    const Vec3 a = colourRamp[static_cast<size_t>(rampIndex)];
    const Vec3 b = colourRamp[static_cast<size_t>(rampIndex) + 1];
    Vec3 colour = a;
    if (rampTimer >= RAMP_SEGMENT) colour = b;
    else if (rampTimer > 0.0f) colour = a + (b - a) * (rampTimer / RAMP_SEGMENT);
    glowColour = colour / 255.0f;
    rampTimer += frameTime * FrameTimer::TimeScale();
    if (rampTimer < RAMP_SEGMENT) return false;
    // The last pair starts at index last - 2. Fourteen colours make 13 segments of 0.4, so the
    // glow-up takes at least 5.2 scaled seconds; each segment's overshoot is dropped.
    if (static_cast<size_t>(rampIndex) < last - 2)
    {
        rampIndex += 1;
        rampTimer = 0.0f;
        return false;
    }
    // Must be cleared here, because later calls return at the top and no longer touch the shake.
    SetShake(0.0f);
    awake = true;
    if (C_UnitVital* vital = ComponentOf<C_UnitVital>(owner)) vital->invulnerable = false;
    return true;
}

// Returning false holds the attack in the barrage until the phase becomes 1. Each call starts
// again any part that has stopped firing; empty slots and lost parts are passed over.
bool C_LaserBoss::ArmChargeLasers()
{
    if (laserPhase == 1) return true;
    C_WeaponBossLaser* laser = ComponentOf<C_WeaponBossLaser>(mainLaserObject);
    for (int slot : chargeLaserSlots)
    {
        C_WeaponChargeLaser* part = ComponentOf<C_WeaponChargeLaser>(slot);
        if (!part || part->firing) continue;
        part->firing = true;
        part->chargeDuration = PART_CHARGE;
        // A hold left set would end the next beam on its first firing frame.
        if (laser) laser->playerHeld = false;
        Sound("BossLaserCharge");
    }
    // Done once per barrage: the main laser stops, and the aim point returns to the core with the
    // chase switched off.
    if (!barrageReady)
    {
        if (laser) laser->firing = false;
        if (const C_Transform* core = ComponentOf<C_Transform>(owner)) aimPoint = core->position;
        aiming = false;
        barrageReady = true;
    }
    return false;
}

bool C_LaserBoss::ChargeHyperLaser()
{
    for (int slot : chargeLaserSlots)
    {
        if (C_WeaponChargeLaser* part = ComponentOf<C_WeaponChargeLaser>(slot)) part->firing = false;
    }
    chargeTimer += frameTime;
    // The timer is not cleared here, so this keeps returning true while the beam fires; Update
    // zeroes it at the next threshold.
    if (chargeTimer >= chargeDuration) return true;
    PlaceFeedback();
    return false;
}

bool C_LaserBoss::FireHyperLaser()
{
    fireTimer += frameTime;
    C_WeaponBossLaser* laser = ComponentOf<C_WeaponBossLaser>(mainLaserObject);
    // Either the time running out or a held player ends the shot, and the phase is then back at 0
    // for the next frame's barrage.
    if (fireTimer >= fireDuration || (laser && laser->playerHeld))
    {
        EndHyperLaser();
        return false;
    }
    if (!fireStarted)
    {
        if (laser)
        {
            laser->firing = true;
            const C_TransformInstance* beam = ComponentOf<C_TransformInstance>(beamObject);
            if (beam && !beam->instances.empty())
                aimPoint = beam->instances[0].position + laser->beamDirection * laser->maxLength;
        }
        aiming = true;
        for (int slot : chargeLaserSlots)
        {
            if (C_WeaponChargeLaser* part = ComponentOf<C_WeaponChargeLaser>(slot)) part->firing = false;
        }
        fireStarted = true;
    }
    PlaceFeedback();
    return true;
}

// Called on each frame of charging and firing, so the emitters keep to the core as it turns.
void C_LaserBoss::PlaceFeedback()
{
    const C_Transform* core = ComponentOf<C_Transform>(owner);
    if (!core || feedbackEmitters.empty()) return;
    const Vec3 forward = core->axisZ;
    const Vec3 angles = ParticleAngles(forward);
    for (int object : feedbackEmitters[0])
    {
        GameObject* emitter = Objects()->GetObject(object);
        if (!emitter) continue;
        if (C_Transform* at = ComponentOf<C_Transform>(object)) at->position = core->position;
        if (C_Particle* particle = ComponentOf<C_Particle>(object))
        {
            // Both ends of the range get the same angles, which leaves no spread in the start
            // rotation.
            particle->minRotationStart = angles;
            particle->maxRotationStart = angles;
            particle->direction = forward;
        }
        emitter->active = true;
    }
}

void C_LaserBoss::EndHyperLaser()
{
    laserPhase = 0;
    fireStarted = false;
    if (C_WeaponBossLaser* laser = ComponentOf<C_WeaponBossLaser>(mainLaserObject)) laser->playerHeld = false;
    for (int slot : chargeLaserSlots)
    {
        if (C_WeaponChargeLaser* part = ComponentOf<C_WeaponChargeLaser>(slot)) part->rearm = true;
    }
    const C_Transform* core = ComponentOf<C_Transform>(owner);
    if (feedbackEmitters.empty()) return;
    for (int object : feedbackEmitters[0])
    {
        GameObject* emitter = Objects()->GetObject(object);
        if (!emitter) continue;
        emitter->active = false;
        if (C_Particle* particle = ComponentOf<C_Particle>(object); particle && core) particle->direction = core->axisZ;
        // The emitter is initialised again while inactive, before PlaceFeedback turns it on for
        // the next shot.
        emitter->InitializeComponents();
    }
}

// The owner's one sound component is shared, so a later event in the same frame replaces the
// earlier name: three parts armed together leave a single request.
void C_LaserBoss::Sound(const char* event)
{
    C_Sound* sound = ComponentOf<C_Sound>(owner);
    if (!sound) return;
    sound->audioName = event;
    sound->playedOnce = false;
    sound->play = true;
}

// The value is assigned, not added, so 0 ends the shake. Without the camera nothing happens.
void C_LaserBoss::SetShake(float shake)
{
    if (C_CameraFollow* camera = Named<C_CameraFollow>(CAMERA_OBJECT)) camera->shake = shake;
}
