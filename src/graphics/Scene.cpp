/*
 * Reads a model through Assimp into vertex, triangle and animation-key lists, uploads those to
 * OpenGL and draws them, either as they lie or posed node by node. Load fills the lists and fits
 * the bounding sphere and box without a GL call; Upload then makes the buffers, and until it has
 * run the draw methods put nothing on screen. The importer is kept after loading because it owns
 * the node tree that animated drawing walks. An animated draw goes from DrawWithMatrices down
 * through DrawAnimated, where PoseNode combines each parent's matrices with the node's keys and
 * SetGeometryMatrices hands the result to the shader. The lists stay in memory after the upload,
 * so the GPU side can be released, rebuilt or thinned out from them.
 */
#include "graphics/Scene.h"

#include <GL/glew.h>

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "core/AssetName.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Mesh.h"
#include "graphics/Renderer.h"
#include "graphics/SphereDirections.h"
#include "platform/Files.h"

namespace
{
// A time in ticks from the file as whole ticks; a damaged file's NaN or out-of-range value
// gives 0 or the nearest int instead of an undefined conversion.
int WholeTicks(double ticks)
{
    // std::clamp would hand a NaN straight back, since both of its comparisons are false, so it is
    // caught before the cast.
    if (std::isnan(ticks)) return 0;
    // The cast drops the fraction: 12.9 ticks become 12, and 1e12 stops at INT_MAX. A double holds
    // both int limits exactly, so the clamped value fits.
    return static_cast<int>(std::clamp(ticks, double(INT_MIN), double(INT_MAX)));
}

// Tangents, shared vertices, triangles only, normals where the file has none, one primitive
// type per mesh and UVs from mapping where there are none: the vertex layout needs all of it.
constexpr unsigned IMPORT_FLAGS = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                  aiProcess_GenNormals | aiProcess_SortByPType | aiProcess_GenUVCoords;
// Stops the build if the set changes, by an edit above or by other flag values in the library's
// header: 0x1 + 0x2 + 0x8 + 0x20 + 0x8000 + 0x40000 gives 0x4802B.
static_assert(IMPORT_FLAGS == 0x4802B);

constexpr const char* MENU_FILE = "Menu.obj"; // The file the menu variants share
constexpr const char* MENU_VARIANTS[] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};

// Attribute location, component count and byte offset of each MeshVertex field.
struct VertexAttribute
{
    GLuint location;
    GLint components;
    size_t offset;
};
// offsetof follows a reordering of MeshVertex by itself. The locations have to agree with the
// vertex shaders' inputs, and each field must stay float, because EnableMeshVertexAttributes
// passes GL_FLOAT for every row.
constexpr VertexAttribute VERTEX_ATTRIBUTES[] = {
    {0, 3, offsetof(MeshVertex, position)},  {1, 2, offsetof(MeshVertex, uv)},
    {2, 3, offsetof(MeshVertex, normal)},    {3, 3, offsetof(MeshVertex, tangent)},
    {4, 3, offsetof(MeshVertex, bitangent)},
};

// The importer sees only the model's own bytes: a file that names others (an .obj's material
// library) gets nothing, so no read leaves the asset tree.
class NoFileSystem : public Assimp::IOSystem
{
public:
    bool Exists(const char*) const override { return false; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char*, const char*) override { return nullptr; }
    void Close(Assimp::IOStream* stream) override { delete stream; }
};

// Load asks this of the mapped file name before it reads, so a name that fails here is reported as
// a file not found.
bool IsModelName(const std::string& name) { return IsAssetNameValid(name, ".obj") || IsAssetNameValid(name, ".fbx"); }

Vec3 ToVec3(const aiVector3D& v) { return {v.x, v.y, v.z}; }

