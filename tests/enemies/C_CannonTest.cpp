// The turret on the fixture level: its launchers and sides from the group, waking and
// sleeping, the warm-up, the base plane, the screen-and-facing rule, salvos from several
// launchers, the converted turret's target, its neutralising death, a cloned turret's own
// tree, and the bad-data lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TurretFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Mount.h"
#include "core/MathHelpers.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_ModuleTask.h"
#include "enemies/C_WeaponEnemyNebulus.h"
#include "graphics/C_Mesh.h"

namespace
{
// Holds the turret 10 below and 500 beyond the ship, well inside its waking distance of 1000, with
// the other module and the short turret far off. Tests call the turret's Update directly and read
// the outcome from its fields and its launchers, so the launchers' own updates don't run between
// steps. Ready skips the waking and warm-up stages; Convert changes its side so that it hunts
// enemies.
class C_CannonTest : public TurretFixture
{
protected:
    const Vec3 TURRET{0.0f, -10.0f, 500.0f};

    void SetUp() override
    {
        TurretFixture::SetUp();
        Place("Module", Vec3(0.0f, 90000.0f, 0.0f)); // Out of the way of the target searches
        // A little below the targets, so that a level target lies above the base plane.
        Place("Turret", TURRET);
        Place("Short_Turret", Vec3(0.0f, -10.0f, -90000.0f));
    }

    C_Cannon& Cannon() { return *Find<C_Cannon>("Turret"); }
    C_WeaponEnemyNebulus& Launcher(int i) { return *Find<C_WeaponEnemyNebulus>("Turret_Launcher" + std::to_string(i)); }
    C_Mesh& Mesh() { return *Find<C_Mesh>("Turret"); }
    C_Sound& Sound() { return *Find<C_Sound>("Turret"); }
    void Step(int updates)
    {
        for (int i = 0; i < updates; ++i) Cannon().Update(frame);
    }
    // Awake, warmed up and aimed straight at the ship at the origin.
    void Ready(float fireTimer)
    {
        Cannon().awake = true;
        Cannon().warmUp = false;
        Cannon().fireTimer = fireTimer;
        // Half a turn about y points its forward axis, +z at rest, toward the ship at lower z. The
        // ship is 10 higher at 500 away, about 1.1 degrees off the axis.
        Place("Turret", TURRET, Vec3(0.0f, 180.0f, 0.0f));
    }
    bool AnyHoming()
    {
        for (int i = 1; i <= 4; ++i)
            if (Launcher(i).bHoming) return true;
        return false;
    }
    void Convert()
    {
        // Goes through neutral first, the state its death leaves it in, then converted. The
        // warm-up is cleared last so that the first Step already aims and counts the timer.
        Cannon().ChangeState(MODULE_NEUTRAL);
        Cannon().ChangeState(MODULE_CONVERTED);
        Cannon().warmUp = false;
    }
};
} // namespace

TEST_F(C_CannonTest, LaunchersTakeScaledMountsInFiringOrderAndTheColliderItsSides)
{
    // Turret scale (2, 3, 2): members 1 to 4 sit at (+-200, 450) and (+-200, 225).
    ExpectVec3Near(Find<C_Mount>("Turret_Launcher1")->positionOffset, Vec3(200.0f, 450.0f, 0.0f));
    ExpectVec3Near(Find<C_Mount>("Turret_Launcher2")->positionOffset, Vec3(-200.0f, 450.0f, 0.0f));
    ExpectVec3Near(Find<C_Mount>("Turret_Launcher3")->positionOffset, Vec3(200.0f, 225.0f, 0.0f));
    ExpectVec3Near(Find<C_Mount>("Turret_Launcher4")->positionOffset, Vec3(-200.0f, 225.0f, 0.0f));
    // The lower pair at y 225 comes first, then the upper at 450, so the order is members 3, 4, 1,
    // 2 and not the group's. Tests below count on it: launcher 3 leads a salvo and launcher 2 ends
    // it.
    EXPECT_EQ(Cannon().launchers, (std::vector<int>{Index("Turret_Launcher3"), Index("Turret_Launcher4"),
                                                    Index("Turret_Launcher1"), Index("Turret_Launcher2")}));
    const C_Collider& collider = *Find<C_Collider>("Turret");
    EXPECT_EQ(collider.weaponOwner, 2);
    EXPECT_EQ(collider.weaponTargetKinds, (std::vector<int>{1}));
    EXPECT_EQ(Mesh().animationName, "Deactivate");
    EXPECT_FALSE(Cannon().awake);
    EXPECT_EQ(Cannon().target, Index(PLAYER_SHIP_OBJECT));
}

