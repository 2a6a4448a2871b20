#pragma once
// C_Mesh: component type 60, key "Mesh". A model drawn through the geometry pass. So far it
// holds the emissive colour the capture glow writes and the model indices and bounds the
// colliders read; loading and drawing arrive with the graphics, which set them from the
// model table.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Mesh : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Mesh;

    Vec3 emissive;                      // Light of its own; "emissive"
    int modelIndex = -1;                // "mesh" in the model table
    int collisionModelIndex = -1;       // "collisionmesh" in the model table; -1 for none
    Vec3 halfExtents{1.0f, 1.0f, 1.0f}; // Half the model's box, model space
    float boundRadius = 1.0f;           // Model's bounding sphere, model space
    Vec3 boundCentre;
    Vec3 boxCentre; // Centre of the model's box, model space
};
