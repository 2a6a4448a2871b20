// The weapon energy on the fixture's ship: gains and their cap, the hold and the per-frame
// drain, spends and refusals with the voice line and the bar's flash copies, the glow of a
// nearly full store, the launcher's drain hold, the pause and missing heads-up objects.
#include "WeaponFixture.h"
#include "audio/C_Sound.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_MeshAlpha.h"

namespace
{
// Tests set the energy's fields by hand and call its Update themselves, so the hold clock, the
// glow and the flash copies advance only by the steps a test gives.
class C_WeaponEnergyTest : public WeaponFixture
{
protected:
    C_Sound& Voice() { return *Find<C_Sound>("SevrinaEnergy"); }
    // Transforms and colours sit on the same flash object, so index k in both lists is the same
    // copy of the bar.
    C_TransformInstance& Flashes() { return *Get<C_TransformInstance>(Energy().flashObject); }
    C_ColorInstance& FlashColours() { return *Get<C_ColorInstance>(Energy().flashObject); }
    // Counts the active flags, because a copy that has ended keeps its record: the list stays at
    // five whether or not anything is flashing.
    int LiveFlashes()
    {
        int live = 0;
        for (const InstanceTransform& record : Flashes().instances) live += record.active ? 1 : 0;
        return live;
    }
    void Frames(int count, float dt = FRAME)
    {
        for (int i = 0; i < count; ++i) Energy().Update(dt);
    }
};
} // namespace

