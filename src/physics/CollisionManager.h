#pragma once
// CollisionManager: where every collider is. It keeps the colliders in seven ordered maps by
// collision tag and files them every frame in a two-level octree over the level's play area,
// so that each collider's pair test walks only the colliders of its own node. It does no
// pair testing and applies no responses itself.
//
// Maps and node entry lists hold object and pool indices, never pointers: readers resolve
// them through the object manager at use, so a pool that grows past its reservation leaves
// nothing dangling. The tree is a flat node array (root first) whose shape changes only in
// BuildOctree; colliders keep the index of the node they were last filed in.
//
// Each frame the octree is refilled from the bounding spheres as the colliders left them in
// the previous frame's update. A collider counts as unmoved when its position equals its
// previous position at 1/10000 (each coordinate times 10000 truncated toward zero into 64
// bits; a non-finite coordinate always counts as moved) and then goes straight back into its
// node. The root's lists of tags 0, 1, 2 and 4 also hold every entry of its children, so a
// collider straddling the centre planes meets every such collider in the level.
//
// Two indexes, rebuilt on demand, keep the walks over many colliders short without changing
// what they find:
// - the pair tests' candidates: each node list of colliders in a grid by its entries'
//   bounding boxes (a step ahead, widened by each entry's own step), built at the first walk
//   of the list after a refiling. A collider whose shapes are recomputed after that reports
//   it (ShapesChanged); one that left its widened box is then walked in full. Velocities must
//   hold still from the first pair test of a frame to the last, as they do: the bodies
//   integrate after both collider pools have run.
// - the segment sweeps' targets: a grid over the bounding spheres (a step ahead) of every
//   collider and every instance, built at the first sweep after anything it was built from
//   may have changed: a refiling, a shape recomputed, an object or one of the components it
//   reads added, or another pool's turn of the update pass.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/MathTypes.h"

class C_Collider;
class C_ColliderInstance;
class ShapeSphere;
class C_TransformInstance;
class ObjectManager;

// The collision vocabulary. Colliders of tags 0, 1, 2 and -1 and instanced colliders of
// tag 4 are filed; every other tag is tested against but never found.
enum CollisionTag : int
{
    TAG_NONE = -1,
    TAG_MAINSHIP = 0,
    TAG_ASTEROIDS = 1,
    TAG_ENEMY = 2,
    TAG_INSTANCE = 3,
    TAG_INSTANCE_ENEMY = 4,
    TAG_INSTANCE_MISSILE = 5,
    TAG_NPC = 6,
};

// One map per tag, from owner object index to the pool index of its collider component,
// iterated in ascending object index.
using ColliderMap = std::map<int, int>;

constexpr int COLLIDER_MAP_COUNT = 7;
constexpr int MAP_INSTANCE_COLLIDERS = 5; // Instanced colliders of tag 4
constexpr int OCTREE_LIST_COUNT = 7;
constexpr int NO_OCTREE_NODE = -1;
constexpr float DEFAULT_OUTER_RADIUS = 10000.0f; // Root half size without a usable "Boundary"

// The map a reader looks a tag up in: 0, 1, 2, 3 for tags 0, 1, 2, -1; the never-filled
// map 4 for any other tag (tag 4 included: instanced colliders are read from map 5).
int MapOfTag(int tag);
// The node list for a tag: 0 to 3 for tags 0, 1, 2, -1; 4 below -1; 5 for tag 4; 6 for 3
// and above but 4. Lists 4 and 6 are never filled.
int ListOfTag(int tag);
// Lists 0 to 3: the colliders of tags 0, 1, 2 and -1.
inline bool IsColliderList(int list) { return list >= 0 && list <= 3; }

// The position rule of the refiling: equal at 1/10000 on all three axes, both finite.
bool PositionUnmoved(const Vec3& position, const Vec3& previous);

// One filed collider or instanced collider. The body's pool index, taken at filing, lets a
// pair test reach the partner's velocity without looking its object up.
struct OctreeEntry
{
    int object = -1;    // Owner object index
    int component = -1; // Pool index of its C_Collider or C_ColliderInstance
    int body = -1;      // Pool index of the owner's C_RigidBody or C_RigidBodyInstance; -1 for none
};

