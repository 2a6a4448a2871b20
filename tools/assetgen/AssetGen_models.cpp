// Models: the shapes the game draws and collides with, as triangles with normals and UVs in
// their final model space, plus the animated portal and the sphere-fit directions. Static
// models are Wavefront .obj text; animated ones are ASCII .fbx through the importer's own
// exporter, with one key per frame so the game can pick keys by frame number.
#include "AssetGen.h"
#include "AssetGen_mesh.h"

#include <assimp/Exporter.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr int SPHERE_SLICES = 32; // Around the z axis
constexpr int SPHERE_STACKS = 16; // Pole to pole
constexpr int CYLINDER_SLICES = 32;
constexpr int RING_SLICES = 48; // Around the ring
constexpr int RING_SIDES = 12;  // Around the tube
constexpr int MENU_SLICES = 96; // The menu ring: enough triangles for the dissolve to read
constexpr int MENU_SIDES = 16;
constexpr int PORTAL_OPEN_FRAMES = 30; // "Open": half a second at 60 frames a second
// The FBX exporter writes key times as seconds and files at 24 frames a second, and the
// importer turns seconds back into ticks at that rate: keys at frame / 24 come back on
// whole ticks, one tick a frame.
constexpr double FBX_FRAMES_PER_SECOND = 24.0;
constexpr long long FBX_TICKS_PER_SECOND = 46186158000LL; // The FBX time unit
constexpr float PORTAL_DOOR_TRAVEL = 0.35f;               // How far each door slides out, model units
constexpr float PORTAL_RING_TURN = PI * 0.5f;             // The ring turns a quarter while opening
constexpr float SLOPE_STEP = 1e-3f;                       // Surface parameter step for normals from slopes
constexpr float MIN_AREA_SQUARED = 1e-12f;                // (Twice a triangle's area)^2 below this: no triangle

