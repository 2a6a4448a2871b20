/*
 * Flies a swarm whose members are plain slots in parallel lists: slot i of the instance records,
 * colours, bodies, speeds, accelerations, goals and directions is one member. Load builds the
 * member object and puts it to sleep, and Initialize sizes the lists and frees the slots. Update
 * then looks the components up afresh, releases a wave if one is due, picks attack or patrol by
 * the target's distance, steers the live members and checks whether the swarm is over. Steering
 * never moves a member itself: it leaves a force on the member's body and a rotation on its
 * record.
 */
#include "enemies/C_EnemyFlock.h"

#include <algorithm>
#include <climits>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Destroy.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Trail.h"
#include "level/LevelManager.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBodyInstance.h"

namespace
{
constexpr const char* COMPONENT_KEY = "EnemyFlock";
constexpr int MEMBERS_PER_BURST_SLOT = 5;      // One burst slot for every five members
constexpr int REPICK_CHANCE = 5;               // A member re-picks its goal with a chance of 1 in this per frame
constexpr int NEIGHBOUR_STRIDE = 15;           // Each member looks at every 15th slot from a random start
constexpr float COLOUR_EASE_FRAMES = 30.0f;    // Colours close 1/30 of the gap per 1/60 s
constexpr float HEADING_EASE_FRAMES = 5.0f;    // Headings close 1/5 of the gap per 1/60 s
constexpr int LOUD_MEMBER_COUNT = 5;           // The loop sounds only above this many live members
constexpr float LOOP_FADE_IN_DELAY = 1.5f;     // Seconds
const Vec3 ATTACK_COLOUR(1.0f, 0.75f, 0.75f);  // Rose
const Vec3 PATROL_COLOUR(0.35f, 0.75f, 0.75f); // Cyan

// With the scale limits 0.75 and 1.25, a draw of 0.5 gives 0.75 + 0.5 * 0.5 = 1.0.
float Uniform(float low, float high) { return low + GameRand01() * (high - low); }

Vec3 Normalized(Vec3 v) { return v.Normalize(); }

GameObject* ObjectAt(int index) { return ObjectManager::Instance()->GetObject(index); }

// Does nothing when the index yields no object, so Load and EndIfOver need not check that the
// member object was made.
void SetActive(int object, bool active)
{
    if (GameObject* o = ObjectAt(object)) o->active = active;
}
} // namespace

C_EnemyFlock::C_EnemyFlock(int owner_, int poolIndex_, Json::Value config_, Json::Value prototype_)
    : Component(owner_, poolIndex_, std::move(config_), std::move(prototype_))
{
    if (GameObject* self = Owner()) self->tag = "Enemy";
}

// [SECTION] Loading

void C_EnemyFlock::Load()
{
    // Settings come first because the member object is built from json and maxcount. The two
    // objects are switched off last, once that building is done.
    if (!config.isNull()) ReadSettings();
    MakeMemberObject();
    SetActive(owner, false);
    SetActive(flockObject, false);
}

void C_EnemyFlock::ReadSettings()
{
    ReadBoundedCount(*this, COMPONENT_KEY, "maxcount", maxcount, 0, MAX_MEMBERS);
    ReadString(config, "json", json);
    ReadString(config, "target", target);
    // Pairs each key with the field it fills, so one loop reads them all; a new real setting needs
    // only its own row here.
    const std::pair<const char*, float*> reals[] = {
        {"influenceRange", &influenceRange},
        {"minVelocity", &minVelocity},
        {"maxVelocity", &maxVelocity},
        {"minAcceleration", &minAcceleration},
        {"maxAcceleration", &maxAcceleration},
        {"goalFactor", &goalFactor},
        {"separationFactor", &separationFactor},
        {"cohesionFactor", &cohesionFactor},
        {"alignmentFactor", &alignmentFactor},
        {"activeRange", &activeRange},
        {"patrolRange", &patrolRange},
        {"patrolSpeed", &patrolSpeed},
        {"waveDelay", &waveDelay},
        {"minScale", &minScale},
        {"maxScale", &maxScale},
    };
    for (const auto& [key, value] : reals) ReadFiniteKey(*this, COMPONENT_KEY, key, *value);
    ReadFiniteVec3(*this, COMPONENT_KEY, "minTarget", minTarget);
    ReadFiniteVec3(*this, COMPONENT_KEY, "maxTarget", maxTarget);
    ReadFiniteVec3(*this, COMPONENT_KEY, "spawnPosition", spawnPosition);
    ReadBoundedCount(*this, COMPONENT_KEY, "waveCount", waveCount, 0, MAX_MEMBERS);
    // The lower bound lets negative values through, unlike the two counts above, because a
    // negative total means an endless swarm.
    ReadBoundedCount(*this, COMPONENT_KEY, "totalCount", totalCount, INT_MIN, MAX_TOTAL_COUNT);
}