// Only the fields the file has; the others stay zero (points and lines carry no normals,
// and tangents need texture coordinates).
MeshVertex ToVertex(const aiMesh& mesh, unsigned i)
{
    MeshVertex vertex;
    vertex.position = ToVec3(mesh.mVertices[i]);
    if (mesh.mNormals) vertex.normal = ToVec3(mesh.mNormals[i]);
    // Only the first set of texture coordinates is kept, and only x and y of its three components.
    if (mesh.mTextureCoords[0])
    {
        vertex.uv[0] = mesh.mTextureCoords[0][i].x;
        vertex.uv[1] = mesh.mTextureCoords[0][i].y;
    }
    if (mesh.mTangents) vertex.tangent = ToVec3(mesh.mTangents[i]);
    if (mesh.mBitangents) vertex.bitangent = ToVec3(mesh.mBitangents[i]);
    return vertex;
}

// Faces of fewer than three indices (points, lines) and indices past the mesh's vertices
// give no triangle.
bool ToTriangle(const aiMesh& mesh, const aiFace& face, SceneTriangle& out)
{
    if (face.mNumIndices < 3) return false;
    // Written even when the range check below fails, so the caller may use it only after a true
    // result.
    out = {face.mIndices[0], face.mIndices[1], face.mIndices[2]};
    // The indices are unsigned, so an upper bound is enough: with 4 vertices, 0 to 3 pass and 4 is
    // refused.
    return out.i0 < mesh.mNumVertices && out.i1 < mesh.mNumVertices && out.i2 < mesh.mNumVertices;
}

// The pair of points farthest apart along one of the directions: centre and radius of the
// sphere through them. Ties keep the earlier direction's pair.
void FitExtremePointSphere(const std::vector<Vec3>& pointList, const std::vector<Vec3>& directions, Vec3& centre,
                           float& radius)
{
    // Starting below any squared length lets the first direction win even when all points coincide
    // and the span is zero.
    float best = -FLT_MAX;
    Vec3 lowest;
    Vec3 highest;
    for (const Vec3& d : directions)
    {
        float least = FLT_MAX;
        float most = -FLT_MAX;
        Vec3 low;
        Vec3 high;
        for (const Vec3& p : pointList)
        {
            const float projection = Dot(p, d);
            if (projection < least)
            {
                least = projection;
                low = p;
            }
            // Not an else of the test above: the first point is both the lowest and the highest so
            // far and has to set both.
            if (projection > most)
            {
                most = projection;
                high = p;
            }
        }
        // Directions compete by the real distance between their two points, not by the spread
        // along d. For (0,0,0) and (3,4,0) seen along x the spread is 3, but the value compared is
        // 25.
        const Vec3 span = high - low;
        if (Dot(span, span) > best)
        {
            best = Dot(span, span);
            lowest = low;
            highest = high;
        }
    }
    centre = lowest + (highest - lowest) * 0.5f;
    radius = Length((highest - lowest) * 0.5f);
}

// One pass: each point outside grows the sphere just enough to hold it, keeping the far side.
void GrowSphere(const std::vector<Vec3>& pointList, Vec3& centre, float& radius)
{
    for (const Vec3& p : pointList)
    {
        const Vec3 v = centre - p;
        // This also guards the division below: a point that gets past it is away from the centre,
        // so Length(v) is not zero.
        if (Dot(v, v) <= radius * radius) continue;
        // Runs from p through the centre to the far side of the old sphere. With centre 0, radius
        // 1 and p at x = 3, v is -3 and reach is -4, so the new centre is x = 1 and the radius 2,
        // spanning -1 to 3. The old sphere lies within the new one, which is why a single pass is
        // enough.
        const Vec3 reach = v * (1.0f + radius / Length(v));
        centre = p + reach * 0.5f;
        radius = Length(reach) * 0.5f;
    }
}

// Key index of a frame in a list of count keys: past the end the last key, before 0 the first.
size_t ClampedKey(int frame, size_t count)
{
    if (frame <= 0) return 0;
    // count must be at least 1, since 0 - 1 would wrap to the largest size_t; FindChannel ensures
    // it by refusing a channel with an empty list. With 10 keys, frame 9 gives key 9 and so does
    // frame 25.
    return std::min(static_cast<size_t>(frame), count - 1);
}

