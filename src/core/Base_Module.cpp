/*
 * Keeps a module's state and the callback that acts for it in step, both changed by ChangeState.
 */
#include "core/Base_Module.h"

Base_Module::Base_Module(int owner_, int poolIndex_, Json::Value config_, Json::Value prototype_)
    : Component(owner_, poolIndex_, std::move(config_), std::move(prototype_))
{
    // Bound to the virtual so the concrete class's override runs.
    behaviour = [this]() { HostileBehaviour(); };
}

// Swaps state and callback only: OnNeutralized, OnConverted and OnReverted are not called from
// here.
void Base_Module::ChangeState(ModuleState next)
{
    state = next;
    switch (next)
    {
    case MODULE_HOSTILE: behaviour = [this]() { HostileBehaviour(); }; break;
    case MODULE_NEUTRAL: behaviour = [this]() { NeutralBehaviour(); }; break;
    case MODULE_CONVERTED: behaviour = [this]() { ConvertedBehaviour(); }; break;
    }
}
