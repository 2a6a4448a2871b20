// The chain lightning gun on the weapon fixture: its objects, the bolt's start ahead of the
// weapon, the exact-tag gate, the three radii, the homing speeds, maxChain, the next-target
// search (never the struck object, a random start that wraps, the pools walked with the pick
// a walk over every object makes), the lives of a bolt, the pause and bad keys.
#include "WeaponFixture.h"
#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "enemies/C_InvulnerableShield.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Trail.h"
#include "physics/C_RigidBody.h"
#include "weapons/C_WeaponChainLightningGun.h"

namespace
{
using ChainPick = C_WeaponChainLightningGun::ChainPick;

class C_WeaponChainLightningGunTest : public WeaponFixture
{
protected:
    static constexpr const char* CHAIN_OBJECT = "Character_Weapon_ChainLightningGun";
    static constexpr float FAR = 100000.0f; // Out of every reach

    void SetUp() override
    {
        WeaponFixture::SetUp();
        PlaceWeapon(Vec3(), CHAIN_OBJECT);
        // Every target starts far away; each test brings in the ones it needs.
        ResetUnit("Target_Unit", Vec3(FAR, 0.0f, 0.0f), 10.0f);
        ResetUnit("Target_Shielded", Vec3(-FAR, 0.0f, 0.0f), 10.0f);
        Find<C_InvulnerableShield>("Target_Shielded")->broken = true;
        for (int j = 0; j < 4; ++j) PlaceSwarmMember(j, Vec3(0.0f, FAR, FAR * j), 10.0f);
    }

    C_WeaponChainLightningGun& Chain() { return *Find<C_WeaponChainLightningGun>(CHAIN_OBJECT); }
    C_TransformInstance& Bolts() { return *Get<C_TransformInstance>(Chain().projectileObject); }
    InstanceTransform& Bolt(int slot) { return Bolts().instances[static_cast<size_t>(slot)]; }
    C_TransformInstance& Swarm() { return *Find<C_TransformInstance>("Swarm"); }
    float Health(const std::string& unit) { return Find<C_UnitVital>(unit)->healthPoint; }

    void ResetUnit(const std::string& name, const Vec3& at, float scale)
    {
        MoveObject(name, at, scale);
        Object(Index(name)).Activate();
        Find<C_UnitVital>(name)->healthPoint = 100.0f;
    }

    bool FireNow()
    {
        Chain().cooldown = 0.0f;
        return Chain().Fire();
    }

    // Fires bolt 0 from the origin and moves it to at, in free flight.
    void BoltAt(const Vec3& at)
    {
        Chain().ringIndex = 0;
        ASSERT_TRUE(FireNow());
        Bolt(0).position = at;
    }

    // Updates until bolt 0 ends or frames run out; the frames taken.
    int RunBolt(int frames)
    {
        int frame = 0;
        while (Bolt(0).active && frame < frames)
        {
            Chain().Update(FRAME);
            ++frame;
        }
        return frame;
    }