// The channel of a node in an animation, or null for "", an unknown animation or a node it
// does not move. A channel missing one of its three lists poses nothing.
const NodeChannel* FindChannel(const std::map<std::string, std::map<std::string, NodeChannel>>& keys,
                               const std::string& animation, const std::string& node)
{
    if (animation.empty()) return nullptr;
    const auto nodes = keys.find(animation);
    if (nodes == keys.end()) return nullptr;
    const auto channel = nodes->second.find(node);
    if (channel == nodes->second.end()) return nullptr;
    const NodeChannel& found = channel->second;
    const bool complete = !found.positionKeys.empty() && !found.rotationKeys.empty() && !found.scalingKeys.empty();
    return complete ? &found : nullptr;
}

// The keys of a channel at one frame.
struct FramePose
{
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};
// The frame is an index into each list: the keys' times are not consulted and nothing is blended
// between keys. The lists may differ in length. At frame 12, a node with 30 rotation keys and one
// scaling key takes rotation 12 and scale 0.
FramePose PoseAt(const NodeChannel& channel, int frame)
{
    const AnimVectorKey& p = channel.positionKeys[ClampedKey(frame, channel.positionKeys.size())];
    const AnimQuatKey& r = channel.rotationKeys[ClampedKey(frame, channel.rotationKeys.size())];
    const AnimVectorKey& s = channel.scalingKeys[ClampedKey(frame, channel.scalingKeys.size())];
    return {{p.x, p.y, p.z}, r.rotation, {s.x, s.y, s.z}};
}

Mat4 PoseMatrix(const FramePose& pose)
{
    // Applied to a point from right to left: scaled first, then turned, then moved, so the
    // translation is neither scaled nor turned by its own node.
    return TranslationMatrix(pose.position).Multiply(QuatToMatrix(pose.rotation)).Multiply(ScaleMatrix(pose.scale));
}

// Uploads triangles to the bound index buffer.
void FillIndexBuffer(const std::vector<SceneTriangle>& list)
{
    // The index buffer binding belongs to the bound vertex array, so the caller binds that array
    // first. The call replaces the whole store, so the new list may be shorter or longer than the
    // old one.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(SceneTriangle)), list.data(),
                 GL_STATIC_DRAW);
}
} // namespace

Scene::Scene(std::string name_) : name(std::move(name_)) {}

// Defined here, where Assimp::Importer is a complete type, which the owning pointer needs in order
// to delete it. Deleting the GL objects is the work of ReleaseGpu.
Scene::~Scene() = default;

// The variants are separate scenes over one file: "Menu3.obj" reads "Menu.obj" while the scene
// keeps its own name. Any other name maps to itself.
std::string Scene::FileFor(const std::string& modelName)
{
    for (const char* variant : MENU_VARIANTS)
    {
        if (modelName == variant) return MENU_FILE;
    }
    return modelName;
}

// Expects a fresh scene, because points, triangles and animation keys are appended to what is
// there. On failure it reports to the console and leaves the scene without sub-meshes, which draws
// nothing.
void Scene::Load(const std::string& assetRoot)
{
    uploaded = false;
    const std::string file = FileFor(name);
    const std::string path = assetRoot + "models/" + file;
    std::string bytes;
    const bool read = IsModelName(file) && Files::ReadFile(path, bytes);
    if (read)
    {
        importer = std::make_unique<Assimp::Importer>();
        // The importer takes ownership of the handler and deletes it.
        importer->SetIOHandler(new NoFileSystem);
        // Bytes in memory carry no file name, so the extension goes along as the format hint:
        // "Menu.obj" gives "obj".
        const std::string hint = file.substr(file.rfind('.') + 1);
        imported = importer->ReadFileFromMemory(bytes.data(), bytes.size(), IMPORT_FLAGS, hint.c_str());
    }
    // Covers both a failed read and a failed import. The importer exists only after a successful
    // read, so its error text is asked for only in that case.
    if (!imported)
    {
        // The named line first: "Mesh not found" alone does not say which model.
        if (!read) Console::FileNotFound(path);
        else Console::Error("Error | File : " + path + " not imported: " + importer->GetErrorString());
        importer.reset();
        Console::Error("Mesh not found");
        return;
    }
    BuildAnimationTables();
    BuildMeshes();
    // The bounds are fitted to the points BuildMeshes has just gathered, so they have to come
    // after it.
    ComputeBoundingSphere(points);
    ComputeBoundingBox(points);
}

