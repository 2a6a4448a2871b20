// Space dust without a GL context: the colour of each level and the "color" override, the
// dust object and its records through both loads, bounded counts, the scatter in its draw
// order, and one speck's recycling and streak (the draw's arithmetic).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/GameObject.h"
#include "core/GameRandom.h"
#include "core/InstanceCount.h"
#include "core/MathHelpers.h"
#include "graphics/C_Spacedust.h"
#include "graphics/SpaceField.h"

namespace
{
// Builds dust owners in a headless engine and checks what loading, initialising and streaking
// leave behind. AddDust gives an owner a transform and a dust that is not loaded yet. Loading it
// creates a second object, whose index the dust keeps in dustObject, and the speck records live on
// that object, so Specks works only after a load. Initialize then scatters the records, which the
// tests check by replaying the same random seed. The streak tests need no engine objects: they
// call StreakSpeck directly with a view matrix and the speck's previous view position, which the
// call updates.
class C_SpacedustTest : public HeadlessObjectsTest
{
protected:
    // An owner at position with a dust of these settings; not loaded.
    int AddDust(const std::string& settings, const Vec3& position = Vec3())
    {
        const int object = om->CreateObject("Dust", "", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->GetComponentOf<C_Transform>(object)->position = position;
        // Empty settings become a null JSON value instead of being parsed, so the dust falls back
        // on its defaults.
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        om->AddComponent(object, CT_Spacedust, config, config);
        return object;
    }

    C_Spacedust& DustOf(int object) { return *om->GetComponentOf<C_Spacedust>(object); }
    std::vector<InstanceTransform>& Specks(int object)
    {
        return om->GetComponentOf<C_TransformInstance>(DustOf(object).dustObject)->instances;
    }

    // Goes through every object and compares whole names, so a second dust object left by a
    // repeated load shows up as a count of 2.
    int CountObjectsNamed(const std::string& name)
    {
        int count = 0;
        for (int i = 0; i < om->ObjectCount(); ++i) count += om->GetObject(i)->name == name ? 1 : 0;
        return count;
    }
};

// The camera looks along negative z with y up, so its axes match the world's and the view
// transform only subtracts eye: from (6, 8, 40) the origin lands at (-6, -8, -40).
Mat4 ViewFrom(const Vec3& eye) { return LookAtMatrix(eye, eye + Vec3(0, 0, -1), Vec3(0, 1, 0)); }
} // namespace

TEST_F(C_SpacedustTest, EachLevelHasItsColourAndColorOverridesIt)
{
    struct Case
    {
        const char* levelFile;
        const char* settings;
        Vec3 expected;
    };
    // A level without a colour of its own gets (0.75, 1.0, 1.5), shown by the main menu and by the
    // lower-case name. Components may exceed 1 and are kept unclamped. The last two rows show the
    // setting winning both over a level's colour and over the fallback.
    const Case cases[] = {
        {"Level_Tutorial.json", "", {1.0f, 0.75f, 1.0f}},
        {"Level_Rift.json", "", {1.0f, 1.2f, 0.75f}},
        {"Level_City.json", "", {1.0f, 0.3f, 0.75f}},
        {"Level_Hive.json", "", {1.0f, 0.8f, 0.1f}},
        {"Level_Core.json", "", {0.3f, 0.7f, 1.2f}},
        {"Level_Race.json", "", {1.0f, 0.75f, 1.0f}},
        {"MainMenu.json", "", {0.75f, 1.0f, 1.5f}},
        {"level_hive.json", "", {0.75f, 1.0f, 1.5f}}, // Names compare exactly
        {"Level_Hive.json", R"({"color": [0.2, 0.4, 0.6]})", {0.2f, 0.4f, 0.6f}},
        {"MainMenu.json", R"({"color": [0.2, 0.4, 0.6]})", {0.2f, 0.4f, 0.6f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.levelFile) + " " + c.settings);
        // Set before the dust is loaded, because the colour is chosen from this name. Objects pile
        // up over the cases, so each check goes through the index of its own case.
        engine.app->run.levelFile = c.levelFile;
        const int object = AddDust(c.settings);
        DustOf(object).Load();
        ExpectVec3Near(DustOf(object).color, c.expected);
    }
}

TEST_F(C_SpacedustTest, LoadMakesOneUnsavedDustObjectWithMaxcountRecords)
{
    const int object = AddDust(R"({"maxcount": 7, "size": 3.0, "radius": 100.0})");
    om->LoadAll();
    const C_Spacedust& dust = DustOf(object);
    const GameObject* holder = om->GetObject(dust.dustObject);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name, "Spacedust");
    EXPECT_EQ(holder->tag, "dontsave");
    EXPECT_EQ(Specks(object).size(), 7u);
    EXPECT_FLOAT_EQ(dust.size, 3.0f);
    EXPECT_FLOAT_EQ(dust.radius, 100.0f);
    EXPECT_GE(dust.modelHandle, 0);

