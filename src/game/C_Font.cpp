/*
 * Turns the font name from the data into an index in the renderer's font table.
 */
#include "game/C_Font.h"

#include "core/JsonRead.h"
#include "graphics/Renderer.h"

void C_Font::Load()
{
    ReadString(config, "font", font);
    if (Renderer* renderer = Renderer::Instance()) fontIndex = renderer->LoadFont(font);
}
