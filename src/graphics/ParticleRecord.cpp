/*
 * Advances one live particle by one frame: eased looks first, then position, then age. The caller
 * must pick live particles, since the active flag is not tested here.
 */
#include "graphics/ParticleRecord.h"

#include "core/FrameTimer.h"

namespace
{
} // namespace

void StepParticle(ParticleRecord& particle, InstanceTransform& instance, InstanceColor& color,
                  const ParticleStepContext& context)
{
    const EaseType type = context.type;
    const float age = particle.age;
    const float life = particle.lifetime;
    const float speed = EaseValue(type, particle.speedStart, particle.speedEnd, age, life);
    instance.scale = EaseVec3(type, particle.scaleStart, particle.scaleEnd, age, life);
    instance.rotation = EaseVec3(type, particle.rotationStart, particle.rotationEnd, age, life);
    const Vec3 colour = EaseVec3(type, particle.colorStart, particle.colorEnd, age, life);
    color.diffuse = colour;
    if (context.affectEmissive) color.emissive = colour;
    color.alpha = EaseValue(type, particle.alphaStart, particle.alphaEnd, age, life);

    // Example: speed 2 with no inherited velocity, dt 1/30 s and time scale 1 gives 4 units.
    const Vec3 displacement = (particle.inheritedVelocity + particle.moveDirection * speed) * context.dt *
                              TICKS_PER_SECOND * context.timeScale;
    if (context.follow)
    {
        // The position is rebuilt from the owner each frame, so the distance travelled is kept
        // apart or it would be lost.
        particle.localOffset += displacement;
        instance.position = context.ownerPosition + particle.localOffset;
    }
    else instance.position += displacement;

    particle.age += context.timeScale * context.dt;
    // An age equal to the lifetime still gets one more step.
    if (particle.age > particle.lifetime) instance.active = false;
}
