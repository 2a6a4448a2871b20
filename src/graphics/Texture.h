#pragma once
// Texture: one image file of the texture folder as a GL texture, with the sprite-sheet cells
// of every animation "AnimationList.json" names for that file.
// - Load decodes on a loader thread: it writes only its own record, reads the level
//   manager's sprite sheets (complete before any loader starts) and makes no GL call. Only
//   names that pass the asset-name check are read, and only from the asset tree.
// - Upload, Bind, BindFrame and Release run on the main thread with the context current.
//   Upload runs once and frees the pixels.
// - A missing, undecodable or refused file prints "Texture not found" and leaves the texture
//   empty (sizes 0, no cells); it still uploads, as a GL texture without an image.
// - 1- and 2-channel images show as grey (and grey with alpha) through a swizzle.
// - Upload notes whether every texel's colour is full white, so that blended draws of such
//   a texture can take their colour alone to linear light (WhiteTexels).
// - A render-target entry (name = the decimal text of its own GL texture) is made uploaded,
//   and Release leaves its GL texture to its owner.
// - Bind with an animation the texture lacks, an empty name or an empty cell list shows the
//   whole texture. An unusable sprite sheet (cell size 0 or less, a span narrower than one
//   cell, a negative frame count) gets no cells and one line.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/UniformLookup.h"

// The texture unit of a material texture; its sampler uniform is named in the comment.
enum TextureSlot : int
{
    TEXTURE_DIFFUSE = 0,  // Unit 0, "diffuseTexture"
    TEXTURE_SPECULAR = 1, // Unit 1, "specularTexture"
    TEXTURE_EMISSIVE = 2, // Unit 2, "emissiveTexture"
    TEXTURE_NORMAL = 3,   // Unit 3, "normalTexture"
};

// Two floats: a point or a size, in texture coordinates or pixels as stated where used.
struct Point2
{
    float x = 0.0f;
    float y = 0.0f;
};

// Whether every pixel of a tightly packed image of 1 to 4 channels has full white colour
// (grey, or red, green and blue, at 255): its alpha alone varies. False for no pixels.
bool WhiteTexels(const std::vector<unsigned char>& pixels, int channels);

class Texture
{
public:
    explicit Texture(std::string name_);
    // An entry for a GL texture that something else owns (a render target): uploaded, no
    // pixels, named by the decimal text of glTexture.
    static Texture RenderTarget(unsigned glTexture);

    // Loader thread: decodes assetRoot + "textures/" + name and builds the sprite cells.
    void Load();
    // Main thread, once: the GL texture with mipmaps; the pixels are freed.
    void Upload();
    // Chooses the cell of frame (wrapping) of the animation and binds through BindFrame;
    // gives the cell's size as fractions of the texture's.
    Point2 Bind(UniformLookup& program, int slot, const std::string& animation, uint32_t frame) const;
    // Binds the texture on unit slot of the bound program, sets "framePos" and "frameSize"
    // (texture coordinates of the cell's lower-left corner and its size) and, for slots 0
    // to 3, the slot's sampler.
    void BindFrame(UniformLookup& program, int slot, Point2 cellPos, Point2 cellSize) const;
    // Appends the cells of one animation, frames left to right and wrapping downward;
    // corners in pixels from the image's top-left. Needs width, height and frameSize.
    void BuildAnimationFrames(const std::string& animation, const float topleft[2], const float btmright[2],
                              int frames);
    // Deletes the GL texture unless this is a render-target entry.
    void Release();

    std::string name;                  // File name in the texture folder, or a render target's GL id
    int width = 0;                     // Pixels, 0 until loaded
    int height = 0;                    // Pixels
    int channels = 0;                  // As the file holds them, 0 until loaded
    std::vector<unsigned char> pixels; // Bottom row first, tightly packed; freed by Upload
    unsigned glTexture = 0;            // GL texture name, 0 until uploaded
    bool uploaded = false;
    bool hasImage = false;    // Uploaded with an image, or a render target: worth sampling
    bool whiteTexels = false; // An image whose every texel is white (WhiteTexels)
    bool mipmapped = false;   // Uploaded with an image and its mipmaps (not a render target)
    Point2 frameSize;         // One cell as fractions of the size; (0, 0) without a sheet
    std::unordered_map<std::string, std::vector<Point2>> animationFrames; // Cell corners in frame order
};
