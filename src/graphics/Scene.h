#pragma once
// Scene: one model file ("*.obj" or "*.fbx" in the asset tree's models/ folder) as the rest of
// the game sees it: its meshes as GPU vertex arrays (one SubMesh per file mesh, empty ones
// included), the collision mesh colliders copy (every vertex position, mesh after mesh, and the
// triangles indexing them), a bounding sphere and box in model space, and the animation tables.
//
// Life: Scene(name) -> Load (a loader thread, or the caller's; no GL call) -> the main thread
// takes the record back only after joining that thread -> Upload (main thread, once) -> Draw
// any number of times -> ReleaseGpu while the context is current -> destroyed.
// A model that cannot be read prints "Mesh not found" once and stays empty: no sub-meshes,
// empty lists, zero sphere; it uploads and draws nothing.
// Records own their importer and the data it returned: they are never copied or moved.
// The names "Menu1.obj" to "Menu4.obj" read "Menu.obj" but stay models of their own, each
// with its own buffers (a triangle fraction on one leaves the others whole).
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/MathTypes.h"

struct aiNode;
struct aiScene;
namespace Assimp
{
class Importer; // Owns the imported scene data of one model
} // namespace Assimp
class C_Transform;
class Frustum;
class C_Mesh;
class UniformLookup;

// Three vertex indices, 12 bytes: the index buffers hold these triples in order.
struct SceneTriangle
{
    uint32_t i0 = 0; // Indices into the point list (the model's) or the vertex list (a sub-mesh's)
    uint32_t i1 = 0;
    uint32_t i2 = 0;
};
static_assert(sizeof(SceneTriangle) == 12, "index buffers hold packed triples");

// The GPU vertex of every model: 56 bytes of 32-bit floats, tightly packed. The attribute
// locations are not in offset order: 0 position, 1 uv, 2 normal, 3 tangent, 4 bitangent.
struct MeshVertex
{
    Vec3 position;
    Vec3 normal;
    float uv[2] = {0.0f, 0.0f}; // Texture-coordinate channel 0
    Vec3 tangent;
    Vec3 bitangent;
};
static_assert(sizeof(MeshVertex) == 56, "vertex buffers are 56 bytes a vertex");
static_assert(offsetof(MeshVertex, position) == 0);
static_assert(offsetof(MeshVertex, normal) == 12);
static_assert(offsetof(MeshVertex, uv) == 24);
static_assert(offsetof(MeshVertex, tangent) == 32);
static_assert(offsetof(MeshVertex, bitangent) == 44);
// Points attributes 0 to 4 of the bound vertex array at the bound GL_ARRAY_BUFFER in the
// MeshVertex layout, and enables them.
void EnableMeshVertexAttributes();

// One mesh of the file.
struct SubMesh
{
    unsigned vertexArray = 0;             // GL names, 0 until Upload
    unsigned vertexBuffer = 0;            // The vertices
    unsigned indexBuffer = 0;             // The triangles, or a random part of them
    std::vector<MeshVertex> vertices;     // File's vertex order
    std::vector<SceneTriangle> triangles; // Index this sub-mesh's own vertices
    size_t drawnTriangles = 0;            // Triangles the index buffer holds now (after a fraction: fewer)
};

// The model-space box.
struct BoundingBox
{
    Vec3 centre;                         // Midpoint of the minimum and maximum corner
    Vec3 size;                           // Maximum minus minimum on each axis
    Vec4 extra0{0.0f, 0.0f, 0.0f, 1.0f}; // Copied with the box by C_Mesh; the model leaves them
    Vec4 extra1{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4 extra2{0.0f, 0.0f, 0.0f, 1.0f};
    Mat4 matrix; // translation(centre) x scale(size): the unit cube (corners +-0.5) onto the box
};

// Keys of one node in one animation. Key k of each list belongs to frame k.
struct AnimVectorKey
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int time = 0; // Ticks (frames), truncated
};
struct AnimQuatKey
{
    Quat rotation; // x, y, z, w
    int time = 0;  // Ticks (frames), truncated
};
struct NodeChannel
{
    std::vector<AnimVectorKey> positionKeys;
    std::vector<AnimQuatKey> rotationKeys;
    std::vector<AnimVectorKey> scalingKeys;
};

// The camera matrices a geometry draw multiplies into.
struct GeometryCamera
{
    Mat4 view;                        // World to view
    Mat4 previousViewProjection;      // Last frame's projection x view: the base of "prevMat"
    const Frustum* frustum = nullptr; // Planes draws cull against, for one draw; null culls nothing
};
// The main camera's; identity matrices without a main camera.
GeometryCamera MainGeometryCamera();

// The matrices a node is drawn with, accumulated from the object's down the node tree.
struct NodeMatrices
{
    Mat4 model;         // Object model x the current poses of the node and its parents
    Mat4 normal;        // Object normal matrix x the poses' rotations and inverse scales
    Mat4 previousModel; // Object previous model x the previous poses
};

