#pragma once
// C_ModuleTask: component type 32, key "ModuleTask". A passive record of a capturable
// module's side and capture progress, for the missions, the ship's task markers and the hit
// marker. Any Base_Module on the same object writes it: ChangeState the state, the capture
// behaviour the two times on every Neutral update. It reads no keys and has no behaviour.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_ModuleTask : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_ModuleTask;

    int moduleState = 0;         // ModuleState of the module
    float captureTimeMax = 1.0f; // Seconds the capture needs
    float captureTime = 0.0f;    // Seconds of capture so far (0 while the ship is out of range)
};
