// The ship's mission-end banner, target markers and navigation arrows, on the fixture level
// under tests/fixtures/hud: the ship at the origin with its nose along +z, the main camera
// on it looking the same way, and enemies and task targets placed by each test.
#include <cmath>
#include <set>

#include "ShipFixture.h"
#include "audio/AudioManager.h"
#include "audio/C_SoundInstance.h"
#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_ModuleTask.h"
#include "enemies/C_Spawner.h"
#include "fixtures/game/MissionTasks.h"
#include "game/MissionManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"

namespace
{
// Step passed to the marker, arrow and whole-frame updates. The banner has its own step below,
// because 1/60 has no exact binary value and sums of it would round.
constexpr float FRAME = 1.0f / 60.0f;
constexpr float BANNER_STEP = 0.125f; // Seconds per banner frame: every clock sum stays exact

// The eight sector directions, in sector order: right of the nose going round clockwise
// seen from above, ending left of the nose.
const Vec3 SECTOR_DIRECTIONS[8] = {
    {100.0f, 0.0f, 1000.0f},   {1000.0f, 0.0f, 500.0f},   {1000.0f, 0.0f, -500.0f}, {100.0f, 0.0f, -1000.0f},
    {-100.0f, 0.0f, -1000.0f}, {-1000.0f, 0.0f, -500.0f}, {-1000.0f, 0.0f, 500.0f}, {-100.0f, 0.0f, 1000.0f},
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What the banner shows after a number of frames of BANNER_STEP.
struct BannerCheck
{
    // Counted from 1: the row for frame n is compared after the n-th UpdateMissionBanner call
    // since EndMission. What a call shows lags its clock by one step, so frame 1 still has a
    // closed banner and frame 2 shows 0.125 s of opening.
    int frame;
    float bannerX;    // The banner's x scale
    float shineX;     // The shine's x scale
    float shineAlpha; // Alphas of the shine, the text, both running lights and the banner
    float textAlpha;
    float lightAlpha;
    float bannerAlpha;
    float lightX; // The first running light's x (the second is its mirror)
    bool lightsOn;
    // missionOver is cleared in the frame where the light sweep ends, which is also the frame
    // where bannerFading turns on. The fade-out therefore runs with the mission flag already down.
    bool over;
    bool fading;
};

// Gives the tests a loaded level, a fixed camera view and helpers for the three displays. Banner
// tests go through EndMission and then BannerTo. Marker tests place objects or records and step
// MarkerFrames. Arrow tests need GiveControl and a current task before they call UpdateNavArrows.
// Apart from the last test, the ship's own methods are called directly, so nothing else moves
// between the calls.
class C_Character_hudTest : public ShipFixture
{
protected:
    void SetUp() override
    {
        ShipFixture::SetUp();
        // The root has to point at the hud fixtures before LoadAndStart is given the level by its
        // bare file name.
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/hud/";
        LoadAndStart("Level_Hud.json");
        // A 16:9 view from the ship along its nose.
        C_Camera* camera = engine.app->renderer->GetMainCamera();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // missing camera.
        ASSERT_NE(camera, nullptr);
        // Written straight into the camera because most tests never run the passes in which it
        // would work out its own view. The marker tests depend on this matrix to decide what is on
        // screen.
        camera->viewProjection = PerspectiveMatrix(60.0f, 16.0f / 9.0f, 1.0f)
                                     .Multiply(LookAtMatrix(Vec3(), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)));
        engine.app->frameTimer->timeScale = 1.0f;
        // Ties the swarm to the object that holds its members: tests move members by writing the
        // instance records of "Swarm Flock", while locks and kill tasks name "Swarm".
        Get<C_EnemyFlock>(Index("Swarm"))->flockObject = Index("Swarm Flock");
        // A swarm sleeps from its load until something starts it; here it is out already.
        Object(Index("Swarm")).active = true;
    }

    // The name must belong to an object of the level that has a C_Transform. The result is a
    // reference, so writing through it moves the object itself.
    C_Transform& TransformOf(const std::string& name) { return *Get<C_Transform>(Index(name)); }
    C_UI& UiOf(int object) { return *Get<C_UI>(object); }
    void Place(const std::string& name, const Vec3& at) { TransformOf(name).position = at; }

    // [Banner]
    void BannerFrames(int count, float timeScale = 1.0f)
    {
        // UpdateMissionBanner takes no step argument, so its clocks are driven through the frame
        // timer. Both values are set again on each call, which lets a held run be followed by a
        // normal one.
        engine.app->frameTimer->frameSeconds = BANNER_STEP;
        engine.app->frameTimer->timeScale = timeScale;
        for (int i = 0; i < count; ++i) Ship().UpdateMissionBanner();
        // Held frames are left out so that BannerTo still lines up with the banner's own clocks
        // after a freeze.
        if (timeScale != 0.0f) bannerFrame += count;
    }
    // Runs the banner at the normal speed up to frame, counted from the mission's end.
    void BannerTo(int frame) { BannerFrames(frame - bannerFrame); }
    // Sets the flags without running a frame, so the next update is frame 1. The result is stored
    // before missionOver goes up. The banner's own clocks are not reset, so a test ends one
    // mission and no more.
    void EndMission(bool won)
    {
        bannerFrame = 0;
        Ship().missionWon = won;
        Ship().missionOver = true;
    }

    void ExpectBanner(const BannerCheck& c)
    {
        const C_Character& ship = Ship();
        const auto scale = [this](int o) { return Get<C_Transform>(o)->scale; };
        const auto at = [this](int o) { return Get<C_Transform>(o)->position; };
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        // Sizes and positions run to hundreds or thousands of units and get a tolerance of 0.001.
        // Alphas lie between 0 and 1 and are held to 0.00001.
        EXPECT_NEAR(scale(ship.victoryBannerObject).x, c.bannerX, 1e-3f);
        EXPECT_NEAR(scale(ship.shinyLightObject).x, c.shineX, 1e-3f);
        EXPECT_NEAR(UiOf(ship.shinyLightObject).alpha, c.shineAlpha, 1e-5f);
        EXPECT_NEAR(UiOf(ship.victoryFontObject).alpha, c.textAlpha, 1e-5f);
        EXPECT_NEAR(UiOf(ship.runningLightObject).alpha, c.lightAlpha, 1e-5f);
        EXPECT_NEAR(UiOf(ship.runningLight2Object).alpha, c.lightAlpha, 1e-5f);
        EXPECT_NEAR(UiOf(ship.victoryBannerObject).alpha, c.bannerAlpha, 1e-5f);
        EXPECT_NEAR(at(ship.runningLightObject).x, c.lightX, 1e-3f);
        // One expected number covers both lights: at frame 8 of a won banner the first stands at
        // 262.5 and the second at -262.5.
        EXPECT_NEAR(at(ship.runningLight2Object).x, -c.lightX, 1e-3f);
        EXPECT_EQ(ship.banner.runningLightsMoving, c.lightsOn);
        EXPECT_EQ(Active(ship.runningLightObject), c.lightsOn);
        EXPECT_EQ(ship.missionOver, c.over);
        EXPECT_EQ(ship.banner.bannerFading, c.fading);
    }

    // [Markers]
    std::vector<InstanceTransform>& Markers() { return Get<C_TransformInstance>(Ship().targetMarkerObject)->instances; }
    // Slots are switched off rather than removed from the list, so the size of the list says
    // nothing about how many markers show.
    int ActiveMarkers()
    {
        return static_cast<int>(
            std::count_if(Markers().begin(), Markers().end(), [](const InstanceTransform& m) { return m.active; }));
    }
    void MarkerFrames(int count)
    {
        for (int i = 0; i < count; ++i) Ship().UpdateTargetMarkers(FRAME);
    }
    std::vector<InstanceTransform>& RecordsOf(const std::string& name)
    {
        return Get<C_TransformInstance>(Index(name))->instances;
    }
    // The index must already exist in the object's instance list: this overwrites the place and
    // flags of a record and does not add one. An active record that is also pending counts as
    // dying.
    void SetRecord(const std::string& name, int i, const Vec3& at, bool active, bool pending = false)
    {
        InstanceTransform& record = RecordsOf(name)[static_cast<size_t>(i)];
        record.position = at;
        record.active = active;
        record.pending = pending;
    }

    // [Arrows]
    void GiveControl()
    {
        Ship().controlEnabled = true;
        Ship().arrivalDone = true;
    }
    // Takes ownership of the task and makes it the whole list, so index 0 is the current one
    // whatever ran before.
    void SetTask(std::unique_ptr<MissionTask> task)
    {
        MissionManager& missions = *engine.app->missionManager;
        missions.taskList.clear();
        missions.taskList.push_back(std::move(task));
        missions.currentTask = 0;
    }
    // Returning the full set lets one comparison catch both a missing arrow and a leftover one
    // that should have been hidden.
    std::set<int> ActiveSectors()
    {
        std::set<int> out;
        for (int k = 0; k < 8; ++k)
        {
            if (Active(Ship().navMarkObjects[k])) out.insert(k);
        }
        return out;
    }
    C_Transform& SectorArrow(int k) { return *Get<C_Transform>(Ship().navMarkObjects[k]); }
    C_Transform& LargeArrow() { return *Get<C_Transform>(Ship().navArrowObject); }

    int bannerFrame = 0; // Banner frames run since the mission ended, held ones not counted
};

} // namespace

