// One frame of collision finding for a scene of colliders (spheres, every fourth with a box
// detail) laid out with the game's random generator, three ways, side by side, each doing the
// same work on the pairs it finds: for every touching pair, from each side, the narrow phase,
// the response on both bodies and a contact on both colliders, as the game's pair test does.
// - game: CollisionManager::Update (the octree refiling) and every collider's TestPairs
//   (its node walk over the candidates and the narrow phase), on real components;
// - brute: every pair of bounding spheres from a packed copy, then the candidates through the
//   same narrow phase, response and contacts;
// - bullet: a btDbvtBroadphase over the same bounding boxes (each bounding sphere's box, set
//   every frame), its overlapping pairs through the same narrow phase, response and contacts.
// Before each frame, outside the timing, every body takes a random step (the bodies stay at
// rest: no velocity), its shapes are refreshed; before each side the contact maps and forces
// are emptied, so all three sides see one set of spheres. Each side's broad phase is also
// timed alone, up to its candidate pairs: the game's refiling and node walk up to the
// bounding-sphere stage and the pair test's skips; the brute force's test of every pair of
// bounding spheres; Bullet's box updates and pair search.
//
// All colliders have tag 1 and test tag 1, so a touching pair is found from both sides;
// "pairs" counts each touching pair once, on every side, and the run stops with an error
// when the three counts differ. The counters (microseconds per frame) are the figures; the
// Time column is the game's total. The argument is the number of colliders; the boundary
// grows with it, so every size has the same density. Without Bullet installed the bullet
// side is left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "BenchMachine.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/ComponentType.h"
#include "core/GameObject.h"
#include "core/GameRandom.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionManager.h"
#include "physics/CollisionResponse.h"
#include "physics/NarrowPhase.h"

#ifdef CALDRUNE_BULLET
#include <btBulletCollisionCommon.h>

#include <cstdint>
#endif

namespace
{
constexpr int REFERENCE_COUNT = 2000;
constexpr float REFERENCE_HALF_SIZE = 75.0f; // Boundary half size at 2,000 colliders
constexpr float FILL = 0.95f;                // Bodies stay within this share of the boundary
constexpr int BOX_EVERY = 4;                 // Every fourth collider has a box detail
constexpr float MIN_SCALE = 0.5f;
constexpr float MAX_SCALE = 2.5f;
constexpr float STEP = 0.5f;          // Largest move per axis per frame, world units
constexpr float CUBE_RADIUS = 1.732f; // Bounding sphere of a box of half size 1, like a cube model
constexpr unsigned SEED = 2024;

float Between(float low, float high) { return low + (high - low) * GameRand01(); }

template <typename T>
ComponentPool<T>& PoolOf(ObjectManager& om)
{
    return static_cast<ComponentPool<T>&>(*om.Pool(T::kType));
}

const ShapeSphere& BoundingSphere(const C_Collider& c) { return *c.shapes[0].Sphere(); }

// A level of n colliders and a "Boundary" sized for the density of 2,000 in the reference box.
class Scene
{
public:
    explicit Scene(int n) : halfSize(REFERENCE_HALF_SIZE * std::cbrt(float(n) / float(REFERENCE_COUNT)))
    {
        InstallComponentPools(om);
        GameSrand(SEED);
        const int boundary = om.CreateObject("Boundary", "", "", "", "");
        om.AddComponent(boundary, CT_Transform, Json::Value(Json::objectValue), Json::Value());
        Json::Value area(Json::objectValue);
        area["OuterRadius"] = halfSize;
        om.AddComponent(boundary, CT_LevelBoundary, area, Json::Value());
        for (int i = 0; i < n; ++i) AddBody(i % BOX_EVERY == 0);
        om.LoadAll();
        om.InitializeAll();
        collisions.BuildOctree();
    }

    ComponentPool<C_Collider>& Colliders() { return PoolOf<C_Collider>(om); }

    // Every body one random step on (reflected at the edge), as its rigid body would move it,
    // then its shapes refreshed; the contact maps and forces of the last frame emptied.
    void NextFrame()
    {
        ComponentPool<C_Transform>& transforms = PoolOf<C_Transform>(om);
        for (int i = 0; i < transforms.Size(); ++i)
        {
            C_Transform& t = transforms.Get(i);
            if (!om.GetComponentOf<C_Collider>(t.owner)) continue;
            t.previousPosition = t.position;
            t.position = Vec3(Step(t.position.x), Step(t.position.y), Step(t.position.z));
        }
        ComponentPool<C_Collider>& colliders = Colliders();
        for (int i = 0; i < colliders.Size(); ++i)
        {
            colliders.Get(i).UpdateAxes();
            colliders.Get(i).UpdateShapes();
        }
        ClearResults();
    }

