#pragma once
// Words on generated textures: one line of text at a time, rasterised from the system's
// DejaVu Sans Bold (Debian's fonts-dejavu-core, which the fonts come from too) and laid
// over an image. Without the face the generator prints one line and the textures keep
// their pictures without words.
#include <stb_truetype.h>

#include <string>

#include "AssetGen_image.h"

enum class TextAlign
{
    Left,   // x is where the text starts
    Centre, // x is the middle of the text
    Right,  // x is where the text ends
};

class TextFace
{
public:
    TextFace();
    TextFace(const TextFace&) = delete; // The font info points into ttf
    TextFace& operator=(const TextFace&) = delete;

    bool Ready() const { return ready; }
    // Width in pixels of text whose capitals are capHeight pixels tall.
    float Width(const std::string& text, float capHeight) const;
    // Draws text with capitals capHeight pixels tall, centred on y, over what is there.
    void Draw(Image& image, const std::string& text, float x, float y, float capHeight, Rgba colour,
              TextAlign align = TextAlign::Centre) const;

private:
    float Scale(float capHeight) const;

    std::string ttf; // The face file's bytes
    stbtt_fontinfo info{};
    float capUnits = 1.0f; // Height of "H" in font units
    bool ready = false;
};
