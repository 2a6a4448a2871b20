#include "app/ComponentRegistry.h"

#include <memory>

#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "core/C_Destroy.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "editor/C_BodyPick.h"
#include "editor/C_CameraEditor.h"
#include "enemies/C_BaseAI.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_Carrier.h"
#include "enemies/C_Deployable.h"
#include "enemies/C_EmptyModule.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_EnvironmentBomb.h"
#include "enemies/C_EnvironmentLaser.h"
#include "enemies/C_EnvironmentSpawner.h"
#include "enemies/C_ExplodingAsteroids.h"
#include "enemies/C_ForceFieldDoor.h"
#include "enemies/C_InvulnerableShield.h"
#include "enemies/C_LaserBoss.h"
#include "enemies/C_LevelBoundary.h"
#include "enemies/C_ModuleTask.h"
#include "enemies/C_Ray.h"
#include "enemies/C_RayShooter.h"
#include "enemies/C_RotatingAsteroid.h"
#include "enemies/C_ShootingBoss.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_SuicideEnemy.h"
#include "enemies/C_Transfer.h"
#include "enemies/C_Vanguard.h"
#include "enemies/C_WarpObjects.h"
#include "game/C_ActorBirdo.h"
#include "game/C_Button.h"
#include "game/C_Font.h"
#include "game/C_FontRandom.h"
#include "game/C_Trigger.h"
#include "game/C_UI.h"
#include "graphics/C_Ambient.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_Camera.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_LightDirectional.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_LightSpot.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "graphics/C_Spacedust.h"
#include "graphics/C_Trail.h"
#include "graphics/C_TransformInstance.h"
#include "physics/C_CamCollider.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character.h"
#include "ship/C_DrawCharacterInfo.h"
#include "weapons/C_Bullet.h"
#include "weapons/C_Missile.h"
#include "weapons/C_MissileSpawner.h"
#include "weapons/C_Shield.h"
#include "weapons/C_UnitVital.h"
#include "weapons/C_WeaponBase.h"
#include "weapons/C_WeaponBossLaser.h"
#include "weapons/C_WeaponBossMachineGun.h"
#include "weapons/C_WeaponChainLightningGun.h"
#include "weapons/C_WeaponChargeLaser.h"
#include "weapons/C_WeaponEnemyNebulus.h"
#include "weapons/C_WeaponEnergy.h"
#include "weapons/C_WeaponForkLightningGun.h"
#include "weapons/C_WeaponLongLaser.h"
#include "weapons/C_WeaponMachineGun.h"
#include "weapons/C_WeaponNebulus.h"
#include "weapons/C_WeaponRampageLaser.h"
#include "weapons/C_WeaponShockWaveGun.h"
#include "weapons/C_WeaponShotGun.h"
#include "weapons/C_WeaponSingularityGun.h"
#include "weapons/C_WeaponTimeDilationGun.h"

namespace
{
template <typename T, int ID>
std::unique_ptr<ComponentPoolBase> MakePool()
{
    static_assert(T::kType == ID, "a component class's kType differs from its row in the component list");
    return std::make_unique<ComponentPool<T>>();
}

std::unique_ptr<ComponentPoolBase> CreateComponentPool(int type)
{
    switch (type)
    {
#define CALDRUNE_COMPONENT_POOL(id, key, folder) \
    case id: return MakePool<C_##key, id>();
        CALDRUNE_COMPONENT_LIST(CALDRUNE_COMPONENT_POOL)
#undef CALDRUNE_COMPONENT_POOL
    default: return nullptr;
    }
}
} // namespace

void InstallComponentPools(ObjectManager& objects)
{
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type) objects.InstallPool(type, CreateComponentPool(type));
}