// [SECTION] Mission-end banner

TEST_F(C_Character_hudTest, AWonBannerOpensShinesSweepsCrossFadesAndFades)
{
    // Banner 800 wide opening over 0.3 s; shine 100 wide growing by 100 a frame up to 400;
    // running lights at 87.5 units a frame from frame 6, the sweep ending at frame 29.
    const BannerCheck checks[] = {
        {1, 0.0f, 100.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, false, true, false},
        {2, 800.0f * 0.125f / 0.3f, 100.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, false, true, false},
        {3, 800.0f * 0.25f / 0.3f, 200.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, false, true, false},
        {5, 800.0f, 400.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, false, true, false},
        {6, 800.0f, 400.0f, 1.0f, 0.0f, 1.0f, 1.0f, 87.5f, true, true, false},
        {8, 800.0f, 400.0f, 0.5f, 0.5f, 1.0f, 1.0f, 262.5f, true, true, false},
        {10, 800.0f, 400.0f, 0.0f, 1.0f, 1.0f, 1.0f, 437.5f, true, true, false},
        {28, 800.0f, 400.0f, 0.0f, 1.0f, 1.0f, 1.0f, 2012.5f, true, true, false},
        {29, 800.0f, 400.0f, 0.0f, 1.0f, 1.0f, 1.0f, 2100.0f, true, false, true},
        {31, 800.0f, 400.0f, 0.0f, 0.5f, 0.5f, 0.5f, 2100.0f, true, false, true},
        {33, 800.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2100.0f, true, false, false},
        {40, 800.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2100.0f, true, false, false},
    };
    C_Character& ship = Ship();
    EXPECT_FALSE(Active(ship.runningLightObject));
    EndMission(true);
    // The rows sample the run and BannerTo steps through the frames between them. The sweep covers
    // 24 frames, 6 to 29, and 24 * 87.5 = 2100. The cross-fade from shine to text takes four steps
    // of 0.125 s: text alpha is 0 at frame 6, 0.5 at frame 8 and 1 at frame 10. The fade-out has
    // the same length, from frame 29 to 33.
    for (const BannerCheck& check : checks)
    {
        BannerTo(check.frame);
        ExpectBanner(check);
        EXPECT_EQ(Active(ship.runningLight2Object), check.lightsOn);
    }
    EXPECT_EQ(UiOf(ship.victoryBannerObject).color, Vec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(UiOf(ship.victoryFontObject).spriteAnimation, "Won"); // The words' cell
    EXPECT_TRUE(ship.banner.crossfadeDone);
    EXPECT_FLOAT_EQ(Get<C_Transform>(ship.shinyLightObject)->scale.y, 80.0f);
}

TEST_F(C_Character_hudTest, ALostBannerIsDarkRedWithoutShineAndBlackLights)
{
    // No shine: the lights start in the frame the banner has opened, frame 3.
    const BannerCheck checks[] = {
        {2, 800.0f * 0.125f / 0.3f, 400.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, false, true, false},
        {3, 800.0f * 0.25f / 0.3f, 400.0f, 1.0f, 0.0f, 1.0f, 1.0f, 87.5f, true, true, false},
        {7, 800.0f, 400.0f, 0.0f, 1.0f, 1.0f, 1.0f, 437.5f, true, true, false},
        {25, 800.0f, 400.0f, 0.0f, 1.0f, 1.0f, 1.0f, 2012.5f, true, true, false},
        {26, 800.0f, 400.0f, 0.0f, 1.0f, 1.0f, 1.0f, 2100.0f, true, false, true},
        {30, 800.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2100.0f, true, false, false},
    };
    C_Character& ship = Ship();
    EndMission(false);
    // Without the shine everything from the lights on comes three frames earlier than in the won
    // run: start at 3 instead of 6, end at 26 instead of 29. At frame 3 the banner still shows
    // 666.7 of its 800, but its clock has reached 0.375 s, past the 0.3 s of the opening. The
    // shine keeps its width of 400 in these rows.
    for (const BannerCheck& check : checks)
    {
        BannerTo(check.frame);
        ExpectBanner(check);
        EXPECT_FALSE(Active(ship.shinyLightObject));
        EXPECT_EQ(UiOf(ship.victoryBannerObject).color, Vec3(0.6f, 0.0f, 0.0f));
        // The lights keep their white until the frame in which they start to run, and turn black
        // there. The hidden shine changes colour along with them.
        const Vec3 lights = check.frame >= 3 ? Vec3() : Vec3(1.0f, 1.0f, 1.0f);
        EXPECT_EQ(UiOf(ship.runningLightObject).color, lights);
        EXPECT_EQ(UiOf(ship.runningLight2Object).color, lights);
        EXPECT_EQ(UiOf(ship.shinyLightObject).color, lights);
        EXPECT_EQ(UiOf(ship.victoryFontObject).spriteAnimation, "Lost");
    }
}

TEST_F(C_Character_hudTest, ATimeScaleOfZeroHoldsTheBanner)
{
    C_Character& ship = Ship();
    // Collects the clocks as well as what they drive, so a clock that ran on behind an unchanged
    // picture would also show up as a difference.
    const auto snapshot = [&] {
        return std::vector<float>{ship.banner.bannerTime,
                                  ship.banner.runningLightsTime,
                                  ship.banner.fontFadeTime,
                                  ship.banner.shinyFadeTime,
                                  ship.banner.bannerFadeTime,
                                  Get<C_Transform>(ship.victoryBannerObject)->scale.x,
                                  Get<C_Transform>(ship.runningLightObject)->position.x,
                                  UiOf(ship.victoryFontObject).alpha,
                                  UiOf(ship.victoryBannerObject).alpha,
                                  UiOf(ship.runningLightObject).alpha};
    };
    EndMission(true);
    // Before the opening, during the sweep and the cross-fade, and during the fade-out.
    for (const int freezeAt : {0, 8, 30})
    {
        SCOPED_TRACE("frozen at frame " + std::to_string(freezeAt));
        // The freezes happen in one continuous run. After the hold at 0 one normal frame is run,
        // so the next call steps 7 frames to reach 8; after that hold, 21 frames lead from 9 to
        // 30.
        BannerTo(freezeAt);
        // The first held frame still shows what the last running frame's clocks reached.
        BannerFrames(1, 0.0f);
        const std::vector<float> before = snapshot();
        BannerFrames(10, 0.0f);
        EXPECT_EQ(snapshot(), before);
        // Shows that the hold ends with the time scale, and that the snapshot does contain values
        // that move at this stage.
        BannerFrames(1, 1.0f);
        EXPECT_NE(snapshot(), before);
    }
}

TEST_F(C_Character_hudTest, AWonBannerWithoutAShineStepNeverEnds)
{
    C_Character& ship = Ship();
    // With a zero step the shine stays at its starting width and cannot reach its full size, so
    // shiningDone stays false. The lights and the text wait for that flag, and missionOver is
    // cleared at the end of the sweep, so it stays set too. The opening does not depend on it and
    // still reaches 800.
    ship.banner.VB_ShiningScaleStep = Vec3();
    EndMission(true);
    BannerFrames(100);
    EXPECT_FALSE(ship.banner.shiningDone);
    EXPECT_TRUE(ship.missionOver);
    EXPECT_FALSE(Active(ship.runningLightObject));
    EXPECT_FLOAT_EQ(UiOf(ship.victoryFontObject).alpha, 0.0f);
    EXPECT_FLOAT_EQ(Get<C_Transform>(ship.victoryBannerObject)->scale.x, 800.0f);
}

// [SECTION] Target markers

TEST_F(C_Character_hudTest, EnemiesComingIntoViewTogetherAreMarkedOneAFrame)
{
    const Vec3 at[3] = {{0.0f, 0.0f, 5000.0f}, {1000.0f, 0.0f, 5000.0f}, {-1000.0f, 500.0f, 5000.0f}};
    Place("Enemy_A", at[0]);
    Place("Enemy_B", at[1]); // Tagged "EnemyFighter": a tag containing "Enemy" will do
    Place("Enemy_C", at[2]);
    const int enemies[3] = {Index("Enemy_A"), Index("Enemy_B"), Index("Enemy_C")};
    C_Character& ship = Ship();
    const C_SoundInstance& voices = *Get<C_SoundInstance>(ship.targetMarkerObject);
    for (int frame = 1; frame <= 4; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        MarkerFrames(1);
        // Three enemies are in view from the start, yet the list grows by one a frame. Frame 4
        // checks that nothing is added once they are all marked.
        const int marked = std::min(frame, 3);
        ASSERT_EQ(static_cast<int>(ship.markers.lockedTargets.size()), marked);
        EXPECT_EQ(ActiveMarkers(), marked);
        for (int k = 0; k < marked; ++k)
        {
            EXPECT_EQ(ship.markers.lockedTargets[static_cast<size_t>(k)].object, enemies[k]);
            // An instance of -1 means the target is the object itself. Swarm members carry the
            // index of their record instead.
            EXPECT_EQ(ship.markers.lockedTargets[static_cast<size_t>(k)].instance, -1);
            EXPECT_EQ(Markers()[static_cast<size_t>(k)].position, at[k]);
            // The voice with the marker's index is requested at the target's place in the frame
            // the marker appears.
            EXPECT_TRUE(voices.voices[static_cast<size_t>(k)].pending);
            EXPECT_EQ(voices.voices[static_cast<size_t>(k)].position, at[k]);
        }
    }
    // A new marker starts at 75 and eases a tenth of the way to 24 each frame after.
    ExpectVec3Near(Markers()[2].scale, Vec3(75.0f - 5.1f, 75.0f - 5.1f, 0.0f), 1e-4f);
    // Marker 1 is a frame older than marker 2 and has eased twice: 24 + 51 * 0.9 * 0.9 = 65.31,
    // against 69.9 after one easing.
    ExpectVec3Near(Markers()[1].scale, Vec3(24.0f + 51.0f * 0.81f, 24.0f + 51.0f * 0.81f, 0.0f), 1e-3f);
    EXPECT_FALSE(voices.voices[3].pending);
}

TEST_F(C_Character_hudTest, OnlyLiveEnemiesInFrontOnScreenAndInRangeAreMarked)
{
    struct Case
    {
        const char* name;
        Vec3 at;
        bool active;
        bool pending;
        const char* tag;
        bool muted;
        bool marked;
    };
    // At 5000 units ahead, a 60 degree view at 16:9 reaches at most about 5132 to the side and
    // 2887 up, so 6000 and 3500 fall outside it. The far case lies straight ahead, so distance
    // alone rules it out.
    const Case cases[] = {
        {"in view", {0.0f, 0.0f, 5000.0f}, true, false, "Enemy", false, true},
        {"behind", {0.0f, 0.0f, -5000.0f}, true, false, "Enemy", false, false},
        {"off the side", {6000.0f, 0.0f, 5000.0f}, true, false, "Enemy", false, false},
        {"above the screen", {0.0f, 3500.0f, 5000.0f}, true, false, "Enemy", false, false},
        {"beyond the lock range", {0.0f, 0.0f, 60000.0f}, true, false, "Enemy", false, false},
        {"inactive", {0.0f, 0.0f, 5000.0f}, false, false, "Enemy", false, false},
        {"pending", {0.0f, 0.0f, 5000.0f}, true, true, "Enemy", false, false},
        {"not an enemy", {0.0f, 0.0f, 5000.0f}, true, false, "Asteroid", false, false},
        {"voices muted", {0.0f, 0.0f, 5000.0f}, true, false, "Enemy", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This frame runs with the enemy as the previous case left it. After "in view" it is
        // locked again at once, and the two frames further down are then needed: the first drops
        // the entry, the second its marker.
        Ship().markers.lockedTargets.clear();
        MarkerFrames(1);
        GameObject& enemy = Object(Index("Enemy_A"));
        enemy.tag = c.tag;
        enemy.active = c.active;
        enemy.pendingDestroy = c.pending;
        Place("Enemy_A", c.at);
        // Muting the voices keeps the target from being locked at all, not just from being
        // announced.
        engine.app->audioManager->muteVoices = c.muted;
        MarkerFrames(2);
        EXPECT_EQ(Ship().markers.lockedTargets.size(), c.marked ? 1u : 0u);
        EXPECT_EQ(ActiveMarkers(), c.marked ? 1 : 0);
    }
}

TEST_F(C_Character_hudTest, AMarkedEnemyLeavingViewOrPlayLosesItsEntryThenItsMarker)
{
    struct Case
    {
        const char* name;
        Vec3 at;
        bool active;
        bool pending;
    };
    const Case cases[] = {
        {"goes behind", {0.0f, 0.0f, -5000.0f}, true, false},
        {"goes off screen", {9000.0f, 0.0f, 5000.0f}, true, false},
        {"becomes inactive", {0.0f, 0.0f, 5000.0f}, false, false},
        {"starts dying", {0.0f, 0.0f, 5000.0f}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& enemy = Object(Index("Enemy_A"));
        enemy.active = true;
        enemy.pendingDestroy = false;
        Place("Enemy_A", {0.0f, 0.0f, 5000.0f});
        MarkerFrames(1);
        ASSERT_EQ(Ship().markers.lockedTargets.size(), 1u);
        Place("Enemy_A", c.at);
        enemy.active = c.active;
        enemy.pendingDestroy = c.pending;
        MarkerFrames(1);
        // The entry goes in the frame the enemy is lost, but its marker is still lit then and is
        // switched off one frame later. A test that counts markers has to allow for that extra
        // frame.
        EXPECT_TRUE(Ship().markers.lockedTargets.empty());
        EXPECT_TRUE(Markers()[0].active);
        MarkerFrames(1);
        EXPECT_EQ(ActiveMarkers(), 0);
    }
}

TEST_F(C_Character_hudTest, ARangePruneHandsTheMarkerToTheNextTarget)
{
    Place("Enemy_A", {0.0f, 0.0f, 5000.0f});
    Place("Enemy_B", {1000.0f, 0.0f, 5000.0f});
    MarkerFrames(2);
    ASSERT_EQ(Ship().markers.lockedTargets.size(), 2u);

    // Still straight ahead and on screen, so only the distance can remove it. Unlike a target lost
    // from view, this one gives up its marker in the same frame: Enemy_B moves to slot 0 and slot
    // 1 goes dark.
    Place("Enemy_A", {0.0f, 0.0f, 60000.0f});
    MarkerFrames(1);
    ASSERT_EQ(Ship().markers.lockedTargets.size(), 1u);
    EXPECT_EQ(Ship().markers.lockedTargets[0].object, Index("Enemy_B"));
    EXPECT_TRUE(Markers()[0].active);
    EXPECT_EQ(Markers()[0].position, Vec3(1000.0f, 0.0f, 5000.0f));
    EXPECT_FALSE(Markers()[1].active);

    // The marker keeps following the target it took over.
    Place("Enemy_B", {500.0f, 200.0f, 4000.0f});
    MarkerFrames(3);
    EXPECT_TRUE(Markers()[0].active);
    EXPECT_EQ(Markers()[0].position, Vec3(500.0f, 200.0f, 4000.0f));
    EXPECT_EQ(ActiveMarkers(), 1);
}

TEST_F(C_Character_hudTest, SwarmMembersAreMarkedOneByOneAndModulesRaised)
{
    const Vec3 turret(-1000.0f, 0.0f, 5000.0f);
    Place("Turret", turret);
    SetRecord("Swarm Flock", 0, {0.0f, 0.0f, 5000.0f}, true);
    SetRecord("Swarm Flock", 1, {100.0f, 0.0f, 5000.0f}, false);
    SetRecord("Swarm Flock", 2, {200.0f, 0.0f, 5000.0f}, true, true);
    // The swarm's own object sits in view too: only its members count.
    Place("Swarm", {-200.0f, 0.0f, 5000.0f});

    MarkerFrames(1);
    ASSERT_EQ(Ship().markers.lockedTargets.size(), 1u);
    EXPECT_EQ(Markers()[0].position, turret);
    MarkerFrames(1);
    // A module's marker first appears at the module's own place and is raised by 2400 from its
    // second frame on.
    EXPECT_EQ(Markers()[0].position, turret + Vec3(0.0f, 2400.0f, 0.0f));
    ASSERT_EQ(Ship().markers.lockedTargets.size(), 2u);
    // The entry names the swarm, not the flock object that stores the records, and the instance
    // picks the record. Record 1 is inactive and record 2 is dying, so the three extra frames
    // below add nothing.
    EXPECT_EQ(Ship().markers.lockedTargets[1].object, Index("Swarm"));
    EXPECT_EQ(Ship().markers.lockedTargets[1].instance, 0);
    MarkerFrames(3);
    EXPECT_EQ(Ship().markers.lockedTargets.size(), 2u);

    SetRecord("Swarm Flock", 0, {300.0f, 100.0f, 4000.0f}, true);
    MarkerFrames(1);
    EXPECT_EQ(Markers()[1].position, Vec3(300.0f, 100.0f, 4000.0f));
    SetRecord("Swarm Flock", 0, {300.0f, 100.0f, 4000.0f}, false);
    MarkerFrames(1);
    EXPECT_EQ(Ship().markers.lockedTargets.size(), 1u);
}

// [SECTION] Navigation arrows

TEST_F(C_Character_hudTest, EachDirectionShowsTheArrowOfItsSector)
{
    struct Case
    {
        const char* name;
        Vec3 direction;
        int arrow; // -1: none
    };
    // In the two high cases the target is about 84.3 degrees off the nose, since 100 / 1010 is
    // about 0.099. That is within what sector 0 accepts and well past the 45 degrees of sector 7.
    const Case cases[] = {
        {"ahead, a little right", SECTOR_DIRECTIONS[0], 0},
        {"ahead, far right", SECTOR_DIRECTIONS[1], 1},
        {"behind, far right", SECTOR_DIRECTIONS[2], 2},
        {"behind, a little right", SECTOR_DIRECTIONS[3], 3},
        {"behind, a little left", SECTOR_DIRECTIONS[4], 4},
        {"behind, far left", SECTOR_DIRECTIONS[5], 5},
        {"ahead, far left", SECTOR_DIRECTIONS[6], 6},
        {"ahead, a little left", SECTOR_DIRECTIONS[7], 7},
        {"straight behind", {0.0f, 0.0f, -1000.0f}, 4},
        {"straight ahead", {0.0f, 0.0f, 1000.0f}, -1},
        // Sector 0 takes any angle from the nose; its mirror, sector 7, only up to 45 degrees.
        {"high up, a little right", {100.0f, 1000.0f, 100.0f}, 0},
        {"high up, a little left", {-100.0f, 1000.0f, 100.0f}, -1},
    };
    GiveControl();
    SetTask(KillTask({Index("Enemy_A")}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The ship stands at the origin, so the target's place is also the direction to it, and
        // the expected rotation can be taken from the same vector.
        Place("Enemy_A", c.direction);
        Ship().UpdateNavArrows(FRAME);
        EXPECT_EQ(ActiveSectors(), c.arrow < 0 ? std::set<int>{} : std::set<int>{c.arrow});
        if (c.arrow >= 0) ExpectVec3Near(SectorArrow(c.arrow).rotation, DirectionToEuler(c.direction));
        EXPECT_FALSE(Active(Ship().navArrowObject));
    }
}

TEST_F(C_Character_hudTest, TheLargeArrowCirclesTheCrosshairTowardsTheGoal)
{
    const Mat4 tilt = EulerToMatrix(Vec3(5.0f, 0.0f, 0.0f));
    struct Case
    {
        int type;
        Vec3 goal;
        bool shown;
        Vec3 side; // The unit direction on the ring before the tilt
    };
    // The ring uses the goal's direction with its height dropped: (-3000, 500, -3000) becomes
    // (-0.707, 0, -0.707), which is tilted and then scaled to 300. The arrow's rotation keeps the
    // height and points along the full direction. Type 6 stands for a task without a large arrow.
    const Case cases[] = {
        {TASK_PASS_WAYPOINT, {0.0f, 0.0f, 5000.0f}, true, {0.0f, 0.0f, 1.0f}},
        {TASK_PASS_RACE, {5000.0f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}},
        {TASK_PASS_DEFEND, {-3000.0f, 500.0f, -3000.0f}, true, Vec3(-1.0f, 0.0f, -1.0f).Normalize()},
        {6, {0.0f, 0.0f, 5000.0f}, false, {}},
    };
    GiveControl();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type));
        SetTask(GoalTask(c.type, c.goal));
        Ship().UpdateNavArrows(FRAME);
        EXPECT_EQ(Active(Ship().navArrowObject), c.shown);
        EXPECT_TRUE(ActiveSectors().empty());
        if (!c.shown) continue;
        ExpectVec3Near(Get<C_Mount>(Ship().navArrowObject)->positionOffset, tilt.TransformDirection(c.side) * 300.0f,
                       1e-3f);
        ExpectVec3Near(LargeArrow().rotation, DirectionToEuler(c.goal));
    }
}

TEST_F(C_Character_hudTest, NoArrowWithoutControlOrACurrentTask)
{
    struct Case
    {
        const char* name;
        bool control;
        bool arrived;
        int currentTask;
    };
    const Case cases[] = {
        {"with control", true, true, 0},        {"mission over", false, true, 0},
        {"still arriving", true, false, 0},     {"before the first task", true, true, -1},
        {"after the last task", true, true, 2},
    };
    // Appended rather than set through SetTask, so the indices 0, 1 and 2 used below rely on the
    // level starting with an empty task list.
    engine.app->missionManager->taskList.push_back(KillTask({Index("Enemy_A")}));
    engine.app->missionManager->taskList.push_back(GoalTask(TASK_PASS_WAYPOINT, Vec3(0.0f, 0.0f, 5000.0f)));
    Place("Enemy_A", SECTOR_DIRECTIONS[0]);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const int task : {0, 1})
        {
            // A frame with control first, so that there is something to hide.
            GiveControl();
            engine.app->missionManager->currentTask = task;
            Ship().UpdateNavArrows(FRAME);
            ASSERT_TRUE(Active(Ship().navArrowObject) || Active(Ship().navMarkObjects[0]));

            Ship().controlEnabled = c.control;
            Ship().arrivalDone = c.arrived;
            // A case index of 0 means a valid task and is replaced by the one being tried. The
            // values -1 and 2 lie outside the two-entry list and are used as they are.
            engine.app->missionManager->currentTask = c.currentTask < 0 || c.currentTask > 1 ? c.currentTask : task;
            Ship().UpdateNavArrows(FRAME);
            const bool shown = c.control && c.arrived && c.currentTask == 0;
            EXPECT_EQ(Active(Ship().navArrowObject), shown && task == 1);
            EXPECT_EQ(ActiveSectors().size(), shown && task == 0 ? 1u : 0u);
        }
    }
}

