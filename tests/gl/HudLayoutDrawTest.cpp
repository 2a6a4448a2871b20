// The heads-up display of the shipped mission test level, drawn through the real frame on a
// real context (Xvfb, Mesa's software renderer) once the ship's arrival is over: the typed
// task text draws apart from the status bars, the progress text and the location banner, and
// the progress text draws whole beside it; the mission-end banner draws apart from the
// location banner, and a hit reddens the screen's edges; once the game is paused nothing of
// the HUD, the target and task markers included, draws over the pause screen, and the options
// over it stand on a dark panel. Each element's ink is what changes against a frame without it.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "InkBox.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "game/MissionManager.h"
#include "game/PauseFlow.h"
#include "graphics/C_Font.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/CollisionManager.h"
#include "platform/PlatformTypes.h"
#include "ship/C_Character.h"

namespace
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 360;
constexpr float DT = 1.0f / 60.0f;
constexpr int ARRIVAL_FRAME_LIMIT = 60 * 30;
constexpr int TYPING_FRAMES = 240;   // The task text is typed out by then
constexpr int CHANGED = 60;          // Summed channel difference that counts as ink
constexpr int HUD_ROWS = HEIGHT / 2; // The bars and the task text stand in the upper half
constexpr int FLICKER = 20;          // Pixels the engine's sparks change from frame to frame
constexpr int SHIP_ROW = 232;        // The ship and its engine's sparks draw from here down
const char* const BARS[] = {"HealthBar", "HealthBarBack", "EnergyBar", "EnergyBarBack", "ShieldBar", "ShieldBarBack"};

class HudLayoutDraw : public testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([](const std::string&) {});
        ASSERT_TRUE(gl.Open());
        engine.StartApplication();
        om = engine.app->objectManager.get();
        renderer = engine.app->renderer.get();
        LevelManager* levels = engine.app->levelManager.get();
        levels->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        scratch = MakeTempFolder("caldrune-hud-");
        levels->documentsFolder = scratch + "/Documents/Caldrune/";
        levels->LoadConfig();
        levels->LoadAnimationList();
        renderer->InitGraphics();
        ASSERT_TRUE(renderer->IsInitialized());
        // The cursor rests at the screen's centre: the mouse look leaves the ship straight.
        gl.window.screenWidthOverride = 1280;
        gl.window.screenHeightOverride = 720;
        engine.app->inputManager->screenCursorX = 640;
        engine.app->inputManager->screenCursorY = 360;
        engine.app->run.levelFile = "Level_MissionTest.json";
        engine.app->LoadLevel();
        engine.app->StartLevel();
        // The level's fade-in ends at once: its black overlay would hide the scene.
        engine.app->fadeInClock = engine.app->fadeInDuration;
        engine.app->UpdateFadeIn();
        ship = om->FindComponentOf<C_Character>("Character");
        ASSERT_NE(ship, nullptr);
        // The arrival without drawing, then the task text typed out.
        for (int i = 0; i < ARRIVAL_FRAME_LIMIT && !(ship->arrivalDone && ship->controlEnabled); ++i) Update();
        ASSERT_TRUE(ship->arrivalDone && ship->controlEnabled) << "the arrival never ended";
        for (int i = 0; i < TYPING_FRAMES; ++i) Update();
    }

    void TearDown() override
    {
        renderer->ReleaseGraphics();
        std::filesystem::remove_all(scratch);
        Console::SetSink({});
    }

    void Update()
    {
        engine.app->collisionManager->Update();
        om->Update(DT);
    }

    // One frame drawn, read back.
    std::vector<unsigned char> Draw()
    {
        Update();
        renderer->RenderFrame(DT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        return ReadFrame(WIDTH, HEIGHT);
    }

    // Escape as the player presses it: pauses, or resumes a paused game.
    void PressEscape()
    {
        InputManager* input = engine.app->inputManager.get();
        input->OnKeyDown(VK_ESCAPE);
        engine.app->pauseFlow->HandleGlobalInput();
        input->OnKeyUp(VK_ESCAPE);
    }

    void SetActive(const char* name, bool active)
    {
        GameObject* o = om->FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        o->active = active;
    }

    // The box of the pixels that differ between two frames, in the rows above maxRow (the
    // ship's engine flickers below).
    static InkBox Changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int maxRow = HEIGHT)
    {
        std::vector<unsigned char> difference(a.size(), 0);
        for (size_t i = 0; i + 3 < a.size(); i += 4)
        {
            if (HEIGHT - 1 - int(i / 4 / WIDTH) >= maxRow) continue;
            int sum = 0;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a[i + c]) - int(b[i + c]));
            if (sum > CHANGED) difference[i] = 255;
        }
        return FindInk(difference, WIDTH, HEIGHT);
    }

    static bool Overlap(const InkBox& a, const InkBox& b)
    {
        return a.pixels && b.pixels && a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    }

    HeadlessEngine engine;
    GlWindow gl{WIDTH, HEIGHT};
    ObjectManager* om = nullptr;
    Renderer* renderer = nullptr;
    C_Character* ship = nullptr;
    std::string scratch;
};
} // namespace

