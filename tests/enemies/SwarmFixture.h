#pragma once
// The swarm, boundary and prop tests: the whole engine headless, the level loader pointed at
// the fixture level under tests/fixtures/swarm (a ship "Character" at the origin with a
// collider and a body, its voice "Sevrina", a boundary, good and bad swarms, a transfer
// stream, warp streaks, a rock and two scatterers), every console line the level and the test
// cause, and a seeded generator. Components are then driven one step at a time.
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "level/LevelManager.h"

class SwarmFixture : public testing::Test
{
protected:
    static constexpr float STEP = 1.0f / 60.0f;

    void SetUp() override
    {
        engine.Start();
        om = engine.app->objectManager.get();
        levels = engine.app->levelManager.get();
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/swarm/";
        scratch = MakeTempFolder("caldrune_hazards_");
        levels->documentsFolder = scratch + "/";
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.app->run.levelFile = "Level_Hazards.json";
        engine.app->LoadLevel();
        engine.app->StartLevel();
        GameSrand(1);
    }

    void TearDown() override
    {
        Console::SetSink({});
        engine.Stop();
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
    }

    template <typename T>
    T& Of(const std::string& name)
    {
        T* component = om->FindComponentOf<T>(name);
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }
    GameObject& Object(const std::string& name) { return *om->FindObject(name); }
    C_Transform& Place(const std::string& name) { return Of<C_Transform>(name); }
    bool Printed(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    LevelManager* levels = nullptr;
    std::string scratch;
    std::vector<std::string> lines;
};