    // The contact maps and forces a side leaves, emptied before the next.
    void ClearResults()
    {
        ComponentPool<C_RigidBody>& bodies = PoolOf<C_RigidBody>(om);
        for (int i = 0; i < bodies.Size(); ++i) bodies.Get(i).force = Vec3();
        collisions.ClearContacts();
    }

    C_RigidBody& BodyOf(const C_Collider& c) { return *om.GetComponentOf<C_RigidBody>(c.owner); }

    ObjectManager om;
    CollisionManager collisions;
    const float halfSize;

private:
    void AddBody(bool box)
    {
        const float edge = FILL * halfSize;
        const Vec3 at(Between(-edge, edge), Between(-edge, edge), Between(-edge, edge));
        Json::Value transform(Json::objectValue);
        for (int k = 0; k < 3; ++k) transform["position"].append(at[k]);
        const float size = Between(MIN_SCALE, MAX_SCALE);
        for (int k = 0; k < 3; ++k) transform["scale"].append(box ? Between(MIN_SCALE, MAX_SCALE) : size);
        if (box)
        {
            for (int k = 0; k < 3; ++k) transform["rotation"].append(Between(0.0f, 360.0f));
        }
        Json::Value collider(Json::objectValue);
        collider["collisiontag"] = TAG_ASTEROIDS;
        collider["versusgroup"] = "1";
        if (box) collider["shapetype"] = SHAPE_OBB;

        const int object = om.CreateObject("Body", "", "", "", "");
        om.AddComponent(object, CT_Transform, transform, Json::Value());
        om.AddComponent(object, CT_Mesh, Json::Value(), Json::Value());
        om.AddComponent(object, CT_RigidBody, Json::Value(), Json::Value());
        om.AddComponent(object, CT_Collider, collider, Json::Value());
        if (box) om.GetComponentOf<C_Mesh>(object)->boundRadius = CUBE_RADIUS;
    }

