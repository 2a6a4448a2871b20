// Textures: the splash logos, the post-process colour ramp and lens star, the cursor and
// interface sprite sheets, and the flat fills, drawn from simple shapes so that each is told
// apart at a glance. JPEG files are 3 channels, PNG files 32-bit RGBA: the game reads no grey.
// The sprite sheets' cells match their entries in data/AnimationList.json.
#include "AssetGen.h"
#include "AssetGen_image.h"

// The library's own code trips -Wextra; it is not ours to change.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr int LOGO_WIDTH = 512;
constexpr int LOGO_HEIGHT = 256;
constexpr int JPEG_QUALITY = 95;
constexpr int RAMP_WIDTH = 256; // One texel per 8-bit level
constexpr int RAMP_HEIGHT = 16;
constexpr int STAR_SIDE = 256;
constexpr int CURSOR_CELL = 32;  // "framesize" of cursor.png
constexpr int SHEET_CELL = 64;   // "framesize" of ui_sheet.png
constexpr int SHEET_COLUMNS = 8; // "spin": 8 cells in the top row
constexpr int SHEET_ROWS = 3;    // "pulse": 2 rows of 4 cells below it
constexpr int FILL_SIDE = 16;
constexpr float PI = 3.14159265f;

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// A logo: dark background, a ring of the first colour and a bar of the second across it.
Image Logo(Rgba background, Rgba ring, Rgba bar)
{
    Image image(LOGO_WIDTH, LOGO_HEIGHT, 3);
    const float cx = LOGO_WIDTH / 2.0f, cy = LOGO_HEIGHT / 2.0f;
    image.Fill([&](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        if (std::fabs(y - cy) < 12.0f && std::fabs(x - cx) < 200.0f) return bar;
        return d > 70.0f && d < 100.0f ? ring : background;
    });
    return image;
}

// The colour ramp: deep blue through teal and amber to white, left to right.
Image Ramp()
{
    const Rgba stops[] = {{8, 10, 40, 255}, {20, 110, 140, 255}, {235, 170, 60, 255}, {255, 255, 250, 255}};
    constexpr int LAST_STOP = 3;
    Image image(RAMP_WIDTH, RAMP_HEIGHT, 3);
    image.Fill([&](float x, float) {
        const float t = x / RAMP_WIDTH * LAST_STOP;
        const int i = std::min(static_cast<int>(t), LAST_STOP - 1);
        return Mix(stops[i], stops[i + 1], t - i);
    });
    return image;
}

// The lens star: a soft glow with four long and four short spikes, white with falling alpha.
Image LensStar()
{
    Image image(STAR_SIDE, STAR_SIDE, 4);
    const float c = STAR_SIDE / 2.0f;
    image.Fill([&](float x, float y) {
        const float dx = (x - c) / c, dy = (y - c) / c;
        const float r = std::hypot(dx, dy);
        const float glow = std::exp(-r * r * 18.0f);
        const float spikeLong = std::exp(-std::min(std::fabs(dx), std::fabs(dy)) * 60.0f) * (1.0f - r);
        const float diagonal = std::fabs(std::fabs(dx) - std::fabs(dy)) * 0.7071f;
        const float spikeShort = std::exp(-diagonal * 70.0f) * std::max(0.0f, 1.0f - 2.0f * r);
        const float a = std::clamp(glow + spikeLong + 0.6f * spikeShort, 0.0f, 1.0f);
        return Rgba{255, 250, 235, Byte(a)};
    });
    return image;
}

// Inside the cursor arrow of a cell: its tip at the cell's top-left, pointing up-left.
bool InArrow(float x, float y)
{
    const bool head = x >= 2.0f && y >= 2.0f && x + y <= 24.0f && y - x >= -2.0f && x - y >= -14.0f;
    const bool tail = std::fabs(x - y) < 3.5f && x + y > 16.0f && x + y < 44.0f;
    return head || tail;
}

