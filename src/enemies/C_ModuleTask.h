#pragma once
// C_ModuleTask: component type 32, key "ModuleTask". Mirrors a capturable module's side and
// capture progress for the mission code. So far it holds what Base_Module writes; its task
// behaviour arrives with the enemies.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_ModuleTask : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ModuleTask;

    int moduleState = 0;         // ModuleState of the module
    float captureTimeMax = 0.0f; // Seconds the capture needs
    float captureTime = 0.0f;    // Seconds of capture so far
};
