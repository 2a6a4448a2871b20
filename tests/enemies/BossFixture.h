#pragma once
// The bosses' fixture: the whole engine headless on the fake clock, the level loader pointed
// at tests/fixtures/bosses, every console line the test causes. Level_Bosses.json holds the
// ship "Character" (body, collider, health) 5000 ahead of the core on -z, its chase camera,
// the engine voices, the final boss group "Boss" (core "Destroyer" with three critical
// points at 0.75, 0.5 and 0.25, the main laser and parts "1_Gun" and "0_Gun"), a door that
// closes on "Shield" and opens at "Completed", a shielded unit and a shielded group member.
// Its tasks: "Shield" (kills "Character"), "Wake" (the core's task), "BreakRig" (kills the
// shielded group's root) and "BreakOwn" (kills the door and the shielded unit).
#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "enemies/C_LaserBoss.h"
#include "game/MissionManager.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"

class BossFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        engine.Start();
        om = engine.app->objectManager.get();
        levels = engine.app->levelManager.get();
        missions = engine.app->missionManager.get();
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/bosses/";
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.app->levelFile = "Level_Bosses.json";
        engine.app->LoadLevel();
        engine.app->StartLevel();
        lines.clear();
    }

    void TearDown() override
    {
        Console::SetSink({});
        engine.Stop();
    }

    int Index(const std::string& name) { return om->FindObjectIndex(name); }
    GameObject& Object(int object) { return *om->GetObject(object); }
    bool Active(int object) { return om->GetObject(object) && om->GetObject(object)->active; }
    template <typename T>
    T* Get(int object)
    {
        return om->GetComponentOf<T>(object);
    }
    template <typename T>
    T* Find(const std::string& name)
    {
        return om->FindComponentOf<T>(name);
    }

    // The named task becomes the current one; "Completed" is past the last.
    void SetTask(const std::string& name)
    {
        missions->currentTask = static_cast<int>(missions->taskList.size());
        for (size_t i = 0; i < missions->taskList.size(); ++i)
        {
            if (missions->taskList[i]->name == name) missions->currentTask = static_cast<int>(i);
        }
    }

    void SetTimeScale(float scale) { engine.app->frameTimer->timeScale = scale; }

    // An object of the level moved, its collider's shapes with it.
    void MoveObject(const std::string& name, const Vec3& position)
    {
        C_Transform* transform = Find<C_Transform>(name);
        transform->position = position;
        transform->UpdateMatrix();
        if (C_Collider* collider = Find<C_Collider>(name)) collider->UpdateShapes();
    }

    int Lines(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    LevelManager* levels = nullptr;
    MissionManager* missions = nullptr;
    std::vector<std::string> lines;
};