// The member object is finished here with the counts this swarm needs. While a level loads,
// the load pass has already gone by the burst's pool, so the burst loads at once; outside a
// load every step of the new object runs at once, after the counts are set.
void C_EnemyFlock::MakeMemberObject()
{
    LevelManager* levels = LevelManager::Instance();
    // Cleared before anything can fail, so each early return below leaves it false and Update does
    // nothing.
    membersReady = false;
    if (!levels) return;
    const bool spawning = levels->InitOnSpawn;
    // With this flag up the new object would run its steps inside the call, before SetUpMembers
    // has given it the swarm's counts. It is down for this one call only, and the earlier value is
    // put back for the rest of the load.
    levels->InitOnSpawn = false;
    flockObject = levels->InstantiatePrefab(json + ".json", json + " Flock", DONT_SAVE_TAG, "");
    levels->InitOnSpawn = spawning;
    const Members m = Lookup();
    std::string missing;
    const std::pair<const char*, bool> parts[] = {
        {"TransformInstance", m.records != nullptr},
        {"ColorInstance", m.colors != nullptr},
        {"ColliderInstance", m.colliders != nullptr},
        {"RigidBodyInstance", m.bodies != nullptr},
        {"Destroy", m.burst != nullptr},
        {"Trail", m.trail != nullptr},
    };
    for (const auto& [key, present] : parts)
        if (!present) missing += std::string(missing.empty() ? "" : ", ") + key;
    const GameObject* members = ObjectAt(flockObject);
    // One filled component slot shows that the prefab was read. An object with none comes from a
    // prefab that was not found, and that must not be reported a second time.
    const bool madeFromFile =
        members && std::any_of(std::begin(members->componentSlots), std::end(members->componentSlots),
                               [](int16_t slot) { return slot != -1; });
    if (!missing.empty())
    {
        // A prefab that was not found has said so already.
        if (madeFromFile)
            Console::Warning(std::string(COMPONENT_KEY) + " : \"" + OwnerName(*this) + "\" member prefab \"" + json +
                             ".json\" lacks " + missing + ", the swarm stays inert");
        return;
    }
    SetUpMembers(m);
    if (spawning) levels->RunImmediateSteps(flockObject);
    else m.burst->Load();
    membersReady = true;
}

void C_EnemyFlock::SetUpMembers(const Members& m)
{
    // The instance lists' own Load may still come in this pass and reads the count from its settings.
    m.records->config["maxcount"] = maxcount;
    // Field and config are both written, so the count holds whether or not the list still reads
    // its settings afterwards.
    m.records->maxcount = maxcount;
    m.colors->config["maxcount"] = maxcount;
    m.colors->maxcount = maxcount;
    m.colliders->collisionTag = TAG_INSTANCE_ENEMY;
    for (const int versus : {TAG_MAINSHIP, TAG_ASTEROIDS})
    {
        // The prefab may already list a tag, so it is added only when absent and the group gets no
        // duplicates from here.
        std::vector<int>& group = m.colliders->versusGroup;
        if (std::find(group.begin(), group.end(), versus) == group.end()) group.push_back(versus);
    }
    m.colliders->weaponOwner = 0;
    // Whole-number division: the default 250 members give 50 slots, while 4 members give none.
    m.burst->slotCount = maxcount / MEMBERS_PER_BURST_SLOT;
}

C_EnemyFlock::Members C_EnemyFlock::Lookup() const
{
    ObjectManager* om = ObjectManager::Instance();
    Members m;
    m.records = om->GetComponentOf<C_TransformInstance>(flockObject);
    m.colors = om->GetComponentOf<C_ColorInstance>(flockObject);
    m.colliders = om->GetComponentOf<C_ColliderInstance>(flockObject);
    m.bodies = om->GetComponentOf<C_RigidBodyInstance>(flockObject);
    m.burst = om->GetComponentOf<C_Destroy>(flockObject);
    m.trail = om->GetComponentOf<C_Trail>(flockObject);
    // The shortest list sets the count, so an index below it is valid in all seven. With 250
    // records but empty speeds it is 0 and the loops over it do nothing; it also stays 0 when
    // records, colours or bodies are absent.
    if (m.records && m.colors && m.bodies)
        m.count =
            static_cast<int>(std::min({m.records->instances.size(), m.colors->colors.size(), m.bodies->bodies.size(),
                                       speeds.size(), accelerations.size(), goals.size(), directions.size()}));
    return m;
}