// One filing of a moved collider or instance; nothing reads these but the reset.
struct OctreeItem
{
    Vec3 centre;
    float radius = 0.0f;
    int object = -1;
    int instance = -1; // -1 for a C_Collider
};

struct OctreeNode
{
    Vec3 centre;
    float halfSize = 0.0f; // The node covers centre +- halfSize on each axis
    // Child node indices, NO_OCTREE_NODE for none. Bit 0 of the child index is the
    // positive x side, bit 1 positive y, bit 2 positive z.
    std::array<int, 8> children{NO_OCTREE_NODE, NO_OCTREE_NODE, NO_OCTREE_NODE, NO_OCTREE_NODE,
                                NO_OCTREE_NODE, NO_OCTREE_NODE, NO_OCTREE_NODE, NO_OCTREE_NODE};
    std::vector<OctreeItem> items;
    // Entry lists by ListOfTag; emptied, never freed, between frames.
    std::array<std::vector<OctreeEntry>, OCTREE_LIST_COUNT> lists;

    bool IsLeaf() const { return children[0] == NO_OCTREE_NODE; }
    // Appends (owner, pool index) to the list of tags 0, 1, 2 or -1; other tags: nothing.
    void AddEntry(const C_Collider& collider, int tag);
};

// A target a segment sweep may hit: an object's collider (instance -1), or one instance of an
// instanced object.
struct SweepTarget
{
    int object = -1;
    int instance = -1;
    bool operator<(const SweepTarget& o) const
    {
        return object != o.object ? object < o.object : instance < o.instance;
    }
};

// A box, min and max corner.
struct Bounds
{
    Vec3 low;
    Vec3 high;
};

// A uniform grid over boxes, sized to them: which of them a query box may overlap.
class BoxGrid
{
public:
    // Files the boxes (all finite); those wider than a few cells are not filed, and their
    // indices are appended to wide.
    void Build(const std::vector<Bounds>& boxes, std::vector<int>& wide);
    // Appends, each once, the indices of the filed boxes that overlap query.
    void Query(const Bounds& query, std::vector<int>& out);

private:
    size_t CellIndex(int x, int y, int z) const
    {
        return (size_t(z) * size_t(dims[1]) + size_t(y)) * size_t(dims[0]) + size_t(x);
    }
    std::array<int, 6> CellRange(const Bounds& box) const; // x0, x1, y0, y1, z0, z1

    std::vector<Bounds> filed; // By box index; the wide ones too, never read
    Vec3 origin;
    Vec3 high;
    float cell = 1.0f;
    std::array<int, 3> dims{1, 1, 1};
    std::vector<int> cellStart{0, 0}; // Per cell, into cellItems; one more at the end
    std::vector<int> cellItems;
    std::vector<unsigned> seen; // By box: the query that last met it
    unsigned query = 0;
};

// One node list of colliders in a grid by its entries' widened boxes.
struct PairIndex
{
    unsigned builtFor = 0;         // The refiling it was built after; 0 for none
    std::vector<Bounds> boxes;     // By list position
    std::vector<int> filed;        // The positions in the grid, by grid index
    std::vector<char> walked;      // By list position: walked in full, not through the grid
    std::vector<int> walkedAlways; // Those positions
    BoxGrid grid;
};

// The segment sweeps' grid.
struct SweepGrid
{
    bool valid = false;
    std::array<int, 6> counts{};      // Objects, then the pools it was built from
    unsigned turn = 0;                // The update pass turn it was built in
    std::vector<SweepTarget> targets; // By grid index
    std::vector<SweepTarget> always;  // Swept exactly by every query
    BoxGrid grid;
};

class CollisionManager
{
public:
    CollisionManager();
    ~CollisionManager();
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    static CollisionManager* Instance();

    // Files the collider in the map of the tag (0, 1, 2, -1); other tags: nothing. An owner
    // already in that map keeps its first collider.
    void AddCollider(const C_Collider& collider, int tag);
    // Files a tag-4 instanced collider in map 5; other tags: nothing.
    void AddInstanceCollider(const C_ColliderInstance& collider);

