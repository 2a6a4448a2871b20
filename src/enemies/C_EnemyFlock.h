#pragma once
// C_EnemyFlock: component type 23, key "EnemyFlock" in data files. A swarm of up to maxcount
// small enemies flying as a flock. The members are the instance records of one instanced
// object, the member object, made at Load from the prefab json + ".json" (named json +
// " Flock", tagged "dontsave"); the owner is the swarm's centre and carries its loop sound.
//
// A swarm sleeps (both objects inactive) until a starter activates the owner, runs Initialize
// again and sets bSpawn. It then releases waveCount members every waveDelay seconds at
// spawnPosition until totalCount have come out (0 releases one, a negative count never runs
// out), patrols around spawnPosition, and attacks while the target is within activeRange of
// spawnPosition: the centre jumps to the target and chases it, the members turn rose and the
// loop swells with their number ("Volume" = live members / maxcount); outrun, they drift back
// to patrol goals, cyan, and the loop stops. When nothing is left to release and no member is
// active, the swarm switches itself off. Members that die go through the member object's
// C_Destroy, which has maxcount / 5 burst slots (with none a member goes at once).
//
// Every random draw uses the game's generator in a fixed order, so a seed gives one flight.
// The per-member lists have one entry per real instance record, and the flock walks only as
// far as every list the members use reaches. A member prefab that is missing, or lacks one of
// the instance components (transform, colour, collider, body), the burst or the trail, leaves
// the swarm inert, with the loader's "not found" line or one line naming what is missing.
// Nothing moves while the game is paused; nothing is allocated per frame.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_ColliderInstance;
class C_ColorInstance;
class C_Destroy;
class C_RigidBodyInstance;
class C_Trail;
class C_TransformInstance;

class C_EnemyFlock : public Component
{
public:
    C_EnemyFlock(int owner, int poolIndex, Json::Value config, Json::Value prototype); // Tags the owner "Enemy"
    static constexpr int kType = CT_EnemyFlock;
    static constexpr int MAX_MEMBERS = 10000;
    static constexpr int MAX_TOTAL_COUNT = 100000000;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void Deinitialize() override; // Empties the per-member lists

    // Every live member starts its destruction burst at once.
    void DestroyAllMembers();
    // The loop's "Volume": the share of the slots alive in the last flocking step, 0..1.
    float LoopVolume() const;

    int maxcount = 250;                               // "maxcount": member slots, 0..MAX_MEMBERS
    std::string json;                                 // "json": member prefab without ".json"
    std::string target;                               // "target": name of the object attacked
    float influenceRange = 750.0f;                    // "influenceRange": neighbour radius
    Vec3 minTarget = Vec3(-100.0f, -100.0f, -100.0f); // "minTarget": goal box around the centre, attacking
    Vec3 maxTarget = Vec3(100.0f, 100.0f, 100.0f);    // "maxTarget"
    float minVelocity = 100.0f;                       // "minVelocity": slowest member; the centre's chase speed
    float maxVelocity = 400.0f;                       // "maxVelocity": fastest member
    float minAcceleration = 1.0f;                     // "minAcceleration": speed change per frame, at least
    float maxAcceleration = 4.0f;                     // "maxAcceleration": at most
    float goalFactor = 1.5f;                          // "goalFactor": weight of the goal direction
    float separationFactor = 2.0f;                    // "separationFactor"
    float cohesionFactor = 1.5f;                      // "cohesionFactor": on the cohesion vector, not normalised
    float alignmentFactor = 1.3f;                     // "alignmentFactor"
    bool bSpawn = false;                              // Waves are being released
    Vec3 spawnPosition;                               // "spawnPosition": release point, centre of the patrol
    float activeRange = 20000.0f;                     // "activeRange": attack while the target is this near
    float patrolRange = 7500.0f;                      // "patrolRange": patrol goals' distance from spawnPosition
    float patrolSpeed = 0.25f;                        // "patrolSpeed": factor on the push while patrolling
    float waveDelay = 0.05f;                          // "waveDelay": seconds between waves
    int waveCount = 3;                                // "waveCount": members per wave
    int totalCount = 1000;                            // "totalCount": members in all; negative = no end
    float minScale = 0.75f;                           // "minScale": member's uniform scale, at least
    float maxScale = 1.25f;                           // "maxScale": at most
    int memberCount = 0;                              // Live members in the last flocking step
    int flockObject = -1;                             // The member object
    int targetObject = -1;                            // The attacked object, -1 for none
    bool started = false;                             // The first wave has come out
    float waveTimer = 0.0f;                           // Seconds to the next wave
    int remainingCount = 0;                           // Members still to release
    bool attacking = false;                           // Chasing the target
    float influenceRangeSquared = 0.0f;               // influenceRange squared
    std::vector<float> speeds;                        // Per member: speed, units per step
    std::vector<float> accelerations;                 // Per member: speed change per frame
    std::vector<Vec3> goals;                          // Per member: where it heads
    std::vector<Vec3> directions;                     // Per member: heading, near unit length
    bool membersReady = false;                        // The member object has every component it needs

private:
    // The member object's components, looked up once per call.
    struct Members
    {
        C_TransformInstance* records = nullptr;
        C_ColorInstance* colors = nullptr;
        C_ColliderInstance* colliders = nullptr;
        C_RigidBodyInstance* bodies = nullptr;
        C_Destroy* burst = nullptr;
        C_Trail* trail = nullptr;
        int count = 0; // Members the flock reaches: the shortest list
    };

    void ReadSettings();
    void MakeMemberObject();
    void SetUpMembers(const Members& m);
    Members Lookup() const;
    bool IsAlive(const Members& m, int i) const;
    void ReleaseWave(const Members& m);
    void ReleaseMember(const Members& m, int i);
    void Attack(const Vec3& targetPosition, float dt, float timeScale);
    void Patrol(const Members& m);
    void EaseColours(const Members& m, const Vec3& colour, float k);
    Vec3 PatrolGoal() const;
    void Flock(const Members& m, float dt, float timeScale);
    void Steer(const Members& m, int i, float dt, float timeScale);
    void EndIfOver(const Members& m);
};
