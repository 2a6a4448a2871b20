#pragma once
// RangedEnemy: what the enemies that fight from a distance share (the carrier, the ray and
// the shielded enemy). One set of settings ("distancetoAwake", "maxMag",
// "distanceToPlayer", "keep", "shotdistance", "awake_", read only when the configuration is
// not null; non-finite numbers are refused with a line), the distance to the player's ship
// measured every update, the wake-up test, the turn toward the ship, the keeping of
// distance and the wear of touching asteroids. A subclass owns its tree, whose first action is the wake-up test, and
// builds it on its own members (again after a copy, which points at its source's members).
// - Waking: an awake enemy stays awake; a sleeping one wakes only when distancetoAwake is
//   strictly greater than distanceToPlayer. Others may set awake_ from outside.
// - Turning: the current heading (its forward axis) is slerped toward the ship by t, clamped
//   to 0..1 so a long frame settles on the ship instead of swinging past it; a zero direction
//   (the ship exactly on the enemy) leaves the heading alone.
// - Keeping distance: farther than keep x 1.5 it pushes forward with speedForce and answers
//   false; otherwise it answers true and pushes nothing.
// The object's tag becomes "Enemydontsave" whatever the data said.
#include "core/Component.h"
#include "core/MathTypes.h"
#include "enemies/BehaviourTree.h"

class C_Transform;

// The object's collider on the enemies' side (0), its weapons hitting the player's (1).
void SetEnemySide(int object);

// The heading of transform slerped toward direction by t (clamped to 0..1), quaternion mode
// on. Nothing for a zero or non-finite direction.
void TurnTowards(C_Transform& transform, const Vec3& direction, const Vec3& up, float t);

// amount of damage on the object's own unit per entry of its contact map whose collider
// has tag 1 (an asteroid), again at every call while the contact lasts.
void WearOnAsteroids(int object, float amount);

// True while the object lies in front of the player's ship (along its forward axis) and
// projects strictly inside the main camera's clip square: where an enemy may fire on it.
// False without the object, the ship or a main camera.
bool OnScreenAheadOfShip(int object);

// Each component's default for the shared settings that differ between the classes.
struct RangedDefaults
{
    float keep = 5000.0f;
    float speedForce = 2.0f;
};

class RangedEnemy : public Component
{
public:
    RangedEnemy(int owner, int poolIndex, Json::Value config, Json::Value prototype, RangedDefaults defaults);

    float distancetoAwake = 1000000.0f;  // "distancetoAwake"
    float maxMag = 10000.0f;             // "maxMag": kept with the settings
    float distanceToPlayer = 1000000.0f; // "distanceToPlayer": measured again every update
    bool awake_ = false;                 // "awake_": once set it stays set
    BehaviourTree tree;                  // Root: the subclass's root sequence
    float keep = 5000.0f;                // "keep": distance kept from the ship
    float shotdistance = 20000.0f;       // "shotdistance": attacks while the ship is nearer
    float speedForce = 2.0f;             // Forward force of one update while closing in

protected:
    // The shared keys, then the collider's side: the enemy's own (0), hitting the player's (1).
    void LoadShared();
    // The ship's position into ship and distanceToPlayer measured; false without a ship.
    bool MeasureShip(Vec3& ship);
    void TurnToShip(const Vec3& ship, float t);
    // The wake-up test, the shared first step of every wake-up action.
    bool WakeTest();

public:
    bool KeepDistance();
};
