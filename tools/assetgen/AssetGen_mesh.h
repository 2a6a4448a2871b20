#pragma once
// The model generators' shared pieces: our mesh record (triangles with normals and UVs in
// final model space), the shapes more than one model is built from, and the two writers:
// Wavefront .obj text, and ASCII .fbx through the importer's own exporter for models with
// node animations. Every animation is baked with one key per frame, key k at frame k, so the
// game can pick keys by frame number; frame 0 is the model as drawn without an animation.
#include <assimp/scene.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Vertex
{
    float px, py, pz; // Position
    float nx, ny, nz; // Unit normal
    float u, v;
};

struct Point
{
    float x, y, z;
};

struct Mesh
{
    std::string name;              // The "o" group in .obj, the node in .fbx
    std::vector<Vertex> vertices;  //
    std::vector<unsigned> indices; // Triangles, counter-clockwise seen from outside
};

// The normal is normalised here.
Vertex MakeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v);
// Two triangles a, b, c and a, c, d.
void AddQuad(Mesh& mesh, unsigned a, unsigned b, unsigned c, unsigned d);
// A grid of (columns + 1) x (rows + 1) vertices from at(s, t), s and t in [0, 1]; triangles
// of no area (a sphere's poles) are left out.
void AddGrid(Mesh& mesh, int columns, int rows, const std::function<Vertex(float, float)>& at);
// A grid over a parametric surface, normals from its slopes (s x t points outside).
void AddSurface(Mesh& mesh, int columns, int rows, const std::function<Point(float, float)>& surface);
// The corners of a regular polygon of that many sides and circumradius, first on +x.
std::vector<std::pair<float, float>> PolygonCorners(int sides, float radius);
// A flat polygon at height z fanned from its first corner, facing +z (up) or -z.
void AddCap(Mesh& mesh, const std::vector<std::pair<float, float>>& corners, float z, bool up);
// The walls of a prism over those corners from z0 to z1; smooth gives a round wall.
void AddPrismWalls(Mesh& mesh, const std::vector<std::pair<float, float>>& corners, float z0, float z1, bool smooth);

// Unit cube centred on the origin (corners at +-0.5), one quad per face.
Mesh Cube();
// A box from corner lo to corner hi, one quad per face.
Mesh Box(const std::string& name, Point lo, Point hi);
// Moves every vertex of mesh by offset.
void Translate(Mesh& mesh, Point offset);

// Wavefront text, one "o" group per mesh.
std::string ToObj(const std::vector<Mesh>& meshes);

// The pose of one node at one frame.
struct Pose
{
    aiVector3D position;
    aiQuaternion rotation;
    aiVector3D scaling{1.0f, 1.0f, 1.0f};
};

// A channel of frames + 1 keys, key k at frame k, posed by pose(k / frames).
aiNodeAnim* BakeChannel(const std::string& node, int frames, const std::function<Pose(float)>& pose);
// A scene of those meshes, one child node each (named as the mesh) under a root of that name,
// one plain material, every node at identity and no animation yet.
std::unique_ptr<aiScene> SceneOfMeshes(const std::string& root, const std::vector<Mesh>& meshes);
// An animation of that name and length in frames, with one channel per pose function, in
// the order of the node names.
aiAnimation* BakeAnimation(const std::string& name, int frames, const std::vector<std::string>& nodes,
                           const std::vector<std::function<Pose(float)>>& poses);
// Appends the animations to the scene, which owns them from then on.
void AddAnimations(aiScene& scene, const std::vector<aiAnimation*>& animations);
// ASCII FBX of the scene with a fixed creation stamp; empty, with a line naming file, when the
// exporter fails.
std::string ToFbx(const aiScene& scene, const std::string& file);

// Writes a generated file unless it is already up to date; a failure prints one line.
void WriteAsset(const std::string& path, const std::string& data);
