// The pair response on its own: the division by each mass, the dead zone, the push away from
// the other centre and the mesh rule; and the scale and axis helpers of the collider shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "core/MathHelpers.h"
#include "physics/CollisionResponse.h"

// The push is divided by each side's mass, components below 0.01 in size are then dropped, and the
// result is added to the force. Without a mesh the direction follows the centres; with one the
// push keeps its sign and the second side gets the opposite.
TEST(CollisionResponse, ForcesAreThePushPerMassAwayFromTheOtherCentre)
{
    struct Case
    {
        const char* what;
        Vec3 push; // The first side's push-out
        bool meshContact;
        float firstMass;
        float secondMass;
        Vec3 firstCentre; // The second centre is the origin
        Vec3 firstForce;  // The forces' changes
        Vec3 secondForce;
    };
    // In the dead zone row the second side gets 0.03 / 4 = 0.0075, which is dropped, while the
    // first keeps 0.03 / 1.
    const Case cases[] = {
        {"components below 0.01 are dropped", Vec3(0.005f, 1.0f, -0.004f), false, 1, 1, Vec3(0, 1, 0), Vec3(0, 1, 0),
         Vec3(0, -1, 0)},
        {"0.01 itself stays", Vec3(0.01f, 0, -0.01f), false, 1, 1, Vec3(1, 0, -1), Vec3(0.01f, 0, -0.01f),
         Vec3(-0.01f, 0, 0.01f)},
        {"each mass divides its own side", Vec3(4, 0, 0), false, 2, 4, Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(-1, 0, 0)},
        {"the dead zone applies after the mass", Vec3(0.03f, 0, 0), false, 1, 4, Vec3(1, 0, 0), Vec3(0.03f, 0, 0),
         Vec3()},
        {"a push towards the other is turned away", Vec3(0, -1, 0), false, 1, 1, Vec3(0, 1, 0), Vec3(0, 1, 0),
         Vec3(0, -1, 0)},
        {"coinciding centres: both along the push", Vec3(0, 0, 2), false, 1, 1, Vec3(), Vec3(0, 0, 2), Vec3(0, 0, 2)},
        {"a mesh contact pushes along and against, wherever the centres", Vec3(0, -1, 0), true, 1, 2, Vec3(0, 1, 0),
         Vec3(0, -1, 0), Vec3(0, 0.5f, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Non-zero starting forces show that the response adds to them and doesn't overwrite them.
        Vec3 firstForce(10, 10, 10);
        Vec3 secondForce(-10, -10, -10);
        ApplyResponse(c.push, c.meshContact, {firstForce, c.firstMass, c.firstCentre},
                      {secondForce, c.secondMass, Vec3()});
        ExpectVec3Near(firstForce - Vec3(10, 10, 10), c.firstForce);
        ExpectVec3Near(secondForce - Vec3(-10, -10, -10), c.secondForce);
    }
}

// Size means absolute value, so -4 gives 4 and -inf gives inf. NaN is tried in two positions
// because a plain greater-than comparison with it is false and could lose it.
TEST(CollisionResponse, LargestScaleIsBySizeAndKeepsNonFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(LargestScale(Vec3(1, 3, 2)), 3.0f);
    EXPECT_EQ(LargestScale(Vec3(-4, 1, 1)), 4.0f);
    EXPECT_EQ(LargestScale(Vec3(0, 0, 0)), 0.0f);
    EXPECT_TRUE(std::isnan(LargestScale(Vec3(1, nan, 5))));
    EXPECT_TRUE(std::isnan(LargestScale(Vec3(5, 1, nan))));
    EXPECT_EQ(LargestScale(Vec3(1, 1, -inf)), inf);
}

TEST(CollisionResponse, UnitColumnsUseAllFourComponents)
{
    Mat4 m;
    // Elements run down the columns, four to each. The length is sqrt(9 + 16) = 5, giving 0.6 and
    // 0.8; leaving out w would give x = 1.
    m[0] = 3; // Column 0: (3, 0, 0, 4)
    m[3] = 4;
    m[4] = 0; // Column 1: zero
    m[5] = 0;
    const Vec4 c0 = UnitColumn(m, 0);
    EXPECT_FLOAT_EQ(c0.x, 0.6f);
    EXPECT_FLOAT_EQ(c0.w, 0.8f);
    // A zero column has to stay zero, not turn into NaN through a division by its length.
    const Vec4 c1 = UnitColumn(m, 1);
    EXPECT_EQ(c1.x + c1.y + c1.z + c1.w, 0.0f);
    EXPECT_EQ(UnitColumn(m, 2).z, 1.0f);

    // The w of 1 lets the translation apply: x becomes 1 + 1 and z becomes 1 + 3.
    const Vec4 moved = Transform4(TranslationMatrix(Vec3(1, 2, 3)), Vec4(1, 1, 1, 1));
    EXPECT_EQ(moved.x, 2.0f);
    EXPECT_EQ(moved.z, 4.0f);
    EXPECT_EQ(moved.w, 1.0f);
}