TEST_F(C_Character_hudTest, AKillTaskPointsAtLiveSpawnedObjectsSwarmMembersAndTheTargetItself)
{
    const Vec3* d = SECTOR_DIRECTIONS;
    C_Spawner& portal = *Get<C_Spawner>(Index("Portal"));
    portal.spawnObjects = {Index("Portal_0"), Index("Portal_1")};
    Place("Portal", d[7]); // The spawner's own place is not a target
    Place("Portal_0", d[1]);
    SetRecord("Portal_0", 0, d[0], true);
    SetRecord("Portal_0", 1, d[7], false);
    Place("Portal_1", d[2]);
    Object(Index("Portal_1")).active = false;
    SetRecord("Swarm Flock", 0, d[3], true);
    SetRecord("Swarm Flock", 1, d[4], false);
    SetRecord("Swarm Flock", 2, d[6], true, true);
    Place("Swarm", {0.0f, 0.0f, -1000.0f}); // Sector 4 if the swarm's own object counted
    Place("Enemy_A", d[5]);
    Place("Enemy_B", d[6]);
    Object(Index("Enemy_B")).active = false;

    GiveControl();
    SetTask(KillTask({Index("Portal"), Index("Swarm"), Index("Enemy_A"), Index("Enemy_B")}));
    Ship().UpdateNavArrows(FRAME);
    // Portal_0 counts twice, as an object in sector 1 and through its live record in sector 0. A
    // wrongly counted target would light a sector of its own: 2 for the inactive Portal_1, 4 for
    // the swarm's object or its inactive member, 6 for the dying member or Enemy_B, 7 for the
    // portal's place or the inactive record.
    EXPECT_EQ(ActiveSectors(), (std::set<int>{0, 1, 3, 5}));

    // A target that is itself gone takes everything it holds with it.
    Object(Index("Portal")).pendingDestroy = true;
    Ship().UpdateNavArrows(FRAME);
    EXPECT_EQ(ActiveSectors(), (std::set<int>{3, 5}));
}

