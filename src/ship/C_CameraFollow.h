#pragma once
// C_CameraFollow: component type 7, key "CameraFollow" in data files. The chase camera. So
// far it holds the fields its camera collider writes and reads; the chase behaviour arrives
// with the player ship.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_CameraFollow : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_CameraFollow;

    bool obstructed = false;         // The camera sphere touches level geometry
    bool obstructionChanged = false; // obstructed changed; the chase camera clears it
    Vec3 anchorPosition;             // The eased point the camera moves toward
};
