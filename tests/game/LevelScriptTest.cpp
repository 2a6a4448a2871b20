// The level scripts on a fake clock with tasks set by name: which levels have one, each
// level's steps, clocks that run on scaled time only while their event runs, the fades, and
// the hand-overs to the next level.
#include <algorithm>

#include "../fixtures/scripts/ScriptFixture.h"
#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/InputManager.h"
#include "enemies/BlackHoleView.h"
#include "enemies/C_WeaponBossLaser.h"
#include "game/C_ActorBirdo.h"
#include "game/LevelScript.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "physics/C_RigidBody.h"
#include "ship/C_CameraFollow.h"

namespace
{
// Puts a scripted level on a fake clock and reads back what its script did to the objects. A test
// starts a level first, because the set-up makes the overlays and actors looked up afterwards,
// then makes a task current by name and lets frames or seconds pass. Most checks straddle a moment
// on the event's clock, one reading just before it and one just after. A hand-over is read as a
// requested state and a level file in app->run; the next level is not loaded here.
class LevelScriptTest : public ScriptFixture
{
protected:
    // The four overlays, in the order the set-up makes them: white, black, title, portal.
    std::vector<int> Overlays()
    {
        // The four overlays share the object name UI_White whatever file they come from, so the
        // name alone can't tell them from another object called that; the tag and the empty layer
        // do. Callers then index the result by position, which makes the order of creation part of
        // the contract.
        std::vector<int> overlays;
        for (int object : AllNamed("UI_White"))
        {
            if (om->GetObject(object)->tag == "dontsave" && om->GetObject(object)->layer.empty())
                overlays.push_back(object);
        }
        return overlays;
    }
    float Alpha(int overlay) { return Get<C_UI>(overlay)->alpha; }
    float Shake() { return Get<C_CameraFollow>("Character_Camera")->shake; }
    // Looked up afresh on each call and null if the component isn't there, so a test asserts the
    // pointer or the state it expects before relying on it.
    C_WeaponBossLaser* DestroyerLaser() { return Get<C_WeaponBossLaser>("Eater_Destroyer_Rift_Laser"); }
    C_WeaponBossLaser* StationBeam() { return Get<C_WeaponBossLaser>("Cinematics_Rift_BoomBeam"); }
    bool SwitchRequested() const { return app->run.requestedState == APP_FADE_RELOAD; }
    // Puts the state back to running, so that a request seen later must be a new one and not the
    // one already checked.
    void ClearRequest() { app->run.requestedState = APP_RUNNING; }
};

// The final boss's flag as the Core script reads it, for the script's levels that hold no boss.
class FinalBossHole : public BlackHoleView
{
public:
    // Raised by the test and lowered through ClearBlackHoleReached, so a test can tell that the
    // script has consumed the flag.
    bool reached = false;
    bool BlackHoleReached() const override { return reached; }
    void ClearBlackHoleReached() override { reached = false; }
};

// The expected ease-in curve: the share of the duration that has passed, squared. QuadIn(0.75,
// 1.5) is 0.5 squared, 0.25; from the end of the duration on it stays at 1, and a negative time
// gives 0. The duration must not be 0.
float QuadIn(float t, float duration)
{
    const float h = std::clamp(t / duration, 0.0f, 1.0f);
    return h * h;
}
} // namespace

TEST_F(LevelScriptTest, OnlyTheFourScriptedLevelsHaveAScript)
{
    const std::pair<const char*, bool> cases[] = {
        {"Level_Rift.json", true}, {"Level_City.json", true},   {"Level_Hive.json", true},
        {"Level_Core.json", true}, {"Level_Other.json", false}, {"Level_Rift.json", true},
    };
    // The last row's level follows the Rift level, so the switch must also empty the hook.
    for (const auto& [level, scripted] : cases)
    {
        app->ClearLevel();
        Start(level);
        EXPECT_EQ(static_cast<bool>(app->levelScript), scripted) << level;
    }
    app->ClearLevel();
    Start("Level_Other.json");
    EXPECT_FALSE(app->levelScript);
}

