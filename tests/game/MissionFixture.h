#pragma once
// The mission's tests: the whole engine headless with a window of no native window, the
// level loader pointed at the fixture levels under tests/fixtures/missions, "Saved.json" in a
// scratch folder and every console line the test causes. The fixture level holds a ship
// without children, its camera and Nebulus weapon, props, a swarm, a spawner, modules, the
// power-up objects, the sound objects and the pause texts; tests give it tasks as JSON.
#include <filesystem>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "game/MissionManager.h"
#include "level/LevelManager.h"

class MissionFixture : public LevelFixture
{
protected:
    static constexpr float FRAME = 1.0f / 64.0f; // A power of two: sums of frames stay exact

    MissionFixture() : LevelFixture("missions") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        missions = engine.app->missionManager.get();
        input = engine.app->inputManager.get();
        Console::ResetOnce();
    }

    void Load(const std::string& level)
    {
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
    }

    // The fixture level with these tasks, started, with the checks on as after the arrival.
    void StartWith(const std::string& tasks, const std::string& level = "Level_Missions.json")
    {
        Load(level);
        missions->ReadTasks(ParseJson(tasks));
        engine.app->StartLevel();
        missions->SetTaskUiVisible(true);
    }

    void Frames(int count, float dt = FRAME)
    {
        for (int i = 0; i < count; ++i) missions->Update(dt);
    }

    void PressSkipChord()
    {
        input->keys[VK_CONTROL] = KEY_HELD;
        input->keys[VK_SHIFT] = KEY_PRESSED;
        input->keys[int('T')] = KEY_PRESSED;
    }
    void ReleaseKeys() { input->Reset(); }

    bool HasLine(const std::string& line) const { return Lines(line) > 0; }

    void Place(const std::string& name, const Vec3& at) { Get<C_Transform>(name)->position = at; }

    std::string SavedPath() const { return scratch + "/Saved.json"; }
    bool SavedExists() const { return std::filesystem::exists(SavedPath()); }

    MissionManager* missions = nullptr;
    InputManager* input = nullptr;
};