// Tables are keyed by animation name, then by node name. Animations that share a name share an
// entry: their keys are appended one after the other and the later duration stands.
void Scene::BuildAnimationTables()
{
    for (unsigned a = 0; a < imported->mNumAnimations; ++a)
    {
        const aiAnimation& animation = *imported->mAnimations[a];
        const std::string animationName = animation.mName.C_Str();
        durations[animationName] = WholeTicks(animation.mDuration);
        for (unsigned c = 0; c < animation.mNumChannels; ++c)
        {
            const aiNodeAnim& channel = *animation.mChannels[c];
            NodeChannel& node = keys[animationName][channel.mNodeName.C_Str()];
            for (unsigned k = 0; k < channel.mNumPositionKeys; ++k)
            {
                const aiVectorKey& key = channel.mPositionKeys[k];
                node.positionKeys.push_back({key.mValue.x, key.mValue.y, key.mValue.z, WholeTicks(key.mTime)});
            }
            for (unsigned k = 0; k < channel.mNumRotationKeys; ++k)
            {
                const aiQuatKey& key = channel.mRotationKeys[k];
                // The parts are passed by name because the orders differ: the importer's
                // quaternion stores w first, while Quat takes it last.
                node.rotationKeys.push_back(
                    {Quat(key.mValue.x, key.mValue.y, key.mValue.z, key.mValue.w), WholeTicks(key.mTime)});
            }
            for (unsigned k = 0; k < channel.mNumScalingKeys; ++k)
            {
                const aiVectorKey& key = channel.mScalingKeys[k];
                node.scalingKeys.push_back({key.mValue.x, key.mValue.y, key.mValue.z, WholeTicks(key.mTime)});
            }
        }
    }
}

