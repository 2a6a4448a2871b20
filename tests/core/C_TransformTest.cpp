/*
 * Exercises the transform component through an object manager: fields are read from JSON, angles
 * wrapped, and the model matrix, normal matrix and axes rebuilt from the fields. Tests write the
 * public fields directly, call UpdateMatrix or run a whole frame with om.Update, then compare the
 * results with hand-worked values or with a slower reference product. The later tests cover what
 * happens between objects and frames: the previous model, inactive objects, and a group root that
 * copies its first member. The fixture collects console lines so that reader complaints can be
 * counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"

namespace
{
constexpr float TOLERANCE = 1e-5f;

class C_TransformTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallComponentPools(om);
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink set in SetUp captures this fixture, so it has to go before the fixture is
    // destroyed.
    void TearDown() override { Console::SetSink({}); }

    // A new object with a transform built from config; returns the object's index.
    int MakeObject(const Json::Value& config, const std::string& name = "Object")
    {
        const int object = om.CreateObject(name, "Object.json", "", "", "");
        // Nothing is read from config yet: the caller runs Load on the transform or om.LoadAll()
        // for every object.
        om.AddComponent(object, CT_Transform, config, Json::Value());
        return object;
    }

    // Dereferences the lookup unchecked, so the object must have a transform; the "Bare" object
    // further down must not be passed here.
    C_Transform& TransformOf(int object) { return *om.GetComponentOf<C_Transform>(object); }

    C_Transform& Loaded(const std::string& configText)
    {
        C_Transform& t = TransformOf(MakeObject(ParseJson(configText)));
        t.Load();
        return t;
    }

    ObjectManager om;
    std::vector<std::string> lines;
};

// The matrices from the fields by general 4x4 products, the way the transform first built
// them: the direct build must give the same.
void ReferenceMatrices(const C_Transform& t, Mat4& model, Mat4& normal)
{
    const Mat4 main = t.useQuaternion ? QuatToMatrix(t.quaternion) : EulerToMatrix(t.rotation);
    const Mat4 rotate = main.Multiply(EulerToMatrix(t.rotationOffset));
    model = TranslationMatrix(t.position).Multiply(rotate).Multiply(ScaleMatrix(t.scale));
    normal = rotate.Multiply(ScaleMatrix(Vec3(1.0f / t.scale.x, 1.0f / t.scale.y, 1.0f / t.scale.z)));
}

// Equal within a relative 1e-6; infinities and NaNs (a zero scale) must match in kind.
void ExpectSameMatrix(const Mat4& actual, const Mat4& expected)
{
    for (int i = 0; i < 16; ++i)
    {
        // The difference of two infinities or of NaNs is NaN, which a near check cannot accept, so
        // such elements are compared by kind, and infinities by sign as well.
        if (std::isnan(expected[i]) || std::isinf(expected[i]))
        {
            EXPECT_EQ(std::isnan(actual[i]), std::isnan(expected[i])) << "element " << i;
            if (std::isinf(expected[i]))
            {
                EXPECT_EQ(actual[i], expected[i]) << "element " << i;
            }
            continue;
        }
        // The max keeps the bound from shrinking below 1e-6 for small elements: an expected 12000
        // allows 0.012, an expected 0.001 still allows 1e-6.
        EXPECT_NEAR(actual[i], expected[i], 1e-6f * std::max(1.0f, std::fabs(expected[i]))) << "element " << i;
    }
}

// The axes are the first three columns of the model matrix, stored column by column, so they carry
// the scale and are not unit vectors. The zero tolerance asks for the reference's values exactly,
// tighter than the check on the matrices themselves.
void ExpectReferenceMatrices(const C_Transform& t)
{
    Mat4 model;
    Mat4 normal;
    ReferenceMatrices(t, model, normal);
    ExpectSameMatrix(t.model, model);
    ExpectSameMatrix(t.normalMatrix, normal);
    ExpectVec3Near(t.axisX, Vec3(model[0], model[1], model[2]), 0.0f);
    ExpectVec3Near(t.axisY, Vec3(model[4], model[5], model[6]), 0.0f);
    ExpectVec3Near(t.axisZ, Vec3(model[8], model[9], model[10]), 0.0f);
}
} // namespace

TEST_F(C_TransformTest, LoadReadsTheConfiguredFields)
{
    struct Case
    {
        const char* config;
        Vec3 position, scale, rotation;
    };
    // An array that is present replaces the whole field: missing or null elements read as 0, so a
    // scale of [2] becomes (2, 0, 0), and a fourth element is ignored. A null or absent field
    // keeps its default. The default rotation shows as 360 because Load also rebuilds, and the
    // rebuild wraps 0 to 360.
    const Case cases[] = {
        {R"({"position": [1, 2, 3]})", Vec3(1, 2, 3), Vec3(1, 1, 1), Vec3(360, 360, 360)},
        {R"({"scale": [2]})", Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(360, 360, 360)},
        {R"({"rotation": [10, -30, 400], "scale": [1, 2, 3, 4]})", Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(10, 330, 40)},
        {R"({"position": [1, null, 3], "scale": null})", Vec3(1, 0, 3), Vec3(1, 1, 1), Vec3(360, 360, 360)},
        {R"({"position": []})", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(360, 360, 360)},
        {R"(null)", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(360, 360, 360)},
        {R"({})", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(360, 360, 360)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        const C_Transform& t = Loaded(c.config);
        ExpectVec3Near(t.position, c.position);
        ExpectVec3Near(t.scale, c.scale);
        ExpectVec3Near(t.rotation, c.rotation);
    }
    // The lines pile up over all the cases, so this one check shows that short, long and null
    // values are accepted without a complaint.
    EXPECT_TRUE(lines.empty());
}

// UpdateMatrix is not called here: Load alone must leave a usable model.
TEST_F(C_TransformTest, FirstRebuildGivesTheTranslation)
{
    const C_Transform& t = Loaded(R"({"position": [1, 2, 3]})");
    ExpectMatNear(t.model, TranslationMatrix(Vec3(1, 2, 3)));
}

// A field is taken whole or not at all. In [1, "a", 3] the good elements are dropped too and the
// position stays (0, 0, 0), unlike a null element, which counts as 0.
TEST_F(C_TransformTest, MalformedFieldsKeepDefaultsWithOneLine)
{
    const char* configs[] = {
        R"({"position": 5})",           R"({"scale": "big"})",       R"({"rotation": {"x": 1}})",
        R"({"position": [1, "a", 3]})", R"({"scale": [[1], 2, 3]})",
    };
    for (const char* config : configs)
    {
        SCOPED_TRACE(config);
        // Cleared per configuration, because the count below is for a single malformed field.
        lines.clear();
        const C_Transform& t = Loaded(config);
        ExpectVec3Near(t.position, Vec3(0, 0, 0));
        ExpectVec3Near(t.scale, Vec3(1, 1, 1));
        ExpectVec3Near(t.rotation, Vec3(360, 360, 360));
        EXPECT_EQ(lines.size(), 1u);
    }
    // A configuration that is not an object reads nothing.
    lines.clear();
    const C_Transform& t = Loaded("7");
    ExpectVec3Near(t.scale, Vec3(1, 1, 1));
}

TEST_F(C_TransformTest, InitializeReadsTheConfigurationAgain)
{
    C_Transform& t = Loaded(R"({"position": [1, 2, 3]})");
    t.position = Vec3(50, 50, 50);
    t.scale = Vec3(3, 3, 3);
    t.Initialize();
    ExpectVec3Near(t.position, Vec3(1, 2, 3));
    // No "scale" key: the current value stays.
    ExpectVec3Near(t.scale, Vec3(3, 3, 3));
    // Initialize also rebuilds, and the model combines the position read again with the scale that
    // was kept.
    ExpectMatNear(t.model, TranslationMatrix(Vec3(1, 2, 3)).Multiply(ScaleMatrix(Vec3(3, 3, 3))));

    // LoadImmediate is the same read.
    t.position = Vec3(9, 9, 9);
    t.LoadImmediate();
    ExpectVec3Near(t.position, Vec3(1, 2, 3));
}

// The rebuild moves each angle by at most one turn: 0 or less gains 360, more than 360 loses 360.
// So 0 becomes 360 and 360 stays, while 800 only reaches 440 and -400 only -40.
TEST_F(C_TransformTest, AnglesWrapOneStepTowardsAFullTurn)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = {{0, 360},    {360, 360},       {-30, 330}, {400, 40}, {800, 440},
                          {-400, -40}, {359.5f, 359.5f}, {720, 360}, {-360, 0}};
    C_Transform& t = Loaded("{}");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        t.rotation = Vec3(c.in, c.in, c.in);
        t.rotationOffset = Vec3(c.in, 0, 0);
        t.UpdateMatrix();
        ExpectVec3Near(t.rotation, Vec3(c.out, c.out, c.out));
        // The offset is used as given and must come back unwrapped.
        EXPECT_EQ(t.rotationOffset.x, c.in);
    }
}

TEST_F(C_TransformTest, MatricesAndAxesFollowTheFields)
{
    struct Case
    {
        const char* what;
        Vec3 position, scale, rotation, rotationOffset;
        Vec3 axisX, axisY, axisZ;
        Vec3 pointIn, pointOut; // model applied to a point
    };
    // The last case, traced for the point (1, 0, 0): the scale gives (2, 0, 0), the roll offset
    // turns +X to -Y and gives (0, -2, 0), the yaw leaves Y alone, and the translation (1, 2, 3)
    // ends at (1, 0, 3). Another order would land elsewhere.
    const Case cases[] = {
        {"yaw 90", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 90, 0), Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0),
         Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(-1, 0, 0)},
        {"stretched", Vec3(0, 0, 0), Vec3(2, 1, 1), Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 1, 0),
         Vec3(0, 0, 1), Vec3(1, 1, 1), Vec3(2, 1, 1)},
        {"offset roll", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0), Vec3(0, 0, 90), Vec3(0, -1, 0), Vec3(1, 0, 0),
         Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, -1, 0)},
        // Scale first, then the offset, then the main rotation, then the translation.
        {"all", Vec3(1, 2, 3), Vec3(2, 1, 1), Vec3(0, 90, 0), Vec3(0, 0, 90), Vec3(0, -2, 0), Vec3(0, 0, 1),
         Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 3)},
    };
    // One transform serves all the cases, so each must set all four fields; the rebuild has also
    // changed the rotation by wrapping it.
    C_Transform& t = Loaded("{}");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        t.position = c.position;
        t.scale = c.scale;
        t.rotation = c.rotation;
        t.rotationOffset = c.rotationOffset;
        t.UpdateMatrix();
        ExpectVec3Near(t.axisX, c.axisX);
        ExpectVec3Near(t.axisY, c.axisY);
        ExpectVec3Near(t.axisZ, c.axisZ);
        ExpectVec3Near(t.model.TransformPoint(c.pointIn), c.pointOut);
    }
}

TEST_F(C_TransformTest, NormalMatrixIsTheInverseTransposeOfTheModel)
{
    C_Transform& t = Loaded(R"({"position": [4, 5, 6], "scale": [2, 3, 4], "rotation": [30, 45, 60]})");
    t.rotationOffset = Vec3(10, 0, 20);
    t.UpdateMatrix();
    Mat4 linear = t.model;
    // Elements 12 to 14 hold the translation. Normals are directions, so only the rotation and
    // scale part is inverted for the comparison.
    linear[12] = linear[13] = linear[14] = 0.0f;
    const Mat4 inverse = linear.Inverse();
    for (int r = 0; r < 3; ++r)
    {
        // Element 4 * c + r is row r, column c, and 4 * r + c is the mirrored place, so the
        // swapped indices do the transposing.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(t.normalMatrix[4 * c + r], inverse[4 * r + c], 1e-5f);
    }
    EXPECT_EQ(t.normalMatrix[12], 0.0f);

    t.scale = Vec3(2, 1, 1);
    t.rotation = Vec3(0, 0, 0);
    t.rotationOffset = Vec3(0, 0, 0);
    t.UpdateMatrix();
    // Stretching X by 2 must shrink the X part of a normal to 1/2.
    EXPECT_NEAR(t.normalMatrix[0], 0.5f, TOLERANCE);
}

// Runs 3 x 4 x 5 x 3 x 4 = 720 combinations, since a direct build can go wrong in a single term
// that simple inputs hide.
TEST_F(C_TransformTest, MatricesMatchTheGeneralProducts)
{
    const Vec3 positions[] = {Vec3(0, 0, 0), Vec3(1, -2, 3), Vec3(-12000, 4500.5f, 0.25f)};
    const Vec3 rotations[] = {Vec3(0, 0, 0), Vec3(30, 45, 60), Vec3(-90, 720, 13.7f), Vec3(359.9f, 0.1f, 180)};
    // The negative scale mirrors an axis, and the zero scales put 1/0 into the normal matrix,
    // which is where the infinities and NaNs come from.
    const Vec3 scales[] = {Vec3(1, 1, 1), Vec3(2, 3, 4), Vec3(-1, 0.5f, 0.001f), Vec3(0, 1, 1), Vec3(0, 0, 0)};
    const Vec3 offsets[] = {Vec3(0, 0, 0), Vec3(10, 0, -20), Vec3(0, 0, 90)};
    // The last two are not of unit length, so the build must treat such quaternions just as
    // QuatToMatrix does.
    const Quat quaternions[] = {Quat(0, 0, 0, 1), Quat(0.2f, -0.4f, 0.1f, 0.8f), Quat(1, 2, 3, 4)};
    C_Transform& t = Loaded("{}");
    for (const Vec3& position : positions)
    {
        for (const Vec3& rotation : rotations)
        {
            for (const Vec3& scale : scales)
            {
                for (const Vec3& offset : offsets)
                {
                    for (int q = -1; q < 3; ++q) // -1: Euler rotation
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "position " << position.x << " rotation " << rotation.x << "," << rotation.y
                                     << " scale " << scale.x << "," << scale.y << "," << scale.z << " offset "
                                     << offset.x << "," << offset.z << " quaternion " << q);
                        t.position = position;
                        t.rotation = rotation;
                        t.scale = scale;
                        t.rotationOffset = offset;
                        t.useQuaternion = q >= 0;
                        // For q = -1 the quaternion of the previous round stays in place and must
                        // have no effect.
                        if (q >= 0) t.quaternion = quaternions[q];
                        t.UpdateMatrix();
                        ExpectReferenceMatrices(t);
                    }
                }
            }
        }
    }
}

// The fields are public and written without any notice to the transform, so UpdateMatrix itself
// has to pick up a change in each of them.
TEST_F(C_TransformTest, AnyMatrixFieldWrittenDirectlyRebuilds)
{
    struct Case
    {
        const char* what;
        void (*change)(C_Transform&);
    };
    // The order matters, as changes add up on one transform: writing the quaternion alters the
    // model only because the case before switched it on, and the last case switches back to the
    // Euler angles.
    const Case cases[] = {
        {"position", [](C_Transform& t) { t.position.z += 1.0f; }},
        {"scale", [](C_Transform& t) { t.scale.y = 5.0f; }},
        {"rotation", [](C_Transform& t) { t.rotation.x += 10.0f; }},
        {"rotation offset", [](C_Transform& t) { t.rotationOffset.y = 15.0f; }},
        {"quaternion in use", [](C_Transform& t) { t.useQuaternion = true; }},
        {"quaternion", [](C_Transform& t) { t.quaternion = Quat(0, 0.6f, 0, 0.8f); }},
        {"Euler again", [](C_Transform& t) { t.useQuaternion = false; }},
    };
    C_Transform& t = Loaded(R"({"position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [1, 2, 1]})");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Mat4 before = t.model;
        c.change(t);
        t.UpdateMatrix();
        ExpectReferenceMatrices(t);
        ExpectMatNear(t.previousModel, before, 0.0f);
        bool changed = false;
        for (int i = 0; i < 16; ++i) changed = changed || t.model[i] != before[i];
        // Guards the table itself: a change that left the model as it was would prove nothing
        // about rebuilding.
        EXPECT_TRUE(changed);
    }
}

TEST_F(C_TransformTest, QuaternionReplacesTheEulerRotation)
{
    C_Transform& t = Loaded(R"({"rotation": [10, 20, -30]})");
    t.useQuaternion = true;
    t.quaternion = Quat(0, 0, 0, 1);
    t.UpdateMatrix();
    // The identity quaternion gives an identity model although the Euler angles are not zero, so
    // those angles are ignored.
    ExpectMatNear(t.model, Mat4());
    ExpectVec3Near(t.rotation, Vec3(10, 20, 330)); // Still wrapped

    // The starting quaternion is a half turn about Z, and the transform never writes it.
    C_Transform& fresh = Loaded("{}");
    fresh.useQuaternion = true;
    fresh.UpdateMatrix();
    EXPECT_EQ(fresh.quaternion, Quat(0, 0, 1, 0));
    ExpectVec3Near(fresh.axisX, Vec3(-1, 0, 0));
    ExpectVec3Near(fresh.axisZ, Vec3(0, 0, 1));
}

TEST_F(C_TransformTest, PreviousModelHoldsTheLastRebuild)
{
    C_Transform& t = Loaded(R"({"position": [1, 2, 3]})");
    // No field has changed since Load, yet the call must still move the model into previousModel;
    // otherwise an object that stops would go on showing movement between the two.
    t.UpdateMatrix();
    ExpectMatNear(t.previousModel, t.model);
    const Mat4 before = t.model;
    t.position = Vec3(7, 0, 0);
    t.UpdateMatrix();
    ExpectMatNear(t.previousModel, before);
    ExpectMatNear(t.model, TranslationMatrix(Vec3(7, 0, 0)));
}

TEST_F(C_TransformTest, LateUpdateRebuildsOnlyActiveObjects)
{
    const int object = MakeObject(Json::Value());
    C_Transform& t = TransformOf(object);
    t.Load();
    t.position = Vec3(1, 1, 1);
    om.GetObject(object)->active = false;
    om.Update(1.0f / 60.0f);
    // The position is already (1, 1, 1), but the model is still the identity built by Load, as the
    // inactive object was skipped.
    ExpectMatNear(t.model, Mat4());
    om.GetObject(object)->active = true;
    om.Update(1.0f / 60.0f);
    ExpectMatNear(t.model, TranslationMatrix(Vec3(1, 1, 1)));
}

TEST_F(C_TransformTest, GroupRootFollowsItsFirstMember)
{
    // Seven fillers at the origin keep the first member away from index 0, so a root that followed
    // the wrong object would show it.
    for (int i = 0; i < 7; ++i) MakeObject(Json::Value());
    const int first = MakeObject(ParseJson(R"({"position": [5, 6, 7], "scale": [2, 2, 2], "rotation": [10, 20, 30]})"));
    const int second = MakeObject(ParseJson(R"({"position": [-1, -1, -1]})"));
    const int root = MakeObject(ParseJson(R"({"position": [100, 0, 0]})"));
    ASSERT_EQ(first, 7);
    // Members are object indices. The second one sits at (-1, -1, -1), so following it instead of
    // the first would fail.
    om.GetObject(root)->members = {first, second};
    om.LoadAll();
    TransformOf(first).rotationOffset = Vec3(1, 2, 3);
    TransformOf(first).useQuaternion = true;

    // Two frames, because the copy has to be repeated: the member moves from x = 5 to 6 and then
    // 7, and the root must match within the same Update.
    for (int frame = 0; frame < 2; ++frame)
    {
        TransformOf(first).position += Vec3(1, 0, 0);
        om.Update(1.0f / 60.0f);
        const C_Transform& r = TransformOf(root);
        const C_Transform& m = TransformOf(first);
        ExpectVec3Near(r.position, m.position);
        ExpectVec3Near(r.scale, m.scale);
        ExpectVec3Near(r.rotation, m.rotation);
        // Only the three fields are copied.
        ExpectVec3Near(r.rotationOffset, Vec3(0, 0, 0));
        EXPECT_FALSE(r.useQuaternion);
    }
    // The member never follows the root.
    ExpectVec3Near(TransformOf(first).position, Vec3(7, 6, 7));
}

TEST_F(C_TransformTest, RootWithoutAFirstMemberTransformKeepsItsOwnValues)
{
    struct Case
    {
        const char* what;
        bool memberHasTransform;
        int memberOffset; // Added to the member's index; a large one names no object
    };
    const Case cases[] = {
        {"no members", true, -1},
        {"member without transform", false, 0},
        {"member index past the list", true, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int member = c.memberHasTransform ? MakeObject(ParseJson(R"({"position": [5, 5, 5]})"))
                                                : om.CreateObject("Bare", "Bare.json", "", "", "");
        const int root = MakeObject(ParseJson(R"({"position": [1, 2, 3]})"));
        // An offset of -1 leaves the list empty, 0 names the member itself, and 1000 gives an
        // index far beyond the few objects created.
        if (c.memberOffset >= 0) om.GetObject(root)->members = {member + c.memberOffset};
        om.LoadAll();
        om.Update(1.0f / 60.0f);
        ExpectVec3Near(TransformOf(root).position, Vec3(1, 2, 3));
        ExpectMatNear(TransformOf(root).model, TranslationMatrix(Vec3(1, 2, 3)));
    }
}

// Taking the value also sets it back to 1, so a second call in the same frame reads 1 and not 0.2.
// The scale is handed out even though dilatable is false.
TEST_F(C_TransformTest, TakeTimeScaleGivesThisFramesScaleAndResetsIt)
{
    C_Transform& transform = TransformOf(MakeObject(Json::Value()));
    EXPECT_FALSE(transform.dilatable);
    transform.timeScale = 0.2f;
    EXPECT_FLOAT_EQ(transform.TakeTimeScale(), 0.2f);
    EXPECT_FLOAT_EQ(transform.TakeTimeScale(), 1.0f);
}
