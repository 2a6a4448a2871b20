// The campaign's skies: "Skysphere.obj", a sphere of radius 0.5 seen from inside (its faces
// and normals turned inwards, as the renderer culls back faces), and one equirectangular
// texture per campaign level, "Sky_<Level>.jpg": a starfield over nebula clouds in the
// level's two tints, so the six levels tell apart at a glance.
#include <cmath>
#include <string>

#include "AssetGen.h"
#include "AssetGen_image.h"
#include "AssetGen_mesh.h"

namespace
{
constexpr float PI = 3.1415927f;
constexpr int SKY_WIDTH = 1024; // Around
constexpr int SKY_HEIGHT = 512; // Pole to pole
constexpr int SKY_SLICES = 48;
constexpr int SKY_STACKS = 24;
constexpr int STAR_CELL = 4; // One star candidate per cell of pixels

struct Colour
{
    float r, g, b;
};

struct SkyLook
{
    const char* file;
    Colour nebulaA, nebulaB; // The two cloud tints
    float clouds;            // How much of the sky the clouds cover, 0..1
    float stars;             // Share of cells that hold a star
    unsigned seed;
};

const SkyLook LOOKS[] = {
    {"Sky_Tutorial.jpg", {0.25f, 0.12f, 0.35f}, {0.08f, 0.10f, 0.30f}, 0.35f, 0.05f, 11u},
    {"Sky_Rift.jpg", {0.08f, 0.30f, 0.12f}, {0.20f, 0.28f, 0.06f}, 0.55f, 0.04f, 23u},
    {"Sky_City.jpg", {0.40f, 0.10f, 0.22f}, {0.35f, 0.25f, 0.10f}, 0.45f, 0.06f, 37u},
    {"Sky_Hive.jpg", {0.42f, 0.30f, 0.05f}, {0.25f, 0.10f, 0.02f}, 0.65f, 0.03f, 41u},
    {"Sky_Core.jpg", {0.04f, 0.22f, 0.40f}, {0.10f, 0.05f, 0.30f}, 0.50f, 0.05f, 53u},
    {"Sky_Race.jpg", {0.30f, 0.10f, 0.40f}, {0.05f, 0.25f, 0.35f}, 0.25f, 0.08f, 67u},
};

// A value in [0, 1) from integer coordinates and a seed.
float Hash(int x, int y, unsigned seed)
{
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65536.0f;
}

// Smooth value noise on a lattice of that period, wrapping around in x.
float ValueNoise(float x, float y, int period, unsigned seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, j, seed); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Four octaves of noise in [0, 1], seamless around the sky.
float Clouds(float u, float v, unsigned seed)
{
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int octave = 0, period = 8; octave < 4; ++octave, period *= 2, weight *= 0.5f)
    {
        sum += weight * ValueNoise(u * period, v * period * 0.5f, period, seed + static_cast<unsigned>(octave));
        total += weight;
    }
    return sum / total;
}

Image Sky(const SkyLook& look)
{
    Image image(SKY_WIDTH, SKY_HEIGHT, 3);
    image.Fill([&look](float x, float y) {
        const float u = x / SKY_WIDTH, v = y / SKY_HEIGHT;
        const float density = Clouds(u, v, look.seed);
        const float cloud = std::fmax(0.0f, density - (1.0f - look.clouds)) / look.clouds;
        const float blend = Clouds(u + 0.37f, v, look.seed + 101u);
        Colour c{look.nebulaA.r + (look.nebulaB.r - look.nebulaA.r) * blend,
                 look.nebulaA.g + (look.nebulaB.g - look.nebulaA.g) * blend,
                 look.nebulaA.b + (look.nebulaB.b - look.nebulaA.b) * blend};
        const float glow = cloud * cloud * 1.6f;
        // Stars: at most one per cell, at a point of its own, thinned towards the poles where
        // the texture is squeezed.
        const int cx = static_cast<int>(x) / STAR_CELL, cy = static_cast<int>(y) / STAR_CELL;
        const float squeeze = std::sin(PI * v);
        float star = 0.0f;
        if (Hash(cx, cy, look.seed + 7u) < look.stars * squeeze)
        {
            const float sx = (cx + Hash(cx, cy, look.seed + 8u)) * STAR_CELL;
            const float sy = (cy + Hash(cx, cy, look.seed + 9u)) * STAR_CELL;
            const float d2 = (x - sx) * (x - sx) + (y - sy) * (y - sy);
            star = std::exp(-d2 * 1.5f) * (0.4f + 0.6f * Hash(cx, cy, look.seed + 10u));
        }
        return Rgba{Byte(0.01f + c.r * glow + star), Byte(0.01f + c.g * glow + star), Byte(0.02f + c.b * glow + star),
                    255};
    });
    return image;
}

// A sphere of radius 0.5 around the origin, poles on y, seen from inside: u runs once around,
// v from the bottom pole to the top one.
Mesh InsideSphere()
{
    Mesh mesh{"sky", {}, {}};
    AddGrid(mesh, SKY_SLICES, SKY_STACKS, [](float s, float t) {
        const float around = 2.0f * PI * s, up = PI * (t - 0.5f);
        const float x = std::cos(up) * std::cos(around), y = std::sin(up), z = std::cos(up) * std::sin(around);
        return MakeVertex(0.5f * x, 0.5f * y, 0.5f * z, -x, -y, -z, s, t);
    });
    return mesh;
}
} // namespace

void GenerateSkies(const std::string& assetRoot)
{
    WriteAsset(assetRoot + "models/Skysphere.obj", ToObj({InsideSphere()}));
    for (const SkyLook& look : LOOKS) WriteImage(assetRoot + "textures/" + look.file, Sky(look));
}
