/*
 * Flies a projectile by pushing its rigid body each update and testing a moving sphere against
 * other objects, rather than waiting for its own collider to hit something. Initialize switches
 * that collider off and fills the lifetime; Update then ages the bullet, damages what the sphere
 * meets and pushes it on. Running out of time and striking something both end in SelfDestruct,
 * which deals damage to the bullet's own unit vital through the same call used on targets.
 */
#include "enemies/C_Bullet.h"

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "combat/WeaponKeys.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/ObjectManager.h"
#include "enemies/C_LaserBoss.h"
#include "enemies/C_ShootingBoss.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr float DEADLY_DAMAGE = 1.0e8f;   // More than any unit's health
constexpr int DEATH_SOUND_VARIATIONS = 3; // "HitByGreenBall", "HitByGreenBall1", "HitByGreenBall2"
constexpr const char* DEATH_SOUND = "HitByGreenBall";

// Runs before the sphere test in Update, so the overlap query is made only for objects that pass
// these flag, component and tag checks.
bool Struck(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om->GetObject(object);
    const C_Collider* collider = om->GetComponentOf<C_Collider>(object);
    if (!o || !o->active || !collider || !om->GetComponentOf<C_RigidBody>(object)) return false;
    if (collider->collisionTag != TAG_MAINSHIP && collider->collisionTag != TAG_ASTEROIDS) return false;
    return !om->GetComponentOf<C_LaserBoss>(object) && !om->GetComponentOf<C_ShootingBoss>(object);
}
} // namespace

C_Bullet::C_Bullet(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : Component(owner, poolIndex, std::move(config), std::move(prototype))
{
    if (GameObject* self = Owner()) self->tag = DONT_SAVE_TAG;
}

void C_Bullet::Load()
{
    if (config.isNull()) return;
    ReadFiniteKey(*this, "damage", damage);
    ReadFiniteKey(*this, "radius", radius);
    ReadFiniteKey(*this, "speed", speed);
}

void C_Bullet::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    // Refilled here and not in Load, so each Initialize gives the full flight time again.
    lifeLeft = lifetime;
    if (C_Collider* collider = om->GetComponentOf<C_Collider>(owner))
    {
        collider->weaponOwner = 0;
        collider->disabled = true;
    }
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner)) vital->noHitFeedback = true;
    if (C_Transform* transform = om->GetComponentOf<C_Transform>(owner)) transform->dilatable = true;
}

void C_Bullet::Update(float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    C_RigidBody* body = om->GetComponentOf<C_RigidBody>(owner);
    if (!transform || !body) return;
    const float own = transform->timeScale;
    // Ageing follows the bullet's own scale: at a timeScale of 0.5 the 5 second lifetime lasts 10
    // seconds of frame time.
    lifeLeft -= dt * own;
    if (lifeLeft <= 0.0f) SelfDestruct();
    // This frame's displacement, from the global time scale and not the bullet's own. With a
    // velocity of 300, a dt of 0.02 and a scale of 1 the sphere is moved by 6 units.
    const Vec3 sweep = body->velocity * (dt * FrameTimer::TimeScale());
    for (int object = 0; object < om->ObjectCount(); ++object)
    {
        if (!Struck(object) || !SphereOverlapsObject(transform->position, radius, sweep, object)) continue;
        // Meant: origin hit point (C_WeaponBase.h).
        if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(object)) vital->TakeDamage(damage, Vec3());
        SelfDestruct();
    }
    body->AddForceForward(speed * own);
    // Has to stay behind the read into own at the top, since the ageing and the push of this
    // update both need the lowered value.
    transform->TakeTimeScale();
}

void C_Bullet::SelfDestruct()
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner)) vital->TakeDamage(DEADLY_DAMAGE, Vec3());
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
    {
        sound->audioName = DEATH_SOUND;
        sound->diffVari = true;
        sound->numOfVari = DEATH_SOUND_VARIATIONS;
    }
}

Json::Value C_Bullet::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["damage"] = damage;
    return out;
}
