// The fork lightning gun on the weapon fixture: its rings and their bounds, the fan, one fan
// per press and the energy a press spends, the refusal, the zap head's growth and strikes
// (units, bosses, swarm members, targets gone), the draws in their order, the flash chance,
// the search's limit, and a spent shot shrinking away with its loop silenced.
#include "WeaponFixture.h"
#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "graphics/Renderer.h"
#include "physics/C_RigidBody.h"
#include "weapons/C_WeaponForkLightningGun.h"

namespace
{
// Tests call the gun's Update or Fire directly and never the energy's Update, so the level changes
// here only when a test sets it or a fan is paid for.
class C_WeaponForkLightningGunTest : public WeaponFixture
{
protected:
    static constexpr const char* FORK_OBJECT = "Character_Weapon_ForkLightningGun";
    // 20000 * 0.5 / 60 is about 166.7 units.
    static constexpr float HEAD_STEP = 20000.0f * 0.5f * FRAME; // A head's first step at 60 fps

    void SetUp() override
    {
        // The base class goes first because placing the weapon and reaching the energy both use
        // the scene it builds.
        WeaponFixture::SetUp();
        PlaceWeapon(Vec3(), FORK_OBJECT);
        Energy().energyLevel = 100.0f;
    }

    C_WeaponForkLightningGun& Fork() { return *Find<C_WeaponForkLightningGun>(FORK_OBJECT); }
    InstanceTransform& Record(int object, int index)
    {
        return Get<C_TransformInstance>(object)->instances[static_cast<size_t>(index)];
    }
    InstanceTransform& ShotRecord(int j) { return Record(Fork().projectileObject, j); }
    int LiveShots()
    {
        int live = 0;
        for (const InstanceTransform& record : Get<C_TransformInstance>(Fork().projectileObject)->instances)
            live += record.active ? 1 : 0;
        return live;
    }
    // The state stays as set through later gun updates, so a test that means a held button has to
    // set KEY_HELD itself.
    void PressRight(KeyState state) { input->mouseButtons[MOUSE_RIGHT] = state; }

    // A fan fired with only shot keep left, standing still at position.
    void KeepOneStillShot(int keep, const Vec3& position)
    {
        C_WeaponForkLightningGun& gun = Fork();
        // A fan fired earlier in the test leaves a cooldown that would block this one.
        gun.cooldown = 0.0f;
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(gun.Fire());
        // Walks the whole ring, not just the new fan, so shots of earlier fans go too. The kept
        // slot may lie outside the new fan: a second call fills slots 5 to 9 while slot 0 is
        // switched back on.
        for (int j = 0; j < gun.ringSize; ++j)
        {
            ShotRecord(j).active = j == keep;
            gun.projectileVelocities[static_cast<size_t>(j)] = Vec3();
        }
        ShotRecord(keep).position = position;
    }

    // Zap slot z growing from shot j towards target (instance -1 for the object), its head at head.
    void ArmZap(int z, int j, int target, int instance, const Vec3& head)
    {
        C_WeaponForkLightningGun& gun = Fork();
        Get<C_TransformInstance>(gun.zapObject)->ActivateInstance(z);
        C_WeaponForkLightningGun::ForkZap& zap = gun.zaps[static_cast<size_t>(z)];
        // Resets what an earlier case left in the slot, such as struck, before the fields are
        // filled in.
        zap = C_WeaponForkLightningGun::ForkZap();
        zap.targetObject = target;
        zap.targetInstance = instance;
        zap.sourceShot = j;
        zap.life = 1.0f;
        zap.head = head;
        zap.speed = gun.zapvelocity;
    }

    // Undoes what an earlier case may have done to the unit: moved it, hurt it or made it
    // inactive.
    void ResetUnit(const std::string& name, const Vec3& at)
    {
        MoveObject(name, at, 10.0f);
        Object(Index(name)).Activate();
        Find<C_UnitVital>(name)->healthPoint = 20.0f;
    }
};
} // namespace