TEST_F(C_Character_hudTest, AConvertTaskPointsAtTheModulesStillToConvert)
{
    const Vec3* d = SECTOR_DIRECTIONS;
    Place("Turret", d[0]);
    Place("Station", d[1]); // The group root holds no module itself
    Place("Station_Dock", d[3]);
    Place("Station_Gate", d[4]);
    Place("Station_Hull", d[5]);
    // State 1 still counts as waiting for conversion and keeps its arrow, while state 2 is done
    // and loses it. The group is followed through its members, so the root's place in sector 1
    // must stay dark.
    Get<C_ModuleTask>(Index("Station_Dock"))->moduleState = 1;
    Get<C_ModuleTask>(Index("Station_Gate"))->moduleState = 2;
    ASSERT_EQ(Object(Index("Station")).members.size(), 3u);

    GiveControl();
    SetTask(ConvertTask({Index("Turret"), Index("Station")}));
    Ship().UpdateNavArrows(FRAME);
    EXPECT_EQ(ActiveSectors(), (std::set<int>{0, 3}));

    Get<C_ModuleTask>(Index("Turret"))->moduleState = 2;
    Ship().UpdateNavArrows(FRAME);
    EXPECT_EQ(ActiveSectors(), (std::set<int>{3}));
}

TEST_F(C_Character_hudTest, NoNaNWithTheShipOnItsGoalOrAtTheEdgeOfRounding)
{
    GiveControl();
    const Vec3 rotation = LargeArrow().rotation;
    const Vec3 offset = Get<C_Mount>(Ship().navArrowObject)->positionOffset;
    // With the goal on the ship the direction has zero length and cannot be normalized. The arrow
    // is hidden, and its rotation and offset keep their former values instead of taking on NaN.
    SetTask(GoalTask(TASK_PASS_WAYPOINT, TransformOf("Character").position));
    Ship().UpdateNavArrows(FRAME);
    EXPECT_FALSE(Active(Ship().navArrowObject));
    EXPECT_EQ(LargeArrow().rotation, rotation);
    EXPECT_EQ(Get<C_Mount>(Ship().navArrowObject)->positionOffset, offset);

    SetTask(KillTask({Index("Enemy_A")}));
    Place("Enemy_A", TransformOf("Character").position);
    Ship().UpdateNavArrows(FRAME);
    EXPECT_TRUE(ActiveSectors().empty());

    // A target exactly along the ship's side axis, whose quotient rounds to just above 1:
    // held at 1 it is straight to the side, in sector 1.
    C_Transform& ship = TransformOf("Character");
    ship.axisX = Vec3(0.0f, 0.1f, 1.5f);
    ship.axisZ = Vec3(1.0f, 0.0f, 0.0f);
    // Checks the premise of the rest of the test. If the quotient did not round above 1 here, the
    // steps below would pass without reaching the case where an unclamped acos returns NaN.
    ASSERT_GT(Dot(ship.axisX, ship.axisX * 3.0f) / (Length(ship.axisX) * Length(ship.axisX * 3.0f)), 1.0f);
    Place("Enemy_A", ship.axisX * 3.0f);
    Ship().UpdateNavArrows(FRAME);
    EXPECT_EQ(ActiveSectors(), std::set<int>{1});
    EXPECT_TRUE(Finite(SectorArrow(1).rotation));

    SetTask(GoalTask(TASK_PASS_WAYPOINT, ship.axisX * 3.0f));
    Ship().UpdateNavArrows(FRAME);
    EXPECT_TRUE(Active(Ship().navArrowObject));
    EXPECT_TRUE(Finite(Get<C_Mount>(Ship().navArrowObject)->positionOffset));
    EXPECT_TRUE(Finite(LargeArrow().rotation));
}

