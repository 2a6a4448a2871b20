#pragma once
// C_MeshAlpha: component type 61, key "MeshAlpha". A model blended over the scene in the
// transparent pass, textured or in a flat colour, with its own colour and opacity; it shows
// the text of a C_Font on the same object, sprite-sheet animations and the copies of an
// instanced object.
// - Load and LoadImmediate read the keys; "Menu.obj" becomes one of its four variants
//   ("Menu1.obj" .. "Menu4.obj", GameRand() % 4) and the variant's name stays in mesh.
//   Model and texture names reach the registry, whose own check refuses bad names as
//   missing files.
// - Initialize copies the model's bounds (the colliders read them). Without a model (mesh
//   "" or a file that did not load) the default bounds stay and nothing is drawn.
// - Update advances defaultAnimation by animationSpeed frames per second on the global time
//   scale; without one, a name and frame set by other code stay.
// - LateUpdate appends a request for the object (with a C_Transform) and one per active
//   instance record, hidden or not; hidden only stops the draw.
// - An instance without a colour record of its own shows color and alpha; a texture that
//   did not load draws untextured.
// Interface changes:
// 2026-12-26 Before: modelIndex and the bounds only; empty draws.
//            After: the keys, the lifecycle, SetSpriteFrame, the draws and DrawUniforms.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "graphics/BlendedDraw.h"

class Scene;

// The alpha program's per-draw values of one draw.
struct MeshAlphaUniforms
{
    Tint tint;
    bool noTexture = true;
    Mat4 modelViewProj;
};

// "Menu.obj" becomes "Menu1.obj" .. "Menu4.obj" by GameRand() % 4; any other name stays.
std::string MenuVariant(const std::string& mesh);

class C_MeshAlpha : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_MeshAlpha;

    void Load() override;
    void LoadImmediate() override; // The model loads at once and its bounds are taken
    void Initialize() override;
    void PostInitialize() override; // Shows a C_Font's text texture
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    // "hidden", "texture", "mesh", "alpha" and "color".
    Json::Value Serialize(bool onlyChanged) override;

    // The transparent pass's draws, with the alpha program bound and face culling off: the
    // object from its C_Transform, or one instance record of its C_TransformInstance.
    void Draw();
    void DrawInstance(int instance);
    // Shows frame of the named animation; nothing else changes.
    void SetSpriteFrame(const std::string& name, float frame);

    // The model a draw would show: null while hidden or without a model.
    const Scene* DrawnModel() const;
    // The values a draw sets for a given colour and model matrix under the main camera.
    MeshAlphaUniforms DrawUniforms(const Tint& tint, const Mat4& model) const;

    bool hidden = false;                // "hidden": draws nothing, still requests
    std::string mesh = "cube.obj";      // "mesh"
    std::string texture;                // "texture"; "" for none
    int modelIndex = -1;                // "mesh" in the model table
    int textureIndex = -1;              // In the texture table; -1 for none
    Vec3 color{1.0f, 1.0f, 1.0f};       // "color"
    float alpha = 1.0f;                 // "alpha"
    bool drawLast = false;              // "drawLast": drawn with the depth test off
    Vec3 halfExtents{1.0f, 1.0f, 1.0f}; // Half the model's box, model space
    float boundRadius = 1.0f;           // Model's bounding sphere, model space
    Vec3 boundCentre;
    Vec3 boxCentre;               // Centre of the model's box, model space
    std::string defaultAnimation; // "defaultAnimation": played without end; "" for none
    float animationSpeed = 30.0f; // "animationSpeed": frames per second
    std::string animationName;    // The sprite animation shown
    float frameCounter = 0.0f;    // Its integer part is the frame shown

private:
    void ReadKeys();
    void TakeBounds();
    void DrawModel(const Scene& model, const Tint& tint, const Mat4& matrix);
};
