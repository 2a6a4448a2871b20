#pragma once
// The swarm, boundary and prop tests: the whole engine headless, the level loader pointed at
// the fixture level under tests/fixtures/swarm (a ship "Character" at the origin with a
// collider and a body, its voice "Sevrina", a boundary, good and bad swarms, a transfer
// stream, warp streaks, a rock and two scatterers), every console line the level and the test
// cause, and a seeded generator. Components are then driven one step at a time.
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "level/LevelManager.h"

class SwarmFixture : public LevelFixture
{
protected:
    static constexpr float STEP = 1.0f / 60.0f;

    SwarmFixture() : LevelFixture("swarm") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        LoadAndStart("Level_Hazards.json");
        GameSrand(1);
    }

    template <typename T>
    T& Of(const std::string& name)
    {
        T* component = om->FindComponentOf<T>(name);
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }
    C_Transform& Place(const std::string& name) { return Of<C_Transform>(name); }
    bool Printed(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};
