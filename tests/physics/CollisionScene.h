#pragma once
// CollisionScene: random scenes of solid spheres for the collision tests, drawn from the
// game's 15-bit generator, so one seed always gives one scene on every platform.
//
// A scene is a "Boundary" at the origin and bodies placed in the octree's leaves, across or
// exactly on its centre planes, and outside the play area, each with a tag and a versus
// group drawn from the filed tags (and now and then one that finds nothing). A body is a
// Transform (its uniform scale is the sphere's radius), a Mesh of unit bounds, a Collider and,
// unless drawn without one, a RigidBody. Positions and radii lie on a 1/16 grid, so a body
// that touches a plane touches it exactly and every move is a move at 1/10000.
#include <json/value.h>

#include <string>
#include <vector>

#include "core/ComponentType.h"
#include "core/GameRandom.h"
#include "core/ObjectManager.h"
#include "physics/CollisionManager.h"

namespace collisionscene
{
constexpr int GRID = 16; // Positions and radii are whole sixteenths

// One body as drawn.
struct SceneBody
{
    Vec3 position;
    float radius = 1.0f;
    Vec3 rotation; // Degrees; turns the box detail
    int tag = TAG_ASTEROIDS;
    std::string versus; // "versusgroup", possibly empty
    bool box = false;   // A box detail ("shapetype" 0)
    bool rigid = true;  // Has a RigidBody
    float mass = 1.0f;
    float drag = 0.2f;
};

// A whole number of sixteenths in [lo, hi].
inline float Grid(float lo, float hi)
{
    const int steps = static_cast<int>((hi - lo) * GRID);
    return lo + static_cast<float>(GameRand() % (steps + 1)) / GRID;
}
inline float Sign() { return GameRand() % 2 ? 1.0f : -1.0f; }

// One coordinate of a body of that radius: in a leaf, across its plane, exactly touching it,
// or outside the play area.
inline float Coordinate(float radius, float outerRadius)
{
    const int kind = GameRand() % 10;
    if (kind < 5) return Sign() * Grid(radius, outerRadius);
    if (kind < 8) return Grid(-radius, radius);
    if (kind < 9) return Sign() * radius;
    return Sign() * Grid(outerRadius, outerRadius * 1.5f);
}

inline Vec3 Place(float radius, float outerRadius)
{
    const float x = Coordinate(radius, outerRadius);
    const float y = Coordinate(radius, outerRadius);
    return Vec3(x, y, Coordinate(radius, outerRadius));
}

// A filed tag mostly; now and then tag 3, which is never found but tests others.
inline int DrawTag()
{
    static const int TAGS[] = {TAG_MAINSHIP,  TAG_ASTEROIDS, TAG_ENEMY, TAG_NONE,    TAG_MAINSHIP,
                               TAG_ASTEROIDS, TAG_ENEMY,     TAG_NONE,  TAG_INSTANCE};
    return TAGS[GameRand() % 9];
}

// Each filed tag with even odds, in a drawn order; now and then a tag that finds nothing.
inline std::string DrawVersus()
{
    static const int TAGS[] = {TAG_MAINSHIP, TAG_ASTEROIDS, TAG_ENEMY, TAG_NONE};
    std::string text;
    const int first = GameRand() % 4;
    for (int k = 0; k < 4; ++k)
    {
        if (GameRand() % 2) continue;
        if (!text.empty()) text += ",";
        text += std::to_string(TAGS[(first + k) % 4]);
    }
    if (GameRand() % 8 == 0) text += text.empty() ? "5" : ",-2";
    return text;
}

inline std::vector<SceneBody> DrawScene(int count, float outerRadius, float largestRadius)
{
    std::vector<SceneBody> bodies(static_cast<size_t>(count));
    for (SceneBody& b : bodies)
    {
        b.radius = Grid(0.5f, largestRadius);
        b.position = Place(b.radius, outerRadius);
        b.tag = DrawTag();
        b.versus = DrawVersus();
        b.box = GameRand() % 4 == 0;
        if (b.box) b.rotation = Vec3(Grid(0, 90), Grid(0, 90), 0);
        b.rigid = GameRand() % 10 != 0;
        b.mass = Grid(1, 4);
        b.drag = Grid(0.0625f, 0.5f);
    }
    return bodies;
}

inline Json::Value Vector(const Vec3& v)
{
    Json::Value out(Json::arrayValue);
    out.append(v.x);
    out.append(v.y);
    out.append(v.z);
    return out;
}

// The "Boundary" and the bodies' objects, in order; returns the bodies' object indices. The
// caller starts the level (LoadAll, InitializeAll, BuildOctree).
inline std::vector<int> CreateScene(ObjectManager& om, const std::vector<SceneBody>& bodies, float outerRadius)
{
    const int boundary = om.CreateObject("Boundary", "Boundary.json", "", "", "");
    om.AddComponent(boundary, CT_Transform, Json::Value(), Json::Value());
    Json::Value area;
    area["OuterRadius"] = outerRadius;
    om.AddComponent(boundary, CT_LevelBoundary, area, area);
    std::vector<int> objects;
    for (const SceneBody& b : bodies)
    {
        const int object = om.CreateObject("Body", "Body.json", "", "", "");
        Json::Value transform;
        transform["position"] = Vector(b.position);
        transform["scale"] = Vector(Vec3(b.radius, b.radius, b.radius));
        transform["rotation"] = Vector(b.rotation);
        om.AddComponent(object, CT_Transform, transform, transform);
        om.AddComponent(object, CT_Mesh, Json::Value(), Json::Value());
        Json::Value collider;
        collider["collisiontag"] = b.tag;
        collider["versusgroup"] = b.versus;
        if (b.box) collider["shapetype"] = 0;
        om.AddComponent(object, CT_Collider, collider, collider);
        if (b.rigid)
        {
            Json::Value body;
            body["mass"] = b.mass;
            body["drag_coefficient"] = b.drag;
            om.AddComponent(object, CT_RigidBody, body, body);
        }
        objects.push_back(object);
    }
    return objects;
}
} // namespace collisionscene
