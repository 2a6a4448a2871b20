#pragma once
// ObjectManager: the one owner of every game object and every component of the running
// level. Objects live in one list and components in one pool per class, all by value and
// all in storage whose elements never move (core/StableVector.h).
//
// References are indices. An object index stays valid until the level is cleared; so does
// a component index. GetObject/GetComponent pointers may be held for one call; keep
// indices across calls.
//
// The pools come from outside: app/ComponentRegistry.h installs one per class. Until then a
// type has no pool and nothing may be added to it.
//
// Passes walk the 79 pools in ComponentType order and each pool in index order over the
// count taken when the pool's turn begins.
//
// Names are looked up in a map filled as objects are made and emptied with them, each name
// with its first object. The game never renames an object, but tests rename one in place to
// hide it: once a lookup finds the name's object renamed, the level's lookups search the
// objects themselves, as they did before the map. A name given in place is found from then on.
//
// Bad indices from data (a type outside 0..78, an object index that names no object, a pool
// index that does not fit the 16-bit slot) add nothing and print one line; lookups with a
// bad index give null.
//
// Interface changes:
// 2026-12-26 Before: the constructor made every pool; ReplacePool(type, pool) for tests;
//            ReservePools() read the counts through the LevelManager; Update cleared the
//            renderer's lists itself.
//            After: InstallComponentPools (app/ComponentRegistry.h) installs the pools through
//            InstallPool(type, pool); ReservePools(counts) takes the counts from its caller;
//            afterUpdatePass runs where the renderer's lists were cleared.
#include <json/value.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/ComponentPool.h"
#include "core/GameObject.h"

// The object name of the player's ship, which menus, input, sound and enemies look up.
inline constexpr const char* PLAYER_SHIP_OBJECT = "Character";
// The tag the player's ship carries; guns owned by an object of this tag answer the player.
inline constexpr const char* PLAYER_TAG = "Character";
// The tag of objects the engine or a component makes for its own use: never written to a layer file.
inline constexpr const char* DONT_SAVE_TAG = "dontsave";
// The tag of enemies made while a level runs: "Enemy" for the weapons, DONT_SAVE_TAG for the layers.
inline constexpr const char* ENEMY_DONT_SAVE_TAG = "Enemydontsave";

class ObjectManager
{
public:
    ObjectManager();
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    static ObjectManager* Instance();

    // [Objects]
    int CreateObject(const std::string& name, std::string filename, std::string tag, std::string groupName,
                     std::string layer);
    GameObject* GetObject(int index);
    GameObject* FindObject(const std::string& name); // First with exactly that name, any flags
    int FindObjectIndex(const std::string& name);    // Its index, -1 when none
    int PlayerShip(); // The first object named PLAYER_SHIP_OBJECT, -1 when none; kept between calls
    int ObjectCount() const { return objects.Size(); }
    ObjectList& Objects() { return objects; }

    // Copies an object and its components (configuration only) under a new tag and layer.
    int CloneObject(int source, const std::string& tag, const std::string& layer);

    // [Components]
    // Adds a component of type to object and points the object's slot at it; returns its
    // pool index, or -1 when refused.
    int AddComponent(int object, int type, Json::Value config, Json::Value prototype);

    template <typename T>
    T* GetComponent(int index)
    {
        ComponentPool<T>& pool = static_cast<ComponentPool<T>&>(*pools[T::kType]);
        if (index < 0 || index >= pool.Size()) return nullptr;
        return &pool.Get(index);
    }

    // The component an object holds of class T, or null.
    template <typename T>
    T* GetComponentOf(int object)
    {
        GameObject* o = GetObject(object);
        return o ? GetComponent<T>(o->componentSlots[T::kType]) : nullptr;
    }

    // The component of class T on the first object with exactly that name, or null.
    template <typename T>
    T* FindComponentOf(const std::string& name)
    {
        return GetComponentOf<T>(FindObjectIndex(name));
    }

    // Visits, in pool order, every component of class T whose owner is active.
    template <typename T, typename Visit>
    void ForEachActive(Visit visit)
    {
        ComponentPool<T>& pool = static_cast<ComponentPool<T>&>(*pools[T::kType]);
        for (int i = 0; i < pool.Size(); ++i)
        {
            const GameObject* owner = GetObject(pool.Get(i).owner);
            if (owner && owner->active) visit(pool.Get(i));
        }
    }

    Component* GetComponentOfType(int type, int index);
    ComponentPoolBase* Pool(int type);
    // Puts pool in the place of type's pool, which must be empty or not there yet. The
    // component registry installs every class's pool; tests put pools of probes in.
    void InstallPool(int type, std::unique_ptr<ComponentPoolBase> pool);

    // [Reservation]
    // Reserves the object list and the pools for the level about to load from its
    // "vecReserved" counts, which the caller reads from the level. Capacities only grow.
    void ReservePools(const Json::Value& counts);

    // [Passes]
    void LoadAll();
    void InitializeAll();  // Initialize on all, then PostInitialize on all
    void Update(float dt); // Update, afterUpdatePass, LateUpdate, UpdateAlways
    void DeinitializeAll();
    void UnloadAll();
    // Counts the pools' turns in the update passes: what was read from components during one
    // turn may be stale in the next.
    unsigned UpdateTurn() const { return updateTurn; } // Unload on all, then every object and component is destroyed

    // Called between the Update and the LateUpdate pass of every update; the Application
    // empties the renderer's per-frame draw lists there.
    std::function<void()> afterUpdatePass;

    static constexpr int MAX_COMPONENTS_PER_TYPE = 32768; // Indices must fit the 16-bit slot
    static constexpr int MAX_RESERVED_OBJECTS = 1000000;  // Largest "goVec" accepted

private:
    void RunPass(ComponentPass pass);
    void ForgetObjects(); // Every object, its name and the player's ship

    ObjectList objects;                               // Every game object; position = object index
    std::unordered_map<std::string, int> firstByName; // Each name's first object
    int playerShip = -1;
    bool renamed = false; // A lookup found its name's object renamed
    unsigned updateTurn = 0;
    std::array<std::unique_ptr<ComponentPoolBase>, COMPONENT_TYPE_COUNT> pools; // In type order
};
