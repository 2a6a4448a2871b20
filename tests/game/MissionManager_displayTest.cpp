// The mission's display: markers, progress and pause texts, the banner, the research beam
// and the power-up and weapon-unlock sequence.
#include "audio/C_SoundInstance.h"
#include "core/C_TransformInstance.h"
#include "enemies/C_ModuleTask.h"
#include "enemies/C_Transfer.h"
#include "game/C_FontRandom.h"
#include "game/MissionFixture.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_Font.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character.h"
#include "weapons/C_WeaponNebulus.h"

namespace
{
// Helpers that look up a mission display component afresh on each call, through the object indices
// held by missions, so a test can use them again after another load or task change without keeping
// stale pointers.
class MissionManager_displayTest : public MissionFixture
{
protected:
    std::vector<InstanceTransform>& Markers()
    {
        return Get<C_TransformInstance>(missions->taskWaypointsObject)->instances;
    }
    // Flattens the active flags in slot order, so one comparison covers the slots that must stay
    // hidden as well as those that must show.
    std::vector<bool> ShownMarkers()
    {
        std::vector<bool> out;
        for (const InstanceTransform& record : Markers()) out.push_back(record.active);
        return out;
    }
    std::string ProgressText() { return Get<C_Font>(missions->taskDefendTimerObject)->text; }
    C_SoundInstance& TransferVoice() { return *Get<C_SoundInstance>(missions->taskTransferObject); }
    C_Transfer& Beam() { return *Get<C_Transfer>(missions->taskTransferObject); }
    float Shake() { return Get<C_CameraFollow>("Character_Camera")->shake; }
    std::vector<int> Members(const char* group) { return Object(Index(group)).members; }
};
} // namespace

TEST_F(MissionManager_displayTest, TheSixDisplayObjectsAreMadeAtEveryLoad)
{
    Load("Level_Missions.json");
    for (const char* name :
         {"Task_UI", "Task_DefendTimer", "Task_Timer", "Task_Waypoints", "Task_Transfer", "Task_Location"})
    {
        const int index = Index(name);
        // Stops the test here when the name isn't found, because the next check indexes the object
        // list with this value and a negative index must not reach it.
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(Object(index).tag, "dontsave") << name;
    }
    EXPECT_EQ(missions->taskUiObject, Index("Task_UI"));
    EXPECT_EQ(missions->winScreenObject, Index("Task_WinScreen"));
    EXPECT_EQ(missions->markerColorGoal, Vec3(0.5f, 0.75f, 1.0f));
    EXPECT_EQ(missions->markerColorTarget, Vec3(1.0f, 0.5f, 0.2f));
    // The records and screens are checked after the level has started, so the hidden state is what
    // a player begins with and not just what loading left behind.
    engine.app->StartLevel();
    for (const InstanceTransform& record : Markers())
    {
        EXPECT_FALSE(record.active);
        EXPECT_EQ(record.scale, Vec3(20.0f, 20.0f, 0.0f));
    }
    for (const char* hidden : {"Task_WinScreen", "Task_FailScreen", "Task_DefendTimer", "Task_UI", "Task_Timer"})
        EXPECT_FALSE(Active(Index(hidden))) << hidden;
}

