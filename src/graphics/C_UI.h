#pragma once
// C_UI: component type 65, key "UI". A textured, tinted screen quad ("quad.obj") laid out in
// a 1280 x 720 reference screen, origin at its centre and y up: its dock's anchor plus its
// object's C_Transform position gives the centre, the transform's scale the size, and the
// draw stretches the reference screen over the window (no letterbox at other aspects).
// - Only the transform's x and y angles turn a quad; its z position is the clip depth
//   (negated) and the draw order, smaller z first.
// - A texture name of "" shows the GL texture textureId (registered with the renderer); an
//   object that also has a C_Font shows that font's text texture instead of a file.
// - The renderer's interface pass sorts its requests by z and calls Draw for each quad whose
//   object is active; Draw draws nothing for an object without a transform.
// - Draw and DrawScreenQuad use the program the caller has bound and change no blend, depth
//   or framebuffer state.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Font;
class ShaderProgram;

class C_UI : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_UI;

    void Load() override;
    void PostInitialize() override;     // Anchors the quad; takes the C_Font's text texture
    void LateUpdate(float dt) override; // Queues the quad for this frame's interface pass

    void UpdateDockOffset(); // dockOffset from dock; a dock outside 0..8 keeps the old one
    void LoadResources();    // Resolves the quad and the texture now, on the calling thread
    void SetSpriteFrame(const std::string& animation, int frame);
    // The quad at its place, on the alpha program that is bound (uniforms set here).
    void Draw();
    // The quad over the whole render target on program, which the caller has bound and
    // given every uniform and texture but "modelViewProjMat". Transform, dock, colour,
    // alpha and texture are not used.
    void DrawScreenQuad(ShaderProgram& program);

    std::string texture;          // File in the texture folder; "texture"
    unsigned textureId = 0;       // GL texture shown when texture is ""; set by code only
    Vec3 color{1.0f, 1.0f, 1.0f}; // Tint; "color"
    float alpha = 1.0f;           // 0 transparent .. 1 opaque; "alpha"
    bool noCorrection = false;    // Sent as the shader's "noCorrection"; "noCorrection"
    int model = -1;               // "quad.obj" in the renderer's model table
    int textureIndex = -1;        // In the renderer's texture table, -1 = none
    int dock = 4;                 // Anchor 0..8, rows top to bottom, left to right; "dock"
    std::string spriteAnimation;  // Sprite-sheet animation shown, "" = the whole texture
    int spriteFrame = 0;          // Frame of spriteAnimation
    Vec3 dockOffset;              // The dock's anchor in reference units

private:
    const C_Font* FontOfOwner() const;
};
