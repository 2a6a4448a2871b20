/*
 * Builds a fixed yardstick frame and a scene-free renderer frame, and times a given frame against
 * the yardstick. EmptyScene::Open makes the window and GL context that everything else draws with,
 * so it comes first; LeanFrame::Create then builds its programs and targets once, and Draw reuses
 * them. PassTimes hooks the renderer for a few frames to split them by pass, and FrameBesideLean
 * then runs the unhooked frame and the lean one in turn. FloorBesideLean shows the whole order of
 * calls. Results leave as benchmark counters.
 */
#pragma once
// What the frame benchmarks set the game's frame beside, in the same run and window:
// - LeanFrame: a lean deferred frame of the same size, drawn with its own GL objects: three
//   RGBA8 targets and a 24-bit depth, one full-screen layer sampling four 512² mip-mapped
//   material maps, one sun with fog over the position rebuilt from depth, two bloom passes
//   at quarter size and the post pass straight to the window, then the swap. It leaves the
//   GL state as the renderer's frame expects it.
// - EmptyScene: the renderer's own passes with no level, only its built-in objects: the floor
//   of the game's frame, the same passes without the scene.
// - PassTimes: the renderer's passes one by one (glFinish after each), over some frames.
// - MachineCounters: the core count and the one-minute load average beside the figures.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/ComponentRegistry.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "platform/NativeWindow.h"

constexpr int PASS_TIMING_FRAMES = 5; // Frames the per-pass split is averaged over

namespace lean
{
// Needs no vertex buffer: vertices 0 to 3 give corners (0,0), (2,0), (0,2), (2,2), so clip
// positions run from -1 to 3. The strip's first triangle alone covers the viewport, where uv runs
// from 0 to 1; the second meets it only at the top right corner.
constexpr const char* FULL_SCREEN_VS = R"(#version 330 core
out vec2 uv;
uniform float depth;
void main()
{
    vec2 corner = vec2(float((gl_VertexID & 1) * 2), float((gl_VertexID & 2)));
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, depth, 1.0);
}
)";

// Diffuse alpha carries the specular strength, which the lighting pass reads back as diffuse.a.
// Normals are packed from -1..1 into 0..1 because the target is unsigned RGBA8. Since uv is scaled
// by 4, the material repeats four times along each axis.
constexpr const char* LAYER_FS = R"(#version 330 core
in vec2 uv;
uniform sampler2D diffuseMap;
uniform sampler2D specularMap;
uniform sampler2D emissiveMap;
uniform sampler2D normalMap;
layout(location = 0) out vec4 outDiffuse;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outEmissive;
void main()
{
    vec2 cell = uv * 4.0;
    vec3 normal = normalize(texture(normalMap, cell).xyz * 2.0 - 1.0 + vec3(0.0, 0.0, 1.0));
    outDiffuse = vec4(texture(diffuseMap, cell).rgb, texture(specularMap, cell).r);
    outNormal = vec4(normal * 0.5 + 0.5, 1.0);
    outEmissive = vec4(texture(emissiveMap, cell).rgb * 0.2, 1.0);
}
)";

// Turns uv and depth back into clip space, then divides by w after the inverse projection to get a
// view-space position. The eye is the origin there, so -position points to the viewer and
// length(position) is the fog distance: no fog up to 100, half at 550, full from 1000.
constexpr const char* LIGHTING_FS = R"(#version 330 core
in vec2 uv;
uniform sampler2D texDiffuse;
uniform sampler2D texNormal;
uniform sampler2D texEmissive;
uniform sampler2D texDepth;
uniform mat4 inverseProjection;
uniform vec3 sunDirection;
uniform vec3 fogColor;
out vec4 fragColor;
void main()
{
    float depth = texture(texDepth, uv).r;
    vec4 clip = vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec4 view = inverseProjection * clip;
    vec3 position = view.xyz / view.w;
    vec4 diffuse = texture(texDiffuse, uv);
    vec3 normal = normalize(texture(texNormal, uv).xyz * 2.0 - 1.0);
    vec3 toSun = normalize(-sunDirection);
    vec3 halfway = normalize(toSun + normalize(-position));
    float lambert = max(dot(normal, toSun), 0.0);
    float highlight = pow(max(dot(normal, halfway), 0.0), 32.0) * diffuse.a;
    vec3 lit = diffuse.rgb * (0.1 + lambert) + vec3(highlight) + texture(texEmissive, uv).rgb;
    float fog = clamp((length(position) - 100.0) / 900.0, 0.0, 1.0);
    fragColor = vec4(mix(lit, fogColor, fog), 1.0);
}
)";