// Keeps every vertex twice: per sub-mesh for the GPU buffers, and in one flat list for the whole
// model. Positions go in as the meshes store them, without the node tree's transforms, so the
// bounds are in that space too.
void Scene::BuildMeshes()
{
    size_t vertexCount = 0;
    size_t faceCount = 0;
    for (unsigned m = 0; m < imported->mNumMeshes; ++m)
    {
        vertexCount += imported->mMeshes[m]->mNumVertices;
        faceCount += imported->mMeshes[m]->mNumFaces;
    }
    // Reserving by totals spares the shared lists from growing step by step. Faces that ToTriangle
    // refuses only leave spare room.
    points.reserve(vertexCount);
    triangles.reserve(faceCount);
    // One entry per imported mesh, even an empty one, so the mesh numbers in the nodes can index
    // this list directly.
    subMeshes.resize(imported->mNumMeshes);
    for (unsigned m = 0; m < imported->mNumMeshes; ++m)
    {
        const aiMesh& mesh = *imported->mMeshes[m];
        SubMesh& sub = subMeshes[m];
        // Taken before this mesh adds its points, to shift its indices into the shared list. If 24
        // points came before, triangle 0, 1, 2 is stored there as 24, 25, 26, while the sub-mesh
        // keeps 0, 1, 2 for its own vertex buffer.
        const auto base = static_cast<uint32_t>(points.size());
        sub.vertices.reserve(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
        {
            sub.vertices.push_back(ToVertex(mesh, v));
            points.push_back(sub.vertices.back().position);
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
        {
            SceneTriangle t;
            if (!ToTriangle(mesh, mesh.mFaces[f], t)) continue;
            sub.triangles.push_back(t);
            triangles.push_back({t.i0 + base, t.i1 + base, t.i2 + base});
        }
        sub.drawnTriangles = sub.triangles.size();
    }
}

// Needs a vertex array and a vertex buffer bound: the settings are stored in the array, and each
// pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment.
void EnableMeshVertexAttributes()
{
    for (const VertexAttribute& attribute : VERTEX_ATTRIBUTES)
    {
        glEnableVertexAttribArray(attribute.location);
        // With a buffer bound, the last argument is a byte offset into it, not an address, hence
        // the cast.
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(attribute.offset));
    }
}

void Scene::Upload()
{
    // A repeated call would otherwise generate new names over the old ones and lose the buffers
    // they stood for.
    if (uploaded) return;
    for (SubMesh& sub : subMeshes)
    {
        glGenVertexArrays(1, &sub.vertexArray);
        // Bound before the index buffer, because that binding is stored in the array; Draw relies
        // on it and binds the array alone.
        glBindVertexArray(sub.vertexArray);
        glGenBuffers(1, &sub.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, sub.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sub.vertices.size() * sizeof(MeshVertex)),
                     sub.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &sub.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sub.indexBuffer);
        FillIndexBuffer(sub.triangles);
        // Returns to the full count, in case SetTriangleFraction had lowered it before a release.
        sub.drawnTriangles = sub.triangles.size();
        EnableMeshVertexAttributes();
    }
    uploaded = true;
}

// The vertex and triangle lists stay, so a later Upload can build everything again.
void Scene::ReleaseGpu()
{
    for (SubMesh& sub : subMeshes)
    {
        if (sub.vertexArray) glDeleteVertexArrays(1, &sub.vertexArray);
        if (sub.vertexBuffer) glDeleteBuffers(1, &sub.vertexBuffer);
        if (sub.indexBuffer) glDeleteBuffers(1, &sub.indexBuffer);
        // Zero stands for no object, so a second release finds nothing to delete.
        sub.vertexArray = sub.vertexBuffer = sub.indexBuffer = 0;
    }
    uploaded = false;
}

// Expects the program and its matrices to be set already.
void Scene::Draw() const
{
    if (!uploaded) return;
    for (const SubMesh& sub : subMeshes)
    {
        glBindVertexArray(sub.vertexArray);
        // Counts by drawnTriangles, not by the full list, because the index buffer may hold a
        // chosen part only: 25 triangles make 75 indices.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.drawnTriangles * 3), GL_UNSIGNED_INT, nullptr);
    }
}

// Without a renderer or a main camera the result is an empty GeometryCamera. Otherwise it points
// at the camera component's own frustum, so it must not outlive that component.
GeometryCamera MainGeometryCamera()
{
    Renderer* renderer = Renderer::Instance();
    const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
    if (!camera) return {};
    return {camera->view, camera->previousViewProjection, &camera->frustum};
}

// The program must be the one in use, since glUniformMatrix4fv writes to the current program.
void SetGeometryMatrices(UniformLookup& program, const GeometryCamera& camera, const NodeMatrices& matrices)
{
    const Mat4 normal = camera.view.Multiply(matrices.normal);
    // Last frame's model goes with last frame's camera, so the motion derived from it covers
    // movement of either.
    const Mat4 previous = camera.previousViewProjection.Multiply(matrices.previousModel);
    const Mat4 modelView = camera.view.Multiply(matrices.model);
    glUniformMatrix4fv(program.GetUniformLocation("normalMat"), 1, GL_FALSE, normal.m);
    glUniformMatrix4fv(program.GetUniformLocation("prevMat"), 1, GL_FALSE, previous.m);
    glUniformMatrix4fv(program.GetUniformLocation("modelViewMat"), 1, GL_FALSE, modelView.m);
}

