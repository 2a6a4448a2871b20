/*
 * Keeps the per-copy records of an instanced object and moves them between free, live and
 * retiring. The two flags on a record decide everything: the late update rebuilds and averages
 * only live records, while retiring hands a record to the owner's burst or frees it directly.
 * Activation clears the pending flag, which also takes the record back from a burst still playing.
 */
#include "core/C_TransformInstance.h"

#include "core/C_Destroy.h"
#include "core/InstanceCount.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"

namespace
{
// An axis of scale 0 has no inverse; it keeps 0 so the normal matrix never holds inf or NaN.
float InverseScale(float s) { return s == 0.0f ? 0.0f : 1.0f / s; }
} // namespace

void C_TransformInstance::Load()
{
    // maxcount is bounded to 0 or more here, so the cast below cannot turn a negative count into a
    // huge size.
    ReadInstanceCount(config, "TransformInstance", maxcount);
    instances.assign(static_cast<size_t>(maxcount), InstanceTransform());
}

void C_TransformInstance::Initialize()
{
    for (int i = 0; i < static_cast<int>(instances.size()); ++i) UpdateInstanceMatrices(i);
}

void C_TransformInstance::LateUpdate(float dt)
{
    (void)dt;
    Vec3 sum;
    int live = 0;
    for (int i = 0; i < static_cast<int>(instances.size()); ++i)
    {
        const InstanceTransform& record = instances[static_cast<size_t>(i)];
        // Retiring records keep their last matrices and stay out of the mean: live ones at x = 2
        // and 6 with a retiring one at x = 100 give a centroid x of 4.
        if (!record.active || record.pending) continue;
        sum += record.position;
        UpdateInstanceMatrices(i);
        ++live;
    }
    // With none live the last centroid stays: the sounds and the kill marker placed on it keep still.
    if (live > 0) centroid = sum / static_cast<float>(live);
}

Json::Value C_TransformInstance::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["maxcount"] = maxcount;
    return out;
}

// model = T * R * S and normalMatrix = R * S^-1, written out: column c of the rotation times
// the scale of axis c, then the translation.
void C_TransformInstance::UpdateInstanceMatrices(int instance)
{
    InstanceTransform& record = instances[static_cast<size_t>(instance)];
    WrapAngles(record.rotation);
    const Mat4 rotate = EulerToMatrix(record.rotation);
    // Saved before the rebuild, so it holds the matrix of the last call; a second call in one
    // frame loses the previous frame's.
    record.previousModel = record.model;
    for (int c = 0; c < 3; ++c)
    {
        const float inverse = InverseScale(record.scale[c]);
        for (int r = 0; r < 4; ++r)
        {
            // With a y scale of 2, column 1 (elements 4 to 7) is doubled here and halved in
            // normalMatrix.
            record.model[4 * c + r] = rotate[4 * c + r] * record.scale[c];
            record.normalMatrix[4 * c + r] = rotate[4 * c + r] * inverse;
        }
    }
    for (int r = 0; r < 3; ++r)
    {
        record.model[12 + r] = record.position[r];
        record.normalMatrix[12 + r] = 0.0f;
    }
    record.model[15] = 1.0f;
    record.normalMatrix[15] = 1.0f;
    record.axisZ = Vec3(record.model[8], record.model[9], record.model[10]);
    record.axisY = Vec3(record.model[4], record.model[5], record.model[6]);
    record.axisX = Vec3(record.model[0], record.model[1], record.model[2]);
}

void C_TransformInstance::DeactivateInstance(int instance)
{
    if (instance < 0 || instance >= static_cast<int>(instances.size())) return;
    ObjectManager* om = ObjectManager::Instance();
    // Runs before either way of retiring, so the callback still finds the record's flags as they
    // were.
    if (onRetire) onRetire(owner, instance);
    if (C_Destroy* burst = om ? om->GetComponentOf<C_Destroy>(owner) : nullptr)
    {
        burst->PlayAtInstance(instance);
        return;
    }
    // Reached without a C_Destroy on the owner or without an ObjectManager; the record is free at
    // once.
    instances[instance].active = false;
}

float TakeTimeScale(InstanceTransform& record)
{
    const float scale = record.timeScale;
    record.timeScale = 1.0f;
    return scale;
}

// The index is not checked here, unlike in DeactivateInstance: callers must pass 0 to size - 1.
bool C_TransformInstance::IsInstanceFree(int instance) const
{
    const InstanceTransform& record = instances[static_cast<size_t>(instance)];
    return !record.active || record.pending;
}

void C_TransformInstance::ActivateInstance(int instance)
{
    if (GameObject* self = Owner())
    {
        self->active = true;
        self->pendingDestroy = false;
    }
    InstanceTransform& record = instances[static_cast<size_t>(instance)];
    record.active = true;
    // A burst slot releases its instance only while it is pending, so clearing this keeps an older
    // burst from ending the reused record.
    record.pending = false;
}