// [SECTION] In the frame step

TEST_F(C_Character_hudTest, TheFrameStepMarksEnemiesInViewAndHoldsWhilePaused)
{
    // The main camera works out its own view in the passes from here on.
    engine.app->renderer->GetMainCamera()->viewProjection = Mat4();
    Place("Enemy_A", {0.0f, 0.0f, 5000.0f});
    for (int i = 0; i < 2; ++i) om->Update(FRAME);
    ASSERT_EQ(Ship().markers.lockedTargets.size(), 1u);
    EXPECT_EQ(Ship().markers.lockedTargets[0].object, Index("Enemy_A"));

    engine.app->run.paused = true;
    // The banner clock reads the frame timer and not the argument of Update, so the timer gets the
    // same step.
    engine.app->frameTimer->frameSeconds = FRAME;
    Place("Enemy_C", {0.0f, 500.0f, 5000.0f});
    EndMission(true);
    for (int i = 0; i < 3; ++i) om->Update(FRAME);
    EXPECT_EQ(Ship().markers.lockedTargets.size(), 1u);
    EXPECT_FLOAT_EQ(Ship().banner.bannerTime, 0.0f);

    engine.app->run.paused = false;
    om->Update(FRAME);
    EXPECT_EQ(Ship().markers.lockedTargets.size(), 2u);
    // Exactly one step has been added: the three paused updates are not made up for afterwards.
    // The second enemy, placed during the pause, is likewise locked in this first running step.
    EXPECT_FLOAT_EQ(Ship().banner.bannerTime, FRAME);
}
