#pragma once
// C_Destroy: component type 5, key "Destroy". The particle burst of an object's destruction,
// which delays its disappearance until the burst has played. At load it makes its emitter
// sets from a group prefab ("particleJson", "Destroy_Particles.json" by default) and keeps
// them inactive.
//
// An ordinary object (one with a C_Transform) has one slot: Play shows the burst at the
// object and, when it ends, deactivates the object and its group root. An instanced object
// keeps a ring of slotCount slots: PlayAtInstance bursts at one instance and holds that
// instance pending until its slot ends or is taken over, then releases it, but only while
// it is still pending: an instance its owner has reused meanwhile is left alone.
// Without slots (slotCount <= 0, or before Initialize) the object or instance goes at once.
// Timers stand still while the game is paused and run at the global time scale.
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Particle;

class C_Destroy : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Destroy;

    void Load() override; // Appends slotCount emitter sets; running it twice appends twice
    void Initialize() override;
    void Update(float dt) override;

    void Play();                       // Burst at the owner, in slot 0
    void PlayAtInstance(int instance); // Burst at one instance, in the ring's next slot
    void SetParticleColors(const Vec3& first, const Vec3& second);
    void ScaleParticles(float factor);

    int slotCount = 1;                                   // Ring size; others may set it before Load
    std::string particleJson = "Destroy_Particles.json"; // Group prefab of one emitter set
    float burstDuration = 0.0f;                          // Seconds a slot stays busy
    std::vector<float> slotTimers;                       // Remaining seconds per slot
    std::vector<bool> slotBusy;                          // Slot playing
    std::vector<int> slotInstance;                       // Instance each slot holds, -1 for none
    std::vector<std::vector<int>> slotEmitters;          // Emitter object indices per slot
    int nextSlot = 0;                                    // Slot PlayAtInstance takes next

private:
    bool HasSlots() const;
    void ReleaseInstance(int instance, bool onlyIfPending);
    void ShowEmitters(int slot, const Vec3& at);
    void ForEachParticle(const std::function<void(C_Particle&)>& change); // Every slot's emitters
};
