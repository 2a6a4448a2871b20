/*
 * Files colliders by tag into ordered maps and into the entry lists of an octree's nodes.
 * BuildOctree makes the tree and files everything from scratch; after that each Update refills it
 * through RebuildOctree, which puts unmoved colliders back by their remembered node index, sends
 * moved ones down from the root with InsertItem, and finally copies child entries up to their
 * parents. Until BuildOctree has run there are no nodes and refilling does nothing. Emptying or
 * refilling the lists goes together with Refiled, which outdates the indexes built over them.
 * Update also clears contacts that nobody cleared after an unpaused frame.
 */
#include "physics/CollisionManager.h"

#include <algorithm>
#include <cmath>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_LevelBoundary.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"

namespace
{
CollisionManager* instance = nullptr;

constexpr int OCTREE_DEPTH = 1;                // A root with eight leaves
constexpr float UNMOVED_STEPS = 10000.0f;      // Positions compare at 1/10000 of a unit
constexpr int NEVER_FILLED_MAP = 4;            // Looked up for unfiled tags, always empty
constexpr int LIST_BELOW_NONE = 4;             // Tags below -1
constexpr int LIST_OTHER_INSTANCE_TAGS = 6;    // Tags 3, 5, 6 and above
// List 3 (tag -1) is left out, so such a collider is found only in the node it was filed in, not
// from the parent.
constexpr int GATHERED_LISTS[] = {0, 1, 2, 5}; // The lists a parent collects from its children

// value * 10000 truncated toward zero. Truncating in float keeps every finite value in range
// (a float that large is already a whole number), where a cast to an integer could overflow.
float Steps(float value) { return std::trunc(value * UNMOVED_STEPS); }

// Compares whole steps, not distance: 1.00001 and 1.00009 both truncate to 10000 and match, while
// 1.00009 and 1.00011 give 10000 and 10001 and do not. The finite tests are needed because two
// equal infinities, also those from an overflowing product, would otherwise compare as unmoved.
bool SameStep(float a, float b)
{
    const float sa = Steps(a);
    const float sb = Steps(b);
    return std::isfinite(sa) && std::isfinite(sb) && sa == sb;
}

// The live instance records an instanced collider can be filed for: both lists bound it.
int FiledInstanceCount(const C_TransformInstance& transforms, const C_ColliderInstance& colliders)
{
    return static_cast<int>(std::min(transforms.instances.size(), colliders.instanceColliders.size()));
}

// A missing pool counts as empty. The size is read once, so components that f adds are not
// visited, and each index below it must yield a component, since the result is dereferenced
// unchecked.
template <typename T, typename F>
void ForEachInPool(ObjectManager& om, F&& f)
{
    ComponentPoolBase* pool = om.Pool(T::kType);
    const int count = pool ? pool->Size() : 0;
    for (int i = 0; i < count; ++i) f(*om.GetComponent<T>(i));
}

OctreeItem ItemOf(const ShapeSphere& sphere, int object, int instanceIndex)
{
    OctreeItem item;
    item.centre = sphere.Centre();
    item.radius = sphere.radius;
    item.object = object;
    item.instance = instanceIndex;
    return item;
}

// The pool index of the object's component of that type, -1 for none.
int BodySlot(int object, int type)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om ? om->GetObject(object) : nullptr;
    return o ? o->Slot(type) : -1;
}

// The entry names the whole component, not the instance that was filed. A node holding three
// instances of one component therefore gets three equal entries.
OctreeEntry InstanceEntry(const C_ColliderInstance& colliders)
{
    return {colliders.owner, colliders.poolIndex, BodySlot(colliders.owner, CT_RigidBodyInstance)};
}

// The first shape stands for the whole collider when it is filed. Callers leave a collider unfiled
// when this gives null.
const ShapeSphere* BoundingSphere(const std::vector<ShapeEntry>& shapes)
{
    return shapes.empty() ? nullptr : shapes[0].Sphere();
}
} // namespace

int MapOfTag(int tag)
{
    if (tag >= TAG_MAINSHIP && tag <= TAG_ENEMY) return tag;
    return tag == TAG_NONE ? 3 : NEVER_FILLED_MAP;
}

int ListOfTag(int tag)
{
    if (tag >= TAG_MAINSHIP && tag <= TAG_ENEMY) return tag;
    if (tag == TAG_NONE) return 3;
    if (tag < TAG_NONE) return LIST_BELOW_NONE;
    return tag == TAG_INSTANCE_ENEMY ? MAP_INSTANCE_COLLIDERS : LIST_OTHER_INSTANCE_TAGS;
}