    // A gun made from a configuration on a fresh weapon object mounted on the ship.
    C_WeaponChainLightningGun& MakeGun(const std::string& config)
    {
        const int object = om->CreateObject("Test_Chain", "", "dontsave", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(object, CT_Mount, Json::Value(), Json::Value());
        Get<C_Mount>(object)->targetIndex = Index(PLAYER_SHIP_OBJECT);
        om->AddComponent(object, CT_WeaponChainLightningGun, ParseJson(config), Json::Value());
        C_WeaponChainLightningGun& made = *Get<C_WeaponChainLightningGun>(object);
        made.Load();
        Object(made.projectileObject).LoadComponents();
        made.Initialize();
        return made;
    }

    // A unit of the enemy side made after every other object, so it comes last in the scan.
    int SpawnUnit(const std::string& name, const Vec3& at, float scale)
    {
        levels->InitOnSpawn = true;
        const int unit = levels->InstantiatePrefab("Weapons_Unit.json", name, "Enemy", "");
        levels->InitOnSpawn = false;
        ResetUnit(name, at, scale);
        return unit;
    }
};
} // namespace

TEST_F(C_WeaponChainLightningGunTest, LoadMakesTheBoltsObjectAndPerBoltLightsAndGroupsAllHidden)
{
    C_WeaponChainLightningGun& gun = Chain();
    ASSERT_EQ(gun.ringSize, 3); // (1.5 + 0.5) / 1 + 1
    EXPECT_EQ(Object(gun.projectileObject).name, "Laser");
    EXPECT_EQ(Object(gun.projectileObject).tag, "dontsave");
    EXPECT_EQ(Bolts().instances.size(), 3u);
    EXPECT_EQ(Get<C_SoundInstance>(gun.projectileObject)->voices.size(), 3u);
    EXPECT_EQ(Get<C_SoundInstance>(gun.projectileObject)->audioName, "ChainLightning");
    ExpectVec3Near(Get<C_Mesh>(gun.projectileObject)->emissive, Vec3(0.5f, 0.75f, 1.0f));
    const C_Trail& trail = *Get<C_Trail>(gun.projectileObject);
    ExpectVec3Near(trail.color, Vec3(0.65f, 0.75f, 1.25f));
    EXPECT_FLOAT_EQ(trail.width, 50.0f);
    EXPECT_FLOAT_EQ(trail.noise, 15.0f);
    EXPECT_FLOAT_EQ(trail.jitter, 60.0f);
    EXPECT_EQ(trail.sampleCapacity, 40); // Twenty segments
    EXPECT_EQ(Object(gun.flashObject).name, "MuzzleFlash");
    ExpectVec3Near(gun.flashScale, Vec3(40.0f, 40.0f, 40.0f));
    ASSERT_EQ(gun.slotLights.size(), 3u);
    EXPECT_EQ(Object(gun.slotLights[2]).name, "LaserLight");
    const C_LightPoint& light = *Get<C_LightPoint>(gun.slotLights[2]);
    ExpectVec3Near(light.diffuse, Vec3(0.25f, 0.375f, 0.5f));
    ExpectVec3Near(light.specular, Vec3(1.0f / 6.0f, 0.25f, 1.0f / 3.0f));
    EXPECT_FLOAT_EQ(light.c1, 0.0025f);
    ASSERT_EQ(gun.lightningEffects.size(), 3u);
    ASSERT_EQ(gun.shockBallEffects.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(Bolt(i).active);
        EXPECT_FALSE(Active(gun.slotLights[static_cast<size_t>(i)]));
        ASSERT_EQ(gun.lightningEffects[static_cast<size_t>(i)].size(), 2u);
        ASSERT_EQ(gun.shockBallEffects[static_cast<size_t>(i)].size(), 1u);
        EXPECT_FALSE(Active(gun.lightningEffects[static_cast<size_t>(i)][0]));
        EXPECT_FALSE(Active(gun.shockBallEffects[static_cast<size_t>(i)][0]));
    }
    EXPECT_FLOAT_EQ(gun.scanRadius, 70.0f); // 50 + size
    gun.Initialize();
    EXPECT_FLOAT_EQ(gun.scanRadius, 70.0f); // Not widened again
    // With the defaults and "lifespan" 1: 17 bolts, and a shot cools for 3/17 + 0.25 s.
    C_WeaponChainLightningGun& standard = MakeGun(R"({ "lifespan": 1 })");
    EXPECT_EQ(standard.ringSize, 17);
    ASSERT_TRUE(standard.Fire());
    EXPECT_FLOAT_EQ(standard.cooldown, 3.0f / 17.0f + 0.25f);
}

TEST_F(C_WeaponChainLightningGunTest, ABoltStartsFifteenHundredAheadWithTheOwnersVelocityAndLightsItsEffects)
{
    C_WeaponChainLightningGun& gun = Chain();
    PlaceWeapon(Vec3(100.0f, 0.0f, 0.0f), CHAIN_OBJECT);
    Find<C_RigidBody>(PLAYER_SHIP_OBJECT)->velocity = Vec3(1.0f, 0.0f, 0.0f); // Per 1/60 s
    Energy().energyLevel = 0.0f;
    C_Sound& sound = *Find<C_Sound>(CHAIN_OBJECT);
    sound.playedOnce = true;
    Get<C_Mesh>(gun.projectileObject)->hidden = true;
    ASSERT_TRUE(gun.Fire());
    ExpectVec3Near(Bolt(0).position, Vec3(100.0f, 0.0f, 1500.0f), 1e-3f);
    ExpectVec3Near(Bolt(0).scale, Vec3(20.0f, 20.0f, 20.0f));
    ExpectVec3Near(gun.projectileVelocities[0], Vec3(60.0f, 0.0f, 6000.0f), 1e-2f);
    EXPECT_FLOAT_EQ(gun.projectileLifetimes[0], 0.5f);
    EXPECT_FLOAT_EQ(gun.totalLifetimes[0], 1.5f);
    EXPECT_FLOAT_EQ(gun.cooldown, 1.5f / 3.0f + 1.0f);
    EXPECT_EQ(gun.ringIndex, 1);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 4.0f);
    EXPECT_TRUE(Active(gun.slotLights[0]));
    EXPECT_TRUE(Active(gun.flashObject));
    ExpectVec3Near(Get<C_Transform>(gun.flashObject)->scale, Vec3(40.0f, 40.0f, 40.0f));
    EXPECT_EQ(sound.audioName, "ChainLightning");
    EXPECT_FALSE(sound.playedOnce);
    EXPECT_TRUE(sound.play);
    EXPECT_TRUE(Active(gun.shockBallEffects[0][0]));
    ExpectVec3Near(Get<C_Transform>(gun.shockBallEffects[0][0])->position, Bolt(0).position, 1e-3f);
    EXPECT_FALSE(Get<C_Trail>(gun.projectileObject)->emitting);
    EXPECT_FALSE(Get<C_Mesh>(gun.projectileObject)->hidden);
    EXPECT_FALSE(gun.Fire()); // Cooling
    // In flight the bolt, its light, voice and shock ball move together; the burst follows.
    C_SoundInstance& voices = *Get<C_SoundInstance>(gun.projectileObject);
    voices.voices[0].pending = false;
    gun.Update(0.1f);
    ExpectVec3Near(Bolt(0).position, Vec3(106.0f, 0.0f, 2100.0f), 1e-2f);
    ExpectVec3Near(Get<C_Transform>(gun.slotLights[0])->position, Bolt(0).position);
    EXPECT_TRUE(voices.voices[0].pending);
    ExpectVec3Near(voices.voices[0].position, Bolt(0).position);
    ExpectVec3Near(Get<C_Transform>(gun.shockBallEffects[0][0])->position, Bolt(0).position);
    EXPECT_TRUE(Active(gun.lightningEffects[0][1]));
    ExpectVec3Near(Get<C_Transform>(gun.lightningEffects[0][1])->position, Bolt(0).position);
}

