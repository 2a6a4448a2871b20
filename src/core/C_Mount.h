#pragma once
// C_Mount: component type 74, key "Mount". Keeps an object placed on a target object.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Mount : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Mount;
};
