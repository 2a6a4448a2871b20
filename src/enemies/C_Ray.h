#pragma once
// C_Ray: component type 19, key "Ray". A small ranged enemy (enemies/RangedEnemy.h, "keep"
// 8000 here) that keeps a middle distance from the player's ship, drifts on a heading of its
// own in that band and fires volleys through the shooter object of its group.
// - Waking: strictly inside distancetoAwake and with a clear line from the ship to the ray.
//   Only asteroids (tag 1) block that line: the ship's own collider and the enemies never do.
//   A carrier that releases a ray sets awake_, which skips both tests.
// - Each update (not while paused, nor while its object is off or dying): the distance, the
//   emissive grey (0.5 while the ship is active, 1 while not), the tree [wake, [shoot, keep,
//   wander]], the steering normalised to currentSteerForce as one force, then 0.1 of wear
//   per touching asteroid. Without a ship object nothing but the colour changes.
// - Shooting (once any C_Deployable of its object has deployed): in range (the ship active
//   and nearer than shotdistance) it turns to the ship (8 x dt, clamped to 0..1 so a long
//   frame settles on the ship), aims the shooter along its heading and charges; past shotTime
//   a volley asks the shooter to fire every 0.2 s while volleyTimer <= volleyStart +
//   volleyLength and ends once nextShotTime reaches that plus volleyEndPause. During a volley
//   the ray pushes nothing; a ship that leaves shotdistance freezes the volley where it is.
// - Keeping: the "Ray" sound every soundInterval seconds (3..47, drawn at Initialize from the
//   game's generator); farther than keep it turns to the ship and closes in (the wander is
//   skipped), nearer than keep x 0.5 it turns away; turns only while not firing (0.5 x dt).
// - Wandering: turns toward the ship's direction x playerWeight + wanderDirection (a unit
//   vector drawn at construction, x then y then z) by steerForce / 4.5 x wanderTurnFactor
//   per update, and pushes along its heading, also while firing.
// - The shooter is the last member of its group with a C_RayShooter, mounted on the ray
//   (position only). A ray with none says so in one line at PostInitialize and never fires.
// Non-finite numbers are refused with a line. Death destroys the ray and its whole group.
#include <string>

#include "core/ComponentType.h"
#include "enemies/RangedEnemy.h"

class C_Ray : public RangedEnemy
{
public:
    C_Ray(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_Ray;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;

    bool Awake();
    bool Shoot();
    bool KeepDistance();
    bool Wander();
    void OnDeath();

    ActionNode awakeNode;
    ActionNode shootNode;
    ActionNode keepNode;
    ActionNode wanderNode;
    SequenceNode rootSequence;            // awakeNode, innerSequence
    SequenceNode innerSequence;           // shootNode, keepNode, wanderNode
    int shooterObject = -1;               // The group member with the C_RayShooter; -1 for none
    std::string targetName = "Character"; // The line of sight starts at this object
    Vec3 wanderDirection;                 // Unit heading of its own, drawn at construction
    float wanderTurnFactor = 0.016f;      // Share of the wander turn per update, with steerForce / 4.5
    float shotTime = 5.0f;                // "shotTime": seconds of in-range charge before a volley
    float chargeTimer = 0.0f;             // Seconds charged toward the next volley
    float soundTimer = 0.0f;              // Seconds since the last "Ray"
    float soundInterval = 3.0f;           // Seconds between two "Ray", drawn at Initialize
    float steerForce = 7.0f;              // Steering force while not firing
    float currentSteerForce = 7.0f;       // steerForce, or 0 while a volley is under way
    bool firing = false;                  // A volley is under way
    float volleyTimer = 0.0f;             // Seconds since the volley began
    float nextShotTime = 0.0f;            // Volley time of the next shot
    float playerWeight = 0.2f;            // Weight of the ship's direction in the wander heading
    Vec3 steer;                           // Steering collected by the actions in one update
    float volleyEndPause = 0.0f;          // Seconds after the last shot before the volley ends
    float volleyStart = 0.0f;             // Volley time of the first shot
    float volleyLength = 3.0f;            // Seconds of the volley during which shots go out

private:
    void BuildTree();
    void FindShooter();
    void AimShooter();
    void Volley();

    const C_Ray* treeBuiltFor = nullptr; // The tree points at this address's members
    float frameTime = 0.0f;              // This update's dt, for the actions
    Vec3 shipPosition;                   // Measured this update
};