TEST_F(C_WeaponChainLightningGunTest, OnlyAnOwnerTaggedExactlyCharacterFires)
{
    struct Case
    {
        const char* tag;
        bool fires;
    };
    HoldFire(true);
    for (const Case& k : {Case{"Character", true}, Case{"Character2", false}, Case{"MainCharacter", false}})
    {
        SCOPED_TRACE(k.tag);
        Object(Index(PLAYER_SHIP_OBJECT)).tag = k.tag;
        Chain().cooldown = 0.0f;
        const int before = Chain().ringIndex;
        Chain().Update(FRAME);
        EXPECT_EQ(Chain().ringIndex != before, k.fires);
    }
}

TEST_F(C_WeaponChainLightningGunTest, AFreeBoltSweepsFiftyPlusItsSize)
{
    struct Case
    {
        float side; // The unit's distance from the path; its radius is 10
        bool struck;
    };
    for (const Case& k : {Case{75.0f, true}, Case{85.0f, false}})
    {
        SCOPED_TRACE(k.side);
        ResetUnit("Target_Unit", Vec3(k.side, 0.0f, 1600.0f), 10.0f);
        BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
        Chain().Update(1.0f / 60.0f); // From z 1600 the sweep runs to z 1700
        EXPECT_EQ(Health("Target_Unit") < 100.0f, k.struck);
        EXPECT_EQ(Chain().chaining[0], k.struck);
        EXPECT_EQ(Get<C_Mesh>(Chain().projectileObject)->hidden, k.struck);
    }
}

