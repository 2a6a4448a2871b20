// Textures: the splash logos, drawn from simple shapes so that each is told apart at a
// glance. They keep the file names the game asks for, so they are written as JPEG.
#include "AssetGen.h"

// The library's own code trips -Wextra; it is not ours to change.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int LOGO_WIDTH = 512;
constexpr int LOGO_HEIGHT = 256;
constexpr int JPEG_QUALITY = 95;

struct Rgb
{
    unsigned char r, g, b;
};

// A logo: dark background, a ring of the first colour and a bar of the second across it.
std::vector<unsigned char> Logo(Rgb background, Rgb ring, Rgb bar)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(LOGO_WIDTH) * LOGO_HEIGHT * 3);
    const float cx = LOGO_WIDTH / 2.0f, cy = LOGO_HEIGHT / 2.0f;
    for (int y = 0; y < LOGO_HEIGHT; ++y)
    {
        for (int x = 0; x < LOGO_WIDTH; ++x)
        {
            const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            Rgb c = background;
            if (d > 70.0f && d < 100.0f) c = ring;
            if (std::fabs(y - cy) < 12.0f && std::fabs(x - cx) < 200.0f) c = bar;
            unsigned char* p = &pixels[(static_cast<size_t>(y) * LOGO_WIDTH + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return pixels;
}

void WriteJpeg(void* context, void* data, int size)
{
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

void WriteLogo(const std::string& path, const std::vector<unsigned char>& pixels)
{
    std::string data;
    stbi_write_jpg_to_func(WriteJpeg, &data, LOGO_WIDTH, LOGO_HEIGHT, 3, pixels.data(), JPEG_QUALITY);
    if (!WriteIfChanged(path, data)) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
}
} // namespace

void GenerateTextures(const std::string& assetRoot)
{
    const std::string folder = assetRoot + "textures/";
    WriteLogo(folder + "LoadingBrennik.jpg", Logo({20, 24, 40}, {230, 160, 40}, {240, 240, 250}));
    WriteLogo(folder + "LoadingCaldrune.jpg", Logo({10, 10, 16}, {60, 140, 255}, {255, 90, 40}));
}