Point Minus(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Triangle a, b, c unless two of its corners coincide (a grid's poles): a triangle of no
// area has no tangent, and its corners would keep a zero one.
void AddTriangleWithArea(Mesh& mesh, unsigned a, unsigned b, unsigned c)
{
    const Vertex &p = mesh.vertices[a], &q = mesh.vertices[b], &r = mesh.vertices[c];
    const float ux = q.px - p.px, uy = q.py - p.py, uz = q.pz - p.pz;
    const float vx = r.px - p.px, vy = r.py - p.py, vz = r.pz - p.pz;
    const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    if (cx * cx + cy * cy + cz * cz > MIN_AREA_SQUARED) mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A point of a parametric surface with its normal from the surface's slopes (the cross product
// of the s and t directions points outside for a surface walked counter-clockwise).
Vertex SurfaceVertex(const std::function<Point(float, float)>& surface, float s, float t)
{
    const Point p = surface(s, t);
    const Point ds = Minus(surface(s + SLOPE_STEP, t), surface(s - SLOPE_STEP, t));
    const Point dt = Minus(surface(s, t + SLOPE_STEP), surface(s, t - SLOPE_STEP));
    return MakeVertex(p.x, p.y, p.z, ds.y * dt.z - ds.z * dt.y, ds.z * dt.x - ds.x * dt.z, ds.x * dt.y - ds.y * dt.x, s,
                      t);
}

// One importer mesh from ours, with its own copies of the lists.
aiMesh* ToImporterMesh(const Mesh& mesh)
{
    auto* out = new aiMesh;
    out->mName = mesh.name;
    out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    out->mNumVertices = static_cast<unsigned>(mesh.vertices.size());
    out->mVertices = new aiVector3D[out->mNumVertices];
    out->mNormals = new aiVector3D[out->mNumVertices];
    out->mTextureCoords[0] = new aiVector3D[out->mNumVertices];
    out->mNumUVComponents[0] = 2;
    for (unsigned i = 0; i < out->mNumVertices; ++i)
    {
        const Vertex& v = mesh.vertices[i];
        out->mVertices[i] = aiVector3D(v.px, v.py, v.pz);
        out->mNormals[i] = aiVector3D(v.nx, v.ny, v.nz);
        out->mTextureCoords[0][i] = aiVector3D(v.u, v.v, 0.0f);
    }
    out->mNumFaces = static_cast<unsigned>(mesh.indices.size() / 3);
    out->mFaces = new aiFace[out->mNumFaces];
    for (unsigned f = 0; f < out->mNumFaces; ++f)
    {
        out->mFaces[f].mNumIndices = 3;
        out->mFaces[f].mIndices =
            new unsigned[3]{mesh.indices[3 * f], mesh.indices[3 * f + 1], mesh.indices[3 * f + 2]};
    }
    return out;
}

// The exporter stamps the file with the time of export: a fixed stamp keeps the output the
// same from run to run, so an unchanged model is not rewritten.
void FixCreationTime(std::string& fbx)
{
    constexpr const char* STAMP = "CreationTimeStamp:";
    const size_t start = fbx.find(STAMP);
    const size_t end = start == std::string::npos ? start : fbx.find('}', start);
    if (end == std::string::npos) return;
    fbx.replace(start, end + 1 - start,
                "CreationTimeStamp:  {\n\t\tVersion: 1000\n\t\tYear: 2026\n\t\tMonth: 1\n\t\tDay: 1\n\t\tHour: 0\n"
                "\t\tMinute: 0\n\t\tSecond: 0\n\t\tMillisecond: 0\n\t}");
}
} // namespace

// [SECTION] Shared pieces

Vertex MakeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return {x, y, z, nx / length, ny / length, nz / length, u, v};
}

void AddQuad(Mesh& mesh, unsigned a, unsigned b, unsigned c, unsigned d)
{
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

void AddGrid(Mesh& mesh, int columns, int rows, const std::function<Vertex(float, float)>& at)
{
    const auto first = static_cast<unsigned>(mesh.vertices.size());
    for (int r = 0; r <= rows; ++r)
    {
        for (int c = 0; c <= columns; ++c) mesh.vertices.push_back(at(float(c) / columns, float(r) / rows));
    }
    const auto stride = static_cast<unsigned>(columns + 1);
    for (unsigned r = 0; r < unsigned(rows); ++r)
    {
        for (unsigned c = 0; c < unsigned(columns); ++c)
        {
            const unsigned a = first + r * stride + c;
            AddTriangleWithArea(mesh, a, a + 1, a + stride + 1);
            AddTriangleWithArea(mesh, a, a + stride + 1, a + stride);
        }
    }
}

void AddSurface(Mesh& mesh, int columns, int rows, const std::function<Point(float, float)>& surface)
{
    AddGrid(mesh, columns, rows, [&](float s, float t) { return SurfaceVertex(surface, s, t); });
}

// Corners within 0.5 of the axis map into the unit UV square.
void AddCap(Mesh& mesh, const std::vector<std::pair<float, float>>& corners, float z, bool up)
{
    const auto first = static_cast<unsigned>(mesh.vertices.size());
    const float nz = up ? 1.0f : -1.0f;
    for (const auto& [x, y] : corners)
    {
        mesh.vertices.push_back(MakeVertex(x, y, z, 0, 0, nz, 0.5f + x, 0.5f + y));
    }
    for (unsigned i = 1; i + 1 < corners.size(); ++i)
    {
        if (up) mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
        else mesh.indices.insert(mesh.indices.end(), {first, first + i + 1, first + i});
    }
}

std::vector<std::pair<float, float>> PolygonCorners(int sides, float radius)
{
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < sides; ++i)
    {
        const float a = 2.0f * PI * float(i) / float(sides);
        corners.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return corners;
}

void AddPrismWalls(Mesh& mesh, const std::vector<std::pair<float, float>>& corners, float z0, float z1, bool smooth)
{
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i)
    {
        const auto [x0, y0] = corners[i];
        const auto [x1, y1] = corners[(i + 1) % n];
        const float u0 = float(i) / float(n), u1 = float(i + 1) / float(n);
        const float wx = smooth ? x0 : (x0 + x1), wy = smooth ? y0 : (y0 + y1);
        const float vx = smooth ? x1 : wx, vy = smooth ? y1 : wy;
        const auto a = static_cast<unsigned>(mesh.vertices.size());
        mesh.vertices.push_back(MakeVertex(x0, y0, z0, wx, wy, 0, u0, 0));
        mesh.vertices.push_back(MakeVertex(x1, y1, z0, vx, vy, 0, u1, 0));
        mesh.vertices.push_back(MakeVertex(x1, y1, z1, vx, vy, 0, u1, 1));
        mesh.vertices.push_back(MakeVertex(x0, y0, z1, wx, wy, 0, u0, 1));
        AddQuad(mesh, a, a + 1, a + 2, a + 3);
    }
}

Mesh Cube()
{
    Mesh mesh{"cube", {}, {}};
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {1.0f, -1.0f})
        {
            // The face's normal n, and two in-face axes s, t with s x t = n.
            float n[3] = {0, 0, 0}, s[3] = {0, 0, 0}, t[3] = {0, 0, 0};
            n[axis] = side;
            s[(axis + 1) % 3] = side;
            t[(axis + 2) % 3] = 1.0f;
            const auto a = static_cast<unsigned>(mesh.vertices.size());
            for (const auto& [cs, ct] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            {
                float p[3];
                for (int i = 0; i < 3; ++i) p[i] = 0.5f * (n[i] + cs * s[i] + ct * t[i]);
                mesh.vertices.push_back(
                    MakeVertex(p[0], p[1], p[2], n[0], n[1], n[2], (cs + 1.0f) * 0.5f, (ct + 1.0f) * 0.5f));
            }
            AddQuad(mesh, a, a + 1, a + 2, a + 3);
        }
    }
    return mesh;
}

