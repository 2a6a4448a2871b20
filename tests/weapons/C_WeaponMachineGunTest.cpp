// The machine gun on the fixture: its objects, cadence, muzzles and flashes, the ring, the
// sound pattern, the tracers, strikes on units and swarm members with their bursts, expiry
// and the pause.
#include "WeaponFixture.h"
#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "combat/C_UnitVital.h"
#include "enemies/C_InvulnerableShield.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_Particle.h"
#include "graphics/C_Trail.h"

namespace
{
// Tests here call Fire, Update and LateUpdate by hand, so nothing moves, cools or shrinks between
// the calls a test makes. Update carries the shots, cooldown, lights and strikes, while LateUpdate
// carries the muzzle flashes, which is why a test steps just the pass it needs.
class C_WeaponMachineGunTest : public WeaponFixture
{
protected:
    C_Sound& ShotSound() { return *Find<C_Sound>(GUN_OBJECT); }
    int LiveShots()
    {
        // Slots are reused rather than removed, so the size of the instance list is the ring size
        // and only the active flags tell how many shots are in flight.
        int live = 0;
        for (const InstanceTransform& record : Shots().instances) live += record.active ? 1 : 0;
        return live;
    }
    // Fires one shot at once, whatever the cooldown.
    bool FireNow()
    {
        // Clearing the cooldown is enough to make Fire accept a shot. Ring index, muzzle side,
        // energy and flash still advance as for an ordinary shot, so repeated calls walk through
        // the slots and alternate the muzzles.
        Gun().cooldown = 0.0f;
        return Gun().Fire();
    }
    // A gun made from a configuration on a fresh weapon object mounted on the ship.
    C_WeaponMachineGun& MakeGun(const std::string& config)
    {
        // The order matters: the mount gets its target before the weapon is added, Load then
        // creates the projectile object, that object's components are loaded, and Initialize runs
        // last on the finished set. projectileObject cannot be used before Load has made it.
        const int object = om->CreateObject("Test_Gun", "", "dontsave", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(object, CT_Mount, Json::Value(), Json::Value());
        Get<C_Mount>(object)->targetIndex = Index(PLAYER_SHIP_OBJECT);
        om->AddComponent(object, CT_WeaponMachineGun, ParseJson(config), Json::Value());
        C_WeaponMachineGun& made = *Get<C_WeaponMachineGun>(object);
        made.Load();
        Object(made.projectileObject).LoadComponents();
        made.Initialize();
        return made;
    }
};
} // namespace

TEST_F(C_WeaponMachineGunTest, LoadMakesOneRecordVoiceLightAndBurstPerSlotAndTwoFlashes)
{
    C_WeaponMachineGun& mg = Gun();
    // The ring is sized from the configured life and fire rate, not from the interval at which
    // shots really leave.
    ASSERT_EQ(mg.ringSize, 5); // 1.0 / 0.25 + 1
    EXPECT_EQ(Object(mg.projectileObject).name, "Laser");
    EXPECT_EQ(Object(mg.projectileObject).tag, "dontsave");
    EXPECT_EQ(Shots().instances.size(), 5u);
    const C_SoundInstance& voices = *Get<C_SoundInstance>(mg.projectileObject);
    EXPECT_EQ(voices.voices.size(), 5u);
    EXPECT_EQ(voices.audioName, "WeaponTravel");
    ASSERT_EQ(mg.slotLights.size(), 5u);
    const C_LightPoint& light = *Get<C_LightPoint>(mg.slotLights[4]);
    ExpectVec3Near(light.diffuse, Vec3(0.25f, 0.5f, 0.125f));
    // Specular is two thirds of diffuse in each channel, for example 0.25 * 2 / 3 = 0.5 / 3 for
    // red.
    ExpectVec3Near(light.specular, Vec3(0.5f / 3.0f, 1.0f / 3.0f, 0.25f / 3.0f));
    EXPECT_FLOAT_EQ(light.c1, 0.0025f);
    EXPECT_EQ(Object(mg.slotLights[0]).name, "Laser PEW");
    EXPECT_FALSE(Active(mg.slotLights[0]));
    ASSERT_EQ(mg.hitEffects.size(), 5u);
    for (const std::vector<int>& group : mg.hitEffects)
    {
        ASSERT_EQ(group.size(), 2u);
        EXPECT_FALSE(Active(group[0]) || Active(group[1]));
    }
    for (const C_WeaponMachineGun::Flash& flash : mg.flashes)
    {
        EXPECT_EQ(Object(flash.object).name, "MuzzleFlash");
        ExpectVec3Near(flash.scale, Vec3(25.0f, 25.0f, 25.0f));
    }
    // After loading, firerate holds the fixed shot interval instead of the configured 0.25. The
    // configured value has done its work by then: it gave the five slots checked above.
    EXPECT_FLOAT_EQ(mg.firerate, C_WeaponMachineGun::SHOT_INTERVAL);
}

TEST_F(C_WeaponMachineGunTest, ShotsLeaveEveryFiftiethOfASecondWhateverFirerateSays)
{
    // One rate slower and one faster than the real interval, so a cooldown taken from the
    // configuration would fail in at least one round.
    for (const char* config : {R"({ "lifespan": 1, "firerate": 0.25 })", R"({ "lifespan": 1, "firerate": 0.01 })"})
    {
        SCOPED_TRACE(config);
        C_WeaponMachineGun& mg = MakeGun(config);
        EXPECT_TRUE(mg.Fire()); // Cooldown 0 from construction: the first shot leaves at once
        EXPECT_FLOAT_EQ(mg.cooldown, 0.05f);
        EXPECT_FALSE(mg.Fire());
        // Even a millionth of a second left refuses the shot; the cooldown has to reach zero.
        mg.cooldown = 1e-6f;
        EXPECT_FALSE(mg.Fire());
        mg.cooldown = 0.0f;
        EXPECT_TRUE(mg.Fire());
    }
    // Held for a second at 100 updates a second: one shot each 0.05 s.
    C_WeaponMachineGun& mg = Gun();
    HoldFire(true);
    int shots = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        // A shot moves the ring index on by one, and with five slots one step cannot land on the
        // same index, so a change between two updates counts as one shot.
        const int before = mg.ringIndex;
        mg.Update(0.01f);
        shots += mg.ringIndex != before ? 1 : 0;
    }
    // 100 updates of 0.01 s make one second, and 1 / 0.05 = 20 shots. The tolerance of one allows
    // for rounding in the summed cooldown.
    EXPECT_NEAR(shots, 20, 1);
}

