#pragma once
// C_UI: component type 65, key "UI". A textured screen quad laid out in a 1280 x 720
// reference screen; the fade overlays, the splash screen and the task display draw through
// it. So far it holds the alpha the fades write; layout and drawing arrive with the menus.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_UI : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_UI;

    void UpdateDockOffset() {} // Layout for the current window size

    float alpha = 1.0f; // 0 transparent .. 1 opaque
};