bool PositionUnmoved(const Vec3& position, const Vec3& previous)
{
    return SameStep(position.x, previous.x) && SameStep(position.y, previous.y) && SameStep(position.z, previous.z);
}

void OctreeNode::AddEntry(const C_Collider& collider, int tag)
{
    if (tag < TAG_NONE || tag > TAG_ENEMY) return;
    lists[ListOfTag(tag)].push_back({collider.owner, collider.poolIndex, BodySlot(collider.owner, CT_RigidBody)});
}

CollisionManager::CollisionManager() { instance = this; }

// Gives up the global pointer only if it still points here, so destroying an older manager does
// not unhook a newer one.
CollisionManager::~CollisionManager()
{
    if (instance == this) instance = nullptr;
}

CollisionManager* CollisionManager::Instance() { return instance; }

void CollisionManager::AddCollider(const C_Collider& collider, int tag)
{
    if (tag < TAG_NONE || tag > TAG_ENEMY) return;
    maps[MapOfTag(tag)].emplace(collider.owner, collider.poolIndex);
}

void CollisionManager::AddInstanceCollider(const C_ColliderInstance& collider)
{
    if (collider.collisionTag != TAG_INSTANCE_ENEMY) return;
    maps[MAP_INSTANCE_COLLIDERS].emplace(collider.owner, collider.poolIndex);
}

// The nodes themselves stay, as do the node indices stored in the colliders; only maps and entry
// lists are emptied.
void CollisionManager::Clear()
{
    for (ColliderMap& map : maps) map.clear();
    ClearNodeLists();
    Refiled();
}

// Pair indexes remember the refiling number they were built for, so raising the counter outdates
// them all without touching them. The sweep grid has a plain flag instead.
void CollisionManager::Refiled()
{
    ++refiling;
    sweep.valid = false;
}

const OctreeNode* CollisionManager::Node(int index) const
{
    if (index < 0 || index >= static_cast<int>(nodes.size())) return nullptr;
    return &nodes[index];
}

void CollisionManager::BuildOctree()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    // A collider inactive at this start keeps its node index from the last tree otherwise,
    // which would file it into a node of another shape.
    ForgetNodes();
    Vec3 centre;
    float halfSize = DEFAULT_OUTER_RADIUS;
    const int boundary = om->FindObjectIndex("Boundary");
    const C_Transform* transform = om->GetComponentOf<C_Transform>(boundary);
    const C_LevelBoundary* area = om->GetComponentOf<C_LevelBoundary>(boundary);
    // Without a usable boundary (the main menu has none) the pair tests still need a tree.
    if (transform && area && std::isfinite(area->OuterRadius) && area->OuterRadius > 0.0f)
    {
        centre = transform->position;
        halfSize = area->OuterRadius;
    }
    // The pair indexes are sized to the finished tree, one set per node, and everything is marked
    // stale before the new entries go in.
    nodes.clear();
    BuildOctreeNode(centre, halfSize, OCTREE_DEPTH);
    pairIndexes.assign(nodes.size(), {});
    Refiled();
    InsertAllObjects();
}

// Appends the node, then its eight subtrees, and returns the node's index. With depth 1 and half
// size 10000 the root is node 0 and the leaves are nodes 1 to 8, each of half size 5000 and
// centred 5000 from the root on every axis. Depth 0 ends the recursion with a leaf.
int CollisionManager::BuildOctreeNode(const Vec3& centre, float halfSize, int depth)
{
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    nodes[index].centre = centre;
    nodes[index].halfSize = halfSize;
    if (depth - 1 < 0) return index;
    const float offset = halfSize / 2.0f;
    for (int i = 0; i < 8; ++i)
    {
        const Vec3 childCentre(centre.x + ((i & 1) ? offset : -offset), centre.y + ((i & 2) ? offset : -offset),
                               centre.z + ((i & 4) ? offset : -offset));
        const int child = BuildOctreeNode(childCentre, offset, depth - 1);
        // The parent is reached by index again after the call, because the recursion appends to
        // nodes and may move the array, which would leave a reference dangling.
        nodes[index].children[i] = child;
    }
    return index;
}

