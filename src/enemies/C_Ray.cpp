/*
 * Drives a ranged enemy through a behaviour tree whose actions share members. Update measures the
 * ship, runs the tree and turns the collected steering into a single force. Shoot and Volley set
 * firing and currentSteerForce; KeepDistance and Wander read firing and add to steer, so shooting
 * has to come before movement in the tree. PostInitialize finds the shooter that Volley fires and
 * primes the volley clock.
 */
#include "enemies/C_Ray.h"

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_Deployable.h"
#include "enemies/C_RayShooter.h"
#include "graphics/C_Mesh.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr RangedDefaults DEFAULTS{8000.0f, 2.0f};
constexpr float AIM_RATE = 8.0f;       // Share of the turn per second while aiming
constexpr float DRIFT_RATE = 0.5f;     // Share of the turn per second while closing in or backing off
constexpr float WANDER_DIVISOR = 4.5f; // The wander turn is steerForce / this x wanderTurnFactor
constexpr float SHOT_SPACING = 0.2f;   // Seconds of volley time between two shots
constexpr float NEAR_SHARE = 0.5f;     // Nearer than keep x this it backs off
constexpr float ASTEROID_WEAR = 0.1f;  // Health lost per touching asteroid and update
constexpr int SOUND_CHOICES = 45;      // soundInterval is 3..47 whole seconds
constexpr int SOUND_LEAST = 3;
constexpr float SHIP_SEEN_GREY = 0.5f; // Emissive while the ship is active; 1 while not
const Vec3 UP{0.0f, 1.0f, 0.0f};

// Three draws in -1..1, x then y then z, made a unit vector unless all are zero.
Vec3 DrawWanderDirection()
{
    Vec3 d;
    d.x = GameRand01() * 2.0f - 1.0f;
    d.y = GameRand01() * 2.0f - 1.0f;
    d.z = GameRand01() * 2.0f - 1.0f;
    return d.Normalize();
}
} // namespace

C_Ray::C_Ray(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : RangedEnemy(owner, poolIndex, std::move(config), std::move(prototype), DEFAULTS),
      wanderDirection(DrawWanderDirection())
{
}

void C_Ray::Load()
{
    LoadShared();
    if (!config.isNull()) ReadFiniteKey(*this, "Ray", "shotTime", shotTime);
    BuildTree();
}

// Clearing both sequences first lets Load and Update call this repeatedly without adding a node
// twice. The lambdas and child pointers refer to this address, which is why treeBuiltFor records
// it.
void C_Ray::BuildTree()
{
    awakeNode.SetAction([this] { return Awake(); });
    shootNode.SetAction([this] { return Shoot(); });
    keepNode.SetAction([this] { return KeepDistance(); });
    wanderNode.SetAction([this] { return Wander(); });
    innerSequence.ClearChildren();
    innerSequence.AddChild(&shootNode);
    innerSequence.AddChild(&keepNode);
    innerSequence.AddChild(&wanderNode);
    rootSequence.ClearChildren();
    rootSequence.AddChild(&awakeNode);
    rootSequence.AddChild(&innerSequence);
    tree.root = &rootSequence;
    treeBuiltFor = this;
}

void C_Ray::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner))
    {
        // The handler captures nothing and looks the ray up by object id, so it holds no pointer
        // that would go stale if the component moved.
        vital->onDeath = [](int self) {
            if (C_Ray* ray = ObjectManager::Instance()->GetComponentOf<C_Ray>(self)) ray->OnDeath();
        };
    }
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner)) sound->audioName = "Ray";
    soundInterval = static_cast<float>(GameRand() % SOUND_CHOICES + SOUND_LEAST);
}

void C_Ray::PostInitialize()
{
    FindShooter();
    currentSteerForce = steerForce;
    nextShotTime = volleyStart;
    playerWeight = 0.2f;
}

void C_Ray::FindShooter()
{
    ObjectManager* om = ObjectManager::Instance();
    shooterObject = -1;
    const GameObject* self = om->GetObject(owner);
    if (const GameObject* root = self ? om->GetObject(self->groupRoot) : nullptr)
    {
        for (const int member : root->members)
            if (om->GetComponentOf<C_RayShooter>(member)) shooterObject = member;
    }
    if (shooterObject < 0)
    {
        Console::Warning("Ray : \"" + OwnerName(*this) + "\" has no group member with a RayShooter, it never fires");
        return;
    }
    // The mount carries the shooter along with the ray but leaves its rotation alone, so that
    // AimShooter can set it.
    if (C_Mount* mount = om->GetComponentOf<C_Mount>(shooterObject))
    {
        mount->targetIndex = owner;
        mount->bNoRotation = true;
    }
}

void C_Ray::Update(float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* self = om->GetObject(owner);
    if (!self || !self->active || self->pendingDestroy || RunState::Paused()) return;
    // A copied or moved component rebuilds its tree on its own members.
    if (treeBuiltFor != this) BuildTree();
    frameTime = dt;
    steer = Vec3();
    const bool measured = MeasureShip(shipPosition);
    const GameObject* ship = om->FindObject(PLAYER_SHIP_OBJECT);
    const float grey = ship && ship->active ? SHIP_SEEN_GREY : 1.0f;
    if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner)) mesh->emissive = Vec3(grey, grey, grey);
    if (!measured) return;
    tree.root->Run();
    Vec3 push = steer;
    // Only the direction of the collected steering counts. When the ship is too near, KeepDistance
    // and Wander both add speedForce, yet the force stays at currentSteerForce, 7 by default. A
    // ray still asleep collects nothing and gets no push.
    push.Normalize();
    if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(owner)) body->force += push * currentSteerForce;
    WearOnAsteroids(owner, ASTEROID_WEAR);
}