TEST_F(C_WeaponEnergyTest, AGainAddsStartsTheHoldAndStopsAtOneHundred)
{
    struct Case
    {
        float start;
        float gain;
        float expected;
    };
    // 95 + 10 would be 105 and 98 + 5 would be 103, and both stop at 100. The last row shows that
    // a gain of 0 still starts the hold.
    const Case cases[] = {{10.0f, 5.0f, 15.0f}, {95.0f, 10.0f, 100.0f}, {98.0f, 5.0f, 100.0f}, {100.0f, 0.0f, 100.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        C_WeaponEnergy& energy = Energy();
        energy.energyLevel = c.start;
        // Cleared so that a true value afterwards can only come from Gain.
        energy.delayStart = false;
        energy.delayTime = 1.5f;
        energy.Gain(c.gain);
        EXPECT_FLOAT_EQ(energy.energyLevel, c.expected);
        EXPECT_TRUE(energy.delayStart);
        EXPECT_FLOAT_EQ(energy.delayTime, 1.5f); // A gain does not restart the hold clock
    }
}

TEST_F(C_WeaponEnergyTest, TheHoldRunsInSecondsAndTheDrainPerFrame)
{
    struct Case
    {
        float dt;
        int holdFrames;  // Frames until the first drain
        int drainFrames; // Frames from full to empty after the hold
    };
    // The drain is per frame, so at 30 fps the store takes twice as long to empty.
    const Case cases[] = {{1.0f / 60.0f, 181, 1000}, {1.0f / 30.0f, 91, 1000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dt);
        C_WeaponEnergy& energy = Energy();
        energy.energyLevel = 100.0f;
        energy.delayTime = 0.0f;
        energy.delayStart = true;
        int frames = 0;
        // Ends on the first frame that changes the level. The bound of 1000 keeps a store that
        // never drains from hanging the test.
        while (energy.energyLevel == 100.0f && frames < 1000)
        {
            energy.Update(c.dt);
            ++frames;
        }
        EXPECT_NEAR(frames, c.holdFrames, 1);
        // Starts at 1 because the loop above already ran the first draining frame.
        int drained = 1;
        while (energy.energyLevel > 0.0f && drained < 2000)
        {
            energy.Update(c.dt);
            ++drained;
        }
        EXPECT_NEAR(drained, c.drainFrames, 1);
        energy.Update(c.dt);
        EXPECT_FLOAT_EQ(energy.energyLevel, 0.0f); // Never below 0
    }
}

TEST_F(C_WeaponEnergyTest, DrainHoldKeepsTheLevelWhileGainsStillAdd)
{
    C_WeaponEnergy& energy = Energy();
    energy.energyLevel = 50.0f;
    energy.drainHold = true;
    // Without the drain hold, 120 frames at 0.1 each would take 12 from the level.
    Frames(120);
    EXPECT_FLOAT_EQ(energy.energyLevel, 50.0f);
    energy.Gain(5.0f);
    // Gain has just started the timed hold, which would also keep the level. With it cleared,
    // drainHold is all that stops 60 frames from taking 6.
    energy.delayStart = false;
    Frames(60);
    EXPECT_FLOAT_EQ(energy.energyLevel, 55.0f);
    energy.drainHold = false;
    // The release works on the very next Update: one frame takes 0.1, from 55 to 54.9, with no new
    // wait.
    Frames(1);
    EXPECT_FLOAT_EQ(energy.energyLevel, 54.9f);
}

TEST_F(C_WeaponEnergyTest, TryConsumeSpendsUpToTheLevelAndRefusesWithTheVoiceAndFlash)
{
    struct Case
    {
        bool canShoot;
        float level;
        float cost;
        bool spent;
        float after;
    };
    // A spend needs canShoot and a cost no greater than the level. Equality passes, which is why
    // the last row can spend 0 from an empty store.
    const Case cases[] = {
        {true, 50.0f, 50.0f, true, 0.0f},    // The whole store
        {true, 50.0f, 50.01f, false, 50.0f}, // Just beyond it
        {false, 50.0f, 0.0f, false, 50.0f},  // Every spend refused, even a free one
        {true, 0.0f, 0.0f, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cost);
        C_WeaponEnergy& energy = Energy();
        // A refusal takes only free copies, so those of an earlier refusal are released first;
        // otherwise the count of five would prove nothing about this row.
        for (InstanceTransform& record : Flashes().instances) record.active = false;
        energy.canShoot = c.canShoot;
        energy.energyLevel = c.level;
        energy.delayTime = 2.0f;
        // The voice starts in the opposite state to the one a refusal writes, so both a change and
        // the lack of one show up.
        Voice().audioName.clear();
        Voice().play = false;
        Voice().playedOnce = true;
        EXPECT_EQ(energy.TryConsume(c.cost), c.spent);
        EXPECT_FLOAT_EQ(energy.energyLevel, c.after);
        // A spend restarts the hold clock from 0, unlike a gain, while a refusal leaves it at 2.
        EXPECT_FLOAT_EQ(energy.delayTime, c.spent ? 0.0f : 2.0f);
        EXPECT_EQ(Voice().audioName, c.spent ? "" : "VO-NotEnoughEnergy");
        EXPECT_EQ(Voice().play, !c.spent);
        EXPECT_EQ(Voice().playedOnce, c.spent);
        EXPECT_EQ(LiveFlashes(), c.spent ? 0 : 5);
    }
}

TEST_F(C_WeaponEnergyTest, ARefusalOnAnotherOwnerFlashesWithoutTheVoice)
{
    const int other = om->CreateObject("Enemy_Energy", "", "dontsave", "", "");
    om->AddComponent(other, CT_WeaponEnergy, Json::Value(), Json::Value());
    C_WeaponEnergy& energy = *Get<C_WeaponEnergy>(other);
    // Load has to run first, since the next line loads the object that flashObject then refers to.
    energy.Load();
    Object(energy.flashObject).LoadComponents();
    energy.Initialize();
    Voice().play = false;
    EXPECT_FALSE(energy.TryConsume(1.0f));
    EXPECT_FALSE(Voice().play);
    const C_TransformInstance& flashes = *Get<C_TransformInstance>(energy.flashObject);
    // The first and last of the five copies stand for the whole set.
    EXPECT_TRUE(flashes.instances[0].active && flashes.instances[4].active);
}

TEST_F(C_WeaponEnergyTest, FlashCopiesGrowAndFadeTogetherAndASecondRefusalFindsNoneFree)
{
    C_WeaponEnergy& energy = Energy();
    energy.energyLevel = 0.0f;
    ASSERT_FALSE(energy.TryConsume(10.0f));
    ASSERT_EQ(LiveFlashes(), 5);
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        const InstanceTransform& record = Flashes().instances[static_cast<size_t>(k)];
        ExpectVec3Near(record.position, Vec3(10.0f, 20.0f, 0.0f));
        ExpectVec3Near(record.rotation, Find<C_Transform>("EnergyBarBack")->rotation);
        ExpectVec3Near(energy.flashStartScale[static_cast<size_t>(k)], Vec3(200.0f, 10.0f, 1.0f));
        ExpectVec3Near(energy.flashEndScale[static_cast<size_t>(k)], Vec3(300.0f, 65.0f, 1.5f));
        ExpectVec3Near(FlashColours().colors[static_cast<size_t>(k)].diffuse, Vec3(1.0f, 0.5f, 0.5f));
    }
    energy.Update(0.0f); // t = 0: the start values, lifted in front of the bar
    ExpectVec3Near(Flashes().instances[0].position, Vec3(10.0f, 20.0f, 5.0f));
    ExpectVec3Near(Flashes().instances[0].scale, Vec3(200.0f, 10.0f, 1.0f));
    EXPECT_FLOAT_EQ(FlashColours().colors[0].alpha, 0.7f);
    energy.Update(0.15f);
    // The zero step shows the copies at time 0.15 without moving their clock on. Halfway through a
    // life of 0.3, scale x is (200 + 300) / 2 = 250 and alpha is 0.7 / 2 = 0.35.
    energy.Update(0.0f); // t = 0.15: halfway
    ExpectVec3Near(Flashes().instances[2].scale, Vec3(250.0f, 37.5f, 1.25f), 1e-3f);
    EXPECT_NEAR(FlashColours().colors[2].alpha, 0.35f, 1e-5f);
    // A second refusal within the copies' life finds none free.
    EXPECT_FALSE(energy.TryConsume(10.0f));
    // The refusal must not restart copies already running, so their time stays at 0.15.
    EXPECT_NEAR(energy.flashTime[0], 0.15f, 1e-6f);
    // This brings the time to 0.3, the end of the copies' life, so all five are free for the next
    // refusal.
    energy.Update(0.15f);
    EXPECT_EQ(LiveFlashes(), 0);
    EXPECT_FALSE(energy.TryConsume(10.0f));
    EXPECT_EQ(LiveFlashes(), 5);
}

