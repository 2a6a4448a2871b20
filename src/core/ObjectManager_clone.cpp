// ObjectManager::CloneObject: a new object with the source's name, file name and group
// name and a component of every class the source has, each built from a copy of the
// source component's configuration. The copy's components are only created: the caller
// loads and initialises them when it wants the copy to come alive.
#include "core/ObjectManager.h"

int ObjectManager::CloneObject(int source, const std::string& tag, const std::string& layer)
{
    const GameObject* original = GetObject(source);
    if (!original) return -1;

    // Copies first: the source is looked up again by index once the list has grown.
    const std::string name = original->name;
    const std::string filename = original->filename;
    const std::string groupName = original->groupName;
    const int copy = CreateObject(name, filename, tag, groupName, layer);

    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        const Component* component = GetComponentOfType(type, GetObject(source)->Slot(type));
        if (!component) continue;
        AddComponent(copy, type, component->GetConfig(), Json::Value());
    }
    return copy;
}
