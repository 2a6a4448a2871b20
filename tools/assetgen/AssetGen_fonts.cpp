// Bitmap fonts: printable ASCII rasterised from the system's DejaVu fonts into one page
// each, written as a ".fnt" text file in fonts/ and its page as a 32-bit RGBA PNG (white,
// coverage in alpha) in textures/. "font" is the text components' default; "mono" is a
// fixed-width face for figures and timers.
#include "AssetGen.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace
{
// Turns each entry of FONTS into a text description and a matching glyph page. GenerateFonts runs
// GenerateFont per face: it loads the font file, has Place choose a spot for every character,
// draws the coverage there, then writes the description and the PNG. The PlacedGlyph list ties the
// two outputs together, since the same positions drive both the drawing and the text from FntText.
// Placement therefore has to come first, and it also settles the page height.
constexpr const char* FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/"; // Debian's fonts-dejavu-core
constexpr int FIRST_CODE = 32;                                           // Space
constexpr int LAST_CODE = 126;                                           // Tilde
constexpr int PAGE_WIDTH = 512;
constexpr int GLYPH_SPACING = 2; // Pixels between glyphs so filtering never bleeds across

struct FontFace
{
    const char* name; // Font name: fonts/<name>.fnt, page textures/<name>_0.png
    const char* file; // In FONT_FOLDER
    float pixelHeight;
};

constexpr FontFace FONTS[] = {
    {"font", "DejaVuSans.ttf", 32.0f},
    {"mono", "DejaVuSansMono.ttf", 24.0f},
};

// One character's box on the page in pixels, plus how to set it: the offsets run from the pen
// position and the top of the line to the box's top left corner, and xadvance moves the pen on.
struct PlacedGlyph
{
    int code, x, y, width, height, xoffset, yoffset, xadvance;
};

// Write callback for stb_image_write; context is the std::string given to stbi_write_png_to_func,
// and each call adds its bytes at the end.
void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool ReadAll(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Stream buffer iterators copy raw bytes, whitespace included. An empty file still returns
    // true, so the caller checks for that itself.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Shelf packing left to right, top to bottom; the page grows to the next power of two.
std::vector<PlacedGlyph> Place(const stbtt_fontinfo& info, float scale, int base, int& pageHeight)
{
    std::vector<PlacedGlyph> glyphs;
    int x = GLYPH_SPACING, y = GLYPH_SPACING, shelf = 0;
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code)
    {
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
        stbtt_GetCodepointBitmapBox(&info, code, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A glyph may end exactly at the margin: 20 wide at x = 490 gives 512 and stays, at x =
        // 491 it starts a new shelf.
        if (x + w + GLYPH_SPACING > PAGE_WIDTH)
        {
            x = GLYPH_SPACING;
            y += shelf + GLYPH_SPACING;
            shelf = 0;
        }
        // y0 is measured downwards from the baseline, so it is negative for ink above it: with
        // base 30 and y0 = -23 the glyph starts 7 pixels below the line's top. The space has an
        // empty box but is kept for its advance.
        glyphs.push_back({code, x, y, w, h, x0, base + y0, static_cast<int>(std::lround(advance * scale))});
        x += w + GLYPH_SPACING;
        shelf = std::max(shelf, h);
    }
    // The last shelf is still open, so its height is added here. A need of 130 rows gives 256, and
    // exactly 128 stays 128.
    pageHeight = 1;
    while (pageHeight < y + shelf + GLYPH_SPACING) pageHeight *= 2;
    return glyphs;
}

std::string FntText(const FontFace& font, int lineHeight, int base, int pageHeight,
                    const std::vector<PlacedGlyph>& glyphs)
{
    std::ostringstream out;
    out << "info face=\"" << font.file << "\" size=" << static_cast<int>(font.pixelHeight)
        << " bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << GLYPH_SPACING << "," << GLYPH_SPACING << "\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << PAGE_WIDTH
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    // Must match the page name GenerateFont builds for the PNG.
    out << "page id=0 file=\"" << font.name << "_0.png\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const PlacedGlyph& g : glyphs)
    {
        out << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
            << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
            << " page=0 chnl=15\n";
    }
    return out.str();
}

void GenerateFont(const std::string& assetRoot, const FontFace& font)
{
    const std::string ttfPath = std::string(FONT_FOLDER) + font.file;
    std::string ttf;
    stbtt_fontinfo info;
    // Emptiness is tested here so that stb_truetype is never handed an empty buffer. It keeps a
    // pointer into ttf rather than a copy, so ttf must stay alive and unchanged while info is in
    // use.
    const bool read = ReadAll(ttfPath, ttf) && !ttf.empty();
    const auto* data = reinterpret_cast<const unsigned char*>(ttf.data());
    if (!read || !stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)))
    {
        std::fprintf(stderr, "assetgen: cannot read %s (install fonts-dejavu-core)\n", ttfPath.c_str());
        return;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, font.pixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const int base = static_cast<int>(std::lround(ascent * scale));
    // descent is normally negative, so subtracting it adds the part below the baseline.
    const int lineHeight = static_cast<int>(std::lround((ascent - descent + lineGap) * scale));
    int pageHeight = 0;
    const std::vector<PlacedGlyph> glyphs = Place(info, scale, base, pageHeight);

    std::vector<unsigned char> coverage(static_cast<size_t>(PAGE_WIDTH) * pageHeight, 0);
    for (const PlacedGlyph& g : glyphs)
    {
        if (g.width <= 0 || g.height <= 0) continue;
        // The page width as stride makes each glyph row land one page row lower, so glyphs are
        // drawn straight into their place.
        stbtt_MakeCodepointBitmap(&info, &coverage[static_cast<size_t>(g.y) * PAGE_WIDTH + g.x], g.width, g.height,
                                  PAGE_WIDTH, scale, scale, g.code);
    }
    // Colour stays white even where coverage is 0, so filtering at a glyph's edge blends only
    // alpha and brings in no dark fringe. Coverage 128 becomes 255, 255, 255, 128.
    std::vector<unsigned char> rgba(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    std::string png;
    stbi_write_png_to_func(Append, &png, PAGE_WIDTH, pageHeight, 4, rgba.data(), PAGE_WIDTH * 4);

    const std::string fnt = assetRoot + "fonts/" + font.name + ".fnt";
    const std::string page = assetRoot + "textures/" + font.name + "_0.png";
    // A failure here is reported but does not stop the page from being written.
    if (!WriteIfChanged(fnt, FntText(font, lineHeight, base, pageHeight, glyphs)))
    {
        std::fprintf(stderr, "assetgen: cannot write %s\n", fnt.c_str());
    }
    if (!WriteIfChanged(page, png)) std::fprintf(stderr, "assetgen: cannot write %s\n", page.c_str());
}
} // namespace

void GenerateFonts(const std::string& assetRoot)
{
    for (const FontFace& font : FONTS) GenerateFont(assetRoot, font);
}
