// Ambient fields without a GL context: the tints of each level, the ten draws a record takes
// at Initialize, recycling onto the sphere and the alpha by distance, the pause, and the
// archetype's count rules (both lists given maxcount, the archetype's own count winning,
// the shorter list bounding the field, missing or refused prefabs, missing lists, bounded
// counts, the same field whichever way InitOnSpawn stands, and a field made while a level runs).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/GameObject.h"
#include "core/GameRandom.h"
#include "core/InstanceCount.h"
#include "core/MathHelpers.h"
#include "graphics/C_Ambient.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/SpaceField.h"
#include "level/LevelManager.h"

namespace
{
// The paths of the archetypes are appended straight to this root, so it has to end in a slash. The
// expected error lines below are built from it as well.
const std::string FIXTURE_ROOT = std::string(CALDRUNE_FIXTURES) + "/dust/";

class C_AmbientTest : public HeadlessObjectsTest
{
protected:
    void SetUp() override
    {
        // UseFixtures reads the level manager out of the running application, so the base has to
        // start that first.
        HeadlessObjectsTest::SetUp();
        UseFixtures();
    }

    void UseFixtures()
    {
        // A plain pointer into the application, which keeps ownership. It has to be fetched again
        // after each restart.
        levels = engine.app->levelManager.get();
        levels->assetRoot = FIXTURE_ROOT;
    }

    // A fresh engine, for cases that must not see each other's objects.
    void Restart()
    {
        // Stopping the engine ends the application that owns the object manager, so om and levels
        // are both taken anew from the next one. Component references and object indices from
        // before a restart must not be used after it.
        engine.Stop();
        engine.StartApplication();
        om = engine.app->objectManager.get();
        UseFixtures();
    }