TEST_F(C_WeaponForkLightningGunTest, RingsFollowTheKeysAndBadValuesAreRefusedOrBounded)
{
    struct Case
    {
        const char* config;
        int ringSize;
        int zapCount;
        std::vector<std::string> lines;
    };
    // The ring sizes fit five shots for each of lifespan / firerate + 1 fans: 2 / 0.25 + 1 = 9
    // fans, or 45 shots. The zap count is the ring size times maxzap. 1e39 is a valid double but
    // too large for a float, and 25 * 100000000 would overflow a 32-bit int, so maxzap is cut to
    // 163, giving 25 * 163 = 4075.
    const Case cases[] = {
        {R"({ "lifespan": 2 })", 45, 225, {}},
        {R"({ "lifespan": 0.25, "maxzap": 0 })", 10, 0, {}},
        {R"({ "maxzap": -3 })", 5, 25, {"Weapon : \"Fork_Probe\" key \"maxzap\" value -3 is negative, kept 5"}},
        {R"({ "firerate": 0, "zapvelocity": 1e39 })",
         5,
         25,
         {"Weapon : \"Fork_Probe\" key \"firerate\" value 0 is not positive, kept 0.250000",
          "Weapon : \"Fork_Probe\" key \"zapvelocity\" value 1e+39 is not finite, kept 20000.000000"}},
        {R"({ "lifespan": 1, "maxzap": 100000000 })",
         25,
         4075,
         {"Weapon : \"Fork_Probe\" key \"maxzap\" value 100000000 gives 2500000000 zaps, bounded to 163 per shot"}},
    };
    levels->InitOnSpawn = true; // Made while the level runs: the gun loads what it made
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        // Each row compares the whole log, so messages from earlier rows must go first.
        lines.clear();
        const int object = om->CreateObject("Fork_Probe", "", "dontsave", "", "");
        om->AddComponent(object, CT_WeaponForkLightningGun, ParseJson(c.config), Json::Value());
        // Fetched by index because every row makes another object with the same name.
        C_WeaponForkLightningGun& gun = *Get<C_WeaponForkLightningGun>(object);
        gun.Load();
        EXPECT_EQ(gun.ringSize, c.ringSize);
        EXPECT_EQ(gun.zapCount, c.zapCount);
        // Records, voices, trails and effects are reached by shot or zap index, so each list must
        // match its ring size or zap count exactly.
        EXPECT_EQ(Get<C_TransformInstance>(gun.projectileObject)->instances.size(), static_cast<size_t>(c.ringSize));
        EXPECT_EQ(Get<C_TransformInstance>(gun.zapObject)->instances.size(), static_cast<size_t>(c.zapCount));
        EXPECT_EQ(Get<C_SoundInstance>(gun.zapObject)->voices.size(), static_cast<size_t>(c.zapCount));
        EXPECT_EQ(Get<C_TransformInstance>(gun.trailObject)->instances.size(), static_cast<size_t>(c.zapCount));
        EXPECT_EQ(gun.zapEffects.size(), static_cast<size_t>(c.zapCount));
        EXPECT_EQ(gun.shockBallEffects.size(), static_cast<size_t>(c.ringSize));
        EXPECT_EQ(lines, c.lines);
    }
    lines.clear();
    const int object = om->CreateObject("Fork_Probe", "", "dontsave", "", "");
    om->AddComponent(object, CT_WeaponForkLightningGun, ParseJson(R"({ "maxzap": "many" })"), Json::Value());
    Get<C_WeaponForkLightningGun>(object)->Load();
    EXPECT_EQ(Get<C_WeaponForkLightningGun>(object)->maxzap, 5);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(lines[0].rfind("JSON: ", 0), 0u) << lines[0];
}