    // Loaded again in the same level (a prefab object loaded at once, then by the level's
    // pass): still the one dust object.
    DustOf(object).Load();
    EXPECT_EQ(CountObjectsNamed("Spacedust"), 1);
    EXPECT_EQ(DustOf(object).dustObject, holder->index);
}

// Only LoadImmediate runs before the first check, so it must create the records by itself.
// Initialize then keeps one previous view position for each of them.
TEST_F(C_SpacedustTest, LoadedAtOnceItsRecordsExistBeforeAnyLevelPass)
{
    const int object = AddDust(R"({"maxcount": 4})");
    DustOf(object).LoadImmediate();
    EXPECT_EQ(Specks(object).size(), 4u);
    DustOf(object).Initialize();
    EXPECT_EQ(DustOf(object).previousViewPositions.size(), 4u);
}

TEST_F(C_SpacedustTest, CountsOutsideTheBoundsAreClampedWithOneLine)
{
    const int negative = AddDust(R"({"maxcount": -5})");
    DustOf(negative).Load();
    EXPECT_EQ(DustOf(negative).maxcount, 0);
    const int huge = AddDust(R"({"maxcount": 2000000000})");
    DustOf(huge).Load();
    EXPECT_EQ(DustOf(huge).maxcount, MAX_INSTANCE_COUNT);
    // Comparing the whole list proves that each bad count is reported once, in load order, and
    // that nothing else was logged.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Spacedust: \"maxcount\" -5 outside 0..100000, using 0",
                         "Spacedust: \"maxcount\" 2000000000 outside 0..100000, using 100000",
                     }));
}

TEST_F(C_SpacedustTest, InitializeScattersEveryRecordInTheCubeZThenYThenX)
{
    const Vec3 centre(100.0f, -50.0f, 20.0f);
    const int object = AddDust(R"({"maxcount": 3, "size": 4.0, "radius": 10.0})", centre);
    om->LoadAll();
    // Seeded after LoadAll, so numbers drawn while loading could not shift the sequence. The
    // second seeding below replays the same numbers for the expected positions.
    GameSrand(77);
    DustOf(object).Initialize();
    GameSrand(77);
    for (const InstanceTransform& speck : Specks(object))
    {
        // One statement for each draw fixes the order z, y, x; as arguments of a single Vec3 call
        // their order would be unspecified in C++. With centre.z at 20 and radius 10, z falls
        // between 10 and 30.
        const float z = centre.z - 10.0f + 20.0f * GameRand01();
        const float y = centre.y - 10.0f + 20.0f * GameRand01();
        const float x = centre.x - 10.0f + 20.0f * GameRand01();
        EXPECT_TRUE(speck.active);
        ExpectVec3Near(speck.position, Vec3(x, y, z), 1e-4f);
        // Depth starts at 0 because a speck has no streak until it moves in view space.
        ExpectVec3Near(speck.scale, Vec3(4.0f, 4.0f, 0.0f));
    }
    EXPECT_EQ(DustOf(object).previousViewPositions, std::vector<Vec3>(3, Vec3()));
}

TEST_F(C_SpacedustTest, NoSpecksWithMaxcountZero)
{
    const int object = AddDust(R"({"maxcount": 0})");
    om->LoadAll();
    om->InitializeAll();
    EXPECT_TRUE(Specks(object).empty());
    EXPECT_TRUE(DustOf(object).previousViewPositions.empty());
}