TEST_F(C_WeaponEnergyTest, TheGlowStartsAtEightyAndEasesBackBelowIt)
{
    C_WeaponEnergy& energy = Energy();
    const int ring = Index("Character_NavRing");
    // Keeps the level exactly on the threshold; a single drained frame would drop it to 79.9 and
    // turn the glow back.
    energy.drainHold = true;
    energy.energyLevel = 80.0f;
    // 20 frames are 0.33 seconds, more than the 0.25 the glow needs, so this also checks that
    // glowTime stops at its limit.
    Frames(20);
    EXPECT_FLOAT_EQ(energy.glowTime, 0.25f);
    ExpectVec3Near(Get<C_Transform>(ring)->scale, Vec3(525.0f, 525.0f, 525.0f), 1e-3f);
    ExpectVec3Near(Get<C_MeshAlpha>(ring)->color, Vec3(1.0f, 1.0f, 0.0f), 1e-5f);
    EXPECT_NEAR(Get<C_MeshAlpha>(ring)->alpha, 1.0f, 1e-5f);
    ExpectVec3Near(Find<C_MeshAlpha>("Character_UI_Weapon")->color, Vec3(1.0f, 1.0f, 0.0f), 1e-5f);
    energy.energyLevel = 79.9f;
    Frames(1);
    // The glow runs back by one frame's time instead of dropping straight to 0.
    EXPECT_NEAR(energy.glowTime, 0.25f - FRAME, 1e-6f);
    Frames(20);
    EXPECT_FLOAT_EQ(energy.glowTime, 0.0f);
    ExpectVec3Near(Get<C_Transform>(ring)->scale, Vec3(500.0f, 500.0f, 500.0f), 1e-3f);
    ExpectVec3Near(Get<C_MeshAlpha>(ring)->color, Vec3(1.0f, 1.0f, 1.0f), 1e-5f);
    EXPECT_NEAR(Get<C_MeshAlpha>(ring)->alpha, 0.8f, 1e-5f);
}