// "normalMat" = view x normal, "prevMat" = previous view-projection x previous model and
// "modelViewMat" = view x model on the bound program.
void SetGeometryMatrices(UniformLookup& program, const GeometryCamera& camera, const NodeMatrices& matrices);

// The geometry pass's stencil marks, which the lighting pass shades apart: a lit pixel with
// the lights, an unlit one (of a mesh with its lighting off) with its albedo alone, so the
// lights cost nothing where they would not show.
constexpr int STENCIL_LIT = 1;
constexpr int STENCIL_UNLIT = 2;
constexpr int NORMAL_DRAW_BUFFER = 2; // The normal target's place among the geometry's draw buffers
// The mark the next geometry draws leave where they pass the depth test. Only lit pixels
// read their normal, so an unlit draw leaves the normal target as it is.
void MarkLighting(bool lightingOff);

class Scene
{
public:
    explicit Scene(std::string name_);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Imports assetRoot + "models/" + the file of this name (Menu1-4 read "Menu.obj") and fills
    // the sub-meshes, points, triangles, bounds and animation tables. No GL call: safe on a
    // loader thread that touches nothing else of the model. A name failing the asset-name
    // check reads as a missing file.
    void Load(const std::string& assetRoot);
    // Main thread, GL current: vertex array, vertex and index buffer per sub-mesh. Once; a
    // second call does nothing.
    void Upload();
    // Main thread: the GL objects of Upload go; the CPU lists stay.
    void ReleaseGpu();
    // Each sub-mesh in order with whatever program, uniforms and textures are bound: exactly
    // the triangles its index buffer holds. Leaves the last vertex array bound.
    void Draw() const;
    // An opaque object in the geometry program the caller has bound, seen by the main
    // camera: "normalMat", "prevMat" and "modelViewMat" from the transform, then the static
    // model, or, when the model has animations and the mesh names one, the node tree posed
    // at the mesh's current and previous animation frames (times truncated toward zero).
    void DrawWithMatrices(const C_Transform& transform, const C_Mesh& mesh) const;
    void DrawWithMatrices(const NodeMatrices& object, const C_Mesh& mesh, UniformLookup& program,
                          const GeometryCamera& camera) const;
    // One node and, depth first, its children: each mesh the node names is drawn with the
    // incoming matrices posed by the node's keys at those frames.
    void DrawAnimated(const aiNode& node, const NodeMatrices& incoming, const std::string& animation, int frame,
                      const std::string& previousAnimation, int previousFrame, UniformLookup& program,
                      const GeometryCamera& camera) const;
    // The matrices of one node: the incoming ones times translation x rotation x scale of its
    // keys at the frame (the normal matrix: rotation x inverse scale). A state whose name is
    // "" or has no channel for the node passes its matrices on unchanged; a frame past the
    // last key takes the last key, a negative frame the first.
    NodeMatrices PoseNode(const std::string& node, const NodeMatrices& incoming, const std::string& animation,
                          int frame, const std::string& previousAnimation, int previousFrame) const;

    // Sphere from any point list (a boss fits one to a copy of another model's points): an
    // extreme-point pair over the directions, then one growth pass so every point is inside.
    void ComputeBoundingSphere(const std::vector<Vec3>& pointList);
    void ComputeBoundingSphere(const std::vector<Vec3>& pointList, const std::vector<Vec3>& directions);
    void ComputeBoundingBox(const std::vector<Vec3>& pointList);

    // Main thread. 0 <= fraction < 1: each index buffer gets trunc(count x fraction) triangles
    // drawn at random (repeats possible) from its sub-mesh; any other value (1 or more,
    // negative, NaN) puts every triangle back. The CPU lists and the bounds never change.
    void SetTriangleFraction(float fraction);

    // Frames of that animation; 0 for "" and for names the model lacks.
    int GetAnimationDuration(const std::string& animation) const;
    // Whether the file has animations: only then does DrawWithMatrices pose the node tree.
    bool HasAnimations() const { return !durations.empty(); }

    // The file a model of this name reads: its name, but "Menu.obj" for "Menu1.obj" to "Menu4.obj".
    static std::string FileFor(const std::string& name);

    std::string name; // File name the model was requested by; its key in the model table
    Vec3 sphereCentre;
    float sphereRadius = 0.0f;
    Mat4 sphereMatrix; // translation(centre) x scale(radius): the unit sphere onto the bounding sphere
    BoundingBox box;
    std::vector<Vec3> points;             // Every vertex, mesh after mesh, model space
    std::vector<SceneTriangle> triangles; // Index the point list
    bool uploaded = false;
    std::unique_ptr<Assimp::Importer> importer;
    const aiScene* imported = nullptr;                              // Owned by the importer; null until loaded
    std::map<std::string, std::map<std::string, NodeChannel>> keys; // Animation -> node -> keys
    std::map<std::string, int> durations;                           // Animation -> frames
    mutable std::set<std::string> missingAnimationsReported;        // Names asked of the model that it lacks
    std::vector<SubMesh> subMeshes;                                 // One per file mesh, file order

private:
    void BuildAnimationTables(); // From the imported animations
    void BuildMeshes();          // Sub-meshes, points and triangles from the imported meshes
};
