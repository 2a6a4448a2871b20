/*
 * Drives an enemy that rams the player's ship through a three-stage sequence run once per update.
 * Update settles contact damage first, then turns the owner to the ship, measures the distance to
 * the target and runs the tree, whose first two stages read that distance. The stages hand over
 * through flags: activated opens the approach, pursuing holds the charge and dash until dashTimer
 * runs out, and armed lets one contact do damage. Load builds the tree and the shock-wave
 * emitters, Initialize hides the emitters, and the first dash shows them.
 */
#include "enemies/C_SuicideEnemy.h"

#include <algorithm>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "combat/WeaponKeys.h"
#include "core/C_Transform.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/EmitterScale.h"
#include "enemies/RangedEnemy.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"

namespace
{
constexpr float TURN_RATE = 4.0f;        // Share of the turn per second
constexpr float DASH_SECONDS = 3.0f;     // The dash after the charge
constexpr float MAX_CHARGE_RED = 4.0f;   // The charge colour's red stops here
constexpr float ASTEROID_WEAR = 0.1f;    // Health lost per touching asteroid and update
constexpr float SIDE_SHARE = 0.5f;       // Sideways thrust off screen, of normalforce
constexpr float FORWARD_DIVISOR = 2.25f; // Forward thrust off screen: normalforce / this
constexpr int VOICE_CHOICES = 45;        // voiceInterval is 3..47 whole seconds
constexpr int VOICE_LEAST = 3;
constexpr int VOICE_VARIATIONS = 4;       // "Suicide", "Suicide1".."Suicide3"
constexpr float SHOCK_SECONDS = 0.1f;     // Life of a shock-wave particle
const Vec3 SHOCK_START{0.5f, 1.0f, 0.5f}; // Shock-wave colours, start and end
const Vec3 SHOCK_END{0.0f, 1.0f, 0.0f};
const Vec3 WHITE{1.0f, 1.0f, 1.0f};

// The point in the camera's normalised device coordinates, x and y.
void ProjectToScreen(const C_Camera& camera, const Vec3& p, float& x, float& y)
{
    // The matrix is read column by column, with the translation in elements 12 to 15. For a point
    // behind the camera w can be negative, and the division then mirrors the point, so x and y may
    // still fall within -1..1; Approach also tests which side of the ship the enemy is on.
    const Mat4& m = camera.viewProjection;
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w;
    y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w;
}
} // namespace

C_SuicideEnemy::C_SuicideEnemy(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : Component(owner, poolIndex, std::move(config), std::move(prototype))
{
    if (GameObject* self = Owner()) self->tag = ENEMY_DONT_SAVE_TAG;
}

void C_SuicideEnemy::Load()
{
    if (!config.isNull())
    {
        ReadString(config, "target", targetName);
        ReadFiniteKey(*this, "distancetoAwake", distancetoAwake);
        ReadFiniteKey(*this, "maxMag", maxMag);
        ReadFiniteKey(*this, "damage", damage);
        ReadFiniteKey(*this, "normalforce", normalforce);
        ReadFiniteKey(*this, "pursueforce", pursueforce);
        ReadFiniteKey(*this, "pursueDistance", pursueDistance);
        ReadFiniteKey(*this, "distanceToPlayer", distanceToPlayer);
    }
    BuildTree();
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    const int shock = levels->InstantiatePrefab("EmitterGroupShockFeed.json", "ShockWave_Particle", DONT_SAVE_TAG, "");
    if (const GameObject* group = ObjectManager::Instance()->GetObject(shock))
        shockwaveObjects.push_back(group->members);
}

void C_SuicideEnemy::BuildTree()
{
    // The lambdas and child pointers hold this object's address, so a copy would otherwise run the
    // stages of the object it came from. ClearChildren drops the copied pointers before the new
    // ones go in, and treeBuiltFor keeps the address that Update compares.
    wakeNode.SetAction([this] { return WakeUp(); });
    approachNode.SetAction([this] { return Approach(); });
    dashNode.SetAction([this] { return ChargeAndDash(); });
    sequence.ClearChildren();
    sequence.AddChild(&wakeNode);
    sequence.AddChild(&approachNode);
    sequence.AddChild(&dashNode);
    tree.root = &sequence;
    treeBuiltFor = this;
}

void C_SuicideEnemy::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    SetEnemySide(owner);
    // The remainder is 0..44, so a draw of 100 leaves 10 and gives 13 seconds.
    voiceInterval = static_cast<float>(GameRand() % VOICE_CHOICES + VOICE_LEAST);
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner)) sound->audioName = "Suicide";
    for (const std::vector<int>& group : shockwaveObjects)
    {
        for (const int e : group)
        {
            if (C_Particle* p = om->GetComponentOf<C_Particle>(e))
            {
                // Least and greatest are set equal, which leaves no random spread in colour or
                // life.
                p->minColorStart = p->maxColorStart = SHOCK_START;
                p->minColorEnd = p->maxColorEnd = SHOCK_END;
                p->minDuration = p->maxDuration = SHOCK_SECONDS;
            }
            if (GameObject* o = om->GetObject(e)) o->Deactivate();
        }
    }
}

