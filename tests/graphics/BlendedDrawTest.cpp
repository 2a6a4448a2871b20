// The numbers the blended draws share, without a context: the alpha easing of billboards and
// flares, the flare's line of sight past a sphere, the sprite frame of a frame counter, the
// colour of an instance with and without its own record, the requests of an object and its
// live instances, which texture records have an image to show, and which sprites show their
// texture magnified only.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "graphics/BlendedDraw.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/Texture.h"

namespace
{
// The distance left after n updates is KEEP to the power n, which is how the expected values below
// are worked out without running the loop they check.
constexpr float KEEP = 14.0f / 15.0f; // Share of the distance to the target left after one update

// Adds nothing to the base fixture. It gives the tests here their own suite name, and the object
// manager om comes from the base.
class BlendedDrawTest : public HeadlessObjectsTest
{
};
} // namespace

TEST_F(BlendedDrawTest, AlphaMovesAFifteenthOfTheWayEachUpdate)
{
    struct Case
    {
        float start;
        bool occluded;
        int updates;
        float expected;
    };
    // The target is 1 when clear and 0 when occluded. From 0.5 clear, the distance 0.5 shrinks by
    // KEEP^10, about 0.502, so alpha ends near 0.749. From 0.8 occluded, 30 updates leave 0.8 *
    // 0.126, about 0.101. Starting at 1 and clear, there is no distance to cover and alpha must
    // stay put.
    const Case cases[] = {
        {0.0f, false, 1, 1.0f / 15.0f}, {0.5f, false, 10, 1.0f - 0.5f * std::pow(KEEP, 10.0f)}, {1.0f, false, 5, 1.0f},
        {1.0f, true, 1, KEEP},          {0.8f, true, 30, 0.8f * std::pow(KEEP, 30.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << (c.occluded ? " occluded" : " clear") << " x" << c.updates);
        float alpha = c.start;
        for (int i = 0; i < c.updates; ++i) alpha = StepAlpha(alpha, c.occluded);
        EXPECT_NEAR(alpha, c.expected, 1e-5f);
    }
    // Occluded for long, a flare fades towards 0 and never reaches it.
    float alpha = 1.0f;
    // KEEP^200 is about 1e-6, which lies between the two bounds checked next. A fixed step, or a
    // snap to 0 when close, would fail the first of them.
    for (int i = 0; i < 200; ++i) alpha = StepAlpha(alpha, true);
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1e-5f);
}

TEST_F(BlendedDrawTest, OnlyASphereAheadOfTheEyeHidesTheTarget)
{
    const Vec3 eye(0, 0, 0);
    const Vec3 target(0, 0, -100);
    struct Case
    {
        const char* what;
        Vec3 centre;
        float radius;
        Vec3 target;
        bool hides;
    };
    // The target gives only a direction: a sphere beyond it on the same line still counts as
    // hiding it. A sphere has to lie ahead of the eye and must not contain it. With eye and target
    // at one point there is no direction, so the answer is false wherever the sphere is.
    const Case cases[] = {
        {"a sphere between them", {0, 0, -50}, 5.0f, target, true},
        {"a sphere beyond the target, on the same line", {0, 0, -200}, 5.0f, target, true},
        {"a sphere off the line", {20, 0, -50}, 5.0f, target, false},
        {"a sphere behind the eye", {0, 0, 50}, 5.0f, target, false},
        {"a sphere around the eye", {0, 0, -1}, 10.0f, target, false},
        {"eye and target at one point", {0, 0, 0}, 5.0f, eye, false},
        {"eye and target at one point, the sphere elsewhere", {0, 0, -50}, 5.0f, eye, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SphereHides(eye, c.target, c.centre, c.radius), c.hides);
    }
}

TEST_F(BlendedDrawTest, SpriteFrameIsTheCountersWholePart)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The fraction is dropped, not rounded, so 7.999 stays on frame 7. Negative, NaN and infinite
    // counters must give 0, because C++ leaves the conversion of a float outside the range of an
    // unsigned integer undefined.
    const std::pair<float, uint32_t> cases[] = {{0.0f, 0u},  {2.9f, 2u},  {7.999f, 7u}, {15.0f, 15u},
                                                {-0.5f, 0u}, {-3.0f, 0u}, {nan, 0u},    {inf, 0u}};
    for (const auto& [counter, frame] : cases) EXPECT_EQ(SpriteFrameOf(counter), frame) << counter;
}

