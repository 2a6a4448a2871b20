/*
 * Draws camera-facing quads for an object and its instance records. Loading fills the keys and
 * asks the renderer for the quad and texture by handle. Initialize then sizes the sprite lists,
 * and PostInitialize may swap in a font's texture. Per frame, Update moves alpha and LateUpdate
 * queues transparent items, unless bDistort leaves the quad to the distortion pass. Both passes
 * end in Draw or DrawInstance, which turn a transform into SpriteUniforms and hand it to DrawQuad,
 * where the program, uniforms and depth state are set.
 */
#include "graphics/C_Billboard.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Font.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "physics/C_Collider.h"

namespace
{
constexpr const char* QUAD_MODEL = "quad.obj";
constexpr float DEGREES_TO_RADIANS = 3.1415927f / 180.0f;

Json::Value ToJson(const Vec3& v)
{
    Json::Value out(Json::arrayValue);
    for (int i = 0; i < 3; ++i) out.append(static_cast<double>(v[i]));
    return out;
}
} // namespace

// Only the x component of the rotation turns the quad, and scale.z is not used. The sine and
// cosine are taken once here: a rotationX of 90 degrees gives sinr 1 and cosr about 0.
SpriteUniforms SpriteValues(const Vec3& position, const Vec3& scale, float rotationX, bool fixedScale, const Tint& tint,
                            bool textured)
{
    const float r = rotationX * DEGREES_TO_RADIANS;
    SpriteUniforms values;
    values.position = position;
    values.size[0] = scale.x;
    values.size[1] = scale.y;
    values.fixedScale = fixedScale;
    values.tint = tint;
    values.sinr = std::sin(r);
    values.cosr = std::cos(r);
    values.noTexture = !textured;
    return values;
}

void C_Billboard::ReadKeys(bool passKeys)
{
    ReadString(config, "texture", texture);
    ReadVec3(config, "color", color);
    ReadFloat(config, "alpha", alpha);
    ReadBool(config, "bFixedScale", bFixedScale);
    ReadBool(config, "bDepthTest", bDepthTest);
    if (!passKeys) return;
    ReadBool(config, "bDistort", bDistort);
    ReadBool(config, "bFlare", bFlare);
}

void C_Billboard::RequestAssets(bool immediate)
{
    Renderer* renderer = Renderer::Instance();
    ObjectManager* om = ObjectManager::Instance();
    // Without a renderer both handles keep the values they had, -1 on a new component.
    if (!renderer) return;
    // The immediate flag affects the model only. The texture below is requested asynchronously on
    // both paths, so the draws look its handle up again each time instead of keeping a pointer.
    modelHandle = immediate ? renderer->LoadModel(QUAD_MODEL) : renderer->LoadModelAsync(QUAD_MODEL);
    // The font's text texture arrives in PostInitialize.
    if (om && om->GetComponentOf<C_Font>(owner)) return;
    textureHandle = renderer->LoadTextureAsync(texture);
}

void C_Billboard::Load()
{
    ReadKeys(true);
    RequestAssets(false);
}

void C_Billboard::LoadImmediate()
{
    ReadKeys(false);
    RequestAssets(true);
}

void C_Billboard::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_TransformInstance* records = om ? om->GetComponentOf<C_TransformInstance>(owner) : nullptr;
    // Zero records, or no C_TransformInstance at all, still gives one slot, while 50 records give
    // 50. Both lists must keep the same length, since a slot number indexes the two together.
    const size_t slots = std::max<size_t>(records ? records->instances.size() : 0, 1);
    spriteAnimations.assign(slots, std::string());
    spriteFrames.assign(slots, 0);
    // The ship is looked up once here. Update does not refresh it, so FlareHidden keeps working
    // with the index found at this moment.
    characterObject = om ? om->PlayerShip() : -1;
}

