// The instanced collider through the object passes and the octree: one sphere per instance
// record, the tag and its registration, the spheres of live instances, instances against
// colliders and against other instanced objects (from both sides, once per listing), partners
// that are not live or not there, the tag that is never found, pauses and a member spawned
// during the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColliderTestSupport.h"

namespace
{
using C_ColliderInstanceTest = CollidersTest;
} // namespace

TEST_F(C_ColliderInstanceTest, InitializeGivesEachInstanceRecordASphere)
{
    const int swarm = MakeSwarm("Swarm", {Vec3(), Vec3(5, 0, 0), Vec3(10, 0, 0)}, "");
    Start();
    C_ColliderInstance& colliders = InstancesOf(swarm);
    EXPECT_EQ(colliders.instanceCount, 3);
    ASSERT_EQ(colliders.instanceColliders.size(), 3u);
    for (const InstanceCollider& record : colliders.instanceColliders)
    {
        ASSERT_EQ(record.shapes.size(), 1u);
        EXPECT_EQ(record.shapes[0].kind, SHAPE_SPHERE);
    }
    ExpectVec3Near(SphereOf(colliders.instanceColliders[2].shapes).Centre(), Vec3(10, 0, 0));

    // A restart builds new records for the records there are now; old contacts go.
    colliders.instanceColliders[0].contacts[7].push_back(Vec3(1, 0, 0));
    om->GetComponentOf<C_TransformInstance>(swarm)->instances.push_back(LiveInstance(Vec3()));
    om->InitializeAll();
    EXPECT_EQ(colliders.instanceCount, 4);
    ASSERT_EQ(colliders.instanceColliders.size(), 4u);
    EXPECT_TRUE(colliders.instanceColliders[0].contacts.empty());

    // Without instance records there is nothing to collide.
    const int bare = om->CreateObject("Bare", "Bare.json", "", "", "");
    om->AddComponent(bare, CT_ColliderInstance, Json::Value(), Json::Value());
    Start();
    EXPECT_EQ(InstancesOf(bare).instanceCount, 0);
    EXPECT_TRUE(InstancesOf(bare).instanceColliders.empty());
    InstancesOf(bare).versusGroup = {0, 4};
    InstancesOf(bare).UpdateInstanceShapes(0);
    Collide();
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_ColliderInstanceTest, OnlyTagFourIsRegistered)
{
    struct Case
    {
        const char* settings;
        int tag;
        int weaponOwner;
        bool registered;
        const char* line;
    };
    const Case cases[] = {
        {"", 4, 2, true, ""},
        {R"({"CollisionTag": 4, "WeaponOwner": 0})", 4, 0, true, ""},
        {R"({"CollisionTag": 5})", 5, 2, false, ""},
        {R"({"CollisionTag": 0})", 0, 2, false, ""},
        {R"({"CollisionTag": "swarm"})", 4, 2, true,
         R"(JSON: Swarm.json : "CollisionTag" is not an integer, default kept)"},
        {R"({"WeaponOwner": [1]})", 4, 2, true, R"(JSON: Swarm.json : "WeaponOwner" is not an integer, default kept)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        om->UnloadAll();
        Manager().Clear();
        lines.clear();
        const int swarm = MakeSwarm("Swarm", {Vec3()}, c.settings);
        Start();
        EXPECT_EQ(InstancesOf(swarm).collisionTag, c.tag);
        EXPECT_EQ(InstancesOf(swarm).weaponOwner, c.weaponOwner);
        EXPECT_EQ(Manager().Map(MAP_INSTANCE_COLLIDERS).count(swarm), c.registered ? 1u : 0u);
        EXPECT_EQ(lines, LinesOf(c.line));
    }
}

TEST_F(C_ColliderInstanceTest, AxesAreTheInstanceMatrixColumnsAtUnitLength)
{
    const int swarm = MakeSwarm("Swarm", {Vec3()}, "");
    // The level start builds the record's matrix from its rotation and scale.
    RecordOf(swarm, 0).rotation = Vec3(0, 90, 0);
    RecordOf(swarm, 0).scale = Vec3(2, 3, 4);
    Start();
    const InstanceCollider& record = InstancesOf(swarm).instanceColliders[0];
    ExpectVec3Near(Vec3(record.axisX.x, record.axisX.y, record.axisX.z), Vec3(0, 0, 1));
    ExpectVec3Near(Vec3(record.axisY.x, record.axisY.y, record.axisY.z), Vec3(0, 1, 0));
    ExpectVec3Near(Vec3(record.axisZ.x, record.axisZ.y, record.axisZ.z), Vec3(-1, 0, 0));
    EXPECT_EQ(record.axisX.w, 0.0f);
}

TEST_F(C_ColliderInstanceTest, LiveInstancesTakeTheirSpheresFromRecordAndMesh)
{
    const int swarm = MakeSwarm("Swarm", {Vec3(), Vec3(5, 0, 0), Vec3(10, 0, 0)}, "", 2.0f);
    MeshOf(swarm).boundCentre = Vec3(0, 1, 0);
    Start();
    C_ColliderInstance& colliders = InstancesOf(swarm);
    RecordOf(swarm, 0).scale = Vec3(1, 3, 2);
    RecordOf(swarm, 0).model = TranslationMatrix(Vec3(1, 0, 0));
    // An inactive and a pending instance keep the spheres of their last live frame.
    RecordOf(swarm, 1).active = false;
    RecordOf(swarm, 1).model = TranslationMatrix(Vec3(50, 0, 0));
    RecordOf(swarm, 2).pending = true;
    RecordOf(swarm, 2).model = TranslationMatrix(Vec3(50, 0, 0));
    Collide();
    const ShapeSphere& first = SphereOf(colliders.instanceColliders[0].shapes);
    ExpectVec3Near(first.Centre(), Vec3(1, 1, 0));
    EXPECT_EQ(first.centre.w, 1.0f);
    EXPECT_FLOAT_EQ(first.radius, 6.0f); // Radius 2 times the largest scale component
    ExpectVec3Near(SphereOf(colliders.instanceColliders[1].shapes).Centre(), Vec3(5, 1, 0));
    ExpectVec3Near(SphereOf(colliders.instanceColliders[2].shapes).Centre(), Vec3(10, 1, 0));

    // The owner of the object refreshes any instance in range at once (a spawn), and nothing
    // out of range.
    colliders.UpdateInstanceShapes(1);
    ExpectVec3Near(SphereOf(colliders.instanceColliders[1].shapes).Centre(), Vec3(50, 1, 0));
    for (const int outside : {-1, 3, 1 << 30}) colliders.UpdateInstanceShapes(outside);
    // Records other code has cut short bound the refresh too.
    om->GetComponentOf<C_TransformInstance>(swarm)->instances.resize(2);
    colliders.UpdateInstanceShapes(2);
    Collide();
    ExpectVec3Near(SphereOf(colliders.instanceColliders[2].shapes).Centre(), Vec3(10, 1, 0));
}

TEST_F(C_ColliderInstanceTest, InstancesAndCollidersPushEachOtherAndRecordBothSides)
{
    struct Case
    {
        const char* what;
        std::vector<int> swarmVersus;
        const char* shipSettings;
        float instanceForce; // x of instance 0's force
        float shipForce;
        size_t contacts; // On each side, for the other
    };
    const Case cases[] = {
        {"the instance names the ship's tag", {0}, R"({"collisiontag": 0})", -0.5f, 0.5f, 1},
        {"the ship names tag 4", {}, R"({"versusgroup": "4"})", -0.5f, 0.5f, 1},
        {"both", {0}, R"({"versusgroup": "4"})", -1.0f, 1.0f, 2},
        {"neither", {1, 2}, R"({"versusgroup": "1,3,5"})", 0.0f, 0.0f, 0},
        {"no versus group", {}, R"({"collisiontag": 0})", 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        const int swarm = MakeSwarm("Swarm", {Vec3()}, "");
        const int ship = MakeSolid("Ship", Vec3(1.5f, 0, 0), c.shipSettings);
        Start();
        InstancesOf(swarm).versusGroup = c.swarmVersus;
        Collide();
        ExpectVec3Near(InstanceBodyOf(swarm, 0).force, Vec3(c.instanceForce, 0, 0));
        ExpectVec3Near(BodyOf(ship).force, Vec3(c.shipForce, 0, 0));
        // The instance's list carries no state, only its push-outs.
        EXPECT_EQ(InstanceContactsOf(swarm, 0, ship), std::vector<Vec3>(c.contacts, Vec3(-0.5f, 0, 0)));
        EXPECT_EQ(ContactsOf(ship, swarm),
                  std::vector<ColliderContact>(c.contacts, ColliderContact{CONTACT_COLLISION, Vec3(0.5f, 0, 0)}));
    }
}

// An instanced object is listed once per instance filed in the node, and each listing tests
// every instance of it; instances that are not live are left out.
TEST_F(C_ColliderInstanceTest, CollidersMeetAnInstancedObjectOncePerListingOfIt)
{
    struct Case
    {
        const char* what;
        bool secondActive;
        bool secondPending;
        size_t contacts; // The ship's for the swarm
    };
    const Case cases[] = {
        {"two live instances in the node: two listings", true, false, 2},
        {"the second inactive: one listing, the second not tested", false, false, 1},
        {"the second pending: the same", true, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        // Only the first instance touches the ship, until the second is made to.
        const int swarm = MakeSwarm("Swarm", {Vec3(), Vec3(0, 50, 0)}, "");
        const int ship = MakeSolid("Ship", Vec3(1.5f, 0, 0), R"({"versusgroup": "4"})");
        Start();
        if (!c.secondActive || c.secondPending)
        {
            // It keeps a sphere that touches the ship from its last live frame.
            RecordOf(swarm, 1).model = TranslationMatrix(Vec3(3, 0, 0));
            InstancesOf(swarm).UpdateInstanceShapes(1);
            RecordOf(swarm, 1).active = c.secondActive;
            RecordOf(swarm, 1).pending = c.secondPending;
        }
        Collide();
        EXPECT_EQ(ContactsOf(ship, swarm).size(), c.contacts);
        EXPECT_EQ(InstanceContactsOf(swarm, 0, ship).size(), c.contacts);
        EXPECT_TRUE(InstanceContactsOf(swarm, 1, ship).empty());
        ExpectVec3Near(BodyOf(ship).force, Vec3(0.5f * static_cast<float>(c.contacts), 0, 0));
    }
}

TEST_F(C_ColliderInstanceTest, InstancedObjectsNamingEachOtherCollideTwice)
{
    // Only the first instances touch; each object is listed twice in the root.
    const int first = MakeSwarm("First", {Vec3(), Vec3(0, -40, 0)}, "");
    const int second = MakeSwarm("Second", {Vec3(1.5f, 0, 0), Vec3(0, 40, 0)}, "");
    Start();
    InstancesOf(first).versusGroup = {4};
    InstancesOf(second).versusGroup = {4};
    InstanceBodyOf(second, 0).mass = 2.0f;
    Collide();
    // From each side, once per listing of the other.
    EXPECT_EQ(InstanceContactsOf(first, 0, second), std::vector<Vec3>(4, Vec3(-0.5f, 0, 0)));
    EXPECT_EQ(InstanceContactsOf(second, 0, first), std::vector<Vec3>(4, Vec3(0.5f, 0, 0)));
    EXPECT_TRUE(InstanceContactsOf(first, 1, second).empty());
    EXPECT_TRUE(InstanceContactsOf(second, 1, first).empty());
    ExpectVec3Near(InstanceBodyOf(first, 0).force, Vec3(-2.0f, 0, 0));
    ExpectVec3Near(InstanceBodyOf(second, 0).force, Vec3(1.0f, 0, 0));

    // The instances of one object never test each other, and an instance that is not live is
    // skipped although its object is still listed and its last sphere touches.
    RecordOf(first, 0).active = false;
    RecordOf(second, 1).model = TranslationMatrix(Vec3(1.5f, 0.5f, 0));
    Collide();
    EXPECT_TRUE(InstancesOf(second).instanceColliders[0].contacts.empty());
    EXPECT_TRUE(InstancesOf(second).instanceColliders[1].contacts.empty());
    EXPECT_TRUE(InstancesOf(first).instanceColliders[0].contacts.empty());
}

TEST_F(C_ColliderInstanceTest, ATagFiveObjectIsNeverFoundButTestsItsVersusTags)
{
    const int missiles = MakeSwarm("Missiles", {Vec3()}, R"({"CollisionTag": 5})");
    const int swarm = MakeSwarm("Swarm", {Vec3(0, 1.5f, 0)}, "");
    const int ship = MakeSolid("Ship", Vec3(1.5f, 0, 0), R"({"versusgroup": "4,5"})");
    Start();
    InstancesOf(swarm).versusGroup = {4, 5};
    InstancesOf(missiles).versusGroup = {0, 4};
    EXPECT_EQ(Manager().Map(MAP_INSTANCE_COLLIDERS).count(missiles), 0u);
    Collide();
    // Its own tests find the ship and the swarm and record on both sides ...
    EXPECT_EQ(InstanceContactsOf(missiles, 0, ship).size(), 1u);
    EXPECT_EQ(InstanceContactsOf(missiles, 0, swarm).size(), 1u);
    // ... while theirs, naming tags 4 and 5, never find it: one contact each, not two.
    EXPECT_EQ(ContactsOf(ship, missiles).size(), 1u);
    EXPECT_EQ(InstanceContactsOf(swarm, 0, missiles).size(), 1u);
}

TEST_F(C_ColliderInstanceTest, PartnersAndInstancesWithoutTheirPartsAreSkipped)
{
    struct Case
    {
        const char* what;
        size_t bodies;        // The swarm's bodies after the start, of two
        bool withBodies;      // Whether it has a C_RigidBodyInstance at all
        bool disabled;        // The swarm's instanced collider
        size_t shipContacts;  // The ship's for the swarm: it names tag 4, and the swarm lists twice
        size_t swarmContacts; // Instance 0's and 1's for the ship; the swarm names tag 0
    };
    const Case cases[] = {
        {"everything there", 2, true, false, 6, 2}, {"fewer bodies than instances", 1, true, false, 3, 1},
        {"no bodies", 0, true, false, 0, 0},        {"no instanced bodies component", 2, false, false, 0, 0},
        {"disabled", 2, true, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        const int swarm = MakeSwarm("Swarm", {Vec3(), Vec3(0, 0.5f, 0)}, "", 1.0f, c.withBodies);
        const int ship = MakeSolid("Ship", Vec3(1.5f, 0, 0), R"({"versusgroup": "4"})");
        Start();
        if (c.withBodies) om->GetComponentOf<C_RigidBodyInstance>(swarm)->bodies.resize(c.bodies);
        InstancesOf(swarm).versusGroup = {0};
        InstancesOf(swarm).disabled = c.disabled;
        Collide();
        EXPECT_EQ(ContactsOf(ship, swarm).size(), c.shipContacts);
        size_t swarmContacts = 0;
        for (int i = 0; i < 2; ++i) swarmContacts += InstanceContactsOf(swarm, i, ship).size() > 0 ? 1 : 0;
        EXPECT_EQ(swarmContacts, c.swarmContacts);
        // Disabled, it still refreshes its live spheres.
        RecordOf(swarm, 0).model = TranslationMatrix(Vec3(0, 9, 0));
        Collide();
        ExpectVec3Near(SphereOf(InstancesOf(swarm).instanceColliders[0].shapes).Centre(), Vec3(0, 9, 0));
    }
}

TEST_F(C_ColliderInstanceTest, WhilePausedNothingIsRefreshedOrRecorded)
{
    const int swarm = MakeSwarm("Swarm", {Vec3(5, 0, 0)}, "");
    const int ship = MakeSolid("Ship", Vec3(), R"({"versusgroup": "4"})");
    Start();
    InstancesOf(swarm).versusGroup = {0};
    engine.app->run.paused = true;
    RecordOf(swarm, 0).model = TranslationMatrix(Vec3(1.5f, 0, 0));
    Collide();
    ExpectVec3Near(SphereOf(InstancesOf(swarm).instanceColliders[0].shapes).Centre(), Vec3(5, 0, 0));
    EXPECT_TRUE(InstancesOf(swarm).instanceColliders[0].contacts.empty());
    EXPECT_TRUE(ColliderOf(ship).contacts.empty());

    engine.app->run.paused = false;
    Collide();
    EXPECT_EQ(InstanceContactsOf(swarm, 0, ship).size(), 2u);
}

TEST_F(C_ColliderInstanceTest, AMemberSpawnedDuringTheFrameCollidesInIt)
{
    const int swarm = MakeSwarm("Swarm", {Vec3(0, 50, 0), Vec3(0, 60, 0)}, "");
    const int ship = MakeSolid("Ship", Vec3(), "");
    RecordOf(swarm, 1).active = false; // Free for a spawn; filed at the start all the same
    Start();
    InstancesOf(swarm).versusGroup = {0};
    Manager().Update();
    // The swarm's update, before the collision components, revives member 1 at the ship.
    RecordOf(swarm, 1).active = true;
    RecordOf(swarm, 1).model = TranslationMatrix(Vec3(1.5f, 0, 0));
    InstancesOf(swarm).UpdateInstanceShapes(1);
    UpdateColliders();
    EXPECT_EQ(InstanceContactsOf(swarm, 1, ship), std::vector<Vec3>{Vec3(0.5f, 0, 0)});
    EXPECT_EQ(ContactsOf(ship, swarm).size(), 1u);
}

TEST_F(C_ColliderInstanceTest, InstancesMoveApartInTheFrameOfTheContact)
{
    const int swarm = MakeSwarm("Swarm", {Vec3()}, "");
    const int ship = MakeSolid("Ship", Vec3(1.5f, 0, 0), "");
    Start();
    InstancesOf(swarm).versusGroup = {0};
    Manager().Update();
    om->Update(DT);
    // The bodies integrate after the colliders: from rest, each moves by its force.
    ExpectVec3Near(RecordOf(swarm, 0).position, Vec3(-0.5f, 0, 0));
    ExpectVec3Near(TransformOf(ship).position, Vec3(2.0f, 0, 0));
}
