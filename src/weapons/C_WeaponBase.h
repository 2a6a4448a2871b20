#pragma once
// C_WeaponBase: component type 33, key "WeaponBase"; the base of the twelve weapon classes
// (34..36 and 38..46) and the frame they share:
// - Owner: the object the weapon object's C_Mount follows (its targetIndex); no mount or no
//   target means no owner, and a weapon without an owner never fires.
// - Owner copy (CopyOwnerSides, at Initialize): ownerKind and targetKinds from the owner's
//   C_ColliderInstance, else its C_Collider, else both stay as they were.
// - Pause rule: Update does nothing while the game is paused.
// - Player's fire gate: "Character" has control, the weapon object is not holstered
//   (pending), the owner's tag contains "Character", and the left button or right trigger is down.
// - Secondary fire gate (the special weapons): the weapon object is not pending, the owner's
//   tag contains "Character", and the right button or the pad's B was pressed this frame;
//   no test of control.
// - Ring sizing: int(lifespan / firerate) + 1 in 32-bit floats, bounded to 1..MAX_RING_SLOTS.
// - Hit scan: every active object in index order; part (A) objects with a collider and a
//   rigid body, part (B) instanced objects with an instance collider and instance bodies.
//   The scan does not stop at a strike.
// - Energy gain on the owner's C_WeaponEnergy, and effect-group play.
// Keys that are not positive and finite where they must be ("firerate", "lifespan", and
// "velocity" not finite) print one line naming object, key and value and keep the default.
// Rules the weapons share on purpose ("Meant" at each use names one), kept because the
// levels' data and the guns' feel are tuned with them:
// - Origin hit point: TakeDamage reads the hit point only to aim a vanguard's cone and to
//   place its weak-point burst, so a weapon that passes the world origin is judged by a
//   vanguard as coming from the origin; the levels' vanguard fights are balanced so.
// - Contact direction: the ship's contact step turns its shield shell and throws its sparks
//   along a contact's point read as a direction, so beams and balls hand it a direction.
// - Unscaled sweep: under a slowed time scale a shot moves by the scaled step but is swept
//   over the unscaled one, so slow motion does not make swarms harder to hit.
// - Stored owner velocity: the special shots add the owner's velocity as stored (per
//   1/60 s), so they barely inherit the ship's motion and leave at their own speed; their
//   ranges are tuned with it. The primary guns scale it to units per second.
// - Paid press: a special weapon pays its energy before it tests its cooldown, so a press
//   too early wastes the energy; the weapons are meant to be timed, and priced so.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "physics/CollisionManager.h"

class C_TransformInstance;
class C_WeaponEnergy;
struct ColliderRef;
struct InstanceTransform;

// The ring of the three projectile guns (machine gun, spread gun, shock-wave gun): a second
// base of each, so that one slot step serves them all. Slot i is record i of the projectile
// object, light i, velocity i and lifetime i.
struct ProjectileRing
{
    int ringSize = 1;                       // Slots, sized at Load
    int projectileObject = -1;              // "Laser": one record and voice per slot
    std::vector<int> slotLights;            // One point light per slot, in slot order
    int ringIndex = 0;                      // The slot the next shot takes
    float cooldown = 0.0f;                  // Seconds of scaled time until the next shot may leave
    std::vector<Vec3> projectileVelocities; // Units per second
    std::vector<float> projectileLifetimes; // Seconds of scaled time left
};

class C_WeaponBase : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponBase;

    void Load() override; // The five base keys

    static constexpr int MAX_RING_SLOTS = 2048; // Largest projectile ring

    // Effect groups, shared with the launchers that are not on the frame.
    // Plays one effect group at position: every member moves there, restarts its components
    // and shows; members with a C_Particle take colour when one is given.
    static void PlayEffectGroup(const std::vector<int>& members, const Vec3& position, const Vec3* colour);
    // The member list of a new instance of an effect-group prefab, members hidden later.
    static std::vector<int> InstantiateEffectGroup(const char* prefab, const char* name);

    float velocity = 0.0f;         // "velocity": projectile speed, units per second
    float lifespan = 0.0f;         // "lifespan": seconds of scaled time a projectile lives
    float onHitEnergyGain = 0.0f;  // "onHitEnergyGain": kept; strikes gain onFireEnergyGain
    float onFireEnergyGain = 0.0f; // "onFireEnergyGain": energy per shot and per strike
    float onFireEnergyCost = 0.0f; // "onFireEnergyCost": what spending weapons ask TryConsume for

    int ownerKind = 0;            // The owner's "WeaponOwner", copied at Initialize
    std::vector<int> targetKinds; // The "WeaponOwner" values the weapon strikes