    // An owner at position with a field of these settings; not loaded.
    int AddField(const std::string& settings, const Vec3& position = Vec3())
    {
        const int object = om->CreateObject("Field", "", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        // Written straight into the component, so the settings string describes the field alone.
        om->GetComponentOf<C_Transform>(object)->position = position;
        // An empty string is not valid JSON to parse. It stands for a null value, which leaves the
        // field with its defaults.
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        om->AddComponent(object, CT_Ambient, config, config);
        return object;
    }

    // Loads and starts every object, as a level load and start do.
    void Start(uint32_t seed = 1)
    {
        // The seed is set between loading and initializing, so the draws made at Initialize start
        // from a known state whatever loading did to the generator.
        om->LoadAll();
        GameSrand(seed);
        om->InitializeAll();
    }

    // Dereferenced without a check, so the object must have come from AddField.
    C_Ambient& FieldOf(int object) { return *om->GetComponentOf<C_Ambient>(object); }
    C_TransformInstance* RecordsOf(int object)
    {
        // The records belong to a separate object, the archetype that the field makes when it
        // loads. This may be asked only after loading, and it is null if the archetype has no such
        // component.
        return om->GetComponentOf<C_TransformInstance>(FieldOf(object).fieldObject);
    }
    C_ColorInstance* ColoursOf(int object) { return om->GetComponentOf<C_ColorInstance>(FieldOf(object).fieldObject); }
    // The index is not checked against the list, so a test has to know the count its settings
    // give.
    InstanceTransform& Record(int object, int i) { return RecordsOf(object)->instances[static_cast<size_t>(i)]; }
    InstanceColor& Colour(int object, int i) { return ColoursOf(object)->colors[static_cast<size_t>(i)]; }

    // Every record and colour of the field, for comparing two runs.
    std::vector<float> Snapshot(int object)
    {
        // Ten floats a record and four a colour, in list order. The runs are compared exactly, so
        // even a difference in rounding counts as a change.
        std::vector<float> values;
        for (const InstanceTransform& r : RecordsOf(object)->instances)
        {
            for (const Vec3& v : {r.position, r.scale, r.rotation}) values.insert(values.end(), {v.x, v.y, v.z});
            values.push_back(r.active ? 1.0f : 0.0f);
        }
        for (const InstanceColor& c : ColoursOf(object)->colors)
            values.insert(values.end(), {c.diffuse.x, c.diffuse.y, c.diffuse.z, c.alpha});
        return values;
    }

    // Not owned. Set by UseFixtures and valid until the next restart.
    LevelManager* levels = nullptr;
};
} // namespace

TEST_F(C_AmbientTest, EachLevelTintsItsRecords)
{
    struct Case
    {
        const char* levelFile;
        Vec3 a;
        Vec3 b;
    };
    // The menu stands for a level without tints of its own and leaves the colours white.
    // Level_Core gives both tints the same value, so there any record counts as having drawn both.
    const Case cases[] = {
        {"Level_Tutorial.json", {2.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 2.0f}},
        {"Level_Rift.json", {1.0f, 2.0f, 1.0f}, {0.8f, 1.5f, 0.8f}},
        {"Level_City.json", {2.0f, 1.3f, 1.7f}, {2.2f, 2.0f, 1.5f}},
        {"Level_Hive.json", {2.0f, 1.8f, 1.1f}, {1.0f, 0.8f, 0.1f}},
        {"Level_Core.json", {0.3f, 0.65f, 0.8f}, {0.3f, 0.65f, 0.8f}},
        {"Level_Race.json", {2.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 2.0f}},
        {"MainMenu.json", {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levelFile);
        // Set before Load, because that is where the field picks its two tints by level.
        engine.app->run.levelFile = c.levelFile;
        const int object = AddField(R"({"json": "Cloud", "maxcount": 20})");
        FieldOf(object).Load();
        ExpectVec3Near(FieldOf(object).tintA, c.a);
        ExpectVec3Near(FieldOf(object).tintB, c.b);
        om->LoadAll();
        // Only this case's field is initialized. Fields from earlier cases are still in the object
        // manager and keep the colours they drew.
        FieldOf(object).Initialize();
        bool sawA = false;
        bool sawB = false;
        for (const InstanceColor& colour : ColoursOf(object)->colors)
        {
            // Exact comparison works because a record takes a tint as it is, without blending or
            // scaling.
            sawA = sawA || colour.diffuse == c.a;
            sawB = sawB || colour.diffuse == c.b;
            EXPECT_TRUE(colour.diffuse == c.a || colour.diffuse == c.b);
        }
        // Twenty records draw both tints.
        EXPECT_TRUE(sawA && sawB);
    }
}

TEST_F(C_AmbientTest, InitializeTakesTenDrawsARecordInOrder)
{
    engine.app->run.levelFile = "Level_Tutorial.json";
    const Vec3 centre(1000.0f, 0.0f, -500.0f);
    const int object = AddField(R"({"json": "Cloud", "maxcount": 4, "radius": 300.0})", centre);
    Start(99);
    // The same seed again, after the field has used its draws. The loop then repeats the sequence
    // by hand and compares the results: three draws for the position, three for the size, three
    // for the angles and one for the tint.
    GameSrand(99);
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        const InstanceTransform& record = Record(object, j);
        const Vec3 position = ScatterInCube(centre, 300.0f);
        // Each draw has its own statement because C++ does not fix the order in which the
        // arguments of one call are evaluated. Sizes run from 7500 to 12500.
        const float width = 7500.0f + RandomBetween(0.0f, 5000.0f);
        const float height = 7500.0f + RandomBetween(0.0f, 5000.0f);
        // The result is dropped, but the draw has to be made. Without it each later value would
        // come from the wrong place in the sequence.
        RandomBetween(0.0f, 5000.0f); // Depth, flattened to 0
        RandomBetween(0.0f, 360.0f);  // About x, always 0
        const float turn = RandomBetween(0.0f, 360.0f);
        RandomBetween(0.0f, 360.0f); // About z, always 0
        // An odd number takes the first tint of the level, (2, 1, 2), and an even one the second.
        const bool odd = GameRand() % 2 == 1;
        EXPECT_TRUE(record.active);
        ExpectVec3Near(record.position, position, 1e-3f);
        ExpectVec3Near(record.scale, Vec3(width, height, 0.0f), 1e-3f);
        // Angles are wrapped towards (0, 360] when the matrices are built.
        EXPECT_NEAR(record.rotation.y == 360.0f ? 0.0f : record.rotation.y, turn, 1e-3f);
        // Records start invisible, and the first Update gives them the alpha for their distance.
        EXPECT_EQ(Colour(object, j).alpha, 0.0f);
        ExpectVec3Near(Colour(object, j).diffuse, odd ? Vec3(2, 1, 2) : Vec3(1, 1, 2));
    }
}

TEST_F(C_AmbientTest, RecordsBeyondTheRadiusMoveOntoTheSphere)
{
    const Vec3 centre(0.0f, 100.0f, 0.0f);
    const float radius = 1000.0f;
    const int object = AddField(R"({"json": "Cloud", "maxcount": 3, "radius": 1000.0})", centre);
    Start();
    // The record on the sphere must stay where it is, so the test for recycling is strictly
    // greater than the radius. The corner record is about 1559 from the centre. Positions are set
    // after Start, since Initialize scatters the records.
    Record(object, 0).position = centre + Vec3(radius, 0, 0);           // Exactly on the sphere
    Record(object, 1).position = centre + Vec3(0, 0, radius + 0.5f);    // Just beyond
    Record(object, 2).position = centre + Vec3(900.0f, 900.0f, 900.0f); // A corner of the cube
    Record(object, 2).active = false;                                   // Recycled whatever its flags
    FieldOf(object).Update(1.0f / 60.0f);
    ExpectVec3Near(Record(object, 0).position, centre + Vec3(radius, 0, 0));
    for (int i = 1; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Measured from the owner, which is off the origin here, so a sphere placed around the
        // origin by mistake would fail.
        EXPECT_NEAR(Length(Record(object, i).position - centre), radius, 1e-2f);
        // At the rim a record is all but invisible.
        EXPECT_NEAR(Colour(object, i).alpha, 0.0f, 1e-5f);
    }
    // The alpha is set from the position after recycling, and sin(pi) in floats is only close to
    // 0, hence the tolerance.
    EXPECT_NEAR(Colour(object, 0).alpha, 0.0f, 1e-5f);
}

TEST(AmbientAlpha, PeaksAtHalfTheRadiusAndNeverGivesNaN)
{
    struct Case
    {
        float distance;
        float radius;
        float expected;
    };
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // The curve is sin(pi * distance / radius) / 3. A quarter of the radius gives about 0.236,
    // half gives the peak of 1/3, and both ends give 0. A radius of zero or below would divide by
    // zero or turn the curve over, so it must give 0, as must NaN and infinity.
    const Case cases[] = {
        {0.0f, 100.0f, 0.0f},         {25.0f, 100.0f, std::sin(MATH_PI / 4.0f) / 3.0f},
        {50.0f, 100.0f, 1.0f / 3.0f}, {100.0f, 100.0f, 0.0f},
        {50.0f, 0.0f, 0.0f},          {50.0f, -10.0f, 0.0f},
        {nan, 100.0f, 0.0f},          {inf, 100.0f, 0.0f},
        {50.0f, nan, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.distance) + " of " + std::to_string(c.radius));
        EXPECT_NEAR(AmbientAlpha(c.distance, c.radius), c.expected, 1e-6f);
    }
}

