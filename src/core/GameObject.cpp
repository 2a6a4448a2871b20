/*
 * Runs an object's life through the ObjectManager: components are found by slot to be loaded and
 * initialized, and Destroy, Activate and Deactivate switch the active and pendingDestroy flags. A
 * pending object stays active while its burst plays; here only Activate and Deactivate, called on
 * it or on the root that lists it, clear the pending flag. Without an ObjectManager only the
 * object's own flags change.
 */
#include "core/GameObject.h"

#include "core/C_Destroy.h"
#include "core/ObjectManager.h"

GameObject::GameObject(std::string name_, int index_, std::string filename_, std::string tag_, std::string groupName_,
                       std::string layer_)
    : index(index_), name(std::move(name_)), filename(std::move(filename_)), tag(std::move(tag_)),
      groupName(std::move(groupName_)), layer(std::move(layer_))
{
    // 0 is a valid pool index, so an empty slot has to be -1.
    for (int16_t& slot : componentSlots) slot = -1;
}

void GameObject::Destroy()
{
    // This also ends the recursion below: each member's Destroy walks the same group again and
    // stops at those already pending or inactive.
    if (pendingDestroy || !active) return;
    ObjectManager* om = ObjectManager::Instance();
    C_Destroy* burst = om ? om->GetComponent<C_Destroy>(componentSlots[CT_Destroy]) : nullptr;
    if (!burst)
    {
        active = false;
    }
    else
    {
        pendingDestroy = true;
        // With the root marked as well, a Destroy called on it returns at once.
        if (GameObject* root = om->GetObject(groupRoot)) root->pendingDestroy = true;
        burst->Play();
    }
    if (!om) return;
    GameObject* root = om->GetObject(groupRoot);
    if (!root) return;
    // A copy: destroying members never changes the list, but the walk must not depend on it.
    const std::vector<int> siblings = root->members;
    for (const int member : siblings)
    {
        if (GameObject* object = om->GetObject(member)) object->Destroy();
    }
}

namespace
{
// Writes the flags directly instead of calling Activate or Deactivate, so members of members are
// not reached.
void SetMembersActive(const std::vector<int>& members, bool active)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (const int member : members)
    {
        GameObject* object = om->GetObject(member);
        if (!object) continue;
        object->active = active;
        object->pendingDestroy = false;
    }
}
} // namespace

void GameObject::Activate()
{
    active = true;
    pendingDestroy = false;
    SetMembersActive(members, true);
}

void GameObject::Deactivate()
{
    active = false;
    pendingDestroy = false;
    SetMembersActive(members, false);
}

void GameObject::LoadComponents()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        if (Component* c = om->GetComponentOfType(type, componentSlots[type])) c->Load();
    }
}

void GameObject::InitializeComponents()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        if (Component* c = om->GetComponentOfType(type, componentSlots[type])) c->Initialize();
    }
    // A second pass, so that PostInitialize runs when every component of this object has been
    // through Initialize.
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        if (Component* c = om->GetComponentOfType(type, componentSlots[type])) c->PostInitialize();
    }
}