void C_SuicideEnemy::PostInitialize()
{
    // Code that wants to skip the distance test must set activated after this call, as it is
    // cleared here.
    activated = false;
    if (C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(owner))
        mesh->PlayAnimation("Deactivate", 1.0f, false, false);
}

void C_SuicideEnemy::Update(float dt)
{
    if (RunState::Paused()) return;
    // A copied or moved component rebuilds its tree on its own members.
    if (treeBuiltFor != this) BuildTree();
    frameTime = dt;
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* ship = om->FindObject(PLAYER_SHIP_OBJECT);
    // Stands before the early return below, so the enemy goes black even when its target is
    // missing.
    if (ship && !ship->active) SetColour(Vec3());
    const C_Transform* target = om->FindComponentOf<C_Transform>(targetName);
    C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    if (!om->FindObject(targetName) || !own) return;
    // Contacts come before the tree, so a cycle that Approach arms in this update can hurt the
    // ship from the next update on.
    TakeContacts();
    if (const C_Transform* shipAt = om->FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT))
        TurnTowards(*own, shipAt->position - own->position, own->axisY, TURN_RATE * dt);
    // This distance is to targetName, while the turn above aims at the ship. If the target has no
    // transform, the last distance stands.
    if (target) distanceToPlayer = Length(target->position - own->position);
    tree.root->Run();
    WearOnAsteroids();
}

void C_SuicideEnemy::TakeContacts()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* collider = om->GetComponentOf<C_Collider>(owner);
    const GameObject* self = om->GetObject(owner);
    const C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    if (!collider || !self || !own) return;
    for (const auto& [other, contacts] : collider->contacts)
    {
        (void)contacts;
        C_Collider* theirs = om->GetComponentOf<C_Collider>(other);
        C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(other);
        if (!theirs || theirs->collisionTag != TAG_MAINSHIP || !vital) continue;
        // Tested again for each contact because a hit clears armed inside the loop: with two
        // matching objects touching, just the first is damaged.
        if (!self->active || self->pendingDestroy || !armed) continue;
        vital->TakeDamage(damage, Vec3());
        const C_Transform* at = om->GetComponentOf<C_Transform>(other);
        theirs->AddContact(owner, at ? at->position - own->position : Vec3(), CONTACT_EXPLOSION);
        armed = false;
    }
}

void C_SuicideEnemy::WearOnAsteroids()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* collider = om->GetComponentOf<C_Collider>(owner);
    C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner);
    if (!collider || !vital) return;
    // A copy: the wear may end the enemy, whose map then empties.
    std::vector<int> asteroids;
    for (const auto& [other, contacts] : collider->contacts)
    {
        (void)contacts;
        const C_Collider* theirs = om->GetComponentOf<C_Collider>(other);
        if (theirs && theirs->collisionTag == TAG_ASTEROIDS) asteroids.push_back(other);
    }
    // The wear ignores dt: at 60 updates a second one touching asteroid asks for about 6 health
    // per second, and three ask for 18.
    for (size_t i = 0; i < asteroids.size(); ++i) vital->TakeDamage(ASTEROID_WEAR, Vec3());
}

void C_SuicideEnemy::SetColour(const Vec3& colour)
{
    if (C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(owner)) mesh->diffuse = colour;
}

