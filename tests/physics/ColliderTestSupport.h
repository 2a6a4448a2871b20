#pragma once
// Fixtures shared by the collider tests: solid objects (a transform, mesh bounds, a rigid body
// and a collider), instanced objects (records, mesh bounds, bodies and an instanced collider),
// and one frame of the collision passes as the engine runs them.
#include <json/value.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/CollisionManager.h"

class CollidersTest : public HeadlessObjectsTest
{
protected:
    static constexpr float DT = 1.0f / 60.0f;

    // An object at a point with a transform, a mesh of that bound radius, a rigid body unless
    // told otherwise and a collider of these settings ("" for none). Not started.
    int MakeSolid(const std::string& name, const Vec3& at, const std::string& collider, float radius = 1.0f,
                  bool withBody = true)
    {
        const int object = om->CreateObject(name, name + ".json", "", "", "");
        Json::Value transform(Json::objectValue);
        transform["position"] = Vec3Json(at);
        om->AddComponent(object, CT_Transform, transform, transform);
        AddBareMesh(object, radius);
        if (withBody) om->AddComponent(object, CT_RigidBody, Json::Value(), Json::Value());
        const Json::Value config = collider.empty() ? Json::Value() : ParseJson(collider);
        om->AddComponent(object, CT_Collider, config, config);
        return object;
    }

    // An instanced object with one live record per point (its model a translation there), a
    // mesh of that bound radius, one body per record unless told otherwise and an instanced
    // collider of these settings. Not started.
    int MakeSwarm(const std::string& name, const std::vector<Vec3>& at, const std::string& collider,
                  float radius = 1.0f, bool withBodies = true)
    {
        const int object = om->CreateObject(name, name + ".json", "", "", "");
        om->AddComponent(object, CT_TransformInstance, Json::Value(), Json::Value());
        for (const Vec3& p : at)
        {
            InstanceTransform record = LiveInstance(p);
            record.model = TranslationMatrix(p);
            om->GetComponentOf<C_TransformInstance>(object)->instances.push_back(record);
        }
        AddBareMesh(object, radius);
        if (withBodies) om->AddComponent(object, CT_RigidBodyInstance, Json::Value(), Json::Value());
        const Json::Value config = collider.empty() ? Json::Value() : ParseJson(collider);
        om->AddComponent(object, CT_ColliderInstance, config, config);
        return object;
    }

    // A mesh that names no model, so it keeps the bounds the test gives it.
    C_Mesh& AddBareMesh(int object, float radius = 1.0f)
    {
        const Json::Value config = ParseJson(R"({"mesh": ""})");
        C_Mesh& mesh = *om->GetComponent<C_Mesh>(om->AddComponent(object, CT_Mesh, config, config));
        mesh.boundRadius = radius;
        return mesh;
    }

    // The level start: every object loaded and started, then the octree built (no "Boundary":
    // the default root at the origin, so objects near it straddle the centre planes and all
    // meet in the root).
    // afterLoad runs between the loads and the starts (to set what Load reads from the models).
    void Start(const std::function<void()>& afterLoad = {})
    {
        LoadKeepingInstanceRecords(*om);
        if (afterLoad) afterLoad();
        om->InitializeAll();
        Manager().BuildOctree();
    }

    // The collision part of one frame: the refiling, then the instanced colliders' and the
    // colliders' updates in pool order on active objects. The bodies do not integrate, so
    // their forces show what the pair tests did.
    void Collide()
    {
        Manager().Update();
        UpdateColliders();
    }
    // The instanced colliders' and colliders' updates alone, on the nodes as last filed.
    void UpdateColliders()
    {
        UpdatePool<C_ColliderInstance>();
        UpdatePool<C_Collider>();
    }

    CollisionManager& Manager() { return *CollisionManager::Instance(); }
    C_Collider& ColliderOf(int object) { return *om->GetComponentOf<C_Collider>(object); }
    C_RigidBody& BodyOf(int object) { return *om->GetComponentOf<C_RigidBody>(object); }
    C_Transform& TransformOf(int object) { return *om->GetComponentOf<C_Transform>(object); }
    C_Mesh& MeshOf(int object) { return *om->GetComponentOf<C_Mesh>(object); }
    C_ColliderInstance& InstancesOf(int object) { return *om->GetComponentOf<C_ColliderInstance>(object); }
    InstanceBody& InstanceBodyOf(int object, int i)
    {
        return om->GetComponentOf<C_RigidBodyInstance>(object)->bodies[i];
    }
    InstanceTransform& RecordOf(int object, int i)
    {
        return om->GetComponentOf<C_TransformInstance>(object)->instances[i];
    }
    const ShapeSphere& SphereOf(const std::vector<ShapeEntry>& shapes, size_t entry = 0)
    {
        return *shapes.at(entry).Sphere();
    }

    // The contacts a collider holds for another object, empty when none.
    std::vector<ColliderContact> ContactsOf(int object, int other)
    {
        const ContactMap& map = ColliderOf(object).contacts;
        const auto found = map.find(other);
        return found == map.end() ? std::vector<ColliderContact>{} : found->second;
    }
    // The push-outs an instance holds for another object, empty when none.
    std::vector<Vec3> InstanceContactsOf(int object, int i, int other)
    {
        const auto& map = InstancesOf(object).instanceColliders.at(i).contacts;
        const auto found = map.find(other);
        return found == map.end() ? std::vector<Vec3>{} : found->second;
    }

private:
    static Json::Value Vec3Json(const Vec3& v)
    {
        Json::Value out(Json::arrayValue);
        out.append(v.x);
        out.append(v.y);
        out.append(v.z);
        return out;
    }

    template <typename T>
    void UpdatePool()
    {
        ComponentPoolBase* pool = om->Pool(T::kType);
        const int count = pool ? pool->Size() : 0;
        for (int i = 0; i < count; ++i)
        {
            T* component = om->GetComponent<T>(i);
            const GameObject* o = om->GetObject(component->owner);
            if (o && o->active) component->Update(DT);
        }
    }
};

inline bool operator==(const ColliderContact& a, const ColliderContact& b)
{
    return a.state == b.state && a.vector == b.vector;
}