Mesh Box(const std::string& name, Point lo, Point hi)
{
    Mesh box = Cube();
    box.name = name;
    for (Vertex& v : box.vertices)
    {
        v.px = lo.x + (v.px + 0.5f) * (hi.x - lo.x);
        v.py = lo.y + (v.py + 0.5f) * (hi.y - lo.y);
        v.pz = lo.z + (v.pz + 0.5f) * (hi.z - lo.z);
    }
    return box;
}

void Translate(Mesh& mesh, Point offset)
{
    for (Vertex& v : mesh.vertices)
    {
        v.px += offset.x;
        v.py += offset.y;
        v.pz += offset.z;
    }
}

// Indices are 1-based over the whole file.
std::string ToObj(const std::vector<Mesh>& meshes)
{
    std::string text = "# Generated by assetgen\n";
    char line[160];
    unsigned base = 1;
    for (const Mesh& mesh : meshes)
    {
        text += "o " + mesh.name + "\n";
        for (const Vertex& v : mesh.vertices)
        {
            std::snprintf(line, sizeof(line), "v %.6f %.6f %.6f\nvt %.6f %.6f\nvn %.6f %.6f %.6f\n", v.px, v.py, v.pz,
                          v.u, v.v, v.nx, v.ny, v.nz);
            text += line;
        }
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        {
            const unsigned a = mesh.indices[i] + base, b = mesh.indices[i + 1] + base, c = mesh.indices[i + 2] + base;
            std::snprintf(line, sizeof(line), "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
            text += line;
        }
        base += static_cast<unsigned>(mesh.vertices.size());
    }
    return text;
}

aiNodeAnim* BakeChannel(const std::string& node, int frames, const std::function<Pose(float)>& pose)
{
    auto* channel = new aiNodeAnim;
    channel->mNodeName = node;
    const auto keyCount = static_cast<unsigned>(frames + 1);
    channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = keyCount;
    channel->mPositionKeys = new aiVectorKey[keyCount];
    channel->mRotationKeys = new aiQuatKey[keyCount];
    channel->mScalingKeys = new aiVectorKey[keyCount];
    for (unsigned k = 0; k < keyCount; ++k)
    {
        const double time = k / FBX_FRAMES_PER_SECOND;
        const Pose p = pose(float(k) / float(frames));
        channel->mPositionKeys[k] = aiVectorKey(time, p.position);
        channel->mRotationKeys[k] = aiQuatKey(time, p.rotation);
        channel->mScalingKeys[k] = aiVectorKey(time, p.scaling);
    }
    return channel;
}

std::unique_ptr<aiScene> SceneOfMeshes(const std::string& root, const std::vector<Mesh>& meshes)
{
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    scene->mNumMeshes = static_cast<unsigned>(meshes.size());
    scene->mMeshes = new aiMesh*[scene->mNumMeshes];
    scene->mRootNode = new aiNode(root);
    scene->mRootNode->mNumChildren = scene->mNumMeshes;
    scene->mRootNode->mChildren = new aiNode*[scene->mNumMeshes];
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    {
        scene->mMeshes[m] = ToImporterMesh(meshes[m]);
        auto* node = new aiNode(meshes[m].name);
        node->mParent = scene->mRootNode;
        node->mNumMeshes = 1;
        node->mMeshes = new unsigned[1]{m};
        scene->mRootNode->mChildren[m] = node;
    }
    return scene;
}

aiAnimation* BakeAnimation(const std::string& name, int frames, const std::vector<std::string>& nodes,
                           const std::vector<std::function<Pose(float)>>& poses)
{
    auto* animation = new aiAnimation;
    animation->mName = name;
    animation->mDuration = frames / FBX_FRAMES_PER_SECOND;
    animation->mTicksPerSecond = FBX_FRAMES_PER_SECOND;
    animation->mNumChannels = static_cast<unsigned>(poses.size());
    animation->mChannels = new aiNodeAnim*[animation->mNumChannels];
    for (unsigned c = 0; c < animation->mNumChannels; ++c)
        animation->mChannels[c] = BakeChannel(nodes[c], frames, poses[c]);
    return animation;
}

void AddAnimations(aiScene& scene, const std::vector<aiAnimation*>& animations)
{
    std::vector<aiAnimation*> all(scene.mAnimations, scene.mAnimations + scene.mNumAnimations);
    all.insert(all.end(), animations.begin(), animations.end());
    delete[] scene.mAnimations;
    scene.mNumAnimations = static_cast<unsigned>(all.size());
    scene.mAnimations = new aiAnimation*[all.size()];
    std::copy(all.begin(), all.end(), scene.mAnimations);
}

namespace
{
// Sets the value of the property line `key` that follows `from` (and comes before `end`).
void SetTimeProperty(std::string& fbx, const std::string& key, long long value, size_t from, size_t end)
{
    const size_t at = fbx.find(key, from);
    if (at == std::string::npos || at >= end) return;
    const size_t lineEnd = fbx.find('\n', at);
    const size_t comma = fbx.rfind(", ", lineEnd);
    if (comma == std::string::npos || comma < at) return;
    fbx.replace(comma, lineEnd - comma, ", " + std::to_string(value));
}

// The exporter closes every take at a whole number of seconds (0 for the short ones, which
// the importer then reads from the keys), so a long take would import short: each take is
// closed at its own last key, and the file's time span at the longest.
void CloseTakes(std::string& fbx, const aiScene& scene)
{
    long long longest = 0;
    size_t at = 0;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
    {
        at = fbx.find("\tAnimationStack: ", at);
        if (at == std::string::npos) return;
        const size_t end = fbx.find("\n\t}", at);
        const long long stop = std::llround(scene.mAnimations[a]->mDuration * FBX_TICKS_PER_SECOND);
        longest = std::max(longest, stop);
        SetTimeProperty(fbx, "\"LocalStop\"", stop, at, end);
        SetTimeProperty(fbx, "\"ReferenceStop\"", stop, at, end);
        at = end;
    }
    if (longest > 0) SetTimeProperty(fbx, "\"TimeSpanStop\"", longest, 0, fbx.size());
}
} // namespace

std::string ToFbx(const aiScene& scene, const std::string& file)
{
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, "fbxa");
    if (!blob)
    {
        std::fprintf(stderr, "assetgen: %s: %s\n", file.c_str(), exporter.GetErrorString());
        return {};
    }
    std::string fbx(static_cast<const char*>(blob->data), blob->size);
    FixCreationTime(fbx);
    CloseTakes(fbx, scene);
    return fbx;
}

