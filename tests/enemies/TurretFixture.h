#pragma once
// The turret and module tests' fixture: the whole engine headless on the fake clock, the level loader
// pointed at tests/fixtures/enemies, the generator seeded, every console line the test
// causes. Level_Turret.json holds the ship "Character" at the origin, a five-member turret
// group at (0, 0, 500), a short turret group far behind, the empty module "Module" at
// (0, 0, 300) and two "Enemy" units far off. The main camera's view-projection is ON_SCREEN,
// so a point is on screen when its world x and y lie strictly inside (-100, 100).
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/CollisionManager.h"

class TurretFixture : public LevelFixture
{
protected:
    static constexpr float FRAME = 1.0f / 60.0f;
    const Mat4 ON_SCREEN = ScaleMatrix(Vec3(0.01f, 0.01f, 1.0f));

    TurretFixture() : LevelFixture("enemies") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        GameSrand(1);
        LoadAndStart("Level_Turret.json");
        engine.app->renderer->mainCamera = Index("Character_Camera");
        engine.app->renderer->GetMainCamera()->viewProjection = ON_SCREEN;
        SetFrame(FRAME);
    }

    // The frame time the update passes and the capture read.
    void SetFrame(float dt)
    {
        frame = dt;
        engine.app->frameTimer->frameSeconds = dt;
    }

    // An object of the level moved and turned (its collider's shapes and the maps with it).
    void Place(const std::string& name, const Vec3& position, const Vec3& rotation = Vec3())
    {
        C_Transform* transform = Find<C_Transform>(name);
        transform->position = position;
        transform->rotation = rotation;
        transform->UpdateMatrix();
        if (C_Collider* collider = Find<C_Collider>(name)) collider->UpdateShapes();
        engine.app->collisionManager->Update();
    }

    float frame = FRAME;
};
