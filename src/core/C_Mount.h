#pragma once
// C_Mount: component type 74, key "Mount". Keeps an object placed on a target object.
//
// Each update (owner active) it rebuilds the target's matrices and puts its own object at
// positionOffset in the target's local space, so the offset is scaled, turned and moved
// with the target; unless bNoRotation is set it also copies the target's Euler rotation
// (not its quaternion) and sets its own transform's rotationOffset.
// The target is bound once, by name, in PostInitialize, unless other code (the group loader,
// the player's ship) has set targetIndex before; the component never changes a bound index.
// An unbound mount, or one whose target or own object has no C_Transform, does nothing.
// Whether the target is active is not looked at.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Mount : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Mount;

    void Load() override;
    void PostInitialize() override { BindTarget(); }
    void Update(float dt) override
    {
        (void)dt;
        Follow();
    }

    // targetIndex = the first object named target, when unbound and target is not empty.
    void BindTarget();
    // Places the own object on the target; see the banner.
    void Follow();

    std::string target;       // "target": name of the target object
    int targetIndex = -1;     // Target's object index; -1 while unbound
    Vec3 positionOffset;      // "positionOffset": point in the target's local space
    Vec3 rotationOffset;      // "rotationOffset": degrees, applied after the target's rotation
    bool bNoRotation = false; // "bNoRotation": leave the object's rotation alone
};