TEST_F(C_WeaponForkLightningGunTest, AFanLeavesAlongTheWeaponWithTheShipsVelocityAsStored)
{
    C_WeaponForkLightningGun& gun = Fork();
    ASSERT_EQ(gun.ringSize, 10);
    // Sideways, so that the ship's share is easy to tell from the fan's own forward speed.
    Find<C_RigidBody>(PLAYER_SHIP_OBJECT)->velocity = Vec3(3.0f, 0.0f, 0.0f);
    ASSERT_TRUE(gun.Fire());
    EXPECT_EQ(LiveShots(), 5);
    // ringIndex is the next slot to fill: the fan took slots 0 to 4.
    EXPECT_EQ(gun.ringIndex, 5);
    struct Expected
    {
        Vec3 velocity; // Without the ship's
        Vec3 start;
    };
    // About 178.9, so a side shot starts 178.9 ahead and 89.4 to the side, 200 from the weapon in
    // all. The ship's velocity does not bend this direction.
    const float side = 200.0f / std::sqrt(1.0f + 0.25f); // 200 along (±500, 0, 1000) / |(500, 0, 1000)|
    const Expected expected[] = {
        {Vec3(-500.0f, 0.0f, 1000.0f), Vec3(-side * 0.5f, 0.0f, side)},
        {Vec3(0.0f, 0.0f, 1000.0f), Vec3(0.0f, 0.0f, 500.0f)}, // The centre shot starts 300 further
        {Vec3(500.0f, 0.0f, 1000.0f), Vec3(side * 0.5f, 0.0f, side)},
        {Vec3(0.0f, -500.0f, 1000.0f), Vec3(0.0f, -side * 0.5f, side)},
        {Vec3(0.0f, 500.0f, 1000.0f), Vec3(0.0f, side * 0.5f, side)},
    };
    for (int j = 0; j < 5; ++j)
    {
        SCOPED_TRACE(j);
        const Expected& e = expected[j];
        // Meant: the ship's velocity enters per 1/60 s, not times 60.
        ExpectVec3Near(gun.projectileVelocities[static_cast<size_t>(j)], e.velocity + Vec3(3.0f, 0.0f, 0.0f), 1e-2f);
        ExpectVec3Near(ShotRecord(j).position, e.start, 1e-2f);
        ExpectVec3Near(ShotRecord(j).scale, Vec3(200.0f, 200.0f, 200.0f));
        EXPECT_FLOAT_EQ(gun.projectileLifetimes[static_cast<size_t>(j)], 8.0f);
        // Every shot has its own ball effect, switched on and placed where the shot starts.
        EXPECT_TRUE(Active(gun.shockBallEffects[static_cast<size_t>(j)][0]));
        ExpectVec3Near(Get<C_Transform>(gun.shockBallEffects[static_cast<size_t>(j)][0])->position, e.start, 1e-2f);
    }
    const C_Sound& sound = *Find<C_Sound>(FORK_OBJECT);
    EXPECT_EQ(sound.audioName, "ForkShot");
    EXPECT_TRUE(sound.play);
    EXPECT_FALSE(sound.playedOnce);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 90.0f); // It costs and gains nothing
    EXPECT_FLOAT_EQ(gun.cooldown, 0.25f);
}

TEST_F(C_WeaponForkLightningGunTest, OnePressFiresOneFanAndAPressInTheCooldownStillSpends)
{
    C_WeaponForkLightningGun& gun = Fork();
    Ship().controlEnabled = false; // The special weapons do not ask for control
    PressRight(KEY_PRESSED);
    gun.Update(FRAME);
    EXPECT_EQ(LiveShots(), 5);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 90.0f);
    PressRight(KEY_HELD);
    // Half a second is twice the cooldown of 0.25, so a gun that fired while held would have moved
    // ringIndex.
    for (int frame = 0; frame < 30; ++frame) gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 5);
    // Longer than one frame, so the gun is still cooling down when the press is handled.
    gun.cooldown = 0.1f;
    PressRight(KEY_PRESSED);
    gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 5);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 80.0f); // Meant: spent although nothing left
    // The button still reads as pressed and the cooldown is 0, which leaves the pause as the only
    // thing preventing a fan.
    SetPaused(true);
    gun.cooldown = 0.0f;
    gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 5);
    EXPECT_FLOAT_EQ(gun.cooldown, 0.0f);
    SetPaused(false);
    // The mouse is released so that the next fan can only come from the pad.
    PressRight(KEY_UP);
    input->padButtons[PAD_B] = KEY_PRESSED;
    gun.Update(FRAME);
    EXPECT_EQ(gun.ringIndex, 0); // The second fan filled the ring of ten
    // Three presses at 10 each, from 100 to 70; the paused one cost nothing.
    EXPECT_FLOAT_EQ(Energy().energyLevel, 70.0f);
}

