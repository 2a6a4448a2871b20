#pragma once
// C_WeaponChargeLaser: component type 36, key "WeaponChargeLaser" in data files.
// A weapons-and-combat component. So far it holds the flag a final-boss part's health sets when
// it reaches zero; its behaviour arrives with its own subsystem.
#include "weapons/C_WeaponBase.h"
#include "core/ComponentType.h"

class C_WeaponChargeLaser : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponChargeLaser;

    bool disabled = false; // The part reached zero health on the final boss and stopped firing
};
