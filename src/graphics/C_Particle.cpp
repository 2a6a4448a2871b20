/*
 * Sets up and steps an emitter whose particles are spread over three lists matched by index: its
 * own particle records and the child object's transform and colour records. Load creates the
 * child, and Initialize then sizes the particle list and frees the child's records, so both must
 * precede Update. Update releases a burst when one is due and then hands every active record
 * within the limit set by Child to StepParticle. Serialize reuses the reading and scaling steps of
 * Load on a temporary emitter to find what differs from the prefab.
 */
#include "graphics/C_Particle.h"

#include <algorithm>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InstanceCount.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Trail.h"
#include "level/LevelManager.h"

namespace
{
constexpr const char* COMPONENT_KEY = "Particle";
constexpr const char* CHILD_PREFIX = "Particle_"; // Child object name before the prefab name

// Whether the object holds any component: an instantiation whose prefab could not be read
// leaves it bare, and the level manager has already said why.
bool HasAnyComponent(const GameObject& object)
{
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        if (object.HasComponent(type)) return true;
    }
    return false;
}
} // namespace

void C_Particle::Load()
{
    ReadSettings();
    // Has to follow ReadSettings, because it multiplies the values just read in place.
    ApplyScale(scaleFactor);
    BuildChild();
}

// Only fills members and touches no other object, which lets Serialize run it on a temporary
// emitter. Work with side effects, such as building the child, belongs in Load.
void C_Particle::ReadSettings()
{
    ReadInstanceCount(config, COMPONENT_KEY, maxcount);
    ReadString(config, "json", json);
    ReadFloat(config, "scaleFactor", scaleFactor);
    ReadFloat(config, "minDuration", minDuration);
    ReadFloat(config, "maxDuration", maxDuration);
    ReadBool(config, "bSpawning", bSpawning);
    ReadFloat(config, "spawnDelay", spawnDelay);
    ReadBoundedCount(config, COMPONENT_KEY, "spawnCount", spawnCount);
    ReadInt(config, "spawnRepeat", spawnRepeat);
    ReadBool(config, "reverse", reverse);
    ReadBool(config, "follow", follow);
    ReadInt(config, "type", type);
    ReadInt(config, "shape", shape);
    ReadVec3(config, "positionOffset", positionOffset);
    ReadVec3(config, "sizeOffset", sizeOffset);
    ReadVec3(config, "direction", direction);
    ReadFloat(config, "directionOffset", directionOffset);
    ReadFloat(config, "minVelocityStart", minVelocityStart);
    ReadFloat(config, "maxVelocityStart", maxVelocityStart);
    ReadFloat(config, "minVelocityEnd", minVelocityEnd);
    ReadFloat(config, "maxVelocityEnd", maxVelocityEnd);
    ReadBool(config, "uniformScale", uniformScale);
    ReadVec3(config, "minScaleStart", minScaleStart);
    ReadVec3(config, "maxScaleStart", maxScaleStart);
    ReadVec3(config, "minScaleEnd", minScaleEnd);
    ReadVec3(config, "maxScaleEnd", maxScaleEnd);
    ReadBool(config, "fixedRotation", fixedRotation);
    ReadVec3(config, "minRotationStart", minRotationStart);
    ReadVec3(config, "maxRotationStart", maxRotationStart);
    ReadVec3(config, "minRotationEnd", minRotationEnd);
    ReadVec3(config, "maxRotationEnd", maxRotationEnd);
    ReadBool(config, "affectEmissive", affectEmissive);
    ReadVec3(config, "minColorStart", minColorStart);
    ReadVec3(config, "maxColorStart", maxColorStart);
    ReadVec3(config, "minColorEnd", minColorEnd);
    ReadVec3(config, "maxColorEnd", maxColorEnd);
    ReadFloat(config, "minAlphaStart", minAlphaStart);
    ReadFloat(config, "maxAlphaStart", maxAlphaStart);
    ReadFloat(config, "minAlphaEnd", minAlphaEnd);
    ReadFloat(config, "maxAlphaEnd", maxAlphaEnd);
}

