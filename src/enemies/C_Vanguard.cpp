/*
 * Drives a shielded ranged enemy through a small behaviour tree. Load reads the settings and
 * builds the tree, Initialize hooks the unit's death callback, and PostInitialize gathers the
 * group's launchers and hands the shield values to the owner's C_UnitVital, so it needs what Load
 * has read. An unpaused update that can measure the ship first turns the body and then runs the
 * tree, where waking gates the inner sequence of attacking and keeping distance.
 */
#include "enemies/C_Vanguard.h"

#include <algorithm>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_MissileSpawner.h"
#include "enemies/C_Spawner.h"
#include "enemies/RangedEnemy.h"
#include "graphics/C_Mesh.h"

namespace
{
constexpr const char* LABEL = "Vanguard"; // Opens the lines it prints
constexpr const char* LAUNCHER_MEMBER = "VanSpawner";
constexpr const char* VOICE = "Vanguard"; // Its sound event, waking and in range
constexpr float ANIMATION_SPEED = 1.0f;
constexpr RangedDefaults DEFAULTS{5000.0f, 2.0f};

ObjectManager* Objects() { return ObjectManager::Instance(); }
} // namespace

C_Vanguard::C_Vanguard(int owner, int poolIndex, Json::Value config, Json::Value prototype)
    : RangedEnemy(owner, poolIndex, std::move(config), std::move(prototype), DEFAULTS)
{
}

void C_Vanguard::Load()
{
    LoadShared();
    if (!config.isNull())
    {
        ReadFiniteKey(*this, LABEL, "shieldReduction", shieldReduction);
        ReadFiniteKey(*this, LABEL, "shieldDegree", shieldDegree);
        ReadFiniteKey(*this, LABEL, "turnRate", turnRate);
        ReadFiniteKey(*this, LABEL, "speedForce", speedForce);
    }
    // Beyond 0..1 a shielded hit would grow, or heal the vanguard.
    const float bounded = std::clamp(shieldReduction, 0.0f, 1.0f);
    // The exact comparison holds only when the clamp changed something: 1.4 becomes 1.0 and prints
    // a line, 0.6 passes silently.
    if (bounded != shieldReduction)
    {
        Console::Warning(std::string(LABEL) + " : \"" + OwnerName(*this) + "\" key \"shieldReduction\" value " +
                         std::to_string(shieldReduction) + " bounded to " + std::to_string(bounded));
        shieldReduction = bounded;
    }
    BuildTree();
}

void C_Vanguard::BuildTree()
{
    // The three actions capture this, so they act on the object that built them; a copy would
    // still drive the old one until it builds its own tree.
    awakeNode.SetAction([this] { return Awake(); });
    attackNode.SetAction([this] { return CheckAttack(); });
    keepNode.SetAction([this] { return KeepDistance(); });
    // Both sequences are emptied first because BuildTree can run again on the same nodes;
    // otherwise each step would be in the sequence twice.
    innerSequence.ClearChildren();
    innerSequence.AddChild(&attackNode);
    innerSequence.AddChild(&keepNode);
    rootSequence.ClearChildren();
    rootSequence.AddChild(&awakeNode);
    rootSequence.AddChild(&innerSequence);
    tree.root = &rootSequence;
    treeBuiltFor = this;
}

void C_Vanguard::Initialize()
{
    if (C_UnitVital* vital = Objects()->GetComponentOf<C_UnitVital>(owner))
    {
        // The callback captures nothing and finds the vanguard again from the object index, so it
        // holds no pointer that could go stale when the component moves.
        vital->onDeath = [](int self) {
            if (C_Vanguard* vanguard = ObjectManager::Instance()->GetComponentOf<C_Vanguard>(self)) vanguard->OnDeath();
        };
    }
}

void C_Vanguard::PostInitialize()
{
    CollectLaunchers();
    RaiseShield();
    PlayAnimation("Idle", true);
}

