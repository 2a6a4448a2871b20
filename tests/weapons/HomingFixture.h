#pragma once
// The launchers' and enemy projectiles' fixture: the weapon fixture's engine on
// Level_Homing.json. The ship's machine gun carries the homing launcher (four locks); the
// level holds three "Enemy" targets ahead (a unit, a capturable module, one without a rigid
// body), a swarm "Swarm_Flock" over "Swarm", an asteroid "Rock", an "Allies" unit, a turret
// group (its C_Cannon first, then its launcher), a Vanguard group (the Vanguard, its missile
// launcher with five stocked missiles, then "Vanguard_Decoy") and a bullet far behind. The
// main camera looks along +z from the origin with the identity matrix unless a test sets it.
#include <string>

#include "WeaponFixture.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_WeaponEnemyNebulus.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "weapons/C_WeaponNebulus.h"

class HomingFixture : public WeaponFixture
{
protected:
    void SetUp() override
    {
        WeaponFixture::SetUp();
        // As a level switch does: nothing of the next level is readied while it loads.
        levels->InitOnSpawn = false;
        om->DeinitializeAll();
        engine.app->ClearLevel();
        LoadAndStart("Level_Homing.json");
        Ship().controlEnabled = true;
        PlaceWeapon(Vec3());
        Find<C_EnemyFlock>("Swarm_Flock")->flockObject = Index("Swarm");
        // A swarm sleeps from its load until something starts it; here it is out already.
        om->GetObject(Index("Swarm_Flock"))->active = true;
        engine.app->frameTimer->timeScale = 1.0f;
        engine.app->frameTimer->frameSeconds = FRAME;
        lines.clear();
    }

    C_WeaponNebulus& Launcher() { return *Find<C_WeaponNebulus>(GUN_OBJECT); }
    C_WeaponEnemyNebulus& TurretLauncher() { return *Find<C_WeaponEnemyNebulus>("Turret_Launcher"); }
    C_Camera& Camera() { return *engine.app->renderer->GetMainCamera(); }
    InstanceTransform& RecordOf(int object, int k)
    {
        return Get<C_TransformInstance>(object)->instances[static_cast<size_t>(k)];
    }
    InstanceBody& BodyOf(int object, int k) { return Get<C_RigidBodyInstance>(object)->bodies[static_cast<size_t>(k)]; }
    void Place(const std::string& name, const Vec3& at) { MoveObject(name, at, Find<C_Transform>(name)->scale.x); }
    void HoldLock(KeyState state) { input->mouseButtons[MOUSE_RIGHT] = state; }
};
