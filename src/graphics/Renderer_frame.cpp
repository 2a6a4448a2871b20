// The renderer's frame: the overlay step, the passes in their order, the request lists and
// the G-buffer's re-creation on a size change.
//
// [SECTION] Constants
// [SECTION] Frame
// [SECTION] Passes
// [SECTION] Overlay
// [SECTION] Lists and size
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>

#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/InputManager.h"
#include "core/LevelNames.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "core/Window.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Font.h"
#include "graphics/C_LightDirectional.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_LightSpot.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Spacedust.h"
#include "graphics/C_Trail.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

// [SECTION] Constants

namespace
{
constexpr float FULL_BLACK = 255.0f;       // Output black level at a flash's start
constexpr float REFERENCE_WIDTH = 1280.0f; // The interface's reference screen
constexpr float REFERENCE_HEIGHT = 720.0f;
constexpr float CURSOR_DEPTH = 0.5f;    // The cursor's z among the interface quads
constexpr int CURSOR_FRAME = 1;         // Sprite frame the cursor shows
constexpr const char* CURSOR_UP = "Up"; // Cursor animations of "Cursor.json"'s sheet
constexpr const char* CURSOR_DOWN = "Down";
constexpr const char* FPS_PREFIX = "FPS: ";
// Colour targets the geometry program writes; material texture units it samples.
constexpr GLenum GEOMETRY_TARGETS[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                       GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4};
// The geometry targets every pass reads whole (bloom, post-process); the others are read only
// where the stencil marks a drawn pixel, so what the last frame left in them never shows
// (the normal, only where it marks a lit one).
constexpr GLint CLEARED_GEOMETRY_TARGETS[] = {3, 4}; // Emissive, motion: their draw-buffer places
constexpr int MATERIAL_UNITS = 4;
constexpr GLenum ALPHA_TARGET = GL_COLOR_ATTACHMENT5;
constexpr GLenum DISTORTION_TARGET = GL_COLOR_ATTACHMENT6;
constexpr float NO_DISTORTION = 0.5f; // The post-process reads a distortion offset as value - 0.5

// The lighting program's arrays.
constexpr int MAX_POINT_LIGHTS = 32;
constexpr int MAX_SPOT_LIGHTS = 16;
constexpr int MAX_DIRECTIONAL_LIGHTS = 4;
// The counts a lighting program is built for, each the smallest step that holds the lights;
// the entries above them upload as inactive and add nothing. A level whose lights come and
// go (a gun's shots) so builds a few programs, not one for every count.
constexpr int POINT_STEPS[] = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, MAX_POINT_LIGHTS};
constexpr int SPOT_STEPS[] = {0, 1, 2, 4, 8, MAX_SPOT_LIGHTS};
constexpr int DIRECTIONAL_STEPS[] = {0, 1, 2, 3, MAX_DIRECTIONAL_LIGHTS};

template <size_t N>
int Step(int count, const int (&steps)[N])
{
    for (const int step : steps)
    {
        if (count <= step) return step;
    }
    return steps[N - 1];
}

// Only the lights of active objects take array entries, packed from 0 in pool order: an
// inactive light adds nothing, and each entry costs every lit pixel a round of the shader's
// loop. So the pool may hold more lights than the arrays, as long as few are on at once.
template <typename T>
int ActiveLights(ObjectManager& om)
{
    ComponentPoolBase* pool = om.Pool(T::kType);
    int count = 0;
    for (int i = 0; pool && i < pool->Size(); ++i) count += static_cast<const T&>(pool->At(i)).OwnerActive() ? 1 : 0;
    return count;
}

// Uploads the active lights, then marks the entries up to the program's step inactive.
template <typename T>
void UploadLights(ObjectManager& om, ShaderProgram& program, const char* array, const char* countName, int step,
                  const Mat4& view)
{
    ComponentPoolBase* pool = om.Pool(T::kType);
    int count = 0;
    for (int i = 0; pool && i < pool->Size(); ++i)
    {
        const T& light = static_cast<const T&>(pool->At(i));
        if (light.OwnerActive()) light.UploadUniforms(program, count++, view);
    }
    program.SetInt(countName, count);
    for (int i = count; i < step; ++i)
    {
        char name[48];
        std::snprintf(name, sizeof(name), "%s[%d].base.active", array, i);
        program.SetInt(name, 0);
    }
}
} // namespace