bool C_Ray::Awake()
{
    // Waking is one-way here: once set, neither the distance nor the line of sight is tested
    // again.
    if (awake_) return true;
    if (!(distancetoAwake > distanceToPlayer)) return false;
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* from = om->FindComponentOf<C_Transform>(targetName);
    const C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    if (!from || !own) return false;
    // The line starts inside the ship's own sphere, and enemies never hide a ray, so only
    // asteroids are tested.
    if (RaycastExcludingTags(from->position, own->position - from->position, distanceToPlayer,
                             {TAG_MAINSHIP, TAG_ENEMY}))
        return false;
    awake_ = true;
    return true;
}

// Returns true on every path, so a ray that cannot shoot still goes on to KeepDistance and Wander.
bool C_Ray::Shoot()
{
    ObjectManager* om = ObjectManager::Instance();
    if (const C_Deployable* deploy = om->GetComponentOf<C_Deployable>(owner); deploy && !deploy->deployed) return true;
    const GameObject* ship = om->FindObject(PLAYER_SHIP_OBJECT);
    if (ship && ship->active && shotdistance > distanceToPlayer)
    {
        TurnToShip(shipPosition, AIM_RATE * frameTime);
        AimShooter();
        // The test is strict and comes before the count. With shotTime 5 and updates of 0.5 s, ten
        // updates reach 5.0, the eleventh makes 5.5 and the twelfth starts the volley.
        if (chargeTimer > shotTime) firing = true;
        else chargeTimer += frameTime;
        if (firing) Volley();
    }
    // chargeTimer, volleyTimer and nextShotTime keep their values, so when the ship is back in
    // range the volley resumes at once from where it stopped, without a new charge.
    if (firing && distanceToPlayer > shotdistance) firing = false;
    return true;
}

void C_Ray::AimShooter()
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* shooter = om->GetComponentOf<C_Transform>(shooterObject);
    const C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    if (shooter && own) shooter->rotation = DirectionToEuler(own->axisZ);
}

// With the defaults, shots fall due at 0, 0.2, 0.4 and so on up to 2.8 s; the step after that
// brings nextShotTime to about 3.0, which ends the volley. Rounding in the summed 0.2 steps can
// shift that end by one step.
void C_Ray::Volley()
{
    currentSteerForce = 0.0f;
    volleyTimer += frameTime;
    if (volleyTimer < nextShotTime) return;
    if (volleyStart + volleyLength >= volleyTimer)
    {
        if (C_RayShooter* shooter = ObjectManager::Instance()->GetComponentOf<C_RayShooter>(shooterObject))
            shooter->Fire();
    }
    // One call advances one shot at most, and it advances even when the firing window has closed.
    // With updates of 0.5 s, six shots go out by 3.0 s, and later calls only move nextShotTime on
    // to the end.
    nextShotTime += SHOT_SPACING;
    if (nextShotTime < volleyStart + volleyLength + volleyEndPause) return;
    // All of this must be reset together, or the next volley would start without a charge or
    // partway through. Movement runs later in the same update, so the ray pushes again
    // immediately.
    chargeTimer = 0.0f;
    firing = false;
    nextShotTime = volleyStart;
    volleyTimer = 0.0f;
    currentSteerForce = steerForce;
}

bool C_Ray::KeepDistance()
{
    ObjectManager* om = ObjectManager::Instance();
    // Placed ahead of the distance test, so the sound keeps its rhythm at any distance and during
    // a volley.
    if (soundTimer > soundInterval)
    {
        if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
        {
            sound->playedOnce = false;
            sound->play = true;
        }
        soundTimer = 0.0f;
    }
    soundTimer += frameTime;
    C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    if (!own) return true;
    const bool far = distanceToPlayer > keep;
    // With keep at 8000, distances from 4000 to 8000 inclusive need no correction and go straight
    // on to Wander.
    if (!far && !(keep * NEAR_SHARE > distanceToPlayer)) return true;
    if (!firing)
    {
        const Vec3 toShip = shipPosition - own->position;
        TurnTowards(*own, far ? toShip : toShip * -1.0f, UP, DRIFT_RATE * frameTime);
        Vec3 forward = own->axisZ;
        steer += forward.Normalize() * speedForce;
    }
    // False ends the sequence, so a distant ray closes in without the wander heading pulling it
    // aside. A ray that is too near returns true and wanders as well.
    return !far;
}

bool C_Ray::Wander()
{
    C_Transform* own = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    if (!own) return true;
    Vec3 d = shipPosition - own->position;
    d.Normalize();
    // The ship's direction weighs 0.2 against a wander vector of length 1, so the ray's own
    // heading dominates. The share is 7 / 4.5 x 0.016, about 0.025 per update, whatever the frame
    // time.
    if (!firing)
        TurnTowards(*own, d * playerWeight + wanderDirection, UP, steerForce / WANDER_DIVISOR * wanderTurnFactor);
    Vec3 forward = own->axisZ;
    steer += forward.Normalize() * speedForce;
    return true;
}

// Reached through the handler set in Initialize; bDead is set before the object is destroyed.
void C_Ray::OnDeath()
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner)) vital->bDead = true;
    if (GameObject* self = om->GetObject(owner)) self->Destroy();
}
