#pragma once
// Base_Module: the base of the capturable modules (C_Cannon, C_EmptyModule). A module starts
// Hostile, becomes Neutral when its health runs out and Converted when the player stays in
// range long enough. ChangeState is the only way it changes sides.
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/MathTypes.h"

enum ModuleState : int
{
    MODULE_HOSTILE = 0,
    MODULE_NEUTRAL = 1,
    MODULE_CONVERTED = 2,
};

class Base_Module : public Component
{
public:
    Base_Module(int owner, int poolIndex, Json::Value config, Json::Value prototype);

    void ChangeState(ModuleState next);

    virtual void OnNeutralized() {}
    virtual void OnConverted() {}
    virtual void ReservedHook() {}
    virtual void OnReverted() {}
    virtual void HostileBehaviour() {}
    virtual void ConvertedBehaviour() {}
    virtual void NeutralBehaviour() {}

    std::function<void()> behaviour;                     // The current state's behaviour
    ModuleState state = MODULE_HOSTILE;
    float captureTimeMax = 1.0f;                         // Seconds in range to convert
    float captureTime = 0.0f;                            // Seconds accumulated so far
    float captureRange = 10000.0f;                       // Capture distance from the ship
    std::vector<std::vector<int>> convertEffectGroups;   // Member objects of each effect group
    bool convertEffectsShown = false;                    // The capture effect is showing
    Vec3 colourStep;                                     // Colour change per second
};
