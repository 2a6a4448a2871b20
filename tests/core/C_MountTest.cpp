/*
 * Checks how C_Mount carries a rider along with a named target object. Each test creates targets
 * and riders from JSON, runs the start sequence that turns the target's name into an index, then
 * updates the manager and compares the rider's transform. The position comes from the offset taken
 * through the target's model matrix, while the angles are copied from the target's Euler rotation.
 * Tests that change a transform or an index do so after the start, or between loading and
 * initializing where that order is the point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/ObjectManager.h"

namespace
{
// Turns go through sine and cosine in floats, so positions are compared with a small margin.
constexpr float TOLERANCE = 1e-4f;
constexpr float DT = 1.0f / 60.0f;

// Works on a bare ObjectManager without an application. Console output is collected in lines, so a
// test can demand silence or an exact number of messages.
class C_MountTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // No application sets up this manager, so its component pools are installed here, before a
        // test adds components.
        InstallComponentPools(om);
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink captures this fixture and must be removed before the fixture is destroyed, or later
    // output would write into a dead object.
    void TearDown() override { Console::SetSink({}); }

    // Returns the object's index. Indices follow the order of creation, which some tests rely on.
    int MakeTarget(const std::string& name, const std::string& transform)
    {
        const int object = om.CreateObject(name, "Target.json", "", "", "");
        om.AddComponent(object, CT_Transform, ParseJson(transform), Json::Value());
        return object;
    }

    // A rider with a mount, and a transform unless told otherwise.
    int MakeRider(const std::string& mount, bool withTransform = true)
    {
        const int object = om.CreateObject("Rider", "Rider.json", "", "", "");
        if (withTransform) om.AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om.AddComponent(object, CT_Mount, ParseJson(mount), Json::Value());
        return object;
    }

    // Load, Initialize and PostInitialize on everything, as a level start does.
    void Start()
    {
        // All objects are loaded before any is initialized, so a mount can find a target whatever
        // the order in which the two were created.
        om.LoadAll();
        om.InitializeAll();
    }

    // Dereferences the lookup without a check, so it may only be called for an object that has the
    // component.
    C_Transform& TransformOf(int object) { return *om.GetComponentOf<C_Transform>(object); }
    C_Mount& MountOf(int object) { return *om.GetComponentOf<C_Mount>(object); }

    ObjectManager om;
    std::vector<std::string> lines;
};
} // namespace

TEST_F(C_MountTest, PlacesTheRiderInTheTargetsSpace)
{
    struct Case
    {
        const char* what;
        const char* target;
        const char* mount;
        Vec3 position;
    };
    // A yaw of 90 degrees takes the offset (0, 0, 10) to (-10, 0, 0), giving x = 1 - 10 = -9. A
    // scale of 2 also doubles the offset: 1 - 20 = -19. A one-element offset [4] counts as (4, 0,
    // 0), and without an offset the target's rotation does not move the rider at all.
    const Case cases[] = {
        {"turned", R"({"position": [1, 2, 3], "rotation": [0, 90, 0]})",
         R"({"target": "Character", "positionOffset": [0, 0, 10]})", Vec3(-9, 2, 3)},
        {"turned and scaled", R"({"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]})",
         R"({"target": "Character", "positionOffset": [0, 0, 10]})", Vec3(-19, 2, 3)},
        {"moved only", R"({"position": [1, 2, 3]})", R"({"target": "Character", "positionOffset": [1, 2, 3]})",
         Vec3(2, 4, 6)},
        {"short offset", R"({"position": [1, 2, 3]})", R"({"target": "Character", "positionOffset": [4]})",
         Vec3(5, 2, 3)},
        {"no offset", R"({"position": [1, 2, 3], "rotation": [40, 50, 60]})", R"({"target": "Character"})",
         Vec3(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes the previous case's objects. Names bind to the first match, so an old
        // "Character" would otherwise win over the new one.
        om.UnloadAll();
        MakeTarget("Character", c.target);
        const int rider = MakeRider(c.mount);
        Start();
        om.Update(DT);
        ExpectVec3Near(TransformOf(rider).position, c.position, TOLERANCE);
    }
    // Valid configurations, the short offset included, produce no console output.
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_MountTest, RiderTakesTheTargetsAnglesAndItsOwnOffset)
{
    const int target = MakeTarget("Character", R"({"position": [1, 2, 3], "rotation": [0, 90, 0]})");
    const int rider = MakeRider(R"({"target": "Character", "rotationOffset": [5, 6, 7]})");
    Start();
    om.Update(DT);
    // The target's angles after their wrap: 0 becomes 360.
    ExpectVec3Near(TransformOf(rider).rotation, Vec3(360, 90, 360), TOLERANCE);
    // The mount's offset is stored in the rider's own rotationOffset and not added to the copied
    // angles, so the two stay separate.
    ExpectVec3Near(TransformOf(rider).rotationOffset, Vec3(5, 6, 7), TOLERANCE);

    // Only the Euler angles: a quaternion-steered target turns the offset point, not the rider.
    C_Transform& t = TransformOf(target);
    // The quaternion is the identity and replaces the 90 degree yaw in the target's model, so the
    // offset is added unturned: 3 + 10 = 13. The rider still receives the Euler angles, which are
    // no longer what steers the target.
    t.useQuaternion = true;
    t.quaternion = Quat(0, 0, 0, 1);
    // The offset is read on every update, so a change after the start takes effect at once.
    MountOf(rider).positionOffset = Vec3(0, 0, 10);
    om.Update(DT);
    ExpectVec3Near(TransformOf(rider).position, Vec3(1, 2, 13), TOLERANCE);
    ExpectVec3Near(TransformOf(rider).rotation, Vec3(360, 90, 360), TOLERANCE);
    EXPECT_FALSE(TransformOf(rider).useQuaternion);
}

TEST_F(C_MountTest, TargetsRotationOffsetTakesPartThroughItsModel)
{
    const int target = MakeTarget("Carrier", R"({"position": [1, 2, 3]})");
    const int rider = MakeRider(R"({"target": "Carrier", "positionOffset": [1, 0, 0]})");
    Start();
    // A quarter turn about Z takes the offset (1, 0, 0) to (0, -1, 0), so y becomes 2 - 1 = 1. The
    // target's rotation itself stays unturned, so only its model can supply this.
    TransformOf(target).rotationOffset = Vec3(0, 0, 90);
    om.Update(DT);
    ExpectVec3Near(TransformOf(rider).position, Vec3(1, 1, 3), TOLERANCE);
}

TEST_F(C_MountTest, NoRotationLeavesTheRidersAngles)
{
    MakeTarget("Character", R"({"rotation": [0, 90, 0]})");
    const int rider = MakeRider(R"({"target": "Character", "bNoRotation": true, "rotationOffset": [5, 6, 7]})");
    Start();
    // Set after the start, and different from both the target's angles and the mount's offset, so
    // that either being written would show. With bNoRotation the configured rotationOffset is
    // ignored too.
    TransformOf(rider).rotation = Vec3(1, 2, 3);
    TransformOf(rider).rotationOffset = Vec3(4, 4, 4);
    om.Update(DT);
    ExpectVec3Near(TransformOf(rider).rotation, Vec3(1, 2, 3), TOLERANCE);
    ExpectVec3Near(TransformOf(rider).rotationOffset, Vec3(4, 4, 4), TOLERANCE);
}

TEST_F(C_MountTest, BindsTheFirstObjectWithTheName)
{
    const int first = MakeTarget("Character", R"({"position": [1, 0, 0]})");
    MakeTarget("Character", R"({"position": [2, 0, 0]})");
    // The search goes by name alone: the inactive first object is chosen over the active second
    // one.
    om.GetObject(first)->active = false;
    const int rider = MakeRider(R"({"target": "Character"})");
    // The name is not resolved when the component is added; -1 means not bound.
    EXPECT_EQ(MountOf(rider).targetIndex, -1);
    Start();
    EXPECT_EQ(MountOf(rider).targetIndex, first);
    // An inactive target still carries the rider.
    om.Update(DT);
    ExpectVec3Near(TransformOf(rider).position, Vec3(1, 0, 0), TOLERANCE);
}

TEST_F(C_MountTest, IndexSetBeforeStartIsKept)
{
    MakeTarget("Character", R"({"position": [1, 0, 0]})");
    const int other = MakeTarget("Other", R"({"position": [0, 7, 0]})");
    const int rider = MakeRider(R"({"target": "Character"})");
    om.LoadAll();
    // Set between loading and initializing, the only gap in which code can choose the target ahead
    // of the name lookup. The lookup runs only when the index is still unset.
    MountOf(rider).targetIndex = other;
    om.InitializeAll();
    EXPECT_EQ(MountOf(rider).targetIndex, other);
    // Loading again does not unbind it.
    MountOf(rider).Load();
    EXPECT_EQ(MountOf(rider).targetIndex, other);
    om.Update(DT);
    ExpectVec3Near(TransformOf(rider).position, Vec3(0, 7, 0), TOLERANCE);
}

TEST_F(C_MountTest, UnboundMountLeavesTheRiderAlone)
{
    // None of these four leads to an object, and the last shows that an offset alone does not move
    // the rider either.
    const char* mounts[] = {R"({"target": "Nobody"})", R"({"target": ""})", "null", R"({"positionOffset": [1, 1, 1]})"};
    for (const char* mount : mounts)
    {
        SCOPED_TRACE(mount);
        om.UnloadAll();
        MakeTarget("Character", R"({"position": [1, 2, 3]})");
        const int rider = MakeRider(mount);
        Start();
        // A position away from the origin, so that a rider wrongly placed at zero plus an offset
        // would be noticed.
        TransformOf(rider).position = Vec3(9, 9, 9);
        om.Update(DT);
        EXPECT_EQ(MountOf(rider).targetIndex, -1);
        ExpectVec3Near(TransformOf(rider).position, Vec3(9, 9, 9), TOLERANCE);
    }
}

TEST_F(C_MountTest, MissingTransformsMakeTheMountDoNothing)
{
    // Target without a transform.
    om.CreateObject("Character", "Bare.json", "", "", "");
    const int rider = MakeRider(R"({"target": "Character", "positionOffset": [0, 0, 10]})");
    // Rider without a transform, on a target that has one.
    MakeTarget("Ship", R"({"position": [1, 2, 3]})");
    const int bareRider = MakeRider(R"({"target": "Ship"})", false);
    // A target index set by code that names no object.
    const int lostRider = MakeRider("{}");
    Start();
    // Set after the start, so no lookup can replace it. The update has to tolerate an index far
    // past the last object.
    MountOf(lostRider).targetIndex = 500;
    TransformOf(rider).position = Vec3(4, 4, 4);
    om.Update(DT);
    om.Update(DT);
    // Binding needs only the name, so both mounts keep their index although a transform is
    // missing; it is the update that skips them.
    EXPECT_EQ(MountOf(rider).targetIndex, 0);
    ExpectVec3Near(TransformOf(rider).position, Vec3(4, 4, 4), TOLERANCE);
    EXPECT_EQ(MountOf(bareRider).targetIndex, 2);
    ExpectVec3Near(TransformOf(lostRider).position, Vec3(0, 0, 0), TOLERANCE);
}

TEST_F(C_MountTest, InactiveRiderWaitsUntilActiveAgain)
{
    const int target = MakeTarget("Character", R"({"position": [1, 2, 3]})");
    const int rider = MakeRider(R"({"target": "Character"})");
    Start();
    // The mount of an inactive object is not updated, so the rider stays at the origin.
    om.GetObject(rider)->active = false;
    om.Update(DT);
    ExpectVec3Near(TransformOf(rider).position, Vec3(0, 0, 0), TOLERANCE);
    TransformOf(target).position = Vec3(5, 5, 5);
    om.GetObject(rider)->active = true;
    // Nothing was stored during the wait: the rider goes straight to where the target is now.
    om.Update(DT);
    ExpectVec3Near(TransformOf(rider).position, Vec3(5, 5, 5), TOLERANCE);
}

TEST_F(C_MountTest, MalformedKeysKeepDefaultsWithOneLine)
{
    struct Case
    {
        const char* mount;
    };
    const Case cases[] = {
        {R"({"target": 3})"},
        {R"({"positionOffset": 5})"},
        {R"({"rotationOffset": "left"})"},
        {R"({"bNoRotation": "yes"})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mount);
        // Cleared per case, because each malformed key must be reported exactly once.
        lines.clear();
        const int rider = MakeRider(c.mount);
        // Only this component is loaded. Riders from earlier cases are still in the manager, but
        // each check uses the newest index.
        MountOf(rider).Load();
        const C_Mount& m = MountOf(rider);
        // Every field is checked in each case, so a bad key must not disturb its neighbours.
        EXPECT_EQ(m.target, "");
        ExpectVec3Near(m.positionOffset, Vec3(0, 0, 0), TOLERANCE);
        ExpectVec3Near(m.rotationOffset, Vec3(0, 0, 0), TOLERANCE);
        EXPECT_FALSE(m.bNoRotation);
        EXPECT_EQ(lines.size(), 1u);
    }
}