    void Clear();       // At level clear: empties the maps and every node's entry lists
    void BuildOctree(); // At level start: a new tree over "Boundary", every active collider filed
    void Update();      // Per frame before the component passes: see the banner
    void RebuildOctree();

    // Empties the contact map of every C_Collider and InstanceCollider: the player ship's
    // once-a-frame clearing. A frame that was not paused and in which nobody called it gets
    // the clearing from the next Update, so contacts never pile up without a ship.
    void ClearContacts();

    const ColliderMap& Map(int map) const { return maps[map]; }
    const ColliderMap& MapForTag(int tag) const { return maps[MapOfTag(tag)]; }
    // The node of that index, or null (NO_OCTREE_NODE, out of range, or no tree yet).
    const OctreeNode* Node(int index) const;
    const OctreeNode* Root() const { return Node(0); }
    int NodeCount() const { return static_cast<int>(nodes.size()); }

    // The positions, ascending, of the entries of the node's list of colliders (lists 0 to 3)
    // that can pass the pair tests' bounding-sphere stage against sphere moved by velocity:
    // every entry that touches it, and some that do not. Walking only these meets the same
    // partners in the same order as walking the whole list. Valid until the next call.
    const std::vector<int>& PairCandidates(int node, int list, const ShapeSphere& sphere, const Vec3& velocity);
    // The collider's shapes were recomputed.
    void ShapesChanged(const C_Collider& collider);
    // An instance's sphere was recomputed.
    void InstanceShapesChanged() { sweep.valid = false; }

    // Every target a point moving from start by objectStep (against colliders) or by
    // instanceStep (against instances) can hit, in ascending object and instance index:
    // each whose bounding sphere a step ahead the segment may meet, and each without a
    // bounding sphere. Instances are named up to the shorter of the instance colliders and
    // bodies; whether one is live, within its object's records, and hit is left to the caller.
    void SweepSegment(const Vec3& start, const Vec3& objectStep, const Vec3& instanceStep,
                      std::vector<SweepTarget>& out);

private:
    int BuildOctreeNode(const Vec3& centre, float halfSize, int depth);
    void InsertAllObjects();
    void InsertItem(int node, const OctreeItem& item);
    void RefileCollider(ObjectManager& om, int object, C_Collider& collider);
    void RefileInstances(int object, const C_TransformInstance& transforms, C_ColliderInstance& colliders);
    void ResetNodes();
    void ClearNodeLists();
    void GatherChildEntries(int target, int source);
    void PropagateEntries(int node);
    void ForgetNodes(); // Every collider and instance collider back to NO_OCTREE_NODE
    void ClearContactMaps();
    void BuildPairIndex(int node, int list);
    void Refiled(); // Every index stale
    void BuildSweepGrid(ObjectManager& om);
    bool SweepGridCurrent(ObjectManager& om) const;
    void SweepGridQuery(const Vec3& start, const Vec3& step, bool instances, std::vector<SweepTarget>& out);

    std::array<ColliderMap, COLLIDER_MAP_COUNT> maps;
    std::vector<OctreeNode> nodes; // nodes[0] is the root; empty before the first BuildOctree
    bool contactsCleared = false;  // ClearContacts ran since the last Update
    bool lastUpdatePaused = true;  // The game was paused at the last Update

    // Where a collider's entries sit in the built pair indexes: in the root's list and in
    // another node's, by the collider's pool index.
    struct PairSlot
    {
        unsigned refiling = 0;
        int node = -1;
        int list = -1;
        int position = -1;
    };

    unsigned refiling = 1; // Counts the refilings; indexes built after an older one are stale
    std::vector<std::array<PairIndex, 4>> pairIndexes; // By node, lists 0 to 3
    std::vector<std::array<PairSlot, 2>> pairSlots;    // By collider pool index: root, other node
    std::vector<int> candidates;
    std::vector<int> found; // Grid query results
    SweepGrid sweep;
};