TEST_F(HudLayoutDraw, TaskTextAndStatusBarsDoNotOverlap)
{
    const auto showBars = [&](bool shown) {
        for (const char* bar : BARS) SetActive(bar, shown);
    };
    showBars(false);
    SetActive("Task_UI", false);
    const std::vector<unsigned char> neither = Draw();
    SetActive("Task_UI", true);
    const InkBox text = Changed(Draw(), neither, HUD_ROWS);
    SetActive("Task_UI", false);
    showBars(true);
    const InkBox bars = Changed(Draw(), neither, HUD_ROWS);

    ASSERT_GT(text.pixels, 0) << "no task text drawn";
    ASSERT_GT(bars.pixels, 0) << "no status bars drawn";
    EXPECT_FALSE(Overlap(text, bars)) << "text " << text.left << "," << text.top << " - " << text.right << ","
                                      << text.bottom << "; bars " << bars.left << "," << bars.top << " - " << bars.right
                                      << "," << bars.bottom;
}

// The progress text and the location banner each draw apart from the task text, and the
// progress text draws whole beside it: a quad of the same depth drawn first hides what lies
// behind its clear texels.
TEST_F(HudLayoutDraw, ProgressTextAndBannerDrawWholeApartFromTheTaskText)
{
    C_Font* progress = om->GetComponentOf<C_Font>(engine.app->missionManager->taskDefendTimerObject);
    C_UI* banner = om->GetComponentOf<C_UI>(engine.app->missionManager->taskLocationObject);
    ASSERT_TRUE(progress && banner);
    progress->SetText("75.00%");
    banner->alpha = 1.0f;
    const auto show = [&](bool text, bool progressShown, bool bannerShown) {
        SetActive("Task_UI", text);
        om->GetObject(engine.app->missionManager->taskDefendTimerObject)->active = progressShown;
        om->GetObject(engine.app->missionManager->taskLocationObject)->active = bannerShown;
        return Draw();
    };
    const std::vector<unsigned char> none = show(false, false, false);
    const InkBox text = Changed(show(true, false, false), none, HUD_ROWS);
    const InkBox progressAlone = Changed(show(false, true, false), none, HUD_ROWS);
    const InkBox bannerAlone = Changed(show(false, false, true), none, SHIP_ROW);
    const std::vector<unsigned char> textOnly = show(true, false, false);
    const InkBox progressBesideText = Changed(show(true, true, false), textOnly, HUD_ROWS);

    ASSERT_GT(text.pixels, 0);
    ASSERT_GT(progressAlone.pixels, 0);
    ASSERT_GT(bannerAlone.pixels, 0);
    EXPECT_FALSE(Overlap(text, progressAlone));
    EXPECT_FALSE(Overlap(text, bannerAlone));
    EXPECT_EQ(progressBesideText.Height(), progressAlone.Height()) << "the progress text is cut";
    EXPECT_NEAR(progressBesideText.pixels, progressAlone.pixels, FLICKER);
}

// A mission that ends within the level's first eight seconds (the countdown test level's
// does) shows its end banner while the location banner still stands: they draw apart.
TEST_F(HudLayoutDraw, TheMissionEndBannerDrawsApartFromTheLocationBanner)
{
    const int location = engine.app->missionManager->taskLocationObject;
    C_UI* locationUi = om->GetComponentOf<C_UI>(location);
    ASSERT_NE(locationUi, nullptr);
    locationUi->alpha = 1.0f;
    // Lost, so there is no shine to wait for: open, cross-faded to the text, lights sweeping.
    ship->missionWon = false;
    ship->missionOver = true;
    engine.app->frameTimer->frameSeconds = DT;
    for (int i = 0; i < 60; ++i) Update();
    ASSERT_TRUE(ship->banner.crossfadeDone);
    const int pieces[] = {ship->victoryBannerObject, ship->shinyLightObject, ship->runningLightObject,
                          ship->runningLight2Object, ship->victoryFontObject};
    const auto show = [&](bool endBanner, bool locationBanner) {
        for (const int piece : pieces) om->GetObject(piece)->active = endBanner;
        om->GetObject(location)->active = locationBanner;
        return Draw();
    };
    const std::vector<unsigned char> neither = show(false, false);
    const InkBox endBanner = Changed(show(true, false), neither, SHIP_ROW);
    const InkBox locationBanner = Changed(show(false, true), neither, SHIP_ROW);

    ASSERT_GT(endBanner.pixels, 0) << "no mission-end banner drawn";
    ASSERT_GT(locationBanner.pixels, 0) << "no location banner drawn";
    EXPECT_FALSE(Overlap(endBanner, locationBanner))
        << "end banner rows " << endBanner.top << " - " << endBanner.bottom << "; location banner rows "
        << locationBanner.top << " - " << locationBanner.bottom;
}

