// The homing launcher's lock-on crosshair: a ring broken into four arcs with four ticks
// pointing in at the target, white on clear so the billboard's colour tints it.
#include <cmath>

#include "AssetGen.h"
#include "AssetGen_image.h"

namespace
{
constexpr int SIZE = 128;            // Pixels per side
constexpr float RING_RADIUS = 54.0f; // Centre line of the ring
constexpr float RING_WIDTH = 10.0f;
constexpr float GAP = 0.35f;        // Radians of each gap in the ring, at the diagonals
constexpr float TICK_INNER = 24.0f; // The ticks run from here out to the ring
constexpr float TICK_WIDTH = 7.0f;
constexpr float PI = 3.1415927f;

// Coverage of the crosshair at a point relative to the centre, 0..1 with a soft edge.
float Crosshair(float dx, float dy)
{
    const float r = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);
    const float fromDiagonal = std::fabs(std::remainder(angle - PI / 4.0f, PI / 2.0f));
    const float ring = fromDiagonal > GAP ? std::fmax(0.0f, 1.0f - std::fabs(r - RING_RADIUS) / RING_WIDTH) : 0.0f;
    const float across = std::fmin(std::fabs(dx), std::fabs(dy));
    const bool onAxis = r > TICK_INNER && r < RING_RADIUS;
    const float tick = onAxis ? std::fmax(0.0f, 1.0f - across / TICK_WIDTH) : 0.0f;
    return std::fmin(1.0f, std::fmax(ring, tick));
}
} // namespace

void GenerateHomingKit(const std::string& assetRoot)
{
    Image image(SIZE, SIZE, 4);
    image.Fill([](float x, float y) {
        const float ink = Crosshair(x - SIZE / 2.0f, y - SIZE / 2.0f);
        return Rgba{255, 255, 255, Byte(ink)};
    });
    WriteImage(assetRoot + "textures/UI_Crosshair_Nebulus.png", image);
}