TEST_F(LevelScriptTest, TheRiftSetUpMakesItsCastHiddenAndMarkedNotToBeSaved)
{
    Start("Level_Rift.json");
    const std::vector<int> overlays = Overlays();
    ASSERT_EQ(overlays.size(), 4u);
    const char* files[] = {"UI_White.json", "UI_Black.json", "UI_Caldrune.json", "UI_CaldrunePortal.json"};
    for (size_t i = 0; i < overlays.size(); ++i)
    {
        EXPECT_EQ(om->GetObject(overlays[i])->filename, files[i]);
        EXPECT_FALSE(Active(overlays[i])) << files[i];
    }
    for (int k = 1; k <= 8; ++k)
    {
        const std::string name = "Cinematics_ActorBirdo" + std::to_string(k);
        const int actor = Index(name);
        ASSERT_NE(Get<C_ActorBirdo>(actor), nullptr) << name;
        EXPECT_EQ(om->GetObject(actor)->tag, "dontsave");
        // The actor refers to a separate body object by index, and it is the body that must start
        // hidden.
        EXPECT_FALSE(Active(Get<C_ActorBirdo>(actor)->body)) << name;
    }
    EXPECT_EQ(om->GetObject(Index("Cinematics_Rift_Destroyer"))->tag, "dontsave");
    const C_Mount* beamMount = Get<C_Mount>("Cinematics_Rift_BoomBeam");
    ASSERT_NE(beamMount, nullptr);
    // The mount holds the station's object index, not its name, so this compares with the index
    // found by name in the same level.
    EXPECT_EQ(beamMount->targetIndex, Index("EventTarget1"));
    EXPECT_FLOAT_EQ(beamMount->rotationOffset.x, -90.0f);
    EXPECT_EQ(Get<C_Mesh>("EventTarget1")->animationName, "Activate");
}

TEST_F(LevelScriptTest, TheSquadronAppearsAroundTheCameraFacingTheDestroyer)
{
    Start("Level_Rift.json");
    SetTask("Reinforcement");
    Frames(1);
    // The camera sits at the origin looking along +Z with its axes on the world's.
    const Vec3 destroyer = Get<C_Transform>("Cinematics_Rift_Destroyer")->position;
    // The four quadrants around the camera, gone through twice. Multiplying by the sign folds a
    // position into the positive quadrant: the second actor has signs (1, -1), so a y of -700
    // reads as 700 and falls within 500 to 1000. Actors 5 to 8 use the outer ring, 1500 to 2000.
    const float signs[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}};
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        const C_ActorBirdo* actor = Get<C_ActorBirdo>("Cinematics_ActorBirdo" + std::to_string(k + 1));
        ASSERT_TRUE(Active(actor->body));
        const Vec3 at = Get<C_Transform>(actor->body)->position;
        const float base = k < 4 ? 500.0f : 1500.0f;
        const float side = at.x * signs[k % 4][0], up = at.y * signs[k % 4][1];
        EXPECT_GE(side, base);
        EXPECT_LE(side, base + 500.0f);
        EXPECT_GE(up, base);
        EXPECT_LE(up, base + 500.0f);
        // With the camera looking along +Z, a z between -5000 and 0 puts the squadron level with
        // it or behind it, so the actors fly in from out of view.
        EXPECT_LE(at.z, 0.0f);
        EXPECT_GE(at.z, -5000.0f);
        // The heading is the destroyer's position seen from the origin, where the camera is, not
        // from the actor's own place, so the eight fly parallel.
        ExpectVec3Near(actor->direction, Vec3(destroyer).Normalize());
    }
}