TEST_F(C_WeaponChainLightningGunTest, AtHalfTimeTheSweepStillCoversTheWholeStepAndAnEndedBoltClearsEveryRibbon)
{
    C_WeaponChainLightningGun& gun = Chain();
    SetTimeScale(0.5f);
    // The bolt moves to z 1550; the sweep over the unscaled step reaches 1650, 50 from the unit.
    ResetUnit("Target_Unit", Vec3(0.0f, 0.0f, 1700.0f), 10.0f);
    gun.maxChain = 1;
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    C_Trail& trail = *Get<C_Trail>(gun.projectileObject);
    ASSERT_GE(trail.ribbons.size(), 2u);
    trail.AddSample(Vec3(), Vec3(1.0f, 0.0f, 0.0f), 1); // Another bolt's ribbon
    gun.Update(FRAME);
    EXPECT_NEAR(Bolt(0).position.z, 1550.0f, 1e-2f);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 90.0f);
    EXPECT_FALSE(Bolt(0).active);
    EXPECT_EQ(trail.ribbons[1].samples.Size(), 1); // Ended in the scan: the ribbons stay
    // Meant: a bolt ended in the update restarts the ribbons of every bolt.
    ResetUnit("Target_Unit", Vec3(FAR, 0.0f, 0.0f), 10.0f);
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    trail.AddSample(Vec3(), Vec3(1.0f, 0.0f, 0.0f), 1);
    gun.projectileLifetimes[0] = 0.001f;
    gun.Update(FRAME);
    EXPECT_FALSE(Bolt(0).active);
    EXPECT_EQ(trail.ribbons[1].samples.Size(), 0);
}

TEST_F(C_WeaponChainLightningGunTest, ABoltChainsUnitToUnitAtHalfSpeedAndToSwarmMembersAtFullSpeed)
{
    C_WeaponChainLightningGun& gun = Chain();
    ResetUnit("Target_Unit", Vec3(0.0f, 0.0f, 1600.0f), 10.0f);
    ResetUnit("Target_Shielded", Vec3(0.0f, 0.0f, 2400.0f), 10.0f);
    Energy().energyLevel = 0.0f;
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    gun.Update(FRAME);
    // The free-flight strike: damage, no energy, and the search finds the next unit.
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 90.0f);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 4.0f); // The shot's only
    EXPECT_EQ(gun.chainTargets[0], Index("Target_Shielded"));
    EXPECT_EQ(gun.chainTargetInstances[0], -1);
    EXPECT_EQ(gun.chainHits[0], 1);
    EXPECT_FLOAT_EQ(gun.projectileLifetimes[0], -1.0f - FRAME);
    EXPECT_TRUE(Get<C_Trail>(gun.projectileObject)->emitting);
    EXPECT_FALSE(Active(gun.shockBallEffects[0][0]));
    // Homing on a unit: half the bolt speed, 50 units a frame.
    ResetUnit("Target_Unit", Vec3(FAR, 0.0f, 0.0f), 10.0f);
    PlaceSwarmMember(2, Vec3(0.0f, 600.0f, 2400.0f), 10.0f);
    gun.maxChain = 3;
    gun.Update(FRAME);
    EXPECT_NEAR(Bolt(0).position.z, 1650.0f, 1e-2f);
    // The strike on a chain target takes the bolt within size (20) of the unit (10): from
    // z 2300 the step reaches 2350, 50 short, so only the next update strikes.
    while (Bolt(0).position.z < 2299.0f) gun.Update(FRAME);
    EXPECT_NEAR(Bolt(0).position.z, 2300.0f, 0.1f);
    EXPECT_FLOAT_EQ(Health("Target_Shielded"), 100.0f);
    gun.Update(FRAME);
    EXPECT_FLOAT_EQ(Health("Target_Shielded"), 90.0f);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 8.0f); // A chain strike feeds the energy
    EXPECT_EQ(gun.chainTargets[0], Index("Swarm"));
    EXPECT_EQ(gun.chainTargetInstances[0], 2);
    // Homing on a swarm member: the full bolt speed, 100 units a frame.
    const Vec3 from = Bolt(0).position;
    gun.Update(FRAME);
    EXPECT_NEAR(Length(Bolt(0).position - from), 100.0f, 1e-2f);
    RunBolt(30);
    EXPECT_FALSE(Swarm().instances[2].active); // Retired, without damage; the third strike ends it
    EXPECT_FALSE(Bolt(0).active);
    EXPECT_EQ(gun.chainHits[0], 3);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 12.0f);
}

