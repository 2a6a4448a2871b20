#pragma once
// C_Ray: component type 19, key "Ray" in data files.
// An enemy, boss or hazard component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem. A carrier that releases a ray wakes it
// through awake_.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Ray : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Ray;

    bool awake_ = false; // Woken: set by the carrier that releases it
};