TEST_F(MissionManager_displayTest, MarkersFollowEachTaskTypeAndHideWhenItEnds)
{
    // Each task type is entered in turn. The kill list holds four names against three marker
    // records, and the closing timed task has no place or target to mark.
    StartWith(R"([
        { "name" : "w", "TaskPassType" : 1, "position" : [ 0, 0, 1000 ], "target" : "Character", "range" : 10 },
        { "name" : "k", "TaskPassType" : 2, "spawn" : false, "killObjects" : [ "Rock_A", "Swarm", "Rock_B", "Rock_C" ] },
        { "name" : "c", "TaskPassType" : 5, "convertObjects" : [ "Turret", "Station" ] },
        { "name" : "t", "TaskPassType" : 6, "duration" : 100 }
    ])");
    C_Billboard& look = *Get<C_Billboard>(missions->taskWaypointsObject);
    EXPECT_TRUE(Active(missions->taskWaypointsObject));
    EXPECT_EQ(look.color, missions->markerColorGoal);
    EXPECT_EQ(ShownMarkers(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Markers()[0].position, Vec3(0, 0, 1000));
    const SoundVoice& beacon = Get<C_SoundInstance>(missions->taskWaypointsObject)->voices[0];
    EXPECT_TRUE(beacon.pending);
    EXPECT_EQ(beacon.position, Vec3(0, 0, 1000));

    // Kill: no marker on the swarm; a fourth entry has no record left, and still counts.
    missions->NextTask();
    EXPECT_EQ(look.color, missions->markerColorTarget);
    // A marker's slot is its target's place in killObjects: Rock_A takes slot 0, Swarm leaves slot
    // 1 empty and Rock_B keeps slot 2 instead of moving down. Rock_C, at index 3, gets no marker.
    EXPECT_EQ(ShownMarkers(), (std::vector<bool>{true, false, true}));
    // Moving the rock after the task has begun shows that a marker tracks its target frame by
    // frame, not just from where the target stood at the start.
    Place("Rock_B", {7, 8, 9});
    Frames(1);
    EXPECT_EQ(Markers()[2].position, Vec3(7, 8, 9));
    for (const char* rock : {"Rock_A", "Rock_B"}) Object(Index(rock)).active = false;
    Object(Index("Swarm")).active = false;
    Frames(1);
    EXPECT_EQ(ShownMarkers(), (std::vector<bool>{false, false, false}));
    // No marker is left, yet the task goes on, because the unmarked Rock_C is still active.
    // Completion therefore must not be judged from the marker slots.
    EXPECT_EQ(missions->GetCurrentTaskName(), "k");
    Object(Index("Rock_C")).active = false;
    Frames(1);

    // Convert: each unconverted module's marker floats above it; a converted one has none.
    EXPECT_EQ(missions->GetCurrentTaskName(), "c");
    Frames(1);
    EXPECT_EQ(ShownMarkers(), (std::vector<bool>{true, true, false}));
    // Both markers share the height 2400 and differ in z alone, 500 for the first module and 900
    // for the second.
    EXPECT_EQ(Markers()[0].position, Vec3(0, 2400, 500));
    EXPECT_EQ(Markers()[1].position, Vec3(0, 2400, 900));
    // State 2 counts as converted: slot 0 goes dark on the next frame while slot 1 stays lit in
    // its own place.
    Get<C_ModuleTask>("Turret")->moduleState = 2;
    Frames(1);
    EXPECT_EQ(ShownMarkers(), (std::vector<bool>{false, true, false}));
    missions->NextTask();
    EXPECT_EQ(ShownMarkers(), (std::vector<bool>{false, false, false}));
}

TEST_F(MissionManager_displayTest, TheFlipBookRunsOnScaledTime)
{
    StartWith(R"([ { "name" : "t", "TaskPassType" : 6, "duration" : 100 } ])");
    // Half speed tells scaled from real time: unscaled, nine frames would reach 9 x 30 / 64 = 4.2
    // and show frame 4 instead of 2.
    engine.app->frameTimer->timeScale = 0.5f;
    Frames(10);
    // Each frame shows the frame reached before it: 9 x 30 x 0.5 / 64 = 2.1.
    const C_Billboard& look = *Get<C_Billboard>(missions->taskWaypointsObject);
    // Guards the indexing below, which needs a sprite entry for each marker record, hidden ones
    // included.
    ASSERT_GE(look.spriteFrames.size(), Markers().size());
    for (size_t i = 0; i < Markers().size(); ++i)
    {
        EXPECT_EQ(look.spriteAnimations[i], "Waypoint");
        EXPECT_EQ(look.spriteFrames[i], 2);
    }
    // The counter itself has already taken the tenth step, 10 x 30 x 0.5 / 64 = 2.34, so it runs
    // one step ahead of the frame on show.
    EXPECT_FLOAT_EQ(missions->markerFrame, 10.0f * 30.0f * 0.5f / 64.0f);
}