TEST_F(C_WeaponMachineGunTest, ShotsAlternateMuzzlesAndLightTheirFlash)
{
    C_WeaponMachineGun& mg = Gun();
    PlaceWeapon(Vec3(100.0f, 0.0f, 0.0f));
    ASSERT_TRUE(FireNow());
    // The muzzles sit 25 to either side of the weapon: with the gun at x 100 the first shot leaves
    // at 125 and the second at 75.
    ExpectVec3Near(Shot(0).position, Vec3(125.0f, 0.0f, 0.0f), 1e-3f);
    ExpectVec3Near(Shot(0).scale, Vec3(5.0f, 5.0f, 6000.0f));
    EXPECT_TRUE(Active(mg.flashes[0].object));
    ExpectVec3Near(Get<C_Transform>(mg.flashes[0].object)->scale, Vec3(25.0f, 25.0f, 25.0f));
    EXPECT_TRUE(Active(mg.slotLights[0]));
    EXPECT_FLOAT_EQ(mg.projectileLifetimes[0], 1.0f);
    ASSERT_TRUE(FireNow());
    ExpectVec3Near(Shot(1).position, Vec3(75.0f, 0.0f, 0.0f), 1e-3f);
    EXPECT_TRUE(Active(mg.flashes[1].object));
    EXPECT_FALSE(mg.nextMuzzle);
    // LateUpdate places each lit flash 100 ahead of its muzzle and shrinks it.
    mg.LateUpdate(0.1f);
    ExpectVec3Near(Get<C_Transform>(mg.flashes[0].object)->position, Vec3(125.0f, 0.0f, 100.0f), 1e-3f);
    ExpectVec3Near(Get<C_Transform>(mg.flashes[1].object)->position, Vec3(75.0f, 0.0f, 100.0f), 1e-3f);
    // A flash loses 100 of scale a second, so 0.1 s takes it from 25 to 15.
    ExpectVec3Near(Get<C_Transform>(mg.flashes[0].object)->scale, Vec3(15.0f, 15.0f, 15.0f), 1e-4f);
    mg.LateUpdate(0.15f);
    // The passes of 0.1 and 0.15 s have used up the whole 25. This one of zero length shrinks
    // nothing more and only gives the gun another pass before the flash is checked to be out.
    mg.LateUpdate(0.0f);
    EXPECT_FALSE(Active(mg.flashes[0].object)); // 25 is gone after 0.25 s
    ExpectVec3Near(Get<C_Transform>(mg.flashes[0].object)->scale, Vec3());
}

