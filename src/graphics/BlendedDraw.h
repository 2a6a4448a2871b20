#pragma once
// BlendedDraw: what the transparent mesh and the billboard share, kept apart from GL so the
// numbers can be checked without a context: the requests they append, the colour of one
// instance, the sprite frame of a frame counter, the alpha easing of billboards and flares,
// the flare's line-of-sight test, whether a texture record has an image to show and whether
// a sprite shows its texture magnified only.
#include <cstdint>
#include <vector>

#include "core/MathTypes.h"
#include "graphics/DrawRequests.h"

class C_ColorInstance;
class C_TransformInstance;
class Texture;

// The colour and opacity a blended draw gives its program.
struct Tint
{
    Vec3 color{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
};

// Instance i's diffuse colour and alpha when the object's colour records reach i, else own:
// a copy without a colour record of its own shows the component's colour.
Tint InstanceTint(const C_ColorInstance* colors, int instance, const Tint& own);

// Appends the requests of one component, in order: the object itself at objectPosition
// (when it has a transform, else objectPosition is null), then each active instance record
// in rising index order at its position.
void AppendTransparentItems(std::vector<TransparentItem>& list, int object, TransparentKind kind,
                            const Vec3* objectPosition, const C_TransformInstance* instances);

// The sprite frame a counter shows: its integer part (truncated toward zero); a negative or
// non-finite counter shows frame 0.
uint32_t SpriteFrameOf(float frameCounter);

// A colour of display values in linear light, as the blended program takes display values
// there: each channel to the power 2.2, a negative one as 0.
Vec3 DisplayToLinear(const Vec3& display);

// One update of a billboard's alpha: a fifteenth of the way to 0 while occluded, else a
// fifteenth of the way to 1.
float StepAlpha(float alpha, bool occluded);

// Whether a sphere hides target from eye: the ray from eye towards target enters the sphere
// ahead of eye, even beyond target. A sphere around eye never hides, nor does any sphere
// when eye and target coincide.
bool SphereHides(const Vec3& eye, const Vec3& target, const Vec3& centre, float radius);

// Whether a texture record has something to show: a decoded image, or a render target's
// GL texture. A missing file's record has neither, and the draw goes untextured.
bool ShowsImage(const Texture* texture);

// Where camera-facing sprites land on the render target: the camera's view-projection, and
// the pixels one unit of view-space size spans at depth 1 (at any depth for an
// orthographic camera), across and up.
struct SpriteScreen
{
    Mat4 viewProjection;
    float focal[2] = {0.0f, 0.0f};
};

// Whether a camera-facing quad of size (world units, or pixels when fixedScale) centred on
// position shows every texel of a cell cellTexels wide (its larger side) over two pixels or
// more, in every direction and at any turn. Such a draw reads only the texture's full-size
// image, whatever its minifying filter. A quad behind the camera, or of a size or position
// that is not finite, is not.
bool SpriteMagnified(const SpriteScreen& screen, const Vec3& position, const float size[2], bool fixedScale,
                     float cellTexels);
