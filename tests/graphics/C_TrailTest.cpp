// Trails without GL: the capacity from "maxsegment" and its bound, the recording cadence at
// 60 updates a second, the strip and its taper after each recording, the ribbons of instances
// (with cross), the inert cases (one sample, maxcount 0, pending, paused, not emitting), long
// frames and non-finite positions, the index list growing with the capacity, the shipped
// trail prefabs, and strips rebuilt in the storage they already have.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Particle.h"
#include "graphics/C_Trail.h"
#include "level/LevelManager.h"

namespace
{
// Sets up a level with one trail object, moves its transform or instance records, steps Update by
// hand and inspects the result. Each recording adds two samples per live source to that source's
// ribbon, and the samples become the vertex strip that DrawCount measures against the shared index
// list. With cross, a second set of ribbons follows the first, so source i also feeds ribbon i
// plus the source count. Make unloads the level before building the next one, so references taken
// earlier must not be used after it.
constexpr float FRAME = 1.0f / 60.0f;

// Holds the index of the current object, which Make replaces. The accessors look the component up
// on each call, so they follow the newest object without any reset.
class C_TrailTest : public HeadlessObjectsTest
{
protected:
    // A level of one started object with a trail of these settings, a transform unless told
    // otherwise, and instance records when instances is 0 or more.
    C_Trail& Make(const std::string& settings, bool withTransform = true, int instances = -1)
    {
        om->UnloadAll();
        object = om->CreateObject("Streak", "", "", "", "");
        if (withTransform) om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        // Zero and -1 differ: 0 adds an instance component with no records, while -1 leaves the
        // component out and the trail has only the object's transform to follow.
        if (instances >= 0)
        {
            Json::Value records;
            records["maxcount"] = instances;
            om->AddComponent(object, CT_TransformInstance, records, records);
        }
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        om->AddComponent(object, CT_Trail, config, config);
        om->LoadAll();
        om->InitializeAll();
        return Trail();
    }

    C_Trail& Trail() { return *om->GetComponentOf<C_Trail>(object); }
    C_Transform& Transform() { return *om->GetComponentOf<C_Transform>(object); }
    std::vector<InstanceTransform>& Records() { return om->GetComponentOf<C_TransformInstance>(object)->instances; }
    // Counts samples, not recordings: one recording of one source adds 2.
    int Samples(int ribbon) { return Trail().ribbons[static_cast<size_t>(ribbon)].samples.Size(); }
    const std::vector<MeshVertex>& Vertices(int ribbon)
    {
        return Trail().ribbons[static_cast<size_t>(ribbon)].vertices;
    }

    // Every ribbon's draw stays within its strip and the element buffer, whose indices are 0, 1, ...
    void ExpectIndicesInRange()
    {
        C_Trail& trail = Trail();
        // Checked first because the loop below reads indexList up to the draw count. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_GE(static_cast<int>(trail.indexList.size()), trail.indexBufferCount);
        for (int r = 0; r < static_cast<int>(trail.ribbons.size()); ++r)
        {
            const int count = trail.DrawCount(r);
            EXPECT_LE(count, static_cast<int>(Vertices(r).size()));
            EXPECT_LE(count, trail.indexBufferCount);
            for (int i = 0; i < count; ++i) EXPECT_EQ(trail.indexList[static_cast<size_t>(i)], unsigned(i));
        }
    }

    int object = -1;
};
} // namespace

