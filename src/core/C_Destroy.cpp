/*
 * Plays a particle burst where an object or one of its instances dies, and retires it when the
 * burst ends. Load builds the emitter groups, one per slot, and Initialize resets the slots and
 * measures the burst, so it has to follow Load. Play and PlayAtInstance start a slot's timer;
 * Update counts it down, hides the emitters and clears the owner's or the instance's flags. The
 * slot arrays share one index, which ties a timer to its emitters and its instance.
 */
#include "core/C_Destroy.h"

#include <algorithm>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"

namespace
{
// Each burst lasts this many times its longest emitter cycle.
constexpr float BURST_CYCLES = 2.0f;

void SetFlags(GameObject* o, bool active)
{
    if (!o) return;
    o->active = active;
    o->pendingDestroy = false;
}
} // namespace

void C_Destroy::Load()
{
    ReadString(config, "particleJson", particleJson);
    ObjectManager* om = ObjectManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    if (!om || !levels) return;
    // An owner with its own transform dies once at a time, so one slot is enough; otherwise
    // slotCount stands as configured in the component.
    if (GameObject* o = Owner(); o && o->HasComponent(CT_Transform)) slotCount = 1;
    for (int i = 0; i < slotCount; ++i)
    {
        const int root = levels->InstantiatePrefab(particleJson, "Destroy_Particle", DONT_SAVE_TAG, "");
        GameObject* r = om->GetObject(root);
        // A failed prefab still adds an empty list, which keeps the index of slotEmitters equal to
        // the slot number.
        slotEmitters.push_back(r ? r->members : std::vector<int>());
    }
}

void C_Destroy::Initialize()
{
    nextSlot = 0;
    const int slots = std::max(slotCount, 0);
    slotTimers.assign(slots, 0.0f);
    slotBusy.assign(slots, false);
    slotInstance.assign(slots, -1);
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (const std::vector<int>& set : slotEmitters)
    {
        for (const int e : set)
        {
            if (GameObject* o = om->GetObject(e)) o->active = false;
        }
    }
    burstDuration = 0.0f;
    if (slotEmitters.empty()) return;
    // Slot 0 speaks for the others, since they are built from the same prefab. With spawnRepeat 3,
    // maxDuration 0.5 and spawnDelay 0.2 a cycle is 1.7, so the burst lasts 3.4; the longest
    // emitter wins.
    for (const int e : slotEmitters[0])
    {
        if (C_Particle* p = om->GetComponentOf<C_Particle>(e))
        {
            const float cycle = static_cast<float>(p->spawnRepeat) * p->maxDuration + p->spawnDelay;
            burstDuration = std::max(burstDuration, BURST_CYCLES * cycle);
        }
    }
}

// The timers are sized by Initialize and the emitters by Load, so this is false until both have
// run. Callers index the slot arrays only after it holds.
bool C_Destroy::HasSlots() const
{
    return slotCount > 0 && static_cast<int>(slotTimers.size()) == slotCount &&
           static_cast<int>(slotEmitters.size()) >= slotCount;
}

// Needs a valid slot. Each emitter is moved and restarted before it is switched on.
void C_Destroy::ShowEmitters(int slot, const Vec3& at)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const int e : slotEmitters[slot])
    {
        C_Transform* t = om->GetComponentOf<C_Transform>(e);
        C_Particle* p = om->GetComponentOf<C_Particle>(e);
        if (!t || !p) continue;
        t->position = at;
        p->Initialize();
        om->GetObject(e)->active = true;
    }
}

void C_Destroy::Play()
{
    ObjectManager* om = ObjectManager::Instance();
    GameObject* o = Owner();
    C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!o || !transform) return;
    if (!HasSlots())
    {
        // No burst to wait for: the object goes at once.
        SetFlags(o, false);
        SetFlags(om->GetObject(o->groupRoot), false);
        return;
    }
    // The owner's flags stay as they are while the burst plays; Update clears them at its end.
    ShowEmitters(0, transform->position);
    slotTimers[0] = burstDuration;
    slotBusy[0] = true;
}