protected:
    // How a hit scan treats instanced objects.
    struct HitScanStep
    {
        Vec3 point;                  // The projectile after this update's move
        Vec3 objectStep;             // Displacement swept against part (A) objects
        Vec3 instanceStep;           // Displacement swept against part (B) instances
        bool includePending = false; // Part (B) also tests retiring (pending) instances
    };
    // What a hit scan calls on each strike; instance is -1 for part (A).
    struct Strike
    {
        int object = -1;
        int instance = -1;
    };

    void ReadBaseKeys();
    Json::Value BaseKeys() const; // The five base keys, for Serialize
    // A beam weapon's keys as Load reads them: "color", "velocity", "lifespan", "firerate",
    // "size", "damage" and the beam's prefab "lasermesh"; nothing without a configuration.
    struct BeamSettings
    {
        Vec3& color;
        float& firerate;
        float& size;
        float& damage;
        std::string& lasermesh;
    };
    void ReadBeamKeys(const BeamSettings& settings);
    // A beam weapon's keys for Serialize: "velocity", "lifespan", "firerate", "size", "damage", "color".
    Json::Value BeamKeys(float firerate, float size, float damage, const Vec3& color) const;
    // Reads key into value when it is a positive finite number; else one line, value kept.
    void ReadPositive(const char* key, float& value);
    // Reads key into value when finite as a 32-bit float; else one line, value kept.
    void ReadFinite(const char* key, float& value);
    void ReadColor(Vec3& color); // "color" as an array of three numbers
    // What every projectile gun reads first: "color", the five base keys, then "firerate".
    void ReadGunKeys(Vec3& color, float& firerate);
    // A projectile gun's start: ringSize zero velocities and lifetimes, every record, light and
    // burst member hidden, then the owner copy.
    void StartRing(ProjectileRing& ring, const std::vector<std::vector<int>>& groups);

    int OwnerObject() const; // The mount's target, -1 when none
    void CopyOwnerSides();   // The owner copy
    bool PlayerFireGateOpen() const;
    bool SecondaryFireGateOpen() const;
    static bool GamePaused();
    static float TimeScale(); // The frame timer's global scale
    // int(lifespan / firerate) + 1 in 32-bit floats, bounded with one line.
    int RingSize(float firerate) const;
    // int(span / firerate) + 1 the same way, spanName naming the span in the line.
    int RingSizeOf(const char* spanName, float span, float firerate) const;
    // (int(lifespan / firerate) + 1) x shots, bounded with one line to a multiple of shots
    // within MAX_RING_SLOTS.
    int FanRingSize(float firerate, int shots) const;
    // The owner's rigid-body velocity (per 1/60 s); zero without one.
    Vec3 OwnerVelocity() const;
    C_WeaponEnergy* OwnerEnergy() const;
    void GainEnergy() const; // onFireEnergyGain on the owner's energy, when it has one
    // onFireEnergyCost through the owner's TryConsume; an owner without energy pays nothing.
    bool PayFireCost() const;
    // Objects made by this weapon while no level load pass is running are loaded at once.
    static void LoadIfSpawned(int object);
    static bool InTargetKinds(const std::vector<int>& kinds, int kind);
    // Part (A)'s test of an active object with a collider: its side is a target, the
    // collider is enabled and no unbroken invulnerable shield covers it.
    bool TargetsObject(int object) const;
    // Part (B)'s test of an object with an instance collider and instance bodies: its side
    // is a target and the collider is enabled.
    bool TargetsInstances(int object) const;
    // The object carries an invulnerable shield the mission has not broken yet.
    static bool ShieldHolds(int object);

    // The frame's hit scan: every object and instance the step strikes, in ascending object
    // and instance index, each handed to onStrike. The collision manager names the targets
    // the step can reach; each is tested here as it comes, after the strikes before it.
    template <typename OnStrike>
    void HitScan(const HitScanStep& step, OnStrike onStrike)
    {
        std::vector<SweepTarget> targets;
        ScanTargets(step, targets);
        for (size_t k = 0; k < targets.size();)
        {
            Strike strike;
            strike.object = targets[k].object;
            size_t end = k;
            while (end < targets.size() && targets[end].object == strike.object) ++end;
            switch (ScanKind(strike.object))
            {
            case ScanTarget::Object:
                if (targets[k].instance < 0 && SweepObject(step, strike.object)) onStrike(strike);
                break;
            case ScanTarget::Instances:
                for (size_t t = k; t < end; ++t)
                {
                    const int j = targets[t].instance;
                    if (j < 0 || j >= InstanceCount(strike.object) || !SweepInstance(step, strike.object, j)) continue;
                    strike.instance = j;
                    onStrike(strike);
                }
                break;
            case ScanTarget::None: break;
            }
            k = end;
        }
    }

    // Objects a gun makes in Load: tagged "dontsave", components with null configuration.
    // The projectile object "Laser" (records, voices named voiceName, an emissive sphere) is
    // left for the caller to finish and load; the flash and the lights are loaded at once
    // when no level load pass is running.
    static int MakeProjectileObject(int slots, const Vec3& color, const char* voiceName);
    // An object of slots records and as many voices playing voiceName, left for the caller
    // to finish and load.
    static int MakeVoicedRecords(const char* name, int slots, const char* voiceName);
    static int MakeFlashObject(const Vec3& color); // "MuzzleFlash": an emissive sphere
    // A ribbon in color behind each record of object, of samples samples; cross adds a second
    // ribbon along each record's local Y. Loaded with the object.
    static void AddShotTrails(int object, const Vec3& color, float width, float taper, int samples, bool cross);
    static std::vector<int> MakeSlotLights(int slots, const Vec3& color, const char* name);
    // The frame step of a gun with a ring of projectiles: nothing while paused, fire() when
    // the player's gate is open, slot(i, dt, timeScale) for every slot, then the cooldown
    // runs down in scaled time.
    template <typename Fire, typename Slot>
    void StepRing(float dt, int slots, float& cooldown, Fire fire, Slot slot)
    {
        if (GamePaused()) return;
        if (PlayerFireGateOpen()) fire();
        const float timeScale = TimeScale();
        for (int i = 0; i < slots; ++i) slot(i, dt, timeScale);
        cooldown -= dt * timeScale;
    }
    // Moves slot's live projectile record by its velocity times step, and its light with it;
    // null for a slot out of range or not in flight.
    static InstanceTransform* FlySlot(C_TransformInstance* records, int slot, const std::vector<Vec3>& velocities,
                                      const std::vector<int>& lights, float step);
    static constexpr float STRETCH_PER_SPEED = 0.01f; // Projectile length per unit of speed in flight
    // A ring slot after the slot step's move.
    struct FlownSlot
    {
        InstanceTransform* record = nullptr; // Null: the slot is out of range or not in flight
        Vec3 velocity;                       // Units per second
    };
    // The slot step of a projectile gun: a live slot's record and light move by its velocity x
    // dt x timeScale, its voice is asked for at the new position when voiced, and the record
    // stretches to velocity x timeScale x STRETCH_PER_SPEED along its flight.
    FlownSlot FlyRingSlot(ProjectileRing& ring, int slot, float dt, float timeScale, bool voiced) const;
    // The slot's lifetime runs down by step (scaled seconds); true when it has run out.
    static bool RunDownLifetime(ProjectileRing& ring, int slot, float step);
    // The slot's record and light go out; out of range: nothing.
    static void RetireRingSlot(const ProjectileRing& ring, int slot);
    // Every projectile record, light and burst member inactive.
    static void HideRing(int projectileObject, const std::vector<int>& lights,
                         const std::vector<std::vector<int>>& groups);
    static void SetObjectActive(int object, bool on);
    // A lit flash (x scale above 0) shrinks by step on each axis and sits at the weapon's
    // position + side x its X axis + ahead x its Z axis; an unlit one hides with scale 0.
    static void ShrinkFlash(int flashObject, int weaponObject, float step, float side, float ahead);
    static void SetSlotLight(const std::vector<int>& lights, int slot, bool on); // Out of range: nothing

    // A beam's ray: from origin along direction (unit) with radius for length, the targets
    // moved by their bodies' velocity x dt. It tests every active object but skip, and
    // pending objects only with includePending; sides are not consulted.
    struct BeamRay
    {
        Vec3 origin;
        Vec3 direction;
        float radius = 0.0f;
        float length = 0.0f;
        float dt = 0.0f;
        int skip = -1;
        bool includePending = false;
    };
    // Of the colliders the ray meets, the one whose centre is nearest the origin stops it
    // (hitObject, hitDistance along the ray; untouched when none); every live instance it
    // meets is appended to crossed.
    static void ScanBeam(const BeamRay& ray, int& hitObject, float& hitDistance, std::vector<ColliderRef>& crossed);
    // The unit direction that EulerToMatrix(angles) turns (0, 0, sense) to; zero for sense 0.
    static Vec3 BeamDirection(const Vec3& angles, float sense);
    // Lays a beam model (local z from -1 to +1) from position along v: its centre moves to
    // position + v / 2, its scale becomes (width, width, |v| / 2), its angles follow v.
    static void StretchBeam(Vec3& position, Vec3& scale, Vec3& rotation, const Vec3& v, float width);
    // Every member of group sits at position and shows; its emitters are not restarted.
    static void ShowGroupAt(const std::vector<int>& members, const Vec3& position);
    // Stops one effect group: every member restarts its components (emitters empty) and hides.
    static void StopEffectGroup(const std::vector<int>& members);
    // count effect groups; once one comes back without members (a missing prefab, reported
    // once by the loader) the rest stay empty lists and nothing more is read.
    static std::vector<std::vector<int>> InstantiateEffectGroups(const char* prefab, const char* name, int count);

private:
    enum class ScanTarget
    {
        None,
        Object,
        Instances,
    };
    // (int(span / firerate) + 1) x shots, bounded with one line to whole fans within MAX_RING_SLOTS.
    int BoundedRing(const char* spanName, float span, float firerate, int shots) const;
    static int ObjectCount();
    // The targets a hit scan step can reach, ascending; every object and instance when there
    // is no collision manager.
    static void ScanTargets(const HitScanStep& step, std::vector<SweepTarget>& targets);
    ScanTarget ScanKind(int object) const;
    static int InstanceCount(int object);
    bool SweepObject(const HitScanStep& step, int object) const;
    bool SweepInstance(const HitScanStep& step, int object, int instance) const;
};