TEST_F(C_WeaponChainLightningGunTest, MaxChainEndsTheBoltAtThatStrike)
{
    for (const int maxChain : {1, 2, 3})
    {
        SCOPED_TRACE(maxChain);
        ResetUnit("Target_Unit", Vec3(0.0f, 0.0f, 1600.0f), 10.0f);
        ResetUnit("Target_Shielded", Vec3(0.0f, 0.0f, 2000.0f), 10.0f);
        Chain().maxChain = maxChain;
        BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
        RunBolt(60);
        EXPECT_FALSE(Bolt(0).active);
        EXPECT_EQ(Chain().chainHits[0], maxChain); // Targets were left in reach
    }
    // With the default the bolt goes on between the two units, each in reach of the other.
    Chain().maxChain = 1000;
    ResetUnit("Target_Unit", Vec3(0.0f, 0.0f, 1600.0f), 10.0f);
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    RunBolt(60);
    EXPECT_TRUE(Bolt(0).active);
    EXPECT_GT(Chain().chainHits[0], 3);
}

TEST_F(C_WeaponChainLightningGunTest, TheSearchNeverOffersTheStruckUnitOrInstanceButOtherMembersOfItsSwarm)
{
    C_WeaponChainLightningGun& gun = Chain();
    const int unit = Index("Target_Unit");
    const int swarm = Index("Swarm");
    ResetUnit("Target_Unit", Vec3(0.0f, 0.0f, 1700.0f), 10.0f);
    PlaceSwarmMember(0, Vec3(0.0f, 100.0f, 1500.0f), 10.0f);
    PlaceSwarmMember(1, Vec3(0.0f, -100.0f, 1500.0f), 10.0f);
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    const auto offered = [&](int object, int excludedObject, int excludedInstance) {
        const ChainPick pick = gun.QualifyChainTarget(0, object, excludedObject, excludedInstance, FRAME);
        return std::make_pair(pick.object, pick.instance);
    };
    EXPECT_EQ(offered(unit, -1, -1), std::make_pair(unit, -1));
    EXPECT_EQ(offered(unit, unit, -1), std::make_pair(-1, -1));
    EXPECT_EQ(offered(swarm, -1, -1), std::make_pair(swarm, 0));
    EXPECT_EQ(offered(swarm, swarm, 0), std::make_pair(swarm, 1));
    EXPECT_EQ(offered(swarm, unit, 0), std::make_pair(swarm, 0));
    // A free-flight strike on member 0 in the same frame chains to member 1, never back.
    for (int j = 2; j < 4; ++j) Swarm().instances[static_cast<size_t>(j)].active = false;
    ResetUnit("Target_Unit", Vec3(FAR, 0.0f, 0.0f), 10.0f);
    PlaceSwarmMember(0, Vec3(0.0f, 0.0f, 1600.0f), 10.0f);
    gun.Update(FRAME);
    EXPECT_FALSE(Swarm().instances[0].active);
    EXPECT_EQ(gun.chainTargets[0], swarm);
    EXPECT_EQ(gun.chainTargetInstances[0], 1);
}

TEST_F(C_WeaponChainLightningGunTest, TheSearchStartsAtARandomIndexAndWrapsNeverPastTheEnd)
{
    struct Start
    {
        int draw;
        int count;
        int start;
    };
    // The top draw gives the last index: the walk can never start past the end.
    for (const Start& k :
         {Start{0, 100, 0}, Start{32767, 100, 99}, Start{16384, 101, 50}, Start{32767, 1, 0}, Start{32767, 0, 0}})
        EXPECT_EQ(C_WeaponChainLightningGun::SearchStart(k.draw, k.count), k.start) << k.draw << " of " << k.count;

    C_WeaponChainLightningGun& gun = Chain();
    const int unit = Index("Target_Unit");
    const int shielded = Index("Target_Shielded");
    const int swarm = Index("Swarm");
    ASSERT_LT(unit, shielded);
    ASSERT_LT(shielded, swarm);
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    ResetUnit("Target_Unit", Vec3(0.0f, 900.0f, 1500.0f), 10.0f);     // Farthest of the three
    ResetUnit("Target_Shielded", Vec3(0.0f, 300.0f, 1500.0f), 10.0f); // Nearest
    PlaceSwarmMember(3, Vec3(0.0f, -600.0f, 1500.0f), 10.0f);
    // The pick goes by index order from the start, not by distance; past the last it wraps.
    const int count = om->ObjectCount();
    const auto pickFrom = [&](int start) { return gun.SearchChainTarget(0, start, -1, -1, FRAME).object; };
    EXPECT_EQ(pickFrom(0), unit);
    EXPECT_EQ(pickFrom(unit), unit);
    EXPECT_EQ(pickFrom(unit + 1), shielded);
    EXPECT_EQ(pickFrom(swarm), swarm);
    EXPECT_EQ(pickFrom(swarm + 1), unit);
    EXPECT_EQ(pickFrom(count - 1), unit);
    // From every start the pools give what a walk over every object gives.
    for (int start = 0; start < count; ++start)
    {
        ChainPick walked;
        for (int step = 0; step < count && walked.object < 0; ++step)
            walked = gun.QualifyChainTarget(0, (start + step) % count, -1, -1, FRAME);
        const ChainPick searched = gun.SearchChainTarget(0, start, -1, -1, FRAME);
        EXPECT_EQ(searched.object, walked.object) << "start " << start;
        EXPECT_EQ(searched.instance, walked.instance) << "start " << start;
    }
    // On the seeded generator the start is one draw; across seeds every target comes up.
    std::vector<int> picks;
    for (uint32_t k = 0; k < 400; ++k)
    {
        const uint32_t seed = 1 + 331 * k;
        GameSrand(seed);
        const int start = C_WeaponChainLightningGun::SearchStart(GameRand(), count);
        GameSrand(seed);
        ASSERT_TRUE(gun.FindChainTarget(0, -1, -1, FRAME));
        ASSERT_EQ(gun.chainTargets[0], pickFrom(start)) << "seed " << seed;
        picks.push_back(gun.chainTargets[0]);
    }
    std::sort(picks.begin(), picks.end());
    picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
    EXPECT_EQ(picks, (std::vector<int>{unit, shielded, swarm}));
}

