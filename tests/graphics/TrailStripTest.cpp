// The ribbon maths without GL: the sample queue, the taper factor (never below 0 on a long
// frame), the recorded width's noise and the strip built from complete pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport.h"
#include "core/GameRandom.h"
#include "graphics/TrailStrip.h"

namespace
{
// Centres lie on the z axis and sideX picks the edge: a pair is two samples with the same z and
// opposite sideX, so each edge vertex can be read off as x = sideX times width.
TrailSample At(float z, float sideX, float width = 1.0f) { return {Vec3(0, 0, z), Vec3(sideX, 0, 0), width}; }

// The z of every sample of the queue, oldest first.
std::vector<float> Positions(const TrailSampleQueue& queue)
{
    std::vector<float> z;
    for (int i = 0; i < queue.Size(); ++i) z.push_back(queue.At(i).position.z);
    return z;
}

// The capacity is set before the first push, so samples beyond it push out older ones while the
// queue fills.
TrailSampleQueue Queue(int capacity, std::initializer_list<TrailSample> samples)
{
    TrailSampleQueue queue;
    queue.SetCapacity(capacity);
    for (const TrailSample& s : samples) queue.Push(s);
    return queue;
}
} // namespace

TEST(TrailSampleQueue, KeepsTheNewestSamplesOldestFirst)
{
    // Five pushes into three places drop z 1 and 2.
    TrailSampleQueue queue = Queue(3, {At(1, 1), At(2, 1), At(3, 1), At(4, 1), At(5, 1)});
    EXPECT_EQ(Positions(queue), (std::vector<float>{3, 4, 5}));
    // Shrinking a filled queue drops from the old end too, so 3 goes and 4 and 5 stay.
    queue.SetCapacity(2);
    EXPECT_EQ(Positions(queue), (std::vector<float>{4, 5}));
    // Growing keeps the stored samples in order; the push that follows fits without dropping any.
    queue.SetCapacity(4);
    queue.Push(At(6, 1));
    EXPECT_EQ(Positions(queue), (std::vector<float>{4, 5, 6}));
    queue.Clear();
    EXPECT_EQ(queue.Size(), 0);

    // A capacity of zero or less reads back as 0, and pushes then store nothing.
    for (const int capacity : {0, -4})
    {
        TrailSampleQueue none = Queue(capacity, {At(1, 1), At(2, 1)});
        EXPECT_EQ(none.Capacity(), 0);
        EXPECT_EQ(none.Size(), 0);
    }
}

