/*
 * Checks that a component pool finds out at compile time which frame operations its type
 * overrides, inherited overrides included, and runs just those.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ComponentPool.h"

namespace
{
// Frame operations seen, in the order they ran.
std::string calls;

class Mover : public Component
{
public:
    using Component::Component;
    void Update(float) override { calls += "U"; }
    void UpdateAlways(float) override { calls += "A"; }
};

// Inherits Mover's overrides without declaring its own.
class Drone final : public Mover
{
public:
    using Mover::Mover;
};

class Inert final : public Component
{
public:
    using Component::Component;
};

static_assert(ComponentPool<Drone>::HAS_UPDATE && ComponentPool<Drone>::HAS_UPDATE_ALWAYS);
static_assert(!ComponentPool<Drone>::HAS_LATE_UPDATE);
static_assert(!ComponentPool<Inert>::HAS_UPDATE && !ComponentPool<Inert>::HAS_LATE_UPDATE &&
              !ComponentPool<Inert>::HAS_UPDATE_ALWAYS);
} // namespace

TEST(ComponentPool, OverridesInheritedFromABaseStillRun)
{
    // The record is shared by the whole file, so it starts empty here.
    calls.clear();
    ObjectList objects;
    objects.EmplaceBack("Drone", 0, "", "", "", "");
    ComponentPool<Drone> pool;
    pool.Add(0, Json::Value(), Json::Value());
    pool.Add(0, Json::Value(), Json::Value());
    pool.RunUpdate(objects, 0.1f);
    pool.RunLateUpdate(objects, 0.1f);
    pool.RunUpdateAlways(0.1f);
    // Both components sit on object 0 and each runs: two updates, nothing for the late update,
    // then two always-updates.
    EXPECT_EQ(calls, "UUAA");
}
