// The final boss's ending on the boss fixture and a fake clock: the curves with default and
// zero durations, the pull and the turn at dt 0.5 s, the contact tests, the death's steps
// acting once, the HUD models found by name only, and missing objects named once.
#include "BossFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "graphics/C_Mesh.h"
#include "graphics/Renderer.h"
#include "physics/C_RigidBody.h"
#include "ship/C_CameraFollow.h"

namespace
{
class C_LaserBossEndingTest : public BossFixture
{
protected:
    C_LaserBoss& Boss() { return *Find<C_LaserBoss>("Destroyer"); }
    C_RigidBody& ShipBody() { return *Find<C_RigidBody>("Character"); }

    // Every ending duration set to seconds, then the core dies.
    void Die(float seconds)
    {
        C_LaserBoss& boss = Boss();
        boss.DelayDuration = boss.BHShrinkDuration = boss.BossShrinkDuration = seconds;
        boss.SuckDelayDuration = boss.SuckDuration = seconds;
        Find<C_UnitVital>("Destroyer")->Die();
    }
    // One frame; the ship's force is cleared first, as its body does after every step.
    void Frame(float dt)
    {
        ShipBody().force = Vec3();
        Boss().Update(dt);
        Boss().UpdateAlways(dt);
    }
    // The ending undone, so the core can die again.
    void Revive()
    {
        C_LaserBoss& boss = Boss();
        boss.ending = false;
        boss.delayTimer = boss.blackHoleTimer = boss.shrinkTimer = boss.suckTimer = boss.cameraShake = 0.0f;
        boss.hudDissolve = 1.0f;
        boss.suckMagnitude = 10.0f;
        boss.startScale = 100.0f;
        Find<C_Transform>("Destroyer")->scale = Vec3(100.0f, 100.0f, 100.0f);
        Get<C_Transform>(boss.blackHoleObject)->scale = Vec3(1.0f, 1.0f, 1.0f);
        Find<C_Mesh>("Destroyer")->hidden = false;
    }
    float HoleScale() { return Get<C_Transform>(Boss().blackHoleObject)->scale.x; }
    float CoreScale() { return Find<C_Transform>("Destroyer")->scale.x; }
};
} // namespace

TEST_F(C_LaserBossEndingTest, TheCurvesRunAfterTheDelayAndZeroDurationsGiveTheEndValues)
{
    struct Row
    {
        int frame; // Frames of 0.5 s since the death
        float hole, core, pull;
        bool hidden;
    };
    // Durations of 2 s: growth from the fifth frame, the pull from the eighth.
    // Until the pull starts the force keeps its first value, 10, and the black hole its scale.
    const Row defaults[] = {{4, 1.0f, 100.0f, 10.0f, false},       {5, 0.0f, 100.0f, 10.0f, false},
                            {6, 0.78125f, 98.4375f, 10.0f, false}, {7, 6.25f, 87.5f, 10.0f, false},
                            {8, 21.09375f, 57.8125f, 0.0f, false}, {9, 50.0f, 0.0f, 0.46875f, true},
                            {12, 50.0f, 0.0f, 30.0f, true}};
    const Row zero[] = {{1, 0.0f, 100.0f, 0.0f, false}, {2, 50.0f, 0.0f, 30.0f, true}, {3, 50.0f, 0.0f, 30.0f, true}};
    for (const auto& [seconds, rows] : {std::pair{2.0f, std::vector<Row>(std::begin(defaults), std::end(defaults))},
                                        std::pair{0.0f, std::vector<Row>(std::begin(zero), std::end(zero))}})
    {
        SCOPED_TRACE(seconds);
        Revive();
        Die(seconds);
        int frame = 0;
        for (const Row& row : rows)
        {
            while (frame < row.frame)
            {
                Frame(0.5f);
                ++frame;
            }
            SCOPED_TRACE(row.frame);
            EXPECT_FLOAT_EQ(HoleScale(), row.hole);
            EXPECT_FLOAT_EQ(CoreScale(), row.core);
            EXPECT_FLOAT_EQ(Boss().suckMagnitude, row.pull);
            EXPECT_EQ(Find<C_Mesh>("Destroyer")->hidden, row.hidden);
            EXPECT_FALSE(std::isnan(HoleScale()) || std::isnan(CoreScale()));
        }
        EXPECT_FLOAT_EQ(Boss().hudDissolve, 0.0f);
        EXPECT_FLOAT_EQ(Find<C_CameraFollow>("Character_Camera")->shake, 10.0f);
    }
}

