// CaldruneDriver LEVEL: the real game on the level file LEVEL, with a timetable standing in for
// the enemies and the energy pickups that are not built yet. Once the player has control it
// keeps the ship's weapon energy full, and every SALVO_SECONDS it wakes every turret, calls
// C_WeaponEnemyNebulus::Launch(-1) on each turret launcher and C_MissileSpawner::Fire on each
// missile launcher, printing one "Driver : ..." line per round. Built with the tests only,
// beside the level launcher; never installed or shipped.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/GameMain.h"
#include "core/AssetName.h"
#include "core/ComponentPool.h"
#include "core/FrameTimer.h"
#include "core/ObjectManager.h"
#include "enemies/C_Cannon.h"
#include "ship/C_Character.h"
#include "weapons/C_MissileSpawner.h"
#include "weapons/C_WeaponEnemyNebulus.h"
#include "weapons/C_WeaponEnergy.h"

namespace
{
constexpr float SALVO_SECONDS = 3.0f; // Between two rounds of enemy fire
constexpr float FIRST_SALVO = 1.0f;   // Seconds of control before the first round
constexpr float FULL_ENERGY = 100.0f;

// One round: every turret launcher and every missile launcher fires once.
void FireRound(ObjectManager& objects)
{
    int launched = 0;
    int fired = 0;
    objects.ForEachActive<C_WeaponEnemyNebulus>([&objects, &launched](C_WeaponEnemyNebulus& launcher) {
        if (C_Cannon* turret = objects.GetComponentOf<C_Cannon>(launcher.turretObject)) turret->awake_ = true;
        if (launcher.Launch(-1)) ++launched;
    });
    objects.ForEachActive<C_MissileSpawner>([&fired](C_MissileSpawner& spawner) {
        if (spawner.Fire()) ++fired;
    });
    std::printf("Driver : salvo, %d turret launches, %d missile salvos\n", launched, fired);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    const std::string level = argc == 2 ? argv[1] : "";
    if (!IsAssetNameValid(level, ".json"))
    {
        std::fprintf(stderr, "usage: CaldruneDriver LEVEL.json (a file name in the level folder)\n");
        return 2;
    }
    float clock = SALVO_SECONDS - FIRST_SALVO;
    return RunGame([&level, &clock](Application& app) {
        app.levelFile = level;
        // The frame's steps are traced by name; the timetable runs after the objects' update.
        app.trace = [&app, &clock](const std::string& step) {
            if (step != "MenuManager::Update") return;
            ObjectManager& objects = *app.objectManager;
            const C_Character* ship = objects.FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT);
            if (!ship || !ship->controlEnabled || app.paused) return;
            if (C_WeaponEnergy* energy = objects.FindComponentOf<C_WeaponEnergy>(PLAYER_SHIP_OBJECT))
                energy->energyLevel = FULL_ENERGY;
            clock += app.frameTimer->frameSeconds;
            if (clock < SALVO_SECONDS) return;
            clock = 0.0f;
            FireRound(objects);
        };
    });
}
