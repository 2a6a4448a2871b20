#pragma once
// ComponentPool<T>: the pool of one component class, by value, in a StableVector so that
// components never move (a component may add components of its own class, or objects,
// from inside its own Load or Update).
//
// Every pass walks the pool in index order over the count taken when the pass begins:
// components added during the walk wait for the next pass. The owner's active flag is read
// at each component's turn, so an object deactivated earlier in the pass is skipped.
// Each call runs inside a ComponentScope naming its owner (core/JsonRead.h).
// NOTE: a pool holds objects of exactly T, never of a class derived from T, so the passes
// call T's own operations directly (qualified calls): no virtual dispatch per component.
// A frame pass whose operation T does not override (T inherits Component's empty body) is
// skipped whole, decided at compile time: it costs the one virtual call into the pool, not
// a walk over the pool.
#include <json/value.h>

#include <type_traits>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/StableVector.h"

using ObjectList = StableVector<GameObject>;

enum class ComponentPass
{
    Load,
    Initialize,
    PostInitialize,
    Deinitialize,
    Unload,
};

class ComponentPoolBase
{
public:
    virtual ~ComponentPoolBase() = default;

    virtual int Size() const = 0;
    virtual int Capacity() const = 0;
    virtual void Reserve(int n) = 0;
    virtual void Clear() = 0; // Destroys every component; keeps the capacity
    virtual Component& At(int index) = 0;
    virtual int Add(int owner, Json::Value config, Json::Value prototype) = 0; // Returns the index

    virtual void RunPass(ComponentPass pass) = 0;
    virtual void RunUpdate(const ObjectList& objects, float dt) = 0;     // Owner active only
    virtual void RunLateUpdate(const ObjectList& objects, float dt) = 0; // Owner active only
    virtual void RunUpdateAlways(float dt) = 0;
    virtual bool HasFramePasses() const = 0; // The class overrides Update, LateUpdate or UpdateAlways
};

template <typename T>
class ComponentPool final : public ComponentPoolBase
{
public:
    int Size() const override { return items.Size(); }
    int Capacity() const override { return items.Capacity(); }
    void Reserve(int n) override { items.Reserve(n); }
    void Clear() override { items.Clear(); }
    Component& At(int index) override { return items[index]; }
    T& Get(int index) { return items[index]; }

    int Add(int owner, Json::Value config, Json::Value prototype) override
    {
        const int index = items.Size();
        items.EmplaceBack(owner, index, std::move(config), std::move(prototype));
        return index;
    }

    void RunPass(ComponentPass pass) override
    {
        const int count = items.Size();
        for (int i = 0; i < count; ++i)
        {
            T& c = items[i];
            const ComponentScope running(c.owner);
            switch (pass)
            {
            case ComponentPass::Load: c.T::Load(); break;
            case ComponentPass::Initialize: c.T::Initialize(); break;
            case ComponentPass::PostInitialize: c.T::PostInitialize(); break;
            case ComponentPass::Deinitialize: c.T::Deinitialize(); break;
            case ComponentPass::Unload: c.T::Unload(); break;
            }
        }
    }

    void RunUpdate(const ObjectList& objects, float dt) override
    {
        if constexpr (HAS_UPDATE)
        {
            const int count = items.Size();
            for (int i = 0; i < count; ++i)
            {
                T& c = items[i];
                if (!IsOwnerActive(objects, c.owner)) continue;
                const ComponentScope running(c.owner);
                c.T::Update(dt);
            }
        }
    }

    void RunLateUpdate(const ObjectList& objects, float dt) override
    {
        if constexpr (HAS_LATE_UPDATE)
        {
            const int count = items.Size();
            for (int i = 0; i < count; ++i)
            {
                T& c = items[i];
                if (!IsOwnerActive(objects, c.owner)) continue;
                const ComponentScope running(c.owner);
                c.T::LateUpdate(dt);
            }
        }
    }

    void RunUpdateAlways(float dt) override
    {
        if constexpr (HAS_UPDATE_ALWAYS)
        {
            const int count = items.Size();
            for (int i = 0; i < count; ++i)
            {
                const ComponentScope running(items[i].owner);
                items[i].T::UpdateAlways(dt);
            }
        }
    }

    bool HasFramePasses() const override { return HAS_UPDATE || HAS_LATE_UPDATE || HAS_UPDATE_ALWAYS; }

    // Whether T, or a class between T and Component, overrides the frame operation: &T::Update
    // names Component::Update exactly when nothing below Component declares its own.
    static constexpr bool HAS_UPDATE = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
    static constexpr bool HAS_LATE_UPDATE = !std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>;
    static constexpr bool HAS_UPDATE_ALWAYS =
        !std::is_same_v<decltype(&T::UpdateAlways), decltype(&Component::UpdateAlways)>;

private:
    static bool IsOwnerActive(const ObjectList& objects, int owner)
    {
        return owner >= 0 && owner < objects.Size() && objects[owner].active;
    }

    StableVector<T> items; // Components never move
};
