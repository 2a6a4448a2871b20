/*
 * Releases one stocked projectile per shot and paces the shots with a countdown. Fire works only
 * while ready is set and then clears it; Update runs cooldown down, sets ready again and refills
 * cooldown for the next wait. Initialize sets the spawner's alwaysActive flag, without which the
 * spawner would switch off the object they share.
 */
#include "enemies/C_RayShooter.h"

#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "enemies/C_Spawner.h"
#include "physics/C_Collider.h"

namespace
{
constexpr const char* SHOT_SOUND = "EnemyRayShoot";
} // namespace

C_RayShooter::C_RayShooter(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : Component(owner, poolIndex, std::move(config), std::move(prototype))
{
    if (GameObject* self = Owner()) self->tag = ENEMY_DONT_SAVE_TAG;
}

void C_RayShooter::Load()
{
    if (config.isNull()) return;
    ReadFiniteKey(*this, "RayShooter", "fireRate", fireRate);
    ReadFiniteKey(*this, "RayShooter", "damage", damage);
    ReadFiniteKey(*this, "RayShooter", "radius", radius);
    ReadFiniteKey(*this, "RayShooter", "speed", speed);
}

void C_RayShooter::Initialize()
{
    if (C_Spawner* spawner = ObjectManager::Instance()->GetComponentOf<C_Spawner>(owner)) spawner->alwaysActive = true;
    else Console::Warning("RayShooter : \"" + OwnerName(*this) + "\" has no Spawner, it releases nothing");
}

void C_RayShooter::Update(float dt)
{
    // The countdown stands still while ready, so waiting stores no extra shots. From a cooldown of
    // 0.5 with dt 0.25, the second update reaches 0 and sets ready.
    if (!ready) cooldown -= dt;
    if (cooldown > 0.0f) return;
    ready = true;
    cooldown = fireRate;
}

bool C_RayShooter::Fire()
{
    if (!ready) return false;
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    const Vec3 heading = own ? DirectionToEuler(own->axisZ) : Vec3();
    C_Spawner* spawner = om->GetComponentOf<C_Spawner>(owner);
    // Without a spawner the loop runs over an empty vector, yet the wait still starts.
    for (const int shot : spawner ? spawner->Spawn(1) : std::vector<int>())
    {
        // Its matrix is built at once so that its first push already goes the shooter's way.
        if (C_Transform* transform = om->GetComponentOf<C_Transform>(shot))
        {
            transform->rotation = heading;
            transform->UpdateMatrix();
        }
        if (C_Collider* collider = om->GetComponentOf<C_Collider>(shot)) collider->disabled = true;
        if (C_Sound* sound = om->GetComponentOf<C_Sound>(shot))
        {
            sound->audioName = SHOT_SOUND;
            // Spawn clears the projectile's audio name and stops its sound, so name and flags are
            // set after it.
            sound->playedOnce = false;
            sound->play = true;
        }
    }
    ready = false;
    return true;
}
