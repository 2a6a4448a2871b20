// The final boss's fight on the boss fixture: the critical-point table and glow, one crossing
// per frame, the awakening, the charge-laser slots, the hyper laser's timers and aim, the
// re-initialisation and copies, and the lines for bad keys, misnamed parts and missing prefabs.
#include "BossFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "enemies/C_WeaponBossLaser.h"
#include "enemies/C_WeaponChargeLaser.h"
#include "graphics/C_Mesh.h"
#include "ship/C_CameraFollow.h"

namespace
{
// Steps the final boss frame by frame and checks its state after each: sleep until its task, a
// scream, a glow ramp to awake, then a barrage that a health crossing interrupts with the hyper
// laser's charge and fire. Most tests use the level's Destroyer through Frame(), and WakeUp() must
// come first where the fight itself is tested. Health is written directly, so crossings can be set
// up without dealing damage. Tests of loading and bad keys build a separate core with MakeCore(),
// or spawn an odd rig, and update it by hand.
constexpr float FRAME = 0.01f;

class C_LaserBossTest : public BossFixture
{
protected:
    C_LaserBoss& Boss() { return *Find<C_LaserBoss>("Destroyer"); }
    C_UnitVital& Vital() { return *Find<C_UnitVital>("Destroyer"); }
    C_WeaponBossLaser& MainLaser() { return *Find<C_WeaponBossLaser>("Boss_MainLaser"); }

    void Frame(float dt = FRAME)
    {
        Boss().Update(dt);
        Boss().UpdateAlways(dt);
    }
    // Wakes the core through its task; answers the scaled seconds the awakening took.
    float WakeUp()
    {
        SetTask("Wake");
        Frame(); // The scream
        float seconds = 0.0f;
        // The scream's frame is not counted. The cap of 5000 frames, 50 s of raw time, stops a
        // boss that never wakes from hanging the test.
        for (int i = 0; i < 5000 && !Boss().awake; ++i)
        {
            Frame();
            seconds += FRAME * FrameTimer::TimeScale();
        }
        return seconds;
    }
    // Scales by maxHP, so a test that has zeroed the maximum must restore it before calling this.
    void SetHealth(float fraction) { Vital().healthPoint = fraction * Vital().maxHP; }

