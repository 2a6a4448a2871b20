#pragma once
// ComponentType: the id of each of the 79 component classes, 0..78. The id is the class's
// pool position in the ObjectManager, its slot in every GameObject's componentSlots and the
// order of every pass: components of a lower id act before those of a higher id.
// The key of a class in data files is its name without "C_", in the same letter case.
#include <string>

// X(id, Key, folder): the one list every table is built from. Ids run 0, 1, 2, ... in list
// order; folder is where C_Key.h lives (tools/check_includes.py checks both files agree).
#define CALDRUNE_COMPONENT_LIST(X)          \
    X(0, EnvironmentLaser, enemies)         \
    X(1, EnvironmentBomb, enemies)          \
    X(2, InvulnerableShield, enemies)       \
    X(3, ForceFieldDoor, enemies)           \
    X(4, Trigger, game)                     \
    X(5, Destroy, core)                     \
    X(6, CameraEditor, editor)              \
    X(7, CameraFollow, ship)                \
    X(8, Camera, graphics)                  \
    X(9, Shield, combat)                    \
    X(10, UnitVital, combat)                \
    X(11, WeaponEnergy, weapons)            \
    X(12, LevelBoundary, enemies)           \
    X(13, BaseAI, enemies)                  \
    X(14, Bullet, enemies)                  \
    X(15, RayShooter, enemies)              \
    X(16, LaserBoss, enemies)               \
    X(17, ShootingBoss, enemies)            \
    X(18, SuicideEnemy, enemies)            \
    X(19, Ray, enemies)                     \
    X(20, Cannon, enemies)                  \
    X(21, Missile, enemies)                 \
    X(22, Character, ship)                  \
    X(23, EnemyFlock, enemies)              \
    X(24, RotatingAsteroid, enemies)        \
    X(25, ExplodingAsteroids, enemies)      \
    X(26, Vanguard, enemies)                \
    X(27, Carrier, enemies)                 \
    X(28, Deployable, enemies)              \
    X(29, MissileSpawner, enemies)          \
    X(30, EmptyModule, enemies)             \
    X(31, ActorBirdo, game)                 \
    X(32, ModuleTask, enemies)              \
    X(33, WeaponBase, weapons)              \
    X(34, WeaponBossLaser, enemies)         \
    X(35, WeaponBossMachineGun, enemies)    \
    X(36, WeaponChargeLaser, enemies)       \
    X(37, WeaponNebulus, weapons)           \
    X(38, WeaponShotGun, weapons)           \
    X(39, WeaponSingularityGun, weapons)    \
    X(40, WeaponTimeDilationGun, weapons)   \
    X(41, WeaponChainLightningGun, weapons) \
    X(42, WeaponRampageLaser, enemies)      \
    X(43, WeaponLongLaser, weapons)         \
    X(44, WeaponMachineGun, weapons)        \
    X(45, WeaponShockWaveGun, weapons)      \
    X(46, WeaponForkLightningGun, weapons)  \
    X(47, WeaponEnemyNebulus, enemies)      \
    X(48, ColliderInstance, physics)        \
    X(49, Collider, physics)                \
    X(50, CamCollider, physics)             \
    X(51, BodyPick, editor)                 \
    X(52, RigidBodyInstance, physics)       \
    X(53, RigidBody, physics)               \
    X(54, Particle, graphics)               \
    X(55, Transfer, enemies)                \
    X(56, Spacedust, graphics)              \
    X(57, Ambient, graphics)                \
    X(58, WarpObjects, enemies)             \
    X(59, ColorInstance, graphics)          \
    X(60, Mesh, graphics)                   \
    X(61, MeshAlpha, graphics)              \
    X(62, Billboard, graphics)              \
    X(63, FontRandom, game)                 \
    X(64, Font, graphics)                   \
    X(65, UI, graphics)                     \
    X(66, DrawCharacterInfo, ship)          \
    X(67, Button, game)                     \
    X(68, LightPoint, graphics)             \
    X(69, LightSpot, graphics)              \
    X(70, LightDirectional, graphics)       \
    X(71, SoundInstance, audio)             \
    X(72, Sound, audio)                     \
    X(73, EnvironmentSpawner, enemies)      \
    X(74, Mount, core)                      \
    X(75, Trail, graphics)                  \
    X(76, TransformInstance, core)          \
    X(77, Transform, core)                  \
    X(78, Spawner, enemies)

enum ComponentType : int
{
#define CALDRUNE_COMPONENT_ENUM(id, key, folder) CT_##key = id,
    CALDRUNE_COMPONENT_LIST(CALDRUNE_COMPONENT_ENUM)
#undef CALDRUNE_COMPONENT_ENUM
};

#define CALDRUNE_COMPONENT_COUNT(id, key, folder) +1
constexpr int COMPONENT_TYPE_COUNT = 0 CALDRUNE_COMPONENT_LIST(CALDRUNE_COMPONENT_COUNT);
#undef CALDRUNE_COMPONENT_COUNT

inline bool IsComponentTypeValid(int type) { return type >= 0 && type < COMPONENT_TYPE_COUNT; }

// The data-file key of a type ("Mesh" for CT_Mesh); "" for an id outside 0..78.
const char* ComponentKey(int type);
// The type of a data-file key, exact match; -1 when no class has that key.
int ComponentTypeFromKey(const std::string& key);
