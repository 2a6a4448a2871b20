#pragma once
// C_WeaponMachineGun: component type 44, key "WeaponMachineGun" in data files.
// A weapons-and-combat component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "weapons/C_WeaponBase.h"
#include "core/ComponentType.h"

class C_WeaponMachineGun : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponMachineGun;
};
