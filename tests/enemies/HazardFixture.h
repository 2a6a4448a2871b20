#pragma once
// The hazard tests' fixture: the whole engine headless on the fake clock, the level loader
// pointed at tests/fixtures/hazards (its README says what Level_Hazards.json holds), every
// console line the test causes. Components are driven by calling their passes directly.
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "app/Application.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"

class HazardFixture : public LevelFixture
{
protected:
    HazardFixture() : LevelFixture("hazards") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        LoadAndStart("Level_Hazards.json");
        lines.clear();
    }

    // A component of the named object; the object must have it.
    template <typename T>
    T& Find(const std::string& name)
    {
        return *om->FindComponentOf<T>(name);
    }

    // An object of the level moved and sized (its collider's shapes with it).
    void MoveObject(const std::string& name, const Vec3& position, float scale = 50.0f)
    {
        C_Transform& transform = Find<C_Transform>(name);
        transform.position = position;
        transform.scale = Vec3(scale, scale, scale);
        transform.UpdateMatrix();
        Find<C_Collider>(name).UpdateShapes();
    }

    float Health(const std::string& name) { return Find<C_UnitVital>(name).healthPoint; }
    void SetTimeScale(float scale) { engine.app->frameTimer->timeScale = scale; }

    // A component made on a new object from an inline configuration, loaded while the level
    // runs and started as InitOnSpawn would. The text goes through the game's own parser, as
    // a data file would.
    template <typename T>
    T& Spawn(const std::string& config)
    {
        Json::Value parsed;
        std::string errors;
        EXPECT_TRUE(::ParseJson(config, parsed, errors)) << config << errors;
        const int object = om->CreateObject("Spawned", "", "dontsave", "", "");
        om->AddComponent(object, T::kType, parsed, Json::Value());
        om->AddComponent(object, CT_Transform, Json::Value(Json::objectValue), Json::Value());
        levels->RunImmediateSteps(object);
        return *Get<T>(object);
    }
};
