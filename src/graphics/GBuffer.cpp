#include "graphics/GBuffer.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Console.h"
#include "graphics/ShaderProgram.h"

namespace
{
// One target: its name in console lines, its format, the four-channel format of the same
// precision it falls back to, and how it is sampled.
struct TargetLayout
{
    const char* name;
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    GLenum fallbackFormat;
    const char* fallbackName;
    bool quarter; // Quarter of the render size (integer division)
    bool linear;  // Linear filter, else nearest
    bool clamp;   // Clamp to edge, else the default repeat
};

// Half floats hold colours, unit normals, screen motion and the material numbers as the
// picture needs them; depths thousands of units out need a full float. Every target the
// geometry writes costs the software renderer a store per pixel, so the material numbers
// share the normal and emissive targets and the position is one depth, not three floats.
constexpr TargetLayout TARGETS[GBUFFER_TARGET_COUNT] = {
    {"diffuse", GL_RGB16F, GL_RGB, GL_FLOAT, GL_RGBA16F, "GL_RGBA16F", false, false, false},
    {"view depth", GL_R32F, GL_RED, GL_FLOAT, GL_RGBA32F, "GL_RGBA32F", false, false, false},
    {"normal", GL_RGBA16F, GL_RGBA, GL_FLOAT, GL_RGBA16F, "GL_RGBA16F", false, false, false},
    {"emissive", GL_RGBA16F, GL_RGBA, GL_FLOAT, GL_RGBA16F, "GL_RGBA16F", false, false, true},
    {"motion", GL_RG16F, GL_RG, GL_FLOAT, GL_RGBA16F, "GL_RGBA16F", false, false, false},
    {"alpha", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, "GL_RGBA8", false, false, true},
    {"distortion", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, "GL_RGBA8", false, false, true},
    {"bloom 0", GL_RGB16F, GL_RGB, GL_FLOAT, GL_RGBA16F, "GL_RGBA16F", true, true, true},
    {"bloom 1", GL_RGB16F, GL_RGB, GL_FLOAT, GL_RGBA16F, "GL_RGBA16F", true, true, true},
    {"lighting", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, "GL_RGBA8", false, false, true},
    {"depth", GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, GL_DEPTH32F_STENCIL8, "",
     false, false, false},
};

constexpr int GEOMETRY_COLOURS = 7; // Colour attachments of the geometry framebuffer
constexpr int BLOOM_DIVISOR = 4;    // Bloom targets are this much smaller per axis

// The bloom is eight alternating passes of a nine-tap Gaussian, horizontal first: the first
// reads the full-size emissive target texel by texel, the other seven the quarter-size bloom
// targets. Those seven are one kernel per axis repeated, so each axis is drawn once with the
// kernel convolved with itself: three passes where each costs the software renderer a whole
// round of its threads, the same sum.
constexpr float BLUR_KERNEL[] = {0.227027f, 0.1945946f, 0.1216216f, 0.054054f, 0.016216f}; // Centre, then out
constexpr int KERNEL_SIDE = 4;             // Taps each side of the centre
constexpr int MAX_BLUR_READS = 8;          // Reads each side the bloom program takes
constexpr int BLUR_REPEATS_VERTICAL = 4;   // Vertical passes of the eight
constexpr int BLUR_REPEATS_HORIZONTAL = 3; // Horizontal passes after the first

// One axis as the bloom program reads it: the centre's weight and, each side, reads at
// offsets (texels) with their weights. Paired, two neighbouring taps are one read between
// them, weighted as the kernel weighs them, which a linearly filtered source returns.
struct BlurAxis
{
    float centre = 0.0f;
    int reads = 0;
    float offsets[MAX_BLUR_READS] = {};
    float weights[MAX_BLUR_READS] = {};
};

BlurAxis RepeatedKernel(int repeats, bool paired)
{
    std::vector<double> taps = {1.0}; // The whole kernel, from one side to the other
    for (int r = 0; r < repeats; ++r)
    {
        std::vector<double> next(taps.size() + 2 * KERNEL_SIDE, 0.0);
        for (size_t i = 0; i < taps.size(); ++i)
        {
            for (int k = -KERNEL_SIDE; k <= KERNEL_SIDE; ++k)
                next[i + KERNEL_SIDE + k] += taps[i] * BLUR_KERNEL[std::abs(k)];
        }
        taps = next;
    }
    const int side = static_cast<int>(taps.size() - 1) / 2;
    const double* kernel = &taps[static_cast<size_t>(side)]; // Centre, then out
    BlurAxis axis;
    axis.centre = static_cast<float>(kernel[0]);
    for (int tap = 1; tap <= side && axis.reads < MAX_BLUR_READS; tap += paired ? 2 : 1)
    {
        const double a = kernel[tap];
        const double b = paired && tap + 1 <= side ? kernel[tap + 1] : 0.0;
        axis.weights[axis.reads] = static_cast<float>(a + b);
        axis.offsets[axis.reads] = static_cast<float>((tap * a + (tap + 1) * b) / (a + b));
        ++axis.reads;
    }
    return axis;
}

void SetBlurAxis(ShaderProgram& bloom, const BlurAxis& axis)
{
    bloom.SetFloat("centreWeight", axis.centre);
    bloom.SetInt("reads", axis.reads);
    for (int i = 0; i < axis.reads; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "readOffsets[%d]", i);
        bloom.SetFloat(name, axis.offsets[i]);
        std::snprintf(name, sizeof(name), "readWeights[%d]", i);
        bloom.SetFloat(name, axis.weights[i]);
    }
}

