/*
 * Draws a quad as a piece of screen interface, laid out on a 1280 by 720 reference screen and
 * stretched to the window. The picture comes from a named file, a given texture id or the render
 * texture of a font on the same owner. LateUpdate queues the owner with the renderer, and Draw
 * reads the transform, dock offset and sprite choice as they stand when it runs.
 */
#include "graphics/C_UI.h"

#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_Font.h"
#include "graphics/Renderer.h"

namespace
{
constexpr float REFERENCE_WIDTH = 1280.0f; // The interface's reference screen
constexpr float REFERENCE_HEIGHT = 720.0f;
constexpr const char* QUAD_MODEL = "quad.obj"; // Unit square centred on the origin
constexpr int DOCK_COUNT = 9;
} // namespace

void C_UI::Load()
{
    ReadString(config, "texture", texture);
    ReadVec3(config, "color", color);
    ReadInt(config, "dock", dock);
    ReadFloat(config, "alpha", alpha);
    ReadBool(config, "noCorrection", noCorrection);
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    model = renderer->LoadModelAsync(QUAD_MODEL);
    if (texture.empty()) textureIndex = renderer->RegisterTextureId(textureId);
    else if (!FontOfOwner()) textureIndex = renderer->LoadTextureAsync(texture);
}

void C_UI::PostInitialize()
{
    UpdateDockOffset();
    const C_Font* font = FontOfOwner();
    Renderer* renderer = Renderer::Instance();
    if (font && renderer) textureIndex = renderer->RegisterTextureId(font->renderTexture);
}

// Docks count row by row from the top left of a 3 by 3 grid around the centre: 0 gives (-640,
// 360), 4 gives (0, 0) and 8 gives (640, -360). A dock outside 0 to 8 keeps the present offset.
void C_UI::UpdateDockOffset()
{
    if (dock < 0 || dock >= DOCK_COUNT) return;
    const float column = static_cast<float>(dock % 3 - 1);
    const float row = static_cast<float>(1 - dock / 3);
    dockOffset = Vec3(column * REFERENCE_WIDTH * 0.5f, row * REFERENCE_HEIGHT * 0.5f, 0.0f);
}

// Reads no keys: the texture name must already be in its field. The dock offset is worked out here
// too, so this path does not depend on PostInitialize.
void C_UI::LoadResources()
{
    if (Renderer* renderer = Renderer::Instance())
    {
        model = renderer->LoadModel(QUAD_MODEL);
        textureIndex = renderer->LoadTexture(texture);
    }
    UpdateDockOffset();
}

// Only stores the choice; it takes effect when Draw next binds the texture.
void C_UI::SetSpriteFrame(const std::string& animation, int frame)
{
    spriteAnimation = animation;
    spriteFrame = frame;
}

void C_UI::LateUpdate(float dt)
{
    (void)dt;
    Renderer* renderer = Renderer::Instance();
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    // An owner without a transform has no place on the screen and is never drawn.
    if (renderer && transform) renderer->uiItems.push_back({owner, transform->position});
}

void C_UI::Draw()
{
    Renderer* renderer = Renderer::Instance();
    ObjectManager* om = ObjectManager::Instance();
    const Window* window = Window::Instance();
    const C_Transform* t = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!renderer || !renderer->IsInitialized() || !window || !t) return;
    ShaderProgram& program = renderer->Program(ShaderSlot::Alpha);
    program.SetVec3("color", color);
    program.SetFloat("alpha", alpha);
    program.SetInt("noTexture", textureIndex == -1 ? 1 : 0);
    program.SetInt("noCorrection", noCorrection ? 1 : 0);
    if (const Texture* shown = renderer->TextureAt(textureIndex))
        shown->Bind(program, TEXTURE_DIFFUSE, spriteAnimation, static_cast<uint32_t>(spriteFrame));

    // The reference screen stretched over the window; clip space spans half the window.
    const float sx = static_cast<float>(window->windowWidth) / REFERENCE_WIDTH;
    const float sy = static_cast<float>(window->windowHeight) / REFERENCE_HEIGHT;
    const Mat4 scale = ScaleMatrix(Vec3(t->scale.x * sx, t->scale.y * sy, 1.0f));
    const Mat4 turn = EulerToMatrix(Vec3(t->rotation.x, t->rotation.y, 0.0f));
    // At dock 5 with position x -100, x becomes (640 - 100) * 1.5 = 810 in a window 1920 wide,
    // which the projection divides by 960 to give about 0.84.
    const Mat4 move = TranslationMatrix(
        Vec3((dockOffset.x + t->position.x) * sx, (dockOffset.y + t->position.y) * sy, t->position.z));
    const Mat4 projection = ScaleMatrix(Vec3(1.0f / static_cast<float>(window->windowWidth / 2),
                                             1.0f / static_cast<float>(window->windowHeight / 2), -1.0f));
    // Applied from right to left: size, turn, place, then clip space. A scale of 1280 by 720 at
    // the centre covers the window exactly.
    const Mat4 placed = projection.Multiply(move).Multiply(turn).Multiply(scale);
    program.SetMat4("modelViewProjMat", placed);
    renderer->DrawModel(model);
}

// The render size cancels out: the unit square grows to w by h and shrinks by 2 / w and 2 / h, so
// it spans -1 to 1 at any size. The owner's transform plays no part.
void C_UI::DrawScreenQuad(ShaderProgram& program)
{
    Renderer* renderer = Renderer::Instance();
    const Window* window = Window::Instance();
    if (!renderer || !window) return;
    const float w = static_cast<float>(window->renderWidth);
    const float h = static_cast<float>(window->renderHeight);
    const Mat4 projection = ScaleMatrix(Vec3(2.0f / w, 2.0f / h, -1.0f));
    program.SetMat4("modelViewProjMat", projection.Multiply(ScaleMatrix(Vec3(w, h, 1.0f))));
    renderer->DrawModel(model);
}

const C_Font* C_UI::FontOfOwner() const
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_Font>(owner) : nullptr;
}