void C_Destroy::ReleaseInstance(int instance, bool onlyIfPending)
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* t = om ? om->GetComponentOf<C_TransformInstance>(owner) : nullptr;
    if (!t || instance < 0 || instance >= static_cast<int>(t->instances.size())) return;
    InstanceTransform& record = t->instances[instance];
    // A burst that ends must not retire an instance its owner has taken back into use.
    if (onlyIfPending && !record.pending) return;
    record.active = false;
    record.pending = false;
}

void C_Destroy::PlayAtInstance(int instance)
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* t = om ? om->GetComponentOf<C_TransformInstance>(owner) : nullptr;
    if (!t || instance < 0 || instance >= static_cast<int>(t->instances.size())) return;
    if (!HasSlots())
    {
        ReleaseInstance(instance, false);
        return;
    }
    // Slots are taken in turn, busy or not: with 3 slots the fourth burst reuses slot 0 and cuts
    // short whatever still plays there.
    const int s = std::clamp(nextSlot, 0, slotCount - 1);
    ShowEmitters(s, t->instances[instance].position);
    // The instance whose burst is cut short would otherwise lose its only link to a slot and stay
    // pending. This has to come before pending is set below, or reusing the slot for the same
    // instance would clear the new mark.
    if (slotInstance[s] != -1) ReleaseInstance(slotInstance[s], true);
    slotTimers[s] = burstDuration;
    slotBusy[s] = true;
    slotInstance[s] = instance;
    t->instances[instance].pending = true;
    nextSlot = s + 1 == slotCount ? 0 : s + 1;
}

void C_Destroy::Update(float dt)
{
    if (RunState::Paused() || !HasSlots()) return;
    ObjectManager* om = ObjectManager::Instance();
    const float timeScale = FrameTimer::TimeScale();
    for (int i = 0; i < slotCount; ++i)
    {
        if (!slotBusy[i]) continue;
        // The burst ends on the update after the timer drops below zero. From 1.0 with scaled
        // steps of 0.4 it goes 0.6, 0.2, -0.2, and the fourth update does the clean-up. A time
        // scale of 0 holds the burst where it is.
        if (slotTimers[i] >= 0.0f)
        {
            slotTimers[i] -= timeScale * dt;
            continue;
        }
        slotTimers[i] = 0.0f;
        slotBusy[i] = false;
        for (const int e : slotEmitters[i])
        {
            C_Particle* p = om->GetComponentOf<C_Particle>(e);
            if (!p) continue;
            // Reset as well as hidden, so the next burst does not start from this one's leftover
            // state.
            p->Initialize();
            om->GetObject(e)->active = false;
        }
        GameObject* o = Owner();
        if (o && o->HasComponent(CT_Transform))
        {
            SetFlags(o, false);
            SetFlags(om->GetObject(o->groupRoot), false);
        }
        if (o && o->HasComponent(CT_TransformInstance))
        {
            // Only a record still pending is retired; the slot then forgets it, so a later reuse
            // of the slot has nothing to release.
            ReleaseInstance(slotInstance[i], true);
            slotInstance[i] = -1;
        }
    }
}

// Both end colours take first, so second only widens the range of starting colours.
void C_Destroy::SetParticleColors(const Vec3& first, const Vec3& second)
{
    ForEachParticle([&](C_Particle& p) {
        p.minColorStart = first;
        p.maxColorStart = second;
        p.minColorEnd = first;
        p.maxColorEnd = first;
    });
}

// Restarts the emitters after scaling; burstDuration and the running slot timers are not
// recalculated here.
void C_Destroy::ScaleParticles(float factor)
{
    ForEachParticle([factor](C_Particle& p) {
        p.ApplyScale(factor);
        p.Initialize();
    });
}

// Covers idle and playing slots alike, so a change does not depend on which slot the next burst
// takes.
void C_Destroy::ForEachParticle(const std::function<void(C_Particle&)>& change)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (const std::vector<int>& set : slotEmitters)
    {
        for (const int e : set)
        {
            if (C_Particle* p = om->GetComponentOf<C_Particle>(e)) change(*p);
        }
    }
}