TEST_F(C_TrailTest, CapacityIsTwiceMaxsegmentWithinItsBound)
{
    struct Case
    {
        const char* settings;
        int capacity;
        const char* line;
    };
    // Each segment takes two samples, so the default of 30 gives 60 and the bound of 1000 gives
    // 2000. A null value counts as a missing key, and 0 is accepted without a message.
    const Case cases[] = {
        {"", 60, ""},
        {R"({"maxsegment": 30})", 60, ""},
        {R"({"maxsegment": 0})", 0, ""},
        {R"({"maxsegment": null})", 60, ""},
        {R"({"maxsegment": -5})", 0, "Trail: \"maxsegment\" -5 outside 0..1000, using 0"},
        {R"({"maxsegment": 2000000000})", 2 * MAX_TRAIL_SEGMENTS,
         "Trail: \"maxsegment\" 2000000000 outside 0..1000, using 1000"},
    };
    for (const Case& c : cases)
    {
        // Messages gather over repeated Make calls, so the list is emptied for each case to be
        // compared alone.
        lines.clear();
        C_Trail& trail = Make(c.settings);
        EXPECT_EQ(trail.sampleCapacity, c.capacity) << c.settings;
        EXPECT_EQ(trail.indexList.size(), size_t(c.capacity)) << c.settings;
        EXPECT_EQ(trail.indexBufferCount, c.capacity) << c.settings;
        EXPECT_EQ(lines, LinesOf(c.line)) << c.settings;
        ExpectIndicesInRange();
    }

    // Loading "maxsegment" 10 again gives 20; a load without the key keeps it.
    C_Trail& trail = Make(R"({"maxsegment": 30})");
    trail.config = ParseJson(R"({"maxsegment": 10})");
    trail.Load();
    EXPECT_EQ(trail.sampleCapacity, 20);
    trail.config = Json::Value();
    trail.Load();
    EXPECT_EQ(trail.sampleCapacity, 20);
    EXPECT_EQ(trail.indexList.size(), 20u);
}

TEST_F(C_TrailTest, KeysAreReadAndNeverWritten)
{
    C_Trail& trail = Make(R"({"interval": 0.1, "width": 3, "taper": 0.5, "noise": 0.25, "cross": true,
                              "color": [0.2, 0.4, 0.6]})");
    EXPECT_FLOAT_EQ(trail.interval, 0.1f);
    EXPECT_FLOAT_EQ(trail.width, 3.0f);
    EXPECT_FLOAT_EQ(trail.taper, 0.5f);
    EXPECT_FLOAT_EQ(trail.noise, 0.25f);
    EXPECT_TRUE(trail.cross);
    ExpectVec3Near(trail.color, Vec3(0.2f, 0.4f, 0.6f));
    // No "texture" key was given, so the handle keeps its "none" value and, as checked below, no
    // message is logged.
    EXPECT_EQ(trail.textureHandle, -1);
    EXPECT_TRUE(trail.Serialize(false).isNull());
    EXPECT_TRUE(lines.empty());

    // A name that fails the asset-name check reads as a missing texture and loads nothing.
    for (const char* name : {"../../etc/x.png", "/abs.png", "trail.bmp"})
    {
        lines.clear();
        // Setting the name through a JSON value leaves the quoting to the library, whatever
        // characters the name holds.
        Json::Value settings;
        settings["texture"] = name;
        C_Trail& named = Make(settings.toStyledString());
        EXPECT_EQ(named.textureHandle, -1) << name;
        EXPECT_EQ(lines, NotReadLines("textures/", name, "Texture not found")) << name;
    }
}

