/*
 * Brings the renderer up and down: it sets the GL state, builds the shader programs with their
 * variants, creates the built-in objects and releases the GL side again. The initialized flag ties
 * these together: InitGraphics sets it once the entry points are loaded, and ReleaseGraphics does
 * its GL work only while it is set. The post-process variants are numbered by two bits, which
 * BuildPostProcess and PostProgram must read the same way.
 */
#include "graphics/Renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <thread>

#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "core/Window.h"
#include "graphics/C_Camera.h"
#include "level/LevelManager.h"

namespace
{
Renderer* instance = nullptr;

// The order the six programs are built in at start-up.
constexpr ShaderSlot BUILD_ORDER[SHADER_SLOT_COUNT] = {
    ShaderSlot::Geometry,  ShaderSlot::Alpha,    ShaderSlot::Bloom,
    ShaderSlot::Billboard, ShaderSlot::Lighting, ShaderSlot::PostProcess,
};

// Loads running at once: decoding is CPU-bound, so more threads than cores only wait, and
// a folder of thousands of files must not start thousands of threads.
constexpr int MAX_LOADER_THREADS = 16;

// Where the editor camera starts in every level, until the player's ship names its own.
const Vec3 EDITOR_CAMERA_POSITION(0.0f, 0.0f, -300.0f);
const Vec3 EDITOR_CAMERA_LOOKAT(0.0f, 0.0f, -1.0f); // Looking from there towards the origin

// hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1; 32
// cores give 16.
int LoaderThreads() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MAX_LOADER_THREADS); }
} // namespace

Renderer::Renderer() : loaders(LoaderThreads()) { instance = this; }

Renderer::~Renderer()
{
    // Queued loads use this renderer and its records, so they must end before either is torn down.
    loaders.Join();
    ReleaseGraphics();
    // If another renderer was constructed later, it stays the registered one.
    if (instance == this) instance = nullptr;
}

Renderer* Renderer::Instance() { return instance; }

