// The generated ship models read back through the game's own model loader: the engine holds
// exactly the eight animations the flight code plays and each weapon its "Docking", under
// their exact names and with their lengths in frames; every channel has one key a frame; and
// each closing animation starts where its opening one ends, so the engine's state machine
// never makes a part jump.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "TestSupport.h"
#include "graphics/Scene.h"

namespace
{
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";

std::map<std::string, int> Durations(const Scene& scene) { return scene.durations; }

void ExpectOneKeyAFrame(const Scene& scene)
{
    for (const auto& [animation, nodes] : scene.keys)
    {
        const int frames = scene.GetAnimationDuration(animation);
        for (const auto& [node, channel] : nodes)
        {
            SCOPED_TRACE(animation + " " + node);
            ASSERT_EQ(channel.positionKeys.size(), static_cast<size_t>(frames + 1));
            ASSERT_EQ(channel.rotationKeys.size(), static_cast<size_t>(frames + 1));
            for (int k = 0; k <= frames; ++k)
            {
                EXPECT_EQ(channel.positionKeys[k].time, k);
                EXPECT_EQ(channel.rotationKeys[k].time, k);
            }
        }
    }
}

// The pose of a node at the last key of one animation and at the first key of the next.
void ExpectContinues(const Scene& scene, const std::string& from, const std::string& to)
{
    SCOPED_TRACE(from + " -> " + to);
    for (const auto& [node, last] : scene.keys.at(from))
    {
        const auto next = scene.keys.at(to).find(node);
        ASSERT_NE(next, scene.keys.at(to).end()) << node;
        const AnimVectorKey& p = last.positionKeys.back();
        const AnimVectorKey& q = next->second.positionKeys.front();
        ExpectVec3Near(Vec3(p.x, p.y, p.z), Vec3(q.x, q.y, q.z), 1e-3f);
        const AnimVectorKey& s = last.scalingKeys.back();
        const AnimVectorKey& t = next->second.scalingKeys.front();
        ExpectVec3Near(Vec3(s.x, s.y, s.z), Vec3(t.x, t.y, t.z), 1e-4f);
        const Quat& a = last.rotationKeys.back().rotation;
        const Quat& b = next->second.rotationKeys.front().rotation;
        EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-4f) << node;
    }
}
} // namespace

TEST(AssetGen_ship, EngineHoldsTheEightFlightAnimationsByNameAndLength)
{
    Scene engine("Character_Engine.fbx");
    engine.Load(ASSETS);
    const std::map<std::string, int> expected = {{"Idle", 60},         {"Boost_O", 15},     {"Boost_C", 15},
                                                 {"Brake", 20},        {"StrafeUp_O", 12},  {"StrafeUp_C", 12},
                                                 {"StrafeDown_O", 12}, {"StrafeDown_C", 12}};
    EXPECT_EQ(Durations(engine), expected);
    ExpectOneKeyAFrame(engine);
    ExpectContinues(engine, "Boost_O", "Boost_C");
    ExpectContinues(engine, "Boost_O", "Brake");
    ExpectContinues(engine, "StrafeUp_O", "StrafeUp_C");
    ExpectContinues(engine, "StrafeDown_O", "StrafeDown_C");
}

TEST(AssetGen_ship, EachWeaponModelDocks)
{
    for (const char* file :
         {"Weapon_MachineGun.fbx", "Weapon_ChainLightningGun.fbx", "Weapon_ShockWaveGun.fbx", "Weapon_ShotGun.fbx"})
    {
        SCOPED_TRACE(file);
        Scene weapon(file);
        weapon.Load(ASSETS);
        ASSERT_FALSE(weapon.subMeshes.empty());
        EXPECT_EQ(Durations(weapon), (std::map<std::string, int>{{"Docking", 30}}));
        ExpectOneKeyAFrame(weapon);
        // Docked at the end: the barrels sit where the model draws them without an animation.
        const NodeChannel& barrels = weapon.keys.at("Docking").at("barrels");
        const AnimVectorKey& end = barrels.positionKeys.back();
        ExpectVec3Near(Vec3(end.x, end.y, end.z), Vec3(0, 0, 0), 1e-3f);
    }
}
