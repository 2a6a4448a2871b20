/*
 * Checks the maths helpers against values worked out by hand and against each other: easing
 * curves, matrices, Euler angles, quaternions, random points and ray tests. The matrix tests fix
 * the conventions the others lean on, namely translation in elements 12 to 14 and the right
 * operand of a product applied first. Rotation tests then compare one representation with another,
 * so a changed sign or order in one helper shows up as a mismatch. The tests share no state of
 * their own, but the random point test reseeds the game's generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"

namespace
{
// The default for quaternion comparisons. Longer chains of float operations pass a looser value
// such as 1e-4.
constexpr float TOLERANCE = 1e-5f;

// Compares component by component, so q and -q do not match although they stand for the same
// rotation. The sign is therefore part of what the tests expect.
void ExpectQuatNear(const Quat& actual, const Quat& expected, float tolerance = TOLERANCE)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Takes the elements in storage order, in which each group of four is one column. The list must
// hold at least 16 values, as the length is not checked.
Mat4 FromElements(const std::vector<float>& elements)
{
    Mat4 m;
    for (int i = 0; i < 16; ++i) m[i] = elements[i];
    return m;
}

float QuatLength(const Quat& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// The last two values, 9 and -2, lie outside the named types and must still end exactly.
const EaseType ALL_TYPES[] = {EaseType::Linear,     EaseType::QuadIn,         EaseType::QuadOut,
                              EaseType::ElasticOut, EaseType::BounceOut,      EaseType::SineInOut,
                              EaseType::CubicIn,    static_cast<EaseType>(9), static_cast<EaseType>(-2)};
} // namespace

TEST(MathHelpers, EaseValueEndsAreExactForEveryType)
{
    // Compared with EXPECT_EQ, because at or beyond either end the given value has to come back as
    // it is and not as a rounded curve result.
    for (const EaseType type : ALL_TYPES)
    {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_EQ(EaseValue(type, 3.0f, 7.0f, 0.0f, 2.0f), 3.0f);
        EXPECT_EQ(EaseValue(type, 3.0f, 7.0f, -1.0f, 2.0f), 3.0f);
        EXPECT_EQ(EaseValue(type, 3.0f, 7.0f, 2.0f, 2.0f), 7.0f);
        EXPECT_EQ(EaseValue(type, 3.0f, 7.0f, 5.0f, 2.0f), 7.0f);
        // The start test comes first, so no duration can divide by zero.
        EXPECT_EQ(EaseValue(type, 3.0f, 7.0f, 0.5f, 0.0f), 7.0f);
        // Here t = 0.5 is already past a duration of -1, so the end value is returned. In the next
        // check both are 0 and the start wins.
        EXPECT_EQ(EaseValue(type, 3.0f, 7.0f, 0.5f, -1.0f), 7.0f);
        EXPECT_EQ(EaseValue(type, 3.0f, 7.0f, 0.0f, 0.0f), 3.0f);
    }
}

TEST(MathHelpers, EaseValueCurvesBetweenTheEnds)
{
    // The type is kept as an int so that the table can hold numbers that name no type.
    struct Case
    {
        int type;
        float start, end, t, duration, expected;
    };
    // Every row follows start + (end - start) * f(t / duration). For type 1 from 10 to 0 with t
    // 0.5 of 2, the fraction is 0.25, its square 0.0625, and 10 - 0.625 gives 9.375. Type 3
    // overshoots: from 5 to 3 its factor of 1.25 gives 5 - 2.5 = 2.5, beyond the end.
    const Case cases[] = {
        {0, 0, 10, 0.25f, 1, 2.5f},
        {9, 0, 10, 0.25f, 1, 2.5f}, // Unknown types run as Linear
        {-2, 0, 10, 0.25f, 1, 2.5f},
        {1, 0, 10, 0.5f, 1, 2.5f},
        {2, 0, 10, 0.5f, 1, 7.5f},
        {6, 0, 8, 0.5f, 1, 1.0f},
        {5, 0, 10, 0.5f, 1, 5.0f},
        {5, 0, 10, 0.25f, 1, 5.0f - 5.0f * std::sqrt(0.5f)},
        {4, 0, 1, 0.25f, 1, 121.0f / 256.0f},
        {4, 0, 1, 0.5f, 1, 49.0f / 64.0f},
        {4, 0, 1, 0.75f, 1, 249.0f / 256.0f},
        {4, 2, 4, 0.5f, 1, 113.0f / 32.0f},
        {4, 0, 1, 0.9999f, 1, 1.0f},
        {3, 0, 1, 0.1f, 1, 1.25f},
        {3, 0, 1, 0.5f, 1, 65.0f / 64.0f},
        {3, 0, 1, 0.2f, 2, 1.25f}, // Depends only on t / duration
        {3, 0, 1, 1.0f, 2, 65.0f / 64.0f},
        {3, 5, 3, 0.1f, 1, 2.5f}, // Scaled by end - start
        {1, 10, 0, 0.5f, 2, 9.375f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " t " << c.t << " duration " << c.duration);
        EXPECT_NEAR(EaseValue(static_cast<EaseType>(c.type), c.start, c.end, c.t, c.duration), c.expected, 1e-4f);
    }
}

TEST(MathHelpers, BounceOutMeetsTheEndForAnyStart)
{
    // Samples just before the end to catch a jump when the exact end value takes over. Several
    // starts are tried because a wrongly scaled curve could still fit a start of 0.
    for (const float start : {-3.0f, 0.0f, 2.0f, 100.0f})
    {
        EXPECT_NEAR(EaseValue(EaseType::BounceOut, start, 4.0f, 0.999999f, 1.0f), 4.0f, 1e-3f);
        EXPECT_EQ(EaseValue(EaseType::BounceOut, start, 4.0f, 1.0f, 1.0f), 4.0f);
    }
}

TEST(MathHelpers, EaseVec3EasesEachComponent)
{
    // The y component runs from 2 to 10, so a quarter of the way is 2 + 8 * 0.25 = 4. QuadIn at
    // half time and Linear at 0.5 of 2 both give that quarter, hence the same expected vector.
    const Vec3 start(0.0f, 2.0f, 10.0f);
    const Vec3 end(10.0f, 10.0f, 0.0f);
    ExpectVec3Near(EaseVec3(EaseType::QuadIn, start, end, 0.5f, 1.0f), Vec3(2.5f, 4.0f, 7.5f));
    ExpectVec3Near(EaseVec3(EaseType::Linear, start, end, 0.5f, 2.0f), Vec3(2.5f, 4.0f, 7.5f));
    EXPECT_EQ(EaseVec3(EaseType::ElasticOut, start, end, 0.0f, 1.0f), start);
    EXPECT_EQ(EaseVec3(EaseType::ElasticOut, start, end, 0.5f, 0.0f), end);
}

TEST(MathHelpers, NormalizeWorksInPlaceAndLeavesZeroAlone)
{
    // A zero vector has no direction, and dividing by its length would give NaN, so it has to come
    // back unchanged.
    Vec3 zero;
    EXPECT_EQ(zero.Normalize(), Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(zero, Vec3(0.0f, 0.0f, 0.0f));
    Vec3 v(3.0f, 0.0f, 4.0f);
    // Normalize changes v itself and also returns the result. Code that still needs the original
    // length must copy the vector first.
    const Vec3 copy = v.Normalize();
    ExpectVec3Near(v, Vec3(0.6f, 0.0f, 0.8f));
    EXPECT_EQ(copy, v);
}

TEST(MathHelpers, BuildersPlaceTheirElements)
{
    ExpectMatNear(TranslationMatrix(Vec3(1, 2, 3)), FromElements({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
    ExpectMatNear(ScaleMatrix(Vec3(2, 3, 4)), FromElements({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
    // The fourth components of the axes land in elements 3, 7 and 11, while element 15 is set to
    // 1.
    ExpectMatNear(MatrixFromAxes(Vec4(1, 2, 3, 4), Vec4(5, 6, 7, 8), Vec4(9, 10, 11, 12), Vec3(13, 14, 15)),
                  FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}));
    // There is no far plane argument. With a near distance of 1, element 14 is -2, and at 90
    // degrees the scale is 1 / tan(45) = 1.
    ExpectMatNear(PerspectiveMatrix(90.0f, 1.0f, 1.0f),
                  FromElements({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0}));
    // The angle is the full vertical field of view, so 60 degrees uses tan(30). Only the x scale
    // is divided by the aspect ratio of 2.
    EXPECT_NEAR(PerspectiveMatrix(60.0f, 2.0f, 0.5f)[0], 1.0f / std::tan(MATH_PI / 6.0f) / 2.0f, TOLERANCE);
    // The arguments act as half extents: x = 640 maps to 1. The z column is zero, so depth is
    // dropped.
    ExpectMatNear(OrthoMatrix(640.0f, 360.0f),
                  FromElements({1.0f / 640, 0, 0, 0, 0, 1.0f / 360, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(MathHelpers, MultiplyAppliesTheRightOperandFirst)
{
    // The scale acts first: (1, 1, 1) becomes (2, 2, 2) and then moves to (3, 2, 2). In the other
    // order the point moves to (2, 1, 1) and is doubled to (4, 2, 2).
    const Mat4 moveThenNothing = TranslationMatrix(Vec3(1, 0, 0)).Multiply(ScaleMatrix(Vec3(2, 2, 2)));
    ExpectVec3Near(moveThenNothing.TransformPoint(Vec3(1, 1, 1)), Vec3(3, 2, 2));
    const Mat4 scaleAfterMove = ScaleMatrix(Vec3(2, 2, 2)).Multiply(TranslationMatrix(Vec3(1, 0, 0)));
    ExpectVec3Near(scaleAfterMove.TransformPoint(Vec3(1, 1, 1)), Vec3(4, 2, 2));
    // Directions ignore the translation, so only the scale shows.
    ExpectVec3Near(moveThenNothing.TransformDirection(Vec3(1, 1, 1)), Vec3(2, 2, 2));
    ExpectMatNear(Mat4().Multiply(scaleAfterMove), scaleAfterMove);
}

TEST(MathHelpers, RotationsTurnTheAxesAsStated)
{
    struct Case
    {
        const char* what;
        Mat4 m;
        Vec3 in, out;
    };
    const float halfPi = MATH_PI / 2.0f;
    // Euler angles turn the opposite way to quaternions and axis rotations. Euler yaw 90 takes +z
    // to -x, while the quaternion for 90 degrees about y takes +z to +x. Mixing the two without a
    // sign change mirrors the turn.
    const Case cases[] = {
        {"Euler zero", EulerToMatrix(Vec3(0, 0, 0)), Vec3(1, 2, 3), Vec3(1, 2, 3)},
        {"Euler yaw 90", EulerToMatrix(Vec3(0, 90, 0)), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {"Euler yaw 90 forward", EulerToMatrix(Vec3(0, 90, 0)), Vec3(0, 0, 1), Vec3(-1, 0, 0)},
        {"Euler pitch 90", EulerToMatrix(Vec3(90, 0, 0)), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {"Euler roll 90", EulerToMatrix(Vec3(0, 0, 90)), Vec3(1, 0, 0), Vec3(0, -1, 0)},
        {"axis Z", AxisAngleToMatrix(Vec3(0, 0, 1), halfPi), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {"axis X", AxisAngleToMatrix(Vec3(1, 0, 0), halfPi), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {"quat identity", QuatToMatrix(Quat(0, 0, 0, 1)), Vec3(1, 2, 3), Vec3(1, 2, 3)},
        {"quat half turn Z", QuatToMatrix(Quat(0, 0, 1, 0)), Vec3(1, 2, 3), Vec3(-1, -2, 3)},
        {"quat Y 90", QuatToMatrix(Quat(0, std::sqrt(0.5f), 0, std::sqrt(0.5f))), Vec3(0, 0, 1), Vec3(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectVec3Near(c.m.TransformDirection(c.in), c.out);
        // TransformDirection does not show a stray translation, so the elements are read directly.
        EXPECT_EQ(c.m[15], 1.0f);
        EXPECT_EQ(c.m[12], 0.0f);
    }
}

TEST(MathHelpers, EulerIsTheReversedProductOfAxisRotations)
{
    // Rz(-z) * Ry(-y) * Rx(-x), built from the right-handed axis rotations.
    for (const Vec3 angles : {Vec3(30, 45, 60), Vec3(-120, 10, 200), Vec3(90, -90, 45)})
    {
        // The angles are negated because of the opposite turning sense, and converted because
        // EulerToMatrix takes degrees while AxisAngleToMatrix takes radians.
        const Mat4 rx = AxisAngleToMatrix(Vec3(1, 0, 0), -DegreesToRadians(angles.x));
        const Mat4 ry = AxisAngleToMatrix(Vec3(0, 1, 0), -DegreesToRadians(angles.y));
        const Mat4 rz = AxisAngleToMatrix(Vec3(0, 0, 1), -DegreesToRadians(angles.z));
        // With the right operand applied first, a vector is turned about x, then y, then z.
        ExpectMatNear(EulerToMatrix(angles), rz.Multiply(ry).Multiply(rx));
    }
}

TEST(MathHelpers, QuatToMatrixMatchesAxisAngle)
{
    // The length of (1, 2, 2) is 3, so the division gives the unit axis that the quaternion
    // formula needs.
    const Vec3 axis = Vec3(1, 2, 2) / 3.0f;
    const float angle = 1.1f;
    const float s = std::sin(angle / 2.0f);
    const Quat q(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
    ExpectMatNear(QuatToMatrix(q), AxisAngleToMatrix(axis, angle));
}

TEST(MathHelpers, LookAtMovesTheEyeToTheOrigin)
{
    // The target lies 10 units ahead along -z and so lands at (0, 0, -10) in view space. The third
    // point, one to the right and one above the eye, shows that x stays right and y stays up.
    const Vec3 eye(3, 4, 5);
    const Vec3 target(3, 4, -5);
    const Mat4 view = LookAtMatrix(eye, target, Vec3(0, 1, 0));
    ExpectVec3Near(view.TransformPoint(eye), Vec3(0, 0, 0));
    ExpectVec3Near(view.TransformPoint(target), Vec3(0, 0, -10));
    ExpectVec3Near(view.TransformPoint(Vec3(4, 5, 5)), Vec3(1, 1, 0));

    // Eye on the target: zero rows instead of NaN.
    const Mat4 degenerate = LookAtMatrix(eye, eye, Vec3(0, 1, 0));
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(degenerate[i])) << i;
}

TEST(MathHelpers, InverseUndoesTheMatrix)
{
    ExpectMatNear(TranslationMatrix(Vec3(1, 2, 3)).Inverse(), TranslationMatrix(Vec3(-1, -2, -3)));
    const Mat4 placed = TranslationMatrix(Vec3(4, -5, 6))
                            .Multiply(EulerToMatrix(Vec3(30, 45, 60)))
                            .Multiply(ScaleMatrix(Vec3(2, 0.5f, 3)));
    // Elements 3, 7, 11 and 15 are not the 0, 0, 0, 1 of an ordinary placement, so an inverse that
    // handles only affine matrices would fail here.
    const Mat4 general = FromElements({2, 1, 0, 3, -1, 4, 2, 0, 0, 1, 5, 1, 1, 0, -2, 3});
    for (const Mat4& a : {placed, general, PerspectiveMatrix(70, 16.0f / 9.0f, 0.1f)})
    {
        // Both orders are checked, since a matrix and its inverse must cancel from either side.
        ExpectMatNear(a.Multiply(a.Inverse()), Mat4(), 1e-4f);
        ExpectMatNear(a.Inverse().Multiply(a), Mat4(), 1e-4f);
    }
}

TEST(MathHelpers, AdjugateIsTheTransposedCofactors)
{
    // Each diagonal entry of the adjugate is the product of the other three. For 2, 3, 4 and 1
    // that gives 12, 8, 6 and 24, and element 15 has to be set by hand because ScaleMatrix leaves
    // it at 1.
    Mat4 diagonal = ScaleMatrix(Vec3(12, 8, 6));
    diagonal[15] = 24.0f;
    ExpectMatNear(ScaleMatrix(Vec3(2, 3, 4)).Adjugate(), diagonal);
    // A * adj(A) = det(A) * I; the general matrix's determinant is 79.
    const Mat4 general = FromElements({2, 1, 0, 3, -1, 4, 2, 0, 0, 1, 5, 1, 1, 0, -2, 3});
    Mat4 scaledIdentity = ScaleMatrix(Vec3(79, 79, 79));
    scaledIdentity[15] = 79.0f;
    // The tolerance is looser because the expected entries are as large as 79.
    ExpectMatNear(general.Multiply(general.Adjugate()), scaledIdentity, 1e-3f);
}

TEST(MathHelpers, InverseOfASingularMatrixIsNotFinite)
{
    // A scale of 0 in y makes the determinant 0. Inverse gives no error and no fallback matrix, so
    // a caller can notice the case only by testing the elements or the determinant.
    const Mat4 flat = ScaleMatrix(Vec3(1, 0, 1)).Inverse();
    bool anyNonFinite = false;
    for (int i = 0; i < 16; ++i) anyNonFinite = anyNonFinite || !std::isfinite(flat[i]);
    EXPECT_TRUE(anyNonFinite);
}

TEST(MathHelpers, DirectionToEulerGivesTheStatedAngles)
{
    struct Case
    {
        Vec3 direction, angles;
    };
    // Angles come back as pitch, yaw and roll in degrees, with roll 0 in each row. The edge cases
    // are fixed too: straight up or down has yaw -90, backwards gives -180 and not 180, and a zero
    // vector gives zero angles. Length does not matter, as (0, 0, 5) shows.
    const Case cases[] = {
        {Vec3(1, 0, 0), Vec3(0, -90, 0)},    {Vec3(0, 1, 0), Vec3(90, -90, 0)}, {Vec3(0, 0, 1), Vec3(0, 0, 0)},
        {Vec3(0, 0, -1), Vec3(0, -180, 0)},  {Vec3(-1, 0, 0), Vec3(0, 90, 0)},  {Vec3(0, 0, 0), Vec3(0, 0, 0)},
        {Vec3(0, -7, 0), Vec3(-90, -90, 0)}, {Vec3(0, 0, 5), Vec3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        ExpectVec3Near(DirectionToEuler(c.direction), c.angles, 1e-4f);
    }
}

TEST(MathHelpers, EulerOfDirectionTurnsForwardOntoIt)
{
    for (const Vec3 d : {Vec3(1, 2, -3), Vec3(-1, -1, 1), Vec3(0, 0, -2), Vec3(0.2f, -5, 0.1f), Vec3(7, 0, 0)})
    {
        // This round trip ties the two helpers together: +z is the forward axis that the angles
        // turn onto the direction. For (7, 0, 0) the yaw is -90, which takes +z to +x.
        const Vec3 forward = EulerToMatrix(DirectionToEuler(d)).TransformDirection(Vec3(0, 0, 1));
        Vec3 unit = d;
        ExpectVec3Near(forward, unit.Normalize(), 1e-5f);
    }
}

TEST(MathHelpers, LookRotationFacesForwardWithUpKept)
{
    ExpectQuatNear(QuatLookRotation(Vec3(0, 0, 1), Vec3(0, 1, 0)), Quat(0, 0, 0, 1));
    // Forward and up are normalised first.
    ExpectQuatNear(QuatLookRotation(Vec3(0, 0, 9), Vec3(0, 3, 0)), Quat(0, 0, 0, 1));

    // Along -z and close to it the trace of the matrix vanishes or turns negative.
    for (const Vec3 forward : {Vec3(1, 0, 0), Vec3(-1, 0, 0.2f), Vec3(0.3f, 0.5f, 1), Vec3(1, -2, 0.5f), Vec3(0, 0, -1),
                               Vec3(0.001f, 0, -1), Vec3(-1, 0, -0.01f), Vec3(0, 0.3f, -1)})
    {
        // The list mixes ordinary directions with near half turns, because the usual conversion
        // from a matrix divides by a root that goes to zero there and needs another branch.
        const Quat q = QuatLookRotation(forward, Vec3(0, 1, 0));
        EXPECT_NEAR(QuatLength(q), 1.0f, 1e-4f);
        const Mat4 m = QuatToMatrix(q);
        Vec3 unit = forward;
        // Normalize also changes unit in place, and the cross product below uses that normalised
        // vector.
        ExpectVec3Near(m.TransformDirection(Vec3(0, 0, 1)), unit.Normalize(), 1e-4f);
        // Up stays in the plane of forward and world up, on the upper side.
        const Vec3 up = m.TransformDirection(Vec3(0, 1, 0));
        // The cross product is the sideways axis, so a zero dot product means that the result has
        // no roll.
        EXPECT_NEAR(Dot(up, Cross(unit, Vec3(0, 1, 0))), 0.0f, 1e-4f);
        EXPECT_GT(up.y, 0.0f);
    }
}

TEST(MathHelpers, LookRotationOfAHalfTurnTurnsAboutUp)
{
    // An enemy straight ahead of a ship that looks along +z faces back along -z.
    ExpectQuatNear(QuatLookRotation(Vec3(0, 0, -1), Vec3(0, 1, 0)), Quat(0, 1, 0, 0));
    // Zero vectors define no rotation, so the only demand is that no NaN or infinity comes out.
    const Quat zero = QuatLookRotation(Vec3(0, 0, 0), Vec3(0, 0, 0));
    EXPECT_TRUE(std::isfinite(zero.x) && std::isfinite(zero.y) && std::isfinite(zero.z) && std::isfinite(zero.w));
}

TEST(MathHelpers, SlerpTakesTheShorterArc)
{
    // A turn of 0.8 radians about y, as the components hold the sine and cosine of half the angle.
    const Quat q(0.0f, std::sin(0.4f), 0.0f, std::cos(0.4f));
    const Quat minusQ(-q.x, -q.y, -q.z, -q.w);
    const Quat identity(0, 0, 0, 1);
    const Quat quarterY(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    // Equal inputs have an angle of 0 between them, where the plain slerp formula would divide by
    // the sine of 0.
    for (const float t : {0.0f, 0.3f, 1.0f}) ExpectQuatNear(QuatSlerp(q, q, t), q);
    // Both inputs are the same rotation with opposite signs. Without the flip, the halfway blend
    // would cancel to a zero quaternion.
    ExpectQuatNear(QuatSlerp(q, minusQ, 0.5f), q);
    ExpectQuatNear(QuatSlerp(identity, quarterY, 0.0f), identity);
    ExpectQuatNear(QuatSlerp(identity, quarterY, 1.0f), quarterY);
    // Halfway between no turn and a quarter turn is an eighth turn, still of unit length.
    const float eighth = MATH_PI / 8.0f;
    ExpectQuatNear(QuatSlerp(identity, quarterY, 0.5f), Quat(0, std::sin(eighth), 0, std::cos(eighth)));
    // A negative dot product flips the second one: t = 1 gives -q1.
    const Quat farY(0, -std::sqrt(0.5f), 0, -std::sqrt(0.5f));
    // The target has the opposite sign to quarterY, and the result is quarterY. Callers cannot
    // count on getting the second input back component by component at t = 1.
    ExpectQuatNear(QuatSlerp(identity, farY, 1.0f), quarterY);
}

TEST(MathHelpers, RandomPointInBoxStaysInsideAndDrawsXYZ)
{
    // The three ranges do not overlap beyond their edges, so swapped axes would soon fall outside
    // the box. Both bounds are inclusive.
    const Vec3 min(-5, 0, 100);
    const Vec3 max(5, 1, 300);
    for (int i = 0; i < 10000; ++i)
    {
        const Vec3 p = RandomPointInBox(min, max);
        ASSERT_TRUE(p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z)
            << p.x << " " << p.y << " " << p.z;
    }
    // An empty box must return its corner exactly, hence the tolerance of 0.
    ExpectVec3Near(RandomPointInBox(Vec3(1, 2, 3), Vec3(1, 2, 3)), Vec3(1, 2, 3), 0.0f);

    // Seeding twice with the same number replays the same draws. They are taken in separate
    // statements to fix the order x, y, z, since C++ leaves the evaluation order of function
    // arguments open. A change in that order would alter every seeded sequence.
    GameSrand(77);
    const float rx = static_cast<float>(GameRand()) / 32767.0f;
    const float ry = static_cast<float>(GameRand()) / 32767.0f;
    const float rz = static_cast<float>(GameRand()) / 32767.0f;
    GameSrand(77);
    ExpectVec3Near(RandomPointInBox(Vec3(0, 0, 0), Vec3(10, 20, 30)), Vec3(rx * 10, ry * 20, rz * 30), 1e-4f);
}

TEST(MathHelpers, RaySphereIntersectAheadBehindAndInside)
{
    // The direction has length 2, yet the expected distance is 10 - 1 = 9 in world units. Without
    // normalising, the result would be 4.5.
    const PickRay ray{Vec3(0, 0, 0), Vec3(0, 0, -2)}; // Not unit: normalised inside
    EXPECT_FLOAT_EQ(RaySphereIntersect(ray, Vec3(0, 0, -10), 1.0f), 9.0f);
    // A miss is reported as -1, whether the sphere lies behind the origin or beside the ray.
    EXPECT_FLOAT_EQ(RaySphereIntersect(ray, Vec3(0, 0, 10), 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(RaySphereIntersect(ray, Vec3(5, 0, -10), 1.0f), -1.0f); // Passes beside it
    // For an origin inside the sphere only the sign is fixed, so callers should not read the value
    // as a distance.
    EXPECT_LE(RaySphereIntersect(ray, Vec3(0, 0, -0.5f), 2.0f), 0.0f);      // Origin inside
}

TEST(MathHelpers, LineTriangleIntersectByClassesOfTheTripleProducts)
{
    // With P - Q = (0, 0, 1) and Q at the origin, the products are the z of the corner
    // cross products; these corners give the wanted products u, v, w directly.
    const auto Test = [](float u, float v, float w) {
        // p . (c x a) = u, p . (b x c) = v, p . (a x b) = w for p = (0, 0, 1).
        // Take a = (1, 0, 0); b = (x, y, 0) and c = (s, t, 0) solved from the three values.
        // With a x b = (0, 0, y): y = w. c x a = (0, 0, -t): t = -u. b x c = x t - y s = v.
        const float y = w, t = -u;
        // The division needs a w other than 0. For Test(1, 2, 3), y is 3, t is -1 and s is (-1 -
        // 2) / 3 = -1, and x * t - y * s = -1 + 3 gives back v = 2.
        const float x = 1.0f, s = (x * t - v) / y;
        return LineTriangleIntersect(Vec3(0, 0, 1), Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(x, y, 0), Vec3(s, t, 0));
    };
    // All products positive or all negative count as a hit, so the triangle is hit from either
    // side.
    EXPECT_TRUE(Test(1, 2, 3));
    EXPECT_TRUE(Test(-1, -2, -3));
    // Equal signs alone are not enough: -0.05 beside -2 and -3 is refused, while three values
    // close to 0 pass in the last check. Size matters as well as sign.
    EXPECT_FALSE(Test(-0.05f, -2, -3));
    EXPECT_FALSE(Test(0.5f, 1, -2)); // Mixed signs
    EXPECT_TRUE(Test(-0.05f, -0.02f, -0.01f));
}
