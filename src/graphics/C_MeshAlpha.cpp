/*
 * Loads one blended model with its texture and draws it at its object's C_Transform, or at a
 * single record of its C_TransformInstance. Load and LoadImmediate both read the config first and
 * then request the resources; Initialize copies the model's bounds and PostInitialize may swap in
 * a font's text texture. Update advances the sprite animation, and LateUpdate appends to the
 * renderer's transparent list. Draw and DrawInstance take the model from DrawnModel, cull it
 * against the main camera and end in DrawModel.
 */
#include "graphics/C_MeshAlpha.h"

#include <GL/glew.h>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Font.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"

namespace
{
constexpr const char* MENU_MODEL = "Menu.obj";
constexpr const char* MENU_VARIANTS[] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};
// Has to equal the length of MENU_VARIANTS, since MenuVariant uses a draw modulo this number as
// the index.
constexpr int MENU_VARIANT_COUNT = 4;

Json::Value ToJson(const Vec3& v)
{
    Json::Value out(Json::arrayValue);
    for (int i = 0; i < 3; ++i) out.append(static_cast<double>(v[i]));
    return out;
}
} // namespace

std::string MenuVariant(const std::string& mesh)
{
    // Another name returns before the draw and so takes nothing from the GameRand sequence. For
    // MENU_MODEL a draw of 6 gives index 6 % 4 = 2, "Menu3.obj".
    if (mesh != MENU_MODEL) return mesh;
    return MENU_VARIANTS[GameRand() % MENU_VARIANT_COUNT];
}

void C_MeshAlpha::ReadKeys()
{
    ReadBool(config, "hidden", hidden);
    ReadString(config, "mesh", mesh);
    ReadString(config, "texture", texture);
    ReadVec3(config, "color", color);
    ReadFloat(config, "alpha", alpha);
    ReadBool(config, "drawLast", drawLast);
    ReadString(config, "defaultAnimation", defaultAnimation);
    ReadFloat(config, "animationSpeed", animationSpeed);
    // Replaces the name itself, so Serialize writes the variant drawn; read back, that name no
    // longer equals MENU_MODEL and stays fixed.
    mesh = MenuVariant(mesh);
}

void C_MeshAlpha::Load()
{
    ReadKeys();
    Renderer* renderer = Renderer::Instance();
    ObjectManager* om = ObjectManager::Instance();
    // The keys are already read here, so the settings hold even without a renderer.
    if (!renderer) return;
    modelIndex = renderer->LoadModelAsync(mesh);
    // The font's text texture arrives in PostInitialize.
    if (om && om->GetComponentOf<C_Font>(owner)) return;
    textureIndex = renderer->LoadTextureAsync(texture);
}

void C_MeshAlpha::LoadImmediate()
{
    ReadKeys();
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    // Loaded synchronously, unlike in Load, so TakeBounds can follow at once instead of waiting
    // for Initialize.
    modelIndex = renderer->LoadModel(mesh);
    textureIndex = renderer->LoadTextureAsync(texture);
    TakeBounds();
}

void C_MeshAlpha::Initialize() { TakeBounds(); }

void C_MeshAlpha::TakeBounds()
{
    Renderer* renderer = Renderer::Instance();
    const Scene* model = renderer ? renderer->Model(modelIndex) : nullptr;
    // A restart or a prefab may come before the level load has joined the loaders.
    if (model) model = renderer->Model(renderer->LoadModel(model->name));
    // Without a model or points the bounds keep their previous values.
    if (!model || model->points.empty()) return;
    // The box stores full edge lengths: a size of 4 along x gives a half extent of 2.
    halfExtents = model->box.size * 0.5f;
    boundRadius = model->sphereRadius;
    boundCentre = model->sphereCentre;
    boxCentre = model->box.centre;
}

void C_MeshAlpha::PostInitialize()
{
    ObjectManager* om = ObjectManager::Instance();
    Renderer* renderer = Renderer::Instance();
    const C_Font* font = om ? om->GetComponentOf<C_Font>(owner) : nullptr;
    // A renderTexture of 0 counts as none and leaves textureIndex alone.
    if (font && renderer && font->renderTexture != 0) textureIndex = renderer->RegisterTextureId(font->renderTexture);
}

void C_MeshAlpha::Update(float dt)
{
    // Without a default animation, the name and frame given to SetSpriteFrame stay until its next
    // call. With one, the name is overwritten at every update and the counter runs on: speed 10,
    // dt 0.1 and time scale 1 add one frame.
    if (defaultAnimation.empty()) return;
    frameCounter += animationSpeed * dt * FrameTimer::TimeScale();
    animationName = defaultAnimation;
}