TEST_F(C_WeaponChainLightningGunTest, AFreeStrikeOnASwarmMemberLetsTheScanGoOnToLaterObjects)
{
    C_WeaponChainLightningGun& gun = Chain();
    PlaceSwarmMember(0, Vec3(0.0f, 0.0f, 1600.0f), 10.0f);
    SpawnUnit("Late_Unit", Vec3(0.0f, 0.0f, 1650.0f), 10.0f);
    ASSERT_GT(Index("Late_Unit"), Index("Swarm"));
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    gun.Update(FRAME);
    EXPECT_FALSE(Swarm().instances[0].active);
    EXPECT_FLOAT_EQ(Health("Late_Unit"), 90.0f);
    EXPECT_EQ(gun.chainHits[0], 2);
}

TEST_F(C_WeaponChainLightningGunTest, ABoltEndsWhenItsLivesRunOutOrItsTargetGoes)
{
    C_WeaponChainLightningGun& gun = Chain();
    // Free flight runs out after "lifespan": the bolt and its shock ball go out.
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    EXPECT_NEAR(RunBolt(60), 30, 1); // 0.5 s
    EXPECT_FALSE(Active(gun.slotLights[0]));
    EXPECT_FALSE(Active(gun.shockBallEffects[0][0]));
    // A bolt whose whole life runs out this frame still moves and strikes.
    ResetUnit("Target_Unit", Vec3(0.0f, 0.0f, 1600.0f), 10.0f);
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    gun.totalLifetimes[0] = 0.001f;
    gun.Update(FRAME);
    EXPECT_FALSE(Bolt(0).active);
    EXPECT_FLOAT_EQ(Health("Target_Unit"), 90.0f);
    EXPECT_NEAR(Bolt(0).position.z, 1600.0f, 1e-2f);
    // A homing bolt whose target went out ends at its next update.
    ResetUnit("Target_Unit", Vec3(0.0f, 0.0f, 1600.0f), 10.0f);
    ResetUnit("Target_Shielded", Vec3(0.0f, 0.0f, 2400.0f), 10.0f);
    BoltAt(Vec3(0.0f, 0.0f, 1500.0f));
    gun.Update(FRAME);
    ASSERT_EQ(gun.chainTargets[0], Index("Target_Shielded"));
    Object(Index("Target_Shielded")).active = false;
    gun.Update(FRAME);
    EXPECT_FALSE(Bolt(0).active);
}

