#pragma once
// The health and shield tests: the whole engine headless, the level loader pointed at the
// fixture level under tests/fixtures/vital (a shielded ship at the origin with its voice,
// alarm and camera, and units of every kind the damage steps tell apart), and every console
// line the test causes. Components are then driven one step at a time.
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "level/LevelManager.h"
#include "ship/C_CameraFollow.h"
#include "combat/C_Shield.h"
#include "combat/C_UnitVital.h"

class VitalFixture : public testing::Test
{
protected:
    static constexpr float STEP = 1.0f / 60.0f;

    void SetUp() override
    {
        engine.Start();
        om = engine.app->objectManager.get();
        levels = engine.app->levelManager.get();
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/vital/";
        scratch = MakeTempFolder("caldrune_vital_");
        levels->documentsFolder = scratch + "/";
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.app->levelFile = "Level_Vital.json";
        engine.app->LoadLevel();
        engine.app->StartLevel();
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
    C_UnitVital& Vital(const std::string& name) { return Of<C_UnitVital>(name); }
    C_Shield& Shield(const std::string& name) { return Of<C_Shield>(name); }
    C_Sound& Sound(const std::string& name) { return Of<C_Sound>(name); }
    C_Transform& Place(const std::string& name) { return Of<C_Transform>(name); }
    float& CameraShake() { return Of<C_CameraFollow>("Character_Camera").shake; }
    GameObject& Object(const std::string& name) { return *om->FindObject(name); }
    void SetTimeScale(float scale) { engine.app->frameTimer->timeScale = scale; }

    // Clears a sound's request so that the next one shows.
    void Quiet(const std::string& name)
    {
        Sound(name).play = false;
        Sound(name).playedOnce = true;
    }
    bool Requested(const std::string& name) { return Sound(name).play && !Sound(name).playedOnce; }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    LevelManager* levels = nullptr;
    std::string scratch;
    std::vector<std::string> lines;
};