void Renderer::InitGraphics()
{
    Window* window = Window::Instance();
    // Without a context initialized stays false, which is what makes the later GL steps skip
    // themselves.
    if (!window || !window->HasContext()) return;
    // Makes GLEW fetch entry points even where the driver does not list their extension; it must
    // be set before glewInit.
    glewExperimental = GL_TRUE;
    const GLenum status = loadEntryPoints ? loadEntryPoints() : glewInit();
    // On a context without GLX (Wayland's EGL) the GL entry points are already loaded when
    // GLEW gives up on its GLX extensions.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY)
    {
        Console::Error("Renderer : cannot load the OpenGL entry points (" +
                       std::string(reinterpret_cast<const char*>(glewGetErrorString(status))) + ")");
        // Every pass needs the programs and the G-buffer: without them there is no game.
        if (RunState* run = RunState::Instance()) run->RequestQuit();
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Fragments at equal depth pass too, so a surface drawn again is not rejected by its own
    // depth.
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glViewport(0, 0, window->renderWidth, window->renderHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Swapped before the programs are built, so the window shows a cleared picture meanwhile.
    window->SwapBuffers();
    initialized = true;
    for (ShaderSlot slot : BUILD_ORDER)
    {
        const ShaderFiles files = ShaderFilesOf(slot);
        // The post-process slot has its own builder because its defines depend on the effect
        // switches.
        if (slot == ShaderSlot::PostProcess) BuildPostProcess();
        else Program(slot).Load(files.vertex, files.fragment);
        // The variants come from the same two source files as their slot and differ by one define,
        // so an edit to a shader file reaches them as well.
        if (slot == ShaderSlot::Geometry)
        {
            untexturedGeometry.Load(files.vertex, files.fragment, "#define UNTEXTURED\n");
            diffuseOnlyGeometry.Load(files.vertex, files.fragment, "#define DIFFUSE_ONLY\n");
        }
        if (slot == ShaderSlot::Lighting) unlitLighting.Load(files.vertex, files.fragment, "#define UNLIT\n");
        if (slot == ShaderSlot::Billboard) whiteBillboard.Load(files.vertex, files.fragment, "#define WHITE_TEXELS\n");
    }
    CreateDummyTexture();
    CreateMagnifiedSampler();
    gbuffer.Create(window->renderWidth, window->renderHeight);
}

void Renderer::BuildPostProcess()
{
    const ShaderFiles files = ShaderFilesOf(ShaderSlot::PostProcess);
    std::string defines;
    if (bloom) defines += "#define BLOOM\n";
    if (lensFlare) defines += "#define LENS_FLARE\n";
    if (motionBlur) defines += "#define MOTION_BLUR\n";
    Program(ShaderSlot::PostProcess).Load(files.vertex, files.fragment, defines);
    // Bit 1 of twin lifts the black and bit 2 drops the distortion: twin 1 is lifted, 2
    // undistorted, 3 both. Twin 0 is the slot's own program, hence the index twin - 1.
    for (int twin = 1; twin <= 3; ++twin)
    {
        const std::string lifted = twin & 1 ? "#define LIFTED_BLACK\n" : "";
        const std::string undistorted = twin & 2 ? "#define UNDISTORTED\n" : "";
        postTwins[twin - 1].Load(files.vertex, files.fragment, defines + lifted + undistorted);
    }
    // Records what was built, for comparison with the current switches. The initial -1 matches no
    // real value, as PostSwitches gives 0 to 7.
    postSwitches = PostSwitches();
}

ShaderProgram& Renderer::PostProgram(bool liftedBlack, bool undistorted)
{
    // Example: no lifted black but undistorted gives 2, so postTwins[1], the program built with
    // UNDISTORTED alone.
    const int twin = (liftedBlack ? 1 : 0) | (undistorted ? 2 : 0);
    return twin == 0 ? Program(ShaderSlot::PostProcess) : postTwins[twin - 1];
}

// Bloom and motion blur without lens flare give 1 + 4 = 5.
int Renderer::PostSwitches() const { return (bloom ? 1 : 0) | (lensFlare ? 2 : 0) | (motionBlur ? 4 : 0); }

void Renderer::ReleaseGraphics()
{
    // Joined before the test, so loaders have stopped on return even when GL was never set up.
    loaders.Join();
    if (!initialized) return;
    // Walks the array itself, because Program may give the last frame's lighting program in place
    // of the slot's own.
    for (ShaderProgram& program : programs) program.Release();
    untexturedGeometry.Release();
    diffuseOnlyGeometry.Release();
    unlitLighting.Release();
    whiteBillboard.Release();
    for (ShaderProgram& twin : postTwins) twin.Release();
    for (auto& [counts, program] : lightingPrograms) program->Release();
    lightingPrograms.clear();
    // It pointed into the map just cleared; null makes Program fall back to the slot's own
    // lighting program.
    frameLighting = nullptr;
    // Only the GL side goes: the records stay in their tables, so handles remain valid.
    for (const std::unique_ptr<Scene>& model : models) model->ReleaseGpu();
    for (const std::unique_ptr<Texture>& texture : textures) texture->Release();
    gbuffer.Release();
    if (dummyTexture) glDeleteTextures(1, &dummyTexture);
    dummyTexture = 0;
    if (magnifiedSampler) glDeleteSamplers(1, &magnifiedSampler);
    magnifiedSampler = 0;
    // The bits describe units holding the sampler just deleted, so they are cleared with it.
    magnifiedUnits = 0;
    // A second call, such as the destructor's after an explicit release, now stops at the test
    // above.
    initialized = false;
}

void Renderer::CreateDefaultObjects()
{
    const Texture* ramp = TextureAt(LoadTextureAsync("ramp.jpg"));
    const Texture* lensstar = TextureAt(LoadTextureAsync("fx_distortion.png"));
    // The GL ids are copied once, here, so both textures must already be uploaded; call this after
    // FinishLoading.
    rampTexture = ramp ? ramp->glTexture : 0;
    lensstarTexture = lensstar ? lensstar->glTexture : 0;
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    if (!levels || !om) return;
    screenObject = levels->InstantiatePrefab("screen.json", "Screen", DONT_SAVE_TAG, "");
    editorCamera = levels->InstantiatePrefab("editorcamera.json", "EditorCamera", DONT_SAVE_TAG, "");
    if (C_Transform* transform = om->GetComponentOf<C_Transform>(editorCamera))
        transform->position = EDITOR_CAMERA_POSITION;
    // Until the level's passes read its prefab, the camera's own default would look along +z.
    if (C_Camera* camera = om->GetComponentOf<C_Camera>(editorCamera)) camera->lookat = EDITOR_CAMERA_LOOKAT;
    // The editor camera serves as main camera until other code sets mainCamera.
    mainCamera = editorCamera;
    fpsObject = levels->InstantiatePrefab("FPS.json", "FPS", DONT_SAVE_TAG, "");
    cursorObject = levels->InstantiatePrefab("Cursor.json", "Cursor", DONT_SAVE_TAG, "");
    Resize();
}

C_Camera* Renderer::GetMainCamera()
{
    // Looked up at every call, so a change of mainCamera takes effect at once.
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_Camera>(mainCamera) : nullptr;
}