void C_Billboard::PostInitialize()
{
    ObjectManager* om = ObjectManager::Instance();
    Renderer* renderer = Renderer::Instance();
    const C_Font* font = om ? om->GetComponentOf<C_Font>(owner) : nullptr;
    // A font without a target has renderTexture 0. The handle then stays as RequestAssets left it,
    // which requests no texture for an object with a font. The GL texture registered here is the
    // one C_Font::Unload deletes.
    if (font && renderer && font->renderTexture != 0) textureHandle = renderer->RegisterTextureId(font->renderTexture);
}

// Walks the whole collider pool and stops at the first sphere that hides the flare, so a visible
// flare costs a full pass over the pool on each update.
bool C_Billboard::FlareHidden() const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* ship = om ? om->GetComponentOf<C_Transform>(characterObject) : nullptr;
    const C_Transform* self = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    ComponentPoolBase* colliders = om ? om->Pool(CT_Collider) : nullptr;
    if (!ship || !self || !colliders) return false;
    for (int i = 0; i < colliders->Size(); ++i)
    {
        const C_Collider& collider = static_cast<const C_Collider&>(colliders->At(i));
        // Only the first shape of a collider counts as its bounding sphere. Colliders with no
        // shapes, or with another kind of shape in front, are passed over.
        const ShapeSphere* sphere = collider.shapes.empty() ? nullptr : collider.shapes[0].Sphere();
        if (sphere && SphereHides(ship->position, self->position, sphere->Centre(), sphere->radius)) return true;
    }
    return false;
}

void C_Billboard::Update(float) { alpha = StepAlpha(alpha, bFlare && FlareHidden()); }

void C_Billboard::LateUpdate(float)
{
    ObjectManager* om = ObjectManager::Instance();
    Renderer* renderer = Renderer::Instance();
    if (bDistort || !om || !renderer) return;
    const C_Transform* transform = om->GetComponentOf<C_Transform>(owner);
    AppendTransparentItems(renderer->transparentItems, owner, TRANSPARENT_BILLBOARD,
                           transform ? &transform->position : nullptr, om->GetComponentOf<C_TransformInstance>(owner));
}

// The flag is not looked at, so the same five keys are written on each call. The alpha written is
// the eased value of the moment, not the configured one.
Json::Value C_Billboard::Serialize(bool)
{
    Json::Value out(Json::objectValue);
    out["color"] = ToJson(color);
    out["texture"] = texture;
    out["bFixedScale"] = bFixedScale;
    out["bDepthTest"] = bDepthTest;
    out["alpha"] = static_cast<double>(alpha);
    return out;
}

void C_Billboard::Draw()
{
    ObjectManager* om = ObjectManager::Instance();
    Renderer* renderer = Renderer::Instance();
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!transform || !renderer) return;
    const bool textured = ShowsImage(renderer->TextureAt(textureHandle));
    // The object's own draw uses sprite slot 0, which it shares with instance record 0 when the
    // object has both.
    DrawQuad(SpriteValues(transform->position, transform->scale, transform->rotation.x, bFixedScale, {color, alpha},
                          textured),
             0);
}

void C_Billboard::DrawInstance(int instance)
{
    ObjectManager* om = ObjectManager::Instance();
    Renderer* renderer = Renderer::Instance();
    const C_TransformInstance* records = om ? om->GetComponentOf<C_TransformInstance>(owner) : nullptr;
    // The index is checked against the records as they are now, because the list may have changed
    // size since the caller took its number.
    if (!records || !renderer || instance < 0 || static_cast<size_t>(instance) >= records->instances.size()) return;
    const InstanceTransform& record = records->instances[static_cast<size_t>(instance)];
    // DrawDistortion passes every index and relies on this test to leave out inactive records.
    if (!record.active) return;
    const Tint tint = InstanceTint(om->GetComponentOf<C_ColorInstance>(owner), instance, {color, alpha});
    const bool textured = ShowsImage(renderer->TextureAt(textureHandle));
    DrawQuad(SpriteValues(record.position, record.scale, record.rotation.x, bFixedScale, tint, textured),
             static_cast<size_t>(instance));
}

