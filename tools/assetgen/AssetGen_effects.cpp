// The effects' textures: particles, flares, trails, the distortion ripple and the animated
// sprite sheet. All are 32-bit RGBA PNG, white or pale where the effect tints them itself,
// with the shape carried by the alpha channel. The sheet's cells match its entry in
// data/AnimationList.json.
#include "AssetGen.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr int PARTICLE_SIDE = 64;
constexpr int SPARK_SIDE = 64;
constexpr int FLARE_SIDE = 128;
constexpr int TRAIL_LENGTH = 64; // Along the ribbon (u)
constexpr int TRAIL_WIDTH = 32;  // Across the ribbon (v)
constexpr int RIPPLE_SIDE = 128;
constexpr int SHEET_CELL = 64;   // "framesize" of fx_sheet.png
constexpr int SHEET_COLUMNS = 4; // "hologram": 8 frames in 2 rows of 4
constexpr int SHEET_ROWS = 2;
constexpr float RIPPLE_STRENGTH = 0.45f; // Peak offset from the neutral 0.5 of the red and green channels
constexpr float RIPPLE_WAVES = 3.0f;     // Rings of the ripple between centre and rim
constexpr float PI = 3.14159265f;

struct Texel
{
    float r, g, b, a; // 0..1
};

// Pixel centres as coordinates -1..1 across the image, left to right and top to bottom.
using Shader = std::function<Texel(float u, float v)>;

unsigned char ToByte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

void WritePng(const std::string& path, int width, int height, const Shader& shade)
{
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Texel t = shade((x + 0.5f) / width * 2.0f - 1.0f, (y + 0.5f) / height * 2.0f - 1.0f);
            for (float c : {t.r, t.g, t.b, t.a}) rgba.push_back(ToByte(c));
        }
    }
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4);
    if (!WriteIfChanged(path, png)) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
}

// The soft particle: a white disc whose alpha falls smoothly to 0 at the rim.
Texel SoftParticle(float u, float v)
{
    const float r = std::min(std::hypot(u, v), 1.0f);
    const float edge = 1.0f - r * r;
    return {1.0f, 1.0f, 1.0f, edge * edge};
}

// The spark: a hot core drawn out along u, warm white fading to amber at its tips.
Texel Spark(float u, float v)
{
    const float streak = std::exp(-(u * u * 3.0f + v * v * 60.0f));
    const float core = std::exp(-(u * u + v * v) * 40.0f);
    const float a = std::clamp(streak + core, 0.0f, 1.0f);
    const float warm = std::clamp(std::fabs(u), 0.0f, 1.0f);
    return {1.0f, 1.0f - 0.3f * warm, 1.0f - 0.7f * warm, a};
}

// The light flare: a glow, a faint ring and a thin horizontal streak, white.
Texel Flare(float u, float v)
{
    const float r = std::hypot(u, v);
    const float glow = std::exp(-r * r * 12.0f);
    const float ring = 0.35f * std::exp(-std::pow((r - 0.7f) * 14.0f, 2.0f));
    const float streak = std::exp(-v * v * 900.0f) * std::max(0.0f, 1.0f - std::fabs(u));
    return {1.0f, 1.0f, 1.0f, std::clamp(glow + ring + streak, 0.0f, 1.0f)};
}

// The trail: opaque along the middle of the ribbon (v) and soft towards both edges, with a
// faint lengthwise grain so that a moving ribbon shows its motion.
Texel Trail(float u, float v)
{
    const float across = std::max(0.0f, 1.0f - v * v);
    const float grain = 0.85f + 0.15f * std::cos(u * PI * 4.0f);
    return {1.0f, 1.0f, 1.0f, across * grain};
}

// The distortion ripple: red and green hold the screen offset (0.5 is none), pointing out
// from the centre along rings; alpha fades the ripple out at the rim.
Texel Ripple(float u, float v)
{
    const float r = std::hypot(u, v);
    if (r >= 1.0f) return {0.5f, 0.5f, 0.5f, 0.0f};
    const float wave = std::sin(r * RIPPLE_WAVES * 2.0f * PI) * (1.0f - r);
    const float dx = r > 0.0f ? u / r : 0.0f, dy = r > 0.0f ? v / r : 0.0f;
    const float fade = 1.0f - r * r;
    return {0.5f + RIPPLE_STRENGTH * wave * dx, 0.5f + RIPPLE_STRENGTH * wave * dy, 0.5f, fade};
}

// The sheet's "hologram" animation: a cyan emblem (ring and cross bars) over scan lines,
// with a bright band sweeping top to bottom through the 8 frames.
Texel HologramSheet(float u, float v)
{
    const float x = (u + 1.0f) * 0.5f * SHEET_CELL * SHEET_COLUMNS;
    const float y = (v + 1.0f) * 0.5f * SHEET_CELL * SHEET_ROWS;
    const int column = static_cast<int>(x) / SHEET_CELL, row = static_cast<int>(y) / SHEET_CELL;
    const int frame = row * SHEET_COLUMNS + column;
    constexpr float HALF = SHEET_CELL / 2.0f;
    const float cx = (x - column * SHEET_CELL - HALF) / HALF, cy = (y - row * SHEET_CELL - HALF) / HALF;
    const float r = std::hypot(cx, cy);
    const bool ring = r > 0.72f && r < 0.86f;
    const bool bars = (std::fabs(cx) < 0.08f || std::fabs(cy) < 0.08f) && r < 0.6f;
    const float scan = 0.55f + 0.45f * (static_cast<int>(y) % 4 < 2 ? 1.0f : 0.0f);
    const float bandCentre = -1.0f + 2.0f * (frame + 0.5f) / (SHEET_COLUMNS * SHEET_ROWS);
    const float band = std::exp(-std::pow((cy - bandCentre) * 5.0f, 2.0f));
    const float shape = (ring || bars) ? 1.0f : 0.25f * std::max(0.0f, 1.0f - r);
    const float a = std::clamp(shape * scan + 0.6f * band * (r < 1.0f ? 1.0f : 0.0f), 0.0f, 1.0f);
    return {0.45f + 0.55f * band, 0.95f, 1.0f, a};
}
} // namespace

void GenerateEffectTextures(const std::string& assetRoot)
{
    const std::string folder = assetRoot + "textures/";
    WritePng(folder + "fx_particle.png", PARTICLE_SIDE, PARTICLE_SIDE, SoftParticle);
    WritePng(folder + "fx_spark.png", SPARK_SIDE, SPARK_SIDE, Spark);
    WritePng(folder + "fx_flare.png", FLARE_SIDE, FLARE_SIDE, Flare);
    WritePng(folder + "fx_trail.png", TRAIL_LENGTH, TRAIL_WIDTH, Trail);
    WritePng(folder + "fx_ripple.png", RIPPLE_SIDE, RIPPLE_SIDE, Ripple);
    WritePng(folder + "fx_sheet.png", SHEET_CELL * SHEET_COLUMNS, SHEET_CELL * SHEET_ROWS, HologramSheet);
}
