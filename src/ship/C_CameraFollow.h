#pragma once
// C_CameraFollow: component type 7, key "CameraFollow" in data files. The chase camera of
// the player's ship, on the object that also carries the C_Transform, the C_Camera and the
// C_CamCollider. Each unpaused frame it eases its object towards a point fixed in the
// followed object's space, turns the camera's look direction and up vector after it, widens
// the field of view with the followed object's speed and adds a decaying random shake that
// it mirrors to both motors of pad 0.
//
// Three position modes follow from the camera collider's flags, which it writes one frame
// and this component reads the next: chasing (not obstructed and blendTime >= 5 s), locked
// (obstructed: easing onto a close point behind the followed object, there after 5 s) and
// blending (the first 5 s after an obstruction ends).
//
// Other components steer it only by writing its fields: targetid, the current offsets,
// easePos and easeRotation, easeMultiplier together with changeTime (the multiplier lasts
// that many seconds, then returns to 1, so a loaded one lasts no longer than the first
// update), id, fovLocked and shake (a positive amount starts a shake, 0 stops it).
//
// Frame-rate safety: every chase takes the fraction 60 * dt / divisor of the way, clamped to
// [0, 1], and the shake decays by (1 - 6 * dt) clamped to [0, 1], so any frame up to 0.5 s
// settles without overshoot; at 60 fps nothing differs from the plain formulas. Divisors of 0
// or below are not guarded: they jump (0) or hold still (below 0). Motor speeds are
// shake * 20000 clamped to 0..65535, never wrapped.
//
// The followed object needs a C_Transform (without one only the timer and the shake run); a
// missing C_RigidBody counts as at rest. The camera's own object needs a C_Transform and a
// C_Camera.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Camera;

class C_CameraFollow : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_CameraFollow;

    // Reads the keys a non-null configuration has, resolves targetid from target while it is
    // -1 (a line when no object has that name) and anchors at the own object's position.
    void Load() override;
    // Offset set 1 in use, both timers at 6 s: the first frames chase directly. The camera
    // "Character_Camera" lends its shake to the ship's health (C_UnitVital::onShake).
    void Initialize() override;
    void Update(float dt) override;
    // The keys Load reads plus "changeTime", "targetid" and "id"; with onlyChanged, those
    // equal to the prototype's (reals at 1/10000) are left out.
    Json::Value Serialize(bool onlyChanged) override;

    std::string target;                            // "target": name of the followed object
    int targetid = -1;                             // Followed object's index; the ship writes its own
    int id = 1;                                    // Offset set in use: 1, or 3 for the menu view
    Vec3 currentPositionOffset;                    // Position offset in use, followed object's space
    Vec3 currentLookatOffset;                      // Look-at offset in use, followed object's space
    Vec3 positionOffset1{0.0f, 220.0f, -700.0f};   // "positionOffset1"
    Vec3 positionOffset2{175.0f, 125.0f, 425.0f};  // "positionOffset2": kept and written back only
    Vec3 positionOffset3{500.0f, 500.0f, -600.0f}; // Menu view
    Vec3 lookatOffset1{0.0f, 0.0f, 2000.0f};       // "lookatOffset1"
    Vec3 lookatOffset2;                            // "lookatOffset2": kept and written back only
    Vec3 lookatOffset3{200.0f, 200.0f, 0.0f};      // Menu view
    float easeMultiplier = 1.0f;                   // "easeMultiplier": divides every chase further
    float easeFactor = 3.0f;                       // "easeFactor": kept and written back only
    float easePos = 1.5f;                          // "easePos": divisor of position, anchor and fov chases
    float easeRotation = 1.0f;                     // "easeRotation": divisor of the look and up chases
    float changeTime = 0.0f;                       // Seconds easeMultiplier still lasts (time scaled)
    bool obstructed = false;                       // Written by the camera collider: anchor sphere in geometry
    Vec3 anchorPosition;                           // Eased desired position, world; the collider's sphere sits here
    float blendTime = 0.0f;                        // Seconds since the last obstruction change, while free
    bool obstructionChanged = false;               // Set by the camera collider; cleared by every update
    Vec3 blendPoint;                               // Chases the desired position while blending
    float shake = 0.0f;                            // Largest random offset per axis, followed object's space
    float lockTime = 0.0f;                         // Seconds obstructed; 0 while free
    bool fovLocked = false;                        // Others own the field of view (the 120 ceiling still holds)

private:
    // Reads the keys of a non-null configuration into the fields.
    void ReadConfig();
    // Counts changeTime down, or returns easeMultiplier to 1 once it has run out.
    void UpdateMultiplier(float scaledDt);
    // Sets the motors from the shake, then decays it; a shake of 0 or below stops them.
    void UpdateShake(float dt);
    // The camera position for this frame, by mode.
    void MoveCamera(Vec3& position, const Vec3& desired, const Vec3& closePoint, float scaledDt,
                    float positionFraction);
    // Look direction, up vector and field of view eased towards their goals, the field of
    // view only while not locked; then the ceiling and the projection.
    void TurnCamera(C_Camera& camera, const Vec3& look, const Vec3& up, float fovGoal, float positionFraction,
                    float rotationFraction) const;
};