TEST_F(C_AmbientTest, UpdateSetsTheAlphaByDistance)
{
    const int object = AddField(R"({"json": "Cloud", "maxcount": 2, "radius": 100.0})");
    Start();
    // The owner is at the origin, so x is the distance: 50 of 100 is the peak. The second record
    // sits on the centre, where the curve is 0.
    Record(object, 0).position = Vec3(50, 0, 0);
    Record(object, 1).position = Vec3(0, 0, 0);
    FieldOf(object).Update(1.0f / 60.0f);
    EXPECT_NEAR(Colour(object, 0).alpha, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Colour(object, 1).alpha, 0.0f, 1e-6f);
}

TEST_F(C_AmbientTest, WhilePausedNothingMovesOrFades)
{
    const int object = AddField(R"({"json": "Cloud", "maxcount": 10, "radius": 100.0})");
    Start();
    // Taken after Start, so the alphas are still 0 and any Update that runs will change them.
    const std::vector<float> before = Snapshot(object);
    engine.app->run.paused = true;
    FieldOf(object).Update(1.0f / 60.0f);
    EXPECT_EQ(Snapshot(object), before);
    engine.app->run.paused = false;
    // The same call has to change something once the pause is lifted. This proves that the
    // equality above came from the pause and not from an Update with nothing to do.
    FieldOf(object).Update(1.0f / 60.0f);
    EXPECT_NE(Snapshot(object), before);
}

