// The warp streaks: the count written into the instances, the ranges of the first placing and
// of respawns, the growth towards the target scale, respawn only behind the ship, per-axis or
// uniform scales, and lists shorter than the records.
#include <gtest/gtest.h>

#include <cmath>

#include "SwarmFixture.h"
#include "core/C_TransformInstance.h"
#include "enemies/C_WarpObjects.h"

namespace
{
class C_WarpObjectsTest : public SwarmFixture
{
protected:
    C_WarpObjects& Warp() { return Of<C_WarpObjects>("Warp"); }
    std::vector<InstanceTransform>& Records() { return Of<C_TransformInstance>("Warp").instances; }

    // Ahead, sideways and up of a record from the ship at the origin facing +z.
    static void ExpectPlaced(const InstanceTransform& record, float nearest)
    {
        EXPECT_GE(record.position.z, nearest);
        EXPECT_LE(record.position.z, 7500000.0f);
        for (const float side : {record.position.x, record.position.y})
        {
            EXPECT_GE(std::fabs(side), 10000.0f);
            EXPECT_LE(std::fabs(side), 750000.0f);
        }
        ExpectVec3Near(record.scale, Vec3());
    }
};
} // namespace

TEST_F(C_WarpObjectsTest, TheCountGoesIntoTheInstancesAndEveryOneIsPlacedAhead)
{
    EXPECT_EQ(Of<C_TransformInstance>("Warp").maxcount, 8) << "the prefab said 3";
    ASSERT_EQ(Records().size(), 8u);
    for (const InstanceTransform& record : Records())
    {
        EXPECT_TRUE(record.active);
        ExpectPlaced(record, 0.0f);
    }
}

TEST_F(C_WarpObjectsTest, RespawnsLandFarAheadWithUniformOrPerAxisScales)
{
    for (const bool fixedScale : {true, false})
    {
        SCOPED_TRACE(fixedScale ? "uniform" : "per axis");
        Warp().fixedScale = fixedScale;
        bool axesDiffer = false;
        for (int i = 0; i < 8; ++i)
        {
            Warp().Respawn(i, false);
            ExpectPlaced(Records()[i], 5000000.0f);
            const Vec3 target = Warp().targetScales[i];
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_GE(target[axis], 1.0f);
                EXPECT_LE(target[axis], 3.0f);
            }
            if (fixedScale)
            {
                EXPECT_TRUE(target.x == target.y && target.y == target.z);
            }
            axesDiffer = axesDiffer || target.x != target.y;
        }
        EXPECT_EQ(axesDiffer, !fixedScale);
    }
}

TEST_F(C_WarpObjectsTest, RecordsRushPastAndRespawnOnlyOnceBehind)
{
    Warp().speed = 100.0f;
    Warp().fixedRotation = true;
    // Exact axes: the matrix of a ship at angle 360 leans by a float's width.
    Place("Character").axisX = Vec3(1.0f, 0.0f, 0.0f);
    Place("Character").axisY = Vec3(0.0f, 1.0f, 0.0f);
    Place("Character").axisZ = Vec3(0.0f, 0.0f, 1.0f);
    InstanceTransform& record = Records()[0];
    record.position = Vec3(0.0f, 0.0f, 100.0f);
    record.scale = Vec3();
    Warp().targetScales[0] = Vec3(2.0f, 2.0f, 2.0f);
    Warp().Update(STEP);
    EXPECT_EQ(record.position.z, 0.0f) << "level with the ship is not behind it";
    ExpectVec3Near(record.scale, Vec3(2.0f, 2.0f, 2.0f) / 50.0f);
    ExpectVec3Near(record.rotation, Vec3());
    Warp().Update(STEP);
    EXPECT_GE(record.position.z, 5000000.0f) << "respawned ahead";
    // A long frame closes the whole gap, never more.
    Warp().targetScales[0] = Vec3(3.0f, 3.0f, 3.0f);
    record.scale = Vec3();
    record.position = Vec3(20000.0f, 0.0f, 1.0e6f);
    Warp().Update(2.0f);
    ExpectVec3Near(record.scale, Vec3(3.0f, 3.0f, 3.0f));
}

TEST_F(C_WarpObjectsTest, ListsShorterThanTheRecordsAreWalkedOnlyAsFarAsTheyReach)
{
    Warp().targetScales.resize(2);
    const Vec3 untouched = Records()[5].position;
    Warp().Update(STEP);
    EXPECT_EQ(Records()[5].position, untouched);
    Records().resize(1);
    Warp().Update(STEP);
    Warp().Respawn(4, false);
}

TEST_F(C_WarpObjectsTest, PausedOrWithoutAShipNothingMoves)
{
    const Vec3 before = Records()[0].position;
    engine.app->run.paused = true;
    Warp().Update(STEP);
    EXPECT_EQ(Records()[0].position, before);
    engine.app->run.paused = false;
    Warp().shipObject = -1;
    Warp().Update(STEP);
    EXPECT_EQ(Records()[0].position, before);
}