// Units the lighting and post-process programs read the targets on.
constexpr int UNIT_DIFFUSE = 0;
constexpr int UNIT_VIEW_DEPTH = 1;
constexpr int UNIT_NORMAL = 2;
constexpr int UNIT_EMISSIVE = 3;
constexpr int UNIT_MOTION = 4;
constexpr int UNIT_ALPHA = 6;
constexpr int UNIT_DISTORT = 7;
constexpr int UNIT_BLOOM = 8;
constexpr int UNIT_LIGHTING = 10;

void BindUnit(ShaderProgram& program, const char* sampler, int unit, GLuint texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    program.SetInt(sampler, unit);
}

// A target a pass samples, on its unit.
struct SamplerInput
{
    const char* sampler;
    int unit;
    GBufferTarget target;
};
const SamplerInput LIGHTING_INPUTS[] = {
    {"texViewDepth", UNIT_VIEW_DEPTH, GBUFFER_VIEW_DEPTH},
    {"texNormal", UNIT_NORMAL, GBUFFER_NORMAL},
    {"texDiffuse", UNIT_DIFFUSE, GBUFFER_DIFFUSE},
    {"texEmissive", UNIT_EMISSIVE, GBUFFER_EMISSIVE},
};

// A framebuffer with one colour target on attachment 0, bound and its colour cleared, for
// the full-screen passes.
void BindSingleTarget(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void CheckComplete(const char* name)
{
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return;
    char code[16];
    std::snprintf(code, sizeof(code), "0x%04X", status);
    Console::Error(std::string("GBuffer : ") + name + " framebuffer not complete (" + code + ")");
}

GLuint NewFramebuffer()
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return framebuffer;
}

void Attach(GLenum attachment, GLuint texture)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
}
} // namespace

bool GBuffer::Renderable(GBufferTarget target) const
{
    if (refuseFormat && refuseFormat(target)) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    const GLuint probe = NewFramebuffer();
    Attach(GL_COLOR_ATTACHMENT0, textures[target]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &probe);
    return complete;
}