TEST_F(C_WeaponMachineGunTest, TheSixthShotTakesOverSlotZeroAtTheMuzzle)
{
    C_WeaponMachineGun& mg = Gun();
    for (int shot = 0; shot < 5; ++shot) ASSERT_TRUE(FireNow());
    // Five shots fill slots 0 to 4 and the index wraps, so the next shot reuses slot 0 even if its
    // old shot is still flying.
    EXPECT_EQ(mg.ringIndex, 0);
    for (int frame = 0; frame < 15; ++frame) mg.Update(FRAME); // 0.25 s of flight
    ASSERT_TRUE(Shot(0).active);
    // At 6000 a second, 0.25 s carries the shot about 1500 ahead, well clear of the muzzle. That
    // makes the jump back to z 0 below unmistakable.
    EXPECT_GT(Shot(0).position.z, 1000.0f);
    ASSERT_TRUE(FireNow());
    EXPECT_EQ(mg.ringIndex, 1);
    ExpectVec3Near(Shot(0).position, Vec3(-25.0f, 0.0f, 0.0f), 1e-3f); // The sixth shot is the -X muzzle's
    // The slot gets a full life again; with the old remainder of about 0.75 s the new shot would
    // go out early.
    EXPECT_FLOAT_EQ(mg.projectileLifetimes[0], 1.0f);
}

TEST_F(C_WeaponMachineGunTest, TheShotSoundAndTravelVoicesSkipMultiplesOfThree)
{
    C_WeaponMachineGun& mg = Gun();
    std::vector<int> sounded;
    for (int shot = 0; shot < 5; ++shot)
    {
        // The flags are preset to the silent state, so a shot that skips its sound leaves play
        // false and playedOnce true, and one that sounds has to change both.
        ShotSound().play = false;
        ShotSound().playedOnce = true;
        ShotSound().diffVari = true;
        ASSERT_TRUE(FireNow());
        EXPECT_EQ(ShotSound().audioName, "Laser");
        EXPECT_FALSE(ShotSound().diffVari);
        EXPECT_EQ(ShotSound().play, !ShotSound().playedOnce);
        if (ShotSound().play) sounded.push_back(mg.ringIndex);
    }
    // These are ring indices after the shot, already moved on by one. Shots in slots 0, 1 and 3
    // sound, while those in slots 2 and 4 leave the index at 3 and 0 and stay silent.
    EXPECT_EQ(sounded, (std::vector<int>{1, 2, 4}));
    C_SoundInstance& voices = *Get<C_SoundInstance>(mg.projectileObject);
    // Clearing the requests first means that those found afterwards come from the single Update
    // below.
    for (SoundVoice& voice : voices.voices) voice.pending = false;
    mg.Update(FRAME);
    std::vector<int> travelling;
    for (int slot = 0; slot < 5; ++slot)
        if (voices.voices[static_cast<size_t>(slot)].pending) travelling.push_back(slot);
    // The travel voices go by the slot itself, not by the advanced index, so slots 0 and 3 are
    // skipped. The shot in slot 0 therefore has a shot sound but no travel voice.
    EXPECT_EQ(travelling, (std::vector<int>{1, 2, 4}));
    ExpectVec3Near(voices.voices[1].position, Shot(1).position);
}

