/*
 * Runs a turret that turns about a fixed up axis and fires from separate launcher objects, first
 * at one named target and, once converted, at the nearest enemy collider. Load builds the
 * behaviour tree and collects the launchers; PostInitialize fixes the up axis and looks up the
 * target. Each unpaused update stores dt and runs the behaviour of the current state. Both
 * behaviours write distanceToPlayer before they run the tree, because the waking step and the
 * firing step decide on it.
 */
#include "enemies/C_Cannon.h"

#include <algorithm>
#include <cmath>

#include "audio/C_Sound.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_WeaponEnemyNebulus.h"
#include "enemies/RangedEnemy.h"
#include "graphics/C_Mesh.h"
#include "physics/C_Collider.h"
#include "physics/CollisionQueries.h"

namespace
{
constexpr int HOSTILE_SIDE = 2; // The turret's own WeaponOwner at Load
constexpr int PLAYER_SIDE = 1;  // What the hostile turret's weapons hit
constexpr const char* SHOT_SOUND = "TurretShooting";
// Launcher mount offsets in turret units (times the turret's scale), members 1 to 4: the
// upper pair, then the lower pair.
constexpr float MOUNT_SIDE = 100.0f;
constexpr float MOUNT_HIGH = 150.0f;
constexpr float MOUNT_LOW = 75.0f;

ObjectManager* Objects() { return ObjectManager::Instance(); }

std::string NameOf(int object)
{
    const GameObject* o = Objects()->GetObject(object);
    return o ? o->name : std::string();
}
} // namespace

void C_Cannon::Load()
{
    if (!config.isNull())
    {
        ReadFiniteKey(*this, KEY_LABEL, "distancetoAwake", distancetoAwake);
        ReadFiniteKey(*this, KEY_LABEL, "maxMag", maxMag);
        ReadFiniteKey(*this, KEY_LABEL, "distanceToPlayer", distanceToPlayer);
        ReadFiniteKey(*this, KEY_LABEL, "shotdistance", shotdistance);
        ReadBool(config, "awake_", awake);
        ReadCaptureKeys();
        ReadVec3(config, "neutralColor", neutralColor);
        ReadVec3(config, "convertedColor", convertedColor);
        ReadVec3(config, "convertedFiringColor", convertedFiringColor);
    }
    // From here on the setup runs without settings too; only the key reads above depend on them.
    BuildTree();
    if (C_Collider* collider = Objects()->GetComponentOf<C_Collider>(owner))
    {
        collider->weaponOwner = HOSTILE_SIDE;
        collider->weaponTargetKinds.push_back(PLAYER_SIDE);
    }
    SetUpLaunchers();
    CreateCaptureEffect();
}

void C_Cannon::BuildTree()
{
    // The actions capture this and the tree holds addresses of member nodes, so a tree serves one
    // instance only. ClearChildren keeps a second call from listing the two actions twice.
    wakeAction.SetAction([this] { return CheckAwake(); });
    fireAction.SetAction([this] { return AimAndShoot(); });
    sequence.ClearChildren();
    sequence.AddChild(&wakeAction);
    sequence.AddChild(&fireAction);
    tree.root = &sequence;
}

void C_Cannon::SetUpLaunchers()
{
    ObjectManager* om = Objects();
    const GameObject* self = Owner();
    const GameObject* root = self ? om->GetObject(self->groupRoot) : nullptr;
    if (!root) return; // Not in a group: aims, never fires
    // The order of this list matters: index 0 is taken as the turret and 1 to 4 as the launchers,
    // so reordering the group moves both the mounts and the firing order.
    const std::vector<int> members = root->members;
    if (members.size() < static_cast<size_t>(GROUP_SIZE))
    {
        Console::Warning("Cannon : \"" + self->name + "\" group \"" + root->name + "\" has " +
                         std::to_string(members.size()) + " members, needs " + std::to_string(GROUP_SIZE) +
                         " (the turret and four launchers): aims but never fires");
        return;
    }
    // The transform loads after the turret: its scale is taken from its settings.
    const C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    Vec3 s = transform ? transform->scale : Vec3(1.0f, 1.0f, 1.0f);
    if (transform) ReadVec3(transform->config, "scale", s);
    // With a scale of 2 on x and y, member 1 is mounted at (200, 300, 0) and member 4 at (-200,
    // 150, 0).
    const Vec3 offsets[4] = {{MOUNT_SIDE * s.x, MOUNT_HIGH * s.y, 0.0f},
                             {-MOUNT_SIDE * s.x, MOUNT_HIGH * s.y, 0.0f},
                             {MOUNT_SIDE * s.x, MOUNT_LOW * s.y, 0.0f},
                             {-MOUNT_SIDE * s.x, MOUNT_LOW * s.y, 0.0f}};
    for (int i = 0; i < 4; ++i)
        if (C_Mount* mount = om->GetComponentOf<C_Mount>(members[static_cast<size_t>(i + 1)]))
            mount->positionOffset = offsets[i];
    // Fire walks this list from the front, so the lower pair is asked to launch before the upper
    // pair.
    for (const int m : {3, 4, 1, 2}) launchers.push_back(members[static_cast<size_t>(m)]);
}

