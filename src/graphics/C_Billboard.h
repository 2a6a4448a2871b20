#pragma once
// C_Billboard: component type 62, key "Billboard". A camera-facing quad ("quad.obj") at its
// object's C_Transform and at every active instance of its C_TransformInstance, blended in
// the transparent pass or, with bDistort, drawn by the distortion pass only (it then never
// requests a transparent draw).
// - Load reads every key; LoadImmediate (a prefab spawned while the level runs) reads all
//   but "bDistort" and "bFlare", which keep their values. Texture names reach the registry,
//   whose own check refuses bad names as missing files; a texture that did not load draws
//   untextured. On an object with a C_Font the font's text texture is shown instead.
// - Initialize sizes the sprite lists, one entry per instance record and never fewer than
//   one (entry 0 serves the object's own draw), and finds the object named "Character".
// - Update eases alpha a fifteenth of the way per update: towards 0 while a flare is hidden
//   from "Character" by the bounding sphere of any collider (active or not), else towards 1.
//   A flare is never hidden without "Character", without either position (a C_Transform) or
//   when both positions coincide; a sphere around the ship never hides.
// - An instance without a colour record of its own shows color and alpha.
// Interface changes:
// 2026-12-26 Before: lifecycle only; empty draws.
//            After: the keys, flares, sprite lists, requests, the draws and SpriteValues.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "graphics/BlendedDraw.h"

// The billboard program's per-draw values of one quad.
struct SpriteUniforms
{
    Vec3 position;
    float size[2] = {1.0f, 1.0f};
    bool fixedScale = false;
    Tint tint;
    float sinr = 0.0f;
    float cosr = 1.0f;
    bool noTexture = true;
};

// A quad at position, sized by scale x and y, turned in the screen plane by rotationX degrees.
SpriteUniforms SpriteValues(const Vec3& position, const Vec3& scale, float rotationX, bool fixedScale, const Tint& tint,
                            bool textured);

class C_Billboard : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Billboard;

    void Load() override;
    void LoadImmediate() override;
    void Initialize() override;
    void PostInitialize() override; // Shows a C_Font's text texture
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    // "color", "texture", "bFixedScale", "bDepthTest" and "alpha".
    Json::Value Serialize(bool onlyChanged) override;

    // The transparent pass's draws, with the billboard program bound: the object from its
    // C_Transform, or one instance record of its C_TransformInstance.
    void Draw();
    void DrawInstance(int instance);
    // The distortion pass's draw: the object, then every instance record in order.
    void DrawDistortion();
    // Every billboard whose object is active and which has bDistort: DrawDistortion.
    static void DrawDistortionPass();
    // Whether the distortion pass would draw any billboard.
    static bool AnyDistorting();

    // Whether a collider's bounding sphere hides this flare from "Character" now.
    bool FlareHidden() const;

    std::string texture;                       // "texture"; ignored with a C_Font
    int modelHandle = -1;                      // "quad.obj" in the model table
    int textureHandle = -1;                    // In the texture table; -1 for none
    Vec3 color{1.0f, 1.0f, 1.0f};              // "color"
    float alpha = 1.0f;                        // "alpha"; eased every update
    std::vector<std::string> spriteAnimations; // Sprite animation per instance slot
    std::vector<int> spriteFrames;             // Sprite frame per instance slot
    bool bFixedScale = false;                  // "bFixedScale": size in pixels
    bool bDepthTest = true;                    // "bDepthTest": false draws over everything
    bool bDistort = false;                     // "bDistort": distortion pass only
    bool bFlare = false;                       // "bFlare": fades while hidden from the ship
    int characterObject = -1;                  // The object named "Character", -1 for none

private:
    void ReadKeys(bool passKeys);
    void RequestAssets(bool immediate);
    void DrawQuad(const SpriteUniforms& values, size_t slot);
};
