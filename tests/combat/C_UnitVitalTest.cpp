// Damage, death and hit markers on the fixture level's units: the shield first, the
// vanguard's cone and weak-point burst, the ship's voice bands, alarm and mission failure,
// death sounds by tag and name, the camera shake by distance and the final boss's parts.
#include <algorithm>
#include <cmath>

#include "VitalFixture.h"
#include "audio/AudioManager.h"
#include "core/C_TransformInstance.h"
#include "enemies/C_WeaponChargeLaser.h"
#include "game/MissionManager.h"
#include "graphics/C_ColorInstance.h"

namespace
{
// Hurts the fixture's units through TakeDamage, TakeDirectDamage and Die, then checks health,
// shield, markers, camera shake, sounds and the mission. TakeDamage empties a shield before it
// touches health, and a unit at zero dies through its onDeath callback, which tests replace or
// clear to count deaths or to keep the unit in place. Cases in a loop share the same units, so
// they first set the health, latches and flags they depend on. Hit markers and weak-point bursts
// live on objects of their own, reached through indices held in C_UnitVital.
class C_UnitVitalTest : public VitalFixture
{
protected:
    // The markers belong to a separate object, so this goes through markerObject and dereferences
    // the result unchecked; the unit must have been set up with its markers first.
    C_TransformInstance& Markers(const C_UnitVital& vital)
    {
        return *om->GetComponentOf<C_TransformInstance>(vital.markerObject);
    }
    C_ColorInstance& MarkerColors(const C_UnitVital& vital)
    {
        return *om->GetComponentOf<C_ColorInstance>(vital.markerObject);
    }
    int ActiveMarkers(const C_UnitVital& vital)
    {
        int count = 0;
        // The active flag adds as 0 or 1, so the sum is the number of markers in use.
        for (const InstanceTransform& record : Markers(vital).instances) count += record.active;
        return count;
    }

    // The ship without its shield, at health.
    C_UnitVital& BareShip(float health)
    {
        // An empty shield passes a hit on whole. It stays empty here because it refills only in
        // its own Update, which this helper does not call.
        Shield("Character").shieldPoint = 0.0f;
        C_UnitVital& ship = Vital("Character");
        ship.healthPoint = health;
        return ship;
    }

    // The vanguard facing +Z from the origin, as its own component sets it up.
    C_UnitVital& Vanguard()
    {
        C_UnitVital& vanguard = Vital("Vanguard");
        vanguard.shieldFacingObject = om->FindObjectIndex("Vanguard");
        // The cone reads axisZ, which the matrix update works out from the transform, so it must
        // run before the first hit.
        Place("Vanguard").UpdateMatrix();
        return vanguard;
    }

    // Gives the first burst's members, or an empty list if the unit has none. A loop over an empty
    // list checks nothing, so a test must make sure elsewhere that a burst exists.
    std::vector<int> BurstMembers(const C_UnitVital& vital)
    {
        return vital.weakPointBursts.empty() ? std::vector<int>{} : vital.weakPointBursts.front();
    }
};
} // namespace

TEST_F(C_UnitVitalTest, StartsAtFullHealthWithFreeMarkersAndAHiddenBurst)
{
    const C_UnitVital& crate = Vital("Crate");
    EXPECT_FLOAT_EQ(crate.healthPoint, 50.0f);
    EXPECT_FALSE(crate.bDead);
    EXPECT_TRUE(static_cast<bool>(crate.onDeath));
    EXPECT_EQ(om->GetObject(crate.markerObject)->name, "UnitVital_Mesh");
    EXPECT_EQ(Markers(crate).instances.size(), 5u);
    EXPECT_EQ(ActiveMarkers(crate), 0);
    EXPECT_TRUE(crate.weakPointBursts.empty());

    const C_UnitVital& vanguard = Vital("Vanguard");
    // This has to stop the test on failure, since the members are read from the first burst below.
    ASSERT_EQ(vanguard.weakPointBursts.size(), 1u);
    EXPECT_EQ(BurstMembers(vanguard).size(), 2u);
    // The burst's objects exist from the load on and merely stay inactive until a hit.
    for (const int member : BurstMembers(vanguard)) EXPECT_FALSE(om->GetObject(member)->active);
}

