#include "graphics/BlendedDraw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/Texture.h"

namespace
{
constexpr float ALPHA_EASE = 1.0f / 15.0f;   // Share of the way to the target alpha per update
constexpr float DISPLAY_GAMMA = 2.2f;        // The blended program's display-to-linear power
constexpr double FRAME_RANGE = 4294967296.0; // Frame numbers wrap at 2^32, as the texture's frame type
// Two pixels a texel keep the level of detail at -1 or below, where any estimate of it the
// sampler makes stays under the 0 that would switch to the minifying filter.
constexpr float MAGNIFIED_PIXELS_PER_TEXEL = 2.0f;
} // namespace

Tint InstanceTint(const C_ColorInstance* colors, int instance, const Tint& own)
{
    if (!colors || instance < 0 || static_cast<size_t>(instance) >= colors->colors.size()) return own;
    const InstanceColor& record = colors->colors[static_cast<size_t>(instance)];
    return {record.diffuse, record.alpha};
}

void AppendTransparentItems(std::vector<TransparentItem>& list, int object, TransparentKind kind,
                            const Vec3* objectPosition, const C_TransformInstance* instances)
{
    if (objectPosition) list.push_back({object, -1, *objectPosition, kind});
    if (!instances) return;
    for (size_t i = 0; i < instances->instances.size(); ++i)
    {
        const InstanceTransform& record = instances->instances[i];
        if (record.active) list.push_back({object, static_cast<int>(i), record.position, kind});
    }
}

uint32_t SpriteFrameOf(float frameCounter)
{
    // Also false for NaN.
    if (!(frameCounter >= 0.0f) || !std::isfinite(frameCounter)) return 0;
    return static_cast<uint32_t>(std::fmod(std::trunc(double(frameCounter)), FRAME_RANGE));
}

Vec3 DisplayToLinear(const Vec3& display)
{
    const auto linear = [](float channel) { return std::pow(std::max(channel, 0.0f), DISPLAY_GAMMA); };
    return {linear(display.x), linear(display.y), linear(display.z)};
}

bool SpriteMagnified(const SpriteScreen& screen, const Vec3& position, const float size[2], bool fixedScale,
                     float cellTexels)
{
    // The quad lies in a plane of constant view depth, so one scale holds over all of it;
    // a turn mixes the axes, so the smaller one bounds every direction.
    float perUnit[2] = {1.0f, 1.0f};
    if (!fixedScale)
    {
        const Mat4& m = screen.viewProjection;
        const float w = m[3] * position.x + m[7] * position.y + m[11] * position.z + m[15];
        if (!(w > 0.0f)) return false;
        perUnit[0] = std::fabs(screen.focal[0]) / w;
        perUnit[1] = std::fabs(screen.focal[1]) / w;
    }
    const float pixels = std::min(std::fabs(size[0]) * perUnit[0], std::fabs(size[1]) * perUnit[1]);
    return std::isfinite(pixels) && cellTexels > 0.0f && pixels >= MAGNIFIED_PIXELS_PER_TEXEL * cellTexels;
}

float StepAlpha(float alpha, bool occluded)
{
    return occluded ? alpha - alpha * ALPHA_EASE : alpha + (1.0f - alpha) * ALPHA_EASE;
}

bool SphereHides(const Vec3& eye, const Vec3& target, const Vec3& centre, float radius)
{
    const Vec3 direction = target - eye;
    if (Dot(direction, direction) == 0.0f) return false;
    return RaySphereIntersect({eye, direction}, centre, radius) > 0.0f;
}

bool ShowsImage(const Texture* texture)
{
    if (!texture) return false;
    const bool renderTarget = texture->glTexture != 0 && texture->name == std::to_string(texture->glTexture);
    return texture->width > 0 || renderTarget;
}
