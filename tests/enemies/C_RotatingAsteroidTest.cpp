// The tumbling rock: a unit spin axis from the generator, turning by raw seconds, paused too.
#include <gtest/gtest.h>

#include "SwarmFixture.h"
#include "core/GameRandom.h"
#include "enemies/C_RotatingAsteroid.h"

TEST(C_RotatingAsteroid, SpinsAboutARandomUnitAxisOnRawSeconds)
{
    HeadlessEngine engine;
    engine.StartApplication();
    ObjectManager& om = *engine.app->objectManager;
    const int rock = om.CreateObject("Rock", "", "", "", "");
    om.AddComponent(rock, CT_Transform, Json::Value(), Json::Value());
    om.AddComponent(rock, CT_RotatingAsteroid, Json::Value(), Json::Value());
    C_RotatingAsteroid& spin = *om.GetComponentOf<C_RotatingAsteroid>(rock);
    C_Transform& place = *om.GetComponentOf<C_Transform>(rock);
    for (const unsigned seed : {1u, 2u, 3u})
    {
        // Seeding fixes the generator's sequence, so a failure repeats for the seed printed with
        // it.
        GameSrand(seed);
        spin.PostInitialize();
        EXPECT_NEAR(Length(spin.spinAxis), 1.0f, 1e-5f) << seed;
    }
    GameSrand(4);
    const float x = GameRand01() * 2.0f - 1.0f;
    GameSrand(4);
    spin.PostInitialize();
    // Reseeding gives PostInitialize the same first value as x. Making the axis a unit vector
    // changes the component's size but not its sign, so a positive product is enough.
    EXPECT_GT(spin.spinAxis.x * x, 0.0f) << "x is drawn first";
    place.rotation = Vec3(10.0f, 10.0f, 10.0f);
    engine.app->run.paused = true;
    engine.app->frameTimer->timeScale = 0.5f;
    spin.Update(2.0f);
    // Halved or paused time would add 1 or 0 times the axis; raw seconds add it twice.
    ExpectVec3Near(place.rotation, Vec3(10.0f, 10.0f, 10.0f) + spin.spinAxis * 2.0f, 1e-4f);
}
