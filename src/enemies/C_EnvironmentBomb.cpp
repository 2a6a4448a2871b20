/*
 * Runs a proximity mine in two stages inside Update. Until it is armed, the distance to the target
 * is measured each frame and handed through two tests, TargetInReach and then Arm. Once armed, the
 * mesh's animation is the clock: while it plays the beep's parameter is fed, and when it finishes
 * Explode strikes the target and destroys the bomb.
 */
#include "enemies/C_EnvironmentBomb.h"

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Destroy.h"
#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"

namespace
{
const char* const ARM_ANIMATION = "Activate";
constexpr float ARM_ANIMATION_SPEED = 0.5f; // Frames per 1/60 s: the fuse lasts twice the animation
const Vec3 ARMED_BURST_FIRST(1.0f, 0.5f, 0.5f);
const Vec3 ARMED_BURST_SECOND(1.0f, 0.7f, 0.1f);
constexpr float ARMED_BURST_SCALE = 2.0f;
const char* const BEEP_PARAMETER = "BeepTimer";
const char* const BLAST_SOUND = "Explosion";
} // namespace

void C_EnvironmentBomb::Load()
{
    if (config.isNull()) return;
    ReadFloat(config, "Damage", Damage);
    ReadFloat(config, "DetectRadius", DetectRadius);
}

void C_EnvironmentBomb::PostInitialize() { targetObject = ObjectManager::Instance()->FindObjectIndex(targetName); }

void C_EnvironmentBomb::Update(float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* bomb = Owner();
    const C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    const C_Transform* target = om->GetComponentOf<C_Transform>(targetObject);
    // Arm and Explode rely on this line: Explode uses both transforms without testing them again.
    if (!bomb || bomb->pendingDestroy || !transform || !target) return;
    distanceToTarget = Length(target->position - transform->position);
    if (TargetInReach()) Arm();
    if (!armed) return;
    const C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner);
    if (mesh && mesh->animationFinished)
    {
        Explode();
        return;
    }
    // Sent before dt is added, so the beep's first value is 0.
    if (AudioManager* audio = AudioManager::Instance()) audio->SetParameter(owner, BEEP_PARAMETER, beepTimer);
    beepTimer += dt;
}

// The target's collider sphere within the detection radius of the bomb, where it is or where
// it was one velocity step ago.
bool C_EnvironmentBomb::TargetInReach() const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* collider = om->GetComponentOf<C_Collider>(targetObject);
    const ShapeSphere* sphere = collider && !collider->shapes.empty() ? collider->shapes[0].Sphere() : nullptr;
    if (!sphere) return false;
    const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(targetObject);
    const Vec3 velocity = body ? body->velocity : Vec3();
    const Vec3 bomb = om->GetComponentOf<C_Transform>(owner)->position;
    const float reach = sphere->radius + DetectRadius;
    // The second test moves the bomb back by the velocity instead of moving the sphere forward,
    // which gives the same distance and catches a fast target between two steps.
    return Length(sphere->Centre() - bomb) <= reach || Length(sphere->Centre() - (bomb - velocity)) <= reach;
}

void C_EnvironmentBomb::Arm()
{
    // The centre itself has to be inside the radius. With a radius of 10000 and a target sphere of
    // 500, a target at 10300 passes TargetInReach but does not arm the bomb; at 9900 it does. A
    // second call while armed changes nothing, so the fuse cannot restart.
    if (armed || !(DetectRadius > distanceToTarget)) return;
    ObjectManager* om = ObjectManager::Instance();
    if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner))
        mesh->PlayAnimation(ARM_ANIMATION, ARM_ANIMATION_SPEED, false, false);
    if (C_Destroy* burst = om->GetComponentOf<C_Destroy>(owner))
    {
        burst->SetParticleColors(ARMED_BURST_FIRST, ARMED_BURST_SECOND);
        burst->ScaleParticles(ARMED_BURST_SCALE);
    }
    armed = true;
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner)) sound->play = true;
}

void C_EnvironmentBomb::Explode()
{
    ObjectManager* om = ObjectManager::Instance();
    const Vec3 bomb = om->GetComponentOf<C_Transform>(owner)->position;
    const Vec3 ship = om->GetComponentOf<C_Transform>(targetObject)->position;
    if (C_Collider* collider = om->GetComponentOf<C_Collider>(targetObject))
        collider->AddContact(owner, ship - bomb, CONTACT_EXPLOSION);
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
    {
        sound->Stop();
        // The bomb has one sound component, so the beep is stopped before the same component is
        // turned into a single blast.
        sound->audioName = BLAST_SOUND;
        sound->loop = false;
        sound->playedOnce = false;
        sound->play = true;
    }
    if (C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(targetObject)) vital->TakeDamage(Damage, Vec3());
    if (GameObject* object = Owner()) object->Destroy();
}