void C_Cannon::Initialize()
{
    HideCaptureEffect(neutralColor);
    PlayMeshAnimation("Deactivate");
}

void C_Cannon::PostInitialize()
{
    if (C_Transform* transform = Objects()->GetComponentOf<C_Transform>(owner)) restUp = transform->axisY.Normalize();
    NeutraliseOnDeath();
    target = Objects()->FindObjectIndex(targetName);
    if (target == -1 && !targetReported)
    {
        Console::Warning("Cannon : \"" + NameOf(owner) + "\" target \"" + targetName + "\" not in the level: sleeps");
        targetReported = true;
    }
    // Overrides an "awake_" read at Load: the turret starts the level asleep and CheckAwake has to
    // wake it.
    awake = false;
}

void C_Cannon::Update(float dt)
{
    if (RunState::Paused()) return;
    if (!tree.root) BuildTree(); // A copy builds its own tree before its first pass
    // Stored before the behaviour runs, because AimAndShoot is called through the tree without a
    // dt and counts the fire timer down with this.
    frameTime = dt;
    RunBehaviour();
    // Counted after the behaviour, so the update that wakes the turret already uses up warm-up
    // time. With a dt of 0.15 the 0.4 s goes to 0.25, 0.10 and -0.05, and aiming starts in the
    // fourth update.
    if (warmUp)
    {
        warmUpTimer -= dt;
        if (warmUpTimer <= 0.0f) warmUp = false;
    }
}

void C_Cannon::HostileBehaviour()
{
    ObjectManager* om = Objects();
    const C_Transform* aim = om->GetComponentOf<C_Transform>(target);
    const C_Transform* self = om->GetComponentOf<C_Transform>(owner);
    if (!aim || !self) return;
    distanceToPlayer = Length(aim->position - self->position);
    tree.root->Run();
}

void C_Cannon::ConvertedBehaviour()
{
    ObjectManager* om = Objects();
    const C_Transform* self = om->GetComponentOf<C_Transform>(owner);
    const CollisionManager* collisions = CollisionManager::Instance();
    if (!self || !collisions) return;
    const std::string ownName = NameOf(owner);
    float best = 0.0f;
    int nearest = -1;
    for (const ColliderRef& found :
         FindObjectsInSphere(self->position, shotdistance, Vec3(), collisions->MapForTag(TAG_ENEMY)))
    {
        const C_Transform* at = om->GetComponentOf<C_Transform>(found.object);
        if (!at || NameOf(found.object) == ownName) continue;
        const Vec3 d = at->position - self->position;
        const float squared = Dot(d, d);
        // Squared distances are enough to find the nearest, and the root is taken once after the
        // loop. The test for -1 lets the first candidate in whatever best holds.
        if (nearest == -1 || squared < best)
        {
            best = squared;
            nearest = found.object;
        }
    }
    if (nearest == -1) return; // Nothing in range: target and distance stay
    target = nearest;
    distanceToPlayer = std::sqrt(best);
    tree.root->Run();
}

bool C_Cannon::CheckAwake()
{
    if (!awake)
    {
        if (!(distancetoAwake > distanceToPlayer)) return false;
        PlayMeshAnimation("Activate");
        WakeWithWarmUp();
        return true;
    }
    // Waking and sleeping use different limits, so a target hovering at the edge does not toggle
    // the turret. With the default of 80000 it wakes below 80000 and sleeps beyond 120000; in
    // between it keeps its state.
    if (distanceToPlayer > SLEEP_FACTOR * distancetoAwake)
    {
        PlayMeshAnimation("Deactivate");
        awake = false;
        fireTimer = FIRE_INTERVAL;
        return false;
    }
    return true;
}