// Files active objects whether they moved or not. An object with a C_Collider is filed by that
// alone, and its instances are then not looked at. The caller must have checked that the object
// manager exists.
void CollisionManager::InsertAllObjects()
{
    ObjectManager* om = ObjectManager::Instance();
    const int count = om->ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        const GameObject* o = om->GetObject(object);
        if (!o || !o->active) continue;
        if (const C_Collider* collider = om->GetComponentOf<C_Collider>(object))
        {
            if (const ShapeSphere* sphere = BoundingSphere(collider->shapes))
                InsertItem(0, ItemOf(*sphere, object, -1));
            continue;
        }
        const C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(object);
        const C_TransformInstance* transforms = om->GetComponentOf<C_TransformInstance>(object);
        if (!colliders || !transforms) continue;
        const int filed = FiledInstanceCount(*transforms, *colliders);
        for (int i = 0; i < filed; ++i)
        {
            const ShapeSphere* sphere = BoundingSphere(colliders->instanceColliders[i].shapes);
            if (sphere) InsertItem(0, ItemOf(*sphere, object, i));
        }
    }
}

// Walks down while the sphere lies on one side of all three centre planes. With the root at the
// origin, a sphere at (3000, -2000, 500) of radius 100 sets bits 0 and 2 and goes to child 5; with
// radius 600 it crosses the z plane and stays in the root. The outer bounds are not tested, so a
// sphere beyond the play area still lands in the node on its side.
void CollisionManager::InsertItem(int node, const OctreeItem& item)
{
    const float centre[3] = {item.centre.x, item.centre.y, item.centre.z};
    for (;;)
    {
        const OctreeNode& n = nodes[node];
        const float nodeCentre[3] = {n.centre.x, n.centre.y, n.centre.z};
        int child = 0;
        bool straddles = false;
        for (int k = 0; k < 3 && !straddles; ++k)
        {
            const float diff = centre[k] - nodeCentre[k];
            // A sphere that just touches the plane does not straddle it. On a straddle the loop
            // stops early and child is incomplete, so the break below has to test straddles first.
            straddles = item.radius > std::fabs(diff);
            if (diff > 0.0f) child |= 1 << k;
        }
        if (straddles || n.children[child] == NO_OCTREE_NODE) break;
        node = n.children[child];
    }
    OctreeNode& target = nodes[node];
    target.items.push_back(item);
    ObjectManager* om = ObjectManager::Instance();
    if (item.instance < 0)
    {
        C_Collider* collider = om->GetComponentOf<C_Collider>(item.object);
        // Stored even when the tag gets no entry, so the collider still knows its node.
        collider->octreeNode = node;
        target.AddEntry(*collider, collider->collisionTag);
        return;
    }
    C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(item.object);
    colliders->instanceColliders[item.instance].octreeNode = node;
    if (colliders->collisionTag == TAG_INSTANCE_ENEMY)
        target.lists[MAP_INSTANCE_COLLIDERS].push_back(InstanceEntry(*colliders));
}

void CollisionManager::Update()
{
    const RunState* run = RunState::Instance();
    // With a run state change pending the maps are emptied, yet the octree below is still
    // refilled.
    if (run && run->ChangePending())
    {
        for (ColliderMap& map : maps) map.clear();
    }
    // Without an active ship nobody empties the contact maps: a frame that ran and was not
    // cleared is cleared here, so the maps never pile up.
    if (!contactsCleared && !lastUpdatePaused) ClearContactMaps();
    // Reset every frame, so one ClearContacts call covers one Update only. The pause state is
    // stored after the test above, which needs the value of the previous frame.
    contactsCleared = false;
    lastUpdatePaused = RunState::Paused();
    RebuildOctree();
}

void CollisionManager::RebuildOctree()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om || nodes.empty()) return;
    Refiled();
    // Has to come before the filing, since filing only appends and old entries would otherwise be
    // doubled.
    ResetNodes();
    const int count = om->ObjectCount();
    for (int object = 0; object < count; ++object)
    {
        const GameObject* o = om->GetObject(object);
        if (!o || !o->active) continue;
        if (C_Collider* collider = om->GetComponentOf<C_Collider>(object))
        {
            RefileCollider(*om, object, *collider);
            continue;
        }
        C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(object);
        const C_TransformInstance* transforms = om->GetComponentOf<C_TransformInstance>(object);
        if (colliders && transforms) RefileInstances(object, *transforms, *colliders);
    }
    if (nodes[0].IsLeaf()) return;
    // The root gathers before its children do. GatherChildEntries already descends through all
    // levels, so if a child had collected its own children first, the root would receive those
    // entries twice.
    GatherChildEntries(0, 0);
    for (int child : nodes[0].children)
    {
        if (child != NO_OCTREE_NODE) PropagateEntries(child);
    }
}

