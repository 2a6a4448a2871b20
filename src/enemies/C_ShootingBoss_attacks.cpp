// The hive boss's attacks: the tree's six stages and the turn towards the ship.
#include <algorithm>
#include <cmath>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_ShootingBoss.h"
#include "enemies/C_ShootingBoss_local.h"
#include "enemies/C_WeaponBossMachineGun.h"
#include "enemies/C_WeaponRampageLaser.h"
#include "graphics/C_Mesh.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionQueries.h"

using shootingboss::ComponentOf;
using shootingboss::LABEL;
using shootingboss::Objects;

namespace
{
constexpr float RISE_STEP = 1000.0f;    // Units per frame, whatever the frame rate
constexpr float SHRINK_STEP = 0.03f;    // Scale lost per frame of the rise
constexpr float TURN_RATE_STEP = 0.5f;  // The first turn's factor grows by this per frame
constexpr float EMP_GROWTH_STEP = 1.2f; // The blast's growth factor, per frame
constexpr float EMP_PUSH = 5000.0f;     // Force on the ship the blast reaches
constexpr float SWARM_DELAY = 2.0f;     // Scaled seconds into a laser period
constexpr float LASER_TURN_RATE = 2.0f; // Share of the way per second during a laser period
constexpr float MUZZLE_NEAR = 15000.0f; // Muzzle offsets: the centre gun within this
constexpr float MUZZLE_FAR = 30000.0f;  // The side guns between near and far
const Vec3 UP(0.0f, 1.0f, 0.0f);

// Maps a 0..1 draw onto the range: 0.25 between -30000 and -15000 gives -26250.
float Uniform(float low, float high) { return low + GameRand01() * (high - low); }

// a then b: b turns first, in a's frame.
Quat Multiply(const Quat& a, const Quat& b)
{
    // The components are passed as x, y, z, w, with the scalar last, as in RollAboutZ.
    return Quat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// A quaternion holds half the angle: 90 degrees gives z = w = sin 45 = 0.7071.
Quat RollAboutZ(float degrees)
{
    const float half = DegreesToRadians(degrees) * 0.5f;
    return Quat(0.0f, 0.0f, std::sin(half), std::cos(half));
}
} // namespace

// [SECTION] Actions

bool C_ShootingBoss::IsAwake() { return awake; }

// Answers false even on the frame that ends the rise, so the turn starts one frame later. From y
// -80171 the height limit of 50000 is reached on the 131st frame if the animation lasts that long.
// Without a mesh there is no animation to wait for, and the rise ends after one step.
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

// Each frame covers a growing share of the remaining angle, and the turn is over when that share
// reaches 1. At 1/64 s per frame turnRate must climb from 1 to 64, which it does on the 127th
// frame. That frame snaps to the ship and arms the first blast.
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
    // The size grows by the old factor before the factor itself grows: with 0.01 s frames at
    // normal time scale the radius goes 30, 66, 109.2.
    empSize += empRate * empGrowth * frameTime * FrameTimer::TimeScale();
    empGrowth *= EMP_GROWTH_STEP;
    // A hit found by the test below ends the blast on the following frame, through empHit.
    // ChangePhase sets empActive again for the next blast.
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
        // The push is added to the body's force, so it joins whatever else acts on the ship, and
        // empHit keeps it to one push per blast.
        if (C_RigidBody* body = ComponentOf<C_RigidBody>(ship); body && shipAt)
            body->force += (shipAt->position - self->position).Normalize() * EMP_PUSH;
        empHit = true;
    }
    // The boss faces the ship fully on each frame of a blast, and the false below keeps the
    // attacks waiting, even on the blast's last frame.
    FacePlayer(1.0f);
    return false;
}

bool C_ShootingBoss::BallBarrage()
{
    // Passing true hands the frame on to LaserVolley, the next child of the sequence.
    if (!empDone || laserMode == 1) return true;
    BossSound("HiveBossBall", false);
    // The guns fire before new muzzle offsets are drawn below, so those offsets can only count for
    // a later call of Fire.
    for (const int gun : gunSlots)
    {
        if (C_WeaponBossMachineGun* weapon = ComponentOf<C_WeaponBossMachineGun>(gun)) weapon->Fire();
    }
    spinAngle += spinRate.y * frameTime * FrameTimer::TimeScale();
    C_Transform* self = ComponentOf<C_Transform>(owner);
    const C_Transform* shipAt = ComponentOf<C_Transform>(Ship());
    if (self && shipAt)
        self->quaternion = Multiply(QuatLookRotation(shipAt->position - self->position, UP), RollAboutZ(spinAngle));
    // Takes off one full turn, so 370 becomes 10 and the angle stays small over a long barrage.
    if (spinAngle >= 360.0f) spinAngle -= 360.0f;
    // Per slot, the ranges of a and b; b is drawn first.
    const float ranges[GUN_SLOTS][2] = {
        {-MUZZLE_NEAR, MUZZLE_NEAR}, {-MUZZLE_FAR, -MUZZLE_NEAR}, {MUZZLE_NEAR, MUZZLE_FAR}};
    for (size_t slot = 0; slot < gunSlots.size(); ++slot)
    {
        C_WeaponBossMachineGun* weapon = ComponentOf<C_WeaponBossMachineGun>(gunSlots[slot]);
        // A missing gun draws no random numbers, so the draws of the later slots move forward.
        if (!weapon) continue;
        const float b = Uniform(-MUZZLE_NEAR, MUZZLE_NEAR);
        const float a = Uniform(ranges[slot][0], ranges[slot][1]);
        weapon->SetMuzzleOffset(a, b);
    }
    return false;
}

// Last child of the sequence, reached in a laser period once the blast is over. laserFired is set
// even when there is no laser to fire, so the timer starts once per period and the swarm still
// comes.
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
    // The share is taken of the angle still left: 1/60 s gives 1/30 of it, so the turn slows down
    // as it nears the ship.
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
    // At zero distance there is no direction to look along, so the old rotation stays.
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
    // Set after Initialize, so nothing that call resets can undo the request.
    swarm->bSpawn = true;
}

void C_ShootingBoss::BossSound(const char* event, bool stopFirst)
{
    C_Sound* sound = ComponentOf<C_Sound>(owner);
    if (!sound) return;
    if (stopFirst) sound->Stop();
    sound->audioName = event;
    const C_UnitVital* vital = ComponentOf<C_UnitVital>(owner);
    // At zero health or less the name is set but playback is not started. A boss without a vital
    // component counts as alive.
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
