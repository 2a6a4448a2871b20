#pragma once
// C_Font: component type 64, key "Font" in data files. Text drawn with a bitmap font. So far
// its Load resolves the font (a missing font prints its file's "not found" line and draws
// nothing); rendering the text into its own texture arrives with the menus.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_Font : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Font;

    void Load() override;

    std::string font = "font"; // Bitmap font in the font folder; "font"
    int fontIndex = -1;        // In the renderer's font table
};
