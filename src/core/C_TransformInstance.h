#pragma once
// C_TransformInstance: component type 76, key "TransformInstance". The copies of an
// instanced object (projectiles, swarm members, particles), one record each, addressed by
// instance index from 0. Load makes "maxcount" records (bounded to 0..MAX_INSTANCE_COUNT, with
// one line beyond); they live until Unload, and users only flip their flags.
// A record is free (not active), live (active, not pending) or retiring (active and pending,
// its destruction burst playing). Only live records get new matrices in LateUpdate, and only
// they count towards centroid; with none live, centroid keeps its last value ((0, 0, 0)
// before any record was live). Initialize (a level
// start) rebuilds the matrices of every record from its fields and keeps the flags.
// Interface changes:
// 2026-12-26 Before: pending, active, position, previousPosition, scale (1, 1, 1), model;
//            Load and Initialize left the list alone.
//            After: the full record; scale starts at (0, 0, 0), users set it before a draw;
//            Load replaces the list, Initialize rebuilds every matrix.
// 2026-12-26 Before: slowable. After: dilatable, and TakeTimeScale for the record's scale.
// 2026-12-27 Before: DeactivateInstance asked for the explosion sound itself. After: it runs
//            onRetire, which the sound side sets.
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct InstanceTransform
{
    bool pending = false;   // Retiring: its burst plays, it is not drawn and counts as free
    bool active = false;    // In use
    Vec3 previousPosition;  // Position before the instanced rigid body's last step
    Vec3 position;          // World position
    Vec3 scale;             // Per axis; set by the user before the record is first drawn
    Vec3 rotation;          // Euler angles in degrees, as EulerToMatrix takes them
    Mat4 previousModel;     // model before the last matrix update
    Mat4 model;             // Translation * rotation * scale
    Mat4 normalMatrix;      // Rotation * inverse scale (an axis of scale 0 keeps 0), no translation
    int cullPlane = 0;      // Frustum plane that last rejected the record, tested first
    Vec3 axisZ;             // Column 2 of model; users may keep scratch here between updates
    Vec3 axisY;             // Column 1 of model
    Vec3 axisX;             // Column 0 of model
    float offset = 0.0f;    // Geometry shader "offset" of this copy
    float timeScale = 1.0f; // Time-dilation factor of this copy's steps
};

// The record's time scale for this frame, and back to 1 for the next: whatever moves a
// dilatable record multiplies its step by it.
float TakeTimeScale(InstanceTransform& record);

class C_TransformInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_TransformInstance;
    // Gets the owner's object index and the retiring instance: it must not capture a component.
    using RetireCallback = std::function<void(int ownerObject, int instance)>;

    void Load() override;
    void Initialize() override;         // Matrices of every record, live or not
    void LateUpdate(float dt) override; // Matrices of the live records, then centroid
    void Unload() override { instances.clear(); }
    Json::Value Serialize(bool onlyChanged) override;

    // Wraps record i's angles once towards (0, 360], then rebuilds its matrices and axes.
    void UpdateInstanceMatrices(int instance);
    // Retires one instance: onRetire first (the owner's C_SoundInstance sets it for the
    // explosion sound), then through the owner's C_Destroy burst when it has one (the
    // instance stays active and turns pending), else at once. Out of range: nothing.
    void DeactivateInstance(int instance);
    bool IsInstanceFree(int instance) const; // Not active, or pending
    // Makes the record live and the owner object active and not pending (its group members
    // are left alone). Position, rotation, scale and matrices stay as they are.
    void ActivateInstance(int instance);

    int maxcount = 50;                        // Number of records; "maxcount"
    std::vector<InstanceTransform> instances; // One record per instance
    Vec3 centroid;                            // Mean position of the live records
    bool dilatable = false;                   // Enemy projectiles a time-dilation field may slow
    RetireCallback onRetire;                  // Runs as an instance retires; empty: nothing
};
