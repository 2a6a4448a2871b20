// The level boundary: its overlays, the zones by position and velocity (paused too), the
// voice once per entry, the red flash on raw seconds, and a boundary with no warning zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwarmFixture.h"
#include "audio/C_Sound.h"
#include "enemies/C_LevelBoundary.h"
#include "graphics/C_UI.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"

namespace
{
// Contact counts as inside: a centre at 1010 puts the near edge of the sphere at 1010 - 10 = 1000,
// which the zone table still expects to be quiet.
constexpr float SHIP_RADIUS = 10.0f;

class C_LevelBoundaryTest : public SwarmFixture
{
protected:
    void SetUp() override
    {
        SwarmFixture::SetUp();
        // Both values are copied once the fixture has loaded the level, because leaving the
        // boundary overwrites them and Settle() needs the loaded state to go back to.
        layers = levels->LayerList;
        settled = engine.app->requestedState;
    }

    C_LevelBoundary& Boundary() { return Of<C_LevelBoundary>("Boundary"); }

    // The ship's sphere at z with velocity vz per step.
    void PutShip(float z, float vz)
    {
        // The boundary is fed through the collider's first shape, so the ship's transform stays as
        // it was. The assertion below leaves only this helper when the shape is no sphere; the
        // calling test runs on.
        ShapeSphere* sphere = Of<C_Collider>("Character").shapes.at(0).Sphere();
        ASSERT_NE(sphere, nullptr);
        sphere->centre = Vec4(0.0f, 0.0f, z, 1.0f);
        sphere->radius = SHIP_RADIUS;
        Of<C_RigidBody>("Character").velocity = Vec3(0.0f, 0.0f, vz);
    }

    // The zones are told apart by their effects on the app and the overlay, not by asking the
    // boundary.
    enum Zone
    {
        QUIET,
        WARNING,
        OUT
    };

    Zone Seen()
    {
        // The reload request is tested first, so the overlay's state has no say once the ship is
        // out.
        if (engine.app->requestedState == APP_FADE_RELOAD) return OUT;
        return Object("WarningUI").active ? WARNING : QUIET;
    }

    // Takes the boundary back to quiet between rows. The update at the centre comes first, then
    // the app state and layers are put back by hand, since a reload requested by an earlier row
    // would make Seen() answer OUT for the rows after it.
    void Settle()
    {
        PutShip(0.0f, 0.0f);
        Boundary().Update(STEP);
        engine.app->requestedState = settled;
        levels->LayerList = layers;
    }

    std::vector<std::string> layers;
    AppState settled = APP_QUIT;
};
} // namespace

TEST_F(C_LevelBoundaryTest, LoadMakesTheTwoOverlaysHidden)
{
    const struct
    {
        const char* name;
        const char* texture;
        Vec3 scale;
    } overlays[] = {{"WarningUI", "UI_Warning.png", Vec3(406, 144, 0)},
                    {"RedFlash", "WhiteBG.png", Vec3(10000, 10000, 0)}};
    for (const auto& overlay : overlays)
    {
        SCOPED_TRACE(overlay.name);
        EXPECT_FALSE(Object(overlay.name).active);
        EXPECT_EQ(Object(overlay.name).tag, "dontsave");
        EXPECT_EQ(Of<C_UI>(overlay.name).texture, overlay.texture);
        ExpectVec3Near(Place(overlay.name).scale, overlay.scale);
        EXPECT_EQ(Place(overlay.name).position.z, 0.5f);
    }
    ExpectVec3Near(Of<C_UI>("RedFlash").color, Vec3(0.6f, 0.0f, 0.0f));
    EXPECT_EQ(Of<C_UI>("RedFlash").alpha, 0.0f);
    EXPECT_TRUE(Object("Boundary").active);
}

TEST_F(C_LevelBoundaryTest, TheZoneFollowsTheShipsSphereNowOrOneStepOn)
{
    // The more inward of the two positions decides. From 1500 at -500 the next step is 1000, so it
    // is quiet already; from 2500 at -600 it is 1900, a warning; from 1500 at 600 it is 2100, but
    // the ship is still at 1500 now, so it stays a warning.
    const struct
    {
        float z;
        float vz;
        Zone zone;
    } cases[] = {
        {500.0f, 0.0f, QUIET},       {1010.0f, 0.0f, QUIET},    // The sphere just touches the inner sphere
        {1500.0f, 0.0f, WARNING},    {1500.0f, -500.0f, QUIET}, // Flying back in fast enough
        {2010.0f, 0.0f, WARNING},    {2500.0f, 0.0f, OUT},
        {2500.0f, -600.0f, WARNING}, {1500.0f, 600.0f, WARNING}, // Heading out is not out yet
    };
    // The same table must hold in both passes, so pausing may not hold back the zones.
    for (const bool paused : {false, true})
    {
        engine.app->paused = paused;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.z) + " moving " + std::to_string(c.vz) + (paused ? " paused" : ""));
            Settle();
            PutShip(c.z, c.vz);
            Boundary().Update(STEP);
            EXPECT_EQ(Seen(), c.zone);
            EXPECT_EQ(Object("RedFlash").active, c.zone == WARNING);
            EXPECT_EQ(Of<C_Sound>("Boundary").play, c.zone == WARNING);
            // An emptied layer list goes with the reload; the warning zone has to leave the layers
            // alone.
            EXPECT_EQ(levels->LayerList.empty(), c.zone == OUT);
        }
    }
}

