#include "enemies/C_Spawner.h"

#include <algorithm>

#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"

void C_Spawner::Load()
{
    if (!config.isNull())
    {
        int read = count;
        if (ReadInt(config, "count", read))
        {
            count = std::clamp(read, 0, MAX_STOCK);
            if (count != read)
                Console::Warning("Spawner : \"" + (Owner() ? Owner()->name : std::string()) + "\" count " +
                                 std::to_string(read) + " bounded to " + std::to_string(count));
        }
        ReadString(config, "json", json);
        ReadVec3(config, "spawnOffset", spawnOffset);
        ReadBool(config, "alwaysActive", alwaysActive);
    }
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    if (!levels || json.empty()) return;
    const std::string prefix = (Owner() ? Owner()->name : std::string()) + json + " ";
    spawnObjects.clear();
    for (int i = 0; i < count; ++i)
    {
        // While a level loads its pass has gone by the lower pools: the stock loads itself.
        // Outside a load InstantiatePrefab readies it at once.
        const bool loading = !levels->InitOnSpawn;
        const int object = levels->InstantiatePrefab(json + ".json", prefix + std::to_string(i), "dontsave", "");
        GameObject* made = om->GetObject(object);
        if (!made) continue;
        if (loading) made->LoadComponents();
        made->Deactivate();
        spawnObjects.push_back(object);
    }
}

std::vector<int> C_Spawner::Spawn(int n)
{
    ObjectManager* om = ObjectManager::Instance();
    std::vector<int> released;
    for (const int object : spawnObjects)
    {
        GameObject* o = om->GetObject(object);
        if (!o || o->active) continue;
        if (C_Sound* sound = om->GetComponentOf<C_Sound>(object))
        {
            sound->audioName.clear();
            sound->Stop();
        }
        o->Activate();
        o->InitializeComponents();
        Place(object);
        released.push_back(object);
        if (--n == 0) break;
    }
    return released;
}

void C_Spawner::Place(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* spawner = om->GetComponentOf<C_Transform>(owner);
    C_Transform* transform = om->GetComponentOf<C_Transform>(object);
    if (!transform) return;
    transform->position = (spawner ? spawner->position : Vec3()) + spawnOffset;
    transform->UpdateMatrix();
    if (C_Collider* collider = om->GetComponentOf<C_Collider>(object)) collider->UpdateShapes();
}