// [SECTION] Lifecycle

void C_EnemyFlock::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    targetObject = om->FindObjectIndex(target);
    // At zero the first wave comes out in the first Update after bSpawn goes up, with no initial
    // delay.
    waveTimer = 0.0f;
    // Cleared here, so a starter has to raise it after this call; raised earlier, it would be
    // lost.
    bSpawn = false;
    started = false;
    attacking = false;
    remainingCount = totalCount;
    influenceRangeSquared = influenceRange * influenceRange;
    if (C_Transform* centre = om->GetComponentOf<C_Transform>(owner)) centre->position = spawnPosition;
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(flockObject);
    const size_t n = records ? records->instances.size() : 0;
    // The lists follow the records that really exist, not maxcount, so the member object must have
    // its instances by now. Without records they become empty.
    speeds.assign(n, 0.0f);
    accelerations.assign(n, 0.0f);
    goals.assign(n, Vec3());
    directions.assign(n, Vec3());
    if (!records) return;
    for (InstanceTransform& record : records->instances) record.active = false;
}

void C_EnemyFlock::Deinitialize()
{
    // Once these are empty, Lookup counts 0 members, so nothing is released or steered until
    // Initialize sizes the lists again.
    speeds.clear();
    accelerations.clear();
    goals.clear();
    directions.clear();
}

void C_EnemyFlock::DestroyAllMembers()
{
    const Members m = Lookup();
    if (!m.burst || !m.records) return;
    // Walks the whole record list rather than m.count, so a live member beyond the shortest list
    // is destroyed too. Neither bSpawn nor remainingCount changes here: waves still due go on
    // coming.
    const int n = static_cast<int>(m.records->instances.size());
    for (int i = 0; i < n; ++i)
        if (IsAlive(m, i)) m.burst->PlayAtInstance(i);
}

// In floating point: a whole-number share would stay 0 until every slot were alive.
float C_EnemyFlock::LoopVolume() const
{
    // With 50 of 250 alive this gives 0.2; a maxcount of 0 gives silence instead of a division by
    // zero.
    return maxcount > 0 ? static_cast<float>(memberCount) / static_cast<float>(maxcount) : 0.0f;
}

// A record that is active but pending is not alive: it is not steered, coloured or counted. It
// still holds its slot, though, because ReleaseWave and EndIfOver look at active alone, so the
// swarm neither reuses it nor ends before it is gone.
bool C_EnemyFlock::IsAlive(const Members& m, int i) const
{
    const InstanceTransform& record = m.records->instances[static_cast<size_t>(i)];
    return record.active && !record.pending;
}

// [SECTION] Update

void C_EnemyFlock::Update(float dt)
{
    if (RunState::Paused() || !membersReady) return;
    const Members m = Lookup();
    if (!m.records) return;
    const float timeScale = FrameTimer::TimeScale();
    // The release comes before the countdown, so the frame of a wave already counts towards the
    // next. With a delay of 0.05 and frames of 1/60 s at normal time scale, a wave comes about
    // every third frame.
    if (bSpawn && waveTimer <= 0.0f) ReleaseWave(m);
    if (bSpawn) waveTimer -= dt * timeScale;
    // No record is active before the first wave, so without this test a swarm with a totalCount of
    // 0 would switch itself off while still waiting for bSpawn.
    if (!started) return;
    const C_Transform* aim = ObjectManager::Instance()->GetComponentOf<C_Transform>(targetObject);
    // With no target the mode and colours stay as they were, and the members simply go on
    // flocking.
    if (targetObject != -1 && aim)
    {
        const Vec3 fromSpawn = aim->position - spawnPosition;
        if (Dot(fromSpawn, fromSpawn) < activeRange * activeRange) Attack(aim->position, dt, timeScale);
        else Patrol(m);
        // Uses plain dt, so colours change at the same pace in slowed time. The clamp keeps a
        // frame longer than half a second from shooting past the colour.
        EaseColours(m, attacking ? ATTACK_COLOUR : PATROL_COLOUR,
                    std::clamp(dt * TICKS_PER_SECOND / COLOUR_EASE_FRAMES, 0.0f, 1.0f));
    }
    // Recounts memberCount after Attack has used it, so the loop's volume follows the count of the
    // frame before.
    Flock(m, dt, timeScale);
    EndIfOver(m);
}

