#include "graphics/BitmapFont.h"

#include <GL/glew.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/AssetName.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "level/LevelManager.h"
#include "platform/Files.h"

namespace
{
constexpr float MARGIN_DIVISOR = 20.0f; // The margin is a twentieth of the area's larger side
constexpr std::string_view PAGE_FILE_KEY = "file=\"";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The file as whitespace-separated words. A field that does not match is left unread, so the
// word is looked at again as an ordinary word: a truncated line never swallows the next.
class WordReader
{
public:
    explicit WordReader(std::string_view text_) : text(text_) {}

    bool Next(std::string_view& word)
    {
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at == text.size()) return false;
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) ++at;
        word = text.substr(start, at - start);
        return true;
    }

    // The value of the next word when it reads key=value; otherwise nothing is consumed.
    bool Value(std::string_view key, std::string_view& value)
    {
        const size_t start = at;
        std::string_view word;
        if (Next(word) && word.size() > key.size() && word.substr(0, key.size()) == key && word[key.size()] == '=')
        {
            value = word.substr(key.size() + 1);
            return true;
        }
        at = start;
        return false;
    }

    // The rest of the next word after prefix; otherwise nothing is consumed.
    bool After(std::string_view prefix, std::string_view& rest)
    {
        const size_t start = at;
        std::string_view word;
        if (Next(word) && word.substr(0, prefix.size()) == prefix)
        {
            rest = word.substr(prefix.size());
            return true;
        }
        at = start;
        return false;
    }

    // Whole-word numbers only: out-of-range, partial, infinite and NaN values do not read.
    template <class Number>
    bool Read(std::string_view key, Number& out)
    {
        const size_t start = at;
        std::string_view value;
        Number number{};
        if (Value(key, value))
        {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (error == std::errc() && end == value.data() + value.size() && std::isfinite(double(number)))
            {
                out = number;
                return true;
            }
        }
        at = start;
        return false;
    }

private:
    std::string_view text;
    size_t at = 0;
};

// Each record reader stops at the first key that does not match and keeps what it read;
// true when the whole record was read.
bool ReadCommon(WordReader& words, BitmapFont& font)
{
    int pages = 0, packed = 0; // Read for the order of the keys, not used
    return words.Read("lineHeight", font.lineHeight) && words.Read("base", font.base) &&
           words.Read("scaleW", font.pageWidth) && words.Read("scaleH", font.pageHeight) &&
           words.Read("pages", pages) && words.Read("packed", packed);
}

bool ReadPage(WordReader& words, BitmapFont& font)
{
    int id = 0; // Read for the order of the keys; a font has one page
    std::string_view file;
    if (!words.Read("id", id) || !words.After(PAGE_FILE_KEY, file)) return false;
    // The name runs to the next white space; only a closing quote is dropped.
    if (!file.empty() && file.back() == '"') file.remove_suffix(1);
    font.pageFile = std::string(file);
    return true;
}

bool ReadGlyph(WordReader& words, Glyph& glyph)
{
    int page = 0, chnl = 0; // Read for the order of the keys, not used
    return words.Read("x", glyph.x) && words.Read("y", glyph.y) && words.Read("width", glyph.width) &&
           words.Read("height", glyph.height) && words.Read("xoffset", glyph.xoffset) &&
           words.Read("yoffset", glyph.yoffset) && words.Read("xadvance", glyph.xadvance) && words.Read("page", page) &&
           words.Read("chnl", chnl);
}

bool ReadChar(WordReader& words, BitmapFont& font)
{
    int id = 0;
    if (!words.Read("id", id)) return false;
    Glyph glyph;
    const bool whole = ReadGlyph(words, glyph);
    font.glyphs[id] = glyph;
    return whole;
}

// x from 0 to width left to right, y from 0 at the top edge to -height at the bottom, z negated.
Mat4 AreaProjection(float width, float height)
{
    Mat4 m;
    std::fill(std::begin(m.m), std::end(m.m), 0.0f);
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    m[10] = -1.0f;
    m[12] = -1.0f;
    m[13] = 1.0f;
    m[15] = 1.0f;
    return m;
}

// Where a line of lineWidth starts, in pixels right of and down from the top-left corner.
Point2 AnchorPoint(int anchor, float width, float height, float lineWidth, float textHeight)
{
    if (anchor < ANCHOR_TOP_LEFT || anchor > ANCHOR_BOTTOM_RIGHT) return {0.0f, 0.0f};
    const float margin = std::max(width, height) / MARGIN_DIVISOR;
    const float xs[3] = {margin, width / 2.0f - lineWidth / 2.0f, width - lineWidth - margin};
    const float ys[3] = {margin, height / 2.0f - textHeight / 2.0f, height - textHeight - margin};
    return {xs[anchor % 3], ys[anchor / 3]};
}
} // namespace