// Sets only the stencil's reference value; the write comes from the GL_REPLACE operation
// GeometryPass chooses. The colour mask lasts until the next call, which is why that pass calls
// this with false both before its first draw and after its last.
void MarkLighting(bool lightingOff)
{
    glStencilFunc(GL_ALWAYS, lightingOff ? STENCIL_UNLIT : STENCIL_LIT, 0xFF);
    const GLboolean normal = lightingOff ? GL_FALSE : GL_TRUE;
    glColorMaski(NORMAL_DRAW_BUFFER, normal, normal, normal, normal);
}

void Scene::DrawWithMatrices(const C_Transform& transform, const C_Mesh& mesh) const
{
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    // Uses the object's own matrices with the geometry program and the main camera; that program
    // has to be in use already.
    DrawWithMatrices({transform.model, transform.normalMatrix, transform.previousModel}, mesh,
                     renderer->Program(ShaderSlot::Geometry), MainGeometryCamera());
}

void Scene::DrawWithMatrices(const NodeMatrices& object, const C_Mesh& mesh, UniformLookup& program,
                             const GeometryCamera& camera) const
{
    // Without an animation each sub-mesh is drawn once with the object's matrices. With one, the
    // node tree decides: a mesh that two nodes name is drawn twice, and one that no node names is
    // not drawn. An unknown animation name still takes this path, with unposed nodes.
    if (imported && imported->mRootNode && HasAnimations() && !mesh.animationName.empty())
    {
        // The times are cut to whole frames: 12.7 draws frame 12.
        DrawAnimated(*imported->mRootNode, object, mesh.animationName, static_cast<int>(mesh.animationTime),
                     mesh.previousAnimationName, static_cast<int>(mesh.previousAnimationTime), program, camera);
        return;
    }
    SetGeometryMatrices(program, camera, object);
    Draw();
}

void Scene::DrawAnimated(const aiNode& node, const NodeMatrices& incoming, const std::string& animation, int frame,
                         const std::string& previousAnimation, int previousFrame, UniformLookup& program,
                         const GeometryCamera& camera) const
{
    const NodeMatrices posed =
        PoseNode(node.mName.C_Str(), incoming, animation, frame, previousAnimation, previousFrame);
    for (unsigned m = 0; m < node.mNumMeshes; ++m)
    {
        // Skips only the drawing; the children below are still visited.
        if (!uploaded || node.mMeshes[m] >= subMeshes.size()) continue;
        const SubMesh& sub = subMeshes[node.mMeshes[m]];
        SetGeometryMatrices(program, camera, posed);
        glBindVertexArray(sub.vertexArray);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.drawnTriangles * 3), GL_UNSIGNED_INT, nullptr);
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c)
    {
        // Children start from this node's posed matrices, so a parent's movement carries its whole
        // subtree.
        DrawAnimated(*node.mChildren[c], posed, animation, frame, previousAnimation, previousFrame, program, camera);
    }
}

NodeMatrices Scene::PoseNode(const std::string& node, const NodeMatrices& incoming, const std::string& animation,
                             int frame, const std::string& previousAnimation, int previousFrame) const
{
    // A node the animation does not move passes its parent's matrices on unchanged; its own
    // transform from the file is not applied.
    NodeMatrices posed = incoming;
    // The previous pose is looked up by its own animation and frame, so on the frame where the
    // animation changes, the motion runs from the old animation's pose to the new one's.
    if (const NodeChannel* previous = FindChannel(keys, previousAnimation, node))
    {
        posed.previousModel = incoming.previousModel.Multiply(PoseMatrix(PoseAt(*previous, previousFrame)));
    }
    if (const NodeChannel* current = FindChannel(keys, animation, node))
    {
        const FramePose pose = PoseAt(*current, frame);
        posed.model = incoming.model.Multiply(PoseMatrix(pose));
        // The normal turns with the node and undoes its scale; translation never reaches it.
        const Vec3 inverseScale(1.0f / pose.scale.x, 1.0f / pose.scale.y, 1.0f / pose.scale.z);
        // Rotation times inverse scale is the inverse transpose of rotation times scale. A node
        // scaled by (2, 1, 1) multiplies normals by (0.5, 1, 1) before turning them, which keeps
        // them perpendicular to the stretched surface.
        posed.normal = incoming.normal.Multiply(QuatToMatrix(pose.rotation)).Multiply(ScaleMatrix(inverseScale));
    }
    return posed;
}

