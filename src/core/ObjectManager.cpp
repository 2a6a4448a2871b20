/*
 * Owns the level's objects and one component pool per type, and drives the components through
 * their life from Load to Unload. Objects and components refer to each other by index:
 * AddComponent puts a component in its type's pool and records the slot in the object. Name
 * lookups use a map of first occurrences until a renamed object is noticed, then search the
 * objects. InstallPool must have supplied a pool for every type before reserving, passes or
 * updates, which use each pool without checking it.
 */
#include "core/ObjectManager.h"

#include <cassert>
#include <cmath>

#include "core/Console.h"
#include "core/JsonRead.h"
#include "platform/Memory.h"

namespace
{
ObjectManager* instance = nullptr;

// A count from "vecReserved": an integral number within 0..limit, otherwise 0 with a line.
int ReservedCount(const Json::Value& counts, const char* key, int limit)
{
    const Json::Value& v = JsonMember(counts, key);
    if (v.isNull()) return 0;
    // A real such as 64.0 is accepted and 64.5 is not. This is tested before the range because
    // asDouble throws on a value such as a string.
    const bool integral = (v.isInt() || v.isUInt() || v.isInt64() || v.isUInt64() ||
                           (v.isDouble() && std::floor(v.asDouble()) == v.asDouble()));
    if (!integral || v.asDouble() < 0.0 || v.asDouble() > double(limit))
    {
        Console::Warning("vecReserved : \"" + std::string(key) + "\" must be a whole number from 0 to " +
                         std::to_string(limit) + ", nothing reserved");
        return 0;
    }
    return v.asInt();
}
} // namespace

// The manager constructed last is the one Instance returns.
ObjectManager::ObjectManager() { instance = this; }

ObjectManager::~ObjectManager()
{
    // Pools are destroyed from the last type to the first while the objects and Instance() are
    // still available.
    for (int type = COMPONENT_TYPE_COUNT - 1; type >= 0; --type) pools[type].reset();
    ForgetObjects();
    // A newer manager may have registered itself since, and its pointer must survive this one's
    // end.
    if (instance == this) instance = nullptr;
}

ObjectManager* ObjectManager::Instance() { return instance; }

int ObjectManager::CreateObject(const std::string& name, std::string filename, std::string tag, std::string groupName,
                                std::string layer)
{
    // Taken before the append, so it is the new object's own position.
    const int index = objects.Size();
    objects.EmplaceBack(name, index, std::move(filename), std::move(tag), std::move(groupName), std::move(layer));
    // emplace leaves an existing entry alone, so with duplicate names the object created first
    // keeps the name.
    firstByName.emplace(name, index);
    if (playerShip < 0 && name == PLAYER_SHIP_OBJECT) playerShip = index;
    return index;
}

void ObjectManager::ForgetObjects()
{
    objects.Clear();
    firstByName.clear();
    playerShip = -1;
    // The map starts empty again, so the next level's lookups can rely on it.
    renamed = false;
}

GameObject* ObjectManager::GetObject(int index)
{
    if (index < 0 || index >= objects.Size()) return nullptr;
    return &objects[index];
}

GameObject* ObjectManager::FindObject(const std::string& name) { return GetObject(FindObjectIndex(name)); }

int ObjectManager::FindObjectIndex(const std::string& name)
{
    const auto found = firstByName.find(name);
    const bool listed = found != firstByName.end();
    if (!renamed)
    {
        if (!listed) return -1;
        // A hit is checked against the object's current name, since changing the name does not
        // update the map.
        if (objects[found->second].name == name) return found->second;
        // A stale entry: an object was renamed, so from now on the objects themselves are searched.
        renamed = true;
    }
    // Searching upwards returns the lowest index among duplicates, the same choice the map makes.
    const int count = objects.Size();
    for (int i = 0; i < count; ++i)
    {
        if (objects[i].name == name) return i;
    }
    return -1;
}

int ObjectManager::PlayerShip()
{
    // The cached index is used only while that object still bears the name; otherwise the ordinary
    // lookup decides and notices the rename.
    if (!renamed && playerShip >= 0 && objects[playerShip].name == PLAYER_SHIP_OBJECT) return playerShip;
    return FindObjectIndex(PLAYER_SHIP_OBJECT);
}

