#pragma once
// GBuffer: the frame's eleven render targets and their four framebuffers. Geometry holds
// diffuse, view depth, normal, emissive, motion, alpha and distortion on colour attachments
// 0 to 6 and the depth target, which holds a stencil of the pixels the geometry drew;
// lighting (with that depth target too) and the two quarter-size bloom targets have one
// framebuffer each. The post-process writes into the window.
// The geometry's material numbers ride in spare channels: normal w is the shininess, emissive
// alpha the object's shader offset. The stencil marks each drawn pixel lit (1) or unlit (2).
// The lighting rebuilds each view-space position from its view depth along the pixel's ray.
// - Create (context current) builds them at the given size. Each colour target is first
//   tried alone: one that cannot be rendered to in its format is made in the four-channel
//   float format of the same precision, with one line naming the target and that format.
//   Every framebuffer is then checked; an incomplete one prints one line and the frame goes
//   on (its draws land nowhere). Create leaves the window's framebuffer bound, so
//   draws outside the frame (the splash) go to the window.
// - Release deletes all four framebuffers and eleven textures; Create after Release
//   builds afresh. Both are no-ops on what does not exist.
// - The Bind and Blur calls set sampler units on the program the caller has bound;
//   BindForPostProcess binds only the targets it reads, the caller the framebuffer.
#include <functional>

class ShaderProgram;

// The targets, in texture order.
enum GBufferTarget : int
{
    GBUFFER_DIFFUSE = 0,
    GBUFFER_VIEW_DEPTH,
    GBUFFER_NORMAL,
    GBUFFER_EMISSIVE,
    GBUFFER_MOTION,
    GBUFFER_ALPHA,
    GBUFFER_DISTORTION,
    GBUFFER_BLOOM0,
    GBUFFER_BLOOM1,
    GBUFFER_LIGHTING,
    GBUFFER_DEPTH,
    GBUFFER_TARGET_COUNT,
};

class GBuffer
{
public:
    GBuffer() = default;
    ~GBuffer() = default; // Release runs while the context is current, not here
    GBuffer(const GBuffer&) = delete;
    GBuffer& operator=(const GBuffer&) = delete;

    void Create(int renderWidth, int renderHeight);
    void Release();
    // The blur of eight alternating nine-tap passes at quarter size from the emissive target,
    // drawn as three (GBuffer.cpp), ending in bloom 0; drawScreenQuad draws the full-target
    // quad with the bound bloom program. The viewport is left at quarter size: the caller
    // sets its own.
    void BlurBloom(ShaderProgram& bloom, const std::function<void()>& drawScreenQuad);
    void BindForLighting(ShaderProgram& lighting);
    // The sampler units BindForLighting set, on a second lighting program of the same pass.
    void SetLightingUnits(ShaderProgram& lighting);
    void BindForPostProcess(ShaderProgram& post);

    // The internal format a target was made with; 0 before Create.
    int InternalFormat(GBufferTarget target) const { return formats[target]; }
    unsigned Texture(GBufferTarget target) const { return textures[target]; }
    bool Exists() const { return geometryFramebuffer != 0; }

    int width = 0; // Render size the targets were made at, pixels
    int height = 0;
    unsigned geometryFramebuffer = 0;
    unsigned lightingFramebuffer = 0;
    unsigned bloomFramebuffers[2] = {0, 0};
    unsigned textures[GBUFFER_TARGET_COUNT] = {};
    // Tests: a target for which this answers true is treated as not renderable in its format.
    std::function<bool(GBufferTarget target)> refuseFormat;

private:
    void CreateTarget(GBufferTarget target, int w, int h);
    bool Renderable(GBufferTarget target) const;

    int formats[GBUFFER_TARGET_COUNT] = {};
};