void C_Cannon::WakeWithWarmUp()
{
    warmUp = true;
    warmUpTimer = WARM_UP;
    awake = true;
}

// Returns true on every path, so the result does not tell whether a shot left. The fire timer runs
// only in updates that get past the warm-up, the ship and range test and the aim; time spent out
// of range brings the next salvo no closer.
bool C_Cannon::AimAndShoot()
{
    if (warmUp) return true;
    const GameObject* ship = Objects()->FindObject(PLAYER_SHIP_OBJECT);
    // The ship has to be active for a converted turret as well, although that one aims at enemies.
    if (!ship || !ship->active || !(shotdistance > distanceToPlayer)) return true;
    if (!RotateTowardsTarget()) return true;
    fireTimer -= frameTime;
    if (moduleState == MODULE_HOSTILE)
    {
        // The timer keeps falling below zero while the turret is off screen, so the salvo can
        // leave in the first update that passes the screen test.
        if (fireTimer < 0.0f && OnScreenAheadOfShip(owner)) Fire(-1);
    }
    else if (fireTimer < 0.0f) Fire(target);
    else SetModuleColour(convertedColor);
    return true;
}

void C_Cannon::Fire(int launchTarget)
{
    ObjectManager* om = Objects();
    for (const int launcher : launchers)
    {
        C_WeaponEnemyNebulus* weapon = om->GetComponentOf<C_WeaponEnemyNebulus>(launcher);
        if (!weapon || !weapon->Launch(launchTarget) || weapon->salvoTargets.empty()) continue;
        PlayMeshAnimation("Shoot");
        if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner)) sound->Play(SHOT_SOUND);
        // Reset only after a launcher has launched with at least one salvo target. If none does,
        // the timer stays below zero and the next update tries again. The loop goes on after a
        // success, so several launchers can fire in one call.
        fireTimer = FIRE_INTERVAL;
    }
}

bool C_Cannon::RotateTowardsTarget()
{
    ObjectManager* om = Objects();
    C_Transform* self = om->GetComponentOf<C_Transform>(owner);
    const C_Transform* aim = om->GetComponentOf<C_Transform>(target);
    if (!self || !aim) return false;
    const Vec3 d = aim->position - self->position;
    const float h = Dot(restUp, d);
    if (h < 0.0f) return false; // Below the base plane
    // Removes the height above the base plane and leaves the flat direction to the target. With
    // restUp (0, 1, 0) and d (30, 40, 0), h is 40 and p becomes (30, 0, 0), then (1, 0, 0).
    Vec3 p = d - restUp * h;
    p.Normalize();
    const Vec3 u = self->axisY.Normalize();
    const Vec3 f = self->axisZ.Normalize();
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    float a = std::acos(std::clamp(Dot(f, p), -1.0f, 1.0f));
    // acos gives no side, so the sign comes from the cross product. With up (0, 1, 0) and forward
    // (0, 0, 1), a target towards +x gives a positive angle and one towards -x a negative one.
    if (!(Dot(Cross(u, f), p) > 0.0f)) a = -a;
    // An error of up to one step is left alone, which keeps the turret from swinging back and
    // forth across the target. A half turn takes 62 updates and leaves about 0.04 rad. The method
    // returns true while still turning, so firing does not wait for the aim to settle.
    if (std::fabs(a) > TURN_STEP)
    {
        const Vec3 turned = AxisAngleToMatrix(u, a > 0.0f ? TURN_STEP : -TURN_STEP).TransformDirection(f);
        self->rotation = DirectionToEuler(turned);
    }
    return true;
}

void C_Cannon::OnNeutralized()
{
    TakePlayerSide();
    ObjectManager* om = Objects();
    for (const int launcher : launchers)
    {
        if (C_WeaponEnemyNebulus* weapon = om->GetComponentOf<C_WeaponEnemyNebulus>(launcher))
        {
            weapon->targettag = "Enemy";
            weapon->ToggleAllyMode();
        }
    }
    PlayMeshAnimation("Deactivate");
    SetModuleColour(neutralColor);
    awake = false;
}

void C_Cannon::OnConverted()
{
    PlayMeshAnimation("Activate");
    // Wakes the turret without the distance test. CheckAwake can still put it to sleep when its
    // new target is beyond the sleep limit, and fireTimer keeps whatever was left on it.
    WakeWithWarmUp();
    SetModuleColour(convertedColor);
}
