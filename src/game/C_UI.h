#pragma once
// C_UI: component type 65, key "UI". A textured screen quad laid out in a 1280 x 720
// reference screen by its object's C_Transform (position from the screen's centre, scale as
// its size); the fade overlays, the splash screen and the task display draw through it.
// So far it holds its texture, alpha and layout flags, resolves its texture at once and
// draws with the bound alpha program; docking and the interface pass arrive with the menus.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_UI : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_UI;

    void Load() override;
    void UpdateDockOffset() {} // Layout for the current window size
    void LoadResources();      // Resolves the texture now, on the calling thread
    void Draw();               // With the program that is bound

    std::string texture;       // File in the texture folder; "texture"
    float alpha = 1.0f;        // 0 transparent .. 1 opaque; "alpha"
    bool noCorrection = false; // Not rescaled from the reference screen; "noCorrection"
    int dock = 0;              // Screen edge it keeps to; "dock"
    int textureIndex = -1;     // In the renderer's texture table, -1 = none
};