// The cursor: cell "Up" a white arrow, cell "Down" (pressed) the same in amber.
Image Cursor()
{
    Image image(CURSOR_CELL * 2, CURSOR_CELL, 4);
    image.Fill([](float x, float y) {
        const bool down = x >= CURSOR_CELL;
        const float cx = down ? x - CURSOR_CELL : x;
        if (!InArrow(cx, y)) return Rgba{0, 0, 0, 0};
        return down ? Rgba{255, 180, 40, 255} : Rgba{250, 250, 255, 255};
    });
    return image;
}

// The interface sheet: "spin" turns a bar through 8 cells of the top row; "pulse" grows a
// disc through the 8 cells of the two rows below.
Image UiSheet()
{
    Image image(SHEET_CELL * SHEET_COLUMNS, SHEET_CELL * SHEET_ROWS, 4);
    constexpr float HALF = SHEET_CELL / 2.0f;
    constexpr int PULSE_COLUMNS = 4;
    image.Fill([](float x, float y) {
        const int column = static_cast<int>(x) / SHEET_CELL, row = static_cast<int>(y) / SHEET_CELL;
        const float dx = x - column * SHEET_CELL - HALF, dy = y - row * SHEET_CELL - HALF;
        if (row == 0)
        {
            const float angle = column * PI / SHEET_COLUMNS;
            const float along = dx * std::cos(angle) + dy * std::sin(angle);
            const float across = -dx * std::sin(angle) + dy * std::cos(angle);
            const bool bar = std::fabs(along) < 26.0f && std::fabs(across) < 5.0f;
            return bar ? Rgba{120, 220, 255, 255} : Rgba{0, 0, 0, 0};
        }
        if (column >= PULSE_COLUMNS) return Rgba{0, 0, 0, 0};
        const int frame = (row - 1) * PULSE_COLUMNS + column;
        const float radius = 6.0f + frame * 3.0f;
        return std::hypot(dx, dy) < radius ? Rgba{255, 120, 80, 255} : Rgba{0, 0, 0, 0};
    });
    return image;
}

Image Flat(Rgba colour)
{
    Image image(FILL_SIDE, FILL_SIDE, 4);
    image.Fill([colour](float, float) { return colour; });
    return image;
}
} // namespace

// [SECTION] Shared pieces

void Image::Set(int x, int y, Rgba c)
{
    unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
    const unsigned char values[4] = {c.r, c.g, c.b, c.a};
    std::copy_n(values, channels, p);
}

void Image::Fill(const std::function<Rgba(float x, float y)>& colour)
{
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x) Set(x, y, colour(x + 0.5f, y + 0.5f));
    }
}

unsigned char Byte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Rgba Mix(Rgba a, Rgba b, float t)
{
    const auto lerp = [t](unsigned char p, unsigned char q) { return Byte((p + (q - p) * t) / 255.0f); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

void WriteImage(const std::string& path, const Image& image)
{
    std::string data;
    if (image.channels == 3)
    {
        stbi_write_jpg_to_func(Append, &data, image.width, image.height, 3, image.pixels.data(), JPEG_QUALITY);
    }
    else
    {
        stbi_write_png_to_func(Append, &data, image.width, image.height, 4, image.pixels.data(), image.width * 4);
    }
    if (!WriteIfChanged(path, data)) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
}

// [SECTION] Textures

void GenerateTextures(const std::string& assetRoot)
{
    const std::string folder = assetRoot + "textures/";
    WriteImage(folder + "LoadingBrennik.jpg", Logo({20, 24, 40, 255}, {230, 160, 40, 255}, {240, 240, 250, 255}));
    WriteImage(folder + "LoadingCaldrune.jpg", Logo({10, 10, 16, 255}, {60, 140, 255, 255}, {255, 90, 40, 255}));
    WriteImage(folder + "ramp.jpg", Ramp());
    WriteImage(folder + "fx_distortion.png", LensStar());
    WriteImage(folder + "cursor.png", Cursor());
    WriteImage(folder + "ui_sheet.png", UiSheet());
    WriteImage(folder + "black.png", Flat({0, 0, 0, 255}));
    WriteImage(folder + "white.png", Flat({255, 255, 255, 255}));
}