TEST_F(C_TrailTest, RecordsOnEveryFourthUpdateAtSixtyPerSecond)
{
    struct Case
    {
        const char* settings;
        float timeScale;
        std::vector<int> samplesAfterEachUpdate;
    };
    // A recording puts the timer back to 0 and the next update reads that 0, so recordings fall on
    // updates 4, 8 and 12. Interval 0 records on every update. At half speed the timer moves 1/120
    // per update and reaches 0.05 on the seventh; at speed 0 it never gets there.
    const Case cases[] = {
        // The timer reads 0, 1/60, 2/60, then 0.05 (not below the interval) and records.
        {R"({"interval": 0.05})", 1.0f, {0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6}},
        {R"({"interval": 0})", 1.0f, {2, 4, 6, 8, 10, 12}},
        {R"({"interval": 0.05})", 0.5f, {0, 0, 0, 0, 0, 0, 2, 2}},
        {R"({"interval": 0.05})", 0.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Update is always passed the unscaled FRAME; the scale is taken from the frame timer.
        engine.app->frameTimer->timeScale = c.timeScale;
        Make(c.settings);
        for (size_t u = 0; u < c.samplesAfterEachUpdate.size(); ++u)
        {
            Trail().Update(FRAME);
            EXPECT_EQ(Samples(0), c.samplesAfterEachUpdate[u])
                << c.settings << " x" << c.timeScale << ", update " << u + 1;
        }
    }
}

TEST_F(C_TrailTest, StripFollowsThePathAndTapersAfterEachRecording)
{
    // Two segments; the object moves 1 along z per update, its local X is world X.
    Make(R"({"maxsegment": 2, "width": 10, "taper": 0.9})");
    struct Row
    {
        int update;                   // 1-based
        std::vector<float> z;         // Of each vertex pair, oldest first
        std::vector<float> halfWidth; // x of each pair's first vertex (the second is its negation)
    };
    const float w = 10.0f;
    // A sample starts at width 10 and is already tapered in the update that records it, so it
    // shows 9 at update 4, 8.1 at update 5 and about 6.56 at update 7. Every update tapers, not
    // only those that record. At update 12 the pair from update 8 has been tapered five times,
    // which gives about 5.9.
    const Row rows[] = {
        {3, {}, {}},
        {4, {4}, {w * 0.9f}},
        {5, {4}, {w * 0.81f}},
        {7, {4}, {w * std::pow(0.9f, 4.0f)}},
        {8, {4, 8}, {w * std::pow(0.9f, 5.0f), w * 0.9f}},
        // Full: the oldest pair goes.
        {12, {8, 12}, {w * std::pow(0.9f, 5.0f), w * 0.9f}},
    };
    int update = 0;
    // The update counter runs on from row to row, so the rows must stay in rising order of update.
    for (const Row& row : rows)
    {
        while (update < row.update)
        {
            ++update;
            // Moved before Update, which samples the current position, so z equals the number of
            // the update that recorded it.
            Transform().position = Vec3(0, 0, float(update));
            Trail().Update(FRAME);
        }
        const std::vector<MeshVertex>& strip = Vertices(0);
        // Stops here on a wrong size, since the loop below indexes the strip by the expected
        // number of pairs.
        ASSERT_EQ(strip.size(), row.z.size() * 2) << "update " << row.update;
        for (size_t p = 0; p < row.z.size(); ++p)
        {
            // v goes by the place in the strip, not by the sample: the pair at z 8 has 0.9 at
            // update 8, but 0.1 at update 12 once it is the oldest.
            const float v = p % 2 == 0 ? 0.1f : 0.9f;
            ExpectVec3Near(strip[2 * p].position, Vec3(row.halfWidth[p], 0, row.z[p]), 1e-4f);
            ExpectVec3Near(strip[2 * p + 1].position, Vec3(-row.halfWidth[p], 0, row.z[p]), 1e-4f);
            EXPECT_EQ(strip[2 * p].uv[0], 0.0f);
            EXPECT_EQ(strip[2 * p + 1].uv[0], 1.0f);
            EXPECT_EQ(strip[2 * p].uv[1], v);
        }
        ExpectIndicesInRange();
    }
}

TEST_F(C_TrailTest, LongFramesNeverGiveNegativeWidths)
{
    // The factor falls in a straight line with the frame time, from 0.9 at 1/60 s to 0 at 1/6 s.
    // At 0.1 s it is 0.4, but 0.25 s would give -0.5 and 0.5 s would give -2, so those two need
    // the floor at 0.
    for (const float dt : {0.1f, 0.25f, 0.5f})
    {
        Make(R"({"interval": 0, "width": 4, "taper": 0.9})");
        for (int u = 0; u < 5; ++u)
        {
            Transform().position = Vec3(0, 0, float(u));
            Trail().Update(dt);
            const TrailSampleQueue& samples = Trail().ribbons[0].samples;
            for (int i = 0; i < samples.Size(); ++i) EXPECT_GE(samples.At(i).width, 0.0f) << dt;
        }
        // Beyond 1/6 s the factor would be negative: every edge collapses onto the path.
        if (dt < 1.0f / 6.0f) continue;
        // The object moves only along z and its edges spread along x, so x at 0 means both edges
        // lie on the path.
        for (const MeshVertex& vertex : Vertices(0)) EXPECT_EQ(vertex.position.x, 0.0f) << dt;
    }
}

TEST_F(C_TrailTest, EveryInstanceFeedsItsOwnRibbonsAndCrossAddsItsLocalY)
{
    // Taper 1 keeps the widths at exactly 1, so the vertices can be compared without decay. There
    // is no transform, so only the records feed the ribbons.
    Make(R"({"interval": 0, "cross": true, "width": 1, "taper": 1})", false, 20);
    EXPECT_EQ(Trail().ribbonCount, 40);
    ASSERT_EQ(Trail().ribbons.size(), 40u);
    InstanceTransform& record = Records()[3];
    record = LiveInstance(Vec3(5, 6, 7));
    record.axisX = Vec3(0, 0, 4);
    record.axisY = Vec3(0, 2, 0);
    for (int u = 0; u < 2; ++u) Trail().Update(FRAME);
    // Two updates give 4 samples to ribbon 3 and to its cross ribbon, 3 + 20 = 23. The other 19
    // records are not live and leave their ribbons empty.
    for (int r = 0; r < 40; ++r) EXPECT_EQ(Samples(r), r == 3 || r == 23 ? 4 : 0) << "ribbon " << r;
    // The axis has length 4 but the edge is only 1 from the path: axes are normalised before the
    // width is applied, so a scaled instance does not widen its trail.
    ExpectVec3Near(Vertices(3)[0].position, Vec3(5, 6, 8));
    ExpectVec3Near(Vertices(3)[1].position, Vec3(5, 6, 6));
    ExpectVec3Near(Vertices(23)[0].position, Vec3(5, 7, 7));
    ExpectVec3Near(Vertices(23)[1].position, Vec3(5, 5, 7));
    ExpectIndicesInRange();

    // A source that retires has both its ribbons emptied at the next recording, strips included.
    record.pending = true;
    Trail().Update(FRAME);
    EXPECT_EQ(Samples(3) + Samples(23), 0);
    EXPECT_TRUE(Vertices(3).empty() && Vertices(23).empty());

    // Without instances, cross gives the object's own second ribbon along its local Y.
    Make(R"({"interval": 0, "cross": true, "width": 1, "taper": 1})");
    // The object itself counts as the one source, doubled by cross. The record reference from the
    // first half is no longer usable here, as Make has unloaded its level.
    EXPECT_EQ(Trail().ribbonCount, 2);
    Trail().Update(FRAME);
    ExpectVec3Near(Vertices(0)[0].position, Vec3(1, 0, 0));
    ExpectVec3Near(Vertices(1)[0].position, Vec3(0, 1, 0));
}

TEST_F(C_TrailTest, TheObjectAndInstanceZeroShareRibbonZero)
{
    Make(R"({"interval": 0})", true, 2);
    Records()[0] = LiveInstance(Vec3(0, 0, 9));
    Records()[0].axisX = Vec3(1, 0, 0);
    Trail().Update(FRAME);
    // One update gives 4 samples in the same ribbon: two from the object's transform and two from
    // instance 0.
    EXPECT_EQ(Samples(0), 4);
    EXPECT_EQ(Samples(1), 0);
    // Index 2 is the first sample of the instance, which shows that the object records before the
    // instances do.
    EXPECT_EQ(Trail().ribbons[0].samples.At(2).position, Vec3(0, 0, 9));
}

TEST_F(C_TrailTest, InertCasesDrawNothing)
{
    // Instance count 0: no ribbon at all, though the object's own transform records.
    Make(R"({"interval": 0, "cross": true})", true, 0);
    EXPECT_EQ(Trail().ribbonCount, 0);
    for (int u = 0; u < 3; ++u) Trail().Update(FRAME);
    EXPECT_TRUE(Trail().ribbons.empty());
    // Ribbon 0 does not exist here, so DrawCount has to answer 0 for an index outside the list
    // instead of reading it.
    EXPECT_EQ(Trail().DrawCount(0), 0);

    // One sample: no vertex.
    Make(R"({"interval": 1000})");
    // The timer starts below the interval of 1000, so Update records nothing itself and this
    // hand-made sample stays the only one.
    Trail().AddSample(Vec3(1, 2, 3), Vec3(1, 0, 0), 0);
    Trail().Update(FRAME);
    EXPECT_EQ(Samples(0), 1);
    EXPECT_EQ(Trail().DrawCount(0), 0);
    // The object has a single ribbon, so 7 and -1 lie outside the list. No check follows before
    // the next Make: the calls only have to return.
    Trail().AddSample(Vec3(), Vec3(1, 0, 0), 7);
    Trail().ClearSamples(-1);

    // No transform and no instances: nothing recorded.
    Make(R"({"interval": 0})", false);
    Trail().Update(FRAME);
    // The ribbon exists even without a source to feed it, which is why it can be indexed here.
    EXPECT_EQ(Samples(0), 0);

    // Pending destruction empties the object's ribbon.
    Make(R"({"interval": 0})");
    Trail().Update(FRAME);
    // The first update left 2 samples, so the empty ribbon below comes from this flag and not from
    // a trail that never recorded.
    om->GetObject(object)->pendingDestroy = true;
    Trail().Update(FRAME);
    EXPECT_EQ(Samples(0), 0);
    EXPECT_TRUE(Vertices(0).empty());
}

TEST_F(C_TrailTest, PausedHoldsStillAndNotEmittingKeepsTheLastStrip)
{
    Make(R"({"interval": 0})");
    Trail().Update(FRAME);
    const float width = Trail().ribbons[0].samples.At(0).width;
    engine.app->run.paused = true;
    Trail().Update(FRAME);
    EXPECT_EQ(Samples(0), 2);
    // Compared exactly, because a paused update must skip the taper as well as the recording.
    EXPECT_EQ(Trail().ribbons[0].samples.At(0).width, width);
    engine.app->run.paused = false;

    Trail().emitting = false;
    // Turning emission off empties the samples but leaves the vertices built earlier, so the two
    // containers disagree until the next recording.
    Trail().Update(FRAME);
    EXPECT_EQ(Samples(0), 0);
    EXPECT_EQ(Vertices(0).size(), 2u);
    Trail().emitting = true;
    Trail().Update(FRAME);
    // Two samples and not four: the trail restarts from empty and does not join up with its old
    // path.
    EXPECT_EQ(Samples(0), 2);

    // Initialize again starts afresh.
    Trail().Initialize();
    EXPECT_EQ(Samples(0), 0);
    // With the timer back at 0, a full interval has to pass again before the next recording.
    EXPECT_EQ(Trail().sampleTimer, 0.0f);
}

TEST_F(C_TrailTest, NonFinitePositionsStayOutOfTheStrip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Make(R"({"interval": 0})");
    const Vec3 path[] = {Vec3(0, 0, 1), Vec3(nan, 0, 2), Vec3(0, inf, 3), Vec3(0, 0, 4)};
    for (const Vec3& at : path)
    {
        Transform().position = at;
        Trail().Update(FRAME);
    }
    // Four positions were offered and two of them are not finite, so only the first and the last
    // give a pair of vertices each.
    ASSERT_EQ(Vertices(0).size(), 4u);
    for (const MeshVertex& vertex : Vertices(0))
    {
        EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
    }
    EXPECT_EQ(Trail().DrawCount(0), 4);
}

TEST_F(C_TrailTest, IndexListGrowsWithTheCapacity)
{
    Make(R"({"interval": 0, "maxsegment": 2})");
    EXPECT_EQ(Trail().indexBufferCount, 4);
    // Changed directly, without a load, so Update itself must notice the new capacity and extend
    // the index list.
    Trail().sampleCapacity = 10;
    for (int u = 0; u < 6; ++u)
    {
        Transform().position = Vec3(0, 0, float(u));
        Trail().Update(FRAME);
        // Checked after each update, so the list must already be long enough while the strip is
        // still growing.
        ExpectIndicesInRange();
    }
    // Six recordings make 12 samples, so the oldest pair has been dropped to stay at 10.
    EXPECT_EQ(Samples(0), 10);
    EXPECT_EQ(Trail().indexBufferCount, 10);
    EXPECT_EQ(Trail().DrawCount(0), 10);

    // A lowered capacity keeps each ribbon's newest samples.
    Trail().sampleCapacity = 4;
    Transform().position = Vec3(0, 0, 6);
    Trail().Update(FRAME);
    EXPECT_EQ(Samples(0), 4);
    // A capacity of 4 holds two recordings, the ones at z 5 and z 6, so the oldest sample left is
    // at 5.
    EXPECT_EQ(Trail().ribbons[0].samples.At(0).position.z, 5.0f);
    ExpectIndicesInRange();
}

TEST_F(C_TrailTest, ShippedPrefabsCarryTheirTrails)
{
    LevelManager& levels = *engine.app->levelManager;
    // Set before any prefab is instantiated, so the files come from the source tree wherever the
    // test is run.
    levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    const int streak = levels.InstantiatePrefab("Trail_Streak.json", "Streak", "", "");
    const int emitter = levels.InstantiatePrefab("Emitter_Trails.json", "Emitter", "", "");
    const C_Particle* particle = om->GetComponentOf<C_Particle>(emitter);
    ASSERT_NE(particle, nullptr);
    // The emitter names its child prefab without the extension. Reading the name from the settings
    // keeps the test on the child that the emitter really uses.
    const std::string child = JsonMember(particle->config, "json").asString();
    const int spark = levels.InstantiatePrefab(child + ".json", "Spark", "", "");
    om->LoadAll();
    om->InitializeAll();
    // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
    // the messages.
    EXPECT_EQ(lines, std::vector<std::string>{});

    const C_Trail* simple = om->GetComponentOf<C_Trail>(streak);
    ASSERT_NE(simple, nullptr);
    EXPECT_NE(om->GetComponentOf<C_Transform>(streak), nullptr);
    EXPECT_EQ(simple->ribbonCount, 1);

    // The emitter's child: instance records and colours for the particles, a cross trail for each.
    const C_Trail* sparks = om->GetComponentOf<C_Trail>(spark);
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(om->GetComponentOf<C_ColorInstance>(spark), nullptr);
    const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(spark);
    ASSERT_NE(records, nullptr);
    EXPECT_TRUE(sparks->cross);
    // Cross doubles the ribbons, so there is a pair for each possible particle and not just for
    // the live ones.
    EXPECT_EQ(sparks->ribbonCount, 2 * records->maxcount);
}

TEST_F(C_TrailTest, RebuildKeepsItsStorage)
{
    Make(R"({"interval": 0, "maxsegment": 4})", false, 3);
    for (int i = 0; i < 3; ++i) Records()[static_cast<size_t>(i)] = LiveInstance(Vec3(float(i), 0, 0));
    std::vector<const MeshVertex*> strips;
    // Taken before the first update, so the strips must have their full storage as soon as Make
    // returns.
    for (const TrailRibbon& ribbon : Trail().ribbons) strips.push_back(ribbon.vertices.data());
    // Twenty recordings push 40 samples through a capacity of 8, so old samples are dropped many
    // times over.
    for (int u = 0; u < 20; ++u)
    {
        for (InstanceTransform& record : Records()) record.position.z = float(u);
        Trail().Update(FRAME);
    }
    for (size_t r = 0; r < strips.size(); ++r)
    {
        EXPECT_EQ(Trail().ribbons[r].vertices.size(), 8u);
        // Growing or replacing the vector would move its data, so an equal pointer shows that no
        // rebuild allocated a new strip.
        EXPECT_EQ(Trail().ribbons[r].vertices.data(), strips[r]) << "ribbon " << r;
        EXPECT_EQ(Trail().ribbons[r].samples.Capacity(), 8);
    }
}

TEST_F(C_TrailTest, InstancesPastTheBoundGetNoRibbon)
{
    Make(R"({"interval": 0, "cross": true})", false, MAX_TRAIL_SOURCES + 5);
    EXPECT_EQ(Trail().ribbonCount, 2 * MAX_TRAIL_SOURCES);
    EXPECT_EQ(lines, LinesOf("Trail: 10005 instances, ribbons for the first 10000"));
    // Index 10004 lies past the bound: the record is live but has no ribbon, and Update must skip
    // it without indexing past the list.
    Records().back() = LiveInstance(Vec3(1, 2, 3));
    Records()[MAX_TRAIL_SOURCES - 1] = LiveInstance(Vec3(1, 2, 3));
    Trail().Update(FRAME);
    EXPECT_EQ(Samples(MAX_TRAIL_SOURCES - 1), 2);
    // The cross ribbons start at the bounded source count, not at the number of instances: 9999 +
    // 10000 is 19999, where an offset of 10005 would run past the end.
    EXPECT_EQ(Samples(2 * MAX_TRAIL_SOURCES - 1), 2);
    // Instance 0 is not live, so its own ribbon and its cross ribbon at 10000 stay empty; samples
    // here would mean a wrong offset.
    EXPECT_EQ(Samples(0) + Samples(MAX_TRAIL_SOURCES), 0);
}
