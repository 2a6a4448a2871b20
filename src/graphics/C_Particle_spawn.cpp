// C_Particle's bursts: which records a burst fills and what each spawn draws, in the order the
// header documents (a seeded generator must replay an emitter exactly).
#include "graphics/C_Particle.h"

#include <cmath>
#include <utility>

#include "core/C_Mount.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_ColorInstance.h"
#include "physics/C_RigidBody.h"

namespace
{
constexpr int SHAPE_BOX = 1;
constexpr int SHAPE_SPHERE = 2;

// One value between two limits in either order, from one draw.
float DrawBetween(float min, float max) { return min + GameRand01() * (max - min); }

// An angle moved by up to spread either way, from one draw.
float Spread(float angle, float spread) { return angle + spread - 2.0f * GameRand01() * spread; }
} // namespace

void C_Particle::SpawnBurst()
{
    if (repeatsLeft == 0)
    {
        bSpawning = false;
        return;
    }
    const ChildRecords child = Child();
    int left = spawnCount;
    bool spawned = false;
    for (int i = 0; i < child.count; ++i)
    {
        if (child.transforms->instances[static_cast<size_t>(i)].active) continue;
        SpawnParticle(i, child);
        spawned = true;
        if (--left <= 0) break;
    }
    if (spawned && repeatsLeft > 0) --repeatsLeft;
}

void C_Particle::SpawnParticle(int index, const ChildRecords& child)
{
    const auto i = static_cast<size_t>(index);
    InstanceTransform& instance = child.transforms->instances[i];
    InstanceColor& color = child.colors->colors[i];
    ParticleRecord& particle = particles[i];

    spawnTimer = spawnDelay;
    child.transforms->ActivateInstance(index);
    instance.position = OwnerPosition() + positionOffset;
    particle.speedStart = DrawBetween(minVelocityStart, maxVelocityStart);
    particle.speedEnd = DrawBetween(minVelocityEnd, maxVelocityEnd);
    particle.inheritedVelocity = MountVelocity();
    if (follow) particle.localOffset = Vec3();
    instance.position += SpawnVolumeOffset();
    particle.moveDirection = SpreadDirection();

    particle.rotationStart = RandomPointInBox(minRotationStart, maxRotationStart);
    instance.rotation = particle.rotationStart;
    particle.rotationEnd = fixedRotation ? particle.rotationStart : RandomPointInBox(minRotationEnd, maxRotationEnd);
    DrawScales(particle);
    instance.scale = particle.scaleStart;
    particle.colorStart = RandomPointInBox(minColorStart, maxColorStart);
    color.diffuse = particle.colorStart;
    if (affectEmissive) color.emissive = particle.colorStart;
    particle.colorEnd = RandomPointInBox(minColorEnd, maxColorEnd);
    particle.alphaStart = DrawBetween(minAlphaStart, maxAlphaStart);
    color.alpha = particle.alphaStart;
    particle.alphaEnd = DrawBetween(minAlphaEnd, maxAlphaEnd);
    particle.age = 0.0f;
    particle.lifetime = DrawBetween(minDuration, maxDuration);

    if (!reverse) return;
    // Start where the path at the start speed would end and run it backwards; the instance
    // and colour records take the exchanged values at the first step, in this same frame.
    instance.position += particle.moveDirection * particle.speedStart * TICKS_PER_SECOND * particle.lifetime;
    particle.speedStart = -particle.speedStart;
    particle.speedEnd = -particle.speedEnd;
    std::swap(particle.rotationStart, particle.rotationEnd);
    std::swap(particle.scaleStart, particle.scaleEnd);
    std::swap(particle.colorStart, particle.colorEnd);
    std::swap(particle.alphaStart, particle.alphaEnd);
}

// The velocity of the body the owner is mounted on; zero without a mount, a target or a body.
Vec3 C_Particle::MountVelocity() const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Mount* mount = om ? om->GetComponentOf<C_Mount>(owner) : nullptr;
    const C_RigidBody* body = mount ? om->GetComponentOf<C_RigidBody>(mount->targetIndex) : nullptr;
    return body ? body->velocity : Vec3();
}

Vec3 C_Particle::SpawnVolumeOffset() const
{
    if (shape == SHAPE_BOX) return RandomPointInBox(-sizeOffset, sizeOffset);
    if (shape != SHAPE_SPHERE) return Vec3();
    // An angle round the axis and an evenly drawn height give points spread evenly over the surface.
    const float theta = GameRand01() * MATH_TWO_PI;
    const float phi = std::acos(2.0f * GameRand01() - 1.0f);
    const float r = sizeOffset.x;
    return Vec3(r * std::sin(phi) * std::cos(theta), r * std::sin(phi) * std::sin(theta), r * std::cos(phi));
}

// +Z turned by the direction's angles, each spread by up to directionOffset (z, then y, then x).
Vec3 C_Particle::SpreadDirection() const
{
    Vec3 angles = DirectionToEuler(direction);
    angles.z = Spread(angles.z, directionOffset);
    angles.y = Spread(angles.y, directionOffset);
    angles.x = Spread(angles.x, directionOffset);
    const Mat4 turn = EulerToMatrix(angles);
    return Vec3(turn[8], turn[9], turn[10]);
}

void C_Particle::DrawScales(ParticleRecord& particle) const
{
    if (!uniformScale)
    {
        particle.scaleStart = RandomPointInBox(minScaleStart, maxScaleStart);
        particle.scaleEnd = RandomPointInBox(minScaleEnd, maxScaleEnd);
        return;
    }
    const float start = DrawBetween(minScaleStart.x, maxScaleStart.x);
    particle.scaleStart = Vec3(start, start, start);
    const float end = DrawBetween(minScaleEnd.x, maxScaleEnd.x);
    particle.scaleEnd = Vec3(end, end, end);
}
