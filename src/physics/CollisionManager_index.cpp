// CollisionManager's two indexes: the pair tests' candidates per node list, and the grid the
// segment sweeps read. Both only narrow a walk down; the walker still makes every test of its
// own on what it is handed, so they keep their results when they hand over a few too many.
#include <algorithm>
#include <cmath>

#include "core/ObjectManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionManager.h"
#include "physics/NarrowPhase.h"

namespace
{
constexpr float ROUNDING_SHARE = 1e-5f; // Boxes grow by this share of their coordinates' size
constexpr float ROUNDING_FLOOR = 1e-6f;
constexpr float MOVE_ALLOWANCE = 0.1f; // A box also grows by this share of its radius
constexpr float WIDE_CELLS = 2.0f;     // Boxes wider than this many cells are not filed in a grid
constexpr int CELLS_PER_BOX = 4;       // A grid has at most about this many cells per box

// One infinite or NaN coordinate is enough to fail, so callers can drop a point before it reaches
// a box or a cell number.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The slack that keeps a box around everything a float test of that point and reach accepts.
float Slack(const Vec3& c, float reach)
{
    // The slack grows with the coordinates because float rounding does. A centre at (100, 0, 0)
    // with reach 10 gets 1e-5 * 110 + 1e-6 = 0.001101. The floor keeps it above zero for a point
    // at the origin.
    return ROUNDING_SHARE * (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + reach) + ROUNDING_FLOOR;
}

Bounds BoxAround(const Vec3& c, const Vec3& reach) { return {c - reach, c + reach}; }

bool Overlap(const Bounds& a, const Bounds& b)
{
    // Boxes that merely touch count as overlapping, so a borderline candidate is handed on and not
    // lost.
    return a.low.x <= b.high.x && a.high.x >= b.low.x && a.low.y <= b.high.y && a.high.y >= b.low.y &&
           a.low.z <= b.high.z && a.high.z >= b.low.z;
}

bool Contains(const Bounds& outer, const Bounds& inner)
{
    // Shared faces still count as contained. A NaN coordinate fails, which makes ShapesChanged
    // fall back to the full walk.
    return outer.low.x <= inner.low.x && outer.low.y <= inner.low.y && outer.low.z <= inner.low.z &&
           outer.high.x >= inner.high.x && outer.high.y >= inner.high.y && outer.high.z >= inner.high.z;
}

// The box of a bounding sphere a step ahead, as the pair tests' bounding-sphere stage places
// it, grown by allowance on each axis; false when no such test can pass (an unusable radius
// or a centre that is not finite).
bool StageBox(const ShapeSphere& sphere, const Vec3& velocity, const Vec3& allowance, Bounds& box)
{
    if (!UsableRadius(sphere.radius)) return false;
    const Vec3 c = sphere.Centre() + velocity;
    if (!Finite(c)) return false;
    // Slack is added before allowance, so even a query box built with a zero allowance covers
    // rounding.
    const float reach = sphere.radius + Slack(c, sphere.radius);
    box = BoxAround(c, Vec3(reach, reach, reach) + allowance);
    return true;
}

Vec3 MoveAllowance(const ShapeSphere& sphere, const Vec3& velocity)
{
    // The allowance lets a filed box outlive small changes. With radius 10 and velocity (3, 0, 0)
    // it is (4, 1, 1): a sphere at x = 0 is filed from about -11 to 17, which still holds it after
    // it has moved one step (-4 to 16) or has stopped (-10 to 10).
    const float share = MOVE_ALLOWANCE * sphere.radius;
    return Vec3(std::fabs(velocity.x) + share, std::fabs(velocity.y) + share, std::fabs(velocity.z) + share);
}

template <typename T>
T* PoolItem(ObjectManager& om, int index)
{
    auto* pool = static_cast<ComponentPool<T>*>(om.Pool(T::kType));
    // A missing pool and an index outside it both give null, so entries with a negative component
    // or body index need no check of their own.
    return pool && index >= 0 && index < pool->Size() ? &pool->Get(index) : nullptr;
}

// The widened box of a collider entry, false when the entry is to be walked in full.
bool EntryBox(ObjectManager& om, const OctreeEntry& entry, Bounds& box)
{
    // Component and body are looked up afresh from the entry's pool indexes; if either is gone, no
    // box can be placed and the entry must be walked.
    const C_Collider* collider = PoolItem<C_Collider>(om, entry.component);
    const C_RigidBody* body = PoolItem<C_RigidBody>(om, entry.body);
    if (!collider || !body || collider->shapes.empty()) return false;
    const ShapeSphere* sphere = collider->shapes[0].Sphere();
    return sphere && StageBox(*sphere, body->velocity, MoveAllowance(*sphere, body->velocity), box);
}

int PoolSize(ObjectManager& om, int type)
{
    const ComponentPoolBase* pool = om.Pool(type);
    return pool ? pool->Size() : 0;
}

std::array<int, 6> GridCounts(ObjectManager& om)
{
    // These counts are stored with the sweep grid and compared before each use, so a change in the
    // number of objects or components within a turn forces a rebuild. The order matters only in
    // that both sides come from this function.
    return {om.ObjectCount(),           PoolSize(om, CT_Collider),          PoolSize(om, CT_ColliderInstance),
            PoolSize(om, CT_RigidBody), PoolSize(om, CT_RigidBodyInstance), PoolSize(om, CT_TransformInstance)};
}

// The box in which a segment sweep of a point may hit shapes, or false when it can hit none:
// a sphere of infinite radius is hit by everything, so it goes to always.
enum class SweepItem
{
    // Left out of the grid and of the always list, so no sweep is handed it.
    Never,
    Boxed,
    Always
};

SweepItem SweepBox(const std::vector<ShapeEntry>& shapes, const Vec3& velocity, Bounds& box)
{
    // An empty list is hit by every sweep; a list that does not start with a sphere is left
    // to the exact sweep.
    const ShapeSphere* sphere = shapes.empty() ? nullptr : shapes[0].Sphere();
    // Always is the cautious answer: the shape list cannot be bounded by a sphere, so each sweep
    // gets the target and tests it itself.
    if (!sphere) return SweepItem::Always;
    const float r = sphere->radius;
    // Written as a negation so that a NaN radius is dropped along with negative ones. It has to
    // come before the finiteness test, which would otherwise send NaN to Always. A zero radius
    // passes and gets a box of slack alone.
    if (!(r >= 0.0f)) return SweepItem::Never;
    if (!std::isfinite(r)) return SweepItem::Always;
    const Vec3 c = sphere->Centre() + velocity;
    if (!Finite(c)) return SweepItem::Never;
    const float reach = r + Slack(c, r);
    box = BoxAround(c, Vec3(reach, reach, reach));
    return SweepItem::Boxed;
}

// Maps a coordinate to a cell number and clamps it into the grid. With origin 0, cell 10 and dim
// 4, the value 25 gives cell 2, -3 gives 0, and 40, the upper edge, gives 3.
int CellOf(float value, float origin, float cell, int dim)
{
    const float at = std::floor((value - origin) / cell);
    // The limits are tested while the number is still a float, because converting a NaN or an
    // out-of-range float to int is undefined. NaN fails this comparison and lands in cell 0.
    if (!(at >= 0.0f)) return 0;
    return at >= float(dim) ? dim - 1 : static_cast<int>(at);
}
} // namespace