TEST_F(MissionManager_displayTest, DefendProgressAndTheResearchEffects)
{
    StartWith(R"([
        { "name" : "hold", "TaskPassType" : 4, "position" : [ 0, 0, 100 ], "target" : "Character", "range" : 50,
          "duration" : 10 },
        { "name" : "empty", "TaskPassType" : 4, "position" : [ 0, 0, 100 ], "target" : "Character", "range" : 50 },
        { "name" : "end" }
    ])");
    EXPECT_TRUE(Active(missions->taskDefendTimerObject));
    EXPECT_TRUE(Beam().emit);
    EXPECT_EQ(Beam().startPosition, Vec3(0, 0, 100));
    EXPECT_EQ(TransferVoice().voices[0].position, Vec3(0, 0, 100));
    EXPECT_FALSE(TransferVoice().voices[0].pending);

    Place("Character", {0, 0, 120});
    // The extra FRAME is used up by the single update that follows, leaving 2.5 of 10 seconds: (10
    // - 2.5) / 10 = 75%. At z 120 the ship is 20 from the centre, inside the range of 50, so the
    // time does run down.
    missions->taskList[0]->PassAs<TaskPassDefend>()->remaining = 2.5f + FRAME;
    Frames(1);
    EXPECT_EQ(ProgressText(), "75.00%");
    EXPECT_FALSE(Beam().reverse);
    EXPECT_EQ(TransferVoice().audioName, "ResearchingSound");
    EXPECT_TRUE(TransferVoice().voices[0].pending);
    EXPECT_EQ(Beam().endPosition, Vec3(0, 0, 120));

    // Now 400 from the centre and out of range: the beam turns round and the voice stops. Shake is
    // set to 3 first, so that finding 0 proves the update cleared it.
    Place("Character", {0, 0, 500});
    Get<C_CameraFollow>("Character_Camera")->shake = 3.0f;
    Frames(1);
    EXPECT_TRUE(Beam().reverse);
    EXPECT_FALSE(TransferVoice().voices[0].pending);
    EXPECT_FLOAT_EQ(Shake(), 0.0f);

    // A defend task of no duration shows itself done, never "nan%".
    missions->NextTask();
    Frames(1);
    EXPECT_EQ(ProgressText(), "100.00%");
    // Moving on to a task that isn't a defend task must take down both the progress text and the
    // beam.
    missions->NextTask();
    EXPECT_FALSE(Active(missions->taskDefendTimerObject));
    EXPECT_FALSE(Beam().emit);
}

TEST_F(MissionManager_displayTest, ConvertProgressShowsTheLastModuleBeingCaptured)
{
    StartWith(
        R"([ { "name" : "c", "TaskPassType" : 5, "convertObjects" : [ "Turret", "Station" ] }, { "name" : "end" } ])");
    Frames(1);
    EXPECT_FALSE(Active(missions->taskDefendTimerObject));
    C_ModuleTask& turret = *Get<C_ModuleTask>("Turret");
    // The task lists "Station", but the module whose progress counts for it sits on Station_Gate.
    C_ModuleTask& gate = *Get<C_ModuleTask>("Station_Gate");
    // Progress is captureTime over captureTimeMax, here 0.5 / 2 = 25%. The text was hidden a frame
    // earlier, when no capture was under way.
    turret.captureTime = 0.5f;
    turret.captureTimeMax = 2.0f;
    Frames(1);
    EXPECT_TRUE(Active(missions->taskDefendTimerObject));
    EXPECT_EQ(ProgressText(), "25.00%");
    // The gate comes later in the list, so its value replaces the turret's 25%, which is still
    // set. 3 / 2 would be 150%, and the text stops at 100%.
    gate.captureTime = 3.0f;
    gate.captureTimeMax = 2.0f;
    Frames(1);
    EXPECT_EQ(ProgressText(), "100.00%");
    // A zero maximum can't be divided by; with some capture time on the clock it reads as
    // complete.
    gate.captureTimeMax = 0.0f;
    gate.captureTime = 0.25f;
    Frames(1);
    EXPECT_EQ(ProgressText(), "100.00%");
}

