#pragma once
// C_WeaponForkLightningGun: component type 46, key "WeaponForkLightningGun". The player's
// special weapon on its own weapon object, mounted on the ship. Each press of the right
// mouse button or the pad's B (not a held one) spends "onFireEnergyCost" through the
// owner's C_WeaponEnergy and, when the cooldown ("firerate") is over, fires a fan of five
// glowing shots. For eight seconds each shot flies straight and every frame looks for
// targets within "zapradius"; it launches up to "maxzap" zaps at targets picked at random
// among them. A zap's head grows from its shot towards the target; on contact a unit takes
// "damage" (a boss less), a swarm member is retired, and a lightning burst shows there (one
// in a hundred also flashes the screen). Each zap slot then waits a random time, up to
// "zapcooldown" seconds. A shot whose time is up shrinks away. The gun gains no energy.
// Load makes the shots' object "Laser" ((int(lifespan / firerate) + 1) x 5 slots), the zaps'
// object "Zap" and their ribbons' object "Laser" (maxzap slots per shot), one
// "EmitterGroupChainLightning.json" group per zap slot and one "EmitterGroupShockBall.json"
// group per shot slot. Every random draw comes from the game generator: per launched zap its
// wait, then its pick; per burst the flash chance.
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponForkLightningGun : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponForkLightningGun;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override; // The keys Load reads but "color"

    bool Fire(); // A fan when the energy and the cooldown allow; true when it left
    void PlayZapBurst(int zap, const Vec3& position);
    void StartShockBall(int shot, const Vec3& position); // Shot -1: the last group
    void StopShockBall(int shot);

    static constexpr int FORK_COUNT = 5;       // Shots per fan
    static constexpr int MAX_ZAP_SLOTS = 4096; // Zap slots, one voice and one ribbon each

    struct ForkZap
    {
        bool struck = false; // The head reached the target
        int targetObject = -1;
        int targetInstance = -1; // -1: the object itself
        int sourceShot = -1;     // The shot slot it grows from
        float life = 0.0f;       // Seconds of scaled time left
        Vec3 head;               // Position of its tip
        Vec3 velocity;           // At launch; the displacement of its contact test
        float speed = 0.0f;      // Grows by zapvelocity every frame
    };
    struct ZapCandidate
    {
        int object = -1;
        int instance = -1; // -1: the object itself
    };

    float size = 200.0f;          // A shot's scale; radius of a zap head's contact test
    Vec3 color{1.0f, 1.0f, 1.0f}; // "color"; nothing reads it
    float damage = 1.0f;          // "damage": per zap on a unit
    float firerate = 0.25f;       // "firerate": cooldown after a fan; sizes the ring
    int maxzap = 5;               // "maxzap": zaps per shot
    int zapCount = 0;             // maxzap x ringSize zap slots
    int candidateLimit = 100;     // Targets after which a shot's search stops
    float zapcooldown = 1.0f;     // "zapcooldown": longest wait of a zap slot
    float zapvelocity = 20000.0f; // "zapvelocity": a zap head's speed gain per frame
    int forkCount = FORK_COUNT;   // Shots per fan
    float startrange = 200.0f;    // "startrange": distance ahead the shots start
    float zapradius = 1000.0f;    // "zapradius": where a shot finds targets
    float shotLifetime = 8.0f;    // Seconds a shot flies and zaps
    int ringSize = FORK_COUNT;    // Shot slots
    int projectileObject = -1;    // The shots' "Laser"
    int trailObject = -1;         // The zap ribbons' "Laser"
    int zapObject = -1;           // "Zap": one record and voice per zap slot
    int ringIndex = 0;
    float cooldown = 0.0f;
    std::vector<Vec3> forkOffsets;                        // Per shot of a fan: sideways x, upward y, start distance z
    std::vector<std::vector<int>> zapEffects;             // Per zap slot, the lightning group's members
    std::vector<std::vector<int>> shockBallEffects;       // Per shot slot, the shock-ball group's members
    std::vector<Vec3> projectileVelocities;               // Per shot, units per second
    std::vector<float> projectileLifetimes;               // Per shot, seconds of flight left
    std::vector<ForkZap> zaps;                            // Per zap slot
    std::vector<std::vector<ZapCandidate>> zapCandidates; // Per shot, the targets found this frame
    std::vector<float> zapCooldowns;                      // Per zap slot, seconds until it may fire
    std::vector<bool> shrinking;                          // Per shot, set while it shrinks away

private:
    void ReadKeys();
    void ReadMaxZap();
    void BoundZapCount();
    void CreateObjects();
    void UpdateZap(int z, float dt, float timeScale);
    bool ZapTargetLive(const ForkZap& zap) const;
    bool ZapContact(int z, float dt);
    void EndZap(int z);
    void UpdateShot(int j, float dt, float timeScale);
    int FindTargets(int j, float dt);
    void LaunchZaps(int j, int found, float dt, float timeScale);
    void LaunchZap(int z, int j, float dt, float timeScale);
    void EndShotSounds(int j);
    void Shrink(int j, float step);
    void FireShot(int fork, const Vec3& forward);
    Vec3 TargetPosition(int object, int instance) const;
    Vec3 ShotPosition(int j) const;
    InstanceTransform* Record(int object, int index) const;
    void SetRecordActive(int object, int index, bool on) const;
    void StopVoice(int object, int index) const;
};