void C_Vanguard::CollectLaunchers()
{
    ObjectManager* om = Objects();
    // Collected afresh, so a restart does not fire every launcher twice.
    spawnerObjects.clear();
    const GameObject* self = Owner();
    if (const GameObject* root = self ? om->GetObject(self->groupRoot) : nullptr)
    {
        // The member list is copied, so activating members inside the loop cannot disturb the list
        // being walked.
        const std::vector<int> members = root->members;
        for (const int member : members)
        {
            GameObject* m = om->GetObject(member);
            if (!m || m->name != LAUNCHER_MEMBER) continue;
            // A launcher is listed even when it lacks a C_MissileSpawner; Attack tests for the
            // component at each shot. The warning after the loop therefore only covers a group
            // with no member of that name.
            spawnerObjects.push_back(member);
            if (C_Spawner* spawner = om->GetComponentOf<C_Spawner>(member)) spawner->alwaysActive = true;
            m->Activate();
            if (!om->GetComponentOf<C_MissileSpawner>(member))
                Console::Warning(std::string(LABEL) + " : \"" + OwnerName(*this) + "\" member \"" + LAUNCHER_MEMBER +
                                 "\" has no MissileSpawner, it launches nothing");
        }
    }
    if (spawnerObjects.empty())
        Console::Warning(std::string(LABEL) + " : \"" + OwnerName(*this) + "\" has no \"" + LAUNCHER_MEMBER +
                         "\" member, it launches nothing");
}

void C_Vanguard::RaiseShield()
{
    C_UnitVital* vital = Objects()->GetComponentOf<C_UnitVital>(owner);
    if (!vital)
    {
        Console::Warning(std::string(LABEL) + " : \"" + OwnerName(*this) + "\" has no UnitVital, it has no shield");
        return;
    }
    // The vital receives the values as they are now; changing shieldDegree or shieldReduction
    // later has no effect on it until this runs again.
    vital->isVanguard = true;
    vital->shieldFacingObject = owner;
    vital->shieldDegree = shieldDegree;
    vital->shieldReduction = shieldReduction;
}

void C_Vanguard::Update(float dt)
{
    // A copied or moved component rebuilds its tree on its own members.
    if (treeBuiltFor != this) BuildTree();
    if (RunState::Paused()) return;
    upVector = Vec3(0.0f, 1.0f, 0.0f);
    Vec3 ship;
    // Without a measured ship both the turn and the tree are skipped, so no tree step works on a
    // failed measurement.
    if (!MeasureShip(ship)) return;
    if (C_Transform* own = Objects()->GetComponentOf<C_Transform>(owner))
        TurnTowards(*own, ship - own->position, upVector, turnRate * dt);
    tree.root->Run();
}

bool C_Vanguard::Awake()
{
    // Once awake_ is set the step succeeds at once, so "Idle" is not restarted and the waking
    // voice and "Activate" are not repeated.
    if (awake_) return true;
    // Restarted at every sleeping update, as the model waits.
    PlayAnimation("Idle", true);
    // A failure here ends the root sequence for this update, so a sleeping vanguard neither
    // attacks nor closes in. In the update that wakes it, the inner sequence already runs.
    if (!WakeTest()) return false;
    RequestVoice();
    PlayAnimation("Activate", false);
    return true;
}

bool C_Vanguard::CheckAttack()
{
    // Both outcomes return true, because a failure would stop the sequence before KeepDistance. A
    // ship at exactly shotdistance counts as out of range, and so does a distance that is not a
    // number.
    if (!(shotdistance > distanceToPlayer)) return true;
    RequestVoice();
    if (OnScreenAheadOfShip(owner)) Attack();
    return true;
}

void C_Vanguard::Attack()
{
    for (const int launcher : spawnerObjects)
    {
        C_MissileSpawner* missiles = Objects()->GetComponentOf<C_MissileSpawner>(launcher);
        // A launcher that refuses to fire leaves the running animation alone, and the loop still
        // tries the others.
        if (missiles && missiles->Fire()) PlayAnimation("Attack", false);
    }
}

void C_Vanguard::PlayAnimation(const char* name, bool loop)
{
    if (C_Mesh* mesh = Objects()->GetComponentOf<C_Mesh>(owner))
        mesh->PlayAnimation(name, ANIMATION_SPEED, loop, false);
}

void C_Vanguard::RequestVoice()
{
    if (C_Sound* sound = Objects()->GetComponentOf<C_Sound>(owner)) sound->Play(VOICE);
}

void C_Vanguard::OnDeath()
{
    GameObject* self = Owner();
    if (!self) return;
    // The group root is reached through self, so Destroy comes last, after the root is switched
    // off and the unit marked dead.
    if (GameObject* root = Objects()->GetObject(self->groupRoot)) root->active = false;
    if (C_UnitVital* vital = Objects()->GetComponentOf<C_UnitVital>(owner)) vital->bDead = true;
    self->Destroy();
}