    // A core of its own, outside any group, loaded from config.
    C_LaserBoss& MakeCore(const std::string& config)
    {
        // The other components are added before the boss and only Load runs here; a test that
        // needs Initialize and PostInitialize calls them itself. Repeated calls reuse the name, so
        // callers keep the returned reference instead of finding the core by name.
        const int core = om->CreateObject("Test_Core", "", "dontsave", "", "");
        om->AddComponent(core, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(core, CT_Mesh, Json::Value(), Json::Value());
        om->AddComponent(core, CT_UnitVital, Json::Value(), Json::Value());
        om->AddComponent(core, CT_LaserBoss, ParseJson(config), Json::Value());
        C_LaserBoss& boss = *Get<C_LaserBoss>(core);
        boss.Load();
        return boss;
    }
};
} // namespace

TEST_F(C_LaserBossTest, TheTableHoldsItsRowsAndTheGlowFollowsHealthUnclamped)
{
    C_LaserBoss& boss = Boss();
    const Vec3 base(0.2f, 0.4f, 0.6f), red(1.0f, 0.0f, 0.0f);
    ASSERT_EQ(boss.criticalPoints.size(), 4u);
    const float thresholds[] = {1.0f, 0.75f, 0.5f, 0.25f};
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(boss.criticalPoints[i].threshold, thresholds[i]) << i;
    ExpectVec3Near(boss.criticalPoints[0].colour, base);
    ExpectVec3Near(boss.criticalPoints[3].colour, Vec3(0.0f, 0.0f, 1.0f));
    struct Case
    {
        float health;
        float share; // Of the way from the base colour to red
        bool crossing;
    };
    // With index 1 the glow runs from row 0 at health 1.0 to row 1 at 0.75. Health 0.875 is 0.125
    // / 0.25 = half way, and 0.7 is 0.3 / 0.25 = 1.2, which overshoots red to (1.16, -0.08,
    // -0.12). Exactly 0.75 is not yet a crossing: health has to be below the threshold.
    const Case cases[] = {{1.0f, 0.0f, false}, {0.875f, 0.5f, false}, {0.75f, 1.0f, false}, {0.7f, 1.2f, true}};
    for (const Case& c : cases)
    {
        // A crossing moves the index on, so each case starts again from row 1.
        boss.criticalIndex = 1;
        SetHealth(c.health);
        EXPECT_EQ(boss.CheckCriticalPoints(), c.crossing) << c.health;
        ExpectVec3Near(boss.glowColour, base + (red - base) * c.share, 1e-5f);
        EXPECT_EQ(boss.criticalIndex, c.crossing ? 2 : 1);
    }
}

TEST_F(C_LaserBossTest, EqualThresholdsTakeTheRowsColourAndNoMaximumHealthNeverCrosses)
{
    C_LaserBoss& boss = Boss();
    // Row 2 now has row 1's threshold, so the span the share is divided by is 0; the row's own
    // green is expected rather than a NaN.
    boss.criticalPoints[2].threshold = 0.75f;
    boss.criticalIndex = 2;
    SetHealth(0.6f);
    EXPECT_TRUE(boss.CheckCriticalPoints());
    ExpectVec3Near(boss.glowColour, Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 before = boss.glowColour;
    Vital().maxHP = 0.0f;
    EXPECT_FALSE(boss.CheckCriticalPoints());
    ExpectVec3Near(boss.glowColour, before);
    // Past the last row the colour stays at the last computed value.
    Vital().maxHP = 100.0f;
    // The four rows are 0 to 3, so index 4 stands just past the table and must not be read.
    boss.criticalIndex = 4;
    SetHealth(0.0f);
    EXPECT_FALSE(boss.CheckCriticalPoints());
    ExpectVec3Near(boss.glowColour, before);
}

TEST_F(C_LaserBossTest, AHitPastTwoPointsCrossesOnTwoFramesAndEachRestartsTheCharge)
{
    WakeUp();
    // 0.4 is below both 0.75 and 0.5 but above 0.25, so two crossings are due and a third frame
    // must find none.
    SetHealth(0.4f);
    Frame();
    EXPECT_EQ(Boss().criticalIndex, 2);
    EXPECT_EQ(Boss().laserPhase, 1);
    Frame();
    EXPECT_EQ(Boss().criticalIndex, 3);
    EXPECT_FLOAT_EQ(Boss().chargeTimer, 0.0f) << "the second crossing restarts the charge";
    Frame();
    EXPECT_EQ(Boss().criticalIndex, 3);
    EXPECT_FLOAT_EQ(Boss().chargeTimer, FRAME);
}

TEST_F(C_LaserBossTest, TheCoreSleepsInvulnerableUntilItsTaskThenScreamsAndAwakensOnScaledTime)
{
    C_LaserBoss& boss = Boss();
    SetTask("Shield");
    const Vec3 rotation = Find<C_Transform>("Destroyer")->rotation;
    // A task other than the core's own is running, so these frames must neither start the scream
    // nor turn the core.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(boss.screamed);
    ExpectVec3Near(Find<C_Transform>("Destroyer")->rotation, rotation);
    EXPECT_FALSE(Vital().TakeDamage(10.0f, Vec3()));
    SetTask("Wake");
    Frame();
    C_Sound& sound = *Find<C_Sound>("Destroyer");
    EXPECT_EQ(sound.audioName, "BossScream");
    EXPECT_TRUE(sound.play);
    EXPECT_FALSE(sound.playedOnce);
    Frame();
    EXPECT_FLOAT_EQ(Find<C_CameraFollow>("Character_Camera")->shake, 10.0f);
    EXPECT_FALSE(Vital().TakeDamage(10.0f, Vec3())) << "still invulnerable while it glows up";
    for (const float scale : {1.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        // Rewinds only the glow ramp; the scream stays done, so the next frame goes straight back
        // to ramping.
        boss.awake = false;
        boss.rampIndex = 0;
        boss.rampTimer = 0.0f;
        SetTimeScale(scale);
        float seconds = 0.0f;
        for (int i = 0; i < 5000 && !boss.awake; ++i)
        {
            Frame();
            seconds += FRAME;
        }
        // Each of the 13 segments may end up to a frame late.
        EXPECT_GE(seconds, 5.2f / scale - FRAME);
        // Raw seconds are counted, so half speed doubles the wait: 5.19 to 5.34 s at scale 1, and
        // 10.39 to 10.54 s at 0.5.
        EXPECT_LE(seconds, 5.2f / scale + 14.0f * FRAME);
        EXPECT_FLOAT_EQ(Find<C_CameraFollow>("Character_Camera")->shake, 0.0f);
        SCOPED_TRACE("the ramp ends on the base colour");
        ExpectVec3Near(boss.glowColour, boss.baseEmissive);
    }
    EXPECT_FALSE(Vital().invulnerable);
    EXPECT_TRUE(Vital().TakeDamage(1.0f, Vec3()));
}

TEST_F(C_LaserBossTest, PartsTakeTheSlotOfTheirFirstDigitAndOthersAreNamedOnce)
{
    C_LaserBoss& boss = Boss();
    EXPECT_EQ(boss.mainLaserObject, Index("Boss_MainLaser"));
    EXPECT_EQ(boss.beamObject, MainLaser().laserObject);
    // The vector's index is the slot, so 0_Gun has to come first whatever order the parts were
    // found in.
    ASSERT_EQ(boss.chargeLaserSlots, (std::vector<int>{Index("0_Gun"), Index("1_Gun")}));
    EXPECT_EQ(Object(Index("0_Gun")).tag, "Enemy");
    EXPECT_EQ(Object(Index("Boss_MainLaser")).tag, "Enemy");

    const int rig = levels->InstantiatePrefab("Bosses_OddRig.json", "Odd", "dontsave", "");
    C_LaserBoss& odd = *Find<C_LaserBoss>("Odd_Core");
    odd.Initialize();
    odd.PostInitialize();
    // Slots below the highest one used are filled with -1, which keeps 2_Gun at index 2; code
    // walking the slots has to expect these gaps.
    EXPECT_EQ(odd.chargeLaserSlots, (std::vector<int>{-1, -1, Index("2_Gun")}));
    EXPECT_EQ(Object(Index("3_Gun")).tag, "dontsave") << "a part with no slot keeps its tag";
    EXPECT_EQ(Lines("LaserBoss : charge laser \"3_Gun\" names no slot 0..2, skipped"), 1);
    EXPECT_EQ(Lines("LaserBoss : charge laser \"A_Gun\" names no slot 0..2, skipped"), 1);
    EXPECT_EQ(Lines("LaserBoss : \"Odd_Core\" has no main laser"), 1);
    // Started again, the boss is as the first start left it, with no more lines.
    const size_t before = lines.size();
    odd.Initialize();
    odd.PostInitialize();
    // Both lists would grow on a second start if they were appended to without being cleared.
    EXPECT_EQ(odd.chargeLaserSlots.size(), 3u);
    EXPECT_EQ(odd.colourRamp.size(), 14u);
    EXPECT_EQ(lines.size(), before);
    EXPECT_NE(rig, -1);
    // The parts the barrage arms: only those in a slot.
    SetTask("Wake");
    // Frame() drives the Destroyer, so this core is updated directly: once for the scream, then
    // until awake, then once more for the barrage to arm its parts.
    odd.Update(FRAME);
    for (int i = 0; i < 5000 && !odd.awake; ++i) odd.Update(FRAME);
    odd.Update(FRAME);
    EXPECT_TRUE(Find<C_WeaponChargeLaser>("2_Gun")->firing);
    EXPECT_FALSE(Find<C_WeaponChargeLaser>("3_Gun")->firing);
    EXPECT_FALSE(Find<C_WeaponChargeLaser>("A_Gun")->firing);
}

TEST_F(C_LaserBossTest, TheHyperLaserChargesAndFiresOnRawTimeUpToItsLimit)
{
    WakeUp();
    Frame();
    EXPECT_TRUE(Find<C_WeaponChargeLaser>("0_Gun")->firing) << "the barrage arms every part";
    EXPECT_FLOAT_EQ(Find<C_WeaponChargeLaser>("0_Gun")->chargeDuration, 3.0f);
    EXPECT_EQ(Find<C_Sound>("Destroyer")->audioName, "BossLaserCharge");
    SetTimeScale(0.5f);
    SetHealth(0.7f);
    // The crossing frame only enters the phase, with the charge timer at 0. The next six frames of
    // 0.5 s bring it to 3.0, where scaled time would have reached just 1.5.
    Frame(0.5f);
    EXPECT_EQ(Boss().laserPhase, 1);
    Frame(0.5f);
    EXPECT_FALSE(Find<C_WeaponChargeLaser>("0_Gun")->firing) << "charge-up disarms the parts";
    const int feed = Boss().feedbackEmitters[0][0];
    EXPECT_TRUE(Active(feed));
    for (int i = 0; i < 4; ++i) Frame(0.5f);
    EXPECT_FALSE(MainLaser().firing);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(Boss().chargeTimer, 3.0f);
    EXPECT_TRUE(MainLaser().firing) << "3 s of raw time, whatever the scale";
    EXPECT_TRUE(Boss().aiming);
    // The frame that began firing counts as well: with these 18 it makes 9.5 s, and the next one
    // reaches the 10 s limit.
    for (int i = 0; i < 18; ++i) Frame(0.5f);
    EXPECT_EQ(Boss().laserPhase, 1);
    Frame(0.5f);
    EXPECT_EQ(Boss().laserPhase, 0) << "10 s of firing at most";
    EXPECT_TRUE(Find<C_WeaponChargeLaser>("0_Gun")->rearm);
    EXPECT_FALSE(Active(feed));
    // A beam that held the ship ends the firing at once.
    SetHealth(0.45f);
    // One frame crosses the 0.5 threshold, six charge to 3 s and the eighth is already firing, far
    // short of the time limit, so what ends the phase below is the held ship.
    for (int i = 0; i < 8; ++i) Frame(0.5f);
    ASSERT_TRUE(Boss().fireStarted);
    MainLaser().playerHeld = true;
    Frame(0.5f);
    EXPECT_EQ(Boss().laserPhase, 0);
    // The flag is cleared along with the phase; left set, it would cut the next firing short too.
    EXPECT_FALSE(MainLaser().playerHeld);
}

TEST_F(C_LaserBossTest, TheAimPointSpeedsUpOverItsRampAndSnapsOntoANearShip)
{
    C_LaserBoss& boss = Boss(); // Dormant: only the chase runs
    // Far enough that even the fastest step, 40000 x 0.1 = 4000, cannot arrive, so the distance
    // moved shows the speed.
    MoveObject("Character", Vec3(0.0f, 0.0f, -1.0e7f));
    struct Case
    {
        float aimTimer; // Before the frame
        float speed;
    };
    // The timer advances before the speed is taken, so these frames run at 0, 3.75, 7.5 and 20.1
    // s. Half way through the 7.5 s ramp gains 5000 of the 20000, a quarter, which fits a squared
    // ramp; past its end the speed holds.
    const Case cases[] = {{-0.1f, 20000.0f}, {3.65f, 25000.0f}, {7.4f, 40000.0f}, {20.0f, 40000.0f}};
    for (const Case& c : cases)
    {
        boss.aiming = true;
        boss.aimTimer = c.aimTimer;
        boss.aimPoint = Vec3();
        Frame(0.1f);
        ExpectVec3Near(boss.aimPoint, Vec3(0.0f, 0.0f, -c.speed * 0.1f), 0.05f);
        EXPECT_FLOAT_EQ(boss.aimSphere.radius, 20.0f);
    }
    // The ship is 30 away and the step is 4000, so the point must stop on it instead of flying
    // past.
    MoveObject("Character", Vec3(0.0f, 30.0f, 0.0f));
    boss.aimPoint = Vec3();
    Frame(0.1f);
    ExpectVec3Near(boss.aimPoint, Vec3(0.0f, 30.0f, 0.0f));
    boss.aiming = false;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(boss.aimTimer, 0.0f);
}

TEST_F(C_LaserBossTest, StartsAgainTagTheCoreOnceAndACopyKeepsItsOwnAimSphere)
{
    Boss().Initialize();
    Boss().Initialize();
    // Comparing the whole tag catches a name appended again by each start.
    EXPECT_EQ(Object(Index("Destroyer")).tag, "FinalCore");
    Boss().aimSphere.radius = 7.0f;
    C_LaserBoss copy(Boss());
    copy.aimSphere.radius = 9.0f;
    EXPECT_FLOAT_EQ(Boss().aimSphere.radius, 7.0f);
    copy.Update(FRAME);
    // The root is a pointer to a member of the boss, so a plain copy would keep pointing into the
    // original; after an update it has to point into the copy.
    EXPECT_EQ(copy.tree.root, &copy.rootSequence) << "a copy runs its own tree";
    EXPECT_EQ(Boss().tree.root, &Boss().rootSequence);
}

TEST_F(C_LaserBossTest, BadKeysAreBoundedOrKeepTheirDefaultsWithALine)
{
    struct Case
    {
        const char* config;
        size_t rows;
        const char* line;
    };
    // Row 0 is the base colour, so 64 points make 65 rows, while a count of 0 still leaves two.
    const Case cases[] = {
        {R"({ "TotalCriticalPoints": -3 })", 2, "LaserBoss : \"TotalCriticalPoints\" -3 is outside 0..64, 0 used"},
        {R"({ "TotalCriticalPoints": 1000000000 })", 65,
         "LaserBoss : \"TotalCriticalPoints\" 1000000000 is outside 0..64, 64 used"},
        {R"({ "TotalCriticalPoints": "many" })", 2, "JSON: \"TotalCriticalPoints\" is not an integer, default kept"},
    };
    for (const Case& c : cases)
    {
        // Lines left by the previous case would upset the count of one.
        lines.clear();
        C_LaserBoss& boss = MakeCore(c.config);
        EXPECT_EQ(boss.criticalPoints.size(), c.rows) << c.config;
        EXPECT_EQ(Lines(c.line), 1) << c.config << " printed " << testing::PrintToString(lines);
    }
    lines.clear();
    C_LaserBoss& typed =
        MakeCore(R"({ "TotalCriticalPoints": 2, "CriticalVitalPoints1": "half", "MaxBlackholeSize": [1] })");
    // The key's number is one behind the row, as row 0 has no key: CriticalVitalPoints1 fills row
    // 2, whose threshold stays 0 when the text is refused.
    EXPECT_FLOAT_EQ(typed.criticalPoints[2].threshold, 0.0f);
    EXPECT_FLOAT_EQ(typed.MaxBlackholeSize, 100.0f);
    EXPECT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
}

TEST_F(C_LaserBossTest, MissingPrefabsAreNamedByTheLoaderAndTheFightAndEndingGoOn)
{
    // Set before the core starts, so its prefabs are looked for in a folder that does not hold
    // them.
    levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/weapons/";
    C_LaserBoss& boss = MakeCore("{}");
    boss.Initialize();
    boss.PostInitialize();
    for (const char* prefab :
         {"EmitterGroupBossLaserFeedBack.json", "EmitterGroupBlack.json", "ShootingBossBlackhole.json"})
    {
        const std::string line = "Error | File : " + levels->assetRoot + "data/gameobjects/" + prefab + " not found";
        EXPECT_EQ(Lines(line), 1) << prefab << ": " << testing::PrintToString(lines);
    }
    boss.OnDeath();
    // 10 s of updates after the death; the core must still shrink to nothing though it has no
    // black hole to grow.
    for (int i = 0; i < 40; ++i) boss.Update(0.25f);
    EXPECT_FLOAT_EQ(Find<C_Transform>("Test_Core")->scale.x, 0.0f);
}