void C_MeshAlpha::SetSpriteFrame(const std::string& name, float frame)
{
    animationName = name;
    frameCounter = frame;
}

void C_MeshAlpha::LateUpdate(float)
{
    ObjectManager* om = ObjectManager::Instance();
    Renderer* renderer = Renderer::Instance();
    if (!om || !renderer) return;
    // Either kind of transform may be missing; its argument is then null.
    const C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    AppendTransparentItems(renderer->transparentItems, owner, TRANSPARENT_MESH_ALPHA,
                           transform ? &transform->position : nullptr, om->GetComponentOf<C_TransformInstance>(owner));
}

Json::Value C_MeshAlpha::Serialize(bool)
{
    // The flag is ignored, so these keys are written whether or not they were changed.
    Json::Value out(Json::objectValue);
    out["hidden"] = hidden;
    out["texture"] = texture;
    out["mesh"] = mesh;
    out["alpha"] = static_cast<double>(alpha);
    out["color"] = ToJson(color);
    return out;
}

// Null when hidden, without a renderer or model, or when the model has no points. A non-null
// result therefore proves that the renderer exists, which lets Draw and DrawInstance use
// Renderer::Instance() unchecked.
const Scene* C_MeshAlpha::DrawnModel() const
{
    const Renderer* renderer = Renderer::Instance();
    const Scene* model = renderer && !hidden ? renderer->Model(modelIndex) : nullptr;
    return model && !model->points.empty() ? model : nullptr;
}

MeshAlphaUniforms C_MeshAlpha::DrawUniforms(const Tint& tint, const Mat4& model) const
{
    Renderer* renderer = Renderer::Instance();
    const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
    // Without a main camera a default Mat4 takes the place of the view-projection.
    const Mat4 viewProjection = camera ? camera->viewProjection : Mat4();
    return {tint, !ShowsImage(renderer ? renderer->TextureAt(textureIndex) : nullptr), viewProjection.Multiply(model)};
}

void C_MeshAlpha::Draw()
{
    const Scene* model = DrawnModel();
    ObjectManager* om = ObjectManager::Instance();
    // The lookup runs only with both a manager and a model, so the one null test below covers all
    // three.
    C_Transform* transform = om && model ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!transform) return;
    const C_Camera* camera = Renderer::Instance()->GetMainCamera();
    if (camera && camera->frustum.CullTransform(*transform, *model)) return;
    DrawModel(*model, {color, alpha}, transform->model);
}

void C_MeshAlpha::DrawInstance(int instance)
{
    const Scene* model = DrawnModel();
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om && model ? om->GetComponentOf<C_TransformInstance>(owner) : nullptr;
    // An index outside the record list draws nothing.
    if (!records || instance < 0 || static_cast<size_t>(instance) >= records->instances.size()) return;
    InstanceTransform& record = records->instances[static_cast<size_t>(instance)];
    const C_Camera* camera = Renderer::Instance()->GetMainCamera();
    // Inactive records stay in the list and are skipped here; without a camera nothing is culled.
    if (!record.active || (camera && camera->frustum.CullInstance(record, *model))) return;
    DrawModel(*model, InstanceTint(om->GetComponentOf<C_ColorInstance>(owner), instance, {color, alpha}), record.model);
}

void C_MeshAlpha::DrawModel(const Scene& model, const Tint& tint, const Mat4& matrix)
{
    // Faded out entirely (the shield shells at rest), it leaves the blend as it was, but would
    // still shade every pixel it covers.
    if (tint.alpha <= 0.0f) return;
    Renderer* renderer = Renderer::Instance();
    ShaderProgram& program = renderer->Program(ShaderSlot::Alpha);
    const MeshAlphaUniforms values = DrawUniforms(tint, matrix);
    program.SetVec3("color", values.tint.color);
    program.SetFloat("alpha", values.tint.alpha);
    program.SetInt("noCorrection", 0);
    program.SetInt("noTexture", values.noTexture ? 1 : 0);
    // DrawUniforms judged the same textureIndex, so Bind is reached only for a texture that
    // ShowsImage accepted.
    if (!values.noTexture)
    {
        renderer->TextureAt(textureIndex)->Bind(program, TEXTURE_DIFFUSE, animationName, SpriteFrameOf(frameCounter));
    }
    program.SetMat4("modelViewProjMat", values.modelViewProj);
    // With the depth test off, nearer geometry already drawn does not hide the model, and OpenGL
    // writes no depth for it either. The test is global state, so it must be turned on again for
    // the draws that follow.
    if (drawLast) glDisable(GL_DEPTH_TEST);
    model.Draw();
    if (drawLast) glEnable(GL_DEPTH_TEST);
}