TEST_F(MissionManager_displayTest, TheTaskTextAndThePauseTexts)
{
    // The text keeps two significant digits, not two decimals: 8.333 gives "8.3" and 33.33 gives
    // "33". A value of 100 needs three digits before the point, so it turns to exponent form,
    // "1e+02".
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{100.0 / 3.0, "33"}, {25.0 / 3.0, "8.3"}, {0.0, "0"},
                 {200.0 / 3.0, "67"}, {100.0 / 9.0, "11"}, {100.0, "1e+02"}};
    for (const auto& c : cases) EXPECT_EQ(FormatPrecision2(c.value), c.text);

    StartWith(R"([ { "name" : "a", "text" : "Fly" }, { "name" : "b", "text" : "Hold" }, { "name" : "c" } ])");
    // Completion counts the tasks before the current one: 0 of 3, 1 of 3 (33) and 2 of 3 (67).
    const char* shown[] = {"0 %", "33 %", "67 %"};
    const char* texts[] = {"Fly", "Hold", ""};
    for (int task = 0; task < 3; ++task)
    {
        EXPECT_EQ(Get<C_Font>("UI_PauseCompletion")->text, shown[task]);
        EXPECT_EQ(Get<C_Font>("UI_PauseMissionText")->text, texts[task]);
        EXPECT_EQ(Get<C_FontRandom>(missions->taskUiObject)->targetText, texts[task]);
        missions->NextTask();
    }

    // Shown again, the display types the current task's text from nothing.
    engine.app->StartLevel();
    C_FontRandom& typing = *Get<C_FontRandom>(missions->taskUiObject);
    // A count left over from earlier typing, so that 0 after showing the display again can come
    // only from a restart.
    typing.typedCount = 3;
    missions->SetTaskUiVisible(false);
    EXPECT_FALSE(Active(missions->taskUiObject));
    missions->SetTaskUiVisible(true);
    EXPECT_TRUE(Active(missions->taskUiObject));
    EXPECT_EQ(typing.typedCount, 0);
    EXPECT_EQ(typing.targetText, "Fly");
}

TEST_F(MissionManager_displayTest, TheBannerFadesInAndOutOnScaledTime)
{
    StartWith(R"([ { "name" : "t", "TaskPassType" : 6, "duration" : 100 } ])");
    C_UI& banner = *Get<C_UI>(missions->taskLocationObject);
    EXPECT_EQ(banner.spriteAnimation, "Level_Missions.json");
    EXPECT_EQ(banner.spriteFrame, 1);
    EXPECT_FLOAT_EQ(banner.alpha, 0.0f);
    engine.app->frameTimer->timeScale = 0.5f;
    struct Check
    {
        float scaled; // Banner seconds reached
        float alpha;
    };
    // The points fit linear fades of one banner second: in from 2.5 (at 2.75, alpha 0.25) and out
    // from 6.5 (at 6.75, alpha 0.75), with full alpha between them.
    const Check checks[] = {{2.0f, 0.0f},   {2.75f, 0.25f}, {3.5f, 1.0f}, {6.0f, 1.0f},
                            {6.75f, 0.75f}, {7.5f, 0.0f},   {9.0f, 0.0f}};
    // Carried across the checks, as the banner's own clock is. A frame adds 1/64 x 0.5 = 1/128,
    // which a float holds exactly, so the loop lands on each listed time without drift; the first
    // one takes 256 frames.
    float clock = 0.0f;
    for (const Check& c : checks)
    {
        SCOPED_TRACE(c.scaled);
        while (clock < c.scaled)
        {
            Frames(1);
            clock += FRAME * 0.5f;
        }
        EXPECT_FLOAT_EQ(missions->bannerClock, c.scaled);
        EXPECT_NEAR(banner.alpha, c.alpha, 1e-5f);
    }
}