// [SECTION] Frame

void Renderer::RenderFrame(float dt)
{
    UpdateOverlay(dt);
    if (!initialized) return;
    const C_Camera* camera = GetMainCamera();
    cameraProjection = camera ? camera->projection : Mat4();
    cameraView = camera ? camera->view : Mat4();
    cameraViewProjection = camera ? camera->viewProjection : Mat4();
    Window* window = Window::Instance();

    glViewport(0, 0, gbuffer.width, gbuffer.height);
    glBindFramebuffer(GL_FRAMEBUFFER, gbuffer.geometryFramebuffer);
    glDrawBuffers(static_cast<GLsizei>(std::size(GEOMETRY_TARGETS)), GEOMETRY_TARGETS);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (const GLint target : CLEARED_GEOMETRY_TARGETS) glClearBufferfv(GL_COLOR, target, black);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    GeometryPass();
    PassDone("geometry");

    glEnable(GL_BLEND);
    glDrawBuffer(ALPHA_TARGET);
    glClear(GL_COLOR_BUFFER_BIT);
    TransparentPass();
    PassDone("transparent");

    glDisable(GL_BLEND);
    // Most frames distort nothing: then the post-process does not read the target at all.
    const bool undistorted = !C_Mesh::AnyInPass(MeshPass::Distortion) && !C_Billboard::AnyDistorting();
    if (!undistorted)
    {
        glDrawBuffer(DISTORTION_TARGET);
        glClearColor(NO_DISTORTION, NO_DISTORTION, NO_DISTORTION, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        DistortionPass();
    }
    PassDone("distortion");

    if (bloom)
    {
        ShaderProgram& program = Program(ShaderSlot::Bloom);
        glUseProgram(program.programId);
        gbuffer.BlurBloom(program, [this, &program] { DrawScreenQuad(program); });
        glViewport(0, 0, gbuffer.width, gbuffer.height);
        PassDone("bloom");
    }
    LightingPass();
    PassDone("lighting");
    if (window) glViewport(0, 0, window->windowWidth, window->windowHeight);
    PostProcessPass(undistorted);
    PassDone("post");
    UiPass();
    PassDone("ui");
    if (window) window->SwapBuffers();
    PassDone("swap");
}

void Renderer::PassDone(const char* pass)
{
    if (afterPass) afterPass(pass);
}

// [SECTION] Passes

void Renderer::BindDummyMaterial()
{
    for (int unit = 0; unit < MATERIAL_UNITS; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, dummyTexture);
    }
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::CreateDummyTexture()
{
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &dummyTexture);
    glBindTexture(GL_TEXTURE_2D, dummyTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::CreateMagnifiedSampler()
{
    // A texture's own state but for the minifying filter, which reads level 0 only.
    glGenSamplers(1, &magnifiedSampler);
    glSamplerParameteri(magnifiedSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifiedSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifiedSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(magnifiedSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Renderer::SampleMagnified(int unit, bool magnified)
{
    // Each change of a unit's sampler is a change of the fragment stage's state, which the
    // software renderer pays for: a run of magnified sprites keeps it bound.
    const unsigned bit = 1u << unit;
    if (((magnifiedUnits & bit) != 0) == magnified) return;
    magnifiedUnits ^= bit;
    glBindSampler(static_cast<GLuint>(unit), magnified ? magnifiedSampler : 0);
}

void Renderer::GeometryPass()
{
    ShaderProgram& program = Program(ShaderSlot::Geometry);
    glUseProgram(program.programId);
    // Every pixel drawn is marked, even by the draw-last meshes that leave no depth.
    glEnable(GL_STENCIL_TEST);
    MarkLighting(false);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // An untextured mesh must never sample a target of the framebuffer being drawn.
    BindDummyMaterial();
    for (ShaderProgram* variant : {&diffuseOnlyGeometry, &untexturedGeometry, &program})
    {
        glUseProgram(variant->programId);
        variant->SetMat4("projMat", cameraProjection);
    }
    const GeometryCamera camera = MainGeometryCamera();
    C_Mesh::DrawPass(MeshPass::Geometry, {program, diffuseOnlyGeometry, untexturedGeometry}, camera);
    program.SetFloat("offset", 0.0f);
    C_Spacedust::DrawPass();
    glDisable(GL_CULL_FACE);
    C_Trail::DrawPass();
    glEnable(GL_CULL_FACE);
    // Draw-last meshes cover whatever was drawn before them.
    glDisable(GL_DEPTH_TEST);
    C_Mesh::DrawOwners(drawLastObjects, program, camera);
    MarkLighting(false);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
}

void Renderer::PrepareBillboards(bool correction)
{
    spriteScreen.viewProjection = cameraViewProjection;
    spriteScreen.focal[0] = cameraProjection[0] * static_cast<float>(gbuffer.width) * 0.5f;
    spriteScreen.focal[1] = cameraProjection[5] * static_cast<float>(gbuffer.height) * 0.5f;
    // Each sprite binds the twin its texture takes.
    for (const bool white : {false, true})
    {
        ShaderProgram& billboard = BillboardProgram(white);
        glUseProgram(billboard.programId);
        billboard.SetVec2("screensize", static_cast<float>(gbuffer.width) * 0.5f,
                          static_cast<float>(gbuffer.height) * 0.5f);
        billboard.SetMat4("viewProjMat", cameraViewProjection);
        billboard.SetVec3("camRight", Vec3(cameraView[0], cameraView[4], cameraView[8]));
        billboard.SetVec3("camUp", Vec3(cameraView[1], cameraView[5], cameraView[9]));
        billboard.SetInt("noCorrection", correction ? 0 : 1);
    }
}

void Renderer::TransparentPass()
{
    glDepthMask(GL_FALSE);
    // The alpha target keeps premultiplied colour and the coverage the post-process mixes by;
    // blending the alpha like the colour would square it and fade every pane.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ShaderProgram& alpha = Program(ShaderSlot::Alpha);
    glUseProgram(alpha.programId);
    alpha.SetMat4("projMat", cameraProjection);
    alpha.SetInt("noCorrection", 0);
    PrepareBillboards(true);
    // Billboards and alpha meshes draw the requests in this order, farthest first.
    SortTransparentItems(transparentItems, cameraView);
    ObjectManager* om = ObjectManager::Instance();
    for (const TransparentItem& item : transparentItems)
    {
        if (item.kind == TRANSPARENT_BILLBOARD)
        {
            C_Billboard* sprite = om ? om->GetComponentOf<C_Billboard>(item.object) : nullptr;
            if (!sprite) continue;
            item.instance < 0 ? sprite->Draw() : sprite->DrawInstance(item.instance);
        }
        else if (C_MeshAlpha* mesh = om ? om->GetComponentOf<C_MeshAlpha>(item.object) : nullptr)
        {
            // A run of magnified sprites may have left their sampler bound; a mesh takes its
            // texture's own.
            SampleMagnified(TEXTURE_DIFFUSE, false);
            glUseProgram(alpha.programId);
            glDisable(GL_CULL_FACE);
            item.instance < 0 ? mesh->Draw() : mesh->DrawInstance(item.instance);
            glEnable(GL_CULL_FACE);
        }
    }
    SampleMagnified(TEXTURE_DIFFUSE, false);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

void Renderer::DistortionPass()
{
    ShaderProgram& geometry = Program(ShaderSlot::Geometry);
    glUseProgram(geometry.programId);
    BindDummyMaterial();
    geometry.SetMat4("projMat", cameraProjection);
    C_Mesh::DrawPass(MeshPass::Distortion, geometry, MainGeometryCamera());
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The distortion target holds screen offsets, not colours: no display-to-linear step.
    PrepareBillboards(false);
    C_Billboard::DrawDistortionPass();
    SampleMagnified(TEXTURE_DIFFUSE, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

ShaderProgram& Renderer::LightingProgram(int points, int spots, int directionals)
{
    const int key = (points * (MAX_SPOT_LIGHTS + 1) + spots) * (MAX_DIRECTIONAL_LIGHTS + 1) + directionals;
    std::unique_ptr<ShaderProgram>& program = lightingPrograms[key];
    if (!program)
    {
        program = std::make_unique<ShaderProgram>();
        const ShaderFiles files = ShaderFilesOf(ShaderSlot::Lighting);
        program->Load(files.vertex, files.fragment,
                      "#define POINT_LIGHTS " + std::to_string(points) + "\n#define SPOT_LIGHTS " +
                          std::to_string(spots) + "\n#define DIRECTIONAL_LIGHTS " + std::to_string(directionals) +
                          "\n");
    }
    return *program;
}

void Renderer::LightingPass()
{
    ObjectManager* om = ObjectManager::Instance();
    const int points = om ? Step(ActiveLights<C_LightPoint>(*om), POINT_STEPS) : 0;
    const int spots = om ? Step(ActiveLights<C_LightSpot>(*om), SPOT_STEPS) : 0;
    const int directionals = om ? Step(ActiveLights<C_LightDirectional>(*om), DIRECTIONAL_STEPS) : 0;
    if (om) frameLighting = &LightingProgram(points, spots, directionals);
    ShaderProgram& program = Program(ShaderSlot::Lighting);
    glUseProgram(program.programId);
    gbuffer.BindForLighting(program);
    SetSurfaceUniforms(program);
    program.SetInt("BRDF", brdf ? 1 : 0);
    if (om)
    {
        UploadLights<C_LightPoint>(*om, program, "PointLights", "PointLightCount", points, cameraView);
        UploadLights<C_LightSpot>(*om, program, "SpotLights", "SpotLightCount", spots, cameraView);
        UploadLights<C_LightDirectional>(*om, program, "DirectionalLights", "DirectionalLightCount", directionals,
                                         cameraView);
    }
    // Only where a mesh was drawn: elsewhere the shader would give the cleared black. The lit
    // and the unlit pixels each take their own program.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, STENCIL_LIT, 0xFF);
    DrawScreenQuad(program);
    glUseProgram(unlitLighting.programId);
    gbuffer.SetLightingUnits(unlitLighting);
    SetSurfaceUniforms(unlitLighting);
    glStencilFunc(GL_EQUAL, STENCIL_UNLIT, 0xFF);
    DrawScreenQuad(unlitLighting);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::SetSurfaceUniforms(ShaderProgram& lighting)
{
    const LevelManager* levels = LevelManager::Instance();
    const LevelAttributes fog = levels ? levels->attributes : LevelAttributes();
    lighting.SetInt("noFog", fog.noFog ? 1 : 0);
    lighting.SetVec3("fogColor", Vec3(fog.fogColor[0], fog.fogColor[1], fog.fogColor[2]));
    lighting.SetFloat("fogFar", fog.fogFar);
    lighting.SetFloat("fogNear", fog.fogNear);
    lighting.SetVec2("framePos", 0.0f, 0.0f);
    lighting.SetVec2("frameSize", 1.0f, 1.0f);
    const Mat4& p = cameraProjection;
    lighting.SetVec4("projectionXY", p[0], p[5], p[8], p[9]);
    lighting.SetVec4("projectionW", -p[11], p[15], p[12], p[13]);
}

void Renderer::PostProcessPass(bool undistorted)
{
    if (PostSwitches() != postSwitches) BuildPostProcess();
    ShaderProgram& program = PostProgram(outBlack != 0.0f, undistorted);
    glUseProgram(program.programId);
    // Straight into the window: its quad leaves the depth the Screen quad did, so interface
    // quads below it stay hidden.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gbuffer.BindForPostProcess(program);
    program.SetFloat("rampValue", rampValue);
    program.SetFloat("inBlack", inBlack);
    program.SetFloat("inWhite", inWhite);
    program.SetFloat("inGamma", inGamma);
    program.SetFloat("outBlack", outBlack);
    program.SetFloat("outWhite", outWhite);
    program.SetVec2("framePos", 0.0f, 0.0f);
    program.SetVec2("frameSize", 1.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, rampTexture);
    program.SetInt("texRamp", 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lensstarTexture);
    program.SetInt("texLensstar", 1);
    glActiveTexture(GL_TEXTURE0);
    DrawScreenQuad(program);
}

void Renderer::UiPass()
{
    ShaderProgram& program = Program(ShaderSlot::Alpha);
    glUseProgram(program.programId);
    SortUiItems(uiItems);
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    // The Screen quad's picture is in the window already: what would be drawn before it ends
    // beneath it, and the rest is painted over it in z order. The depth test takes no part:
    // the window's depth is the post quad's, and a quad level with it would pass or fail
    // pixel by pixel.
    const C_Transform* screen = om->GetComponentOf<C_Transform>(screenObject);
    const float screenZ = screen ? screen->position.z : 0.0f;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    for (const UiDrawItem& item : uiItems)
    {
        if (item.object == screenObject || item.position.z < screenZ) continue;
        const GameObject* object = om->GetObject(item.object);
        C_UI* ui = om->GetComponentOf<C_UI>(item.object);
        // A quad faded out entirely shows nothing, but would still shade every pixel it covers.
        if (object && object->active && ui && ui->alpha > 0.0f) ui->Draw();
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::DrawScreenQuad(ShaderProgram& program)
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_UI* screen = om ? om->GetComponentOf<C_UI>(screenObject) : nullptr) screen->DrawScreenQuad(program);
}

// [SECTION] Overlay

void Renderer::UpdateOverlay(float dt)
{
    flashTime += dt * FrameTimer::TimeScale();
    if (flashTime <= 0.0f) outBlack = FULL_BLACK;
    else if (flashTime < flashDuration)
        outBlack = (outBlackTarget - FULL_BLACK) * flashTime / flashDuration + FULL_BLACK;
    else outBlack = outBlackTarget;

    ObjectManager* om = ObjectManager::Instance();
    const Window* window = Window::Instance();
    if (!om || !window) return;
    GameObject* fps = om->GetObject(fpsObject);
    if (fps) fps->active = !window->frameCap;
    C_Font* fpsFont = om->GetComponentOf<C_Font>(fpsObject);
    if (fps && fpsFont && !window->frameCap)
    {
        std::ostringstream text;
        text << FPS_PREFIX << 1.0f / dt;
        fpsFont->SetText(text.str());
    }
    UpdateCursor();
}

void Renderer::UpdateCursor()
{
    ObjectManager* om = ObjectManager::Instance();
    const Window* window = Window::Instance();
    const InputManager* input = InputManager::Instance();
    GameObject* cursor = om ? om->GetObject(cursorObject) : nullptr;
    // A minimised or zero-size window has no cursor mapping; the cursor stays as it was.
    if (!cursor || !window || !input || window->windowWidth <= 0 || window->windowHeight <= 0) return;
    const bool inMenu = RunState::Paused() || RunState::LevelFile() == MAIN_MENU_LEVEL;
    if (input->padConnected || input->inputLocked || !inMenu)
    {
        cursor->Deactivate();
        return;
    }
    cursor->Activate();
    const int clientLeft = window->windowX - window->windowRect.left;
    const int clientTop = window->windowY - window->windowRect.top;
    const int x = (input->screenCursorX - clientLeft - window->windowWidth / 2) * static_cast<int>(REFERENCE_WIDTH) /
                  window->windowWidth;
    const int y = (window->windowHeight / 2 - (input->screenCursorY - clientTop)) * static_cast<int>(REFERENCE_HEIGHT) /
                  window->windowHeight;
    if (C_Transform* transform = om->GetComponentOf<C_Transform>(cursorObject))
        transform->position = Vec3(static_cast<float>(x), static_cast<float>(y), CURSOR_DEPTH);
    if (C_UI* ui = om->GetComponentOf<C_UI>(cursorObject))
    {
        const KeyState left = input->mouseButtons[MOUSE_LEFT];
        ui->spriteAnimation = left == KEY_PRESSED || left == KEY_HELD ? CURSOR_DOWN : CURSOR_UP;
        ui->spriteFrame = CURSOR_FRAME;
    }
}

// [SECTION] Lists and size

void Renderer::ClearTransparentList() { transparentItems.clear(); }

void Renderer::ClearUiList() { uiItems.clear(); }

void Renderer::Resize()
{
    ObjectManager* om = ObjectManager::Instance();
    if (om)
    {
        if (ComponentPoolBase* pool = om->Pool(C_UI::kType))
        {
            for (int i = 0; i < pool->Size(); ++i) static_cast<C_UI&>(pool->At(i)).UpdateDockOffset();
        }
    }
    if (C_Camera* camera = GetMainCamera()) camera->UpdateProjection();
    const Window* window = Window::Instance();
    // A zero-size (minimised) window keeps the targets it had.
    if (!initialized || !window || window->renderWidth <= 0 || window->renderHeight <= 0) return;
    gbuffer.Release();
    gbuffer.Create(window->renderWidth, window->renderHeight);
}
