/*
 * Restarts groups of particle emitters and rescales them from a stored baseline. Capture must run
 * before Apply, which otherwise has no records and does nothing.
 */
#include "enemies/EmitterScale.h"

#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "graphics/C_Particle.h"

void ShowEmittersAt(const std::vector<int>& emitters, const Vec3& at)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const int e : emitters)
    {
        GameObject* o = om->GetObject(e);
        if (!o) continue;
        if (C_Transform* transform = om->GetComponentOf<C_Transform>(e))
        {
            // Position and matrix come before InitializeComponents, so that components starting up
            // find the new place. An emitter without a transform is still started.
            transform->position = at;
            transform->UpdateMatrix();
        }
        o->InitializeComponents();
        o->active = true;
    }
}

void EmitterScale::Capture(const std::vector<int>& emitters)
{
    if (captured) return;
    // Set before the loop, so even an empty list uses up the one capture and later lists are
    // ignored.
    captured = true;
    ObjectManager* om = ObjectManager::Instance();
    for (const int object : emitters)
    {
        const C_Particle* p = om->GetComponentOf<C_Particle>(object);
        if (!p) continue;
        Record r;
        r.object = object;
        r.spawnCount = p->spawnCount;
        r.positionOffset = p->positionOffset;
        r.sizeOffset = p->sizeOffset;
        r.speeds[0] = p->minVelocityStart;
        r.speeds[1] = p->maxVelocityStart;
        r.speeds[2] = p->minVelocityEnd;
        r.speeds[3] = p->maxVelocityEnd;
        r.scales[0] = p->minScaleStart;
        r.scales[1] = p->maxScaleStart;
        r.scales[2] = p->minScaleEnd;
        r.scales[3] = p->maxScaleEnd;
        records.push_back(r);
    }
}

// Restoring first keeps factors from compounding: a spawnCount of 10 scaled by 2 and later by 3
// ends at 30, not 60. The restart comes last, so Initialize sees the scaled values.
void EmitterScale::Apply(float factor, bool restart)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const Record& r : records)
    {
        C_Particle* p = om->GetComponentOf<C_Particle>(r.object);
        if (!p) continue;
        p->spawnCount = r.spawnCount;
        p->positionOffset = r.positionOffset;
        p->sizeOffset = r.sizeOffset;
        p->minVelocityStart = r.speeds[0];
        p->maxVelocityStart = r.speeds[1];
        p->minVelocityEnd = r.speeds[2];
        p->maxVelocityEnd = r.speeds[3];
        p->minScaleStart = r.scales[0];
        p->maxScaleStart = r.scales[1];
        p->minScaleEnd = r.scales[2];
        p->maxScaleEnd = r.scales[3];
        p->ApplyScale(factor);
        if (restart) p->Initialize();
    }
}
