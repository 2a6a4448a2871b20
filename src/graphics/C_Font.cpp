/*
 * Draws a text over an optional background into a texture of its own, which other components can
 * show. Load reads the keys, gets the font, quad and background from the renderer, creates the
 * target and then sets the text. Each text change redraws the whole target at once, with the words
 * wrapped afresh. While framebuffer is 0 the setters only store the text. Writing a member such as
 * color directly shows only at the next rendering.
 */
#include "graphics/C_Font.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "graphics/BitmapFont.h"
#include "graphics/Renderer.h"

namespace
{
constexpr float MIN_TARGET_SIDE = 1.0f;    // Pixels; GL has no empty texture to draw into
constexpr float MAX_TARGET_SIDE = 4096.0f; // Pixels; within every driver's texture limit
constexpr const char* QUAD_MODEL = "quad.obj";
// The font's margin on each side is the larger target side over this (BitmapFont's layout).
constexpr float MARGIN_DIVISOR = 20.0f;

// A character the font lacks has no width. The cast makes the lookup key the same whether plain
// char is signed or not: byte 233 is looked up as -23.
float Advance(const BitmapFont& font, char c, float size)
{
    const auto glyph = font.glyphs.find(static_cast<signed char>(c));
    return glyph == font.glyphs.end() ? 0.0f : static_cast<float>(glyph->second.xadvance) * size;
}

// "scale": two numbers, each side bounded to a drawable texture size.
void ReadTargetSize(const Json::Value& config, Point2& scale)
{
    const Json::Value& v = JsonMember(config, "scale");
    if (v.isNull()) return;
    if (!v.isArray() || v.size() != 2)
    {
        ReportWrongType("scale", "an array of two numbers");
        return;
    }
    // Both numbers are read into a local first, so a bad second one leaves scale wholly unchanged.
    Point2 read;
    if (!JsonToFloat(v[0], read.x, "scale") || !JsonToFloat(v[1], read.y, "scale")) return;
    // A request for 5000 x 0.5 becomes 4096 x 1, and the difference from what was read triggers
    // the warning below.
    const Point2 bounded{std::clamp(read.x, MIN_TARGET_SIDE, MAX_TARGET_SIDE),
                         std::clamp(read.y, MIN_TARGET_SIDE, MAX_TARGET_SIDE)};
    if (bounded.x != read.x || bounded.y != read.y)
        Console::Warning("Font : \"scale\" bounded to " + std::to_string(static_cast<int>(bounded.x)) + " x " +
                         std::to_string(static_cast<int>(bounded.y)));
    scale = bounded;
}

// The GL state a text rendering changes, put back as it was found.
class SavedGlState
{
public:
    // Reads the state on construction, and the destructor writes it back. An instance must
    // therefore be made before the first GL change and live until the last.
    SavedGlState()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &sourceRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &destRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &sourceAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &destAlpha);
    }
    ~SavedGlState()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(static_cast<GLuint>(program));
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        // Colour and alpha factors are restored separately because they may have differed, while
        // the glBlendFunc call in Render overwrites both pairs.
        glBlendFuncSeparate(static_cast<GLenum>(sourceRgb), static_cast<GLenum>(destRgb),
                            static_cast<GLenum>(sourceAlpha), static_cast<GLenum>(destAlpha));
        if (blend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
    }
    // A copy would put the state back a second time, at a moment when it may no longer be right.
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

private:
    GLint framebuffer = 0;
    GLint viewport[4] = {};
    GLint program = 0;
    GLfloat clearColour[4] = {};
    GLboolean blend = GL_FALSE;
    GLint sourceRgb = GL_ONE;
    GLint destRgb = GL_ZERO;
    GLint sourceAlpha = GL_ONE;
    GLint destAlpha = GL_ZERO;
};
} // namespace

void C_Font::Load()
{
    ReadString(config, "font", font);
    ReadString(config, "background", background);
    ReadString(config, "text", text);
    ReadTargetSize(config, scale);
    ReadVec3(config, "bgColor", bgColor);
    ReadFloat(config, "bgAlpha", bgAlpha);
    ReadVec3(config, "color", color);
    ReadFloat(config, "alpha", alpha);
    ReadFloat(config, "size", size);
    ReadInt(config, "align", align);
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    fontIndex = renderer->LoadFont(font);
    quadModel = renderer->LoadModel(QUAD_MODEL);
    backgroundTexture = renderer->LoadTexture(background);
    // Needs scale, which fixes the texture size, and must come before SetText, which renders only
    // when a framebuffer exists.
    CreateTarget();
    SetText(text);
}

void C_Font::Unload()
{
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (renderTexture) glDeleteTextures(1, &renderTexture);
    // The zeros make a second Unload do nothing and let CreateTarget run again, since it returns
    // early while framebuffer is set.
    framebuffer = 0;
    renderTexture = 0;
}