TEST_F(C_WeaponForkLightningGunTest, NoFanWithoutAnOpenGateAnOwnerOrEnoughEnergy)
{
    C_WeaponForkLightningGun& gun = Fork();
    const int fork = Index(FORK_OBJECT);
    const int ship = Index(PLAYER_SHIP_OBJECT);
    PressRight(KEY_PRESSED);
    // The press stays set throughout, and each condition is restored before the next is broken, so
    // one cause at a time is tested.
    Object(fork).pendingDestroy = true;
    gun.Update(FRAME);
    Object(fork).pendingDestroy = false;
    const std::string tag = Object(ship).tag;
    Object(ship).tag = "Ally";
    gun.Update(FRAME);
    Object(ship).tag = tag;
    EXPECT_EQ(LiveShots(), 0);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 100.0f);

    // Below the fan's cost of 10. The refusal must leave these 5 untouched.
    Energy().energyLevel = 5.0f;
    gun.Update(FRAME);
    EXPECT_EQ(LiveShots(), 0);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 5.0f);
    const C_Sound& voice = *Find<C_Sound>("SevrinaEnergy");
    EXPECT_EQ(voice.audioName, "VO-NotEnoughEnergy");
    EXPECT_TRUE(voice.play);
    EXPECT_TRUE(Get<C_TransformInstance>(Energy().flashObject)->instances[0].active); // The bar flashes

    C_Mount& mount = *Get<C_Mount>(fork);
    mount.targetIndex = -1;
    EXPECT_FALSE(gun.Fire()); // No owner, no shot
    mount.targetIndex = ship;
    // Clearing the slot hides the component from its owner. It is not restored, so this check has
    // to stay last.
    Object(ship).componentSlots[CT_WeaponEnergy] = -1;
    EXPECT_TRUE(gun.Fire()); // An owner without weapon energy fires free
}

TEST_F(C_WeaponForkLightningGunTest, AZapHeadIsPlacedFromItsShotEachFrameAndStrikesOnContact)
{
    C_WeaponForkLightningGun& gun = Fork();
    const Vec3 shot(0.0f, 0.0f, 500.0f);
    // After four steps the head is at 667, still 323 short of the unit and beyond the reach of
    // 210. The fifth step ends at 833, only 157 away, so the strike falls on that frame and no
    // earlier.
    ResetUnit("Target_Unit", shot + Vec3(0.0f, 0.0f, 990.0f));
    KeepOneStillShot(1, shot);
    // Shot 1 owns zap slots 2 and 3; one candidate launches slot 2 alone.
    for (int n = 0; n < 4; ++n)
    {
        SCOPED_TRACE(n);
        gun.Update(FRAME);
        ASSERT_TRUE(Record(gun.zapObject, 2).active);
        // The launch frame already includes a step, hence n + 1.
        EXPECT_NEAR(Length(gun.zaps[2].head - shot), (n + 1) * HEAD_STEP, 1e-2f);
        ExpectVec3Near(Record(gun.trailObject, 2).position, gun.zaps[2].head);
    }
    EXPECT_FALSE(Record(gun.zapObject, 3).active);
    const SoundVoice& voice = Get<C_SoundInstance>(gun.zapObject)->voices[2]; // Its own, where it started
    EXPECT_TRUE(voice.pending);
    // The sound stays where the head was after its first step, although the head has moved on by
    // three more.
    ExpectVec3Near(voice.position, shot + Vec3(0.0f, 0.0f, HEAD_STEP), 1e-2f);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 20.0f);
    gun.Update(FRAME); // The head at 667 sweeps to 833, within 210 of the unit
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 16.0f);
    EXPECT_TRUE(gun.zaps[2].struck);
    EXPECT_FALSE(Record(gun.zapObject, 2).active);
    EXPECT_FALSE(Record(gun.trailObject, 2).active);
    EXPECT_TRUE(Active(gun.zapEffects[2][0]));
    // The burst appears at 667, where the head stood before the striking sweep, not at 833 where
    // the sweep ended.
    ExpectVec3Near(Get<C_Transform>(gun.zapEffects[2][0])->position, shot + Vec3(0.0f, 0.0f, 4.0f * HEAD_STEP), 1e-2f);
    ExpectVec3Near(gun.zaps[2].head, shot);       // Struck: no step
    EXPECT_FLOAT_EQ(Energy().energyLevel, 90.0f); // No gain on a strike
}