TEST_F(C_CannonTest, WakesNearerThanItsDistanceAndSleepsOnlyBeyondHalfAgainAsFar)
{
    struct Case
    {
        bool awakeBefore;
        float distance;
        bool awakeAfter;
    };
    // The two limits leave a band where the turret keeps its state: at 1200 a sleeping one stays
    // asleep and an awake one stays awake, so a ship hovering near 1000 can't make it flicker.
    const Case cases[] = {
        {false, 1000.0f, false}, // Exactly at distancetoAwake: asleep
        {false, 999.0f, true},
        {true, 1500.0f, true}, // Exactly 1.5 times: still awake
        {true, 1501.0f, false},
    };
    for (const Case& c : cases)
    {
        Cannon().awake = c.awakeBefore;
        Cannon().fireTimer = 1.0f;
        Mesh().animationName.clear();
        // The ship is level with the turret, so their distance is c.distance exactly and the cases
        // at 1000 and 1500 test the limits themselves.
        Place(PLAYER_SHIP_OBJECT, TURRET - Vec3(0.0f, 0.0f, c.distance));
        Step(1);
        EXPECT_EQ(Cannon().awake, c.awakeAfter) << c.distance;
        EXPECT_FLOAT_EQ(Cannon().distanceToPlayer, c.distance);
        if (c.awakeBefore && !c.awakeAfter)
        {
            EXPECT_FLOAT_EQ(Cannon().fireTimer, 5.0f) << "going to sleep resets the timer";
            EXPECT_EQ(Mesh().animationName, "Deactivate");
        }
        if (!c.awakeBefore && c.awakeAfter)
        {
            EXPECT_TRUE(Cannon().warmUp);
            EXPECT_EQ(Mesh().animationName, "Activate");
        }
    }
}

TEST_F(C_CannonTest, WarmUpHoldsTurningAndTheTimerForFourTenthsOfASecond)
{
    // At 0.1 s a step the checks fall at 0.3 and 0.6 s, clear of the 0.4 s limit on both sides, so
    // rounding in the sum can't decide them.
    SetFrame(0.1f);
    const Vec3 rest = Find<C_Transform>("Turret")->rotation;
    Step(3); // Wakes in the first; 0.3 s of warm-up gone
    EXPECT_TRUE(Cannon().awake);
    EXPECT_TRUE(Cannon().warmUp);
    EXPECT_EQ(Find<C_Transform>("Turret")->rotation, rest);
    EXPECT_FLOAT_EQ(Cannon().fireTimer, 5.0f);
    Step(3); // 0.6 s
    EXPECT_FALSE(Cannon().warmUp);
    EXPECT_NE(Find<C_Transform>("Turret")->rotation, rest);
    EXPECT_LT(Cannon().fireTimer, 5.0f);
}

TEST_F(C_CannonTest, TurnsOneStepPerUpdateWhateverTheFrameTime)
{
    Ready(5.0f);
    Place("Turret", TURRET); // Facing away from the ship
    // A long frame on purpose: a turn scaled by time would come out differently from the one
    // TURN_STEP expected below.
    SetFrame(0.5f);
    Step(1);
    C_Transform& turret = *Find<C_Transform>("Turret");
    turret.UpdateMatrix();
    Vec3 forward = turret.axisZ;
    // axisZ carries the turret's scale, so it is made unit length first. The turret started along
    // +z, so forward.z is the cosine of the angle turned; the clamp keeps rounding just above 1
    // from making acos return NaN.
    forward.Normalize();
    EXPECT_NEAR(std::acos(std::clamp(forward.z, -1.0f, 1.0f)), C_Cannon::TURN_STEP, 1e-4f);
    EXPECT_TRUE(std::isfinite(turret.rotation.x) && std::isfinite(turret.rotation.y));
}

TEST_F(C_CannonTest, ATargetBelowTheBasePlaneStopsTurningAndTheTimer)
{
    Ready(1.0f);
    Place("Turret", TURRET);
    const Vec3 rest = Find<C_Transform>("Turret")->rotation;
    // The turret stands upright at y -10, so its base plane is level there and a ship at -11 lies
    // one unit under it.
    Place(PLAYER_SHIP_OBJECT, Vec3(0.0f, -11.0f, 0.0f));
    Step(5);
    EXPECT_EQ(Find<C_Transform>("Turret")->rotation, rest);
    EXPECT_FLOAT_EQ(Cannon().fireTimer, 1.0f);
    EXPECT_FALSE(AnyHoming());
}