TEST_F(C_AmbientTest, TheDefaultArchetypeIsTheSpacedustPrefab)
{
    // Replaces the fixture folder before loading, so that the shipped prefab is the one read.
    levels->assetRoot = DEFAULT_ASSET_ROOT;
    const int object = AddField("");
    Start();
    const GameObject* archetype = om->GetObject(FieldOf(object).fieldObject);
    ASSERT_NE(archetype, nullptr);
    EXPECT_EQ(archetype->name, "Spacedust Ambient");
    EXPECT_EQ(archetype->filename, "Spacedust.json");
    EXPECT_EQ(archetype->tag, "dontsave");
    EXPECT_TRUE(archetype->HasComponent(CT_Billboard));
    // The settings give no count, and both lists still have to come out at 150, or the shorter one
    // would cut the field.
    EXPECT_EQ(RecordsOf(object)->instances.size(), 150u);
    EXPECT_EQ(ColoursOf(object)->colors.size(), 150u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_AmbientTest, TheShorterRecordListBoundsTheField)
{
    struct Case
    {
        const char* json;
        size_t records;
        size_t colours;
    };
    // maxcount 12 goes to both lists; the archetype's own "maxcount" wins for its list.
    const Case cases[] = {
        {"Cloud", 12, 12},
        {"CloudFewRecords", 5, 12},
        {"CloudFewColours", 12, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        Restart();
        // The settings ask for 12 in each case, so a list of another length got its count from the
        // archetype's own file. The radius of 10 is small on purpose, for the move below.
        const int object = AddField(std::string(R"({"maxcount": 12, "radius": 10.0, "json": ")") + c.json + "\"}");
        Start();
        ASSERT_EQ(RecordsOf(object)->instances.size(), c.records);
        ASSERT_EQ(ColoursOf(object)->colors.size(), c.colours);
        // At 50 with a radius of 10, a record that belongs to the field has to be recycled. It
        // lands 10 from the centre and so can't still be at 50, which tells moved records from
        // untouched ones.
        for (InstanceTransform& record : RecordsOf(object)->instances) record.position = Vec3(50, 0, 0);
        FieldOf(object).Update(1.0f / 60.0f);
        // A record needs both a transform and a colour. The three cases give 12, 5 and 3.
        const size_t field = std::min(c.records, c.colours);
        for (size_t i = 0; i < c.records; ++i)
        {
            const InstanceTransform& record = RecordsOf(object)->instances[i];
            EXPECT_EQ(record.active, i < field) << i;
            // Records past the field are neither scattered nor recycled.
            EXPECT_EQ(record.position == Vec3(50, 0, 0), i >= field) << i;
        }
        // Initialize sets the alpha of a field's records to 0, so a colour still at 1 was not
        // touched by it or by Update.
        for (size_t i = field; i < c.colours; ++i) EXPECT_EQ(ColoursOf(object)->colors[i].alpha, 1.0f) << i;
    }
}

TEST_F(C_AmbientTest, WithoutBothRecordListsTheFieldIsInertWithOneLine)
{
    struct Case
    {
        const char* json;
        std::string line;
    };
    const Case cases[] = {
        {"Nowhere", "Error | File : " + FIXTURE_ROOT + "data/gameobjects/Nowhere.json not found"},
        // The name check refuses a way out of the prefab folder as a missing file.
        {"../gameobjects/Cloud",
         "Error | File : " + FIXTURE_ROOT + "data/gameobjects/../gameobjects/Cloud.json not found"},
        {"CloudNoColours", "Ambient: CloudNoColours.json has no TransformInstance or no ColorInstance, field inert"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        // Fields from earlier cases are still loaded and are visited again by Start. Comparing
        // with a single line therefore also demands that they do not report a second time.
        lines.clear();
        const int object = AddField(std::string(R"({"json": ")") + c.json + "\"}");
        Start();
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        const int archetype = FieldOf(object).fieldObject;
        // Even without a prefab file there is an object behind fieldObject, so lookups through it
        // remain valid and simply find no component.
        ASSERT_NE(om->GetObject(archetype), nullptr);
        EXPECT_EQ(om->GetComponentOf<C_ColorInstance>(archetype), nullptr);
        // An inert field still gets its updates while the level runs, so Update has to cope with
        // the absent list.
        FieldOf(object).Update(1.0f / 60.0f);
        // An archetype may have one list without the other. Its records must then stay inactive,
        // since they have no colours to go with them.
        if (C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(archetype))
        {
            for (const InstanceTransform& record : records->instances) EXPECT_FALSE(record.active);
        }
    }
}

TEST_F(C_AmbientTest, CountsOutsideTheBoundsAreClampedWithOneLine)
{
    const int negative = AddField(R"({"json": "Cloud", "maxcount": -1})");
    const int huge = AddField(R"({"json": "Cloud", "maxcount": 1000000})");
    FieldOf(negative).Load();
    FieldOf(huge).Load();
    EXPECT_EQ(FieldOf(negative).maxcount, 0);
    // The bounded count, not the one from the settings, is what reaches the archetype's lists.
    EXPECT_EQ(RecordsOf(negative)->maxcount, 0);
    EXPECT_EQ(FieldOf(huge).maxcount, MAX_INSTANCE_COUNT);
    EXPECT_EQ(ColoursOf(huge)->maxcount, MAX_INSTANCE_COUNT);
    // The lines follow the order of the two Load calls. The extra parentheses keep the macro from
    // splitting the list at its commas.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Ambient: \"maxcount\" -1 outside 0..100000, using 0",
                         "Ambient: \"maxcount\" 1000000 outside 0..100000, using 100000",
                     }));
}

