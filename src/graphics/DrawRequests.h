#pragma once
// The frame's two per-frame request lists: transparent draws (appended by transparent
// meshes and billboards in the late-update pass) and interface quads (appended by C_UI).
// The renderer empties both before the late-update pass and draws them in its frame.
// Sorting is not stable: requests with equal keys come in any order. A key that is NaN (a
// position gone bad) sorts after every number, so the order stays defined.
#include <vector>

#include "core/MathTypes.h"

enum TransparentKind : int
{
    TRANSPARENT_BILLBOARD = 0,  // Drawn by the object's C_Billboard
    TRANSPARENT_MESH_ALPHA = 1, // Drawn by the object's C_MeshAlpha
};

struct TransparentItem
{
    int object = -1;   // Game-object index
    int instance = -1; // Instance record of its C_TransformInstance, -1 for the object itself
    Vec3 position;     // World position the sort uses
    int kind = TRANSPARENT_BILLBOARD;
};

struct UiDrawItem
{
    int object = -1; // Game-object index
    Vec3 position;   // The object's C_Transform position; z orders the interface
};

// View-space depth ascending (the camera looks down -z, so the farthest comes first).
void SortTransparentItems(std::vector<TransparentItem>& items, const Mat4& view);
// Position z ascending: smaller z is drawn first and ends beneath.
void SortUiItems(std::vector<UiDrawItem>& items);
