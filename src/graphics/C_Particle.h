#pragma once
// C_Particle: component type 54, key "Particle". A particle emitter. It draws nothing itself:
// Load builds a child object from the prefab "json" + ".json" (named "Particle_" + json, tag
// "dontsave"), whose C_TransformInstance and C_ColorInstance hold one record per particle and
// whose own drawing components draw the live ones. The emitter reads its owner's C_Transform
// position (the origin without one), never the child's and never a rotation.
//
// Lifecycle. Load reads the settings, applies "scaleFactor" once (ApplyScale), then builds,
// loads and starts the child; it gives LevelManager::InitOnSpawn back as it found it, and
// gives the same child whichever way the flag stood. Every Load makes a new child. Initialize
// (level start, and the restart of other code) turns spawning on, counts spawnRepeat bursts
// from spawnDelay on and clears every particle. Update (owner active, game not paused)
// releases a burst when the timer has run out, steps every live particle, and once nothing
// is live and spawning is off, clears its own object's active flag.
//
// Bursts. Each fills the lowest free records, spawnCount of them but at least one; one that
// finds no free record changes nothing and is tried again next update. spawnRepeat bursts
// that spawned something are allowed per start (negative: endless, 0: none); at the next burst
// time after them spawning turns off. Every random draw goes through GameRand in the order
// SpawnBurst documents, so a seeded generator replays an emitter exactly.
//
// Bounds. "maxcount" and "spawnCount" are kept within 0..MAX_INSTANCE_COUNT (one line each
// beyond). The emitter drives the first min(particles, instance records, colour records)
// indices only, so a child prefab with its own "maxcount" cannot send an index past a list; a
// child without both instance components leaves the emitter inert (one line), as does a child
// prefab that cannot be read (the level manager's line).
//
// Other code starts an emitter by writing settings, calling Initialize and activating its
// object; stops it by clearing bSpawning; retunes it by writing settings, which apply to the
// particles spawned afterwards. The child's trail ribbons are not emptied by Initialize.
// Interface changes:
// 2026-12-26 Before: settings only; particleObject, spawnCountdown and wavesLeft; defaults 0.
//            After: every setting with its game default, childObject, spawnTimer, repeatsLeft,
//            particles; Update, SpawnBurst, ApplyScale and Serialize.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "graphics/ParticleRecord.h"

class C_ColorInstance;
class C_TransformInstance;

