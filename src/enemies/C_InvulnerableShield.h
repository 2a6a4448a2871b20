#pragma once
// C_InvulnerableShield: component type 2, key "InvulnerableShield" in data files.
// An enemy, boss or hazard component; so far only its released flag, which the weapons' hit
// scans read; its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_InvulnerableShield : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_InvulnerableShield;

    bool released = false; // The mission released the shield; until then weapons pass over its object
};