TEST_F(C_WeaponMachineGunTest, FlightMovesByTheScaledStepAndStretchesTheSphere)
{
    C_WeaponMachineGun& mg = Gun();
    SetTimeScale(0.5f);
    ASSERT_TRUE(FireNow());
    mg.Update(0.1f);
    // Half time turns the 0.1 s step into 0.05 s, and 6000 * 0.05 = 300.
    ExpectVec3Near(Shot(0).position, Vec3(25.0f, 0.0f, 300.0f), 1e-2f);
    // The stretch follows velocity and time scale but not the step length: 6000 * 0.5 * 0.01 = 30,
    // replacing the 6000 the shot was fired with.
    EXPECT_FLOAT_EQ(Shot(0).scale.z, 6000.0f * 0.5f * 0.01f);
    ExpectVec3Near(Get<C_Transform>(mg.slotLights[0])->position, Shot(0).position);
    // The cooldown runs on scaled time too: 0.05 less half of 0.1 leaves nothing.
    EXPECT_NEAR(mg.cooldown, 0.0f, 1e-6f);
    EXPECT_NEAR(mg.projectileLifetimes[0], 0.95f, 1e-6f);
    // At the end of its scaled life the slot and its light go out.
    for (int frame = 0; frame < 19; ++frame) mg.Update(0.1f);
    EXPECT_FALSE(Shot(0).active);
    EXPECT_FALSE(Active(mg.slotLights[0]));
}

// A shot 5 wide is a dot a pixel or two across from the chase camera: each one leaves a
// crossed ribbon in the gun's colour, which ends with the shot.
TEST_F(C_WeaponMachineGunTest, EachShotDrawsATracerThatEndsWithIt)
{
    C_WeaponMachineGun& mg = Gun();
    C_Trail& tracer = *Get<C_Trail>(mg.projectileObject);
    ExpectVec3Near(tracer.color, mg.color);
    ASSERT_TRUE(tracer.cross);
    ASSERT_EQ(tracer.ribbons.size(), 10u); // Two per slot
    ASSERT_TRUE(FireNow());
    const auto fly = [&] {
        // The gun moves first, so the tracer samples the position of this frame and sees a slot
        // that has just gone out.
        mg.Update(FRAME);
        tracer.Update(FRAME);
    };
    for (int frame = 0; frame < 12; ++frame) fly();
    ASSERT_TRUE(Shot(0).active);
    EXPECT_GE(tracer.ribbons[0].samples.Size(), 4);
    // The second ribbon of a slot lies one ring size further on, so slot 0 owns ribbons 0 and 5.
    EXPECT_GE(tracer.ribbons[5].samples.Size(), 4);
    EXPECT_EQ(tracer.ribbons[1].samples.Size(), 0); // No shot in slot 1
    // A life of one second is 60 frames and 12 have passed, so the bound only keeps a shot that
    // fails to end from looping for ever.
    for (int frame = 0; frame < 60 && Shot(0).active; ++frame) fly();
    ASSERT_FALSE(Shot(0).active);
    fly();
    EXPECT_EQ(tracer.ribbons[0].samples.Size(), 0);
    EXPECT_EQ(tracer.ribbons[5].samples.Size(), 0);
}

