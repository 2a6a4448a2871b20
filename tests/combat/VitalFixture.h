#pragma once
// The health and shield tests: the whole engine headless, the level loader pointed at the
// fixture level under tests/fixtures/vital (a shielded ship at the origin with its voice,
// alarm and camera, and units of every kind the damage steps tell apart), and every console
// line the test causes. Components are then driven one step at a time.
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_Shield.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "level/LevelManager.h"
#include "ship/C_CameraFollow.h"

class VitalFixture : public LevelFixture
{
protected:
    static constexpr float STEP = 1.0f / 60.0f;

    VitalFixture() : LevelFixture("vital") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        LoadAndStart("Level_Vital.json");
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
    void SetTimeScale(float scale) { engine.app->frameTimer->timeScale = scale; }

    // Clears a sound's request so that the next one shows.
    void Quiet(const std::string& name)
    {
        Sound(name).play = false;
        Sound(name).playedOnce = true;
    }
    bool Requested(const std::string& name) { return Sound(name).play && !Sound(name).playedOnce; }
};
