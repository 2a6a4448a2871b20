/*
 * Holds the base's constructor, default serialisation, which returns the whole config whatever
 * onlyChanged says, and owner lookup.
 */
#include "core/Component.h"

#include "core/ObjectManager.h"

Component::Component(int owner_, int poolIndex_, Json::Value config_, Json::Value prototype_)
    : owner(owner_), poolIndex(poolIndex_), config(std::move(config_)), prototype(std::move(prototype_))
{
}

Json::Value Component::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    return config;
}

GameObject* Component::Owner() const
{
    // Without an ObjectManager the result is null too, so callers test it.
    ObjectManager* objects = ObjectManager::Instance();
    return objects ? objects->GetObject(owner) : nullptr;
}
