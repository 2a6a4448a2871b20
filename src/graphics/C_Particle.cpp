#include "graphics/C_Particle.h"

#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_TransformInstance.h"

void C_Particle::Load()
{
    ReadInt(config, "spawnCount", spawnCount);
    ReadInt(config, "spawnRepeat", spawnRepeat);
    ReadFloat(config, "spawnDelay", spawnDelay);
    ReadFloat(config, "maxDuration", maxDuration);
    ReadBool(config, "bSpawning", bSpawning);
    ReadVec3(config, "positionOffset", positionOffset);
    ReadVec3(config, "sizeOffset", sizeOffset);
    ReadFloat(config, "minVelocityStart", minVelocityStart);
    ReadFloat(config, "maxVelocityStart", maxVelocityStart);
    ReadFloat(config, "minVelocityEnd", minVelocityEnd);
    ReadFloat(config, "maxVelocityEnd", maxVelocityEnd);
    ReadVec3(config, "minScaleStart", minScaleStart);
    ReadVec3(config, "maxScaleStart", maxScaleStart);
    ReadVec3(config, "minScaleEnd", minScaleEnd);
    ReadVec3(config, "maxScaleEnd", maxScaleEnd);
    ReadVec3(config, "minColorStart", minColorStart);
    ReadVec3(config, "maxColorStart", maxColorStart);
    ReadVec3(config, "minColorEnd", minColorEnd);
    ReadVec3(config, "maxColorEnd", maxColorEnd);
}

void C_Particle::Initialize()
{
    spawnCountdown = spawnDelay;
    wavesLeft = spawnRepeat;
    bSpawning = true;
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* particles = om ? om->GetComponentOf<C_TransformInstance>(particleObject) : nullptr;
    if (!particles) return;
    for (InstanceTransform& p : particles->instances) p.active = false;
}
