/*
 * Carries an image from disk to a drawable GL texture in two stages, because decoding and GL calls
 * happen on different threads. Load fills the sizes, pixels and sprite cells. Upload then turns
 * the pixels into a GL object and drops them, so it has to follow Load. When drawing, Bind turns
 * an animation name and frame number into a cell, and BindFrame hands that cell and the texture
 * unit to the shader. The uploaded flag links the stages: Load clears it and Upload does nothing
 * while it is set.
 */
#include "graphics/Texture.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/AssetName.h"
#include "core/Console.h"
#include "graphics/TextureDecoder.h"
#include "level/LevelManager.h"
#include "platform/Files.h"

namespace
{
// A thousandth of a cell: a span of exactly n cells stays n cells although the frame size,
// a fraction of the texture's size, comes back from the multiplication a little off.
constexpr float CELL_ROUNDING = 1e-3f;
constexpr int MAX_FRAMES = 4096; // Frames of one animation; more is a broken sheet
constexpr int SAMPLER_SLOTS = 4; // Material slots with a sampler uniform
// Indexed by slot in BindFrame, so the order has to match the TextureSlot values.
constexpr const char* SAMPLERS[SAMPLER_SLOTS] = {"diffuseTexture", "specularTexture", "emissiveTexture",
                                                 "normalTexture"};

bool IsTextureName(const std::string& name) { return IsAssetNameValid(name, ".png") || IsAssetNameValid(name, ".jpg"); }

// GL formats of 1 to 4 channels of 8 bits; grey and grey-alpha are read from red (and green).
struct PixelFormat
{
    GLint internalFormat;
    GLenum format;
    // What the shader reads as red, green, blue and alpha, in that order.
    GLint swizzle[4];
};

// Indexed by channels - 1, so the rows must stay in order of channel count.
constexpr PixelFormat PIXEL_FORMATS[] = {
    {GL_R8, GL_RED, {GL_RED, GL_RED, GL_RED, GL_ONE}},
    {GL_RG8, GL_RG, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
    {GL_RGB8, GL_RGB, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {GL_RGBA8, GL_RGBA, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
};
} // namespace

bool WhiteTexels(const std::vector<unsigned char>& pixels, int channels)
{
    if (pixels.empty() || channels < 1 || channels > 4) return false;
    const size_t stride = static_cast<size_t>(channels);
    // With 2 or 4 channels the last one is alpha and is not compared: the RGBA texel (255, 255,
    // 255, 0) still counts as white.
    const size_t colours = channels >= 3 ? 3 : 1;
    for (size_t pixel = 0; pixel + stride <= pixels.size(); pixel += stride)
    {
        for (size_t c = 0; c < colours; ++c)
        {
            if (pixels[pixel + c] != 255) return false;
        }
    }
    return true;
}

Texture::Texture(std::string name_) : name(std::move(name_)) {}

Texture Texture::RenderTarget(unsigned glTexture)
{
    // Release recognises a render target by this name matching the GL id, so the two must stay
    // equal.
    Texture texture(std::to_string(glTexture));
    texture.glTexture = glTexture;
    texture.uploaded = true;
    texture.hasImage = true;
    return texture;
}

void Texture::Load()
{
    uploaded = false;
    hasImage = false;
    whiteTexels = false;
    DecodedImage image;
    const std::string path = LevelManager::CurrentAssetRoot() + "textures/" + name;
    const bool named = IsTextureName(name);
    // A refused name goes straight to Unreadable, so no path built from it is opened.
    const DecodeResult result = named ? DecodeImage(path, image, 0, ImageRows::BottomFirst) : DecodeResult::Unreadable;
    if (result != DecodeResult::Decoded)
    {
        // TooLarge has already printed its own line in the decoder.
        if (result != DecodeResult::Unreadable) return;
        // The named line first: "Texture not found" alone does not say which file.
        if (named && Files::IsRegularFile(path)) Console::Error("Error | File : " + path + " not decoded");
        else Console::FileNotFound(path);
        Console::Error("Texture not found");
        return;
    }
    width = image.width;
    height = image.height;
    channels = image.channels;
    pixels = std::move(image.pixels);

    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    const auto sheet = levels->spriteSheets.find(name);
    if (sheet == levels->spriteSheets.end()) return;
    // Must be set before the loop, since BuildAnimationFrames reads it. A decoded image has sides
    // above 0, so the divisions hold; a 64-pixel cell in a 512-pixel texture gives 0.125.
    frameSize = {sheet->second.frameWidth / static_cast<float>(width),
                 sheet->second.frameHeight / static_cast<float>(height)};
    for (const SpriteAnimation& animation : sheet->second.animations)
    {
        BuildAnimationFrames(animation.name, animation.topleft, animation.btmright, animation.frames);
    }
}

void Texture::BuildAnimationFrames(const std::string& animation, const float topleft[2], const float btmright[2],
                                   int frames)
{
    const float cellWidth = static_cast<float>(width) * frameSize.x;
    const float cellHeight = static_cast<float>(height) * frameSize.y;
    // A span of 256 pixels with 64-pixel cells gives 4.001, which truncates to 4; a quotient of
    // 3.9999 would also reach 4 instead of losing a column.
    const float perRow = cellWidth > 0.0f ? (btmright[0] - topleft[0]) / cellWidth + CELL_ROUNDING : 0.0f;
    // The negated comparisons also catch NaN, which would pass a plain "less than" test.
    if (!(cellHeight > 0.0f) || !(perRow >= 1.0f) || frames < 0 || frames > MAX_FRAMES)
    {
        Console::Warning("Texture : animation \"" + animation + "\" of " + name +
                         " has no whole cell in a row or a bad frame count; it shows the whole texture");
        return;
    }
    // More cells a row than frames lay out the same, and keep the count in range.
    const int cellsPerRow = static_cast<int>(std::min(perRow, static_cast<float>(std::max(frames, 1))));
    std::vector<Point2>& cells = animationFrames[animation];
    cells.reserve(cells.size() + static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const int column = i % cellsPerRow;
        const int row = i / cellsPerRow;
        // Sheet rows count down from the top while v grows upward, hence the 1 - and the row + 1
        // that reaches the cell's lower edge. With a cell height of 0.25 and a top of 0, row 0
        // starts at v = 0.75 and row 1 at 0.5.
        cells.push_back({static_cast<float>(column) * frameSize.x + topleft[0] / static_cast<float>(width),
                         1.0f - (static_cast<float>(row + 1) * frameSize.y + topleft[1] / static_cast<float>(height))});
    }
}

void Texture::Upload()
{
    if (uploaded) return;
    glGenTextures(1, &glTexture);
    glBindTexture(GL_TEXTURE_2D, glTexture);
    hasImage = !pixels.empty() && channels >= 1 && channels <= 4;
    // Has to run before the pixels are freed at the end.
    whiteTexels = WhiteTexels(pixels, channels);
    if (hasImage)
    {
        const PixelFormat& format = PIXEL_FORMATS[channels - 1];
        // Rows are tightly packed; GL's default of 4-byte rows would shear any image whose row
        // is not a multiple of 4 bytes and read past the pixels.
        GLint alignment = 4;
        // Saved and put back afterwards, so other uploads keep the alignment they had.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, width, height, 0, format.format, GL_UNSIGNED_BYTE,
                     pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This filter samples mipmaps, so the levels generated below are needed for the texture to be
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (hasImage) glGenerateMipmap(GL_TEXTURE_2D);
    mipmapped = hasImage;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<unsigned char>().swap(pixels);
    uploaded = true;
}

Point2 Texture::Bind(UniformLookup& program, int slot, const std::string& animation, uint32_t frame) const
{
    const auto found = animation.empty() ? animationFrames.end() : animationFrames.find(animation);
    if (found == animationFrames.end() || found->second.empty())
    {
        BindFrame(program, slot, {0.0f, 0.0f}, {1.0f, 1.0f});
        return {1.0f, 1.0f};
    }
    // The list is not empty here, so the modulo is valid: frame 10 of 8 cells shows cell 2.
    BindFrame(program, slot, found->second[frame % found->second.size()], frameSize);
    return frameSize;
}

void Texture::BindFrame(UniformLookup& program, int slot, Point2 cellPos, Point2 cellSize) const
{
    if (slot < 0) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(slot));
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glUniform2f(program.GetUniformLocation("framePos"), cellPos.x, cellPos.y);
    glUniform2f(program.GetUniformLocation("frameSize"), cellSize.x, cellSize.y);
    // Higher slots are still bound, but their sampler uniform is left untouched.
    if (slot < SAMPLER_SLOTS) glUniform1i(program.GetUniformLocation(SAMPLERS[slot]), slot);
}

void Texture::Release()
{
    // Zeroing the id after deletion makes a second call return here.
    if (!glTexture || name == std::to_string(glTexture)) return;
    glDeleteTextures(1, &glTexture);
    glTexture = 0;
}
