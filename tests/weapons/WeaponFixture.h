#pragma once
// The weapon tests' fixture: the whole engine headless on the fake clock and input, the
// level loader pointed at tests/fixtures/weapons, the generator seeded, every console line
// the test causes. Level_Weapons.json holds the ship "Character" with its machine gun (a
// group, so the gun's mount targets the ship before any Initialize), the energy heads-up
// objects, an "Enemy" unit ahead at (25, 0, 3000), a unit of the ship's own side behind, a
// shielded unit above and "Swarm", four instance records with instance colliders and bodies.
// Sound requests are read back from the C_Sound and C_SoundInstance fields they set.
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "app/Application.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/InputManager.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBodyInstance.h"
#include "ship/C_Character.h"
#include "weapons/C_WeaponEnergy.h"
#include "weapons/C_WeaponMachineGun.h"

class WeaponFixture : public LevelFixture
{
protected:
    static constexpr float FRAME = 1.0f / 60.0f;
    static constexpr const char* GUN_OBJECT = "Character_WeaponMachineGun";

    WeaponFixture() : LevelFixture("weapons") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        input = engine.app->inputManager.get();
        GameSrand(1);
        LoadAndStart("Level_Weapons.json");
        Ship().controlEnabled = true;
        PlaceWeapon(Vec3());
        lines.clear();
    }

    C_Character& Ship() { return *Find<C_Character>(PLAYER_SHIP_OBJECT); }
    C_WeaponEnergy& Energy() { return *Find<C_WeaponEnergy>(PLAYER_SHIP_OBJECT); }
    C_WeaponMachineGun& Gun() { return *Find<C_WeaponMachineGun>(GUN_OBJECT); }
    C_TransformInstance& Shots() { return *Get<C_TransformInstance>(Gun().projectileObject); }
    InstanceTransform& Shot(int slot) { return Shots().instances[static_cast<size_t>(slot)]; }

    // A weapon object active at position, its axes the world's (the machine gun by default).
    void PlaceWeapon(const Vec3& position, const char* object = GUN_OBJECT)
    {
        Object(Index(object)).Activate();
        C_Transform* weapon = Find<C_Transform>(object);
        weapon->position = position;
        weapon->rotation = Vec3();
        weapon->UpdateMatrix();
    }

    // An object of the level moved (its collider's shapes with it).
    void MoveObject(const std::string& name, const Vec3& position, float scale)
    {
        C_Transform* transform = Find<C_Transform>(name);
        transform->position = position;
        transform->scale = Vec3(scale, scale, scale);
        transform->UpdateMatrix();
        if (C_Collider* collider = Find<C_Collider>(name)) collider->UpdateShapes();
    }

    // Swarm member j live at position with a sphere of radius about size.
    void PlaceSwarmMember(int j, const Vec3& position, float size)
    {
        const int swarm = Index("Swarm");
        C_TransformInstance* records = Get<C_TransformInstance>(swarm);
        InstanceTransform& record = records->instances[static_cast<size_t>(j)];
        record = LiveInstance(position);
        record.scale = Vec3(size, size, size);
        records->UpdateInstanceMatrices(j);
        Get<C_ColliderInstance>(swarm)->UpdateInstanceShapes(j);
    }

    void HoldFire(bool held) { input->mouseButtons[MOUSE_LEFT] = held ? KEY_HELD : KEY_UP; }
    void SetPaused(bool paused) { engine.app->run.paused = paused; }
    void SetTimeScale(float scale) { engine.app->frameTimer->timeScale = scale; }

    InputManager* input = nullptr;
};
