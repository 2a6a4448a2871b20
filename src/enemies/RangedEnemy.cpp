/*
 * Shared behaviour of enemies that fight from a distance, plus free helpers for side, turning,
 * asteroid wear and fire permission. Each update works from one measurement: MeasureShip writes
 * distanceToPlayer, and WakeTest and KeepDistance then decide from that stored number without
 * looking up the ship themselves. A subclass therefore measures first and tests afterwards, or it
 * acts on the previous distance. Components are looked up again at each call, and a missing one
 * makes the step do nothing or answer false.
 */
#include "enemies/RangedEnemy.h"

#include <algorithm>
#include <cmath>

#include "combat/C_UnitVital.h"
#include "combat/WeaponKeys.h"
#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"

namespace
{
constexpr float KEEP_MARGIN = 1.5f; // Closes in only beyond keep x this
constexpr int ENEMY_SIDE = 0;       // WeaponOwner of the enemies
constexpr int PLAYER_SIDE = 1;      // The side their weapons hit
} // namespace

// The side is added only when absent, so calling this again for the same object does not pile up
// duplicates in the list.
void SetEnemySide(int object)
{
    C_Collider* collider = ObjectManager::Instance()->GetComponentOf<C_Collider>(object);
    if (!collider) return;
    collider->weaponOwner = ENEMY_SIDE;
    std::vector<int>& sides = collider->weaponTargetKinds;
    if (std::find(sides.begin(), sides.end(), PLAYER_SIDE) == sides.end()) sides.push_back(PLAYER_SIDE);
}

void TurnTowards(C_Transform& transform, const Vec3& direction, const Vec3& up, float t)
{
    const float length = Length(direction);
    // Written as a negated comparison so that a NaN length is refused along with zero; isfinite
    // then refuses infinity.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    // The start is rebuilt from the forward axis and up, not taken from the stored quaternion, so
    // any roll about that axis is dropped.
    const Quat from = QuatLookRotation(transform.axisZ, up);
    const Quat to = QuatLookRotation(direction, up);
    transform.quaternion = QuatSlerp(from, to, std::clamp(t, 0.0f, 1.0f));
    transform.useQuaternion = true;
}

void WearOnAsteroids(int object, float amount)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* collider = om->GetComponentOf<C_Collider>(object);
    C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(object);
    if (!collider || !vital) return;
    // Counted first: the wear may end the enemy, whose map then empties.
    int asteroids = 0;
    for (const auto& [other, contacts] : collider->contacts)
    {
        (void)contacts;
        const C_Collider* theirs = om->GetComponentOf<C_Collider>(other);
        if (theirs && theirs->collisionTag == TAG_ASTEROIDS) ++asteroids;
    }
    // One call per asteroid, not one sum: three touching asteroids and an amount of 2 give three
    // hits of 2.
    for (int i = 0; i < asteroids; ++i) vital->TakeDamage(amount, Vec3());
}

// The subclass defaults go in before LoadShared runs, so a key absent from the data leaves them
// standing. speedForce has no key there and keeps its default.
RangedEnemy::RangedEnemy(int owner, int poolIndex, Json::Value config, Json::Value prototype, RangedDefaults defaults)
    : Component(owner, poolIndex, std::move(config), std::move(prototype)), keep(defaults.keep),
      speedForce(defaults.speedForce)
{
    if (GameObject* self = Owner()) self->tag = ENEMY_DONT_SAVE_TAG;
}

void RangedEnemy::LoadShared()
{
    if (!config.isNull())
    {
        ReadFiniteKey(*this, "distancetoAwake", distancetoAwake);
        ReadFiniteKey(*this, "maxMag", maxMag);
        // Only a starting value: the first successful MeasureShip replaces it.
        ReadFiniteKey(*this, "distanceToPlayer", distanceToPlayer);
        ReadFiniteKey(*this, "keep", keep);
        ReadFiniteKey(*this, "shotdistance", shotdistance);
        ReadBool(config, "awake_", awake_);
    }
    SetEnemySide(owner);
}

bool RangedEnemy::MeasureShip(Vec3& ship)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* shipTransform = om->FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
    const C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    // On failure neither ship nor distanceToPlayer has been touched, so the last measurement
    // remains.
    if (!shipTransform || !own) return false;
    ship = shipTransform->position;
    distanceToPlayer = Length(ship - own->position);
    return true;
}

void RangedEnemy::TurnToShip(const Vec3& ship, float t)
{
    if (C_Transform* own = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner))
        TurnTowards(*own, ship - own->position, Vec3(0.0f, 1.0f, 0.0f), t);
}

bool RangedEnemy::WakeTest()
{
    if (awake_) return true;
    if (!(distancetoAwake > distanceToPlayer)) return false;
    awake_ = true;
    return true;
}

bool RangedEnemy::KeepDistance()
{
    // With keep 5000 the limit is 5000 + 5000 * 0.5 = 7500: at 7501 it pushes, at 7500 it holds.
    // There is no push backwards, however near the ship is.
    if (!(distanceToPlayer > keep + keep * (KEEP_MARGIN - 1.0f))) return true;
    if (C_RigidBody* body = ObjectManager::Instance()->GetComponentOf<C_RigidBody>(owner))
        body->AddForceForward(speedForce);
    return false;
}

bool OnScreenAheadOfShip(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* self = om->GetComponentOf<C_Transform>(object);
    const C_Transform* ship = om->FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
    Renderer* renderer = Renderer::Instance();
    const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
    if (!self || !ship || !camera) return false;
    // The dot product is positive only in the half-space ahead of the ship. With the ship facing
    // (0, 0, 1), an offset of (0, 0, -500) gives -500 and the camera is not asked.
    return Dot(ship->axisZ, self->position - ship->position) > 0.0f && camera->InClipSquare(self->position);
}