BitmapFont::BitmapFont(std::string name_) : name(std::move(name_)) {}

bool BitmapFont::Load()
{
    const std::string path = LevelManager::CurrentAssetRoot() + "fonts/" + name + ".fnt";
    std::string text;
    if (name.empty() || !IsAssetNameValid(name + ".fnt", ".fnt") || !Files::ReadFile(path, text))
    {
        Console::FileNotFound(path);
        return false;
    }
    Parse(text);
    return true;
}

void BitmapFont::Parse(const std::string& text)
{
    WordReader words(text);
    std::string_view word;
    while (words.Next(word))
    {
        if (word == "common") ReadCommon(words, *this);
        else if (word == "page") ReadPage(words, *this);
        else if (word == "char") ReadChar(words, *this);
    }
}

bool BitmapFont::HasPage() const { return pageTexture >= 0 && pageWidth > 0.0f && pageHeight > 0.0f; }

void BitmapFont::DrawText(GlyphCanvas& canvas, const std::string& text, float width, float height, const Vec3& colour,
                          float alpha, int anchor, float scale)
{
    if (!HasPage() || !(width > 0.0f) || !(height > 0.0f)) return;
    UniformLookup& program = canvas.AlphaProgram();
    glUniform3f(program.GetUniformLocation("color"), colour.x, colour.y, colour.z);
    glUniform1f(program.GetUniformLocation("alpha"), alpha);
    glUniform1i(program.GetUniformLocation("noTexture"), 0);
    glUniform1i(program.GetUniformLocation("noCorrection"), 1);
    const Mat4 projection = AreaProjection(width, height);

    // Widths are measured in float: a broken file's huge advances must not overflow.
    std::vector<float> lineWidths(1, 0.0f);
    if (anchor != ANCHOR_TOP_LEFT)
    {
        for (const char c : text)
        {
            if (c == '\n') lineWidths.push_back(0.0f);
            const auto glyph = glyphs.find(static_cast<signed char>(c));
            if (c != '\n' && glyph != glyphs.end())
                lineWidths.back() += static_cast<float>(glyph->second.xadvance) * scale;
        }
    }
    const float textHeight = static_cast<float>(lineHeight) * static_cast<float>(lineWidths.size()) * scale;
    size_t line = 0;
    Point2 anchorPoint = AnchorPoint(anchor, width, height, lineWidths[0], textHeight);
    Point2 pen;
    for (const char c : text)
    {
        if (c != '\n')
        {
            DrawGlyphs(canvas, static_cast<signed char>(c), pen, anchorPoint, projection, scale);
            continue;
        }
        pen.x = 0.0f;
        pen.y -= static_cast<float>(lineHeight);
        line = std::min(line + 1, lineWidths.size() - 1);
        anchorPoint = AnchorPoint(anchor, width, height, lineWidths[line], textHeight);
    }
}

void BitmapFont::DrawGlyphs(GlyphCanvas& canvas, int character, Point2& pen, Point2 anchorPoint, const Mat4& projection,
                            float scale)
{
    if (!HasPage()) return;
    const Glyph& g = glyphs[character];
    const Texture* page = canvas.TextureAt(pageTexture);
    // An empty rectangle (a space, a code the file lacks) shows nothing: only the pen moves.
    if (page && g.width > 0.0f && g.height > 0.0f)
    {
        UniformLookup& program = canvas.AlphaProgram();
        const Mat4 model = TranslationMatrix({(g.xoffset + pen.x + g.width / 2.0f) * scale + anchorPoint.x,
                                              (pen.y - g.yoffset - g.height / 2.0f) * scale - anchorPoint.y, 0.0f})
                               .Multiply(ScaleMatrix({g.width * scale, g.height * scale, 1.0f}));
        const Mat4 modelViewProj = projection.Multiply(model);
        glUniformMatrix4fv(program.GetUniformLocation("modelViewProjMat"), 1, GL_FALSE, modelViewProj.m);
        page->BindFrame(program, TEXTURE_DIFFUSE, {g.x / pageWidth, 1.0f - g.y / pageHeight - g.height / pageHeight},
                        {g.width / pageWidth, g.height / pageHeight});
        canvas.DrawModel(quadModel);
    }
    pen.x += static_cast<float>(g.xadvance);
}