// Fills free slots from the lowest index up. With waveCount 3 the budget goes 2, 1, 0 and the
// third release ends the wave; a total of 1000 therefore takes 333 full waves and a last one of a
// single member.
void C_EnemyFlock::ReleaseWave(const Members& m)
{
    int budget = waveCount;
    for (int i = 0; i < m.count; ++i)
    {
        if (m.records->instances[static_cast<size_t>(i)].active) continue;
        --budget;
        if (remainingCount > 0) --remainingCount;
        started = true;
        // Restarted only when a member really comes out. While all slots are taken the timer stays
        // run down, and the first slot to come free is filled in the next Update.
        waveTimer = waveDelay;
        ReleaseMember(m, i);
        if (remainingCount == 0)
        {
            bSpawn = false;
            return;
        }
        if (budget <= 0) return;
    }
}

void C_EnemyFlock::ReleaseMember(const Members& m, int i)
{
    const size_t at = static_cast<size_t>(i);
    m.records->ActivateInstance(i);
    InstanceTransform& record = m.records->instances[at];
    record.position = spawnPosition;
    const float s = Uniform(minScale, maxScale);
    record.scale = Vec3(s, s, s);
    speeds[at] = Uniform(minVelocity, maxVelocity);
    accelerations[at] = Uniform(minAcceleration, maxAcceleration);
    // Drawn in separate statements because C++ leaves the order of evaluating function arguments
    // open; inside the Vec3 call the same seed could give another heading on another compiler.
    const float z = GameRand01() - 0.5f;
    const float y = GameRand01() - 0.5f;
    const float x = GameRand01() - 0.5f;
    directions[at] = Normalized(Vec3(x, y, z));
    const C_Transform* centre = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
    goals[at] = centre ? centre->position : spawnPosition;
    // Matrices and shapes are refreshed only after position and scale are written, so they do not
    // keep the values of the slot's previous member.
    m.records->UpdateInstanceMatrices(i);
    m.colliders->UpdateInstanceShapes(i);
    InstanceBody& body = m.bodies->bodies[at];
    // A reused slot still has the last member's body, so its leftover forces and time scale are
    // reset.
    body.acceleration = Vec3();
    body.force = Vec3();
    body.opposingForce = Vec3();
    body.timeScale = 1.0f;
}

// [SECTION] Modes

void C_EnemyFlock::Attack(const Vec3& targetPosition, float dt, float timeScale)
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* centre = om->GetComponentOf<C_Transform>(owner);
    if (centre)
    {
        // The jump happens only in the first attacking frame, which is why attacking is set below
        // it; later frames chase at minVelocity units per 1/60 s, so the default 100 is 6000 units
        // a second.
        if (!attacking) centre->position = targetPosition;
        const Vec3 chase = Normalized(targetPosition - centre->position);
        centre->position += chase * (minVelocity * dt * TICKS_PER_SECOND * timeScale);
    }
    attacking = true;
    C_Sound* loop = om->GetComponentOf<C_Sound>(owner);
    if (!loop || memberCount <= LOUD_MEMBER_COUNT) return;
    loop->fadeInDelay = LOOP_FADE_IN_DELAY;
    loop->delayedFadeIn = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->SetParameter(owner, "Volume", LoopVolume());
}

void C_EnemyFlock::Patrol(const Members& m)
{
    // New goals are dealt once, in the frame the attack ends. Steer replaces a patrol goal only
    // when the member is near it, so without this the members would first fly on to their goals
    // around the target.
    if (attacking)
        for (int i = 0; i < m.count; ++i)
            if (IsAlive(m, i)) goals[static_cast<size_t>(i)] = PatrolGoal();
    attacking = false;
    if (C_Sound* loop = ObjectManager::Instance()->GetComponentOf<C_Sound>(owner)) loop->Stop();
}

Vec3 C_EnemyFlock::PatrolGoal() const
{
    // Normalising puts the goal on the sphere's surface, not inside it: a draw of (0, 0.5, 0)
    // gives a goal exactly patrolRange above spawnPosition on y.
    return spawnPosition +
           Normalized(RandomPointInBox(Vec3(-1.0f, -1.0f, -1.0f), Vec3(1.0f, 1.0f, 1.0f))) * patrolRange;
}