void GBuffer::CreateTarget(GBufferTarget target, int w, int h)
{
    const TargetLayout& layout = TARGETS[target];
    glGenTextures(1, &textures[target]);
    glBindTexture(GL_TEXTURE_2D, textures[target]);
    const GLint filter = layout.linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (layout.clamp)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.internalFormat), w, h, 0, layout.format, layout.type,
                 nullptr);
    formats[target] = static_cast<int>(layout.internalFormat);
    if (target != GBUFFER_DEPTH && !Renderable(target))
    {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.fallbackFormat), w, h, 0, GL_RGBA, layout.type,
                     nullptr);
        formats[target] = static_cast<int>(layout.fallbackFormat);
        Console::Warning(std::string("GBuffer : ") + layout.name + " target cannot be rendered to, using " +
                         layout.fallbackName);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GBuffer::Create(int renderWidth, int renderHeight)
{
    width = renderWidth;
    height = renderHeight;
    const int quarterW = width / BLOOM_DIVISOR;
    const int quarterH = height / BLOOM_DIVISOR;
    for (int t = 0; t < GBUFFER_TARGET_COUNT; ++t)
    {
        const bool quarter = TARGETS[t].quarter;
        CreateTarget(static_cast<GBufferTarget>(t), quarter ? quarterW : width, quarter ? quarterH : height);
    }

    geometryFramebuffer = NewFramebuffer();
    for (int c = 0; c < GEOMETRY_COLOURS; ++c) Attach(GL_COLOR_ATTACHMENT0 + c, textures[GBUFFER_DIFFUSE + c]);
    Attach(GL_DEPTH_STENCIL_ATTACHMENT, textures[GBUFFER_DEPTH]);
    CheckComplete("geometry");

    // The geometry's stencil too, so the lighting pass shades only where a mesh was drawn.
    lightingFramebuffer = NewFramebuffer();
    Attach(GL_COLOR_ATTACHMENT0, textures[GBUFFER_LIGHTING]);
    Attach(GL_DEPTH_STENCIL_ATTACHMENT, textures[GBUFFER_DEPTH]);
    CheckComplete("lighting");

    for (int b = 0; b < 2; ++b)
    {
        bloomFramebuffers[b] = NewFramebuffer();
        Attach(GL_COLOR_ATTACHMENT0, textures[GBUFFER_BLOOM0 + b]);
        CheckComplete(b == 0 ? "bloom 0" : "bloom 1");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GBuffer::Release()
{
    const GLuint framebuffers[] = {geometryFramebuffer, lightingFramebuffer, bloomFramebuffers[0],
                                   bloomFramebuffers[1]};
    for (GLuint framebuffer : framebuffers)
    {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    }
    for (unsigned& texture : textures)
    {
        if (texture) glDeleteTextures(1, &texture);
        texture = 0;
    }
    for (int& format : formats) format = 0;
    geometryFramebuffer = lightingFramebuffer = 0;
    bloomFramebuffers[0] = bloomFramebuffers[1] = 0;
}

void GBuffer::BlurBloom(ShaderProgram& bloom, const std::function<void()>& drawScreenQuad)
{
    struct BlurPass
    {
        int horizontal;
        GBufferTarget source;
        int written; // Bloom target index
        BlurAxis axis;
    };
    static const BlurPass PASSES[] = {
        {1, GBUFFER_EMISSIVE, 0, RepeatedKernel(1, false)},
        {0, GBUFFER_BLOOM0, 1, RepeatedKernel(BLUR_REPEATS_VERTICAL, true)},
        {1, GBUFFER_BLOOM1, 0, RepeatedKernel(BLUR_REPEATS_HORIZONTAL, true)},
    };
    glViewport(0, 0, width / BLOOM_DIVISOR, height / BLOOM_DIVISOR);
    for (const BlurPass& pass : PASSES)
    {
        BindSingleTarget(bloomFramebuffers[pass.written]);
        BindUnit(bloom, "image", 0, textures[pass.source]);
        bloom.SetInt("horizontal", pass.horizontal);
        SetBlurAxis(bloom, pass.axis);
        bloom.SetVec2("framePos", 0.0f, 0.0f);
        bloom.SetVec2("frameSize", 1.0f, 1.0f);
        drawScreenQuad();
    }
}

void GBuffer::BindForLighting(ShaderProgram& lighting)
{
    BindSingleTarget(lightingFramebuffer);
    for (const SamplerInput& input : LIGHTING_INPUTS)
        BindUnit(lighting, input.sampler, input.unit, textures[input.target]);
}

void GBuffer::SetLightingUnits(ShaderProgram& lighting)
{
    for (const SamplerInput& input : LIGHTING_INPUTS) lighting.SetInt(input.sampler, input.unit);
}

void GBuffer::BindForPostProcess(ShaderProgram& post)
{
    // The emissive target is sampled at level 0 only (nearest filter), so it gets no
    // mipmaps: generating them for a float target every frame costs the software renderer
    // a full-size pass for nothing.
    BindUnit(post, "texLighting", UNIT_LIGHTING, textures[GBUFFER_LIGHTING]);
    BindUnit(post, "texEmissive", UNIT_EMISSIVE, textures[GBUFFER_EMISSIVE]);
    BindUnit(post, "texMotion", UNIT_MOTION, textures[GBUFFER_MOTION]);
    BindUnit(post, "texAlpha", UNIT_ALPHA, textures[GBUFFER_ALPHA]);
    BindUnit(post, "texDistort", UNIT_DISTORT, textures[GBUFFER_DISTORTION]);
    BindUnit(post, "texBloom", UNIT_BLOOM, textures[GBUFFER_BLOOM0]);
}