bool C_SuicideEnemy::WakeUp()
{
    if (activated) return true;
    // The negated form leaves the enemy asleep when the distance is not a number.
    if (!(distancetoAwake > distanceToPlayer)) return false;
    activated = true;
    if (C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(owner))
        mesh->PlayAnimation("Activate", 1.0f, false, false);
    return true;
}

bool C_SuicideEnemy::Approach()
{
    // Once set, pursuing keeps the cycle running even if the target gets out of range;
    // ChargeAndDash clears it.
    if (pursuing) return true;
    // By default waking needs a distance under 4000 and a cycle one under 5000, so an enemy woken
    // by distance starts its cycle at once. The thrust below serves one that is awake farther out,
    // for example with activated set from outside.
    if (pursueDistance > distanceToPlayer)
    {
        pursuing = true;
        armed = true;
        return true;
    }
    ObjectManager* om = ObjectManager::Instance();
    C_RigidBody* body = om->GetComponentOf<C_RigidBody>(owner);
    const C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    const C_Transform* ship = om->FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
    Renderer* renderer = Renderer::Instance();
    const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
    if (!body || !own || !ship || !camera) return false;
    float x = 0.0f;
    float y = 0.0f;
    ProjectToScreen(*camera, own->position, x, y);
    const float facing = Dot(ship->axisZ, own->position - ship->position);
    // No case applies at x 0.3 and y 1.4, or with x within the screen but the enemy behind the
    // ship; no force is added in such an update.
    if (facing > 0.0f && x > -1.0f && x < 1.0f && y > -1.0f && y < 1.0f) body->AddForceForward(normalforce);
    else if (x > 1.0f)
    {
        // A normalforce of 2 gives 1 sideways and about 0.89 forward.
        body->AddForceRight(SIDE_SHARE * normalforce);
        body->AddForceForward(normalforce / FORWARD_DIVISOR);
    }
    else if (x < -1.0f)
    {
        body->AddForceLeft(SIDE_SHARE * normalforce);
        body->AddForceForward(normalforce / FORWARD_DIVISOR);
    }
    return false;
}

// Charge and dash share dashTimer: by default the charge runs to 1.5 and the dash to 4.5 seconds.
// Both timers advance only when this stage is reached, so voiceTimer carries over from one cycle
// to the next.
bool C_SuicideEnemy::ChargeAndDash()
{
    ObjectManager* om = ObjectManager::Instance();
    if (voiceTimer > voiceInterval)
    {
        if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
        {
            sound->audioName = "Suicide";
            sound->diffVari = true;
            sound->numOfVari = VOICE_VARIATIONS;
            sound->playedOnce = false;
            sound->play = true;
        }
        voiceTimer = 0.0f;
    }
    voiceTimer += frameTime;
    // The timer is tested before it grows. With updates of 0.5 s it reads 0, 0.5, 1.0 and 1.5 in
    // four charging updates, and the dash starts in the fifth, at 2.0.
    if (dashTimer > chargeTime)
    {
        if (shockwavePending) ShowShockwave();
        if (C_RigidBody* body = om->GetComponentOf<C_RigidBody>(owner)) body->AddForceForward(pursueforce);
        dashTimer += frameTime;
        if (!(dashTimer > chargeTime + DASH_SECONDS)) return true;
        // Sends the next update back to Approach, which arms the enemy and starts another cycle if
        // the target is still near enough.
        pursuing = false;
        dashTimer = 0.0f;
        SetColour(WHITE);
        return false;
    }
    dashTimer += frameTime;
    // Red grows with the square of the time: with a charge of 1.5 s it is 0.375 at 0.75 s and 1.5
    // at the end. The upper limit matters for charge times above about 4 s. The dash sets no
    // colour, so the last red stays until white is set.
    const float red = std::clamp(dashTimer * dashTimer / chargeTime, 0.0f, MAX_CHARGE_RED);
    SetColour(Vec3(red, 0.5f, 0.5f));
    return false;
}

void C_SuicideEnemy::ShowShockwave()
{
    const C_Transform* own = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    for (const std::vector<int>& group : shockwaveObjects) ShowEmittersAt(group, own ? own->position : Vec3());
    shockwavePending = false;
}
