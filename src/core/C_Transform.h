#pragma once
// C_Transform: component type 77, key "Transform". An object's place in the world:
// position, scale and Euler rotation in degrees, and from them each frame the model matrix,
// the previous model matrix, the normal matrix and the three world axes.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Transform : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Transform;

    Vec3 previousPosition;          // Position before the rigid body's last step
    Vec3 position;                  // World position; "position"
    Vec3 scale{1.0f, 1.0f, 1.0f};   // Scale per axis; "scale"
    Vec3 rotation;                  // Euler angles in degrees; "rotation"
    Vec3 rotationOffset;            // Second rotation after the main one (mounts)
    Quat quaternion{0.0f, 0.0f, 1.0f, 0.0f}; // Main rotation while useQuaternion is set
    Mat4 previousModel;             // model before the last rebuild
    Mat4 model;                     // Model matrix
    Mat4 normalMatrix;              // Rotation with inverse scale
    int cullPlane = 0;              // Frustum plane that last rejected the object
    Vec3 axisZ;                     // Local Z in world space with scale (forward)
    Vec3 axisY;                     // Local Y in world space with scale (up)
    Vec3 axisX;                     // Local X in world space with scale
    float shaderOffset = 0.0f;      // Geometry shader "offset" uniform
    bool useQuaternion = false;     // Take the rotation from quaternion
    float timeFactor = 1.0f;        // Time-dilation factor, reset to 1 by projectiles
    bool slowable = false;          // May be slowed by the time-dilation weapon
};