TEST_F(C_AmbientTest, TheFieldIsTheSameWhicheverWayInitOnSpawnStands)
{
    std::vector<float> fields[2];
    for (const bool initOnSpawn : {false, true})
    {
        SCOPED_TRACE(initOnSpawn);
        // Both runs begin in a new engine, so the flag is the only thing that differs between
        // them.
        Restart();
        // An emitter loaded earlier in the pass leaves the flag set for the rest of it.
        levels->InitOnSpawn = initOnSpawn;
        const int object = AddField(R"({"json": "Cloud", "maxcount": 8, "radius": 50.0})");
        Start(1234);
        // Loading the field must leave the flag as it found it, because objects loaded later in
        // the same pass depend on it.
        EXPECT_EQ(levels->InitOnSpawn, initOnSpawn);
        ASSERT_EQ(RecordsOf(object)->instances.size(), 8u);
        ASSERT_EQ(ColoursOf(object)->colors.size(), 8u);
        fields[initOnSpawn ? 1 : 0] = Snapshot(object);
    }
    // Equal only if the draws happen after Start has set the seed in both runs. A field filled
    // during loading would have drawn from another state.
    EXPECT_EQ(fields[0], fields[1]);
}

TEST_F(C_AmbientTest, AFieldMadeWhileALevelRunsHasItsRecordsAtOnce)
{
    levels->InitOnSpawn = true;
    const int object = AddField(R"({"json": "Cloud", "maxcount": 6, "radius": 50.0})");
    // What InstantiatePrefab does for an object made while the level runs.
    levels->RunImmediateSteps(object);
    // Neither LoadAll nor InitializeAll has run here, so the records can only come from the
    // immediate steps.
    ASSERT_EQ(RecordsOf(object)->instances.size(), 6u);
    ASSERT_EQ(ColoursOf(object)->colors.size(), 6u);
    for (const InstanceTransform& record : RecordsOf(object)->instances)
    {
        EXPECT_TRUE(record.active);
        // The scatter reaches as far as the radius to each side along an axis, and the owner is at
        // the origin.
        EXPECT_LE(std::fabs(record.position.x), 50.0f);
    }
}
