// The particle step on one triple of records: the eased values at the age before the step,
// the displacement at the time scale, retirement only once the age passes the lifetime, and
// an emissive colour left alone unless the emitter drives it.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "graphics/ParticleRecord.h"

namespace
{
// A particle half-way through its life of 2 s: speed 4 -> 0, scale 1 -> 3, alpha 1 -> 0.
ParticleRecord HalfWay()
{
    ParticleRecord p;
    p.moveDirection = Vec3(0, 1, 0);
    p.inheritedVelocity = Vec3(1, 0, 0);
    p.scaleStart = Vec3(1, 1, 1);
    p.scaleEnd = Vec3(3, 3, 3);
    p.rotationEnd = Vec3(90, 0, 0);
    p.colorStart = Vec3(1, 1, 1);
    p.colorEnd = Vec3(1, 0, 0);
    p.speedStart = 4.0f;
    p.alphaStart = 1.0f;
    p.age = 1.0f;
    p.lifetime = 2.0f;
    return p;
}
} // namespace

TEST(ParticleRecord, StepEasesAtTheAgeBeforeItAndMovesAtTheTimeScale)
{
    struct Case
    {
        const char* name;
        float dt;
        float timeScale;
        bool affectEmissive;
        Vec3 position; // From (0, 0, 0)
        float age;     // After the step
        bool live;
        Vec3 emissive; // From (0, 0, 1)
    };
    // Displacement = ((1, 0, 0) + (0, 1, 0) * 2) * dt * 60 * timeScale.
    const Case cases[] = {
        {"a quarter second", 0.25f, 1.0f, true, Vec3(15, 30, 0), 1.25f, true, Vec3(1, 0.5f, 0.5f)},
        {"half time", 0.25f, 0.5f, false, Vec3(7.5f, 15, 0), 1.125f, true, Vec3(0, 0, 1)},
        {"time stopped", 0.25f, 0.0f, false, Vec3(), 1.0f, true, Vec3(0, 0, 1)},
        {"to the end exactly", 1.0f, 1.0f, false, Vec3(60, 120, 0), 2.0f, true, Vec3(0, 0, 1)},
        {"past the end", 1.5f, 1.0f, false, Vec3(90, 180, 0), 2.5f, false, Vec3(0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleRecord p = HalfWay();
        InstanceTransform instance = LiveInstance(Vec3());
        InstanceColor color;
        color.emissive = Vec3(0, 0, 1);
        ParticleStepContext context;
        context.dt = c.dt;
        context.timeScale = c.timeScale;
        context.affectEmissive = c.affectEmissive;
        StepParticle(p, instance, color, context);
        ExpectVec3Near(instance.position, c.position, 1e-4f);
        EXPECT_FLOAT_EQ(p.age, c.age);
        EXPECT_EQ(instance.active, c.live);
        ExpectVec3Near(instance.scale, Vec3(2, 2, 2));
        ExpectVec3Near(instance.rotation, Vec3(45, 0, 0));
        ExpectVec3Near(color.diffuse, Vec3(1, 0.5f, 0.5f));
        ExpectVec3Near(color.emissive, c.emissive);
        EXPECT_FLOAT_EQ(color.alpha, 0.5f);
    }
}

TEST(ParticleRecord, FollowModePlacesTheParticleAtTheOwnerPlusItsPath)
{
    ParticleRecord p = HalfWay();
    p.localOffset = Vec3(0, 0, 5);
    InstanceTransform instance = LiveInstance(Vec3(100, 100, 100));
    InstanceColor color;
    ParticleStepContext context;
    context.follow = true;
    context.ownerPosition = Vec3(-10, 0, 0);
    context.dt = 0.25f;
    StepParticle(p, instance, color, context);
    ExpectVec3Near(p.localOffset, Vec3(15, 30, 5), 1e-4f);
    ExpectVec3Near(instance.position, Vec3(5, 30, 5), 1e-4f);
}

TEST(ParticleRecord, ALifetimeOfZeroRetiresAtTheFirstStep)
{
    ParticleRecord p;
    InstanceTransform instance = LiveInstance(Vec3());
    InstanceColor color;
    ParticleStepContext context;
    context.dt = 1.0f / 60.0f;
    StepParticle(p, instance, color, context);
    EXPECT_FALSE(instance.active);
    EXPECT_FALSE(instance.pending);
}
