#include "physics/CollisionManager.h"

namespace
{
CollisionManager* instance = nullptr;
} // namespace

int MapOfTag(int tag)
{
    (void)tag;
    return 4;
}
int ListOfTag(int tag)
{
    (void)tag;
    return 6;
}
bool PositionUnmoved(const Vec3& position, const Vec3& previous)
{
    (void)position;
    (void)previous;
    return false;
}
void OctreeNode::AddEntry(const C_Collider& collider, int tag)
{
    (void)collider;
    (void)tag;
}

CollisionManager::CollisionManager() { instance = this; }

CollisionManager::~CollisionManager()
{
    if (instance == this) instance = nullptr;
}

CollisionManager* CollisionManager::Instance() { return instance; }

void CollisionManager::AddCollider(const C_Collider& collider, int tag)
{
    (void)collider;
    (void)tag;
}
void CollisionManager::AddInstanceCollider(const C_ColliderInstance& collider) { (void)collider; }
void CollisionManager::Update() {}
void CollisionManager::BuildOctree() {}
void CollisionManager::Clear() {}
void CollisionManager::RebuildOctree() {}
void CollisionManager::ClearContacts() {}
const OctreeNode* CollisionManager::Node(int index) const
{
    (void)index;
    return nullptr;
}