// [SECTION] The grid

std::array<int, 6> BoxGrid::CellRange(const Bounds& box) const
{
    // Pairs of first and last cell for x, y and z, both inclusive. Build and Query must use the
    // same mapping, or a query could miss the cells an overlapping box was filed in.
    return {CellOf(box.low.x, origin.x, cell, dims[0]), CellOf(box.high.x, origin.x, cell, dims[0]),
            CellOf(box.low.y, origin.y, cell, dims[1]), CellOf(box.high.y, origin.y, cell, dims[1]),
            CellOf(box.low.z, origin.z, cell, dims[2]), CellOf(box.high.z, origin.z, cell, dims[2])};
}

void BoxGrid::Build(const std::vector<Bounds>& boxes, std::vector<int>& wide)
{
    // The grid refers to a box by its position in this list. The boxes are kept because Query
    // tests each one exactly after the cells have narrowed the search.
    filed = boxes;
    // Marks and counter restart together. Query raises the counter before using it, so a mark of 0
    // means not seen yet.
    seen.assign(boxes.size(), 0);
    query = 0;
    // An empty one-cell grid is set up before the early returns. With cellItems empty, Query
    // returns at once and never reads an origin or cell size left from an earlier build.
    dims = {1, 1, 1};
    cellStart.assign(2, 0);
    cellItems.clear();
    if (boxes.empty()) return;
    Bounds all = boxes[0];
    double widths = 0.0;
    for (const Bounds& b : boxes)
    {
        all.low = Vec3(std::min(all.low.x, b.low.x), std::min(all.low.y, b.low.y), std::min(all.low.z, b.low.z));
        all.high = Vec3(std::max(all.high.x, b.high.x), std::max(all.high.y, b.high.y), std::max(all.high.z, b.high.z));
        widths += double(b.high.x - b.low.x) + double(b.high.y - b.low.y) + double(b.high.z - b.low.z);
    }
    const Vec3 extent = all.high - all.low;
    const double count = double(boxes.size());
    // Coordinates near the float limit leave no extent to divide: nothing is filed.
    if (!Finite(extent) || !std::isfinite(widths))
    {
        // Every box is handed back as wide, so the caller walks them all and no result is lost.
        for (int k = 0; k < static_cast<int>(boxes.size()); ++k) wide.push_back(k);
        return;
    }
    // The floor of 1e-3 per axis keeps boxes lying in one plane or on one line from giving a
    // volume of zero.
    const double volume =
        std::max(double(extent.x), 1e-3) * std::max(double(extent.y), 1e-3) * std::max(double(extent.z), 1e-3);
    // The cell is the larger of the mean box width and the edge of a cube holding one box on
    // average. Eight boxes 2 wide in a 40 x 40 x 40 extent give max(2, cbrt(64000 / 8)) = 20, so a
    // 2 x 2 x 2 grid.
    cell = static_cast<float>(std::max(widths / (3.0 * count), std::cbrt(volume / count)));
    if (!(cell > 0.0f)) cell = 1.0f;
    // Reads the current cell size through this, so the loop below gets new counts as the cell
    // grows. The cap of 1e6 is applied before the conversion to keep it within int.
    const auto along = [this](float e) { return std::max(1, static_cast<int>(std::min(std::ceil(e / cell), 1e6f))); };
    const double cellLimit = double(CELLS_PER_BOX) * count + 64.0;
    for (;;)
    {
        dims = {along(extent.x), along(extent.y), along(extent.z)};
        if (double(dims[0]) * dims[1] * dims[2] <= cellLimit) break;
        // Long, thin sets can ask for far too many cells. Ten point-sized boxes along a line of
        // 1000 start with a cell of about 0.046 and over 21000 cells; growing by a quarter each
        // time brings them under the limit of 4 * 10 + 64 = 104.
        cell *= 1.25f;
    }
    origin = all.low;
    high = origin + Vec3(cell * float(dims[0]), cell * float(dims[1]), cell * float(dims[2]));
    const size_t cells = size_t(dims[0]) * size_t(dims[1]) * size_t(dims[2]);
    // Each count is stored one place late, so that the running sum turns it into start offsets.
    // Counts of 2, 0 and 3 become 0, 2, 2, 5, and cell c owns the items from cellStart[c] up to,
    // but not including, cellStart[c + 1].
    cellStart.assign(cells + 1, 0);
    std::vector<char> isWide(boxes.size(), 0);
    const float widest = WIDE_CELLS * cell;
    for (size_t k = 0; k < boxes.size(); ++k)
    {
        const Bounds& b = boxes[k];
        // Filing a very wide box would repeat it in a great many cells. Up to this limit a box
        // reaches about three cells along an axis; wider ones go to the caller to be walked.
        if (b.high.x - b.low.x > widest || b.high.y - b.low.y > widest || b.high.z - b.low.z > widest)
        {
            isWide[k] = 1;
            wide.push_back(static_cast<int>(k));
            continue;
        }
        const std::array<int, 6> r = CellRange(b);
        for (int z = r[4]; z <= r[5]; ++z)
            for (int y = r[2]; y <= r[3]; ++y)
                for (int x = r[0]; x <= r[1]; ++x) ++cellStart[CellIndex(x, y, z) + 1];
    }
    for (size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
    cellItems.assign(static_cast<size_t>(cellStart[cells]), 0);
    // A write cursor for each cell, starting at the cell's first item. It is a copy, since
    // cellStart itself must stay intact for Query.
    std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
    for (size_t k = 0; k < boxes.size(); ++k)
    {
        // This pass must skip and visit exactly what the counting pass did, or the cursors would
        // run into the next cell's items.
        if (isWide[k]) continue;
        const std::array<int, 6> r = CellRange(boxes[k]);
        for (int z = r[4]; z <= r[5]; ++z)
            for (int y = r[2]; y <= r[3]; ++y)
                for (int x = r[0]; x <= r[1]; ++x)
                    cellItems[static_cast<size_t>(fill[CellIndex(x, y, z)]++)] = static_cast<int>(k);
    }
}

void BoxGrid::Query(const Bounds& box, std::vector<int>& out)
{
    // CellRange clamps, so without this test a box far outside would still search the border cells
    // for nothing.
    if (cellItems.empty() || !Overlap(box, {origin, high})) return;
    // Each query has its own stamp, which saves clearing seen every time. When the counter wraps
    // to 0, old stamps could match new ones, so they are all cleared and counting restarts at 1.
    if (++query == 0)
    {
        std::fill(seen.begin(), seen.end(), 0u);
        query = 1;
    }
    const std::array<int, 6> r = CellRange(box);
    for (int z = r[4]; z <= r[5]; ++z)
        for (int y = r[2]; y <= r[3]; ++y)
            for (int x = r[0]; x <= r[1]; ++x)
            {
                const size_t c = CellIndex(x, y, z);
                for (int k = cellStart[c]; k < cellStart[c + 1]; ++k)
                {
                    const int item = cellItems[static_cast<size_t>(k)];
                    // A box filed in several cells is met once per cell; the stamp lets it be
                    // tested and reported a single time.
                    if (seen[static_cast<size_t>(item)] == query) continue;
                    seen[static_cast<size_t>(item)] = query;
                    // Sharing a cell does not mean touching, hence the exact box test. Results are
                    // appended in cell order, not sorted, and out is not cleared here.
                    if (Overlap(filed[static_cast<size_t>(item)], box)) out.push_back(item);
                }
            }
}

// [SECTION] Pair candidates

void CollisionManager::BuildPairIndex(int node, int list)
{
    ObjectManager& om = *ObjectManager::Instance();
    PairIndex& index = pairIndexes[static_cast<size_t>(node)][static_cast<size_t>(list)];
    const std::vector<OctreeEntry>& entries = nodes[static_cast<size_t>(node)].lists[static_cast<size_t>(list)];
    const int count = static_cast<int>(entries.size());
    // Ties the index to the current filing of the lists. Once refiling changes, PairCandidates
    // builds it again and ShapesChanged ignores it.
    index.builtFor = refiling;
    index.boxes.resize(static_cast<size_t>(count));
    index.walked.assign(static_cast<size_t>(count), 0);
    index.walkedAlways.clear();
    index.filed.clear();
    // Puts a list position among those handed to every query. The flag keeps a position from being
    // added twice, for instance when it is both a duplicate and too wide.
    const auto walk = [&index](int p) {
        if (index.walked[static_cast<size_t>(p)]) return;
        index.walked[static_cast<size_t>(p)] = 1;
        index.walkedAlways.push_back(p);
    };
    // A collider has two filing records, one for node 0 and one for other nodes, so being listed
    // in both does not overwrite either.
    const size_t slot = node == 0 ? 0 : 1;
    for (int p = 0; p < count; ++p)
    {
        const OctreeEntry& entry = entries[static_cast<size_t>(p)];
        bool boxed = EntryBox(om, entry, index.boxes[static_cast<size_t>(p)]);
        if (entry.component >= 0)
        {
            if (pairSlots.size() <= static_cast<size_t>(entry.component))
                pairSlots.resize(static_cast<size_t>(entry.component) + 1);
            PairSlot& where = pairSlots[static_cast<size_t>(entry.component)][slot];
            // A collider listed twice in one list (only tests file by hand) is walked in full.
            if (where.refiling == refiling && where.node == node && where.list == list)
            {
                // One record can hold only the latest position, so ShapesChanged could not find
                // the earlier entry. Walking both entries makes the lost record harmless.
                boxed = false;
                // The earlier position may already be in filed and so reach the grid;
                // PairCandidates skips it there because its walked flag is set.
                walk(where.position);
            }
            where = {refiling, node, list, p};
        }
        if (boxed) index.filed.push_back(p);
        else walk(p);
    }
    std::vector<Bounds> boxes;
    boxes.reserve(index.filed.size());
    // From here the grid counts in places within filed, not in list positions, so what it returns
    // must be translated back through filed.
    for (const int p : index.filed) boxes.push_back(index.boxes[static_cast<size_t>(p)]);
    std::vector<int> wide;
    index.grid.Build(boxes, wide);
    for (const int k : wide) walk(index.filed[static_cast<size_t>(k)]);
}

const std::vector<int>& CollisionManager::PairCandidates(int node, int list, const ShapeSphere& sphere,
                                                         const Vec3& velocity)
{
    candidates.clear();
    Bounds query;
    if (!Node(node) || !IsColliderList(list) || !ObjectManager::Instance()) return candidates;
    // Without a usable box no bounding-sphere test could pass, so not even the walked entries are
    // returned. The query gets no allowance because the filed boxes already carry it.
    if (!StageBox(sphere, velocity, Vec3(), query)) return candidates;
    if (pairIndexes.size() != nodes.size()) pairIndexes.resize(nodes.size());
    PairIndex& index = pairIndexes[static_cast<size_t>(node)][static_cast<size_t>(list)];
    // Indexes are built on first use after a refiling, so lists that are not queried cost nothing.
    if (index.builtFor != refiling) BuildPairIndex(node, list);
    found.clear();
    index.grid.Query(query, found);
    for (const int k : found)
    {
        const int p = index.filed[static_cast<size_t>(k)];
        // Walked positions are added from walkedAlways just below; taking them here too would hand
        // out the same entry twice.
        if (!index.walked[static_cast<size_t>(p)]) candidates.push_back(p);
    }
    candidates.insert(candidates.end(), index.walkedAlways.begin(), index.walkedAlways.end());
    // Restores ascending list order, the order of a full walk: 5 and 2 from the grid with a walked
    // 3 become 2, 3, 5. The result lives in a shared member, so the next call overwrites it.
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

void CollisionManager::ShapesChanged(const C_Collider& collider)
{
    // This comes before the early returns, since the sweep grid also covers colliders that have no
    // filing record.
    sweep.valid = false;
    if (collider.poolIndex < 0 || static_cast<size_t>(collider.poolIndex) >= pairSlots.size()) return;
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (const PairSlot& where : pairSlots[static_cast<size_t>(collider.poolIndex)])
    {
        // A record from an older filing points at a position that may now belong to another entry.
        if (where.refiling != refiling) continue;
        PairIndex& index = pairIndexes[static_cast<size_t>(where.node)][static_cast<size_t>(where.list)];
        // An index not built yet will read the new shapes when it is, and a walked entry is
        // already handed to every query.
        if (index.builtFor != refiling || index.walked[static_cast<size_t>(where.position)]) continue;
        const OctreeEntry& entry = nodes[static_cast<size_t>(where.node)]
                                       .lists[static_cast<size_t>(where.list)][static_cast<size_t>(where.position)];
        Bounds now;
        const C_RigidBody* body = PoolItem<C_RigidBody>(*om, entry.body);
        const ShapeSphere* sphere = collider.shapes.empty() ? nullptr : collider.shapes[0].Sphere();
        // Still inside its widened box: the grid finds it as before.
        if (body && sphere && StageBox(*sphere, body->velocity, Vec3(), now) &&
            Contains(index.boxes[static_cast<size_t>(where.position)], now))
            continue;
        // The box in the grid is now too small to rely on. It is left there, and the flag makes
        // PairCandidates ignore it and use the walked list until the next rebuild.
        index.walked[static_cast<size_t>(where.position)] = 1;
        index.walkedAlways.push_back(where.position);
    }
}

// [SECTION] Segment sweeps

bool CollisionManager::SweepGridCurrent(ObjectManager& om) const
{
    // The grid holds for one update turn, and only while no shape change has been reported and the
    // counts are the same.
    return sweep.valid && sweep.turn == om.UpdateTurn() && sweep.counts == GridCounts(om);
}

void CollisionManager::BuildSweepGrid(ObjectManager& om)
{
    sweep.valid = true;
    sweep.turn = om.UpdateTurn();
    sweep.counts = GridCounts(om);
    sweep.targets.clear();
    sweep.always.clear();
    std::vector<Bounds> boxes;
    const auto add = [&](const std::vector<ShapeEntry>& shapes, const Vec3& velocity, int object, int instance) {
        Bounds box;
        switch (SweepBox(shapes, velocity, box))
        {
        case SweepItem::Never: return;
        case SweepItem::Always: sweep.always.push_back({object, instance}); return;
        case SweepItem::Boxed:
            // targets and boxes must grow together: the grid returns a box's place, which is then
            // used to look up the target.
            sweep.targets.push_back({object, instance});
            boxes.push_back(box);
            return;
        }
    };
    if (auto* colliders = static_cast<ComponentPool<C_Collider>*>(om.Pool(CT_Collider)))
    {
        for (int i = 0; i < colliders->Size(); ++i)
        {
            const C_Collider& c = colliders->Get(i);
            // Takes a pool item only if its owner leads back to that same item, so a slot that is
            // not the owner's current collider is not filed.
            if (om.GetComponentOf<C_Collider>(c.owner) != &c) continue;
            const C_RigidBody* body = om.GetComponentOf<C_RigidBody>(c.owner);
            // Instance -1 marks a whole object; SweepGridQuery separates the two kinds by this
            // sign.
            add(c.shapes, body ? body->velocity : Vec3(), c.owner, -1);
        }
    }
    if (auto* instanced = static_cast<ComponentPool<C_ColliderInstance>*>(om.Pool(CT_ColliderInstance)))
    {
        for (int i = 0; i < instanced->Size(); ++i)
        {
            const C_ColliderInstance& c = instanced->Get(i);
            if (om.GetComponentOf<C_ColliderInstance>(c.owner) != &c) continue;
            const C_RigidBodyInstance* bodies = om.GetComponentOf<C_RigidBodyInstance>(c.owner);
            // Instance velocities come only from this component, so without it the object's
            // instances are not filed, whereas a whole object without a body counts as at rest.
            if (!bodies) continue;
            // Instances past the object's records are named too: the sweeper counts its records.
            const size_t count = std::min(c.instanceColliders.size(), bodies->bodies.size());
            for (size_t j = 0; j < count; ++j)
                add(c.instanceColliders[j].shapes, bodies->bodies[j].velocity, c.owner, static_cast<int>(j));
        }
    }
    std::vector<int> wide;
    sweep.grid.Build(boxes, wide);
    // Wide targets are not in any cell, so they join the list that is added to every sweep.
    for (const int k : wide) sweep.always.push_back(sweep.targets[static_cast<size_t>(k)]);
    std::sort(sweep.always.begin(), sweep.always.end());
}

void CollisionManager::SweepGridQuery(const Vec3& start, const Vec3& step, bool instances,
                                      std::vector<SweepTarget>& out)
{
    const Vec3 end = start + step;
    if (!Finite(start) || !Finite(end)) return;
    // Covers the rounding of both ends; the filed boxes carry slack for their own centres.
    const float slack = Slack(start, 0.0f) + Slack(end, 0.0f);
    const Vec3 grow(slack, slack, slack);
    const Bounds segment{Vec3(std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z)) - grow,
                         Vec3(std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z)) + grow};
    found.clear();
    sweep.grid.Query(segment, found);
    for (const int k : found)
    {
        const SweepTarget& target = sweep.targets[static_cast<size_t>(k)];
        // Objects and instances are swept with different steps, so each query keeps only the kind
        // its step belongs to.
        if ((target.instance >= 0) == instances) out.push_back(target);
    }
}

void CollisionManager::SweepSegment(const Vec3& start, const Vec3& objectStep, const Vec3& instanceStep,
                                    std::vector<SweepTarget>& out)
{
    out.clear();
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    if (!SweepGridCurrent(*om)) BuildSweepGrid(*om);
    // One query for each step. A target is either an object or an instance, so it cannot be found
    // by both.
    SweepGridQuery(start, objectStep, false, out);
    SweepGridQuery(start, instanceStep, true, out);
    // Added whatever the step, so a segment that is not finite still gets these targets.
    out.insert(out.end(), sweep.always.begin(), sweep.always.end());
    // Sorting removes the dependence on cell order and on which targets happened to be wide.
    std::sort(out.begin(), out.end());
}