TEST_F(C_LevelBoundaryTest, TheVoiceStartsOncePerEntryAndStopsInside)
{
    C_Sound& voice = Of<C_Sound>("Sevrina");
    PutShip(1500.0f, 0.0f);
    Boundary().Update(STEP);
    EXPECT_EQ(voice.audioName, "VO-WarningLeavingBoundary");
    EXPECT_TRUE(voice.play);
    EXPECT_TRUE(voice.loop);
    // Cleared by hand so that a later true can only come from a new start. The trip out to 2500
    // and back to 1500 must leave it false; only the quiet zone at 0 resets warned and ends the
    // loop.
    voice.play = false;
    PutShip(2500.0f, 0.0f);
    Boundary().Update(STEP); // Out and back keeps the warning given
    PutShip(1500.0f, 0.0f);
    Boundary().Update(STEP);
    EXPECT_FALSE(voice.play) << "not started twice in one stay";
    PutShip(0.0f, 0.0f);
    Boundary().Update(STEP);
    EXPECT_FALSE(voice.loop);
    EXPECT_FALSE(Boundary().warned);
    PutShip(1500.0f, 0.0f);
    Boundary().Update(STEP);
    EXPECT_TRUE(voice.play) << "a new entry, a new warning";
}

TEST_F(C_LevelBoundaryTest, TheFlashRisesAndFallsOnRawSeconds)
{
    // With the scale applied, the flash would have risen only a quarter as far by the sample at
    // index 30, about 0.125 in place of 0.5.
    engine.app->frameTimer->timeScale = 0.25f; // Not applied to the flash
    PutShip(1500.0f, 0.0f);
    std::vector<float> alphas;
    // Enough updates for one rise and one fall. The first leaves the flash at 0, so index 30 holds
    // 30 steps of rise, and top + 30 stays inside the list with the peak near 60.
    for (int i = 0; i < 121; ++i)
    {
        Boundary().Update(STEP);
        alphas.push_back(Boundary().flashAlpha);
    }
    EXPECT_NEAR(alphas[30], 0.5f, 1e-3f);
    EXPECT_EQ(Of<C_UI>("RedFlash").alpha, alphas.back());
    const float peak = *std::max_element(alphas.begin(), alphas.end());
    EXPECT_FLOAT_EQ(peak, 1.0f);
    const auto top = std::max_element(alphas.begin(), alphas.end()) - alphas.begin();
    EXPECT_NEAR(top, 60, 1) << "about one second up";
    EXPECT_NEAR(alphas[top + 30], 0.5f, 2e-2f) << "and down again";
    // Going back inside resets the alpha and the direction, so the next entry starts its flash
    // from dark and rising.
    PutShip(0.0f, 0.0f);
    Boundary().Update(STEP);
    EXPECT_EQ(Boundary().flashAlpha, 0.0f);
    EXPECT_TRUE(Boundary().flashRising);
}

TEST_F(C_LevelBoundaryTest, AZeroFadeAlternatesWithoutDividing)
{
    // A duration of zero leaves no ramp to divide by: the first update shows 0, and each one after
    // it jumps to the other end, 0.8 or 0.
    Boundary().FadeDuration = 0.0f;
    Boundary().MaxFade = 0.8f;
    PutShip(1500.0f, 0.0f);
    std::vector<float> alphas;
    for (int i = 0; i < 5; ++i)
    {
        Boundary().Update(STEP);
        alphas.push_back(Boundary().flashAlpha);
    }
    EXPECT_EQ(alphas, (std::vector<float>{0.0f, 0.8f, 0.0f, 0.8f, 0.0f}));
}

TEST_F(C_LevelBoundaryTest, WithEqualRadiiLeavingTheQuietZoneReloads)
{
    // No ring is left between the spheres. At 1500 the ship's near edge is at 1490, beyond both,
    // so the reload comes without a warning first.
    Boundary().InnerRadius = Boundary().OuterRadius = 1000.0f;
    PutShip(1500.0f, 0.0f);
    Boundary().Update(STEP);
    EXPECT_EQ(Seen(), OUT);
}

TEST_F(C_LevelBoundaryTest, InitializePlacesTheObjectAndWithoutAShipNothingHappens)
{
    Boundary().Center = Vec3(5.0f, 6.0f, 7.0f);
    Boundary().Initialize();
    ExpectVec3Near(Place("Boundary").position, Vec3(5.0f, 6.0f, 7.0f));
    ExpectVec3Near(Place("Boundary").scale, Vec3(1000.0f, 1000.0f, 1000.0f));
    // An index of -1 means no ship. The sphere at 5000 would otherwise be far out, so a quiet
    // result shows that the update did nothing with it.
    Boundary().shipObject = -1;
    PutShip(5000.0f, 0.0f);
    Boundary().Update(STEP);
    EXPECT_EQ(Seen(), QUIET);
}