TEST_F(C_UnitVitalTest, TheShieldTakesDamageFirstAndPassesTheOverflowOn)
{
    struct Case
    {
        float shield;
        float damage;
        float shieldAfter;
        float healthAfter;
    };
    // A hit of 30 on 20 points of shield leaves 10 for health, 100 to 90. A hit of exactly 20
    // empties the shield and costs no health.
    const Case cases[] = {
        {20.0f, 30.0f, 0.0f, 90.0f},
        {20.0f, 5.0f, 15.0f, 100.0f},
        {20.0f, 20.0f, 0.0f, 100.0f},
        {0.0f, 10.0f, 0.0f, 90.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.damage);
        C_UnitVital& drone = Vital("Drone");
        C_Shield& shield = Shield("Drone");
        drone.healthPoint = 100.0f;
        shield.shieldPoint = c.shield;
        shield.rechargeBlocked = false;
        // The timer starts at 1 and the block is off, so the checks below show that the hit itself
        // set both, even when the shield was already empty.
        shield.cooldownTimer = 1.0f;
        EXPECT_TRUE(drone.TakeDamage(c.damage, Vec3()));
        EXPECT_FLOAT_EQ(shield.shieldPoint, c.shieldAfter);
        EXPECT_FLOAT_EQ(drone.healthPoint, c.healthAfter);
        EXPECT_TRUE(shield.rechargeBlocked);
        EXPECT_FLOAT_EQ(shield.cooldownTimer, 0.0f);
        // A shielded unit shows no marker for this kind of hit, not even when part of it reaches
        // health.
        EXPECT_EQ(ActiveMarkers(drone), 0);
    }
}