void Scene::ComputeBoundingSphere(const std::vector<Vec3>& pointList)
{
    ComputeBoundingSphere(pointList, SphereDirections());
}

void Scene::ComputeBoundingSphere(const std::vector<Vec3>& pointList, const std::vector<Vec3>& directions)
{
    FitExtremePointSphere(pointList, directions, sphereCentre, sphereRadius);
    // The fitted sphere is only a starting guess through two points; this step is what takes in
    // the points still outside it.
    GrowSphere(pointList, sphereCentre, sphereRadius);
    // Maps a unit sphere at the origin onto this one.
    sphereMatrix = TranslationMatrix(sphereCentre).Multiply(ScaleMatrix({sphereRadius, sphereRadius, sphereRadius}));
}

void Scene::ComputeBoundingBox(const std::vector<Vec3>& pointList)
{
    // A model without vertices gets a zero box at the origin.
    Vec3 least = pointList.empty() ? Vec3() : Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    Vec3 most = pointList.empty() ? Vec3() : Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const Vec3& p : pointList)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            least[axis] = std::min(least[axis], p[axis]);
            most[axis] = std::max(most[axis], p[axis]);
        }
    }
    box.size = most - least;
    box.centre = least + box.size * 0.5f;
    // Scales by the full size, so it fits a cube of edge 1 centred on the origin. Corners (-1, 0,
    // 2) and (3, 2, 2) give size (4, 2, 0) and centre (1, 1, 2).
    box.matrix = TranslationMatrix(box.centre).Multiply(ScaleMatrix(box.size));
}

// Thins the model to a random part of its triangles, or restores all of them for a fraction
// outside 0 to below 1. Only the index buffers change, and each partial call picks anew.
void Scene::SetTriangleFraction(float fraction)
{
    if (!uploaded) return;
    const bool partial = fraction >= 0.0f && fraction < 1.0f; // False for NaN too
    for (SubMesh& sub : subMeshes)
    {
        // The array comes first: binding the index buffer while another array is bound would
        // attach it to that one.
        glBindVertexArray(sub.vertexArray);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sub.indexBuffer);
        if (!partial)
        {
            FillIndexBuffer(sub.triangles);
            sub.drawnTriangles = sub.triangles.size();
            continue;
        }
        // Rounded down: half of 7 triangles is 3. An empty sub-mesh gives 0, so the modulo in the
        // loop never divides by zero.
        const auto count = static_cast<size_t>(static_cast<float>(sub.triangles.size()) * fraction);
        std::vector<SceneTriangle> chosen;
        chosen.reserve(count);
        for (size_t i = 0; i < count; ++i)
        {
            // Picks are independent, so a triangle can come up more than once and fewer than count
            // different ones may show. Each pick also advances the GameRand sequence.
            chosen.push_back(sub.triangles[static_cast<size_t>(GameRand()) % sub.triangles.size()]);
        }
        FillIndexBuffer(chosen);
        sub.drawnTriangles = count;
    }
}

// In whole ticks, as the file counts them; an empty or unknown name gives 0.
int Scene::GetAnimationDuration(const std::string& animation) const
{
    if (animation.empty()) return 0;
    const auto found = durations.find(animation);
    return found == durations.end() ? 0 : found->second;
}
