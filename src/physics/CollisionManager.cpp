#include "physics/CollisionManager.h"

namespace
{
CollisionManager* instance = nullptr;
} // namespace

CollisionManager::CollisionManager() { instance = this; }

CollisionManager::~CollisionManager()
{
    if (instance == this) instance = nullptr;
}

CollisionManager* CollisionManager::Instance() { return instance; }

void CollisionManager::Update() {}
void CollisionManager::BuildOctree() {}
void CollisionManager::Clear() {}