TEST(SpacedustStreak, SpecksBeyondTheRadiusAreRecycledIntoTheCube)
{
    const float radius = 10.0f;
    const Vec3 centre(5.0f, 0.0f, 0.0f);
    struct Case
    {
        const char* what;
        Vec3 position;
        bool recycled;
    };
    // The centre is at x 5, so x 15 is exactly 10 away and stays, as the test is strictly greater.
    // The corner speck is off by (9, 9, -9): inside the cube on each axis, but about 15.6 from the
    // centre.
    const Case cases[] = {
        {"exactly at the radius", {15.0f, 0.0f, 0.0f}, false},
        {"just beyond", {15.001f, 0.0f, 0.0f}, true},
        // The cube reaches farther than the sphere: a speck scattered into a corner goes again.
        {"in a corner of the cube", {14.0f, 9.0f, -9.0f}, true},
    };
    const Mat4 view = ViewFrom(Vec3(0, 0, 50));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstanceTransform speck = LiveInstance(c.position);
        // Starting from the current view position means no motion, so a speck that is kept ends
        // with zero depth too.
        Vec3 previousView = view.TransformPoint(c.position);
        GameSrand(5);
        StreakSpeck(speck, previousView, centre, radius, view);
        // The same seed lets ScatterInCube draw what StreakSpeck drew, which gives the exact
        // landing place of a recycled speck.
        GameSrand(5);
        const Vec3 expected = c.recycled ? ScatterInCube(centre, radius) : c.position;
        ExpectVec3Near(speck.position, expected);
        // A recycled speck starts afresh where it lands: no streak.
        EXPECT_EQ(speck.scale.z, 0.0f);
        ExpectVec3Near(previousView, view.TransformPoint(expected));
    }
}

TEST(SpacedustStreak, AtRestASpeckIsFlatAndFacesTheCamera)
{
    InstanceTransform speck = LiveInstance(Vec3(1, 2, 3));
    speck.scale = Vec3(25, 25, 0);
    const Mat4 view = ViewFrom(Vec3(0, 0, 40));
    Vec3 previousView = view.TransformPoint(speck.position);
    const Mat4 modelView = StreakSpeck(speck, previousView, Vec3(), 100.0f, view);
    const Vec3 q = view.TransformPoint(speck.position);
    // No rotation is expected: the matrix is built in view space, so the flat square lies in the
    // view's xy plane.
    ExpectMatNear(modelView, TranslationMatrix(q).Multiply(ScaleMatrix(Vec3(25, 25, 0))));
    ExpectVec3Near(previousView, q);
}

TEST(SpacedustStreak, AMovingCameraStretchesTheSpeckAlongItsViewMotion)
{
    InstanceTransform speck = LiveInstance(Vec3(0, 0, 0));
    speck.scale = Vec3(2, 2, 0);
    // The position under the old camera, (0, 0, -40), is the start of the streak; the call below
    // compares it with the position under the new one.
    Vec3 previousView = ViewFrom(Vec3(0, 0, 40)).TransformPoint(speck.position);
    // The camera moves 6 to the right and 8 up: in view space the speck moves (-6, -8, 0).
    const Mat4 view = ViewFrom(Vec3(6, 8, 40));
    const Mat4 modelView = StreakSpeck(speck, previousView, Vec3(), 100.0f, view);
    // The depth is the length of the view motion: the square root of 36 + 64 is 10.
    EXPECT_FLOAT_EQ(speck.scale.z, 10.0f);
    // Model z (the cube's depth) runs along the motion, scaled by its length; the speck sits at q.
    ExpectVec3Near(Vec3(modelView[8], modelView[9], modelView[10]), Vec3(-6, -8, 0), 1e-4f);
    // Elements 12 to 14 hold the translation, which is the current view position and not the
    // midpoint of the motion.
    ExpectVec3Near(Vec3(modelView[12], modelView[13], modelView[14]), Vec3(-6, -8, -40), 1e-4f);
    // The two cross axes keep the size of 2, so motion changes the length of a streak but not its
    // thickness.
    EXPECT_NEAR(Length(Vec3(modelView[0], modelView[1], modelView[2])), 2.0f, 1e-5f);
    EXPECT_NEAR(Length(Vec3(modelView[4], modelView[5], modelView[6])), 2.0f, 1e-5f);
    // The new view position is stored, so the next call measures only the motion since this one.
    ExpectVec3Near(previousView, Vec3(-6, -8, -40), 1e-4f);
}