    float Step(float x) const
    {
        const float edge = FILL * halfSize;
        const float next = x + Between(-STEP, STEP);
        return next > edge ? 2.0f * edge - next : (next < -edge ? -2.0f * edge - next : next);
    }
};

// [SECTION] The game

// The refiling and every collider's pair test.
int GameFrame(Scene& scene)
{
    scene.collisions.Update();
    ComponentPool<C_Collider>& colliders = scene.Colliders();
    for (int i = 0; i < colliders.Size(); ++i) colliders.Get(i).TestPairs();
    return colliders.Size();
}

// The refiling and the pair test's walk up to the pairs it hands to the narrow phase: the
// candidates of each collider's node under each versus tag whose bounding spheres touch a
// step ahead and that pass the test's skips, resolved as it does.
int GameBroadPhase(Scene& scene)
{
    scene.collisions.Update();
    ObjectManager& om = scene.om;
    ComponentPool<C_Collider>& colliders = scene.Colliders();
    const ColliderPartners partners(om);
    int candidates = 0;
    for (int i = 0; i < colliders.Size(); ++i)
    {
        const C_Collider& c = colliders.Get(i);
        const OctreeNode* node = scene.collisions.Node(c.octreeNode);
        const C_RigidBody* body = om.GetComponentOf<C_RigidBody>(c.owner);
        if (!node || !body) continue;
        const ShapeSphere& bound = BoundingSphere(c);
        for (const int tag : c.versusGroup)
        {
            const int list = ListOfTag(tag);
            const std::vector<OctreeEntry>& entries = node->lists[static_cast<size_t>(list)];
            for (const int p : scene.collisions.PairCandidates(c.octreeNode, list, bound, body->velocity))
            {
                C_Collider* other = nullptr;
                C_RigidBody* otherBody = nullptr;
                candidates += partners.Find(entries[size_t(p)], c.owner, bound, body->velocity, other, otherBody);
            }
        }
    }
    return candidates;
}

// Distinct touching pairs the last game frame found: both sides of a pair record a contact
// for each other, so each pair is counted from its lower object index.
int GameTouchingPairs(Scene& scene)
{
    ComponentPool<C_Collider>& colliders = scene.Colliders();
    int pairs = 0;
    for (int i = 0; i < colliders.Size(); ++i)
    {
        const C_Collider& c = colliders.Get(i);
        for (const auto& [other, list] : c.contacts)
        {
            if (other > c.owner) ++pairs;
        }
    }
    return pairs;
}

// [SECTION] The pair work every side does

// One candidate pair from one side, as the game's pair test does it: the narrow phase, the
// response on both bodies and a contact on both colliders. True when the two touch.
bool CollideFrom(Scene& scene, C_Collider& self, C_Collider& other)
{
    bool meshContact = false;
    Vec3 push;
    if (!TestColliderPair(self, other, meshContact, push)) return false;
    C_RigidBody& body = scene.BodyOf(self);
    C_RigidBody& otherBody = scene.BodyOf(other);
    ApplyResponse(push, meshContact, {body.force, body.mass, BoundingSphere(self).Centre()},
                  {otherBody.force, otherBody.mass, BoundingSphere(other).Centre()});
    if (!meshContact && DetailEntry(self.shapes)->kind == SHAPE_OBB) push = -push;
    self.AddContact(other.owner, push, CONTACT_COLLISION);
    other.AddContact(self.owner, -push, CONTACT_COLLISION);
    return true;
}

// A candidate pair from both sides, as two colliders that test each other's tag meet it.
int CollideBothWays(Scene& scene, int a, int b)
{
    ComponentPool<C_Collider>& colliders = scene.Colliders();
    const bool touching = CollideFrom(scene, colliders.Get(a), colliders.Get(b));
    CollideFrom(scene, colliders.Get(b), colliders.Get(a));
    return touching;
}

// [SECTION] Brute force

// Every pair of bounding spheres, from a packed copy; the touching pairs go to pairs.
int BruteBroadPhase(Scene& scene, std::vector<std::pair<int, int>>& pairs)
{
    ComponentPool<C_Collider>& colliders = scene.Colliders();
    const int n = colliders.Size();
    std::vector<Vec4> spheres(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const ShapeSphere& s = BoundingSphere(colliders.Get(i));
        spheres[size_t(i)] = Vec4(s.centre.x, s.centre.y, s.centre.z, s.radius);
    }
    pairs.clear();
    for (int i = 0; i < n; ++i)
    {
        const Vec4 a = spheres[size_t(i)];
        for (int j = i + 1; j < n; ++j)
        {
            const Vec4 b = spheres[size_t(j)];
            const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, r = a.w + b.w;
            if (dx * dx + dy * dy + dz * dz <= r * r) pairs.emplace_back(i, j);
        }
    }
    return static_cast<int>(pairs.size());
}

int BruteFrame(Scene& scene, std::vector<std::pair<int, int>>& pairs)
{
    BruteBroadPhase(scene, pairs);
    int touching = 0;
    for (const auto& [a, b] : pairs) touching += CollideBothWays(scene, a, b);
    return touching;
}

// [SECTION] Bullet

#ifdef CALDRUNE_BULLET
// A btDbvtBroadphase with one proxy per collider; the proxy's user pointer holds the
// collider's pool index.
class BulletSide
{
public:
    explicit BulletSide(Scene& scene) : dispatcher(&configuration)
    {
        ComponentPool<C_Collider>& colliders = scene.Colliders();
        for (int i = 0; i < colliders.Size(); ++i)
        {
            btVector3 low, high;
            BoxOf(colliders.Get(i), low, high);
            void* index = reinterpret_cast<void*>(static_cast<intptr_t>(i));
            proxies.push_back(broadphase.createProxy(low, high, SPHERE_SHAPE_PROXYTYPE, index,
                                                     btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter,
                                                     &dispatcher));
        }
    }