// One axis of a nine-tap blur; step selects the axis. The centre weight plus twice the other four
// comes to about 1, so the blur spreads light without brightening or dimming the image.
constexpr const char* BLOOM_FS = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
uniform vec2 step;
out vec4 fragColor;
const float WEIGHTS[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
void main()
{
    vec3 sum = texture(image, uv).rgb * WEIGHTS[0];
    for (int i = 1; i < 5; ++i)
        sum += (texture(image, uv + step * float(i)).rgb + texture(image, uv - step * float(i)).rgb) * WEIGHTS[i];
    fragColor = vec4(sum, 1.0);
}
)";

// Stretches levels 23 to 190 of 255 over the full range, then applies a gamma of 1.6. A level of
// 106.5 becomes 0.5, then about 0.65. The clamp must come before pow, which is undefined for a
// negative base.
constexpr const char* POST_FS = R"(#version 330 core
in vec2 uv;
uniform sampler2D texLighting;
uniform sampler2D texBloom;
out vec4 fragColor;
void main()
{
    vec3 colour = texture(texLighting, uv).rgb + texture(texBloom, uv).rgb;
    vec3 levels = clamp((colour * 255.0 - 23.0) / 167.0, 0.0, 1.0);
    fragColor = vec4(pow(levels, vec3(1.0 / 1.6)), 1.0);
}
)";

inline GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Links the fragment stage with the shared full-screen vertex stage. The caller owns the program.
// Deleting the attached shaders only marks them, so GL frees them together with the program.
inline GLuint Program(const char* fragment)
{
    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, FULL_SCREEN_VS);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// The filter must be one without mipmaps, since only level 0 is allocated and GL's default
// minifying filter would leave the texture incomplete. Clamping keeps blur taps beyond the edge
// from wrapping to the other side. The caller owns the texture, which stays bound on the active
// unit.
inline GLuint Target(GLenum internalFormat, GLenum format, GLenum type, int w, int h, GLint filter)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, format, type, nullptr);
    return texture;
}

// The program must already be in use, because glUniform1i writes to the current program, whichever
// one is passed here. The given unit stays active afterwards.
inline void Bind(GLuint program, const char* sampler, int unit, GLuint texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, sampler), unit);
}
} // namespace lean

class LeanFrame
{
public:
    static constexpr int MATERIAL_SIZE = 512;

    // Makes no GL calls; Create does that work and needs a current context.
    LeanFrame(int windowWidth, int windowHeight) : width(windowWidth), height(windowHeight) {}
    // Needs the GL context still current, so this object must go before the window does. GL
    // ignores zero names, which is what the fields hold until Create has run.
    ~LeanFrame()
    {
        glDeleteProgram(layer);
        glDeleteProgram(lighting);
        glDeleteProgram(bloom);
        glDeleteProgram(post);
        glDeleteFramebuffers(4, framebuffers);
        glDeleteTextures(TEXTURES, textures);
        glDeleteVertexArrays(1, &vertexArray);
    }
    // A copy would hold the same GL names and delete them a second time.
    LeanFrame(const LeanFrame&) = delete;
    LeanFrame& operator=(const LeanFrame&) = delete;

