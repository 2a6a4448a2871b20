#pragma once
// C_Transfer: component type 55, key "Transfer" in data files.
// An enemy, boss or hazard component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Transfer : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Transfer;

    // [SECTION] Written by the mission's defend tasks; the stream itself arrives with the props.
    bool emit = false;    // The stream runs
    bool reverse = false; // It flows back towards startPosition
    Vec3 startPosition;   // Where the stream leaves
    Vec3 endPosition;     // Where it flows to: the ship
    // [END SECTION]
};