// A hit reddens the screen towards its edges: the overlay draws over the scene's picture.
TEST_F(HudLayoutDraw, AHitReddensTheScreenEdges)
{
    const std::vector<unsigned char> unhit = Draw();
    for (int i = 0; i < 5; ++i)
    {
        ship->contacts.damageFlash = true;
        Update();
    }
    const C_UI* feedback = om->GetComponentOf<C_UI>(ship->damageFeedbackObject);
    ASSERT_NE(feedback, nullptr);
    ASSERT_GT(feedback->alpha, 0.9f);
    const std::vector<unsigned char> hit = Draw();
    // The left edge's column, top to bottom: redder than before the hit.
    long redder = 0;
    for (int row = 0; row < HEIGHT; ++row)
    {
        const size_t at = static_cast<size_t>(row) * WIDTH * 4;
        redder += (int(hit[at]) - int(hit[at + 1])) - (int(unhit[at]) - int(unhit[at + 1]));
    }
    EXPECT_GT(redder, 40L * HEIGHT) << "no red at the screen's edge after a hit";
}

TEST_F(HudLayoutDraw, NothingOfTheHudDrawsOverThePauseScreen)
{
    // A target marker and a task marker in turn on the ship's nose, where the marker
    // billboards draw without a depth test, then the pause as Escape brings it.
    const C_Transform* ship3d = om->FindComponentOf<C_Transform>("Character");
    const struct
    {
        const char* what;
        int object;
    } cases[] = {{"target marker", ship->targetMarkerObject}, {"task marker", om->FindObjectIndex("Task_Waypoints")}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        C_TransformInstance* markers = om->GetComponentOf<C_TransformInstance>(c.object);
        ASSERT_TRUE(markers && !markers->instances.empty());
        InstanceTransform& marker = markers->instances[0];
        marker.active = true;
        marker.position = ship3d->position + ship3d->axisZ * 400.0f;
        marker.scale = Vec3(200.0f, 200.0f, 1.0f);
        om->GetObject(c.object)->active = true;
        PressEscape();
        ASSERT_TRUE(engine.app->run.paused);

        for (int i = 0; i < 5; ++i) Draw();
        const std::vector<unsigned char> withMarker = Draw();
        marker.active = false;
        const std::vector<unsigned char> without = Draw();
        const InkBox leak = Changed(withMarker, without);
        EXPECT_LT(leak.pixels, FLICKER) << "the marker draws over the pause screen at " << leak.left << "," << leak.top
                                        << " - " << leak.right << "," << leak.bottom;
        // The same marker with the HUD shown does draw here: the view holds it.
        marker.active = true;
        ship->SetHUDVisible(true);
        om->GetObject(c.object)->active = true;
        EXPECT_GT(Changed(Draw(), without).pixels, 10 * FLICKER) << "neither HUD nor marker in view";
        marker.active = false;
        PressEscape();
        ASSERT_FALSE(engine.app->run.paused);
    }
}

// The options opened from the pause screen stand on a dark panel: a bright marker far behind
// their middle shows through dimmed to a fifth at most.
TEST_F(HudLayoutDraw, TheOptionsOverThePauseStandOnADarkPanel)
{
    const GameObject* panel = om->FindObject("UI_OptionsBacking");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->active) << "the panel shows in play";
    PressEscape();
    ASSERT_TRUE(engine.app->run.paused);
    EXPECT_FALSE(panel->active) << "the panel shows on the pause screen";
    engine.app->actions.Invoke("POptions");
    EXPECT_TRUE(panel->active);
    const int markersObject = om->FindObjectIndex("Task_Waypoints");
    C_TransformInstance* markers = om->GetComponentOf<C_TransformInstance>(markersObject);
    const C_Transform* camera = om->FindComponentOf<C_Transform>("Character_Camera");
    ASSERT_TRUE(markers && !markers->instances.empty() && camera);
    om->GetObject(markersObject)->active = true;
    InstanceTransform& marker = markers->instances[0];
    marker.active = true;
    marker.position = camera->position + camera->axisZ * 2000.0f;
    marker.scale = Vec3(1500.0f, 1500.0f, 1.0f);

    for (int i = 0; i < 5; ++i) Draw();
    const std::vector<unsigned char> backed = Draw();
    SetActive("UI_OptionsBacking", false);
    const std::vector<unsigned char> bare = Draw();
    const InkBox dimmed = Changed(backed, bare);
    ASSERT_GT(dimmed.pixels, 1000) << "no marker behind the options";
    // Over the pixels the panel changes: the scene it covers, not the words on it.
    long backedSum = 0, bareSum = 0;
    for (size_t i = 0; i + 3 < bare.size(); i += 4)
    {
        int difference = 0;
        for (int c = 0; c < 3; ++c) difference += std::abs(int(backed[i + c]) - int(bare[i + c]));
        if (difference <= CHANGED) continue;
        for (int c = 0; c < 3; ++c)
        {
            backedSum += backed[i + c];
            bareSum += bare[i + c];
        }
    }
    EXPECT_LT(backedSum * 5, bareSum);
}
