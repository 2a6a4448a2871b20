#pragma once
// CollisionManager: collider maps by collision tag and the octree over the level boundary.
// So far it has only the calls the main loop makes; the maps, the octree and the queries
// arrive with the physics.
#include <map>

// One map per collision tag, from object index to the pool index of its collider.
using ColliderMap = std::map<int, int>;

class CollisionManager
{
public:
    CollisionManager();
    ~CollisionManager();
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    static CollisionManager* Instance();

    void Update();      // Per frame, before the component passes
    void BuildOctree(); // At level start, over the object named "Boundary"
    void Clear();       // At level clear
};
