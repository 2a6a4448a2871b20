#pragma once
// BitmapFont: one ".fnt" text font of the font folder: line metrics, one page image and the
// glyph rectangles on it. Text is drawn glyph by glyph as quads with the alpha program.
// - Load runs on the main thread and reads assetRoot + "fonts/" + name + ".fnt" with bounded
//   reads: a broken file (truncated lines, huge or non-numeric values, overlong words) never
//   overflows, and what was read before the fault is kept.
// - A missing or refused file prints "Error | File : " + path + " not found" and the font
//   stays empty. A font without a page (no "page" line, or no page size) draws nothing and
//   binds no texture.
// - The font holds handles only: the renderer requests pageFile into pageTexture and
//   "quad.obj" into quadModel; drawing reaches both through a GlyphCanvas.
// - Codes the file lacks get an all-zero glyph on first use: no room, nothing visible.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/MathTypes.h"
#include "graphics/Texture.h"
#include "graphics/UniformLookup.h"

// Where the glyph rectangle lies on the page and how it sits on the pen.
struct Glyph
{
    float x = 0.0f; // Pixels from the page's left edge
    float y = 0.0f; // Pixels from the page's top edge
    float width = 0.0f;
    float height = 0.0f;
    float xoffset = 0.0f; // Pixels right of the pen
    float yoffset = 0.0f; // Pixels down from the top of the line
    int xadvance = 0;     // Pixels the pen moves right after the glyph
};

// The placement of the text in its area.
enum TextAnchor : int
{
    ANCHOR_TOP_LEFT = 0,
    ANCHOR_TOP_CENTRE = 1,
    ANCHOR_TOP_RIGHT = 2,
    ANCHOR_MIDDLE_LEFT = 3,
    ANCHOR_CENTRE = 4,
    ANCHOR_MIDDLE_RIGHT = 5,
    ANCHOR_BOTTOM_LEFT = 6,
    ANCHOR_BOTTOM_CENTRE = 7,
    ANCHOR_BOTTOM_RIGHT = 8,
};

// What drawing text needs from the renderer: the bound alpha program, a texture and a model
// of its tables by handle.
class GlyphCanvas
{
public:
    virtual UniformLookup& AlphaProgram() = 0;
    virtual const Texture* TextureAt(int handle) = 0; // Null for -1 or a handle out of range
    virtual void DrawModel(int handle) = 0;           // With the bound program

protected:
    ~GlyphCanvas() = default;
};

class BitmapFont
{
public:
    explicit BitmapFont(std::string name_);

    // Reads the font file; false (with the file's line) when it cannot be read.
    bool Load();
    // The reader over a file's text; Load uses it. Later "page" lines and repeated char ids
    // replace earlier ones.
    void Parse(const std::string& text);
    // True when there is a page to draw from.
    bool HasPage() const;

    // Lays text out at anchor in an area of width x height pixels and draws it, scale on all
    // glyph metrics. The caller has bound the alpha program and the target; blending is its
    // own. A newline byte ends a line.
    void DrawText(GlyphCanvas& canvas, const std::string& text, float width, float height, const Vec3& colour,
                  float alpha, int anchor, float scale);
    // One glyph at the pen, placed from the anchor point (pixels right of and down from the
    // area's top-left), then the pen moves on.
    void DrawGlyphs(GlyphCanvas& canvas, int character, Point2& pen, Point2 anchorPoint, const Mat4& projection,
                    float scale);

    std::string name;                      // Without folder and extension: the key in the font table
    int lineHeight = 0;                    // Pixels
    int base = 0;                          // Pixels; read, not used
    float pageWidth = 0;                   // Pixels, 0 until loaded
    float pageHeight = 0;                  // Pixels
    std::string pageFile;                  // Page image the file names, "" when none
    int pageTexture = -1;                  // Texture table handle of pageFile, set by the renderer
    int quadModel = -1;                    // Model table handle of "quad.obj", set by the renderer
    std::unordered_map<int, Glyph> glyphs; // By character code
};