// "Reinforcement" lasts 0 s but stays current through the ship's arrival, while the task
// checks are off: the squadron is launched once, not placed afresh every frame.
TEST_F(LevelScriptTest, TheSquadronIsLaunchedOnceWhileReinforcementStaysCurrent)
{
    Start("Level_Rift.json");
    SetTask("Reinforcement");
    Frames(1);
    // The places taken on the first frame are kept as the reference; entry k - 1 belongs to the
    // actor numbered k, as the names count from 1.
    std::vector<Vec3> launched;
    for (int k = 1; k <= 8; ++k)
    {
        const C_ActorBirdo* actor = Get<C_ActorBirdo>("Cinematics_ActorBirdo" + std::to_string(k));
        ASSERT_NE(actor, nullptr);
        launched.push_back(Get<C_Transform>(actor->body)->position);
    }
    // The task stays current for these 30 frames, so a script that placed the squadron on every
    // frame would have put the bodies elsewhere by the end.
    Frames(30);
    for (int k = 1; k <= 8; ++k)
    {
        const C_ActorBirdo* actor = Get<C_ActorBirdo>("Cinematics_ActorBirdo" + std::to_string(k));
        ExpectVec3Near(Get<C_Transform>(actor->body)->position, launched[static_cast<size_t>(k - 1)]);
    }
}

TEST_F(LevelScriptTest, TheDestroyerArrivesFiresAndLeavesTheStationDamaged)
{
    Start("Level_Rift.json");
    SetTask("Move_03");
    const int group = Index("Cinematics_Rift_Destroyer");
    Frames(1);
    const C_Transform* root = Get<C_Transform>(group);
    // Several objects share this name, and each must sit on the group's root and point along its Z
    // axis.
    for (int destroyer : AllNamed("Eater_Destroyer_Rift"))
    {
        EXPECT_TRUE(Active(destroyer));
        ExpectVec3Near(Get<C_Transform>(destroyer)->position, root->position);
        ExpectVec3Near(Get<C_Particle>(destroyer)->direction, Vec3(root->axisZ).Normalize());
    }
    ASSERT_NE(DestroyerLaser(), nullptr);
    EXPECT_TRUE(DestroyerLaser()->firing);
    EXPECT_FLOAT_EQ(DestroyerLaser()->maxLength, 195000.0f);
    // The shake holds between 0.65 and 1.25 s; the beam stops after 3 s; the damage shows after 5 s.
    Seconds(0.5f);
    // The clock is just past 0.5 s here. Zeroing the shake by hand means that the 25 read at about
    // 0.77 s was written inside the window and is not left over from an earlier frame.
    Get<C_CameraFollow>("Character_Camera")->shake = 0.0f;
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(Shake(), 25.0f);
    // Brings the clock to about 3.27 s, past the end of the beam but short of the damage at 5 s,
    // so the texture must be unchanged and the destroyer's particles still spawning.
    Seconds(2.5f);
    EXPECT_FALSE(DestroyerLaser()->firing);
    EXPECT_NE(Get<C_Mesh>("EventTarget1")->diffuseTexture, "SpaceStation_Damaged.jpg");
    EXPECT_TRUE(Get<C_Particle>("Eater_Destroyer_Rift")->bSpawning);
    // At about 5.27 s the damaged texture and the end of the spawning must both have come.
    Seconds(2.0f);
    EXPECT_EQ(Get<C_Mesh>("EventTarget1")->diffuseTexture, "SpaceStation_Damaged.jpg");
    EXPECT_FALSE(Get<C_Particle>("Eater_Destroyer_Rift")->bSpawning);
}

TEST_F(LevelScriptTest, ClocksRunOnScaledTimeOnlyWhileTheirEventRuns)
{
    Start("Level_Rift.json");
    // Frames under another task leave the destroyer's clock at 0: its first frame is still to come.
    SetTask("Event_Fire");
    // Ten unscaled seconds would take the station through its whole turn and its beam; at scale 0
    // the event's clock doesn't advance, so neither may begin.
    app->frameTimer->timeScale = 0.0f;
    Seconds(10.0f);
    EXPECT_FALSE(StationBeam()->firing);
    EXPECT_FLOAT_EQ(Get<C_Transform>("EventTarget1")->rotation.x, 0.0f);
    SetTask("Move_03");
    Seconds(5.0f);
    EXPECT_TRUE(DestroyerLaser()->firing) << "a stopped clock stays under 3 s";
    app->frameTimer->timeScale = 0.5f;
    Seconds(5.0f);
    EXPECT_TRUE(DestroyerLaser()->firing) << "half speed: 2.5 s of the clock";
    // Another 1.5 s at half speed adds 0.75 s to the 2.5 s already on the clock: 3.25 s, past the
    // 3 s at which the beam stops.
    Seconds(1.5f);
    EXPECT_FALSE(DestroyerLaser()->firing);
}