TEST_F(C_WeaponEnergyTest, NothingDrainsGlowsOrFadesWhilePaused)
{
    C_WeaponEnergy& energy = Energy();
    energy.energyLevel = 90.0f;
    energy.delayStart = true;
    energy.delayTime = 1.0f;
    // Refused before the pause so that there are live copies for the pause to freeze. The refusal
    // leaves the hold clock at 1.
    ASSERT_FALSE(energy.TryConsume(100.0f));
    SetPaused(true);
    // Ten seconds, well past the rest of the hold, the full glow and the life of a flash copy.
    Frames(600);
    EXPECT_FLOAT_EQ(energy.energyLevel, 90.0f);
    EXPECT_FLOAT_EQ(energy.delayTime, 1.0f);
    EXPECT_FLOAT_EQ(energy.glowTime, 0.0f);
    EXPECT_FLOAT_EQ(energy.flashTime[0], 0.0f);
    EXPECT_EQ(LiveFlashes(), 5);
    SetPaused(false);
    Frames(1);
    EXPECT_GT(energy.glowTime, 0.0f);
    // Exactly one frame is added: the paused time is not caught up afterwards.
    EXPECT_FLOAT_EQ(energy.delayTime, 1.0f + FRAME);
}

TEST_F(C_WeaponEnergyTest, TheFlashRecordsSurviveASecondLoad)
{
    // Energy loads its flash records at once and the level's pass loads them again.
    EXPECT_EQ(Flashes().instances.size(), 5u);
    EXPECT_EQ(FlashColours().colors.size(), 5u);
    // Loading must keep the list at five; appending would leave ten records.
    Flashes().Load();
    FlashColours().Load();
    EXPECT_EQ(Flashes().instances.size(), 5u);
    EXPECT_EQ(FlashColours().colors.size(), 5u);
}

TEST_F(C_WeaponEnergyTest, MissingHeadsUpObjectsSkipTheirStepWithOneLineEach)
{
    // The loop repeats until the name is no longer found, so objects sharing a name are all
    // renamed. Renaming hides them from lookups by name without destroying them.
    for (const char* name : {"EnergyBarBack", "Character_NavRing", "Character_UI_Weapon", "SevrinaEnergy"})
        while (GameObject* found = om->FindObject(name)) found->name = std::string("Gone_") + name;
    C_WeaponEnergy& energy = Energy();
    // Even if all 30 frames drained, the level would only fall to 87, still high enough to glow.
    energy.energyLevel = 90.0f;
    EXPECT_FALSE(energy.TryConsume(100.0f));
    EXPECT_FALSE(energy.TryConsume(100.0f));
    Frames(30);
    EXPECT_EQ(LiveFlashes(), 0); // Nothing to copy the bar from
    // The glow's clock runs on even though the objects it would colour are missing.
    EXPECT_FLOAT_EQ(energy.glowTime, 0.25f);
    // Two refusals and 30 frames reach the missing objects repeatedly, yet each name may be logged
    // only once.
    for (const char* name : {"EnergyBarBack", "Character_NavRing", "Character_UI_Weapon", "SevrinaEnergy"})
        EXPECT_EQ(Lines(std::string("WeaponEnergy : object \"") + name + "\" not found"), 1) << name;
}
