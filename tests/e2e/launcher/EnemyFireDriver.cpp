// CaldruneDriver [tick options] LEVEL: the real game on the level file LEVEL, with a fixed
// timetable of enemy fire in place of the enemies' and bosses' own choices, so that a run
// sees every gun fire at a known time. Once the player has control it keeps the ship's
// weapon energy full, and every SALVO_SECONDS it wakes every turret, calls
// C_WeaponEnemyNebulus::Launch(-1) on each turret launcher and C_MissileSpawner::Fire on
// each missile launcher, printing one "Driver : ..." line per round.
// On the boss-weapons level it also drives the bosses' guns as the bosses do, after BOSS_WAIT
// seconds on a cycle of BOSS_CYCLE seconds: the hive boss turns to the ship and streams its
// balls, then sends its beam cage; the final boss's hyper beam fires and fades; its
// charge-laser parts charge and shoot without pause and are re-armed when the hyper beam has
// held the ship. The ship's hull is kept above a floor there, so that the run shows the bars
// drop without ending in a death.
// It also prints "Driver : ship control X Y Z" when the player gets control and "Driver : ship
// at X Y Z" each time the ship is SHIP_STEP units from the last point printed, so that a run
// in a real window can wait on the flight. With --ticks the game runs in the tick-exact mode
// (TickMode.h), the lines coming between the state lines of the ticks they belong to.
// Built with the tests only, beside the level launcher; never installed or shipped.
#include <cmath>
#include <cstdio>
#include <string>

#include "TickMode.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/ComponentPool.h"
#include "core/FrameTimer.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_MissileSpawner.h"
#include "enemies/C_WeaponBossLaser.h"
#include "enemies/C_WeaponBossMachineGun.h"
#include "enemies/C_WeaponChargeLaser.h"
#include "enemies/C_WeaponEnemyNebulus.h"
#include "enemies/C_WeaponRampageLaser.h"
#include "ship/C_Character.h"
#include "weapons/C_WeaponEnergy.h"

