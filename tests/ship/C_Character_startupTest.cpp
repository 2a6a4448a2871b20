// The ship's level start, its arrival on a fake clock, the main menu and the HUD switch.
#include <fstream>

#include "ShipFixture.h"
#include "audio/C_Sound.h"
#include "core/C_TransformInstance.h"
#include "game/MissionManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "physics/C_Collider.h"
#include "ship/C_CameraFollow.h"

namespace
{
// One update of a 60 Hz clock. Half a second is 30 such frames and three seconds are 180, but 1/60
// has no exact float value, so the frame counts below allow for one frame of rounding.
constexpr float FRAME = 1.0f / 60.0f;

// The helpers look the ship up again on each call, so they stay valid when a test clears the level
// and loads another.
class C_Character_startupTest : public ShipFixture
{
protected:
    // Every HUD object SetHUDVisible switches, the navigation marks included.
    std::vector<int> HudObjects(bool withMarks)
    {
        // The result is a snapshot of object indices of the level loaded now. It must be built
        // again after a reload, and a test that wants the current state calls this inside the
        // check.
        C_Character& s = Ship();
        // Twelve objects without the marks. SetHUDVisible below is expected to switch twenty with
        // them, so the marks add eight.
        std::vector<int> out = {s.navRingObject,       s.navArrowObject,      s.crosshairObject,
                                s.healthBarObject,     s.healthBarBackObject, s.energyBarObject,
                                s.energyBarBackObject, s.shieldBarObject,     s.shieldBarBackObject,
                                s.weaponLabelObject,   s.unitVitalHudObject,  s.unitEnergyHudObject};
        if (withMarks) out.insert(out.end(), std::begin(s.navMarkObjects), std::end(s.navMarkObjects));
        return out;
    }

    int ActiveCount(const std::vector<int>& objects)
    {
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [this](int o) { return Active(o); }));
    }

    // The task display is read through the mission manager's flag and not through an object, so it
    // needs its own check beside ActiveCount.
    bool TaskUiVisible() const { return engine.app->missionManager->checksEnabled; }

    // Frames until done() holds, at most limit; -1 when it never did.
    template <typename Done>
    int FramesUntil(Done done, int limit)
    {
        // The frame runs before the condition is tested, so a condition that already held gives 1
        // and never 0. Calls made one after another each count from the frame on which the
        // previous one ended.
        for (int frame = 1; frame <= limit; ++frame)
        {
            ArrivalFrame(FRAME);
            if (done()) return frame;
        }
        return -1;
    }
};
} // namespace

