/*
 * Flies a homing missile through three phases, launch, turn and boost, and makes it die on its
 * fuse or on contact. Update runs the countdowns first, then the contacts and the sound, and last
 * the behaviour tree, whose actions read those countdowns to pick the phase and push the body.
 * Every death goes through Kill, which damages the missile's own C_UnitVital. Initialize sets the
 * countdowns back for a new flight.
 */
#include "enemies/C_Missile.h"

#include <cmath>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "combat/WeaponKeys.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"

namespace
{
constexpr float DEADLY_DAMAGE = 99999.0f; // More than any missile's health
constexpr int SOUND_DELAY_CHOICES = 30;   // soundDelay is a whole 0..29 seconds
} // namespace

C_Missile::C_Missile(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : Component(owner, poolIndex, std::move(config), std::move(prototype))
{
    if (GameObject* self = Owner()) self->tag = ENEMY_DONT_SAVE_TAG;
}

void C_Missile::Load()
{
    if (!config.isNull())
    {
        ReadString(config, "target", target);
        ReadFiniteKey(*this, "damage", damage);
        ReadFiniteKey(*this, "launchForce", launchForce);
        ReadFiniteKey(*this, "boostforce", boostforce);
        ReadFiniteKey(*this, "distanceToPlayer", distanceToPlayer);
        ReadFiniteKey(*this, "radius", radius);
    }
    // Needed with or without a config, since Update runs the tree's root.
    BuildTree();
}

// The actions capture this object and the sequence holds pointers to its member nodes, so a tree
// is valid only at the address it was built for. The old children are cleared first, so a rebuild
// doesn't add them twice.
void C_Missile::BuildTree()
{
    boostNode.SetAction([this] { return BoostAction(); });
    turnNode.SetAction([this] { return TurnAction(); });
    launchNode.SetAction([this] { return LaunchAction(); });
    // The phases are listed last to first. An action returns true when its phase has not come yet,
    // which passes control to the next child; the one that applies acts and returns false, ending
    // the sequence for this update.
    phaseSequence.ClearChildren();
    phaseSequence.AddChild(&boostNode);
    phaseSequence.AddChild(&turnNode);
    phaseSequence.AddChild(&launchNode);
    behaviourTree.root = &phaseSequence;
    treeBuiltFor = this;
}

void C_Missile::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    fuseLeft = fuseTime;
    soundDelay = static_cast<float>(GameRand() % SOUND_DELAY_CHOICES);
    if (C_Collider* collider = om->GetComponentOf<C_Collider>(owner))
    {
        collider->disabled = true;
        collider->weaponOwner = 0;
    }
    launchLeft = launchTime;
    turnLeft = turnTime;
    boostCorrection = baseBoostCorrection;
    boostElapsed = 0.0f;
    if (C_Transform* transform = om->GetComponentOf<C_Transform>(owner)) transform->dilatable = true;
}