TEST_F(C_CannonTest, FiresOnlyOnScreenAndAheadOfTheShipWhileTheTimerRunsOn)
{
    struct Case
    {
        bool onScreen, ahead, fires;
    };
    const Case cases[] = {
        {true, true, true},
        {false, true, false},
        {true, false, false},
        {false, false, false},
    };
    for (const Case& c : cases)
    {
        for (int i = 1; i <= 4; ++i)
        {
            // A launcher still homing can't launch again, so a flag left from the first case would
            // both block a salvo and look like one.
            Launcher(i).bHoming = false;
            Launcher(i).salvoTargets.clear();
        }
        Ready(0.01f);
        engine.app->renderer->GetMainCamera()->viewProjection =
            c.onScreen ? ON_SCREEN : TranslationMatrix(Vec3(5.0f, 0.0f, 0.0f));
        // The turret lies toward +z: a ship at 0 degrees has it ahead, one at 180 has it behind.
        Place(PLAYER_SHIP_OBJECT, Vec3(), Vec3(0.0f, c.ahead ? 0.0f : 180.0f, 0.0f));
        Step(3);
        EXPECT_EQ(AnyHoming(), c.fires) << c.onScreen << c.ahead;
        // When it fires, the first of the three updates launches and sets the timer to 5, and the
        // other two count down from there. Otherwise all three come off 0.01.
        const float timer = c.fires ? 5.0f - 2.0f * frame : 0.01f - 3.0f * frame; // Runs on below 0 unfired
        EXPECT_NEAR(Cannon().fireTimer, timer, 1e-5f);
    }
    // In view again: the overdue salvo leaves in the first update.
    engine.app->renderer->GetMainCamera()->viewProjection = ON_SCREEN;
    Place(PLAYER_SHIP_OBJECT, Vec3());
    Step(1);
    EXPECT_TRUE(AnyHoming());
    EXPECT_FLOAT_EQ(Cannon().fireTimer, 5.0f);
}

TEST_F(C_CannonTest, EachLauncherThatLaunchesRestartsTheShotAndTheTimer)
{
    struct Case
    {
        std::vector<int> busy; // Launchers still flying a salvo
        bool fires;
    };
    const Case cases[] = {{{}, true}, {{3, 4, 1}, true}, {{1, 2, 3, 4}, false}};
    for (const Case& c : cases)
    {
        for (int i = 1; i <= 4; ++i)
        {
            Launcher(i).bHoming = false;
            Launcher(i).salvoTargets.clear();
        }
        for (const int i : c.busy) Launcher(i).bHoming = true;
        Sound().audioName = "Empty";
        Sound().play = false;
        Mesh().animationName.clear();
        Ready(-1.0f);
        Step(1);
        EXPECT_EQ(Sound().audioName, c.fires ? "TurretShooting" : "Empty");
        EXPECT_EQ(Sound().play, c.fires);
        EXPECT_EQ(Mesh().animationName, c.fires ? "Shoot" : "");
        // One free launcher is enough to restart the timer. With all four busy it keeps falling,
        // from -1 by one frame, and the salvo stays due.
        EXPECT_FLOAT_EQ(Cannon().fireTimer, c.fires ? 5.0f : -1.0f - frame);
        for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Launcher(i).bHoming) << i;
        if (c.busy.empty())
        {
            // Launcher 2 is last in firing order, so its target shows that one update went through
            // all four.
            EXPECT_EQ(Launcher(2).salvoTargets, (std::vector<int>{Index(PLAYER_SHIP_OBJECT)}));
        }
    }
}