// No arrival frame runs here: the checks describe what the start itself leaves behind, before any
// time has passed.
TEST_F(C_Character_startupTest, AfterTheStartTheShipWaitsOnAWhiteScreenWithoutHud)
{
    LoadAndStart("Level_Ship.json");
    C_Character& ship = Ship();
    EXPECT_EQ(ActiveCount(HudObjects(true)), 0);
    EXPECT_TRUE(Active(ship.whiteScreenObject));
    EXPECT_FLOAT_EQ(Get<C_UI>(ship.whiteScreenObject)->alpha, 1.0f);
    EXPECT_FALSE(ship.controlEnabled);
    EXPECT_FALSE(ship.arrivalStarted);
    // The wait before the fly-in. At 60 updates a second it is used up after about 30 frames,
    // which the arrival test measures.
    EXPECT_FLOAT_EQ(ship.flight.arrivalTimer, 0.5f);

    EXPECT_EQ(ship.cameraObject, Index("Character_Camera"));
    EXPECT_EQ(Get<C_CameraFollow>(ship.cameraObject)->targetid, ship.owner);
    EXPECT_EQ(engine.app->renderer->mainCamera, ship.cameraObject);
    for (const char* mounted :
         {"Character_NavRing", "Character_NavArrow", "Character_LightEngine", "Character_LightShield"})
        EXPECT_EQ(Get<C_Mount>(Index(mounted))->targetIndex, ship.owner) << mounted;
    EXPECT_EQ(input->screenCursorX, SCREEN_WIDTH / 2);
    EXPECT_EQ(input->screenCursorY, SCREEN_HEIGHT / 2);

    const C_Collider* collider = Get<C_Collider>(ship.owner);
    EXPECT_EQ(collider->weaponOwner, 1);
    // Vector equality compares the order too, so the same three kinds in another order would fail.
    EXPECT_EQ(collider->weaponTargetKinds, (std::vector<int>{0, 3, 2}));
    // The markers are sized in advance but switched off, and each of the hundred slots checked
    // below starts at 0.
    for (const InstanceTransform& marker : Get<C_TransformInstance>(ship.targetMarkerObject)->instances)
    {
        EXPECT_FALSE(marker.active);
        ExpectVec3Near(marker.scale, Vec3(35.0f, 35.0f, 0.0f));
    }
    EXPECT_EQ(ship.markers.markerSlots, std::vector<int>(100, 0));

    // The wheel folds out from the label's offset (400, -200, 300) moved by (-180, 180, 0).
    ExpectVec3Near(ship.wheel.weaponLabelOffset, Vec3(400.0f, -200.0f, 300.0f));
    // 400 - 180 = 220 and -200 + 180 = -20, with the depth unchanged. The four slots are placed
    // around this hidden position and not around the label, so slot 0 ends at (220, 80, 300).
    const Vec3 h(220.0f, -20.0f, 300.0f);
    ExpectVec3Near(ship.wheel.weaponLabelHiddenOffset, h);
    ASSERT_EQ(ship.wheel.wheelSlotOffsets.size(), 4u);
    ExpectVec3Near(ship.wheel.wheelSlotOffsets[0], h + Vec3(0.0f, 100.0f, 0.0f));
    ExpectVec3Near(ship.wheel.wheelSlotOffsets[1], h + Vec3(-180.0f, 0.0f, 0.0f));
    ExpectVec3Near(ship.wheel.wheelSlotOffsets[2], h + Vec3(0.0f, -100.0f, 0.0f));
    // This slot alone also moves in depth, by 80, which puts it at (400, -20, 380).
    ExpectVec3Near(ship.wheel.wheelSlotOffsets[3], h + Vec3(180.0f, 0.0f, 80.0f));
    EXPECT_FLOAT_EQ(Get<C_Mount>(ship.wheelIcons[3])->rotationOffset.y, 220.0f);

    EXPECT_TRUE(Get<C_Sound>(Index("IdleEngine"))->play);
    EXPECT_TRUE(Active(ship.damageFeedbackObject));
    // The damage overlay is active from the start and hidden by its alpha alone, unlike the HUD
    // objects, which are inactive.
    EXPECT_FLOAT_EQ(Get<C_UI>(ship.damageFeedbackObject)->alpha, 0.0f);
    ExpectVec3Near(ship.banner.bannerScale, Vec3(800.0f, 120.0f, 1.0f));
    // The banner keeps its full height of 120 but has no width, while the width of 800 to open to
    // is held in bannerScale.
    ExpectVec3Near(Get<C_Transform>(ship.victoryBannerObject)->scale, Vec3(0.0f, 120.0f, 0.0f));
    EXPECT_FLOAT_EQ(ship.banner.bannerOpenDuration, 0.3f);
    EXPECT_FALSE(Active(ship.runningLightObject));
    EXPECT_FALSE(Active(ship.runningLight2Object));
    for (const char* emitter : {"Character_Model_Thruster", "Character_Model_Thruster_S1",
                                "Character_Model_Thruster_S2", "Character_Model_Strafe_1", "Character_Model_Strafe_2"})
        EXPECT_FALSE(Get<C_Particle>(Index(emitter))->bSpawning) << emitter;
    // The base speed is a copy taken at the start, so it must equal the speed the level gave the
    // ship.
    EXPECT_FLOAT_EQ(ship.flight.baseVertSpeed, ship.flight.vertSpeed);
    // A level with everything in place starts without a single line about the ship.
    EXPECT_EQ(ShipLines(), std::vector<std::string>());
}

