/*
 * Loads one font face into memory and lays single lines of text over an image, glyph by glyph. The
 * constructor reads the file and sets the ready flag, which measuring and drawing test first, so
 * without a font they give zero width and leave the image alone. Drawing measures the whole line
 * to find its left end, then moves a pen along it, blending each glyph's coverage into the pixels.
 */
#include "AssetGen_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
constexpr const char* FACE_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
} // namespace

TextFace::TextFace()
{
    std::ifstream in(FACE_FILE, std::ios::binary);
    ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const unsigned char*>(ttf.data());
    // The empty test comes first so that the font parser is not handed an empty buffer. From here
    // on ttf must not change, as info refers to its bytes.
    ready = !ttf.empty() && stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0));
    if (!ready)
    {
        std::fprintf(stderr, "assetgen: cannot read %s (install fonts-dejavu-core): textures without words\n",
                     FACE_FILE);
        return;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // If "H" has no usable box, capUnits stays 1, so Scale does not divide by zero.
    if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) && y1 > y0) capUnits = float(y1 - y0);
}

float TextFace::Scale(float capHeight) const { return capHeight / capUnits; }

float TextFace::Width(const std::string& text, float capHeight) const
{
    if (!ready) return 0.0f;
    const float scale = Scale(capHeight);
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
    {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, text[i], &advance, &bearing);
        width += advance * scale;
        if (i + 1 < text.size()) width += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale;
    }
    return width;
}

void TextFace::Draw(Image& image, const std::string& text, float x, float y, float capHeight, Rgba colour,
                    TextAlign align) const
{
    if (!ready) return;
    const float scale = Scale(capHeight);
    const float width = Width(text, capHeight);
    // Width adds up the advances and kerning that move the pen below. With x 100 and width 80, the
    // pen starts at 100, 60 or 20.
    float pen = align == TextAlign::Left ? x : align == TextAlign::Centre ? x - width / 2.0f : x - width;
    // With y 100 and capHeight 20 the baseline is 110, so capitals span 90 to 110.
    const float baseline = y + capHeight / 2.0f;
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const int code = static_cast<unsigned char>(text[i]);
        // The fraction goes to the rasteriser and the floor to left and top: a pen at 10.3 gives
        // shift 0.3 and column 10.
        const float shiftX = pen - std::floor(pen);
        const float shiftY = baseline - std::floor(baseline);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, code, scale, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box: nothing is drawn, but the pen still advances.
        if (w > 0 && h > 0)
        {
            glyph.assign(static_cast<size_t>(w) * h, 0);
            stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shiftX, shiftY, code);
            const int left = static_cast<int>(std::floor(pen)) + x0;
            const int top = static_cast<int>(std::floor(baseline)) + y0;
            for (int gy = 0; gy < h; ++gy)
            {
                for (int gx = 0; gx < w; ++gx)
                {
                    const int px = left + gx, py = top + gy;
                    // Clips each pixel, since Set checks no bounds.
                    if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                    const float coverage = glyph[static_cast<size_t>(gy) * w + gx] / 255.0f * (colour.a / 255.0f);
                    if (coverage <= 0.0f) continue;
                    const size_t at = (static_cast<size_t>(py) * image.width + px) * image.channels;
                    unsigned char* p = &image.pixels[at];
                    // Straight alpha, text over what is there.
                    const float below = image.channels == 4 ? p[3] / 255.0f * (1.0f - coverage) : 1.0f - coverage;
                    // At coverage 0.5, a clear pixel gives total 0.5 and keeps the text's full
                    // colour; an opaque one gives total 1 and an even mix.
                    const float total = coverage + below;
                    const auto over = [&](unsigned char text, unsigned char under) {
                        return Byte((text * coverage + under * below) / (255.0f * total));
                    };
                    image.Set(px, py,
                              Rgba{over(colour.r, p[0]), over(colour.g, p[1]), over(colour.b, p[2]), Byte(total)});
                }
            }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size()) pen += stbtt_GetCodepointKernAdvance(&info, code, text[i + 1]) * scale;
    }
}