TEST_F(C_CannonTest, DeathNeutralisesTheTurretAndTurnsItsLaunchers)
{
    Ready(5.0f);
    // Health running out turns the module neutral instead of destroying the object, and the new
    // side reaches its collider, its C_ModuleTask and all four launchers.
    Find<C_UnitVital>("Turret")->TakeDamage(100.0f, Vec3());
    EXPECT_EQ(Cannon().moduleState, MODULE_NEUTRAL);
    EXPECT_TRUE(Object("Turret").active) << "not destroyed";
    EXPECT_EQ(Object("Turret").tag, "NPC");
    EXPECT_EQ(Find<C_ModuleTask>("Turret")->moduleState, MODULE_NEUTRAL);
    EXPECT_FALSE(Cannon().awake);
    EXPECT_EQ(Mesh().animationName, "Deactivate");
    ExpectVec3Near(Mesh().emissive, Cannon().neutralColor);
    const C_Collider& collider = *Find<C_Collider>("Turret");
    EXPECT_EQ(collider.weaponOwner, 1);
    EXPECT_EQ(collider.weaponTargetKinds, (std::vector<int>{1, 0}));
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_EQ(Launcher(i).targettag, "Enemy");
        EXPECT_TRUE(Launcher(i).allyMode);
    }
}

TEST_F(C_CannonTest, ConvertedTurretAimsAtTheNearestOtherEnemyInRange)
{
    struct Case
    {
        const char* name;
        Vec3 near, far;
        const char* nearName;
        const char* expected; // "" for no target found
    };
    // From the turret at z 500, 800 is about 300 away and 1000 about 500. In the tie both stand
    // about 300.2 off, so a later find must be strictly nearer to take over.
    const Case cases[] = {
        {"nearer wins", {0, 0, 800}, {0, 0, 1000}, "Enemy_Near", "Enemy_Near"},
        {"tie: the first found", {300, 0, 500}, {-300, 0, 500}, "Enemy_Near", "Enemy_Near"},
        {"the turret's own name is passed over", {0, 0, 800}, {0, 0, 1000}, "Turret", "Enemy_Far"},
        {"none in range", {0, 0, 90000}, {0, 0, -90000}, "Enemy_Near", ""},
    };
    Convert();
    // Looked up once under the real name, since the loop renames the object and Index finds by
    // name.
    const int nearIndex = Index("Enemy_Near");
    for (const Case& c : cases)
    {
        om->GetObject(nearIndex)->name = "Enemy_Near";
        Place("Enemy_Near", c.near);
        Place("Enemy_Far", c.far);
        om->GetObject(nearIndex)->name = c.nearName;
        // Values no search would give, so the last case can tell a target left alone from one set
        // anew.
        Cannon().target = -7;
        Cannon().distanceToPlayer = 12345.0f;
        Cannon().fireTimer = 3.0f;
        Step(1);
        if (*c.expected == '\0')
        {
            EXPECT_EQ(Cannon().target, -7) << c.name;
            EXPECT_FLOAT_EQ(Cannon().distanceToPlayer, 12345.0f) << c.name;
            EXPECT_FLOAT_EQ(Cannon().fireTimer, 3.0f) << c.name << ": the tree does not run";
            continue;
        }
        const int expected = std::string(c.expected) == "Enemy_Far" ? Index("Enemy_Far") : nearIndex;
        EXPECT_EQ(Cannon().target, expected) << c.name;
        EXPECT_FLOAT_EQ(Cannon().distanceToPlayer, Length(Find<C_Transform>("Turret")->position -
                                                          om->GetComponentOf<C_Transform>(expected)->position))
            << c.name;
    }
}

TEST_F(C_CannonTest, ConvertedTurretShowsItsColourWhileWaitingThenFiresOffScreen)
{
    Convert();
    Place("Enemy_Near", Vec3(0, 0, 800));
    engine.app->renderer->GetMainCamera()->viewProjection = TranslationMatrix(Vec3(5.0f, 0.0f, 0.0f));
    Mesh().emissive = Vec3();
    Cannon().fireTimer = 1.0f;
    Step(1);
    ExpectVec3Near(Mesh().emissive, Cannon().convertedColor);
    EXPECT_FALSE(AnyHoming());
    // The salvo is due now, with the view still shifted off the target: a converted turret skips
    // the on-screen rule. Launcher 3 is first in firing order.
    Cannon().fireTimer = 0.0f;
    Step(1);
    EXPECT_EQ(Launcher(3).salvoTargets, (std::vector<int>{Index("Enemy_Near")}));
    EXPECT_FLOAT_EQ(Cannon().fireTimer, 5.0f);

    // Without the ship active it neither aims nor fires.
    Object(PLAYER_SHIP_OBJECT).active = false;
    // The timer standing at 1 shows that the tree did not run, though the enemy target is still
    // there.
    Cannon().fireTimer = 1.0f;
    Step(1);
    EXPECT_FLOAT_EQ(Cannon().fireTimer, 1.0f);
}

