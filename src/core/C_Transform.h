#pragma once
// C_Transform: component type 77, key "Transform". An object's place in the world:
// position, scale and Euler rotation in degrees, and from them each frame the model matrix,
// the previous model matrix, the normal matrix and the three world axes.
//
// Load and Initialize both read the configuration ("position", "scale", "rotation"), so
// starting an object again puts it back where its data places it; keys the configuration
// lacks keep their current values. The late update rebuilds the matrices of active objects;
// code that moves an object and needs its matrices at once calls UpdateMatrix itself.
// Every UpdateMatrix call replaces previousModel, so it holds the matrix of the last call,
// not of the last frame (after a call that changed nothing it equals model).
// The matrices are built again only when a field they come from (position, scale, rotation,
// rotationOffset, quaternion, useQuaternion) differs, bit for bit, from its value at the last
// build: fields written directly are caught, and a scene at rest costs a comparison per
// transform. A group root (an object with members) follows its first member's position,
// scale and rotation in Update; a root whose first member has no transform keeps its own.
// The transform never writes quaternion or useQuaternion.
// A time-dilation field lowers timeScale of a dilatable object for one frame; whatever moves
// the object multiplies its step by it and puts it back to 1 through TakeTimeScale.
// Interface changes:
// 2026-12-26 Before: timeFactor and slowable. After: timeScale and dilatable, TakeTimeScale.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Transform : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Transform;

    void Load() override { ReadConfig(); }
    void Initialize() override { ReadConfig(); }
    void Update(float dt) override;     // Group root: follow the first member
    void LateUpdate(float dt) override; // UpdateMatrix

    // Reads the configured fields, then rebuilds the matrices.
    void ReadConfig();
    // Wraps rotation one step towards (0, 360], copies model into previousModel, then
    // rebuilds model, normalMatrix and the axes if their fields changed since the last build.
    void UpdateMatrix();
    // This frame's time scale, and back to 1 for the next frame.
    float TakeTimeScale();

    Vec3 previousPosition;                   // Position before the rigid body's last step
    Vec3 position;                           // World position; "position"
    Vec3 scale{1.0f, 1.0f, 1.0f};            // Scale per axis; "scale"
    Vec3 rotation;                           // Euler angles in degrees; "rotation"
    Vec3 rotationOffset;                     // Second rotation after the main one (mounts)
    Quat quaternion{0.0f, 0.0f, 1.0f, 0.0f}; // Main rotation while useQuaternion is set
    Mat4 previousModel;                      // model before the last rebuild
    Mat4 model;                              // Model matrix
    Mat4 normalMatrix;                       // Rotation with inverse scale
    int cullPlane = 0;                       // Frustum plane that last rejected the object
    Vec3 axisZ;                              // Local Z in world space with scale (forward)
    Vec3 axisY;                              // Local Y in world space with scale (up)
    Vec3 axisX;                              // Local X in world space with scale
    float shaderOffset = 0.0f;               // Geometry shader "offset" uniform
    bool useQuaternion = false;              // Take the rotation from quaternion
    float timeScale = 1.0f;                  // This frame's time-dilation factor of its steps
    bool dilatable = false;                  // A time-dilation field may slow it anywhere

private:
    // The fields the matrices are built from, but useQuaternion: floats only, no padding,
    // so two of them compare bit for bit as a block.
    struct MatrixSource
    {
        Vec3 position;
        Vec3 scale;
        Vec3 rotation;
        Vec3 rotationOffset;
        Quat quaternion;
    };

    bool SourceChanged() const; // Since the last build
    void BuildMatrices();       // model, normalMatrix and the axes from the fields

    MatrixSource builtFrom;           // The fields as they were at the last build
    bool builtWithQuaternion = false; // useQuaternion at the last build
    bool everBuilt = false;           // False until the first build
};