TEST_F(MissionManager_displayTest, AnUnlockTaskRunsThePowerUpAndUnlocksWhenTheNextTaskStarts)
{
    // A duration of 0.0625 is four frames of 1/64, which the two steps of two frames below rely
    // on.
    StartWith(R"([
        { "name" : "before" },
        { "name" : "unlock", "TaskPassType" : 4, "position" : [ 0, 0, 100 ], "target" : "Character", "range" : 50,
          "duration" : 0.0625, "WeaponUnlock" : [ true, false, true, false ] },
        { "name" : "after", "TaskPassType" : 6, "duration" : 100 }
    ])");
    for (const char* group : {"EmitterGroupPowerUp", "EmitterGroupPowerUpFeed"})
    {
        for (const int member : Members(group))
        {
            // Group members need not be emitters, so a member without a particle component is
            // passed over here and in the loops below.
            const C_Particle* p = Get<C_Particle>(member);
            EXPECT_TRUE(!p || !p->bSpawning) << group;
        }
    }
    EXPECT_TRUE(Get<C_Mesh>("PowerUp")->hidden);

    // Out of range before the task starts, so no research is done while the opening state of the
    // power-up is checked.
    Place("Character", {0, 0, 500});
    missions->NextTask();
    for (const int member : Members("EmitterGroupPowerUpFeed"))
    {
        const C_Particle* p = Get<C_Particle>(member);
        if (!p) continue;
        EXPECT_TRUE(p->bSpawning);
        EXPECT_EQ(p->minColorStart, Vec3(0.75f, 0.75f, 1.0f));
        EXPECT_EQ(p->maxColorEnd, Vec3(0.75f, 0.75f, 1.0f));
    }
    for (const int member : Members("EmitterGroupPowerUp"))
    {
        const C_Particle* p = Get<C_Particle>(member);
        EXPECT_TRUE(!p || p->bSpawning);
    }
    EXPECT_FALSE(Get<C_Mesh>("PowerUp")->hidden);
    EXPECT_EQ(Get<C_Mesh>("PowerUp")->animationName, "Activate"); // After the feed's "Deactivate"

    // Researching the weapon shakes the camera and plays the unlock voice.
    Place("Character", {0, 0, 100});
    Frames(2);
    EXPECT_EQ(TransferVoice().audioName, "WeaponUnlock");
    EXPECT_FLOAT_EQ(Shake(), 4.0f);
    // Copied by value halfway through the research; the later comparison against it shows that the
    // unlock came with the task change and not at the start of the unlock task.
    const std::vector<bool> before = Get<C_Character>("Character")->wheel.unlockedWeapons;

    Frames(2);
    EXPECT_EQ(missions->GetCurrentTaskName(), "after");
    EXPECT_EQ(TransferVoice().audioName, "WeaponUnlockEnd");
    EXPECT_TRUE(TransferVoice().voices[0].pending);
    EXPECT_EQ(Get<C_Mesh>("PowerUp")->animationName, "Deactivate");
    EXPECT_FLOAT_EQ(Shake(), 0.0f);
    EXPECT_NE(Get<C_Character>("Character")->wheel.unlockedWeapons, before);
    EXPECT_EQ(Get<C_Character>("Character")->wheel.unlockedWeapons, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(SavedExists());

    // The crystal in front of the ship goes once it has shrunk away, not to hide the crosshair.
    Frames(1);
    EXPECT_FALSE(Get<C_Mesh>("PowerUp")->hidden);
    // Runs the mesh's animation to its end on its own. The mesh is hidden by the frame after that,
    // once the mission sees animationFinished.
    Get<C_Mesh>("PowerUp")->Update(2.0f);
    ASSERT_TRUE(Get<C_Mesh>("PowerUp")->animationFinished);
    Frames(1);
    EXPECT_TRUE(Get<C_Mesh>("PowerUp")->hidden);
}