TEST_F(C_UnitVitalTest, TheVanguardConeWeakensHitsFromTheFrontAndBurstsAtTheHitPoint)
{
    struct Case
    {
        const char* from;
        Vec3 hitPoint;
        bool result; // False when the cone took the hit
    };
    // 44 degrees off the facing axis still counts as the front, while the side case at 90 degrees
    // does not.
    const float inside = 44.0f * 3.1415927f / 180.0f;
    const Case cases[] = {
        {"front", Vec3(0.0f, 0.0f, 100.0f), false},
        {"inside the cone", Vec3(100.0f * std::sin(inside), 0.0f, 100.0f * std::cos(inside)), false},
        {"side", Vec3(100.0f, 0.0f, 0.0f), true},
        {"behind", Vec3(0.0f, 0.0f, -100.0f), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        C_UnitVital& vanguard = Vanguard();
        // Health is set anew since the hits would add up over the cases, and 200 keeps the unit
        // alive through a full 100.
        vanguard.healthPoint = 200.0f;
        vanguard.onDeath = nullptr;
        EXPECT_EQ(vanguard.TakeDamage(100.0f, c.hitPoint), c.result);
        // The cone lets 40 percent through: 100 becomes 40 and leaves 160. From the side or behind
        // the whole 100 counts.
        EXPECT_FLOAT_EQ(vanguard.healthPoint, c.result ? 100.0f : 160.0f);
        // The burst moves to the hit point whether or not the cone weakened the hit.
        for (const int member : BurstMembers(vanguard))
        {
            EXPECT_TRUE(om->GetObject(member)->active);
            ExpectVec3Near(om->GetComponentOf<C_Transform>(member)->position, c.hitPoint);
        }
        EXPECT_FALSE(std::isnan(vanguard.healthPoint));
    }
}

TEST_F(C_UnitVitalTest, TheConeFacesTheNormalisedAxisOfItsFacingObject)
{
    C_UnitVital& vanguard = Vanguard();
    C_Transform& facing = Place("Vanguard");
    // The scale must not reach the axis, since an angle taken from a dot product needs a vector of
    // length 1.
    facing.scale = Vec3(3.0f, 3.0f, 3.0f);
    facing.UpdateMatrix();
    EXPECT_FALSE(vanguard.TakeDamage(10.0f, Vec3(0.0f, 0.0f, 50.0f)));
    EXPECT_NEAR(Length(facing.axisZ), 1.0f, 1e-6f);
    // Still 40 percent: a hit of 10 costs 4.
    EXPECT_FLOAT_EQ(vanguard.healthPoint, 96.0f);
}

TEST_F(C_UnitVitalTest, AVanguardWithoutItsFacingObjectTakesFullDamageAndStillBursts)
{
    C_UnitVital& vanguard = Vital("Vanguard");
    vanguard.shieldFacingObject = -1; // As before its C_Vanguard has started
    // An index of -1 means there is no cone, so a hit from straight ahead costs the full 10 and
    // returns true.
    EXPECT_TRUE(vanguard.TakeDamage(10.0f, Vec3(0.0f, 0.0f, 50.0f)));
    EXPECT_FLOAT_EQ(vanguard.healthPoint, 90.0f);
    for (const int member : BurstMembers(vanguard)) EXPECT_TRUE(om->GetObject(member)->active);
}

TEST_F(C_UnitVitalTest, AnInvulnerableVanguardBurstsButLosesNothing)
{
    C_UnitVital& vanguard = Vanguard();
    vanguard.invulnerable = true;
    // One hit lands inside the cone and one behind it, so the false results cannot come from the
    // cone alone.
    for (const Vec3& hit : {Vec3(0.0f, 0.0f, 100.0f), Vec3(0.0f, 0.0f, -100.0f)})
    {
        EXPECT_FALSE(vanguard.TakeDamage(500.0f, hit));
        EXPECT_FLOAT_EQ(vanguard.healthPoint, 100.0f);
        EXPECT_FALSE(vanguard.bDead);
        for (const int member : BurstMembers(vanguard))
            ExpectVec3Near(om->GetComponentOf<C_Transform>(member)->position, hit);
    }
    EXPECT_EQ(ActiveMarkers(vanguard), 0);
}

TEST_F(C_UnitVitalTest, AVanguardWhoseBurstPrefabIsMissingHasNoBurst)
{
    // The scratch folder holds no prefabs, so the burst cannot be loaded. The units of the level
    // were loaded earlier and keep theirs.
    levels->assetRoot = scratch + "/";
    const int unit = om->CreateObject("Lone", "", "dontsave", "", "");
    om->AddComponent(unit, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(unit, CT_UnitVital, ParseJson(R"({ "isVanguard": true })"), Json::Value());
    C_UnitVital* lone = om->GetComponentOf<C_UnitVital>(unit);
    // Counting from here keeps lines logged while the level loaded out of the check.
    const size_t before = lines.size();
    lone->Load();
    lone->Initialize();
    EXPECT_TRUE(lone->weakPointBursts.empty());
    EXPECT_GE(lines.size(), before + 1);
    // The component is looked up again after Load and Initialize, so the checks do not lean on a
    // pointer taken before them.
    lone = om->GetComponentOf<C_UnitVital>(unit);
    EXPECT_TRUE(lone->TakeDamage(10.0f, Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(lone->healthPoint, 90.0f);
}

TEST_F(C_UnitVitalTest, TheHullWarningPlaysOnceInEachBandAsHealthFalls)
{
    struct Case
    {
        const char* path;
        float start;
        std::vector<float> hits;
        std::vector<bool> warned;
    };
    // Falling 30, 20, 12, 4 warns at each step. Going from 30 straight to 12 is silent, because
    // that band speaks only after the one above it has; the drop to 4 then warns. Within one band,
    // 25 to 23 warns and 21 does not.
    const Case cases[] = {
        {"in steps", 30.0f, {10.0f, 8.0f, 8.0f}, {true, true, true}},
        {"skipping a band", 30.0f, {18.0f, 8.0f}, {false, true}},
        {"within one band", 25.0f, {2.0f, 2.0f}, {true, false}},
        {"above the bands", 100.0f, {50.0f}, {false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        C_UnitVital& ship = BareShip(c.start);
        // The latch remembers what was last announced, so one left over from the previous case
        // would change which hits warn.
        ship.voiceLatch = false;
        for (size_t i = 0; i < c.hits.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Clearing the request before each hit ties a warning to that hit and not to an
            // earlier one.
            Quiet("SevrinaEnergy");
            Shield("Character").shieldPoint = 0.0f;
            ship.TakeDamage(c.hits[i], Vec3());
            EXPECT_EQ(Requested("SevrinaEnergy"), c.warned[i]);
            if (c.warned[i])
            {
                EXPECT_EQ(Sound("SevrinaEnergy").audioName, "VO-WarningHullDamage");
            }
        }
    }
}

TEST_F(C_UnitVitalTest, WithoutItsVoiceObjectTheHullWarningsAreSilentWithOneLine)
{
    Object("SevrinaEnergy").name = "Elsewhere";
    C_UnitVital& ship = BareShip(30.0f);
    // The same three steps as above, 30 to 20, 12 and 4, would each warn, yet the failed lookup is
    // logged once.
    for (const float hit : {10.0f, 8.0f, 8.0f})
    {
        Shield("Character").shieldPoint = 0.0f;
        ship.TakeDamage(hit, Vec3());
    }
    EXPECT_FLOAT_EQ(ship.healthPoint, 4.0f);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "UnitVital : object \"SevrinaEnergy\" not found"), 1);
}

TEST_F(C_UnitVitalTest, OtherUnitsHaveNoHullWarning)
{
    Quiet("SevrinaEnergy");
    // This leaves the crate at 20, a health at which the ship would warn.
    Vital("Crate").TakeDamage(30.0f, Vec3());
    EXPECT_FALSE(Requested("SevrinaEnergy"));
}

TEST_F(C_UnitVitalTest, TheAlarmSoundsWhileTheShipIsLowAndAlive)
{
    struct Case
    {
        const char* unit;
        float health;
        bool alarm;
    };
    // The limit of 25 is inclusive and 26 is already silent. At zero the alarm stays off as well,
    // since the ship is then no longer alive.
    const Case cases[] = {
        {"Character", 25.0f, true}, {"Character", 1.0f, true}, {"Character", 26.0f, false},
        {"Character", 0.0f, false}, {"Crate", 10.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.health));
        Quiet("HealthBar");
        C_UnitVital& unit = Vital(c.unit);
        // Health is written directly, without a hit, so the request can only come from Update.
        unit.healthPoint = c.health;
        unit.Update(STEP);
        EXPECT_EQ(Requested("HealthBar"), c.alarm);
    }
}

TEST_F(C_UnitVitalTest, HealStopsAtFullAndOnlyTheShipsHealStopsTheAlarm)
{
    struct Case
    {
        const char* unit;
        float health;
        float amount;
        float healthAfter;
        bool alarmStopped;
        bool latchAfter;
    };
    // The crate's 210 is cut to its maximum of 50, and its heal leaves the alarm alone. The ship's
    // alarm stops at 30, above the limit of 25, but goes on at 15, where the heal also clears the
    // latch.
    const Case cases[] = {
        {"Crate", 10.0f, 200.0f, 50.0f, false, true},
        {"Character", 20.0f, 200.0f, 100.0f, true, true},
        {"Character", 20.0f, 10.0f, 30.0f, true, true},
        {"Character", 10.0f, 5.0f, 15.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.amount));
        C_UnitVital& unit = Vital(c.unit);
        unit.healthPoint = c.health;
        // Latch and alarm both start on, so a change after Heal is the heal's own doing.
        unit.voiceLatch = true;
        Sound("HealthBar").play = true;
        unit.Heal(c.amount);
        EXPECT_FLOAT_EQ(unit.healthPoint, c.healthAfter);
        EXPECT_EQ(!Sound("HealthBar").play, c.alarmStopped);
        EXPECT_EQ(unit.voiceLatch, c.latchAfter);
    }
}

TEST_F(C_UnitVitalTest, TheShipFailsTheMissionFirstThenDiesOnce)
{
    MissionManager* missions = engine.app->missionManager.get();
    C_UnitVital& ship = BareShip(10.0f);
    std::vector<bool> failedAtDeath;
    // The callback notes the mission's state at the moment it runs, which proves the order, and
    // the length of the list counts the deaths. It also takes the place of the default, so the
    // ship is not destroyed.
    ship.onDeath = [&](int) { failedAtDeath.push_back(missions->failed); };
    CameraShake() = 0.0f;
    Quiet("Character");
    EXPECT_TRUE(ship.TakeDamage(50.0f, Vec3()));
    EXPECT_FLOAT_EQ(ship.healthPoint, 0.0f);
    EXPECT_EQ(failedAtDeath, std::vector<bool>{true});
    // The ship is at distance zero from itself, so its own death gives the full shake.
    EXPECT_FLOAT_EQ(CameraShake(), 40.0f);
    EXPECT_TRUE(Requested("Character"));
    EXPECT_EQ(Sound("Character").audioName, "Explosion");

    // The shield is emptied again so that the second hit reaches a ship already at zero health.
    Shield("Character").shieldPoint = 0.0f;
    ship.TakeDamage(50.0f, Vec3());
    EXPECT_EQ(failedAtDeath.size(), 1u);
}

// The ship's fall in its order: the mission fails, the death sound is asked for, the camera
// shakes, then the death callback runs; the fall and the shake are the hooks the missions and
// the chase camera set, and a restart sets them again.
TEST_F(C_UnitVitalTest, TheShipsFallFailsSoundsShakesThenRunsItsDeath)
{
    engine.app->StartLevel();
    MissionManager* missions = engine.app->missionManager.get();
    C_UnitVital& ship = BareShip(10.0f);
    ASSERT_TRUE(static_cast<bool>(ship.onFall));
    ASSERT_TRUE(static_cast<bool>(ship.onShake));
    std::vector<std::string> steps;
    // The camera's own hook is kept and called from the wrapper. Without that call the shake would
    // not become 40 and the death step would lack "shaken".
    const C_UnitVital::ShakeCallback shake = ship.onShake;
    ship.onShake = [&](float amount) {
        steps.push_back(std::string("shake") + (missions->failed ? " failed" : "") +
                        (Requested("Character") ? " sounding" : ""));
        shake(amount);
    };
    ship.onDeath = [&](int) { steps.push_back(std::string("death") + (CameraShake() == 40.0f ? " shaken" : "")); };
    CameraShake() = 0.0f;
    Quiet("Character");
    ship.TakeDamage(50.0f, Vec3());
    // "failed" and "sounding" show what was already done when the shake ran, and "shaken" does the
    // same for the death callback.
    EXPECT_EQ(steps, (std::vector<std::string>{"shake failed sounding", "death shaken"}));
}

// A part of the final boss that is disabled does not die: no sound, no shake, no callback.
TEST_F(C_UnitVitalTest, ADisabledPartNeitherShakesNorRunsItsDeath)
{
    C_UnitVital& part = Vital("BossLaser_Charge");
    int deaths = 0;
    part.onDeath = [&](int) { ++deaths; };
    // No shake is negative, so -1 still standing afterwards means that nothing wrote the value,
    // not even a zero.
    CameraShake() = -1.0f;
    part.TakeDamage(150.0f, Vec3());
    // The first hit takes the part to zero; this one strikes it there and must not start a death
    // either.
    part.TakeDamage(1.0f, Vec3());
    EXPECT_TRUE(om->FindComponentOf<C_WeaponChargeLaser>("BossLaser_Charge")->disabled);
    EXPECT_EQ(deaths, 0);
    EXPECT_FLOAT_EQ(CameraShake(), -1.0f);
}

// Only "Character_Camera" lends its shake; without it a death near the ship shakes nothing.
TEST_F(C_UnitVitalTest, WithoutTheChaseCameraADeathShakesNothing)
{
    C_UnitVital& ship = Vital("Character");
    // The hook is cleared first, so that one found after StartLevel could only have been set by
    // the restart.
    ship.onShake = nullptr;
    // The reference is taken before the rename, since afterwards the camera can no longer be found
    // by this name.
    C_CameraFollow& camera = Of<C_CameraFollow>("Character_Camera");
    Object("Character_Camera").name = "OtherCamera";
    engine.app->StartLevel();
    EXPECT_FALSE(static_cast<bool>(ship.onShake));
    C_UnitVital& crate = Vital("Crate");
    // Without a callback Die still runs its other effects, and the crate stays in place.
    crate.onDeath = nullptr;
    camera.shake = -1.0f;
    crate.Die();
    EXPECT_FLOAT_EQ(camera.shake, -1.0f);
}

TEST_F(C_UnitVitalTest, TheDefaultDeathMarksTheUnitDeadAndDestroysIt)
{
    C_UnitVital& crate = Vital("Crate");
    EXPECT_TRUE(crate.TakeDamage(60.0f, Vec3()));
    EXPECT_TRUE(crate.bDead);
    // A hit of 60 on 50 health stops at zero and does not leave -10.
    EXPECT_FLOAT_EQ(crate.healthPoint, 0.0f);
    EXPECT_FALSE(Object("Crate").active);
    // A dead unit refuses further hits with false. Its component can still be read, because
    // destruction here only shows as an inactive object.
    EXPECT_FALSE(crate.TakeDamage(10.0f, Vec3()));
    EXPECT_FALSE(engine.app->missionManager->failed);
}

TEST_F(C_UnitVitalTest, DeathSoundsFollowTagAndName)
{
    struct Case
    {
        const char* unit;
        const char* sound; // "" = silent
    };
    const Case cases[] = {
        {"Crate", "Explosion"},
        {"EnemyBullet", ""},
        {"Hive", "HiveExplosion"},
        {"Core", "CoreSingularity"},
    };
    AudioManager* audio = engine.app->audioManager.get();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        // The explosion budget is refilled for each case, so that a silent death comes from the
        // unit and not from a spent budget.
        audio->burstCount = 0;
        Quiet(c.unit);
        Vital(c.unit).Die();
        // An empty name in the table stands for a death that requests no sound, so its first
        // character decides what is expected.
        EXPECT_EQ(Requested(c.unit), *c.sound != '\0');
        if (*c.sound)
        {
            EXPECT_EQ(Sound(c.unit).audioName, c.sound);
        }
    }
    EXPECT_TRUE(Sound("Crate").diffVari);
    // As C_Sound treats the number as an exclusive bound, 8 gives the variations 1 to 7.
    EXPECT_EQ(Sound("Crate").numOfVari, 8);
    EXPECT_FALSE(Sound("Crate").loop);
    // The test sets none of this itself: the waiting end music and the muted voices are left
    // behind by the deaths in the loop.
    EXPECT_TRUE(Sound("BackgroundEnd").startOnBoundary);
    EXPECT_EQ(Sound("BackgroundEnd").audioName, "BackgroundBossEnd");
    EXPECT_TRUE(audio->muteVoices);
}

TEST_F(C_UnitVitalTest, ExplosionDeathsSoundWithinTheWindowsBudget)
{
    AudioManager* audio = engine.app->audioManager.get();
    audio->burstCount = 0;
    C_UnitVital& crate = Vital("Crate");
    // With the callback cleared, the one crate can go through Die ten times. Die does not turn
    // away a unit that has died before.
    crate.onDeath = nullptr;
    for (int death = 1; death <= 10; ++death)
    {
        SCOPED_TRACE(death);
        Quiet("Crate");
        crate.Die();
        // Nine explosions fit the budget and the tenth is silent. No audio update runs in between,
        // so the window cannot start afresh.
        EXPECT_EQ(Requested("Crate"), death < 10);
    }
}

TEST_F(C_UnitVitalTest, ADeathShakesTheCameraByItsDistanceFromTheShip)
{
    struct Case
    {
        float distance;
        bool noHitFeedback;
        float shake; // -1 = left alone
    };
    // The shake falls off evenly as 40 x (1 - distance / 20000), so 10000 gives 20. At exactly
    // 20000 a zero is still written, one unit further nothing is, and noHitFeedback holds it back
    // at any distance.
    const Case cases[] = {
        {0.0f, false, 40.0f},     {10000.0f, false, 20.0f}, {20000.0f, false, 0.0f},
        {20001.0f, false, -1.0f}, {0.0f, true, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        C_UnitVital& crate = Vital("Crate");
        crate.onDeath = nullptr;
        crate.noHitFeedback = c.noHitFeedback;
        Place("Crate").position = Vec3(0.0f, c.distance, 0.0f);
        // Starting at -1 tells a shake of zero apart from no shake at all.
        CameraShake() = -1.0f;
        crate.Die();
        EXPECT_FLOAT_EQ(CameraShake(), c.shake);
    }
}

TEST_F(C_UnitVitalTest, APartOfTheDestroyerIsDisabledInsteadOfDyingIfItHasALaser)
{
    struct Case
    {
        const char* part;
        bool disabled;
        bool dead;
    };
    // The charge laser is switched off and stays active with no health left, while the other two
    // die in the normal way.
    const Case cases[] = {
        {"BossLaser_Charge", true, false},
        {"BossLaser_VitalOrgan", false, true},
        {"BossLaser_Bare", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.part);
        C_UnitVital& part = Vital(c.part);
        part.TakeDamage(150.0f, Vec3());
        EXPECT_FLOAT_EQ(part.healthPoint, 0.0f);
        EXPECT_EQ(part.bDead, c.dead);
        EXPECT_EQ(Object(c.part).active, !c.dead);
        // The lookup gives null for a part without a laser, so the flag is compared only where
        // there is one.
        if (C_WeaponChargeLaser* laser = om->FindComponentOf<C_WeaponChargeLaser>(c.part))
        {
            EXPECT_EQ(laser->disabled, c.disabled);
        }
    }
}

TEST_F(C_UnitVitalTest, AHitPulsesEveryFreeMarkerAroundTheUnit)
{
    C_UnitVital& crate = Vital("Crate");
    C_Transform& place = Place("Crate");
    // Position, rotation and scale all differ from their defaults, so a marker that failed to take
    // one of them over would show.
    place.position = Vec3(10.0f, 20.0f, 30.0f);
    place.rotation = Vec3(0.0f, 90.0f, 0.0f);
    place.scale = Vec3(2.0f, 2.0f, 2.0f);
    crate.TakeDamage(1.0f, Vec3());
    ASSERT_EQ(ActiveMarkers(crate), 5);
    const Vec3 start(1.3f, 1.3f, 1.3f); // Scale 2 x radius 1 (no model) x 0.65
    for (size_t i = 0; i < 5; ++i)
    {
        const InstanceTransform& record = Markers(crate).instances[i];
        ExpectVec3Near(record.position, place.position);
        ExpectVec3Near(record.rotation, place.rotation);
        ExpectVec3Near(record.scale, start);
        ExpectVec3Near(MarkerColors(crate).colors[i].diffuse, Vec3(1.0f, 0.5f, 0.5f));
        // The pulse aims at one and a half times its start, 1.3 x 1.5 = 1.95.
        ExpectVec3Near(crate.markerEndScale[i], start * 1.5f);
    }

    // Elastic ease with t in seconds; alpha 0.3 (1 - t/d)^2; the pulse ends at 0.3 s.
    CameraShake() = 5.0f;
    // An update draws the marker from the time before its own step, then moves the time on. After
    // this first one the alpha is therefore still the 0.3 of t = 0.
    crate.Update(0.15f);
    EXPECT_NEAR(MarkerColors(crate).colors[0].alpha, 0.3f, 1e-6f);
    crate.Update(0.1f);
    // This update draws t = 0.15, half of the pulse: the ease gives 1 + 2^-1.5, about 1.354, so
    // the scale is about 2.18, beyond the end scale of 1.95. The alpha has a factor of 0.5
    // squared, 0.25.
    EXPECT_NEAR(Markers(crate).instances[0].scale.x, 1.3f * (1.0f + 0.5f * (1.0f + std::pow(2.0f, -1.5f))), 1e-4f);
    EXPECT_NEAR(MarkerColors(crate).colors[0].alpha, 0.3f * 0.25f, 1e-6f);
    EXPECT_EQ(ActiveMarkers(crate), 5);
    EXPECT_FLOAT_EQ(CameraShake(), 5.0f);
    // The time goes from 0.25 to 0.35 s, past the end at 0.3. The end of the pulse frees the
    // markers and also sets the camera's shake to zero.
    crate.Update(0.1f);
    EXPECT_EQ(ActiveMarkers(crate), 0);
    EXPECT_FLOAT_EQ(CameraShake(), 0.0f);
}

TEST_F(C_UnitVitalTest, MarkerPulsesRunInScaledTimeAndHoldWhilePaused)
{
    C_UnitVital& crate = Vital("Crate");
    crate.TakeDamage(1.0f, Vec3());
    SetTimeScale(0.5f);
    // At half speed 0.4 s count as 0.2, so the pulse of 0.3 s is still running.
    crate.Update(0.4f);
    EXPECT_EQ(ActiveMarkers(crate), 5);
    engine.app->run.paused = true;
    crate.Update(1.0f);
    EXPECT_FLOAT_EQ(crate.markerTime[0], 0.2f);
    engine.app->run.paused = false;
    // Another 0.2 s add 0.1 and bring the time exactly to 0.3, so reaching the end must be enough
    // to finish the pulse.
    crate.Update(0.2f);
    EXPECT_EQ(ActiveMarkers(crate), 0);
}

TEST_F(C_UnitVitalTest, WhichHitsShowTheMarker)
{
    struct Case
    {
        const char* unit;
        bool noHitFeedback;
        bool direct;
        int markers;
    };
    // Both noHitFeedback and a shield hide the markers for TakeDamage, but direct damage shows
    // them regardless.
    const Case cases[] = {
        {"Crate", false, false, 5}, {"Crate", true, false, 0}, {"Crate", true, true, 5},
        {"Drone", false, false, 0}, {"Drone", false, true, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.unit) + (c.direct ? " direct" : "") + (c.noHitFeedback ? " quiet" : ""));
        C_UnitVital& unit = Vital(c.unit);
        unit.noHitFeedback = c.noHitFeedback;
        if (c.direct) unit.TakeDirectDamage(1.0f);
        else unit.TakeDamage(1.0f, Vec3());
        EXPECT_EQ(ActiveMarkers(unit), c.markers);
        // One second ends the pulse, so the next case on the same unit starts with its markers
        // free and the count at zero.
        unit.Update(1.0f);
    }
}

TEST_F(C_UnitVitalTest, AModulesMarkerRisesAboveIt)
{
    // A module task component on the same object is what makes the unit count as a module; name
    // and tag stay as they were.
    om->AddComponent(om->FindObjectIndex("Crate"), CT_ModuleTask, Json::Value(), Json::Value());
    Place("Crate").position = Vec3(1.0f, 2.0f, 3.0f);
    Vital("Crate").ShowHitMarker();
    // The marker is raised by 2400 along Y, from 2 to 2402, and X and Z stay with the unit.
    ExpectVec3Near(Markers(Vital("Crate")).instances[0].position, Vec3(1.0f, 2402.0f, 3.0f));
}

TEST_F(C_UnitVitalTest, DirectDamageDiesAgainOnEveryCallAtZero)
{
    C_UnitVital& crate = Vital("Crate");
    int deaths = 0;
    crate.onDeath = [&](int) { ++deaths; };
    crate.TakeDirectDamage(60.0f);
    // The unit is already at zero, yet the callback runs again: unlike TakeDamage, direct damage
    // does not turn away a unit that has died. A callback that must run once has to guard itself.
    crate.TakeDirectDamage(1.0f);
    EXPECT_EQ(deaths, 2);
    EXPECT_FLOAT_EQ(crate.healthPoint, 0.0f);
}

TEST_F(C_UnitVitalTest, AWrongTypedKeyKeepsItsDefaultWithOneLine)
{
    EXPECT_FLOAT_EQ(Vital("Miswritten").maxHP, 100.0f);
    // Current health starts from the maximum, so the default of 100 reaches both fields.
    EXPECT_FLOAT_EQ(Vital("Miswritten").healthPoint, 100.0f);
    int count = 0;
    for (const std::string& line : lines) count += line.find("\"maxHP\"") != std::string::npos;
    EXPECT_EQ(count, 1);
}

TEST_F(C_UnitVitalTest, SerializeWritesHealthAndItsMaximum)
{
    const Json::Value out = Vital("Crate").Serialize(false);
    // The member names come back sorted, so the order here is alphabetical and says nothing about
    // the order of writing.
    EXPECT_EQ(out.getMemberNames(), (std::vector<std::string>{"healthPoint", "maxHP"}));
    EXPECT_DOUBLE_EQ(out["maxHP"].asDouble(), 50.0);
}

TEST_F(C_UnitVitalTest, ARestartRestoresHealthAndHidesMarkersAndBurst)
{
    C_UnitVital& crate = Vital("Crate");
    crate.TakeDamage(60.0f, Vec3());
    ASSERT_TRUE(crate.bDead);
    // This hit from behind shows the burst, so that the restart has something to hide.
    Vanguard().TakeDamage(10.0f, Vec3(0.0f, 0.0f, -10.0f));
    engine.app->StartLevel();
    // The reference from before the restart is still used: StartLevel resets the units in place
    // and does not build new ones.
    EXPECT_FALSE(crate.bDead);
    EXPECT_FLOAT_EQ(crate.healthPoint, 50.0f);
    EXPECT_EQ(ActiveMarkers(crate), 0);
    for (const int member : BurstMembers(Vital("Vanguard"))) EXPECT_FALSE(om->GetObject(member)->active);
}
