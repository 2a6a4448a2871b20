// The transfer stream: nothing shows until it emits, records start at the start point and
// steer to the end, reverse sends them back, a target near the start ends them at once, and
// the stream reaches only as far as both of its lists.
#include <gtest/gtest.h>

#include "SwarmFixture.h"
#include "core/C_TransformInstance.h"
#include "enemies/C_Transfer.h"

namespace
{
class C_TransferTest : public SwarmFixture
{
protected:
    C_Transfer& Stream() { return Of<C_Transfer>("Stream"); }
    // Returned by reference, so a test that resizes the list changes the component's own records.
    std::vector<InstanceTransform>& Records() { return Of<C_TransformInstance>("Stream").instances; }
    int Active()
    {
        int n = 0;
        for (const InstanceTransform& record : Records()) n += record.active ? 1 : 0;
        return n;
    }
    void Run(int updates)
    {
        for (int i = 0; i < updates; ++i) Stream().Update(STEP);
    }
};
} // namespace

TEST_F(C_TransferTest, NothingShowsUntilItEmits)
{
    Stream().Initialize();
    for (const InstanceTransform& record : Records())
    {
        EXPECT_FALSE(record.active);
        ExpectVec3Near(record.scale, Vec3(5.0f, 5.0f, 5.0f));
    }
    Run(300);
    EXPECT_EQ(Active(), 0);
    Stream().emit = true;
    // At one in fifty, a free record stays dark through 100 updates with a chance of 0.98^100,
    // about 13 percent, so the check below relies on the stream holding several records.
    Run(100);
    EXPECT_GT(Active(), 0) << "one in fifty per update per free record";
}

TEST_F(C_TransferTest, RecordsCurveToTheEndAndGoOutThere)
{
    Stream().Initialize();
    Stream().emit = true;
    // The cap of 1000 lets a stream that never emits fail the assertion below instead of hanging
    // the test.
    int updates = 0;
    while (Active() == 0 && updates++ < 1000) Stream().Update(STEP);
    ASSERT_GT(Active(), 0);
    // Switched off at the first lit record, so nothing can light that slot again after it arrives
    // and hide that it went out.
    Stream().emit = false;
    int first = 0;
    while (!Records()[first].active) ++first;
    ExpectVec3Near(Records()[first].position, Vec3());
    EXPECT_NEAR(Length(Stream().directions[first]), 1.0f, 1e-5f);
    float nearest = 1e9f;
    for (int i = 0; i < 200 && Records()[first].active; ++i)
    {
        Stream().Update(STEP);
        // Measured after the update, so the position left by the update that puts the record out
        // counts too.
        nearest = std::min(nearest, Length(Records()[first].position - Vec3(0.0f, 0.0f, 5000.0f)));
    }
    EXPECT_FALSE(Records()[first].active) << "arrived";
    EXPECT_LT(nearest, 400.0f);
    EXPECT_EQ(Active(), 0) << "no new ones without emit";
}

TEST_F(C_TransferTest, ReverseSendsThemBackAndANearTargetEndsThemAtOnce)
{
    Stream().Initialize();
    Stream().emit = true;
    Run(200);
    Stream().emit = false;
    Stream().reverse = true;
    Run(200);
    EXPECT_EQ(Active(), 0) << "all went out at the start point";
    Stream().Initialize();
    // Only 100 from the start, against the 5000 of the test above, so three updates are enough.
    Stream().endPosition = Vec3(0.0f, 0.0f, 100.0f);
    Stream().emit = true;
    int updates = 0;
    while (Active() == 0 && updates++ < 1000) Stream().Update(STEP);
    Stream().emit = false;
    Run(3);
    EXPECT_EQ(Active(), 0);
}

TEST_F(C_TransferTest, OnlyAsFarAsBothListsReach)
{
    Stream().Initialize();
    Stream().directions.resize(2);
    Stream().emit = true;
    Run(500);
    for (size_t i = 2; i < Records().size(); ++i) EXPECT_FALSE(Records()[i].active) << i;
    // Now the records are the shorter list, one against two directions; the run only has to finish
    // without indexing past them.
    Records().resize(1);
    Run(50);
}

TEST_F(C_TransferTest, PausedNothingMoves)
{
    Stream().Initialize();
    Stream().emit = true;
    // Emitting stays on, so only the pause can keep the records dark.
    engine.app->run.paused = true;
    Run(500);
    EXPECT_EQ(Active(), 0);
}