TEST_F(C_WeaponMachineGunTest, AStrikeOnAUnitDamagesFeedsEnergyAndShowsARedBurst)
{
    C_WeaponMachineGun& mg = Gun();
    C_UnitVital& unit = *Find<C_UnitVital>("Target_Unit");
    Energy().energyLevel = 0.0f;
    ASSERT_TRUE(FireNow());
    // Firing alone earns 5 energy, before anything is hit.
    EXPECT_FLOAT_EQ(Energy().energyLevel, 5.0f);
    int frames = 0;
    while (Shot(0).active && frames < 60)
    {
        mg.Update(FRAME);
        ++frames;
    }
    // Expiry would take about 60 frames, so ending sooner means that the strike stopped the shot.
    EXPECT_LT(frames, 60);
    // The unit starts at 20 and a strike takes 5.
    EXPECT_FLOAT_EQ(unit.healthPoint, 15.0f);
    EXPECT_FLOAT_EQ(Energy().energyLevel, 10.0f); // Shot and strike
    EXPECT_FALSE(Active(mg.slotLights[0]));
    const int spark = mg.hitEffects[0][0];
    EXPECT_TRUE(Active(spark));
    ExpectVec3Near(Get<C_Transform>(spark)->position, Shot(0).position);
    // Red marks a hit on something tagged "Enemy"; other targets get the gun's own colour.
    ExpectVec3Near(Get<C_Particle>(spark)->minColorStart, Vec3(1.0f, 0.0f, 0.0f));
    ExpectVec3Near(Get<C_Particle>(spark)->maxColorEnd, Vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(C_WeaponMachineGunTest, AShotThroughTwoUnitsInOneStepStrikesBothAndGainsTwice)
{
    C_WeaponMachineGun& mg = Gun();
    MoveObject("Target_Unit", Vec3(25.0f, 0.0f, 140.0f), 10.0f);
    MoveObject("Target_Shielded", Vec3(25.0f, 0.0f, 170.0f), 10.0f);
    // With its shield broken, the second target takes the same 5 damage as the plain unit.
    Find<C_InvulnerableShield>("Target_Shielded")->broken = true;
    Energy().energyLevel = 0.0f;
    ASSERT_TRUE(FireNow());
    mg.Update(FRAME); // The shot at z 100 sweeps on to z 200
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 15.0f);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Shielded")->healthPoint, 15.0f);
    // 5 for the shot and 5 for each of the two units struck. The shot is retired only after the
    // sweep has dealt with both.
    EXPECT_FLOAT_EQ(Energy().energyLevel, 15.0f);
    EXPECT_FALSE(Shot(0).active);
    // The energy never passes 100.
    Energy().energyLevel = 98.0f;
    ASSERT_TRUE(FireNow());
    // 98 + 5 would be 103, so this value shows the cap at work.
    EXPECT_FLOAT_EQ(Energy().energyLevel, 100.0f);
}

TEST_F(C_WeaponMachineGunTest, AtHalfTimeUnitsAreSweptOverTheScaledStepAndSwarmMembersOverTheWholeOne)
{
    C_WeaponMachineGun& mg = Gun();
    SetTimeScale(0.5f);
    // After the first update the shot is at z 50; the scaled sweep reaches 100, the whole one 150.
    MoveObject("Target_Unit", Vec3(25.0f, 0.0f, 125.0f), 5.0f);
    // Same place and size as the unit, so only the length of the sweep can make the outcomes
    // differ.
    PlaceSwarmMember(0, Vec3(25.0f, 0.0f, 125.0f), 5.0f);
    ASSERT_TRUE(FireNow());
    mg.Update(FRAME);
    EXPECT_FALSE(Find<C_TransformInstance>("Swarm")->instances[0].active);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 20.0f);
}

TEST_F(C_WeaponMachineGunTest, ASwarmMemberIsRetiredWithoutDamageAndABurstInTheGunsColour)
{
    C_WeaponMachineGun& mg = Gun();
    const int swarm = Index("Swarm");
    PlaceSwarmMember(2, Vec3(25.0f, 0.0f, 150.0f), 10.0f);
    Energy().energyLevel = 0.0f;
    ASSERT_TRUE(FireNow());
    mg.Update(FRAME);
    EXPECT_FALSE(Get<C_TransformInstance>(swarm)->instances[2].active);
    EXPECT_FALSE(Shot(0).active);
    // 5 for the shot and 5 for the retired member, the same gain as a strike on a unit.
    EXPECT_FLOAT_EQ(Energy().energyLevel, 10.0f);
    EXPECT_FLOAT_EQ(Find<C_UnitVital>("Target_Unit")->healthPoint, 20.0f);
    ExpectVec3Near(Get<C_Particle>(mg.hitEffects[0][1])->minColorStart, mg.color); // "Swarm" is no "Enemy" tag
}

