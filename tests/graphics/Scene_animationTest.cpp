// The pose of one node from the animation tables, without GL: keys picked by frame index and
// clamped at both ends, the current and previous states apart, the normal matrix without
// translation, nodes and animations without keys, and the generated portal's own keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "core/MathHelpers.h"
#include "graphics/Scene.h"

namespace
{
// "Slide" moves "arm" one unit along x a frame over three frames; frame 1 also doubles its
// size and frame 2 turns it a quarter about z.
std::unique_ptr<Scene> SlidingArm()
{
    auto scene = std::make_unique<Scene>("arm.fbx");
    NodeChannel& arm = scene->keys["Slide"]["arm"];
    const float half = 0.25f * MATH_PI;
    for (int k = 0; k < 3; ++k)
    {
        arm.positionKeys.push_back({static_cast<float>(k), 0.0f, 0.0f, k});
        arm.rotationKeys.push_back({k == 2 ? Quat(0, 0, std::sin(half), std::cos(half)) : Quat(0, 0, 0, 1), k});
        const float s = k == 1 ? 2.0f : 1.0f;
        arm.scalingKeys.push_back({s, s, s, k});
    }
    scene->durations["Slide"] = 2;
    return scene;
}

// Distinct object matrices, so it shows which of them a pose multiplied.
NodeMatrices ObjectMatrices()
{
    return {TranslationMatrix(Vec3(0, 10, 0)), ScaleMatrix(Vec3(1, 1, 3)), TranslationMatrix(Vec3(0, 0, -10))};
}
} // namespace

TEST(Scene_animation, PoseTakesTheKeysOfItsFrameAndClampsOutOfRange)
{
    const std::unique_ptr<Scene> arm = SlidingArm();
    const Scene& scene = *arm;
    const NodeMatrices object = ObjectMatrices();
    struct Case
    {
        int frame;
        int key; // The key the frame reads
    };
    for (const Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 2}, {500, 2}, {-1, 0}})
    {
        SCOPED_TRACE(c.frame);
        const NodeMatrices posed = scene.PoseNode("arm", object, "Slide", c.frame, "", 0);
        const NodeChannel& keys = scene.keys.at("Slide").at("arm");
        const AnimVectorKey& p = keys.positionKeys[c.key];
        const AnimVectorKey& s = keys.scalingKeys[c.key];
        const Mat4 rotation = QuatToMatrix(keys.rotationKeys[c.key].rotation);
        ExpectMatNear(posed.model, object.model.Multiply(TranslationMatrix(Vec3(p.x, p.y, p.z)))
                                       .Multiply(rotation)
                                       .Multiply(ScaleMatrix(Vec3(s.x, s.y, s.z))));
        // The translation never reaches the normal matrix; the scale does, inverted.
        ExpectMatNear(posed.normal,
                      object.normal.Multiply(rotation).Multiply(ScaleMatrix(Vec3(1 / s.x, 1 / s.y, 1 / s.z))));
        // With no previous animation the previous matrix passes through.
        ExpectMatNear(posed.previousModel, object.previousModel);
    }
}

TEST(Scene_animation, PreviousAndCurrentStatesPoseApart)
{
    const std::unique_ptr<Scene> arm = SlidingArm();
    const Scene& scene = *arm;
    const NodeMatrices object = ObjectMatrices();

    const NodeMatrices previousOnly = scene.PoseNode("arm", object, "", 0, "Slide", 1);
    ExpectMatNear(previousOnly.model, object.model);
    ExpectMatNear(previousOnly.normal, object.normal);
    ExpectMatNear(previousOnly.previousModel,
                  object.previousModel.Multiply(TranslationMatrix(Vec3(1, 0, 0))).Multiply(ScaleMatrix(Vec3(2, 2, 2))));

    const NodeMatrices both = scene.PoseNode("arm", object, "Slide", 0, "Slide", 1);
    ExpectMatNear(both.model, object.model);
    ExpectMatNear(both.previousModel, previousOnly.previousModel);

    // A node the animation does not move, and an animation the model lacks, pass everything on.
    for (const auto& [node, animation] : {std::pair{"hand", "Slide"}, {"arm", "Wave"}})
    {
        SCOPED_TRACE(std::string(node) + " in " + animation);
        const NodeMatrices posed = scene.PoseNode(node, object, animation, 1, animation, 1);
        ExpectMatNear(posed.model, object.model);
        ExpectMatNear(posed.normal, object.normal);
        ExpectMatNear(posed.previousModel, object.previousModel);
    }
}

TEST(Scene_animation, ThePortalRingTurnsAQuarterByItsLastKey)
{
    Scene portal("Portal.fbx");
    portal.Load(std::string(CALDRUNE_SOURCE_DIR) + "/assets/");
    ASSERT_TRUE(portal.HasAnimations());
    const NodeMatrices identity;
    const NodeMatrices closed = portal.PoseNode("ring", identity, "Open", 0, "", 0);
    ExpectVec3Near(closed.model.TransformDirection(Vec3(1, 0, 0)), Vec3(1, 0, 0), 1e-4f);
    for (const int frame : {30, 31, 1000})
    {
        SCOPED_TRACE(frame);
        const NodeMatrices open = portal.PoseNode("ring", identity, "Open", frame, "", 0);
        ExpectVec3Near(open.model.TransformDirection(Vec3(1, 0, 0)), Vec3(0, 1, 0), 1e-4f);
        ExpectVec3Near(open.normal.TransformDirection(Vec3(1, 0, 0)), Vec3(0, 1, 0), 1e-4f);
    }
    // A model without animations has none to pose.
    Scene cube("cube.obj");
    cube.Load(std::string(CALDRUNE_SOURCE_DIR) + "/assets/");
    EXPECT_FALSE(cube.HasAnimations());
    EXPECT_EQ(cube.GetAnimationDuration("Open"), 0);
}
