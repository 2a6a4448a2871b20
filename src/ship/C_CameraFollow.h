#pragma once
// C_CameraFollow: component type 7, key "CameraFollow" in data files. The chase camera. So
// far it holds the fields its camera collider and the ship's arrival write and read; the
// chase behaviour arrives with the player ship.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_CameraFollow : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_CameraFollow;

    int targetid = -1;                           // Followed object's index; the ship writes its own
    Vec3 currentPositionOffset;                  // Position offset in use, followed object's space
    Vec3 currentLookatOffset;                    // Look-at offset in use, followed object's space
    Vec3 positionOffset1{0.0f, 220.0f, -700.0f}; // "positionOffset1"
    Vec3 lookatOffset1{0.0f, 0.0f, 2000.0f};     // "lookatOffset1"
    bool obstructed = false;                     // The camera sphere touches level geometry
    bool obstructionChanged = false;             // obstructed changed; the chase camera clears it
    Vec3 anchorPosition;                         // The eased point the camera moves toward
    bool fovLocked = false;                      // Others own the field of view (the 120 ceiling still holds)
};