void C_Missile::Update(float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    if (!transform) return;
    // A copied or moved component rebuilds its tree on its own members.
    if (treeBuiltFor != this) BuildTree();
    frameTime = dt;
    const float own = transform->timeScale;
    // The fuse burns on the missile's own time, while the phase countdowns use plain dt. At a
    // timeScale of 0.5 the fuse lasts twice as long but launch and turn do not.
    fuseLeft -= own * dt;
    if (fuseLeft <= 0.0f) Kill();
    // The turn countdown starts only when the launch countdown has run out.
    if (launchLeft > 0.0f) launchLeft -= dt;
    else turnLeft -= dt;
    if (turnLeft <= 0.0f)
    {
        boostElapsed += dt;
        const float share = boostElapsed / boostDecayDuration;
        // Steering fades along a parabola: half way through the decay 0.75 of the base correction
        // is left, and from the end on it is 0, so the missile flies straight. The share is used
        // only strictly between the two ends, so a zero duration has no effect on the result.
        boostCorrection = boostElapsed <= 0.0f                 ? baseBoostCorrection
                          : boostElapsed >= boostDecayDuration ? 0.0f
                                                               : baseBoostCorrection * (1.0f - share * share);
    }
    // The named target only decides whether the missile acts; Steer aims at the player's ship.
    // Without the target the fuse and countdowns above still run, so the missile still expires.
    if (!om->FindObject(target))
    {
        if (!targetReported)
            Console::Warning("Missile : \"" + OwnerName(*this) + "\" target \"" + target + "\" not in the level");
        targetReported = true;
        return;
    }
    TakeContacts();
    // The clock restarts after each play, so the sound repeats: a delay of 7 plays it whenever the
    // clock passes 7 seconds.
    if (soundClock > soundDelay)
    {
        if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
        {
            sound->audioName = "Suicide";
            // A respawned missile's sound still carries its last death's variations;
            // "Suicide" has none.
            sound->diffVari = false;
            sound->playedOnce = false;
            sound->play = true;
        }
        soundClock = 0.0f;
    }
    soundClock += dt;
    behaviourTree.root->Run();
    // Slows the body with the missile's own time: a timeScale of 0.5 halves the velocity, 1 leaves
    // it alone.
    if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(owner)) body->velocity *= own;
    transform->TakeTimeScale();
}

void C_Missile::TakeContacts()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* own = om->GetComponentOf<C_Collider>(owner);
    if (!own) return;
    for (const auto& [other, contacts] : own->contacts)
    {
        (void)contacts;
        const C_Collider* collider = om->GetComponentOf<C_Collider>(other);
        C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(other);
        const GameObject* self = Owner();
        // Checked again for each contact, because Kill below may have ended the missile; once it
        // is inactive or pending destruction, the remaining contacts take no damage.
        if (!collider || !vital || !self || !self->active || self->pendingDestroy) continue;
        if (collider->collisionTag != TAG_MAINSHIP && collider->collisionTag != TAG_ASTEROIDS) continue;
        vital->TakeDamage(damage, Vec3());
        Kill();
    }
}

void C_Missile::Kill()
{
    // A missile without a C_UnitVital can't be killed this way, neither by its fuse nor by
    // contact.
    if (C_UnitVital* vital = ObjectManager::Instance()->GetComponentOf<C_UnitVital>(owner))
        vital->TakeDamage(DEADLY_DAMAGE, Vec3());
}

bool C_Missile::BoostAction()
{
    if (turnLeft > 0.0f) return true;
    Steer(boostCorrection, boostforce);
    return false;
}

bool C_Missile::TurnAction()
{
    if (launchLeft > 0.0f) return true;
    Steer(turnRate, turnForce);
    return false;
}

bool C_Missile::LaunchAction()
{
    if (C_RigidBody* body = ObjectManager::Instance()->GetComponentOf<C_RigidBody>(owner))
        body->AddForceForward(launchForce);
    // The last child, reached only while the launch countdown runs, so its result passes control
    // to nobody.
    return false;
}

void C_Missile::Steer(float rate, float force)
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    const C_Transform* ship = om->GetComponentOf<C_Transform>(om->PlayerShip());
    if (transform && ship)
    {
        // Not limited to 1: with the default rate the missile turns fully onto the ship.
        const float t = rate * frameTime;
        // Both rotations use the missile's own up axis, so it turns from its present attitude
        // instead of levelling out to the world.
        const Quat to = QuatLookRotation(ship->position - transform->position, transform->axisY);
        const Quat from = QuatLookRotation(transform->axisZ, transform->axisY);
        transform->quaternion = QuatSlerp(from, to, t);
        transform->useQuaternion = true;
    }
    // Thrust doesn't depend on the steering: it is added even when there is no ship to turn to.
    if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(owner)) body->AddForceForward(force);
}

Json::Value C_Missile::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    // The keys match those Load reads. The four values are written whether or not they changed.
    Json::Value out(Json::objectValue);
    out["damage"] = damage;
    out["launchForce"] = launchForce;
    out["boostforce"] = boostforce;
    out["target"] = target;
    return out;
}