TEST_F(LevelScriptTest, TheStationTurnsAndFiresItsBeam)
{
    Start("Level_Rift.json");
    SetTask("Event_Fire");
    Seconds(1.5f);
    // Halfway through the 3 s turn the eased share is 0.25, so the station stands at 22.5 degrees,
    // not at the 45 of a steady turn.
    EXPECT_NEAR(Get<C_Transform>("EventTarget1")->rotation.x, 90.0f * QuadIn(1.5f, 3.0f), 1e-3f);
    EXPECT_FALSE(StationBeam()->firing);
    // At 3.25 s the turn is over and must hold at exactly 90 degrees, and the beam starts.
    Seconds(1.75f);
    EXPECT_FLOAT_EQ(Get<C_Transform>("EventTarget1")->rotation.x, 90.0f);
    ASSERT_TRUE(StationBeam()->firing);
    EXPECT_FLOAT_EQ(StationBeam()->maxLength, 500000.0f);
    EXPECT_FLOAT_EQ(StationBeam()->travelSpeed, 320000.0f);
    EXPECT_FLOAT_EQ(StationBeam()->size, 2500.0f);
    ExpectVec3Near(StationBeam()->color, Vec3(1.0f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(Shake(), 25.0f);
    Seconds(2.0f);
    EXPECT_TRUE(StationBeam()->firing) << "nothing stops it before 6 s";
    // Takes the clock from 5.25 to 6.25 s, across the moment the beam ends.
    Seconds(1.0f);
    EXPECT_FALSE(StationBeam()->firing);
}

TEST_F(LevelScriptTest, ThePullGrowsEachFrameEvenWithTimeStopped)
{
    Start("Level_Rift.json");
    SetTask("Event_Suck");
    app->frameTimer->timeScale = 0.0f;
    const C_RigidBody* body = Get<C_RigidBody>("Drifter");
    // The pull is counted in frames, not seconds: it starts at 2 and grows by 1.5 % a frame,
    // giving 2.03, 2.0605 and 2.0914. The same number drives the camera shake and the force on the
    // body, so one expected value serves both.
    float expected = 2.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        Frames(1);
        expected *= 1.015f;
        EXPECT_NEAR(Shake(), expected, 1e-4f);
        // The body at (3610, 8400, 0) is pulled straight along +Z to the rift.
        ExpectVec3Near(body->force, Vec3(0.0f, 0.0f, expected), 1e-3f);
    }
    EXPECT_TRUE(app->audioManager->muteVoices);
    // From 2 the pull needs about 371 frames to reach 500, so 600 frames are well past it. The
    // tolerance is one growth step, because the last multiplication may carry it a little over
    // 500.
    Frames(600);
    EXPECT_NEAR(Shake(), 500.0f, 500.0f * 0.015f) << "the pull stops growing at 500";
    for (int overlay : Overlays()) EXPECT_FALSE(Active(overlay)) << "its clock did not run";
}

TEST_F(LevelScriptTest, TheRiftFadesToBlackOpensThePortalAndHandsOverToTheCity)
{
    Start("Level_Rift.json");
    // A dummy entry, so that the empty list after the hand-over shows it was cleared.
    levels->LayerList = {"Scripts.json"};
    SetTask("Event_Suck");
    const std::vector<int> overlays = Overlays();
    ASSERT_EQ(overlays.size(), 4u);
    const int white = overlays[0], black = overlays[1], title = overlays[2], portal = overlays[3];
    // The waits bring the clock to 5.25, 7.25, 8.25, 8.75, 13.75 and 16.25 s in turn. At 5.25 s
    // the black overlay is 0.75 s into its 1.5 s fade, which puts its alpha near 0.25.
    Seconds(5.25f);
    EXPECT_TRUE(Active(black));
    EXPECT_NEAR(Alpha(black), QuadIn(0.75f, 1.5f), 0.02f);
    EXPECT_FALSE(Active(portal));
    EXPECT_EQ(Get<C_UI>(portal)->spriteFrame, 14) << "the portal waits on its last frame";
    // The portal's own clock starts at 7 s, after the black is complete. At 7.25 s it has run 0.25
    // s, and 0.25 times 30 is 7.5, cut down to frame 7.
    Seconds(2.0f);
    ASSERT_TRUE(Active(portal));
    EXPECT_EQ(Get<C_UI>(portal)->spriteAnimation, "Portal");
    EXPECT_EQ(Get<C_UI>(portal)->spriteFrame, 7) << "0.25 s of the portal clock at 30 frames a second";
    EXPECT_FLOAT_EQ(Alpha(portal), 1.0f);
    Seconds(1.0f);
    EXPECT_EQ(Get<C_UI>(portal)->spriteFrame, 13) << "the last frame the clock reached under 14";
    EXPECT_FALSE(Active(title));
    EXPECT_FALSE(app->audioManager->noNewSounds);
    // The title and the block on new sounds come together, between 8.25 and 8.75 s.
    Seconds(0.5f);
    EXPECT_TRUE(Active(title));
    EXPECT_TRUE(app->audioManager->noNewSounds);
    EXPECT_FALSE(Active(white));
    Seconds(5.0f);
    EXPECT_TRUE(Active(white));
    EXPECT_FALSE(SwitchRequested());
    // Crosses 16 s, where the white overlay is full and the next level is requested; at 13.75 s
    // the overlay showed but nothing had been asked for.
    Seconds(2.5f);
    EXPECT_FLOAT_EQ(Alpha(white), 1.0f);
    ASSERT_TRUE(SwitchRequested());
    EXPECT_EQ(app->run.levelFile, "Level_City.json");
    EXPECT_TRUE(levels->LayerList.empty());
    // Every frame after 16 s asks again.
    ClearRequest();
    Frames(1);
    EXPECT_TRUE(SwitchRequested());
}

TEST_F(LevelScriptTest, TheColumnThinsStretchesAndFadesOverASecondAfterTheUnlock)
{
    struct Case
    {
        // Total time since the task became current, not the wait from the row before.
        float seconds;
        float alpha, width, height;
    };
    // Every value eases with the square of the time. At 0.5 s the share is 0.25: alpha 1 - 0.25 =
    // 0.75, width 1000 - 900 * 0.25 = 775, height 2000 + 8000 * 0.25 = 4000. The 2 s row checks
    // that the end values hold.
    const Case cases[] = {
        {0.5f, 0.75f, 775.0f, 4000.0f}, {1.0f, 0.0f, 100.0f, 10000.0f}, {2.0f, 0.0f, 100.0f, 10000.0f}};
    for (const char* level : {"Level_City.json", "Level_Hive.json", "Level_Core.json"})
    {
        SCOPED_TRACE(level);
        app->ClearLevel();
        Start(level);
        SetTask("WeaponUnlock");
        // Three seconds under the earlier task would finish the whole effect if its clock ran too
        // soon.
        Seconds(3.0f);
        const C_Particle* column = Get<C_Particle>("PowerUp_Particle_Cylinder");
        EXPECT_FLOAT_EQ(column->minAlphaStart, 1.0f) << "not before its task";
        SetTask("AFTER_WEAPONUNLOCK");
        float ran = 0.0f;
        for (const Case& c : cases)
        {
            // Waits just the difference, so the rows wait 0.5, 0.5 and 1 s.
            Seconds(c.seconds - ran);
            ran = c.seconds;
            EXPECT_NEAR(column->minAlphaStart, c.alpha, 1e-3f);
            EXPECT_NEAR(column->maxAlphaStart, c.alpha, 1e-3f);
            ExpectVec3Near(column->minScaleStart, Vec3(c.width, c.height, c.width), 0.1f);
            ExpectVec3Near(column->maxScaleEnd, Vec3(c.width, c.height, c.width), 0.1f);
        }
    }
}

TEST_F(LevelScriptTest, TheCoreColumnOfStartGoesOnFromWhereTheUnlocksStopped)
{
    Start("Level_Core.json");
    SetTask("AFTER_WEAPONUNLOCK");
    Seconds(0.5f);
    // A second under an unrelated task must add nothing to the column's clock.
    SetTask("Other");
    Seconds(1.0f);
    SetTask("Start");
    Seconds(0.25f);
    // 0.5 s from the unlock plus 0.25 s under "Start", which gives an alpha of 0.4375. A clock
    // that began again would give 0.9375, and one that ran on under "Other" would give 0.
    const float t = 0.75f;
    EXPECT_NEAR(Get<C_Particle>("PowerUp_Particle_Cylinder")->minAlphaStart, 1.0f - t * t, 1e-3f);
}

TEST_F(LevelScriptTest, TheCoreEndingRunsOnceTheBlackHoleIsReachedAndHandsOverOnce)
{
    // Must exist, with its flag raised, before the level starts; otherwise the clearing done by
    // the set-up couldn't be seen.
    FinalBossHole hole;
    hole.reached = true;
    Start("Level_Core.json");
    EXPECT_FALSE(BlackHoleReached()) << "the set-up clears it";
    // Two seconds with the flag down show that the ending waits for the flag and not for time or
    // for this task.
    SetTask("Fight");
    Seconds(2.0f);
    const std::vector<int> overlays = Overlays();
    ASSERT_EQ(overlays.size(), 4u);
    for (int overlay : overlays) EXPECT_FALSE(Active(overlay));

    // The lock and the engine sound are switched on by hand so that the ending has something to
    // undo: the sound stops as it begins and the lock is gone once it has handed over.
    app->inputManager->inputLocked = true;
    Get<C_Sound>("IdleEngine")->play = true;
    hole.reached = true;
    Seconds(0.25f);
    EXPECT_TRUE(Active(overlays[1]));
    EXPECT_NEAR(Alpha(overlays[1]), QuadIn(0.25f, 0.5f), 0.02f);
    EXPECT_FALSE(Get<C_Sound>("IdleEngine")->play) << "the engine sounds stop";
    // 3.25 s into the ending. The next waits reach 8.25 s, with the white overlay up but no
    // request yet, and 12.25 s, with the request made.
    Seconds(3.0f);
    EXPECT_TRUE(Active(overlays[3]));
    EXPECT_TRUE(Active(overlays[2]));
    EXPECT_TRUE(app->audioManager->noNewSounds);
    EXPECT_TRUE(Get<C_Sound>("Caldrune")->play);
    Seconds(5.0f);
    EXPECT_TRUE(Active(overlays[0]));
    EXPECT_FALSE(SwitchRequested());
    Seconds(4.0f);
    ASSERT_TRUE(SwitchRequested());
    EXPECT_EQ(app->run.levelFile, "Level_Race.json");
    EXPECT_FALSE(app->inputManager->inputLocked);
    EXPECT_FALSE(BlackHoleReached());
    ClearRequest();
    // Raising the flag again must not start a second ending. This differs from the Rift level,
    // which repeats its request on later frames.
    hole.reached = true;
    Seconds(1.0f);
    EXPECT_FALSE(SwitchRequested()) << "the Core ending hands over only once";
}

TEST_F(LevelScriptTest, AHandOverToALevelOutsideTheListGoesToTheMainMenu)
{
    Start("Level_Other.json");
    levels->LayerList = {"Scripts.json"};
    // Called directly, without a script or a task. An unknown name still requests a switch and
    // empties the layer list; just the target changes.
    ScriptSwitchToLevel("Level_Nowhere.json");
    EXPECT_EQ(app->run.levelFile, "MainMenu.json");
    EXPECT_TRUE(SwitchRequested());
    EXPECT_TRUE(levels->LayerList.empty());
    // The message must appear exactly once; on failure the captured lines are printed.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "LevelScript : \"Level_Nowhere.json\" is not in the level list, going to MainMenu.json"),
              1)
        << testing::PrintToString(lines);
}
