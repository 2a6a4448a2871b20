#pragma once
// A bitmap font for layout tests: no page, and every glyph it has advances the pen alike.
#include <string>

#include "graphics/BitmapFont.h"

// A font whose every glyph in chars advances the pen by advance pixels.
inline BitmapFont EvenAdvanceFont(const std::string& chars, int advance)
{
    BitmapFont font("even");
    std::string lines;
    for (const char c : chars)
        lines += "char id=" + std::to_string(static_cast<int>(c)) +
                 " x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=" + std::to_string(advance) +
                 " page=0 chnl=15\n";
    font.Parse(lines);
    return font;
}