TEST_F(C_WeaponForkLightningGunTest, AZapStrikeHurtsUnitsLessOnBossesRetiresMembersAndEndsOnAGoneTarget)
{
    struct Case
    {
        const char* name;
        ComponentType boss; // CT_Transform for none
        bool swarm;
        bool gone;
        float health;
    };
    // A plain unit loses 4 of its 20 health. A boss loses 1.6, which is 40 percent of that.
    const Case cases[] = {
        {"unit", CT_Transform, false, false, 16.0f},
        {"laser boss", CT_LaserBoss, false, false, 18.4f},
        {"shooting boss", CT_ShootingBoss, false, false, 18.4f},
        {"swarm member", CT_Transform, true, false, 20.0f},
        {"gone", CT_Transform, false, true, 20.0f},
    };
    const Vec3 at(0.0f, 0.0f, 2000.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        C_WeaponForkLightningGun& gun = Fork();
        ResetUnit("Target_Unit", at);
        const int unit = Index("Target_Unit");
        const int swarm = Index("Swarm");
        // Adding the boss component is all that turns the same unit into a boss for this row.
        if (c.boss != CT_Transform) om->AddComponent(unit, c.boss, Json::Value(), Json::Value());
        // The member shares the unit's position in every row, so the checks also show that a zap
        // hurts only its own target and not whatever else is in reach.
        PlaceSwarmMember(0, at, 10.0f);
        // The head starts 100 short of the target, close enough to strike in the first update.
        ArmZap(0, 0, c.swarm ? swarm : unit, c.swarm ? 0 : -1, at - Vec3(0.0f, 0.0f, 100.0f));
        // Done after arming, so the zap loses a target it already had: it ends without damage or a
        // burst.
        if (c.gone) Object(unit).active = false;
        gun.Update(FRAME);
        EXPECT_NEAR(Find<C_UnitVital>("Target_Unit")->healthPoint, c.health, 1e-4f);
        EXPECT_EQ(Record(swarm, 0).active, !c.swarm);
        EXPECT_EQ(gun.zaps[0].struck, !c.gone);
        EXPECT_EQ(Active(gun.zapEffects[0][0]), !c.gone);
        // The slot is freed whether the zap struck or lost its target.
        EXPECT_FALSE(Record(gun.zapObject, 0).active);
        // Takes the boss role away again, or the later rows would get the reduced damage.
        if (c.boss != CT_Transform) Object(unit).componentSlots[c.boss] = -1;
        // A burst left on would make the row with the gone target look as if it had struck.
        if (Active(gun.zapEffects[0][0])) Object(gun.zapEffects[0][0]).active = false;
    }
}

TEST_F(C_WeaponForkLightningGunTest, EachLaunchDrawsItsWaitThenItsPick)
{
    C_WeaponForkLightningGun& gun = Fork();
    const Vec3 shot(0.0f, 0.0f, 5000.0f);
    ResetUnit("Target_Unit", shot + Vec3(300.0f, 0.0f, 0.0f));
    PlaceSwarmMember(2, shot - Vec3(300.0f, 0.0f, 0.0f), 10.0f);
    KeepOneStillShot(0, shot);
    // Seeded only after the fan has been fired, so nothing the fan does can shift the sequence.
    // The values are recorded first, then the same seed replays them for the gun.
    GameSrand(11);
    std::vector<int> raw;
    for (int i = 0; i < 5; ++i) raw.push_back(GameRand());
    GameSrand(11);
    gun.Update(FRAME);
    const int unit = Index("Target_Unit");
    const int swarm = Index("Swarm");
    for (int z = 0; z < 2; ++z)
    {
        SCOPED_TRACE(z);
        // Each launch uses two draws: zap 0 takes raw[0] and raw[1], zap 1 takes raw[2] and
        // raw[3].
        const size_t d = static_cast<size_t>(z) * 2;
        // Maps a draw of 0 to a wait of 0.1 seconds and 32767 to 1.0.
        EXPECT_FLOAT_EQ(gun.zapCooldowns[static_cast<size_t>(z)], static_cast<float>(raw[d]) / 32767.0f * 0.9f + 0.1f);
        // With two candidates the pick is the remainder by 2, so the order in which the search
        // lists them decides the target. Both zaps may choose the same one.
        const bool pickedUnit = raw[d + 1] % 2 == 0; // The unit comes first in object order
        EXPECT_EQ(gun.zaps[static_cast<size_t>(z)].targetObject, pickedUnit ? unit : swarm);
        EXPECT_EQ(gun.zaps[static_cast<size_t>(z)].targetInstance, pickedUnit ? -1 : 2);
    }
    EXPECT_EQ(GameRand(), raw[4]); // Four draws, none for anything else
}