TEST(TrailStrip, TaperFactorStaysWithinZeroAndOne)
{
    struct Case
    {
        float taper;
        float scaledDt;
        float factor;
    };
    // The expected factors follow 1 - (1 - taper) x 60 x scaledDt, cut to [0, 1]: 0.9 over 1/30 s
    // gives 1 - 0.1 x 2 = 0.8, and no elapsed time gives 1. A NaN time must give 0; std::clamp
    // alone would let the NaN through.
    const Case cases[] = {
        {0.9f, 1.0f / 60.0f, 0.9f},
        {1.0f, 1.0f / 60.0f, 1.0f},
        {0.9f, 0.0f, 1.0f},
        {0.0f, 1.0f / 60.0f, 0.0f},
        {0.9f, 1.0f / 30.0f, 0.8f},
        // A long frame (1 - 30 x 0.1 = -2) and a taper above 1 stay within [0, 1].
        {0.9f, 0.5f, 0.0f},
        {0.5f, 0.25f, 0.0f},
        {1.5f, 1.0f / 60.0f, 1.0f},
        {0.9f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(TaperFactor(c.taper, c.scaledDt), c.factor, 1e-5f) << c.taper << " over " << c.scaledDt;
    }
}

TEST(TrailStrip, NoisyWidthDrawsOnceWithinItsSpread)
{
    GameSrand(7);
    EXPECT_EQ(NoisyWidth(15.0f, 0.0f), 15.0f);
    // Records the second number of seed 7. After reseeding, one NoisyWidth call must leave the
    // generator exactly there, which shows that it draws once.
    GameSrand(7);
    GameRand();
    const int next = GameRand();
    GameSrand(7);
    NoisyWidth(15.0f, 0.5f);
    EXPECT_EQ(GameRand(), next);

    GameSrand(11);
    for (int i = 0; i < 200; ++i)
    {
        // The spread is a fraction of the width: 10 with 0.5 stays between 5 and 15, ends
        // included.
        const float w = NoisyWidth(10.0f, 0.5f);
        EXPECT_GE(w, 5.0f);
        EXPECT_LE(w, 15.0f);
    }
}

TEST(TrailStrip, CompletePairsBecomeEdgeVertices)
{
    // Two pairs and an odd newest sample: four vertices, the partnerless one left out.
    TrailSampleQueue queue = Queue(6, {At(1, 1, 2), At(1, -1, 2), At(2, 1, 4), At(2, -1, 4), At(3, 1, 8)});
    std::vector<MeshVertex> vertices;
    // The factor 0.5 shrinks the widths before the vertices are placed: 2 becomes 1 and 4 becomes
    // 2, which gives x of 1, -1 and 2, -2.
    BuildTrailStrip(queue, 0.5f, 0.0f, vertices);
    ASSERT_EQ(vertices.size(), 4u);
    const float x[] = {1, -1, 2, -2};
    const float z[] = {1, 1, 2, 2};
    const float u[] = {0, 1, 0, 1};
    // Both edges of a pair share one v, running from 0.1 at the oldest pair to 0.9 at the newest,
    // while u alternates 0 and 1 across the strip.
    const float v[] = {0.1f, 0.1f, 0.9f, 0.9f};
    for (size_t i = 0; i < 4; ++i)
    {
        ExpectVec3Near(vertices[i].position, Vec3(x[i], 0, z[i]));
        // The two edges share one normal although their side vectors are opposite.
        ExpectVec3Near(vertices[i].normal, Vec3(1, 0, 0));
        EXPECT_EQ(vertices[i].uv[0], u[i]);
        EXPECT_EQ(vertices[i].uv[1], v[i]);
        ExpectVec3Near(vertices[i].tangent, Vec3());
        ExpectVec3Near(vertices[i].bitangent, Vec3());
    }
    // The stored widths shrank; the newest, unpaired sample kept its own.
    EXPECT_FLOAT_EQ(queue.At(0).width, 1.0f);
    EXPECT_FLOAT_EQ(queue.At(3).width, 2.0f);
    EXPECT_FLOAT_EQ(queue.At(4).width, 8.0f);

    // The vector still holds the four vertices from above, so finding it empty shows that the
    // build clears old output even when there is no complete pair.
    TrailSampleQueue single = Queue(6, {At(1, 1)});
    BuildTrailStrip(single, 0.9f, 0.0f, vertices);
    EXPECT_TRUE(vertices.empty());
}

TEST(TrailStrip, JitterMovesBothEdgesOfAPairAlikeWithinItsAmplitude)
{
    GameSrand(3);
    TrailSampleQueue queue = Queue(40, {});
    for (int i = 0; i < 20; ++i)
    {
        // Width 0 puts both edges on the centre line, so whatever offset remains is the jitter
        // alone.
        queue.Push(At(float(i), 1, 0));
        queue.Push(At(float(i), -1, 0));
    }
    std::vector<MeshVertex> vertices;
    BuildTrailStrip(queue, 1.0f, 0.25f, vertices);
    ASSERT_EQ(vertices.size(), 40u);
    for (size_t i = 0; i < vertices.size(); i += 2)
    {
        ExpectVec3Near(vertices[i].position, vertices[i + 1].position);
        // Vertices 2k and 2k + 1 belong to the pair recorded at z = k, so i = 6 is measured from z
        // = 3. The limit holds for each axis, not for the length of the offset.
        const Vec3 offset = vertices[i].position - Vec3(0, 0, float(i / 2));
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(offset[axis]), 0.25f);
    }
}

TEST(TrailStrip, NonFinitePairsAreLeftOutAndTheRestAlternates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TrailSampleQueue queue =
        Queue(8, {At(1, 1), At(1, -1), At(nan, 1), At(nan, -1), At(inf, 1), At(inf, -1), At(4, 1), At(4, -1)});
    std::vector<MeshVertex> vertices;
    BuildTrailStrip(queue, 0.9f, 0.0f, vertices);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_FLOAT_EQ(vertices[0].position.z, 1.0f);
    // Bad samples go as whole pairs, so the vertex after the first pair is the first edge of the
    // pair at z = 4 and the left-right order survives.
    EXPECT_FLOAT_EQ(vertices[2].position.z, 4.0f);
    EXPECT_EQ(vertices[2].uv[1], 0.9f);
}