TEST_F(C_WeaponChainLightningGunTest, WhilePausedBoltsAndCooldownHoldButTheFlashShrinks)
{
    C_WeaponChainLightningGun& gun = Chain();
    ASSERT_TRUE(FireNow());
    const Vec3 at = Bolt(0).position;
    const float cooldown = gun.cooldown;
    SetPaused(true);
    for (int frame = 0; frame < 10; ++frame) gun.Update(FRAME);
    ExpectVec3Near(Bolt(0).position, at);
    EXPECT_FLOAT_EQ(gun.cooldown, cooldown);
    EXPECT_FLOAT_EQ(gun.totalLifetimes[0], 1.5f);
    gun.LateUpdate(0.1f);
    ExpectVec3Near(Get<C_Transform>(gun.flashObject)->scale, Vec3(20.0f, 20.0f, 20.0f), 1e-4f);
    ExpectVec3Near(Get<C_Transform>(gun.flashObject)->position, Vec3(0.0f, 0.0f, 200.0f), 1e-3f);
}

TEST_F(C_WeaponChainLightningGunTest, BadKeysKeepTheirDefaultsWithALineAndHugeRingsAreBounded)
{
    C_WeaponChainLightningGun& gun =
        MakeGun(R"({ "firerate": 0, "SecondaryLifeSpan": -1, "size": 1e39, "maxChain": "many", "velocity": 6000 })");
    EXPECT_FLOAT_EQ(gun.firerate, 0.25f);
    EXPECT_FLOAT_EQ(gun.SecondaryLifeSpan, 3.0f);
    EXPECT_FLOAT_EQ(gun.size, 200.0f);
    EXPECT_EQ(gun.maxChain, 1000);
    EXPECT_EQ(gun.ringSize, 13); // (3 + 0) / 0.25 + 1
    EXPECT_EQ(lines.size(), 4u);
    lines.clear();
    C_WeaponChainLightningGun& huge = MakeGun(R"({ "lifespan": 1e6 })");
    EXPECT_EQ(huge.ringSize, C_WeaponBase::MAX_RING_SLOTS);
    EXPECT_EQ(lines.size(), 1u);
    // The keys Load reads go back out, "color" aside.
    const Json::Value out = gun.Serialize(false);
    EXPECT_FALSE(out.isMember("color"));
    for (const char* key : {"velocity", "lifespan", "firerate", "maxChain", "chainRadius", "size", "zapsize", "damage",
                            "SecondaryLifeSpan", "onHitEnergyGain", "onFireEnergyGain", "onFireEnergyCost"})
        EXPECT_TRUE(out.isMember(key)) << key;
}

TEST_F(C_WeaponChainLightningGunTest, AGunSpawnedOutsideTheLoadPassLoadsWhatItMade)
{
    levels->InitOnSpawn = true;
    const int object = om->CreateObject("Spawned_Chain", "", "dontsave", "", "");
    om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(object, CT_WeaponChainLightningGun,
                     ParseJson(R"({ "lifespan": 0.5, "firerate": 0.5, "SecondaryLifeSpan": 1 })"), Json::Value());
    C_WeaponChainLightningGun& spawned = *Get<C_WeaponChainLightningGun>(object);
    spawned.Load();
    levels->InitOnSpawn = false;
    ASSERT_EQ(spawned.ringSize, 4);
    EXPECT_EQ(Get<C_TransformInstance>(spawned.projectileObject)->instances.size(), 4u);
    EXPECT_EQ(Get<C_SoundInstance>(spawned.projectileObject)->voices.size(), 4u);
    EXPECT_EQ(Get<C_Trail>(spawned.projectileObject)->sampleCapacity, 40);
    EXPECT_EQ(spawned.shockBallEffects[3].size(), 1u);
}

TEST_F(C_WeaponChainLightningGunTest, WithoutItsPrefabsOrAnOwnerTheGunStillRunsOrHoldsFire)
{
    // Missing groups: the loader's line, and bolts fly without bursts.
    levels->assetRoot = scratch + "/";
    C_WeaponChainLightningGun& bare = MakeGun(R"({ "lifespan": 0.5, "firerate": 1, "SecondaryLifeSpan": 0.5 })");
    EXPECT_TRUE(bare.lightningEffects[0].empty());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("EmitterGroupChainLightning.json") != std::string::npos &&
               line.find("not found") != std::string::npos;
    }));
    ASSERT_TRUE(bare.Fire());
    bare.Update(FRAME);
    EXPECT_TRUE(Get<C_TransformInstance>(bare.projectileObject)->instances[0].active);
    // No owner, no shot.
    Get<C_Mount>(bare.owner)->targetIndex = -1;
    bare.cooldown = 0.0f;
    EXPECT_FALSE(bare.Fire());
}