TEST_F(C_WeaponForkLightningGunTest, AboutOneBurstInAHundredFlashesTheScreen)
{
    C_WeaponForkLightningGun& gun = Fork();
    Renderer& renderer = *Renderer::Instance();
    GameSrand(3);
    std::vector<bool> expected;
    // Each burst makes exactly one draw; one draw more or less would put every later comparison
    // out of step.
    for (int i = 0; i < 2000; ++i) expected.push_back(GameRand01() * 100.0f < 1.0f);
    GameSrand(3);
    int flashes = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // A nonzero start value, so that reading 0 afterwards means this burst restarted the
        // flash.
        renderer.flashTime = 1.0f;
        gun.PlayZapBurst(0, Vec3(1.0f, 2.0f, 3.0f));
        const bool flashed = renderer.flashTime == 0.0f;
        ASSERT_EQ(flashed, expected[static_cast<size_t>(i)]) << i;
        flashes += flashed ? 1 : 0;
    }
    // 2000 bursts at one in a hundred average 20. The bounds are wide, and the fixed seed gives
    // the same count on every run.
    EXPECT_GT(flashes, 5);
    EXPECT_LT(flashes, 40);
    EXPECT_FLOAT_EQ(renderer.flashDuration, 0.3f);
    ExpectVec3Near(Get<C_Transform>(gun.zapEffects[0][1])->position, Vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(C_WeaponForkLightningGunTest, TheSearchTakesOnlyTargetsOfItsKindsAndStopsAtTheLimitBetweenObjects)
{
    C_WeaponForkLightningGun& gun = Fork();
    const Vec3 shot(0.0f, 0.0f, 5000.0f);
    // The friend and the shielded unit are as near as the valid targets, so it is their kind and
    // not their distance that keeps them out.
    ResetUnit("Target_Friend", shot + Vec3(0.0f, 300.0f, 0.0f));
    ResetUnit("Target_Shielded", shot + Vec3(0.0f, -300.0f, 0.0f));
    const struct
    {
        // The unit is found first and the swarm adds two. A limit of 1 is met by the unit, so the
        // swarm is skipped. With 2, one candidate is still below the limit, so the swarm is
        // searched in full and the count ends at 3, above the limit.
        int limit;
        size_t candidates;
    } cases[] = {{100, 3}, {1, 1}, {2, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.limit);
        // Placed afresh for each row, since zaps from the row before can have hurt the unit or
        // retired a member.
        ResetUnit("Target_Unit", shot + Vec3(300.0f, 0.0f, 0.0f));
        PlaceSwarmMember(1, shot + Vec3(0.0f, 0.0f, 300.0f), 10.0f);
        PlaceSwarmMember(3, shot - Vec3(0.0f, 0.0f, 300.0f), 10.0f);
        for (C_WeaponForkLightningGun::ForkZap& zap : gun.zaps) zap.life = 0.0f; // The last case's zaps strike no more
        gun.candidateLimit = c.limit;
        KeepOneStillShot(0, shot);
        gun.Update(FRAME);
        EXPECT_EQ(gun.zapCandidates[0].size(), c.candidates);
        EXPECT_EQ(gun.zapCandidates[0][0].object, Index("Target_Unit"));
    }
}

TEST_F(C_WeaponForkLightningGunTest, ASpentShotShrinksAwayAndItsLoopIsNotAskedForAgain)
{
    // 13 frames take off 195 and leave 5, which the next frame uses up.
    constexpr float STEP = 0.015f; // 15 scale units a frame: 200 is gone in the 14th
    C_WeaponForkLightningGun& gun = Fork();
    KeepOneStillShot(0, Vec3(0.0f, 0.0f, 5000.0f));
    const SoundVoice& voice = Get<C_SoundInstance>(gun.projectileObject)->voices[0];
    gun.Update(FRAME);
    EXPECT_TRUE(voice.pending); // Its loop, queued every frame it flies
    // Shorter than one STEP, so the shot expires and begins to shrink in the first pass of the
    // loop.
    gun.projectileLifetimes[0] = 0.001f;
    for (int frame = 0; frame < 13; ++frame)
    {
        gun.Update(STEP);
        EXPECT_FALSE(voice.pending) << frame; // Stopped, and not started again after the stop
        ASSERT_TRUE(ShotRecord(0).active);
    }
    EXPECT_TRUE(gun.shrinking[0]);
    EXPECT_NEAR(ShotRecord(0).scale.x, 5.0f, 1e-2f);
    // The ball effect stays with the shot while it shrinks and goes off only with its record.
    EXPECT_TRUE(Active(gun.shockBallEffects[0][0]));
    gun.Update(STEP);
    // The record, the shrinking flag, the scale and the effect are all cleared in the same update,
    // which leaves the slot ready for a new shot.
    EXPECT_FALSE(ShotRecord(0).active);
    EXPECT_FALSE(gun.shrinking[0]);
    ExpectVec3Near(ShotRecord(0).scale, Vec3());
    EXPECT_FALSE(Active(gun.shockBallEffects[0][0]));
}
