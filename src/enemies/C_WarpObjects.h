#pragma once
// C_WarpObjects: component type 58, key "WarpObjects" in data files. The streaks of travel at
// warp speed: the owner's C_TransformInstance records (maxcount of them, written into that
// component at Load) are placed far ahead of "Character", rush towards it by speed units per
// update (not per second) along the ship's forward axis and, once behind it, are placed ahead
// again. PostInitialize fills the whole depth ahead (0 to 7,500,000 units); later respawns
// land 5,000,000 to 7,500,000 ahead, 10,000 to 750,000 off the line of flight on each side
// axis. A respawned record grows from scale 0 towards its random target scale, a share
// dt x 60 / 50 of the gap per update (at most all of it). The ship's axes are normalised in
// place. Without "Character", or while the game is paused, nothing moves. Only as many records
// as both the instance list and targetScales hold take part.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_WarpObjects : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WarpObjects;
    static constexpr int MAX_WARP_OBJECTS = 10000;

    void Load() override;
    void PostInitialize() override;
    void Update(float dt) override;

    // Places record i ahead of the ship: anywhere from the ship on when initial, else far ahead.
    void Respawn(int i, bool initial);

    int maxcount = 100;                     // "maxcount": records, bounded to 0..MAX_WARP_OBJECTS
    float speed = 2500.0f;                  // "speed": units per update towards and past the ship
    Vec3 minScale = Vec3(1.0f, 1.0f, 1.0f); // "minScale": lower bound of the random scale, per axis
    Vec3 maxScale = Vec3(1.0f, 1.0f, 1.0f); // "maxScale": upper bound
    bool fixedScale = true;                 // "fixedScale": the x draw for all three axes
    bool fixedRotation = false;             // "fixedRotation": records face along the ship's forward axis
    std::vector<Vec3> targetScales;         // Scale each record grows towards
    int shipObject = -1;                    // "Character", found at PostInitialize

private:
    int Count() const; // Records that take part
};
