#pragma once
// C_Bullet: component type 14, key "Bullet". An enemy bullet: an object placed by data that
// drives itself along its forward axis, ages, and strikes what its contact sphere reaches.
// - Only active objects with a collider and a rigid body whose collision tag is 0 (the ship)
//   or 1 (asteroids) are struck, bosses passed over; the scan goes on after a strike, the
//   bullet's own object included (one whose own collider has tag 0 or 1 strikes itself).
// - A strike deals damage with the world origin as hit point; an object without health still
//   ends the bullet. It ends by taking deadly damage on its own unit vital, with the death
//   sound "HitByGreenBall" in three variations.
// - It ages and pushes by its own time scale (a time-dilation field lowers it), which it puts
//   back to 1 each frame; it has no pause rule: paused, its body stands still, it ages and strikes.
// The object's tag becomes "dontsave" whatever the data said.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Bullet : public Component
{
public:
    C_Bullet(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_Bullet;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    float damage = 5.0f;   // "damage": dealt to a struck unit
    float radius = 1.0f;   // "radius": contact sphere around the bullet
    float lifeLeft = 0.0f; // Seconds of its own time it still flies
    float lifetime = 5.0f; // Seconds a bullet flies
    float speed = 10.0f;   // "speed": forward force each frame

private:
    void SelfDestruct();
};
