#pragma once
// The bosses' fixture: the whole engine headless on the fake clock, the level loader pointed
// at tests/fixtures/bosses, every console line the test causes. Level_Bosses.json holds the
// ship "Character" (body, collider, health) 5000 ahead of the core on -z, its chase camera,
// the engine voices, the final boss group "Boss" (core "Destroyer" with three critical
// points at 0.75, 0.5 and 0.25, the main laser and parts "1_Gun" and "0_Gun"), a door that
// closes on "Shield" and opens at "Completed", a shielded unit and a shielded group member.
// Its tasks: "Shield" (kills "Character"), "Wake" (the core's task), "BreakRig" (kills the
// shielded group's root) and "BreakOwn" (kills the door and the shielded unit).
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "enemies/C_LaserBoss.h"
#include "game/MissionManager.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"

class BossFixture : public LevelFixture
{
protected:
    BossFixture() : LevelFixture("bosses") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        missions = engine.app->missionManager.get();
        LoadAndStart("Level_Bosses.json");
        lines.clear();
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

    MissionManager* missions = nullptr;
};
