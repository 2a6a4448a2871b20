#pragma once
// The enemy tests' fixture: the whole engine headless on the fake clock, the level loader
// pointed at tests/fixtures/enemies, the generator seeded, every console line the test
// causes. Level_Enemies.json holds the ship "Character" at the origin facing +z (a plain
// unit: transform, body, collider of tag 0, 100 health), its camera (made the main camera,
// looking along +z), a kamikaze 10000 ahead, "Carrier_Group" 50000 ahead (the carrier and
// four "CarrierSpawner" members: three deployable kamikazes, two deployables, one group with
// an "Eater_CarrierRay" kamikaze, one plain object; then "CarrierSpawner_Spare", which is
// not one of them), "Lone_Group" (a carrier with no spawner far
// above), a portal spawner 30000 behind (three "E_Drone" with C_BaseAI, flareOffset 2) and
// an asteroid far below. The models are built in code: each names the animations used.
// A derived fixture may set levelFile to another level of the folder before SetUp.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"

class EnemyFixture : public LevelFixture
{
protected:
    static constexpr float FRAME = 1.0f / 60.0f;
    static constexpr int OPEN_FRAMES = 30; // "Open" of the portal model

    EnemyFixture() : LevelFixture("enemies") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        AddModel("Kamikaze.fbx", {{"Activate", 20}, {"Deactivate", 20}}, {});
        AddModel("Carrier.fbx", {{"Idle", 40}, {"Activate", 20}}, {});
        AddModel("Portal.fbx", {{"Open", OPEN_FRAMES}}, {});
        GameSrand(1);
        LoadAndStart(levelFile);
        engine.app->renderer->mainCamera = Index("Character_Camera");
        engine.app->frameTimer->timeScale = 1.0f;
        engine.app->frameTimer->frameSeconds = FRAME;
        lines.clear();
    }

    // A model of that name with the given animation lengths (frames) and vertex positions.
    static void AddModel(const std::string& name, const std::vector<std::pair<std::string, int>>& animations,
                         const std::vector<Vec3>& points)
    {
        auto model = std::make_unique<Scene>(name);
        for (const auto& [animation, frames] : animations) model->durations[animation] = frames;
        model->points = points;
        model->sphereRadius = 1.0f;
        model->box.size = Vec3(2.0f, 2.0f, 2.0f);
        Renderer::Instance()->AddModel(std::move(model));
    }

    // The object at position with its axes the world's (and its collider's shapes with it).
    void Place(int object, const Vec3& position)
    {
        C_Transform* t = Get<C_Transform>(object);
        t->position = position;
        t->rotation = Vec3();
        t->useQuaternion = false;
        t->UpdateMatrix();
        if (C_Collider* collider = Get<C_Collider>(object)) collider->UpdateShapes();
    }
    void Place(const std::string& name, const Vec3& position) { Place(Index(name), position); }

    void SetPaused(bool paused) { engine.app->run.paused = paused; }
    C_Camera& Camera() { return *engine.app->renderer->GetMainCamera(); }
    bool AnyLineHas(const std::string& part) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    }

    std::string levelFile = "Level_Enemies.json"; // A derived fixture may name another level
};