class C_Particle : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Particle;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    // The keys a designer tunes: the counts, the prefab, the flags, the durations, the spawn
    // timing, the alphas, the direction, the scales and the colours; with onlyChanged, those
    // that differ from the prototype read as Load reads it (core/JsonWrite.h). The other keys
    // are only read.
    Json::Value Serialize(bool onlyChanged) override;

    // Multiplies spawnCount (truncated towards zero, kept within its bounds), positionOffset,
    // sizeOffset, the four speeds and the four scale limits by factor.
    void ApplyScale(float factor);
    // One burst; see the banner. Per particle i, in this order: the spawn timer restarts,
    // instance i goes live (and the child active), the position is the owner's plus
    // positionOffset, then the draws: start and end speed; the spawn volume (box: x, y, z;
    // sphere surface: angle, then height); the spread of the direction's angles z, y, x; start
    // and end rotation (no end draws with fixedRotation); start and end scale (one value each
    // with uniformScale); start and end colour; start and end alpha; the lifetime.
    void SpawnBurst();

    // Settings, by key. Sizes and positions in world units along the world axes, times in
    // seconds, speeds in distance per 1/60 s, angles in degrees. Ranges draw per particle.
    int maxcount = 500;                   // "maxcount": particle records, and the child's records
    std::string json;                     // "json": child prefab, without ".json"
    float scaleFactor = 1.0f;             // "scaleFactor": ApplyScale factor, used by Load only
    float minDuration = 0.5f;             // "minDuration": shortest lifetime
    float maxDuration = 1.0f;             // "maxDuration": longest lifetime
    bool bSpawning = true;                // "bSpawning": bursts are released; Initialize sets it
    float spawnDelay = 0.1f;              // "spawnDelay": to the first burst and between bursts
    int spawnCount = 1;                   // "spawnCount": particles per burst, at least one
    int spawnRepeat = 0;                  // "spawnRepeat": bursts per start; negative endless
    bool reverse = false;                 // "reverse": start where the path would end, travel back
    bool follow = false;                  // "follow": live particles move with the owner
    int type = 0;                         // "type": EaseType of every over-life curve
    int shape = 0;                        // "shape": 0 the point, 1 a box, 2 a sphere's surface
    Vec3 positionOffset;                  // "positionOffset": spawn point from the owner's position
    Vec3 sizeOffset;                      // "sizeOffset": box half-extents; x is the sphere radius
    Vec3 direction{1.0f, 0.0f, 0.0f};     // "direction": mean travel direction, any length
    float directionOffset = 0.0f;         // "directionOffset": largest deviation of each angle
    float minVelocityStart = 0.0f;        // "minVelocityStart": speed at age 0
    float maxVelocityStart = 0.0f;        // "maxVelocityStart"
    float minVelocityEnd = 0.0f;          // "minVelocityEnd": speed at the end of life
    float maxVelocityEnd = 0.0f;          // "maxVelocityEnd"
    bool uniformScale = false;            // "uniformScale": one factor per scale, from the x limits
    Vec3 minScaleStart;                   // "minScaleStart": instance scale at age 0
    Vec3 maxScaleStart;                   // "maxScaleStart"
    Vec3 minScaleEnd{1.0f, 1.0f, 1.0f};   // "minScaleEnd": instance scale at the end of life
    Vec3 maxScaleEnd{1.0f, 1.0f, 1.0f};   // "maxScaleEnd"
    bool fixedRotation = false;           // "fixedRotation": the end rotation is the start rotation
    Vec3 minRotationStart;                // "minRotationStart": Euler angles at age 0
    Vec3 maxRotationStart;                // "maxRotationStart"
    Vec3 minRotationEnd;                  // "minRotationEnd": Euler angles at the end of life
    Vec3 maxRotationEnd;                  // "maxRotationEnd"
    bool affectEmissive = false;          // "affectEmissive": the colour drives the emissive colour too
    Vec3 minColorStart{1.0f, 1.0f, 1.0f}; // "minColorStart": colour at age 0
    Vec3 maxColorStart{1.0f, 1.0f, 1.0f}; // "maxColorStart"
    Vec3 minColorEnd{1.0f, 1.0f, 1.0f};   // "minColorEnd": colour at the end of life
    Vec3 maxColorEnd{1.0f, 1.0f, 1.0f};   // "maxColorEnd"
    float minAlphaStart = 1.0f;           // "minAlphaStart": alpha at age 0
    float maxAlphaStart = 1.0f;           // "maxAlphaStart"
    float minAlphaEnd = 0.0f;             // "minAlphaEnd": alpha at the end of life
    float maxAlphaEnd = 0.0f;             // "maxAlphaEnd"

    // Run-time state.
    int childObject = -1;                  // Child object's index; written by Load only
    std::vector<ParticleRecord> particles; // maxcount records from Initialize; i is instance i
    float spawnTimer = 0.0f;               // Seconds to the next burst
    int repeatsLeft = 0;                   // Bursts still allowed; negative endless

private:
    // The child's two record lists, for the duration of one call, and how many indices the
    // emitter drives: the shortest of its three lists, 0 when the child lacks either list.
    struct ChildRecords
    {
        C_TransformInstance* transforms = nullptr;
        C_ColorInstance* colors = nullptr;
        int count = 0;
    };

    void ReadSettings();
    Json::Value TunedKeys() const; // The keys Serialize writes, every one
    void BuildChild();
    ChildRecords Child();
    Vec3 OwnerPosition() const;
    void SpawnParticle(int index, const ChildRecords& child);
    Vec3 MountVelocity() const;
    Vec3 SpawnVolumeOffset() const;
    Vec3 SpreadDirection() const;
    void DrawScales(ParticleRecord& particle) const;
};