void C_Font::CreateTarget()
{
    const Renderer* renderer = Renderer::Instance();
    if (!renderer || !renderer->IsInitialized() || framebuffer) return;
    // The caller's framebuffer and texture bindings are kept and put back at the end, so creating
    // a target does not redirect drawing already under way.
    GLint boundFramebuffer = 0;
    GLint boundTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &renderTexture);
    glBindTexture(GL_TEXTURE_2D, renderTexture);
    // The null pointer only reserves storage, and the contents are undefined until Render clears
    // them. The casts drop fractions, as the viewport in Render does, so the two sizes agree.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(scale.x), static_cast<GLsizei>(scale.y), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The target has no mipmaps. The default minifying filter expects them and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, renderTexture, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
}

void C_Font::SetText(const std::string& newText)
{
    text = newText;
    // An empty wholeText marks the text as complete, so LaidOutText wraps it on its own and not by
    // the breaks of an earlier typed text.
    wholeText.clear();
    if (framebuffer) Render();
}

void C_Font::SetTypedText(const std::string& shown, const std::string& whole)
{
    text = shown;
    wholeText = whole;
    if (framebuffer) Render();
}

std::string C_Font::LaidOutText(const BitmapFont& bitmap) const
{
    // A 400 x 200 target has a margin of 400 / 20 = 20, which leaves 360 pixels for a line.
    const float margin = std::max(scale.x, scale.y) / MARGIN_DIVISOR;
    const float width = scale.x - 2.0f * margin;
    if (wholeText.empty()) return WrapWords(bitmap, text, width, size);
    // A typed part is not wrapped on its own: its last word would first stand at the line's
    // end and then jump down once it grew past the margin. WrapWords only turns spaces into
    // newlines, so the whole text's breaks fall on the same indices, even where a flickering
    // letter stands in for a space.
    const std::string wrappedWhole = WrapWords(bitmap, wholeText, width, size);
    std::string laidOut = text;
    // The two lengths may differ, so only shared indices are compared. If the whole "go home"
    // breaks at index 2, the typed part "go h" gets its newline at index 2 too.
    const size_t common = std::min(laidOut.size(), wrappedWhole.size());
    for (size_t i = 0; i < common; ++i)
        if (wrappedWhole[i] == '\n') laidOut[i] = '\n';
    return laidOut;
}

// Breaks a line at its last space once a later character passes the width. With width 50 and 10
// per character, "ab cd ef" reaches 70 at the "e", so the space at index 5 becomes a newline and
// the new line starts at 70 - 60 = 10. The length never changes, which LaidOutText depends on.
std::string C_Font::WrapWords(const BitmapFont& font, const std::string& text, float width, float size)
{
    std::string wrapped = text;
    float lineWidth = 0.0f;
    // The last space of the current line and the line's width up to and including it.
    size_t lastSpace = std::string::npos;
    float widthAtSpace = 0.0f;
    for (size_t i = 0; i < wrapped.size(); ++i)
    {
        const char c = wrapped[i];
        if (c == '\n')
        {
            lineWidth = 0.0f;
            lastSpace = std::string::npos;
            continue;
        }
        lineWidth += Advance(font, c, size);
        if (c == ' ')
        {
            lastSpace = i;
            widthAtSpace = lineWidth;
            // A space never causes a break itself, so one that ends a line may stand past the
            // width.
            continue;
        }
        // A word with no space before it on its line is not split and runs past the width.
        if (lineWidth <= width || lastSpace == std::string::npos) continue;
        wrapped[lastSpace] = '\n';
        lineWidth -= widthAtSpace;
        // That space is now a newline, so it must not be used for a second break.
        lastSpace = std::string::npos;
    }
    return wrapped;
}

void C_Font::Render()
{
    Renderer* renderer = Renderer::Instance();
    if (!renderer || !renderer->IsInitialized()) return;
    // Declared ahead of the first GL change, so that its destructor restores the caller's state
    // when the method returns.
    const SavedGlState saved;
    ShaderProgram& program = renderer->Program(ShaderSlot::Alpha);
    glUseProgram(program.programId);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(scale.x), static_cast<GLsizei>(scale.y));
    // Clears to full transparency, so without a background only the glyphs cover what lies behind
    // the texture.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The background goes first because the text is blended over it. If its texture is missing,
    // the text is still drawn.
    if (const Texture* shown = renderer->TextureAt(backgroundTexture))
    {
        program.SetVec3("color", bgColor);
        program.SetFloat("alpha", bgAlpha);
        program.SetInt("noTexture", 0);
        program.SetInt("noCorrection", 1);
        // The unit quad centred on the origin stretched over the whole target.
        program.SetMat4("modelViewProjMat", ScaleMatrix(Vec3(2.0f, 2.0f, -1.0f)));
        shown->BindFrame(program, TEXTURE_DIFFUSE, Point2{0.0f, 0.0f}, Point2{1.0f, 1.0f});
        renderer->DrawModel(quadModel);
    }
    // The wrapped text is made anew for each rendering and the member text keeps its own spaces.
    // Without a font the target holds the background alone.
    if (BitmapFont* bitmap = renderer->FontAt(fontIndex))
        bitmap->DrawText(*renderer, LaidOutText(*bitmap), scale.x, scale.y, color, alpha, align, size);
}
