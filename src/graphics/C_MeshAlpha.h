#pragma once
// C_MeshAlpha: component type 61, key "MeshAlpha" in data files. A blended model. So far it
// holds the model index and bounds the colliders read, and the tint, alpha and sprite frame
// the ship's HUD writes; loading and drawing arrive with the graphics, which set them from
// the model table.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_MeshAlpha : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_MeshAlpha;

    // The transparent pass's draws, with the alpha program bound and face culling off: the
    // object from its C_Transform, or one instance record of its C_TransformInstance.
    void Draw();
    void DrawInstance(int instance);

    // Shows that frame of a sprite-sheet animation of the texture ("AnimationList.json").
    void SetSpriteFrame(const std::string& animation, float frame)
    {
        spriteAnimation = animation;
        spriteFrame = frame;
    }

    Vec3 color{1.0f, 1.0f, 1.0f};       // "color": tint
    float alpha = 1.0f;                 // "alpha": 0 transparent .. 1 opaque
    std::string spriteAnimation;        // Sprite-sheet animation shown, "" = the whole texture
    float spriteFrame = 0.0f;           // Frame counter of spriteAnimation
    int modelIndex = -1;                // "mesh" in the model table
    Vec3 halfExtents{1.0f, 1.0f, 1.0f}; // Half the model's box, model space
    float boundRadius = 1.0f;           // Model's bounding sphere, model space
    Vec3 boundCentre;
    Vec3 boxCentre; // Centre of the model's box, model space
};
