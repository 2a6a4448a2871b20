/*
 * Watches one target object and fires when it enters a sphere. Load reads the settings and
 * prepares the squared radius, Initialize turns the target's name into an index and re-arms, and
 * UpdateAlways passes through task, fired and distance checks before it acts.
 */
#include "game/C_Trigger.h"

#include <algorithm>

#include "core/ActionRegistry.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "enemies/C_Spawner.h"
#include "game/MissionManager.h"

void C_Trigger::Load()
{
    ReadVec3(config, "position", position);
    ReadFloat(config, "radius", radius);
    ReadBool(config, "persistent", persistent);
    ReadString(config, "target", target);
    ReadString(config, "function", function);
    const Json::Value& names = JsonMember(config, "tasks");
    if (names.isObject())
    {
        // In the object form only the member values count as task names; the keys are ignored, and
        // a value that cannot be read as text is skipped.
        for (const Json::Value& name : names)
        {
            std::string task;
            if (JsonToString(name, task, "tasks")) tasks.push_back(task);
        }
    }
    else ReadStringList(config, "tasks", tasks);
    // Spares a square root in each frame's test; code that changes radius later must renew this
    // too.
    radiusSquared = radius * radius;
}

void C_Trigger::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    targetIndex = om ? om->FindObjectIndex(target) : -1;
    fired = false;
    if (targetIndex < 0) Console::Warning("Trigger : target \"" + target + "\" not found, the trigger never fires");
}

void C_Trigger::UpdateAlways(float)
{
    if (!tasks.empty())
    {
        const MissionManager* missions = MissionManager::Instance();
        const std::string current = missions ? missions->GetCurrentTaskName() : std::string();
        if (std::find(tasks.begin(), tasks.end(), current) == tasks.end()) return;
    }
    if (fired) return;
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* at = om ? om->GetComponentOf<C_Transform>(targetIndex) : nullptr;
    if (!at) return;
    const Vec3 d = at->position - position;
    // With radius 10000, an offset of (6000, 8000, 0) gives 100000000 on both sides, so a target
    // exactly on the surface does not fire.
    if (!(radiusSquared > Dot(d, d))) return;
    if (GameObject* self = om->GetObject(owner)) self->active = true;
    if (C_Spawner* spawner = om->GetComponentOf<C_Spawner>(owner)) spawner->Trigger();
    // Marked before the action runs, so an action that leads back here cannot fire a one-shot
    // trigger twice.
    if (!persistent) fired = true;
    if (const ActionRegistry* registry = ActionRegistry::Instance()) registry->Invoke(function);
}