// The child is only constructed by the instantiation, whatever InitOnSpawn held: its records
// must be sized before anything of it loads. It then loads and starts at once. The flag goes
// back as it was found, so the rest of a level load is not started early.
void C_Particle::BuildChild()
{
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    // Leaves before the flag is touched, and childObject keeps its earlier value, -1 at first.
    if (!levels || !om) return;
    const bool immediate = levels->InitOnSpawn;
    levels->InitOnSpawn = false;
    childObject = levels->InstantiatePrefab(json + ".json", CHILD_PREFIX + json, DONT_SAVE_TAG, "");
    // Overrides the count of the child's own prefab, so that its lists match the maxcount records
    // Initialize gives the particles. It has to be written before RunImmediateSteps below.
    if (C_ColorInstance* colors = om->GetComponentOf<C_ColorInstance>(childObject)) colors->maxcount = maxcount;
    if (C_TransformInstance* transforms = om->GetComponentOf<C_TransformInstance>(childObject))
    {
        transforms->maxcount = maxcount;
    }
    // No return lies between clearing the flag and this line; a new early exit in between would
    // leave the flag cleared for other spawns.
    levels->InitOnSpawn = immediate;
    levels->RunImmediateSteps(childObject);

    const GameObject* child = om->GetObject(childObject);
    // A bare child gets no second message, and one with both instance components is fine. A child
    // that has, say, a C_TransformInstance but no C_ColorInstance is warned about, since Child
    // would then give a count of 0.
    if (child && HasAnyComponent(*child) &&
        !(child->HasComponent(CT_TransformInstance) && child->HasComponent(CT_ColorInstance)))
    {
        Console::Warning(std::string(COMPONENT_KEY) + ": child \"" + child->name +
                         "\" has no TransformInstance or no ColorInstance, the emitter stays inert");
    }
}

void C_Particle::Initialize()
{
    // The first burst waits a full spawnDelay.
    spawnTimer = spawnDelay;
    // Resets every record as well as the size. The clamp matters because a negative maxcount cast
    // to size_t would ask for an enormous list.
    particles.assign(static_cast<size_t>(std::max(maxcount, 0)), ParticleRecord());
    repeatsLeft = spawnRepeat;
    bSpawning = true;
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* transforms = om ? om->GetComponentOf<C_TransformInstance>(childObject) : nullptr;
    if (!transforms) return;
    // SpawnBurst takes inactive records as free, so this makes the whole list available again.
    for (InstanceTransform& record : transforms->instances) record.active = false;
    // A restart must not join the old particles' ribbons to the new ones.
    if (C_Trail* trail = om->GetComponentOf<C_Trail>(childObject)) trail->ClearRibbons();
}

C_Particle::ChildRecords C_Particle::Child()
{
    ObjectManager* om = ObjectManager::Instance();
    ChildRecords child;
    if (!om) return child;
    child.transforms = om->GetComponentOf<C_TransformInstance>(childObject);
    child.colors = om->GetComponentOf<C_ColorInstance>(childObject);
    // The count is still 0 here, so loops bounded by it never reach the missing list.
    if (!child.transforms || !child.colors) return child;
    // With 500 particles, 500 transforms and 200 colours the count is 200, and an index below it
    // is valid in all three lists.
    const size_t shortest =
        std::min({particles.size(), child.transforms->instances.size(), child.colors->colors.size()});
    child.count = static_cast<int>(shortest);
    return child;
}

Vec3 C_Particle::OwnerPosition() const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    return transform ? transform->position : Vec3();
}

void C_Particle::Update(float dt)
{
    if (RunState::Paused()) return;
    const float timeScale = FrameTimer::TimeScale();
    if (bSpawning)
    {
        // SpawnParticle restarts the timer and this update's time is taken off afterwards. With
        // spawnDelay 0.5 and steps of 0.25 the timer goes 0.5, 0.25, 0; the third update bursts
        // and leaves 0.25. A burst that finds no free record does not restart the timer, so it is
        // tried again at the next update.
        if (spawnTimer <= 0.0f) SpawnBurst();
        spawnTimer -= timeScale * dt;
    }

    // Stepping must come after the burst: a reversed particle has its start and end values swapped
    // in SpawnParticle, and its instance and colour records take them only at the first step, in
    // this same update.
    const ChildRecords child = Child();
    ParticleStepContext context;
    context.type = static_cast<EaseType>(type);
    context.follow = follow;
    context.affectEmissive = affectEmissive;
    context.ownerPosition = OwnerPosition();
    context.dt = dt;
    context.timeScale = timeScale;
    bool anyLive = false;
    for (int i = 0; i < child.count; ++i)
    {
        InstanceTransform& instance = child.transforms->instances[static_cast<size_t>(i)];
        if (!instance.active) continue;
        // Set before the step, so the object goes dormant at the earliest one update after its
        // last active record was stepped.
        anyLive = true;
        StepParticle(particles[static_cast<size_t>(i)], instance, child.colors->colors[static_cast<size_t>(i)],
                     context);
    }
    // Dormant once drained: other code activates the object again together with Initialize.
    if (!anyLive && !bSpawning)
    {
        if (GameObject* self = Owner()) self->active = false;
    }
}