// Expects a renderer to exist: both callers have checked it, and it is used here without another
// test.
void C_Billboard::DrawQuad(const SpriteUniforms& values, size_t slot)
{
    // Faded out entirely (a hidden flare), it leaves the blend as it was.
    if (values.tint.alpha <= 0.0f) return;
    Renderer* renderer = Renderer::Instance();
    // The caller's noTexture decides whether the handle is looked up at all. With no image, white
    // is true, so an untextured quad takes the same program as an image with whiteTexels.
    const Texture* image = values.noTexture ? nullptr : renderer->TextureAt(textureHandle);
    const bool white = !image || image->whiteTexels;
    ShaderProgram& program = renderer->BillboardProgram(white);
    glUseProgram(program.programId);
    // The previous depth state is not queried. The end of this method turns the test back on, so
    // callers must have it enabled on entry. The early return for a faded quad has to stay above
    // this line.
    if (!bDepthTest) glDisable(GL_DEPTH_TEST);
    program.SetVec3("position", values.position);
    program.SetVec2("size", values.size[0], values.size[1]);
    program.SetInt("fixedscale", values.fixedScale ? 1 : 0);
    // The white program takes the colour as the target holds it; the distortion target
    // holds screen offsets, which stay as they are.
    program.SetVec3("color", white && !bDistort ? DisplayToLinear(values.tint.color) : values.tint.color);
    program.SetFloat("alpha", values.tint.alpha);
    program.SetFloat("sinr", values.sinr);
    program.SetFloat("cosr", values.cosr);
    program.SetInt("noTexture", values.noTexture ? 1 : 0);
    bool magnified = false;
    if (image)
    {
        // A slot past the lists (records added after Initialize) shows the whole texture.
        const bool listed = slot < spriteAnimations.size() && slot < spriteFrames.size();
        // A negative frame is raised to 0 before the cast, since -1 would otherwise turn into
        // 4294967295.
        const Point2 cell = image->Bind(program, TEXTURE_DIFFUSE, listed ? spriteAnimations[slot] : std::string(),
                                        listed ? static_cast<uint32_t>(std::max(spriteFrames[slot], 0)) : 0u);
        // The cell is a fraction of the texture, so this is its longer side in texels: a cell of
        // 0.25 x 0.5 in a 512 x 128 image gives max(128, 64) = 128.
        const float cellTexels =
            std::max(cell.x * static_cast<float>(image->width), cell.y * static_cast<float>(image->height));
        magnified = image->mipmapped && SpriteMagnified(renderer->spriteScreen, values.position, values.size,
                                                        values.fixedScale, cellTexels);
    }
    // Called for each quad that is drawn, with false as well, so that a quad states its own choice
    // and does not depend on the one before it. It has to come before the draw call.
    renderer->SampleMagnified(TEXTURE_DIFFUSE, magnified);
    renderer->DrawModel(modelHandle);
    if (!bDepthTest) glEnable(GL_DEPTH_TEST);
}

void C_Billboard::DrawDistortion()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    if (om->GetComponentOf<C_Transform>(owner)) Draw();
    const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(owner);
    const int count = records ? static_cast<int>(records->instances.size()) : 0;
    // Instances go through the same path as in the transparent pass, so tint, sprite slot and
    // range rules are the same in both.
    for (int i = 0; i < count; ++i) DrawInstance(i);
}

// Uses the same test as DrawDistortionPass, an active object with bDistort set. Change the two
// together, or the answer no longer matches what the pass draws.
bool C_Billboard::AnyDistorting()
{
    bool any = false;
    if (ObjectManager* om = ObjectManager::Instance())
        om->ForEachActive<C_Billboard>([&any](const C_Billboard& b) { any = any || b.bDistort; });
    return any;
}

void C_Billboard::DrawDistortionPass()
{
    if (ObjectManager* om = ObjectManager::Instance())
    {
        // Nothing here sorts by distance: billboards are drawn in the order ForEachActive visits
        // them.
        om->ForEachActive<C_Billboard>([](C_Billboard& b) {
            if (b.bDistort) b.DrawDistortion();
        });
    }
}
