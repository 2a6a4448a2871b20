#pragma once
// Component: the base of every component class.
//
// A component belongs to one game object (owner) and lives by value in its class's pool
// (poolIndex). It reads its settings from config in Load; prototype is the prefab's value
// for its class, kept for the editor's changed-only serialisation.
//
// Lifecycle, in order: Load (or LoadImmediate), Initialize, PostInitialize, then each frame
// Update and LateUpdate while the owner is active and UpdateAlways always; Deinitialize
// before a level switch or quit; Unload; destructor. Pooled objects reused while a level
// runs go through Initialize and PostInitialize again.
//
// NOTE: a component never keeps a pointer to another component or object across frames or
// object creation: it keeps indices and looks them up through the ObjectManager.
// Every operation has an empty default here so a class overrides only what it does.
#include <json/value.h>

class GameObject;

class Component
{
public:
    Component(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    virtual ~Component() = default;

    virtual void Load() {}
    virtual void LoadImmediate() { Load(); } // Classes that load assets override it to load at once
    virtual void Initialize() {}
    virtual void PostInitialize() {}                  // After Initialize has run on every component concerned
    virtual void Update(float dt) { (void)dt; }       // dt in seconds, owner active only
    virtual void LateUpdate(float dt) { (void)dt; }   // Owner active only; draw requests go here
    virtual void UpdateAlways(float dt) { (void)dt; } // Whatever the owner's flags
    virtual void Deinitialize() {}
    virtual void Unload() {}
    virtual void Inspect() {}
    virtual Json::Value Serialize(bool onlyChanged);

    Json::Value GetConfig() const { return config; }

    // The owner object, for the duration of one call; null if the index names no object.
    GameObject* Owner() const;

    int owner = -1;        // Index of the owning object in the object list
    int poolIndex = -1;    // Index of this component in its class's pool
    Json::Value config;    // Settings this component reads its keys from (may be null)
    Json::Value prototype; // The prefab's value for this class (editor only)
};