TEST_F(C_Character_startupTest, TheArrivalRunsOnTheClockAndHandsOverControl)
{
    struct Case
    {
        const char* level;
        int hudFrames; // Frames of the HUD phase at 60 updates a second
        bool race;
    };
    // The HUD phase lasts 60 / 60 = 1 s in the plain level and 174 / 60 = 2.9 s in the other two.
    // The menu level has the long phase without being a race, so the length and the race sound are
    // told apart.
    const Case cases[] = {
        {"Level_Ship.json", 60, false}, {"Level_ShipRace.json", 174, true}, {"Level_ShipMenu.json", 174, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        LoadAndStart(c.level);
        C_Character& ship = Ship();
        C_CameraFollow& follow = *Get<C_CameraFollow>(ship.cameraObject);

        // 0.5 s divided by 1/60 s is 30 frames. Rounding in the summed steps can push the start to
        // the next frame, hence 31.
        const int start = FramesUntil([&] { return ship.arrivalStarted; }, 100);
        EXPECT_TRUE(start == 30 || start == 31) << start;
        EXPECT_TRUE(ship.flight.arriving);
        EXPECT_TRUE(input->inputLocked);
        EXPECT_TRUE(follow.fovLocked);
        EXPECT_EQ(Get<C_Sound>(ship.owner)->audioName, "FlyIn");
        EXPECT_TRUE(Get<C_Sound>(ship.owner)->play);
        EXPECT_FALSE(Get<C_Sound>(ship.owner)->playedOnce);

        // The crosshair stands for the whole HUD here. The count starts at the frame on which the
        // arrival began, and 180 frames are 3 s.
        const int hud = FramesUntil([&] { return Active(ship.crosshairObject); }, 400);
        EXPECT_NEAR(hud, 180, 1);
        EXPECT_EQ(ActiveCount(HudObjects(false)), 12);
        EXPECT_EQ(ActiveCount(HudObjects(true)), 12); // Not the navigation marks
        EXPECT_TRUE(TaskUiVisible());
        EXPECT_FLOAT_EQ(Get<C_UI>(ship.whiteScreenObject)->alpha, 0.0f);
        // Comparing the two truth values checks both directions: the race must have set this
        // sound, and the other levels must not have.
        EXPECT_EQ(Get<C_Sound>(Index("SFXObject1"))->audioName == "RaceStart", c.race);
        EXPECT_FALSE(ship.controlEnabled);

        // The input is put out of order on purpose: locked, a key held and the cursor in the
        // corner. Without this the checks after the hand-over could pass on values that were
        // already right.
        input->inputLocked = true;
        input->keys['W'] = KEY_HELD;
        input->WarpCursor(0, 0);
        // Counted from the frame on which the HUD appeared, so the result is the length of the HUD
        // phase alone.
        const int control = FramesUntil([&] { return ship.controlEnabled; }, 400);
        EXPECT_NEAR(control, c.hudFrames, 1);
        EXPECT_TRUE(ship.arrivalDone);
        EXPECT_FALSE(ship.flight.arriving);
        EXPECT_FALSE(input->inputLocked);
        EXPECT_EQ(input->screenCursorX, SCREEN_WIDTH / 2);
        EXPECT_EQ(input->screenCursorY, SCREEN_HEIGHT / 2);
        EXPECT_EQ(input->keys['W'], KEY_UP); // The input starts afresh
        EXPECT_FALSE(follow.fovLocked);
        EXPECT_FLOAT_EQ(ship.clocks.sequenceTime, 0.0f);
        EXPECT_FLOAT_EQ(ship.clocks.phaseTime, 0.0f);
        // The cursor is moved off the centre once more. If the centring ran on every frame after
        // the arrival, the player could not steer, and this value would not survive the next
        // frame.
        input->screenCursorX = 5;
        ArrivalFrame(FRAME);
        EXPECT_EQ(input->screenCursorX, 5); // Centred once, at the hand-over
        // The next case loads its own level, so the references ship and follow must not be used
        // beyond this point.
        engine.app->ClearLevel();
    }
}

TEST_F(C_Character_startupTest, TheFlyInEasesTheModelsAndTheCameraFromFarBehind)
{
    LoadAndStart("Level_Ship.json");
    C_Character& ship = Ship();
    // One frame as long as the arrival timer starts the fly-in at once. From here UpdateEngine is
    // called directly, so the eases can be stopped at exact times.
    ArrivalFrame(0.5f);
    ASSERT_TRUE(ship.flight.arriving);
    // One model of each kind, body, engine and weapon, since all three must fly in together.
    const std::array<int, 3> models = {ship.bodyModels[0], ship.engineModels[0], ship.weaponObjects[0]};

    // QuadOut has covered 1 - (1 - 0.5)^2 = 0.75 of the way at half time, so 0.25 * -250000 =
    // -62500 is left.
    ship.UpdateEngine(1.4f); // QuadOut at half of 2.8 s: a quarter of the way left
    for (const int model : models)
        ExpectVec3Near(Get<C_Mount>(model)->positionOffset, Vec3(0.0f, 0.0f, -62500.0f), 1.0f);
    // The times add up: 1.4 + 0.05 = 1.45 s. The camera runs on a longer ease than the models, so
    // its halfway point needs this extra step.
    ship.UpdateEngine(0.05f); // Half of the camera's 2.9 s
    EXPECT_NEAR(Get<C_Camera>(ship.cameraObject)->fov, 75.0f, 1e-3f);
    const C_CameraFollow& follow = *Get<C_CameraFollow>(ship.cameraObject);
    ExpectVec3Near(follow.currentPositionOffset,
                   Vec3(0.0f, 100.0f, -250000.0f) * 0.25f + follow.positionOffset1 * 0.75f, 1.0f);
    ExpectVec3Near(follow.currentLookatOffset, Vec3(0.0f, 10.0f, 0.0f) * 0.25f + follow.lookatOffset1 * 0.75f, 1e-2f);
    EXPECT_EQ(Get<C_Sound>(Index("CharacterEngineLoop"))->audioName, "BoostRepeat");
    EXPECT_TRUE(Get<C_Sound>(Index("CharacterEngineLoop"))->loop);

    // Settling at 60 updates a second shrinks by a tenth; a frame of half a second, which
    // would flip the offsets past the ship, leaves them at the ship instead.
    Get<C_Transform>(models[0])->shaderOffset = 10000.0f;
    // A copy and not a reference, because the next call changes the offset it is compared with.
    const Vec3 before = Get<C_Mount>(models[0])->positionOffset;
    ship.UpdateArrival(FRAME);
    ExpectVec3Near(Get<C_Mount>(models[0])->positionOffset, before * 0.9f, 1e-2f);
    // The shader offset shrinks faster than the position: 20 / 60 is a third per frame, so 10000
    // becomes about 6666.7.
    EXPECT_NEAR(Get<C_Transform>(models[0])->shaderOffset, 10000.0f * (1.0f - 20.0f * FRAME), 1e-2f);
    // A plain step would multiply the position offset by 1 - 6 * 0.5 = -2 and the shader offset by
    // 1 - 20 * 0.5 = -9. The shrinking has to stop at zero instead.
    ship.UpdateArrival(0.5f);
    for (const int model : models)
    {
        ExpectVec3Near(Get<C_Mount>(model)->positionOffset, Vec3());
        EXPECT_FLOAT_EQ(Get<C_Transform>(model)->shaderOffset, 0.0f);
    }
}

// A slow machine's frame can jump from short of the camera's ease to past the fly-in: that
// frame still lands the camera and the models where the fly-in ends, not far behind the ship.
TEST_F(C_Character_startupTest, ALongFrameEndingTheFlyInLandsTheCameraOnItsEndPoints)
{
    LoadAndStart("Level_Ship.json");
    C_Character& ship = Ship();
    ArrivalFrame(0.5f);
    ASSERT_TRUE(ship.flight.arriving);
    // 2.5 s is short of both the models' 2.8 s and the camera's 2.9 s. The next step ends at 3.1
    // s, past both and past the 3 s fly-in, so no frame falls on the end of an ease.
    ship.UpdateEngine(2.5f);
    ship.UpdateEngine(0.6f);
    const C_CameraFollow& follow = *Get<C_CameraFollow>(ship.cameraObject);
    EXPECT_FLOAT_EQ(Get<C_Camera>(ship.cameraObject)->fov, 60.0f);
    ExpectVec3Near(follow.currentPositionOffset, follow.positionOffset1);
    ExpectVec3Near(follow.currentLookatOffset, follow.lookatOffset1);
    ExpectVec3Near(Get<C_Mount>(ship.bodyModels[0])->positionOffset, Vec3());
}

TEST_F(C_Character_startupTest, TheMainMenuSkipsTheArrivalAndShowsTheStartButtons)
{
    Load("MainMenu.json");
    // Both objects are switched off between the load and the start, so an active one afterwards
    // can only have been switched on by the start.
    Object(Index("UI_BeginStart")).active = false;
    Object(Index("UI_Other")).active = false;
    engine.app->StartLevel();
    C_Character& ship = Ship();
    EXPECT_TRUE(ship.arrivalStarted);
    EXPECT_TRUE(ship.arrivalDone);
    EXPECT_FLOAT_EQ(Get<C_UI>(ship.whiteScreenObject)->alpha, 0.0f);
    EXPECT_TRUE(Active(Index("UI_BeginStart")));
    // The second object is the control: the start must switch on the start buttons and not
    // whatever it finds inactive.
    EXPECT_FALSE(Active(Index("UI_Other")));
    EXPECT_FALSE(TaskUiVisible());
    // 600 frames are 10 s, longer than the slowest arrival above with its 0.5 + 3 + 2.9 = 6.4 s. A
    // sequence still running in the background would show itself within that time.
    for (int frame = 0; frame < 600; ++frame) ArrivalFrame(FRAME);
    EXPECT_FALSE(ship.flight.arriving);
    EXPECT_FALSE(ship.controlEnabled);
    EXPECT_EQ(ActiveCount(HudObjects(true)), 0);
}

TEST_F(C_Character_startupTest, SetHudVisibleSwitchesEveryHudObjectAndNeverLoadsAModel)
{
    LoadAndStart("Level_Ship.json");
    C_Character& ship = Ship();
    const int timer = Index("Task_DefendTimer");
    // Taken before the first switch, so a model loaded by any of the three passes would change the
    // count.
    const int models = engine.app->renderer->ModelCount();
    // The HUD is hidden after the start, so this order covers showing it, hiding it and showing it
    // again.
    for (const bool visible : {true, false, true})
    {
        SCOPED_TRACE(visible);
        ship.SetHUDVisible(visible);
        EXPECT_EQ(ActiveCount(HudObjects(true)), visible ? 20 : 0);
        EXPECT_EQ(TaskUiVisible(), visible);
        // The defend timer is switched through its alpha, so ActiveCount would not notice it.
        EXPECT_FLOAT_EQ(Get<C_MeshAlpha>(timer)->alpha, visible ? 1.0f : 0.0f);
    }
    // The menu models are absent from this level: they are skipped, not loaded mid-level.
    EXPECT_EQ(engine.app->renderer->ModelCount(), models);
    EXPECT_EQ(engine.app->renderer->FindModel("Menu1.obj"), nullptr);
}

TEST_F(C_Character_startupTest, UnlocksComeFromTheLevelOrTheSavedGameWhicheverHasMore)
{
    using Flags = std::vector<bool>;
    // The first weapon alone. It is also what the ship falls back to when neither the level nor
    // the saved game has a list.
    const Flags T = {true, false, false, false};
    struct Case
    {
        Flags level;
        Flags saved;
        Flags expected;
        // The lowest unlocked weapon, or -1 when nothing is unlocked.
        int current; // The weapon selected first
        int lines;   // Lines about list lengths
    };
    // The list with more set flags among its first four wins. An empty list counts as having none,
    // so one saved flag beats it. Four false flags are a real list and do not bring the fallback,
    // which leaves no weapon at all. A list of another length is padded or cut to four and
    // reported with one line.
    const Case cases[] = {
        {{}, {}, T, 0, 0},
        {{true, true, false, false}, {}, {true, true, false, false}, 0, 0},
        {{}, {false, false, true, false}, {false, false, true, false}, 2, 0},
        {T, {true, true, false, false}, {true, true, false, false}, 0, 0},
        {{false, true, true, false}, {true, false, false, true}, {false, true, true, false}, 1, 0}, // Tie: the level's
        {{false, true}, {}, {false, true, false, false}, 1, 1},
        {{false, false, false, false, true, true}, T, T, 0, 1}, // Bits past the fourth count for nothing
        {{true, true, true, true, true}, {false, true, true, true}, {true, true, true, true}, 0, 1},
        {{false, false, false, false}, {false, false, false, false}, {false, false, false, false}, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.level) + " / " + ::testing::PrintToString(c.saved));
        Load("Level_Ship.json");
        // The lists are replaced after the load and before the start, because the choice between
        // them is made at the start.
        levels->attributes.WeaponUnlock = c.level;
        levels->progress.WeaponUnlock = c.saved;
        // Lines from the load are dropped, so the count below covers the start alone.
        lines.clear();
        engine.app->StartLevel();
        C_Character& ship = Ship();
        EXPECT_EQ(ship.wheel.unlockedWeapons, c.expected);
        EXPECT_EQ(ship.wheel.previousUnlocks, c.expected);
        EXPECT_EQ(ship.wheel.currentWeapon, c.current);
        EXPECT_EQ(ship.wheel.shownWeapon, c.current);
        EXPECT_EQ(static_cast<int>(ShipLines().size()), c.lines);
        engine.app->ClearLevel();
    }
}

TEST_F(C_Character_startupTest, UnlockListsOfWrongTypesAreReadAsFourFlagsWithALine)
{
    {
        // The inner block closes the stream, which writes the text out before LoadSavedGame reads
        // the file.
        std::ofstream saved(scratch + "/Saved.json");
        saved << R"({ "WeaponUnlock": "all", "CurrentLevel": 0, "CurrentCP": 0 })";
    }
    levels->LoadSavedGame();
    Load("Level_ShipUnlocks.json");
    // Counts over the lines of the saved game and the level together, as nothing is cleared
    // between the two loads.
    const auto mentions = [this](const char* text) {
        return std::count_if(lines.begin(), lines.end(),
                             [text](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // At least one line for each of the two sources. The exact number is left open.
    EXPECT_GE(mentions("WeaponUnlock"), 2);
    engine.app->StartLevel();
    // Level: false, "yes" (not a bool: false), 1 (true), false; the fifth is dropped. The
    // saved list is no list at all and reads as the machine gun alone: a tie, so the level's.
    EXPECT_EQ(Ship().wheel.unlockedWeapons, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(Ship().wheel.shownWeapon, 2);
}
