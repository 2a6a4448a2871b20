#pragma once
// C_Font: component type 64, key "Font". Renders its text, once per change, into a texture
// of its own (renderTexture, "scale" pixels, RGBA 8 bits, clamped, linear): cleared, then
// the "background" texture tinted by bgColor/bgAlpha over the whole target when there is
// one, then the text in the bitmap font at anchor "align" (0..8) as if the screen were the
// target. The object's C_UI (and the alpha meshes and billboards) show renderTexture.
// - SetText may be called at any time on the main thread, also mid-frame: it selects the
//   alpha program itself and restores the framebuffer binding, viewport, current program,
//   blend state and clear colour it found. Without a GL context it only stores the text.
// - A line wider than the target less the font's side margins breaks at its last space that
//   fits; a single word wider than that stays whole. Newlines in the text are kept. A text
//   typed from a longer one (SetTypedText) takes the longer one's breaks instead.
// - A "scale" side below 1 or above 4096 pixels is bounded to that range with one line.
// - A missing font prints its file's "not found" line and draws no text; a background file
//   that cannot be read prints the texture table's line.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "graphics/Texture.h"

class BitmapFont;

class C_Font : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Font;

    void Load() override;
    void Unload() override; // Frees the render target

    // Stores text and renders it into renderTexture now; the same text again redraws.
    void SetText(const std::string& newText);
    // Like SetText for shown, a prefix of whole being typed (its newest letters may differ),
    // laid out on whole's line breaks so that a word typed at a line's end never jumps.
    void SetTypedText(const std::string& shown, const std::string& whole);
    // text as it is drawn in bitmap: wrapped inside the target's margins, on its own or on
    // the breaks of the text it is typed from.
    std::string LaidOutText(const BitmapFont& bitmap) const;
    // text with spaces turned into newlines so that no line at size is wider than width
    // pixels by the font's advances, where a break can keep it so.
    static std::string WrapWords(const BitmapFont& font, const std::string& text, float width, float size);

    std::string font = "font";      // Bitmap font in the font folder; "font"
    std::string background;         // Texture drawn behind the text, "" = none; "background"
    std::string text;               // Shown text; "text"
    std::string wholeText;          // What text is typed from and breaks like, "" = none
    Point2 scale{1280.0f, 720.0f};  // Render target width and height in pixels; "scale"
    Vec3 bgColor{1.0f, 1.0f, 1.0f}; // Background tint; "bgColor"
    float bgAlpha = 1.0f;           // "bgAlpha"
    Vec3 color{1.0f, 1.0f, 1.0f};   // Text colour; "color"
    float alpha = 1.0f;             // Text opacity; "alpha"
    float size = 1.0f;              // Glyph size factor; "size"
    int align = 0;                  // Text anchor 0..8 (TextAnchor); "align"
    int backgroundTexture = -1;     // Renderer texture handle, -1 = none
    unsigned framebuffer = 0;       // GL framebuffer of the render target, 0 = none
    unsigned renderTexture = 0;     // GL texture the text is rendered into, 0 = none
    int fontIndex = -1;             // In the renderer's font table
    int quadModel = -1;             // "quad.obj" in the renderer's model table

private:
    void CreateTarget();
    void Render();
};