void C_Particle::ApplyScale(float factor)
{
    // Worked out as a float and limited before the cast, so a large product cannot overflow the
    // int. A spawnCount of 5 with factor 0.5 gives 2.5 and is cut to 2; a NaN fails the comparison
    // and gives 0.
    const float scaled = static_cast<float>(spawnCount) * factor;
    // Truncated towards zero; a negative or non-finite product (which would not fit an int)
    // means the least burst, as 0 does.
    spawnCount = scaled > 0.0f ? static_cast<int>(std::min(scaled, static_cast<float>(MAX_INSTANCE_COUNT))) : 0;
    // The members are changed in place, so repeated calls compound: factor 2 applied twice makes
    // 4. Durations, spawnDelay, angles and direction are not scaled.
    positionOffset *= factor;
    sizeOffset *= factor;
    minVelocityStart *= factor;
    maxVelocityStart *= factor;
    minVelocityEnd *= factor;
    maxVelocityEnd *= factor;
    minScaleStart *= factor;
    maxScaleStart *= factor;
    minScaleEnd *= factor;
    maxScaleEnd *= factor;
}

Json::Value C_Particle::Serialize(bool onlyChanged)
{
    // Holds the current values, already scaled and including later changes by other code.
    Json::Value out = TunedKeys();
    if (!onlyChanged) return out;
    // The prefab's emitter as Load would read it: its missing keys hold the defaults.
    C_Particle base(-1, -1, prototype, Json::Value());
    base.ReadSettings();
    // This emitter's values were scaled in Load, so the base must be too. A prefab with spawnCount
    // 4 and scaleFactor 2 gives 8 on both sides and the key is dropped; unscaled, 4 against 8
    // would pass for a change.
    base.ApplyScale(base.scaleFactor);
    DropUnchanged(out, base.TunedKeys());
    return out;
}

// Supplies both sides of the comparison in Serialize, so a key added here is written and compared
// alike.
Json::Value C_Particle::TunedKeys() const
{
    Json::Value out(Json::objectValue);
    out["maxcount"] = maxcount;
    out["json"] = json;
    // This is the live flag: Initialize sets it and SpawnBurst clears it once the bursts are used
    // up.
    out["bSpawning"] = bSpawning;
    out["uniformScale"] = uniformScale;
    out["affectEmissive"] = affectEmissive;
    out["minDuration"] = static_cast<double>(minDuration);
    out["maxDuration"] = static_cast<double>(maxDuration);
    out["spawnDelay"] = static_cast<double>(spawnDelay);
    out["spawnCount"] = spawnCount;
    out["minAlphaStart"] = static_cast<double>(minAlphaStart);
    out["maxAlphaStart"] = static_cast<double>(maxAlphaStart);
    out["minAlphaEnd"] = static_cast<double>(minAlphaEnd);
    out["maxAlphaEnd"] = static_cast<double>(maxAlphaEnd);
    out["direction"] = Vec3ToJson(direction);
    out["minScaleStart"] = Vec3ToJson(minScaleStart);
    out["maxScaleStart"] = Vec3ToJson(maxScaleStart);
    out["minScaleEnd"] = Vec3ToJson(minScaleEnd);
    out["maxScaleEnd"] = Vec3ToJson(maxScaleEnd);
    out["minColorStart"] = Vec3ToJson(minColorStart);
    out["maxColorStart"] = Vec3ToJson(maxColorStart);
    out["minColorEnd"] = Vec3ToJson(minColorEnd);
    out["maxColorEnd"] = Vec3ToJson(maxColorEnd);
    return out;
}