namespace
{
constexpr float SALVO_SECONDS = 3.0f; // Between two rounds of enemy fire
constexpr float FIRST_SALVO = 1.0f;   // Seconds of control before the first round
constexpr float FULL_ENERGY = 100.0f;
constexpr float SHIP_STEP = 500.0f; // Units the ship moves between two of its lines

constexpr const char* BOSS_LEVEL = "Level_BossWeaponsTest.json";
constexpr const char* HIVE_BOSS = "HiveBoss";
constexpr float BOSS_CYCLE = 12.0f;      // Seconds of one round of both bosses' attacks
constexpr float BOSS_WAIT = 3.0f;        // Seconds of control before it, so the bars settle whole
constexpr float BALLS_END = 4.0f;        // The hive boss streams balls from 0 s to here
constexpr float CAGE_END = 10.0f;        // then sends its cage, hidden again here
constexpr float HYPER_START = 1.0f;      // The hyper beam is out from here
constexpr float HYPER_END = 7.0f;        // to here, then fades
constexpr float CHARGE_SECONDS = 3.0f;   // Written into every part's chargeDuration, as the final boss does
constexpr float MUZZLE_SWAY = 600.0f;    // Units the ball muzzle sways to each side
constexpr float MUZZLE_SWAY_RATE = 6.0f; // Radians per second of the sway
constexpr float HULL_FLOOR = 0.5f;       // Share of the ship's health the run keeps

// One round: every turret launcher and every missile launcher fires once.
void FireRound(ObjectManager& objects)
{
    int launched = 0;
    int fired = 0;
    objects.ForEachActive<C_WeaponEnemyNebulus>([&objects, &launched](C_WeaponEnemyNebulus& launcher) {
        if (C_Cannon* turret = objects.GetComponentOf<C_Cannon>(launcher.turretObject)) turret->awake = true;
        if (launcher.Launch(-1)) ++launched;
    });
    objects.ForEachActive<C_MissileSpawner>([&fired](C_MissileSpawner& spawner) {
        if (spawner.Fire()) ++fired;
    });
    std::printf("Driver : salvo, %d turret launches, %d missile salvos\n", launched, fired);
    std::fflush(stdout);
}

void Say(const char* line)
{
    std::printf("Driver : %s\n", line);
    std::fflush(stdout);
}

// The hive boss: faces the ship, streams balls with a swaying muzzle, then flies its cage.
void DriveHive(ObjectManager& objects, float t, float previous, const Vec3& ship)
{
    if (C_Transform* boss = objects.FindComponentOf<C_Transform>(HIVE_BOSS))
    {
        const Vec3 toShip = ship - boss->position;
        if (Length(toShip) > 0.0f) boss->rotation = DirectionToEuler(toShip);
    }
    objects.ForEachActive<C_WeaponBossMachineGun>([t, previous](C_WeaponBossMachineGun& gun) {
        if (t < BALLS_END)
        {
            gun.SetMuzzleOffset(MUZZLE_SWAY * std::sin(t * MUZZLE_SWAY_RATE), 0.0f);
            gun.Fire();
        }
        else if (previous < BALLS_END) gun.DeactivateProjectiles();
    });
    if (previous < BALLS_END && t >= BALLS_END) Say("hive boss, beam cage");
    objects.ForEachActive<C_WeaponRampageLaser>([t, previous](C_WeaponRampageLaser& cage) {
        if (previous < BALLS_END && t >= BALLS_END) cage.Fire();
        if (previous < CAGE_END && t >= CAGE_END) cage.HideBeams();
    });
}

// The final boss: the hyper beam's window, the parts' endless charges, re-arming on a hold.
void DriveFinal(ObjectManager& objects, float t, float previous)
{
    bool held = false;
    objects.ForEachActive<C_WeaponBossLaser>([t, previous, &held](C_WeaponBossLaser& hyper) {
        hyper.firing = t >= HYPER_START && t < HYPER_END;
        if (previous < HYPER_START && t >= HYPER_START) Say("final boss, hyper beam");
        held = held || hyper.playerHeld;
        hyper.playerHeld = false;
    });
    if (held) Say("final boss, parts re-armed");
    objects.ForEachActive<C_WeaponChargeLaser>([held](C_WeaponChargeLaser& part) {
        if (held) part.rearm = true;
        if (part.firing) return;
        part.chargeDuration = CHARGE_SECONDS;
        part.firing = true;
    });
}

void KeepHull(ObjectManager& objects)
{
    C_UnitVital* hull = objects.FindComponentOf<C_UnitVital>(PLAYER_SHIP_OBJECT);
    if (hull && hull->healthPoint < hull->maxHP * HULL_FLOOR) hull->healthPoint = hull->maxHP * HULL_FLOOR;
}

// Seconds of control still to wait, then the time in the bosses' cycle.
struct BossClock
{
    float wait = BOSS_WAIT;
    float cycle = BOSS_CYCLE;
};

void DriveBosses(ObjectManager& objects, BossClock& clock, float dt)
{
    const C_Transform* ship = objects.FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
    clock.wait -= dt;
    if (!ship || clock.wait > 0.0f) return;
    const float previous = clock.cycle;
    clock.cycle += dt;
    if (clock.cycle >= BOSS_CYCLE) clock.cycle -= BOSS_CYCLE;
    // A new cycle starts both bosses' timetables from before their first step.
    const float before = clock.cycle < previous ? -1.0f : previous;
    if (before < 0.0f) Say("hive boss, ball stream");
    DriveHive(objects, clock.cycle, before, ship->position);
    DriveFinal(objects, clock.cycle, before);
    KeepHull(objects);
}

// The ship's lines: where it took control, then a point every SHIP_STEP units.
struct ShipTrail
{
    bool control = false;
    Vec3 last;
};

void FollowShip(ObjectManager& objects, ShipTrail& trail)
{
    const C_Transform* ship = objects.FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
    if (!ship) return;
    const Vec3& at = ship->position;
    if (trail.control && Length(at - trail.last) < SHIP_STEP) return;
    std::printf("Driver : ship %s %.2f %.2f %.2f\n", trail.control ? "at" : "control", at.x, at.y, at.z);
    std::fflush(stdout);
    trail.control = true;
    trail.last = at;
}
} // namespace

int main(int argc, char** argv)
{
    TickOptions ticks;
    std::string level;
    if (!ReadLevelAndTickOptions(argc, argv, "CaldruneDriver", level, ticks)) return 2;
    float clock = SALVO_SECONDS - FIRST_SALVO;
    BossClock bossClock;
    ShipTrail trail;
    const auto setUp = [&clock, &bossClock, &trail](Application& app) {
        // The tick's steps are traced by name; the timetable runs after the objects' update.
        app.trace = [&app, &clock, &bossClock, &trail](const std::string& step) {
            if (step != "MenuManager::Update") return;
            ObjectManager& objects = *app.objectManager;
            const C_Character* ship = objects.FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT);
            if (!ship || !ship->controlEnabled || app.run.paused) return;
            FollowShip(objects, trail);
            if (C_WeaponEnergy* energy = objects.FindComponentOf<C_WeaponEnergy>(PLAYER_SHIP_OBJECT))
                energy->energyLevel = FULL_ENERGY;
            if (app.run.levelFile == BOSS_LEVEL) DriveBosses(objects, bossClock, app.frameTimer->frameSeconds);
            clock += app.frameTimer->frameSeconds;
            if (clock < SALVO_SECONDS) return;
            clock = 0.0f;
            FireRound(objects);
        };
    };
    if (ticks.ticks >= 0) return RunTicks(level, ticks, setUp);
    return RunGame([&level, &setUp](Application& app) {
        app.run.levelFile = level;
        setUp(app);
    });
}