TEST_F(C_WeaponMachineGunTest, WhilePausedNothingFliesOrCoolsButTheFlashesShrink)
{
    C_WeaponMachineGun& mg = Gun();
    HoldFire(true);
    mg.Update(FRAME);
    ASSERT_EQ(LiveShots(), 1);
    const Vec3 at = Shot(0).position;
    const float cooldown = mg.cooldown;
    SetPaused(true);
    // Half a second with the trigger held is ten shot intervals, so a cooldown that still ran
    // would have let more shots out.
    for (int frame = 0; frame < 30; ++frame) mg.Update(FRAME);
    ExpectVec3Near(Shot(0).position, at);
    EXPECT_FLOAT_EQ(mg.cooldown, cooldown);
    EXPECT_EQ(LiveShots(), 1);
    mg.LateUpdate(0.1f);
    // The same 25 to 15 as in an unpaused game, because the shrinking in LateUpdate does not heed
    // the pause.
    ExpectVec3Near(Get<C_Transform>(mg.flashes[0].object)->scale, Vec3(15.0f, 15.0f, 15.0f), 1e-4f);
}

TEST_F(C_WeaponMachineGunTest, AHolsteredGunHoldsFireWhileItsShotsFlyOn)
{
    C_WeaponMachineGun& mg = Gun();
    HoldFire(true);
    mg.Update(FRAME);
    // Marking the weapon object for destruction is what counts as holstered here. The shots live
    // on the separate projectile object, so they go on flying.
    Object(Index(GUN_OBJECT)).pendingDestroy = true;
    const float z = Shot(0).position.z;
    for (int frame = 0; frame < 10; ++frame) mg.Update(FRAME);
    EXPECT_EQ(LiveShots(), 1);
    EXPECT_GT(Shot(0).position.z, z);
    // Ten frames are about 0.17 s against a cooldown of 0.05, so it runs on below zero. The held
    // trigger still yields no second shot, which shows that the holster and not the cooldown holds
    // the fire.
    EXPECT_LT(mg.cooldown, 0.0f);
}

TEST_F(C_WeaponMachineGunTest, BadKeysKeepTheirDefaultsWithALine)
{
    C_WeaponMachineGun& mg = MakeGun(R"({ "lifespan": 0.5, "firerate": 0, "velocity": 1e39 })");
    EXPECT_EQ(mg.ringSize, 3); // 0.5 / the default 0.25, + 1
    // 1e39 is beyond the range of a float, so the velocity keeps its default of 0.
    EXPECT_FLOAT_EQ(mg.velocity, 0.0f);
    // One line for each refused key, firerate and velocity; the valid lifespan adds none.
    EXPECT_EQ(lines.size(), 2u);
    lines.clear();
    C_WeaponMachineGun& huge = MakeGun(R"({ "lifespan": 1e6, "firerate": 0.05 })");
    // 1e6 / 0.05 asks for some twenty million slots. The ring is cut to the limit, with a single
    // line to say so.
    EXPECT_EQ(huge.ringSize, C_WeaponBase::MAX_RING_SLOTS);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(C_WeaponMachineGunTest, AGunSpawnedOutsideTheLoadPassLoadsWhatItMade)
{
    // With this flag set, Load has to load the projectile object itself. That is why, unlike in
    // MakeGun, no LoadComponents call follows.
    levels->InitOnSpawn = true;
    const int object = om->CreateObject("Spawned_Gun", "", "dontsave", "", "");
    om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(object, CT_WeaponMachineGun, ParseJson(R"({ "lifespan": 0.5, "firerate": 0.05 })"), Json::Value());
    C_WeaponMachineGun& spawned = *Get<C_WeaponMachineGun>(object);
    spawned.Load();
    levels->InitOnSpawn = false;
    // 0.5 / 0.05 + 1 = 11, and the records and voices below must match it, since a slot number
    // indexes both.
    EXPECT_EQ(spawned.ringSize, 11);
    EXPECT_EQ(Get<C_TransformInstance>(spawned.projectileObject)->instances.size(), 11u);
    EXPECT_EQ(Get<C_SoundInstance>(spawned.projectileObject)->voices.size(), 11u);
}