TEST_F(C_CannonTest, ACopiedOrClonedTurretRunsItsOwnTree)
{
    // A tree points at nodes inside its turret. A copy starts with a null root and links its own
    // nodes on its first Update; a root carried over would run the source's nodes and wake the
    // wrong turret.
    C_Cannon copy = Cannon();
    EXPECT_EQ(copy.tree.root, nullptr);
    copy.Update(frame);
    EXPECT_TRUE(copy.awake);
    EXPECT_FALSE(Cannon().awake) << "the source's tree did not run";
    EXPECT_EQ(copy.tree.root, &copy.sequence);

    const int clone = om->CloneObject(Index("Turret"), "Enemy", "");
    om->GetObject(clone)->LoadComponents();
    om->GetObject(clone)->InitializeComponents();
    C_Cannon& cloned = *om->GetComponentOf<C_Cannon>(clone);
    EXPECT_NE(cloned.tree.root, Cannon().tree.root);
    cloned.Update(frame);
    EXPECT_TRUE(cloned.awake);
    EXPECT_FALSE(Cannon().awake);
}

TEST_F(C_CannonTest, PausedTurretHoldsStill)
{
    engine.app->run.paused = true;
    Step(3);
    EXPECT_FALSE(Cannon().awake);
    engine.app->run.paused = false;
    // One unpaused update wakes it, so the pause alone held the three before.
    Step(1);
    EXPECT_TRUE(Cannon().awake);
}

TEST_F(C_CannonTest, ShortGroupAimsButNeverFiresAndAMissingTargetSleeps)
{
    EXPECT_EQ(Lines("Cannon : \"Short_Turret\" group \"Short_Group\" has 2 members, needs 5 (the turret and four "
                    "launchers): aims but never fires"),
              1);
    C_Cannon& shortTurret = *Find<C_Cannon>("Short_Turret");
    EXPECT_TRUE(shortTurret.launchers.empty());
    // The ship ends up 100 away and 10 above the short turret at y -10, so neither distance nor
    // the base plane stops the timer.
    Place(PLAYER_SHIP_OBJECT, Vec3(0.0f, 0.0f, -90000.0f + 100.0f)); // Above its base plane
    shortTurret.awake = true;
    shortTurret.fireTimer = -1.0f;
    shortTurret.Update(frame);
    EXPECT_FALSE(Find<C_WeaponEnemyNebulus>("Short_Launcher")->bHoming);
    EXPECT_LT(shortTurret.fireTimer, -1.0f);

    Cannon().targetName = "Nobody";
    lines.clear();
    Cannon().PostInitialize();
    EXPECT_EQ(lines, (std::vector<std::string>{"Cannon : \"Turret\" target \"Nobody\" not in the level: sleeps"}));
    EXPECT_EQ(Cannon().target, -1);
    Step(3);
    EXPECT_FALSE(Cannon().awake);
}

TEST_F(C_CannonTest, WrongOrInfiniteKeysKeepTheirDefaults)
{
    const int o = om->CreateObject("Odd_Turret", "", "Enemy", "", "");
    om->AddComponent(o, CT_Transform, Json::Value(), Json::Value());
    Json::Value config;
    std::string errors;
    // 1e39 is a valid double but past the float limit of about 3.4e38, so it would turn infinite
    // on conversion; the reader has to check the value as the float it stores.
    ASSERT_TRUE(ParseJson(R"({"distancetoAwake": "far", "shotdistance": 1e39, "captureRange": -1e39})", config, errors))
        << errors;
    const int slot = om->AddComponent(o, CT_Cannon, config, Json::Value());
    ASSERT_GE(slot, 0);
    lines.clear();
    C_Cannon& odd = *om->GetComponentOf<C_Cannon>(o);
    odd.Load();
    EXPECT_FLOAT_EQ(odd.distancetoAwake, 80000.0f);
    EXPECT_FLOAT_EQ(odd.shotdistance, 35000.0f);
    EXPECT_FLOAT_EQ(odd.captureRange, 10000.0f);
    // The lines of the other components' checked readers: the value read and the one kept.
    EXPECT_EQ(Lines(R"(Module : "Odd_Turret" key "shotdistance" value 1e+39 is not finite, kept 35000.000000)"), 1);
    EXPECT_EQ(Lines(R"(Module : "Odd_Turret" key "captureRange" value -1e+39 is not finite, kept 10000.000000)"), 1);
    EXPECT_GE(lines.size(), 3u) << "the checked reader names the wrong-typed key";
}