TEST_F(C_LaserBossEndingTest, ThePullDrawsTheShipInAndTheTurnSettlesAtHalfASecondFrames)
{
    Die(2.0f);
    for (int i = 0; i < 12; ++i) Frame(0.5f);
    const Vec3 ship = Find<C_Transform>("Character")->position;
    ExpectVec3Near(ShipBody().force, Vec3(0.0f, 0.0f, 30.0f)); // From -z towards the core at the origin
    const Quat target = QuatLookRotation(Vec3() - ship, Vec3(0.0f, 1.0f, 0.0f));
    const Quat turned = Find<C_Transform>("Character")->quaternion;
    EXPECT_NEAR(std::fabs(Dot(Vec3(turned.x, turned.y, turned.z), Vec3(target.x, target.y, target.z))) +
                    std::fabs(turned.w * target.w),
                1.0f, 1e-4f)
        << "4 x 0.5 s is clamped to a whole turn";
    EXPECT_TRUE(Find<C_Transform>("Character")->useQuaternion);
}

TEST_F(C_LaserBossEndingTest, EitherContactTestSetsBlackHoleReached)
{
    struct Case
    {
        const char* name;
        Vec3 ship;
        Vec3 velocity;
        bool reached;
    };
    const Case cases[] = {
        {"inside the black hole's scale", Vec3(0.0f, 0.0f, -40.0f), Vec3(), true},
        {"one step short, moving in", Vec3(0.0f, 0.0f, -120.0f), Vec3(0.0f, 0.0f, 80.0f), true},
        {"far away", Vec3(0.0f, 0.0f, -120.0f), Vec3(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearBlackHoleReached();
        Revive();
        Die(2.0f);
        C_LaserBoss& boss = Boss();
        boss.delayTimer = boss.blackHoleTimer = boss.shrinkTimer = 10.0f;
        MoveObject("Character", c.ship);
        ShipBody().velocity = c.velocity;
        Frame(0.01f);
        EXPECT_FLOAT_EQ(HoleScale(), 50.0f);
        EXPECT_EQ(BlackHoleReached(), c.reached);
    }
}

TEST_F(C_LaserBossEndingTest, DeathLocksTheShipOnceAndTheEngineSoundsStopWithThePull)
{
    InputManager& input = *engine.app->inputManager;
    input.keys[int('W')] = KEY_HELD;
    Find<C_Sound>("IdleEngine")->play = true;
    Die(2.0f);
    EXPECT_TRUE(Boss().ending);
    EXPECT_TRUE(input.inputLocked);
    EXPECT_EQ(input.keys[int('W')], KEY_UP);
    EXPECT_TRUE(Find<C_Collider>("Character")->disabled);
    EXPECT_TRUE(Active(Boss().blackHoleObject));
    EXPECT_FALSE(Active(Boss().feedbackEmitters[0][0]));
    for (int i = 0; i < 3; ++i) Frame(0.5f);
    EXPECT_TRUE(Find<C_Sound>("IdleEngine")->play) << "the engines run until the pull";
    // A later hit on the dead core runs its death again: nothing restarts.
    input.inputLocked = false;
    input.keys[int('W')] = KEY_HELD;
    const float delay = Boss().delayTimer;
    Find<C_UnitVital>("Destroyer")->Die();
    EXPECT_FALSE(input.inputLocked);
    EXPECT_EQ(input.keys[int('W')], KEY_HELD);
    EXPECT_FLOAT_EQ(Boss().delayTimer, delay);
    for (int i = 0; i < 6; ++i) Frame(0.5f);
    EXPECT_FALSE(Find<C_Sound>("IdleEngine")->play);
    EXPECT_FALSE(Find<C_Sound>("CharacterEngineLoop")->play);
    EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
}

TEST_F(C_LaserBossEndingTest, HudModelsAreFoundByNameOnlyAndMissingObjectsAreNamedOnce)
{
    const int models = engine.app->renderer->ModelCount();
    Object(Index("IdleEngine")).name = "Elsewhere";
    Object(Index("Character_Camera")).name = "Elsewhere_Camera";
    Die(0.0f);
    for (int i = 0; i < 10; ++i) Frame(0.5f);
    EXPECT_EQ(engine.app->renderer->ModelCount(), models) << "no model load starts mid-level";
    EXPECT_EQ(Lines("LaserBoss : object \"IdleEngine\" not found"), 1);
    EXPECT_EQ(Lines("LaserBoss : object \"Character_Camera\" not found"), 1);
    EXPECT_FALSE(Find<C_Sound>("CharacterEngineLoop")->play) << "the other engine still stops";
}
