#pragma once
// C_Mount: component type 74, key "Mount". Keeps an object placed on a target object.
#include "core/Component.h"
#include "core/ComponentType.h"

#include <string>

class C_Mount : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Mount;

    int targetIndex = -1; // Object index of the target; set by group loading, else found by name
    std::string target;   // The target object's name
};
