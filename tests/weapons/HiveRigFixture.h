#pragma once
// The hive boss's weapons on the weapon fixture: the rig "Weapons_HiveRig.json" instantiated
// while the level runs (as a scripted or spawned boss would be), so its guns load and start
// at once. The boss stands at BOSS, its weapon objects on it with the world's axes; the ship
// "Character" is a sphere of about SHIP_SIZE at the origin.
#include "WeaponFixture.h"
#include "enemies/C_WeaponBossMachineGun.h"
#include "enemies/C_WeaponRampageLaser.h"
#include "weapons/C_WeaponLongLaser.h"

class HiveRigFixture : public WeaponFixture
{
protected:
    static constexpr float SHIP_SIZE = 100.0f;
    inline static const Vec3 BOSS{0.0f, 0.0f, 30000.0f};

    void SetUp() override
    {
        WeaponFixture::SetUp();
        levels->InstantiatePrefab("Weapons_HiveRig.json", "HiveBoss_Group", "dontsave", "");
        MoveObject("HiveBoss", BOSS, 1000.0f);
        PlaceWeapon(BOSS, "HiveBossBall");
        PlaceWeapon(BOSS, "HiveBossRampage");
        MoveObject(PLAYER_SHIP_OBJECT, Vec3(), SHIP_SIZE);
        lines.clear();
    }

    C_WeaponBossMachineGun& Balls() { return *Find<C_WeaponBossMachineGun>("HiveBossBall"); }
    C_WeaponRampageLaser& Cage() { return *Find<C_WeaponRampageLaser>("HiveBossRampage"); }
    InstanceTransform& Ball(int slot)
    {
        return Get<C_TransformInstance>(Balls().projectileObject)->instances[static_cast<size_t>(slot)];
    }
    C_WeaponLongLaser& BeamLaser(int i) { return *Get<C_WeaponLongLaser>(Cage().beamObjects[static_cast<size_t>(i)]); }
    C_Transform& Carrier(int i) { return *Get<C_Transform>(Cage().carrierObjects[static_cast<size_t>(i)]); }
    // A weapon object of type from settings, mounted on the boss at BOSS, loaded and started.
    int MountOnBoss(const char* name, int type, const std::string& settings)
    {
        lines.clear();
        const int object = om->CreateObject(name, "", "dontsave", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(object, CT_Mount, Json::Value(), Json::Value());
        Get<C_Mount>(object)->targetIndex = Index("HiveBoss");
        om->AddComponent(object, type, ParseJson(settings), Json::Value());
        Object(object).LoadComponents();
        Object(object).InitializeComponents();
        PlaceWeapon(BOSS, name);
        return object;
    }
    // One whole engine update: every pass in type order.
    void Frame() { om->Update(FRAME); }
};