TEST_F(MissionManager_displayTest, WeaponRewardsReadTheTaskAndTheOneBefore)
{
    StartWith(R"([
        { "name" : "a", "bNebulus" : true },
        { "name" : "b", "WeaponUnlock" : [ false, true, false, false ] },
        { "name" : "c" }
    ])");
    C_WeaponNebulus& nebulus = *Get<C_WeaponNebulus>("Character_WeaponMachineGun");
    nebulus.nebulusUnlocked = false;
    // With three tasks the valid indices are 0 to 2. Before the first, just past the end and far
    // beyond it, the call must neither grant nor save anything.
    for (const int outside : {-1, 3, 50})
    {
        missions->currentTask = outside;
        missions->ApplyWeaponUnlock();
        EXPECT_FALSE(nebulus.nebulusUnlocked) << outside;
        EXPECT_FALSE(SavedExists()) << outside;
    }
    // Task 1 carries no bNebulus, so the weapon granted here comes from task 0. Its own
    // WeaponUnlock list touches just the power-up mesh for now.
    missions->currentTask = 1;
    missions->ApplyWeaponUnlock();
    EXPECT_TRUE(nebulus.nebulusUnlocked);
    EXPECT_TRUE(missions->nebulusUnlocked);
    EXPECT_TRUE(SavedExists());
    EXPECT_EQ(Get<C_Mesh>("PowerUp")->animationName, "Deactivate"); // Task 1 is an unlock task

    // One task later the list from task 1 is applied, though task 2 has no reward of its own.
    missions->currentTask = 2;
    missions->ApplyWeaponUnlock();
    EXPECT_EQ(Get<C_Character>("Character")->wheel.unlockedWeapons, (std::vector<bool>{false, true, false, false}));
}

// The banner shows the sheet's row named after the level; a level without a row would show
// every name of the sheet stacked, so its banner stays hidden.
TEST_F(MissionManager_displayTest, TheBannerShowsOnlyForALevelItsSheetHasARowFor)
{
    for (const char* row : {"Level_Missions.json", "Level_Other.json"})
    {
        SCOPED_TRACE(row);
        SpriteSheet sheet;
        sheet.frameWidth = 512.0f;
        sheet.frameHeight = 64.0f;
        // One row of one frame, named after the loop value. The level loaded is the same both
        // times, so the first pass has a matching row and the second has none.
        sheet.animations.push_back(SpriteAnimation{row, {0.0f, 0.0f}, {512.0f, 64.0f}, 1});
        levels->spriteSheets["UI_Location.png"] = sheet;
        Load("Level_Missions.json");
        missions->ReadTasks(ParseJson(R"([ { "name" : "t", "TaskPassType" : 6, "duration" : 100 } ])"));
        // Set after Load, which makes the banner object, and before StartLevel, after which the
        // banner's visibility is checked. The name must equal the key the sheet was stored under.
        Get<C_UI>(missions->taskLocationObject)->texture = "UI_Location.png";
        engine.app->StartLevel();
        // Wrapping row in std::string compares the characters; two plain C strings would compare
        // their addresses.
        EXPECT_EQ(Active(missions->taskLocationObject), std::string(row) == "Level_Missions.json");
    }
}

// The markers hide with the task text (the pause and the ship's endings hide both) and come
// back with it only while the task places markers.
TEST_F(MissionManager_displayTest, TheMarkersHideWithTheTaskText)
{
    StartWith(R"([
        { "name" : "w", "TaskPassType" : 1, "position" : [ 0, 0, 1000 ], "target" : "Character", "range" : 10 },
        { "name" : "t", "TaskPassType" : 6, "duration" : 100 }
    ])");
    ASSERT_TRUE(Active(missions->taskWaypointsObject));
    missions->SetTaskUiVisible(false);
    EXPECT_FALSE(Active(missions->taskWaypointsObject));
    missions->SetTaskUiVisible(true);
    EXPECT_TRUE(Active(missions->taskWaypointsObject));
    EXPECT_EQ(ShownMarkers(), (std::vector<bool>{true, false, false}));
    // The timed task places no markers, so hiding and showing the text again must leave the marker
    // object inactive.
    missions->NextTask();
    missions->SetTaskUiVisible(false);
    missions->SetTaskUiVisible(true);
    EXPECT_FALSE(Active(missions->taskWaypointsObject));
}