TEST_F(BlendedDrawTest, InstancesWithoutAColourRecordShowTheComponentsColour)
{
    const int object = om->CreateObject("Copies", "", "", "", "");
    const Json::Value config = ParseJson(R"({"maxcount": 2})");
    // AddComponent returns a handle, which GetComponent turns into the component. Load then sizes
    // the colour list from maxcount, so the records can be written only after it.
    C_ColorInstance& colors =
        *om->GetComponent<C_ColorInstance>(om->AddComponent(object, CT_ColorInstance, config, config));
    colors.Load();
    ASSERT_EQ(colors.colors.size(), 2u);
    colors.colors[1].diffuse = Vec3(0, 1, 0);
    colors.colors[1].alpha = 0.25f;
    // Differs from record 1 in both colour and alpha, so a result that mixed the two sources would
    // show up in the checks.
    const Tint own{Vec3(1, 0, 0), 0.5f};

    const Tint second = InstanceTint(&colors, 1, own);
    ExpectVec3Near(second.color, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(second.alpha, 0.25f);
    // With two records, 2 is the first index past the end and 7 is well past it. The index -1 is
    // what a request for the object itself carries, so it must fall back too and not index the
    // list.
    for (const int instance : {2, 7, -1})
    {
        const Tint fallback = InstanceTint(&colors, instance, own);
        ExpectVec3Near(fallback.color, own.color);
        EXPECT_FLOAT_EQ(fallback.alpha, own.alpha);
    }
    EXPECT_FLOAT_EQ(InstanceTint(nullptr, 0, own).alpha, own.alpha);
}

TEST_F(BlendedDrawTest, RequestsComeForTheObjectThenEachActiveInstance)
{
    const int object = om->CreateObject("Copies", "", "", "", "");
    const Json::Value config = ParseJson(R"({"maxcount": 3})");
    C_TransformInstance& records =
        *om->GetComponent<C_TransformInstance>(om->AddComponent(object, CT_TransformInstance, config, config));
    records.Load();
    // Slot 1 is left as Load made it and is not live, so the requests must skip from instance 0 to
    // instance 2 and keep the slot numbers.
    records.instances[0] = LiveInstance(Vec3(1, 0, 0));
    records.instances[2] = LiveInstance(Vec3(3, 0, 0));
    // Retiring copies still take part in the sort; their draws decide.
    records.instances[2].pending = true;
    const Vec3 own(0, 5, 0);

    std::vector<TransparentItem> list;
    AppendTransparentItems(list, object, TRANSPARENT_MESH_ALPHA, &own, &records);
    ASSERT_EQ(list.size(), 3u);
    // The object's own request comes first and carries -1. The others carry the index of their
    // record, which the draw needs to find the right transform.
    const int instances[] = {-1, 0, 2};
    const Vec3 positions[] = {own, Vec3(1, 0, 0), Vec3(3, 0, 0)};
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].object, object);
        EXPECT_EQ(list[i].instance, instances[i]);
        EXPECT_EQ(list[i].kind, TRANSPARENT_MESH_ALPHA);
        ExpectVec3Near(list[i].position, positions[i]);
    }

    // AppendTransparentItems adds to whatever the list holds, so it is cleared before each call to
    // make the sizes count one call alone.
    list.clear();
    // A null position leaves out the object's own request, so only the two live instances remain.
    // Null records, tried next, leave only the object's own.
    AppendTransparentItems(list, object, TRANSPARENT_BILLBOARD, nullptr, &records);
    EXPECT_EQ(list.size(), 2u);
    list.clear();
    AppendTransparentItems(list, object, TRANSPARENT_BILLBOARD, &own, nullptr);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(BlendedDrawTest, DisplayColoursTakeThePowerOfTheDisplayToLinearLight)
{
    // The exponent is 2.2, so 0.5 becomes about 0.2176 and 2 becomes about 4.5948, while 0 and 1
    // map to themselves.
    const Vec3 linear = DisplayToLinear(Vec3(1.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(linear.x, 1.0f);
    EXPECT_NEAR(linear.y, 0.2176f, 1e-4f);
    EXPECT_FLOAT_EQ(linear.z, 0.0f);
    // Brighter than white stays brighter; below black is black, not a NaN.
    EXPECT_NEAR(DisplayToLinear(Vec3(2.0f, -0.5f, 0.25f)).x, 4.5948f, 1e-3f);
    EXPECT_FLOAT_EQ(DisplayToLinear(Vec3(2.0f, -0.5f, 0.25f)).y, 0.0f);
}

TEST_F(BlendedDrawTest, OnlyDecodedImagesAndRenderTargetsShow)
{
    EXPECT_FALSE(ShowsImage(nullptr));
    Texture decoded("white.png");
    // A width is what marks a file's texture as decoded. The GL name set on the missing texture
    // below is not enough to make it count.
    decoded.width = 16;
    EXPECT_TRUE(ShowsImage(&decoded));
    // A missing file still gets a GL texture, without an image.
    Texture missing("missing.png");
    missing.glTexture = 5;
    EXPECT_FALSE(ShowsImage(&missing));
    // A render target has no file to decode, yet it counts as showing an image although the test
    // sets no width on it.
    const Texture target = Texture::RenderTarget(7);
    EXPECT_TRUE(ShowsImage(&target));
}

TEST_F(BlendedDrawTest, ASpriteIsMagnifiedFromTwoPixelsATexelOnItsNarrowerSide)
{
    // A 200-pixel-square target: the perspective camera spans 100 pixels a unit at depth 1,
    // the orthographic one a pixel a unit at any depth.
    SpriteScreen perspective;
    perspective.viewProjection = PerspectiveMatrix(90.0f, 1.0f, 1.0f);
    // A 90 degree view is 2 units high at depth 1, so 200 pixels give 100 a unit. At depth d a
    // size s covers s * 100 / d pixels.
    perspective.focal[0] = perspective.focal[1] = 100.0f;
    SpriteScreen orthographic;
    orthographic.viewProjection = OrthoMatrix(100.0f, 100.0f);
    orthographic.focal[0] = orthographic.focal[1] = 1.0f;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        const SpriteScreen& screen;
        Vec3 position;
        float size[2];
        bool fixedScale;
        float cellTexels;
        bool magnified;
    };
    // At depth 100 a size of 128 covers 128 pixels, two for each of 64 texels, and 127 gives 1.98.
    // A 1000 by 100 sprite fails on its 100 pixels, about 1.56 a texel. A mirrored size counts by
    // its magnitude. Off the axis the depth is still 100, though the distance is about 374. With a
    // fixed scale the size is already in pixels. Non-finite values and zero texels must give
    // false.
    const Case cases[] = {
        {"two pixels a texel", perspective, {0, 0, -100}, {128, 128}, false, 64, true},
        {"just under two", perspective, {0, 0, -100}, {127, 127}, false, 64, false},
        {"twice as deep", perspective, {0, 0, -200}, {128, 128}, false, 64, false},
        {"the narrower side decides", perspective, {0, 0, -100}, {1000, 100}, false, 64, false},
        {"mirrored", perspective, {0, 0, -100}, {-256, -256}, false, 64, true},
        {"off the axis, the depth counts", perspective, {300, 200, -100}, {128, 128}, false, 64, true},
        {"a sheet's cell", perspective, {0, 0, -100}, {32, 32}, false, 16, true},
        {"behind the camera", perspective, {0, 0, 100}, {1e6f, 1e6f}, false, 64, false},
        {"in pixels at any depth", perspective, {0, 0, -1e6f}, {128, 128}, true, 64, true},
        {"too few pixels", perspective, {0, 0, -1}, {100, 100}, true, 64, false},
        {"orthographic at any depth", orthographic, {0, 0, -5000}, {128, 128}, false, 64, true},
        {"position not finite", perspective, {0, 0, nan}, {128, 128}, false, 64, false},
        {"size not finite", perspective, {0, 0, -100}, {inf, inf}, false, 64, false},
        {"no texels", perspective, {0, 0, -100}, {128, 128}, false, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SpriteMagnified(c.screen, c.position, c.size, c.fixedScale, c.cellTexels), c.magnified) << c.what;
    }
}