// Returns the component's index in its pool, or -1 for an invalid type, a missing object or a full
// pool. Only the invalid type is rejected without a warning.
int ObjectManager::AddComponent(int object, int type, Json::Value config, Json::Value prototype)
{
    if (!IsComponentTypeValid(type)) return -1;
    GameObject* target = GetObject(object);
    if (!target)
    {
        Console::Warning("ObjectManager : no object " + std::to_string(object) + " for a \"" + ComponentKey(type) +
                         "\" component");
        return -1;
    }
    assert(pools[type] && "no pool installed for this type: see app/ComponentRegistry.h");
    ComponentPoolBase& pool = *pools[type];
    if (pool.Size() >= MAX_COMPONENTS_PER_TYPE)
    {
        // By prefab file, not object name: spawned copies share one line and its count.
        Console::Warning("ObjectManager : more than " + std::to_string(MAX_COMPONENTS_PER_TYPE) + " \"" +
                         ComponentKey(type) + "\" components, objects of \"" + target->filename + "\" get none");
        return -1;
    }
    const int index = pool.Add(object, std::move(config), std::move(prototype));
    // The limit check above bounds the index, so MAX_COMPONENTS_PER_TYPE must not exceed 32768 for
    // it to fit. An object has one slot per type: a second component of the same type replaces the
    // recorded index.
    target->componentSlots[type] = static_cast<int16_t>(index);
    return index;
}

Component* ObjectManager::GetComponentOfType(int type, int index)
{
    if (!IsComponentTypeValid(type)) return nullptr;
    ComponentPoolBase& pool = *pools[type];
    if (index < 0 || index >= pool.Size()) return nullptr;
    return &pool.At(index);
}

ComponentPoolBase* ObjectManager::Pool(int type) { return IsComponentTypeValid(type) ? pools[type].get() : nullptr; }

// An invalid type or a null pool is ignored. Replacing a pool destroys the previous one, so
// install before adding components.
void ObjectManager::InstallPool(int type, std::unique_ptr<ComponentPoolBase> pool)
{
    if (IsComponentTypeValid(type) && pool) pools[type] = std::move(pool);
}

void ObjectManager::ReservePools(const Json::Value& counts)
{
    if (!counts.isObject()) return;
    objects.Reserve(ReservedCount(counts, "goVec", MAX_RESERVED_OBJECTS));
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        pools[type]->Reserve(ReservedCount(counts, ComponentKey(type), MAX_COMPONENTS_PER_TYPE));
    }
}

void ObjectManager::RunPass(ComponentPass pass)
{
    // Each type finishes the pass before the next type starts, so type numbers set the order
    // between components.
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type) pools[type]->RunPass(pass);
}

void ObjectManager::LoadAll() { RunPass(ComponentPass::Load); }

void ObjectManager::InitializeAll()
{
    RunPass(ComponentPass::Initialize);
    // Starts only after every type has been initialised, so a component can count on the others
    // here whatever their type number.
    RunPass(ComponentPass::PostInitialize);
}

void ObjectManager::Update(float dt)
{
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        // Advances once per pool in each of the three sweeps, so one Update adds three times
        // COMPONENT_TYPE_COUNT.
        ++updateTurn;
        pools[type]->RunUpdate(objects, dt);
    }
    // The optional hook sees the results of every pool's update and runs before the first late
    // update.
    if (afterUpdatePass) afterUpdatePass();
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        ++updateTurn;
        pools[type]->RunLateUpdate(objects, dt);
    }
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        ++updateTurn;
        pools[type]->RunUpdateAlways(dt);
    }
}

void ObjectManager::DeinitializeAll() { RunPass(ComponentPass::Deinitialize); }

void ObjectManager::UnloadAll()
{
    // Unload runs while the objects and all pools are still filled; only then are both emptied.
    // The pools themselves stay installed for the next level.
    RunPass(ComponentPass::Unload);
    ForgetObjects();
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type) pools[type]->Clear();
    // The level's repeated warnings get their counts, and its freed memory goes back.
    Console::FlushRepeats();
    // Comes last, because the memory to give back is freed by the clearing above.
    Memory::ReleaseFreed();
}