void C_EnemyFlock::EaseColours(const Members& m, const Vec3& colour, float k)
{
    if (m.trail) m.trail->color += (colour - m.trail->color) * k;
    for (int i = 0; i < m.count; ++i)
    {
        if (!IsAlive(m, i)) continue;
        Vec3& emissive = m.colors->colors[static_cast<size_t>(i)].emissive;
        emissive += (colour - emissive) * k;
    }
}

// [SECTION] Flocking

void C_EnemyFlock::Flock(const Members& m, float dt, float timeScale)
{
    memberCount = 0;
    for (int i = 0; i < m.count; ++i)
    {
        if (!IsAlive(m, i)) continue;
        ++memberCount;
        Steer(m, i, dt, timeScale);
    }
}

void C_EnemyFlock::Steer(const Members& m, int i, float dt, float timeScale)
{
    const size_t at = static_cast<size_t>(i);
    const std::vector<InstanceTransform>& records = m.records->instances;
    const Vec3 p = records[at].position;
    const Vec3 heading = directions[at];
    // Taken before the re-pick below, so a new goal starts to turn the member one step later.
    const Vec3 toGoal = goals[at] - p;
    if (GameRand() % REPICK_CHANCE == 0)
    {
        const C_Transform* centre = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner);
        if (attacking) goals[at] = (centre ? centre->position : spawnPosition) + RandomPointInBox(minTarget, maxTarget);
        else if (Dot(toGoal, toGoal) < influenceRangeSquared) goals[at] = PatrolGoal();
    }
    Vec3 separation;
    Vec3 centreEstimate = p;
    Vec3 alignment = heading;
    // Sampling keeps the cost down: of 250 slots a member looks at 16 or 17, and the random start
    // brings in others next time.
    for (int k = GameRand() % NEIGHBOUR_STRIDE; k < m.count; k += NEIGHBOUR_STRIDE)
    {
        if (k == i || !IsAlive(m, k)) continue;
        const Vec3 offset = records[static_cast<size_t>(k)].position - p;
        // Neighbours out of range or not ahead of the member are ignored.
        if (Dot(offset, offset) >= influenceRangeSquared || Dot(heading, offset) <= 0.0f) continue;
        separation -= offset;
        // A running average in which later neighbours weigh more: after A and then B it is a
        // quarter p, a quarter A and half B.
        centreEstimate = (centreEstimate + records[static_cast<size_t>(k)].position) * 0.5f;
        alignment += directions[static_cast<size_t>(k)];
    }
    // Only the cohesion term keeps its length in world units. An estimated centre 100 units away
    // adds 150 at the default factor, against at most 2 from any other term, so it dominates once
    // neighbours are seen.
    const Vec3 desired = Normalized(alignment) * alignmentFactor + Normalized(toGoal) * goalFactor +
                         Normalized(separation) * separationFactor + (centreEstimate - p) * cohesionFactor;
    const Vec3 h = Normalized(desired);
    // Only the stored heading and the rotation made from it turn gradually; the push below goes
    // straight along h.
    directions[at] +=
        (h - directions[at]) * std::clamp(dt * TICKS_PER_SECOND * timeScale / HEADING_EASE_FRAMES, 0.0f, 1.0f);
    const float s = speeds[at];
    speeds[at] = s + accelerations[at];
    Vec3 push = h * s;
    if (!attacking) push *= patrolSpeed;
    // Speed swings between the limits and may pass one by a single step: 398 + 4 = 402 is over
    // 400, the sign flips, and the next step is back at 398.
    if (speeds[at] > maxVelocity || speeds[at] < minVelocity) accelerations[at] = -accelerations[at];
    // The push is one tick's: the body applies it over exactly that tick.
    m.bodies->bodies[at].force = push * (TICK_SECONDS * timeScale);
    m.records->instances[at].rotation = DirectionToEuler(directions[at]);
}

void C_EnemyFlock::EndIfOver(const Members& m)
{
    // A negative count never gets here, as ReleaseWave counts down only from above zero.
    if (remainingCount != 0) return;
    for (const InstanceTransform& record : m.records->instances)
        if (record.active) return;
    if (C_Sound* loop = ObjectManager::Instance()->GetComponentOf<C_Sound>(owner)) loop->Stop();
    SetActive(owner, false);
    SetActive(flockObject, false);
}