    void Create()
    {
        layer = lean::Program(lean::LAYER_FS);
        lighting = lean::Program(lean::LIGHTING_FS);
        bloom = lean::Program(lean::BLOOM_FS);
        post = lean::Program(lean::POST_FS);
        // Stays empty, as the vertex shader reads no attributes, but a core profile refuses to
        // draw without a bound vertex array.
        glGenVertexArrays(1, &vertexArray);
        // Slots 0 to 2 follow the output locations of LAYER_FS: diffuse, normal, emissive. Nearest
        // filtering suits them, as the lighting pass reads them at their own size.
        for (int t = 0; t < 3; ++t)
            textures[t] = lean::Target(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_NEAREST);
        textures[DEPTH] =
            lean::Target(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height, GL_NEAREST);
        textures[LIT] = lean::Target(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_NEAREST);
        // Linear filtering smooths the bloom when the post pass stretches it back to full size,
        // for example from 320 x 180 to 1280 x 720.
        for (int b = 0; b < 2; ++b)
            textures[BLOOM + b] = lean::Target(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width / 4, height / 4, GL_LINEAR);
        CreateMaterial();
        glGenFramebuffers(4, framebuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
        for (int t = 0; t < 3; ++t)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + t, GL_TEXTURE_2D, textures[t], 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, textures[DEPTH], 0);
        // The order sets what Draw finds: framebuffer 1 holds the lit image, 2 the first bloom
        // target, 3 the second. Framebuffer 0 is the geometry one with three colours and depth.
        const GLuint singles[3] = {textures[LIT], textures[BLOOM], textures[BLOOM + 1]};
        for (int f = 0; f < 3; ++f)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[f + 1]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, singles[f], 0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // One frame, swapped by swap.
    void Draw(const std::function<void()>& swap)
    {
        static const GLenum GEOMETRY[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
        glBindVertexArray(vertexArray);
        // Blending has to be off for the layer, whose alpha is specular strength and not opacity.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glViewport(0, 0, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
        // A new framebuffer writes only colour attachment 0, so without this the normal and
        // emissive outputs would be dropped.
        glDrawBuffers(3, GEOMETRY);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(layer);
        // With the default depth range, clip depth 0.5 is stored as 0.75, and the lighting shader
        // turns it back: 0.75 * 2 - 1 = 0.5. GL writes depth only while the depth test is enabled,
        // so Draw counts on finding it on; it switches it back on before returning.
        glUniform1f(glGetUniformLocation(layer, "depth"), 0.5f);
        const char* maps[4] = {"diffuseMap", "specularMap", "emissiveMap", "normalMap"};
        // One texture serves all four samplers through separate units, so the shader still does
        // four fetches per pixel.
        for (int m = 0; m < 4; ++m) lean::Bind(layer, maps[m], m, textures[MATERIAL]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        // The remaining passes each cover their whole target, and depth values already in the
        // window's buffer must not reject the last one.
        glDisable(GL_DEPTH_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
        glUseProgram(lighting);
        glUniform1f(glGetUniformLocation(lighting, "depth"), 0.0f);
        lean::Bind(lighting, "texDiffuse", 0, textures[0]);
        lean::Bind(lighting, "texNormal", 1, textures[1]);
        lean::Bind(lighting, "texEmissive", 2, textures[2]);
        lean::Bind(lighting, "texDepth", 3, textures[DEPTH]);
        const Mat4 projection = PerspectiveMatrix(60.0f, static_cast<float>(width) / static_cast<float>(height), 1.0f);
        glUniformMatrix4fv(glGetUniformLocation(lighting, "inverseProjection"), 1, GL_FALSE, projection.Inverse().m);
        // Points the way the light travels; the shader negates and normalises it.
        glUniform3f(glGetUniformLocation(lighting, "sunDirection"), 0.3f, -0.5f, -0.8f);
        glUniform3f(glGetUniformLocation(lighting, "fogColor"), 0.25f, 0.35f, 0.6f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        glViewport(0, 0, width / 4, height / 4);
        glUseProgram(bloom);
        glUniform1f(glGetUniformLocation(bloom, "depth"), 0.0f);
        // Pass 0 blurs the emissive target sideways into the first bloom texture, and pass 1 blurs
        // that vertically into the second, which the post pass reads. Two textures are needed
        // because sampling the one being drawn to is undefined.
        for (int pass = 0; pass < 2; ++pass)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[2 + pass]);
            lean::Bind(bloom, "image", 0, pass == 0 ? textures[2] : textures[BLOOM]);
            // One texel of the quarter-size target: at width 1280 the step is 4 / 1280 = 1 / 320.
            const float texelX = pass == 0 ? 4.0f / width : 0.0f, texelY = pass == 0 ? 0.0f : 4.0f / height;
            glUniform2f(glGetUniformLocation(bloom, "step"), texelX, texelY);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }

        glViewport(0, 0, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(post);
        glUniform1f(glGetUniformLocation(post, "depth"), 0.0f);
        lean::Bind(post, "texLighting", 0, textures[LIT]);
        lean::Bind(post, "texBloom", 1, textures[BLOOM + 1]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        swap();

        glBindVertexArray(0);
        glUseProgram(0);
        // The post pass left unit 1 active, and later texture binds that don't pick a unit would
        // land there.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // Waits until GL has carried out the commands, so a timer around Draw covers the drawing
        // and not just its queueing.
        glFinish();
    }

private:
    // Slots in textures. 0 to 2 are the geometry colours, BLOOM takes two slots, 5 and 6, and
    // TEXTURES is the array's size, so a new slot must go before it.
    enum : int
    {
        DEPTH = 3,
        LIT = 4,
        BLOOM = 5,
        MATERIAL = 7,
        TEXTURES = 8
    };

    void CreateMaterial()
    {
        std::vector<unsigned char> texels(MATERIAL_SIZE * MATERIAL_SIZE * 4);
        for (int y = 0; y < MATERIAL_SIZE; ++y)
        {
            for (int x = 0; x < MATERIAL_SIZE; ++x)
            {
                unsigned char* t = &texels[(y * MATERIAL_SIZE + x) * 4];
                // The casts keep the low eight bits, so the patterns wrap: x = 300, y = 10 gives
                // 910 in green, stored as 142. Blue is a chequer of 32-texel squares, 128 or 192;
                // read as a normal's z it never goes negative, so the sum in LAYER_FS cannot have
                // zero length.
                t[0] = static_cast<unsigned char>(x ^ y);
                t[1] = static_cast<unsigned char>(x * 3 + y);
                t[2] = static_cast<unsigned char>(128 + ((x / 32 + y / 32) % 2) * 64);
                t[3] = 255;
            }
        }
        glGenTextures(1, &textures[MATERIAL]);
        glBindTexture(GL_TEXTURE_2D, textures[MATERIAL]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, MATERIAL_SIZE, MATERIAL_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        // Must follow the upload of level 0, from which the smaller levels are made. Wrapping
        // stays at GL's default repeat, which the layer's fourfold uv relies on.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    int width;
    int height;
    GLuint layer = 0, lighting = 0, bloom = 0, post = 0;
    GLuint vertexArray = 0;
    GLuint framebuffers[4] = {};
    GLuint textures[TEXTURES] = {};
};

// Owns the window, renderer and objects of one run. Call Open once and go on to Frame only if it
// returned true; a derived scene adds its content through populate.
class EmptyScene
{
public:
    // The window, the renderer and its built-in objects; populate adds a scene before
    // everything is loaded and started.
    bool Open(int width, int height, const std::function<void()>& populate = {})
    {
        // Render size equals window size, so the frame is drawn at the same size as a LeanFrame
        // given these numbers.
        window.windowWidth = window.renderWidth = width;
        window.windowHeight = window.renderHeight = height;
        window.fullscreen = WINDOW_FULLSCREEN;
        // The destructor also runs after a failed Open, so ReleaseGraphics and Destroy must cope
        // with a scene that got only part of the way.
        if (!native.InitVideo() || !window.Create()) return false;
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        InstallComponentPools(objects);
        // The hook keeps this, so the scene must stay at one address for as long as objects may
        // call it.
        objects.afterUpdatePass = [this] {
            renderer.ClearTransparentList();
            renderer.ClearUiList();
        };
        renderer.InitGraphics();
        if (!renderer.IsInitialized()) return false;
        renderer.CreateDefaultObjects();
        // The default is an empty function, and calling one would throw.
        if (populate) populate();
        objects.LoadAll();
        renderer.FinishLoading();
        objects.InitializeAll();
        return true;
    }
    // The renderer lets go of its GL objects first, while the window still exists.
    ~EmptyScene()
    {
        renderer.ReleaseGraphics();
        window.Destroy();
    }

    // A fixed step of a sixtieth of a second moves the scene on equally per frame, however slow
    // the drawing is. The final glFinish puts the GL work inside the caller's timing.
    void Frame()
    {
        objects.Update(1.0f / 60.0f);
        renderer.RenderFrame(1.0f / 60.0f);
        glFinish();
    }
    void Swap() { window.SwapBuffers(); }

    // Declared before window, which takes its address, and so also destroyed after it.
    NativeWindow native;
    Window window{&native};
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
};

// Milliseconds each pass of the renderer's frame took, over the frames drawn by draw.
inline std::map<std::string, double> PassTimes(Renderer& renderer, const std::function<void()>& draw, int frames)
{
    std::map<std::string, double> times;
    auto last = std::chrono::steady_clock::now();
    // Charges a pass with the time since the previous mark; glFinish first makes its queued GL
    // work count here and not in the next pass. A name reported twice in a frame adds up.
    renderer.afterPass = [&times, &last](const char* pass) {
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        times[pass] += std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
    };
    for (int i = 0; i < frames; ++i)
    {
        // Clears leftover work and restarts the mark, so time between frames is charged to no
        // pass. The first pass reported also carries whatever draw does before it, such as the
        // update in EmptyScene::Frame.
        glFinish();
        last = std::chrono::steady_clock::now();
        draw();
    }
    // The hook refers to the locals times and last, so it must be gone before this function
    // returns.
    renderer.afterPass = {};
    // Turns sums into means per frame: 55 ms over 5 frames becomes 11. The frame count must be
    // above zero.
    for (auto& [pass, ms] : times) ms /= frames;
    return times;
}

// Sets plain counters, which are reported as they stand and not divided by iterations or time.
inline void PassCounters(benchmark::State& state, const std::map<std::string, double>& times)
{
    for (const auto& [pass, ms] : times) state.counters["pass_" + pass + "_ms"] = ms;
}

inline void MachineCounters(benchmark::State& state)
{
    double load[1] = {0.0};
    // A load of -1 marks a figure the system could not give, as a real load is never negative. The
    // core count may likewise be 0 when unknown.
    if (getloadavg(load, 1) < 1) load[0] = -1.0;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["load1"] = load[0];
}

inline double MillisecondsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The frame's own loop beside the lean frame, alternating, with the figures as counters.
inline void FrameBesideLean(benchmark::State& state, LeanFrame& lean, const std::function<void()>& frame,
                            const std::function<void()>& swap)
{
    // Kept apart because the benchmark's own time per iteration spans both frames. Taking turns
    // lets a change in machine load fall on both sums alike.
    double frameMs = 0.0, leanMs = 0.0;
    // The software renderer compiles a program at its first draw: that is not the frame's cost.
    lean.Draw(swap);
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        frame();
        frameMs += MillisecondsSince(start);
        start = std::chrono::steady_clock::now();
        lean.Draw(swap);
        leanMs += MillisecondsSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frameMs / n;
    // With 200 ms over 10 iterations, frame_ms is 20 and frame_fps is 1000 * 10 / 200 = 50. If the
    // lean sum is 80 ms, the ratio is 2.5, meaning the frame costs two and a half lean ones. The
    // zero checks avoid a division by zero.
    state.counters["frame_fps"] = frameMs > 0.0 ? 1000.0 * n / frameMs : 0.0;
    state.counters["lean_ms"] = leanMs / n;
    state.counters["ratio_to_lean"] = leanMs > 0.0 ? frameMs / leanMs : 0.0;
    MachineCounters(state);
}

// The floor: the empty scene's frame beside the lean frame, with its passes split.
inline void FloorBesideLean(benchmark::State& state, int width, int height)
{
    // An empty sink swallows console lines, keeping them out of the benchmark's output.
    Console::SetSink([](const std::string&) {});
    EmptyScene scene;
    if (!scene.Open(width, height))
    {
        // SkipWithError only marks the run as failed, so the function still has to return by
        // itself.
        state.SkipWithError("no GL window: run under an X server");
        return;
    }
    // Made after the scene, whose GL context it uses, and therefore destroyed before the scene
    // closes the window.
    LeanFrame lean(width, height);
    lean.Create();
    // Three untimed frames take the one-off costs of first use before anything is measured.
    for (int warm = 0; warm < 3; ++warm) scene.Frame();
    // The split runs ahead of the main loop because its glFinish after each pass would slow the
    // frames being compared.
    PassCounters(state, PassTimes(
                            scene.renderer, [&scene] { scene.Frame(); }, PASS_TIMING_FRAMES));
    FrameBesideLean(
        state, lean, [&scene] { scene.Frame(); }, [&scene] { scene.window.SwapBuffers(); });
    Console::SetSink({});
}