    // Every box set anew, then the pair search; the candidates are the cached pairs.
    int BroadPhase(Scene& scene)
    {
        ComponentPool<C_Collider>& colliders = scene.Colliders();
        for (int i = 0; i < colliders.Size(); ++i)
        {
            btVector3 low, high;
            BoxOf(colliders.Get(i), low, high);
            broadphase.setAabb(proxies[size_t(i)], low, high, &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
        return broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    }

    int NarrowPhase(Scene& scene)
    {
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        int touching = 0;
        for (int p = 0; p < pairs.size(); ++p)
        {
            const int a = IndexOf(pairs[p].m_pProxy0);
            const int b = IndexOf(pairs[p].m_pProxy1);
            touching += a < b ? CollideBothWays(scene, a, b) : CollideBothWays(scene, b, a);
        }
        return touching;
    }

private:
    static void BoxOf(const C_Collider& c, btVector3& low, btVector3& high)
    {
        const ShapeSphere& s = BoundingSphere(c);
        const btVector3 centre(s.centre.x, s.centre.y, s.centre.z);
        const btVector3 extent(s.radius, s.radius, s.radius);
        low = centre - extent;
        high = centre + extent;
    }

    static int IndexOf(const btBroadphaseProxy* proxy)
    {
        return static_cast<int>(reinterpret_cast<intptr_t>(proxy->m_clientObject));
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;
};
#endif

// [SECTION] Timing

template <typename Work>
double Seconds(Work work, int& result)
{
    const auto start = std::chrono::steady_clock::now();
    result = work();
    benchmark::DoNotOptimize(result);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Per-frame sums of one side: its total, its broad phase, its candidates and touching pairs.
struct Side
{
    double total = 0.0;
    double broad = 0.0;
    long long candidates = 0;
    long long pairs = 0;
};

void Report(benchmark::State& state, const char* name, const Side& side)
{
    const std::string key(name);
    state.counters[key + "_us"] = benchmark::Counter(side.total * 1e6, benchmark::Counter::kAvgIterations);
    state.counters[key + "_broad_us"] = benchmark::Counter(side.broad * 1e6, benchmark::Counter::kAvgIterations);
    state.counters[key + "_cand"] = benchmark::Counter(double(side.candidates), benchmark::Counter::kAvgIterations);
}

void Ratios(benchmark::State& state, const char* name, const Side& game, const Side& other)
{
    const std::string key(name);
    state.counters["game/" + key] = other.total > 0.0 ? game.total / other.total : 0.0;
    state.counters["broad_game/" + key] = other.broad > 0.0 ? game.broad / other.broad : 0.0;
}

void BM_CollisionFrame(benchmark::State& state)
{
    NoteMachine(state);
    const int n = static_cast<int>(state.range(0));
    Scene scene(n);
#ifdef CALDRUNE_BULLET
    BulletSide bullet(scene);
#endif
    Side game, brute, bulletSide;
    std::vector<std::pair<int, int>> brutePairs;
    int frame = 0;
    for (auto _ : state)
    {
        scene.NextFrame();
        int result = 0;
        // The sides take turns going first, so that noise and warm caches favour none.
        double gameSeconds = 0.0;
        for (int turn = 0; turn < 3; ++turn)
        {
            switch ((frame + turn) % 3)
            {
            case 0:
                game.broad += Seconds([&] { return GameBroadPhase(scene); }, result);
                game.candidates += result;
                scene.ClearResults();
                gameSeconds = Seconds([&] { return GameFrame(scene); }, result);
                game.total += gameSeconds;
                game.pairs += GameTouchingPairs(scene);
                break;
            case 1:
                scene.ClearResults();
                brute.broad += Seconds([&] { return BruteBroadPhase(scene, brutePairs); }, result);
                brute.candidates += result;
                brute.total += Seconds([&] { return BruteFrame(scene, brutePairs); }, result);
                brute.pairs += result;
                break;
            default:
#ifdef CALDRUNE_BULLET
            {
                scene.ClearResults();
                const double broad = Seconds([&] { return bullet.BroadPhase(scene); }, result);
                bulletSide.broad += broad;
                bulletSide.candidates += result;
                bulletSide.total += broad + Seconds([&] { return bullet.NarrowPhase(scene); }, result);
                bulletSide.pairs += result;
            }
#endif
            break;
            }
        }
        state.SetIterationTime(gameSeconds);
        ++frame;
    }
    const bool bulletRan = bulletSide.total > 0.0;
    if (game.pairs != brute.pairs || (bulletRan && bulletSide.pairs != game.pairs))
    {
        const std::string counts =
            std::to_string(game.pairs) + " " + std::to_string(brute.pairs) + " " + std::to_string(bulletSide.pairs);
        state.SkipWithError(("touching pairs differ (game, brute, bullet): " + counts).c_str());
        return;
    }
    state.counters["pairs"] = benchmark::Counter(double(game.pairs), benchmark::Counter::kAvgIterations);
    Report(state, "game", game);
    Report(state, "brute", brute);
    Ratios(state, "brute", game, brute);
    if (bulletRan)
    {
        Report(state, "bullet", bulletSide);
        Ratios(state, "bullet", game, bulletSide);
    }
}
} // namespace

// 2,000 is the scene; the others show the growth at the same density.
BENCHMARK(BM_CollisionFrame)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(REFERENCE_COUNT)
    ->Arg(4000)
    ->Arg(8000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
