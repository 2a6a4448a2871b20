#pragma once
// Scene: one model of the renderer's model table as the rest of the system sees it. So far
// it holds only the collision mesh that colliders copy: the positions of all vertices of all
// meshes in model space and the triangles indexing them. Importing, uploading and drawing
// arrive with the graphics.
#include <cstdint>
#include <string>
#include <vector>

#include "core/MathTypes.h"

struct SceneTriangle
{
    uint32_t i0 = 0; // Indices into the point list
    uint32_t i1 = 0;
    uint32_t i2 = 0;
};

class Scene
{
public:
    explicit Scene(std::string name_) : name(std::move(name_)) {}

    std::string name;                     // File name the model was requested by
    std::vector<Vec3> points;             // Every vertex, mesh after mesh, model space
    std::vector<SceneTriangle> triangles; // Index the point list
};