// An unmoved collider skips the descent and returns to its last node. One without a transform, or
// whose node index is not valid, is filed from the root like a moved one.
void CollisionManager::RefileCollider(ObjectManager& om, int object, C_Collider& collider)
{
    const C_Transform* transform = om.GetComponentOf<C_Transform>(object);
    const bool unmoved = transform && PositionUnmoved(transform->position, transform->previousPosition);
    if (unmoved && Node(collider.octreeNode))
    {
        nodes[collider.octreeNode].AddEntry(collider, collider.collisionTag);
        return;
    }
    if (const ShapeSphere* sphere = BoundingSphere(collider.shapes)) InsertItem(0, ItemOf(*sphere, object, -1));
}

void CollisionManager::RefileInstances(int object, const C_TransformInstance& transforms, C_ColliderInstance& colliders)
{
    const int filed = FiledInstanceCount(transforms, colliders);
    for (int i = 0; i < filed; ++i)
    {
        const InstanceTransform& record = transforms.instances[i];
        // Skipped instances get no entry this frame but keep their last node index, which serves
        // again if they come back unmoved.
        if (!record.active || record.pending) continue;
        InstanceCollider& collider = colliders.instanceColliders[i];
        if (PositionUnmoved(record.position, record.previousPosition))
        {
            // An instance never filed stays unfiled until it moves.
            if (Node(collider.octreeNode) && colliders.collisionTag == TAG_INSTANCE_ENEMY)
                nodes[collider.octreeNode].lists[MAP_INSTANCE_COLLIDERS].push_back(InstanceEntry(colliders));
            continue;
        }
        if (const ShapeSphere* sphere = BoundingSphere(collider.shapes)) InsertItem(0, ItemOf(*sphere, object, i));
    }
}

void CollisionManager::ResetNodes()
{
    for (OctreeNode& node : nodes)
    {
        for (std::vector<OctreeEntry>& list : node.lists) list.clear();
        node.items.clear();
    }
}

void CollisionManager::ClearNodeLists()
{
    for (OctreeNode& node : nodes)
    {
        for (std::vector<OctreeEntry>& list : node.lists) list.clear();
    }
}

// Appends the entries of every node below source to target, leaving the children's own lists as
// they are. Source moves down with the recursion while target stays fixed.
void CollisionManager::GatherChildEntries(int target, int source)
{
    for (int child : nodes[source].children)
    {
        if (child == NO_OCTREE_NODE) continue;
        for (int list : GATHERED_LISTS)
        {
            const std::vector<OctreeEntry>& from = nodes[child].lists[list];
            std::vector<OctreeEntry>& to = nodes[target].lists[list];
            to.insert(to.end(), from.begin(), from.end());
        }
        GatherChildEntries(target, child);
    }
}

// Gathers for this node first and only then for its children, for the same reason as at the root.
// In a two-level tree the root's children are leaves and return at once.
void CollisionManager::PropagateEntries(int node)
{
    if (nodes[node].IsLeaf()) return;
    GatherChildEntries(node, node);
    for (int child : nodes[node].children)
    {
        if (child != NO_OCTREE_NODE) PropagateEntries(child);
    }
}

void CollisionManager::ForgetNodes()
{
    ObjectManager* om = ObjectManager::Instance();
    ForEachInPool<C_Collider>(*om, [](C_Collider& c) { c.octreeNode = NO_OCTREE_NODE; });
    ForEachInPool<C_ColliderInstance>(*om, [](C_ColliderInstance& c) {
        for (InstanceCollider& record : c.instanceColliders) record.octreeNode = NO_OCTREE_NODE;
    });
}

// Setting the flag tells the next Update that this frame's contacts are dealt with. Update calls
// ClearContactMaps directly, so its own clearing leaves the flag alone.
void CollisionManager::ClearContacts()
{
    ClearContactMaps();
    contactsCleared = true;
}

// Goes through the pools rather than the object list, so colliders of inactive objects are emptied
// too.
void CollisionManager::ClearContactMaps()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    ForEachInPool<C_Collider>(*om, [](C_Collider& c) { c.contacts.clear(); });
    ForEachInPool<C_ColliderInstance>(*om, [](C_ColliderInstance& c) {
        for (InstanceCollider& record : c.instanceColliders) record.contacts.clear();
    });
}
