#pragma once
// The boss beams' fixture: the weapon fixture with a boss "Test_Boss" (a bare transform far
// above the path) and helpers that mount a beam weapon on it, built from a configuration on
// a fresh weapon object with a sound and a mesh. The weapon sits at (25, 0, 1000) facing +Z,
// so its muzzle is at z 1050 and "Target_Unit" lies ahead at z 3000.
#include <string>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "graphics/C_Mesh.h"
#include "weapons/WeaponFixture.h"

class BeamFixture : public WeaponFixture
{
protected:
    static constexpr float MUZZLE_Z = 1050.0f;

    void SetUp() override
    {
        WeaponFixture::SetUp();
        boss = om->CreateObject("Test_Boss", "", "dontsave", "", "");
        om->AddComponent(boss, CT_Transform, Json::Value(), Json::Value());
        Get<C_Transform>(boss)->position = Vec3(0.0f, 50000.0f, 0.0f);
        Find<C_UnitVital>("Target_Unit")->healthPoint = 1000.0f;
    }

    // A weapon object of type T on the boss, loaded and started as a level would; with
    // health, the object also carries a unit of 50 health points.
    template <typename T>
    T& MakeBeam(int type, const std::string& config, const char* name = "Test_Beam", bool withHealth = false)
    {
        const int object = om->CreateObject(name, "", "dontsave", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        if (withHealth)
        {
            om->AddComponent(object, CT_UnitVital, ParseJson(R"({ "maxHP": 50 })"), Json::Value());
            Get<C_UnitVital>(object)->Load();
            Get<C_UnitVital>(object)->Initialize();
        }
        om->AddComponent(object, CT_Mount, Json::Value(), Json::Value());
        om->AddComponent(object, CT_Sound, ParseJson(R"({ "play": false })"), Json::Value());
        om->AddComponent(object, CT_Mesh, Json::Value(), Json::Value());
        Get<C_Mount>(object)->targetIndex = boss;
        om->AddComponent(object, type, ParseJson(config), Json::Value());
        Get<C_Sound>(object)->Load();
        T& made = *Get<T>(object);
        made.Load();
        PlaceWeapon(Vec3(25.0f, 0.0f, 1000.0f), name);
        made.Initialize();
        made.PostInitialize();
        return made;
    }

    // One frame of the weapon's passes.
    template <typename T>
    void Frame(T& weapon, float dt = FRAME)
    {
        weapon.Update(dt);
        weapon.LateUpdate(dt);
        weapon.UpdateAlways(dt);
    }

    float Health(const std::string& name) { return Find<C_UnitVital>(name)->healthPoint; }
    // Clears a sound's request so the next one shows.
    static void Hush(C_Sound& sound)
    {
        sound.audioName.clear();
        sound.play = false;
        sound.playedOnce = true;
    }
    // An exploding asteroid of the fixture at position.
    int SpawnAsteroid(const Vec3& position)
    {
        const int asteroid = levels->InstantiatePrefab("Weapons_Asteroid.json", "Test_Asteroid", "dontsave", "");
        Get<C_Transform>(asteroid)->position = position;
        Get<C_Transform>(asteroid)->UpdateMatrix();
        Get<C_Collider>(asteroid)->UpdateShapes();
        return asteroid;
    }

    int boss = -1;
};