void WriteAsset(const std::string& path, const std::string& data)
{
    if (!WriteIfChanged(path, data)) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
}

// [SECTION] Models

namespace
{
// Unit square centred on the origin in the x-y plane, facing +z, uv (0, 0) bottom-left.
Mesh Quad()
{
    Mesh mesh{"quad", {}, {}};
    mesh.vertices = {MakeVertex(-0.5f, -0.5f, 0, 0, 0, 1, 0, 0), MakeVertex(0.5f, -0.5f, 0, 0, 0, 1, 1, 0),
                     MakeVertex(0.5f, 0.5f, 0, 0, 0, 1, 1, 1), MakeVertex(-0.5f, 0.5f, 0, 0, 0, 1, 0, 1)};
    AddQuad(mesh, 0, 1, 2, 3);
    return mesh;
}

// Sphere of radius 0.5 around the origin, poles on z.
Mesh Sphere()
{
    Mesh mesh{"sphere", {}, {}};
    AddGrid(mesh, SPHERE_SLICES, SPHERE_STACKS, [](float s, float t) {
        const float around = 2.0f * PI * s, down = PI * (1.0f - t);
        const float x = std::sin(down) * std::cos(around), y = std::sin(down) * std::sin(around);
        const float z = std::cos(down);
        return MakeVertex(0.5f * x, 0.5f * y, 0.5f * z, x, y, z, s, t);
    });
    return mesh;
}

// Cylinder of radius 0.5 along z from -1 to 1 with closed ends: a beam of length 2 x scale z.
Mesh Cylinder()
{
    Mesh mesh{"cylinder", {}, {}};
    const auto corners = PolygonCorners(CYLINDER_SLICES, 0.5f);
    AddPrismWalls(mesh, corners, -1.0f, 1.0f, true);
    AddCap(mesh, corners, 1.0f, true);
    AddCap(mesh, corners, -1.0f, false);
    return mesh;
}

// A flat hexagonal tile of circumradius 0.5 and thickness 0.1, facing +z.
Mesh Hexagon()
{
    Mesh mesh{"hexagon", {}, {}};
    const auto corners = PolygonCorners(6, 0.5f);
    AddPrismWalls(mesh, corners, -0.05f, 0.05f, false);
    AddCap(mesh, corners, 0.05f, true);
    AddCap(mesh, corners, -0.05f, false);
    return mesh;
}

// A tube of that radius around a closed curve in the x-y plane at distance radius(angle).
Mesh Tube(const std::string& name, int slices, int sides, float tube, const std::function<Point(float)>& centre)
{
    Mesh mesh{name, {}, {}};
    const auto surface = [&](float s, float t) {
        const Point c = centre(2.0f * PI * s);
        const float ring = std::sqrt(c.x * c.x + c.y * c.y);
        const float out = std::cos(2.0f * PI * t), up = std::sin(2.0f * PI * t);
        return Point{c.x + tube * out * c.x / ring, c.y + tube * out * c.y / ring, c.z + tube * up};
    };
    AddSurface(mesh, slices, sides, surface);
    return mesh;
}

// A ring in the x-y plane: outer radius 0.5, tube radius 0.1.
Mesh Ring()
{
    return Tube("ring", RING_SLICES, RING_SIDES, 0.1f, [](float a) {
        return Point{0.4f * std::cos(a), 0.4f * std::sin(a), 0.0f};
    });
}

// The menu background: a ring whose radius and height wave five times around, about 2 across.
Mesh MenuShape()
{
    return Tube("menu", MENU_SLICES, MENU_SIDES, 0.2f, [](float a) {
        const float r = 0.8f + 0.15f * std::sin(5.0f * a);
        return Point{r * std::cos(a), r * std::sin(a), 0.2f * std::cos(5.0f * a)};
    });
}

// A flat square door of the portal, closed in the quadrant of (sx, sy).
Mesh PortalDoor(int index, float sx, float sy)
{
    Mesh door = Cube();
    door.name = "door" + std::to_string(index);
    for (Vertex& v : door.vertices)
    {
        v.px = v.px * 0.2f + sx * 0.105f;
        v.py = v.py * 0.2f + sy * 0.105f;
        v.pz *= 0.05f;
    }
    return door;
}

// Smoothstep: eased in and out.
float Eased(float t) { return t * t * (3.0f - 2.0f * t); }

// The portal: a ring that turns a quarter and four doors that slide out of its middle, as
// the animation "Open". Frame 0 is the closed portal with every node at identity.
std::unique_ptr<aiScene> PortalScene()
{
    constexpr float CORNERS[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    std::vector<Mesh> meshes = {Ring()};
    for (int i = 0; i < 4; ++i) meshes.push_back(PortalDoor(i, CORNERS[i][0], CORNERS[i][1]));
    std::unique_ptr<aiScene> scene = SceneOfMeshes("portal", meshes);

    std::vector<std::string> nodes;
    std::vector<std::function<Pose(float)>> poses;
    for (const Mesh& mesh : meshes) nodes.push_back(mesh.name);
    poses.push_back([](float t) {
        const float half = 0.5f * PORTAL_RING_TURN * Eased(t);
        return Pose{aiVector3D(), aiQuaternion(std::cos(half), 0.0f, 0.0f, std::sin(half))};
    });
    for (int i = 0; i < 4; ++i)
    {
        const aiVector3D out = aiVector3D(CORNERS[i][0], CORNERS[i][1], 0.0f).Normalize() * PORTAL_DOOR_TRAVEL;
        poses.push_back([out](float t) { return Pose{out * Eased(t), {}}; });
    }
    AddAnimations(*scene, {BakeAnimation("Open", PORTAL_OPEN_FRAMES, nodes, poses)});
    return scene;
}

// The 3 axes, the 4 cube diagonals and the 6 edge diagonals.
std::string SphereDirectionsText()
{
    return "# Directions the bounding-sphere fit tries, one \"v x y z\" a line\n"
           "v 1 0 0\nv 0 1 0\nv 0 0 1\n"
           "v 1 1 1\nv 1 1 -1\nv 1 -1 1\nv 1 -1 -1\n"
           "v 1 1 0\nv 1 -1 0\nv 1 0 1\nv 1 0 -1\nv 0 1 1\nv 0 1 -1\n";
}
} // namespace

void GenerateModels(const std::string& assetRoot)
{
    const std::string folder = assetRoot + "models/";
    WriteAsset(folder + "quad.obj", ToObj({Quad()}));
    WriteAsset(folder + "cube.obj", ToObj({Cube()}));
    WriteAsset(folder + "sphere.obj", ToObj({Sphere()}));
    WriteAsset(folder + "Cylinder.obj", ToObj({Cylinder()}));
    WriteAsset(folder + "Hexagon.obj", ToObj({Hexagon()}));
    WriteAsset(folder + "ring.obj", ToObj({Ring()}));
    WriteAsset(folder + "Menu.obj", ToObj({MenuShape()}));
    const std::string portal = ToFbx(*PortalScene(), "Portal.fbx");
    if (!portal.empty()) WriteAsset(folder + "Portal.fbx", portal);
    WriteAsset(assetRoot + "data/normals.txt", SphereDirectionsText());
}
