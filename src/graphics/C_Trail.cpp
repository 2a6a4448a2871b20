/*
 * Turns the path of a moving source into a ribbon of triangles. Settings are read at load and
 * Initialize makes the ribbons; each update then records edge samples when the timer fires,
 * shrinks them, and rebuilds and uploads the strips that the draw sends. One ribbon index ties the
 * sample queue, vertex list and GL buffers of a source together. The index list is common to all
 * ribbons and has to grow before a longer strip can be drawn whole. Without GL the samples and
 * strips are still built, and only the buffers are missing.
 */
#include "graphics/C_Trail.h"

#include <GL/glew.h>

#include <algorithm>
#include <numeric>

#include "core/AssetName.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"

namespace
{
constexpr int STRIP_MIN_VERTICES = 3; // A triangle strip shorter than this has no triangle

bool HasGl()
{
    Renderer* renderer = Renderer::Instance();
    return renderer && renderer->IsInitialized();
}

// A value in range passes silently; 1500 becomes 1000 and -5 becomes 0, each with a warning.
int BoundedSegments(int segments)
{
    if (segments >= 0 && segments <= MAX_TRAIL_SEGMENTS) return segments;
    const int bounded = std::clamp(segments, 0, MAX_TRAIL_SEGMENTS);
    Console::Warning("Trail: \"maxsegment\" " + std::to_string(segments) + " outside 0.." +
                     std::to_string(MAX_TRAIL_SEGMENTS) + ", using " + std::to_string(bounded));
    return bounded;
}

// A negative count becomes 0 without a warning, while 12000 is cut to 10000 with one.
int BoundedSources(int instances)
{
    if (instances <= MAX_TRAIL_SOURCES) return std::max(instances, 0);
    Console::Warning("Trail: " + std::to_string(instances) + " instances, ribbons for the first " +
                     std::to_string(MAX_TRAIL_SOURCES));
    return MAX_TRAIL_SOURCES;
}

bool IsTextureName(const std::string& name) { return IsAssetNameValid(name, ".png") || IsAssetNameValid(name, ".jpg"); }
} // namespace

// [SECTION] Lifecycle

void C_Trail::Load()
{
    // The keys come first because the next two steps use the texture name and the capacity they
    // set.
    ReadKeys();
    RequestTexture(false);
    BuildIndexList(sampleCapacity);
}

void C_Trail::LoadImmediate()
{
    ReadKeys();
    RequestTexture(true);
    BuildIndexList(sampleCapacity);
}

void C_Trail::ReadKeys()
{
    int segments = 0;
    // Each recording adds two samples, one per edge, so 30 segments need a capacity of 60. Without
    // the key the present capacity stays.
    if (ReadInt(config, "maxsegment", segments)) sampleCapacity = 2 * BoundedSegments(segments);
    ReadFloat(config, "interval", interval);
    ReadFloat(config, "width", width);
    ReadFloat(config, "taper", taper);
    ReadFloat(config, "noise", noise);
    ReadBool(config, "cross", cross);
    ReadVec3(config, "color", color);
    ReadString(config, "texture", texture);
}

void C_Trail::RequestTexture(bool immediate)
{
    // Cleared first, so that every early return below leaves the trail without a texture even if
    // an earlier load had set one.
    textureHandle = -1;
    if (texture.empty()) return;
    // A refused name never reaches the table, so it cannot start a loader.
    if (!IsTextureName(texture))
    {
        Console::FileNotFound(LevelManager::CurrentAssetRoot() + "textures/" + texture);
        Console::Error("Texture not found");
        return;
    }
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    textureHandle = immediate ? renderer->LoadTexture(texture) : renderer->LoadTextureAsync(texture);
}

// Entry i holds i, so a strip is drawn in vertex order: a count of 4 gives 0, 1, 2, 3, and a
// negative count gives an empty list.
void C_Trail::BuildIndexList(int count)
{
    indexList.resize(static_cast<size_t>(std::max(count, 0)));
    std::iota(indexList.begin(), indexList.end(), 0u);
}

void C_Trail::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    const C_TransformInstance* instances = om ? om->GetComponentOf<C_TransformInstance>(owner) : nullptr;
    const int sources = instances ? BoundedSources(instances->maxcount) : 1;
    // With cross the main ribbons fill the first half and their partners the second: 5 sources
    // make 10 ribbons, and source 2 feeds ribbons 2 and 7.
    ribbonCount = cross ? 2 * sources : sources;
    sampleTimer = 0.0f;
    // The old GL objects must be deleted while the list still holds their names, before new
    // ribbons are added.
    Unload();
    if (sampleCapacity > static_cast<int>(indexList.size())) BuildIndexList(sampleCapacity);
    // The length of the whole list counts, not the capacity, because UploadIndices sends the whole
    // list to each ribbon.
    indexBufferCount = static_cast<int>(indexList.size());
    ribbons.reserve(static_cast<size_t>(ribbonCount));
    for (int i = 0; i < ribbonCount; ++i) CreateRibbon();
}

void C_Trail::CreateRibbon()
{
    TrailRibbon& ribbon = ribbons.emplace_back();
    ribbon.samples.SetCapacity(sampleCapacity);
    ribbon.vertices.reserve(static_cast<size_t>(std::max(sampleCapacity, 0)));
    // Without GL the three names stay 0, which later steps take as the sign to skip this ribbon's
    // buffers.
    if (!HasGl()) return;
    glGenVertexArrays(1, &ribbon.vertexArray);
    glGenBuffers(1, &ribbon.vertexBuffer);
    glGenBuffers(1, &ribbon.indexBuffer);
    glBindVertexArray(ribbon.vertexArray);
    // Attribute setup records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array, so
    // both binds come before it. The buffer stays empty until RebuildStrips fills it.
    glBindBuffer(GL_ARRAY_BUFFER, ribbon.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STREAM_DRAW);
    EnableMeshVertexAttributes();
    glBindVertexArray(0);
    UploadIndices(ribbon);
}

void C_Trail::UploadIndices(TrailRibbon& ribbon) const
{
    if (!HasGl() || !ribbon.vertexArray) return;
    // The element buffer binding belongs to the bound vertex array: bind the ribbon's own.
    glBindVertexArray(ribbon.vertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ribbon.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexList.size() * sizeof(unsigned)),
                 indexList.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void C_Trail::Unload()
{
    if (HasGl())
    {
        for (TrailRibbon& ribbon : ribbons)
        {
            if (ribbon.vertexArray) glDeleteVertexArrays(1, &ribbon.vertexArray);
            if (ribbon.vertexBuffer) glDeleteBuffers(1, &ribbon.vertexBuffer);
            if (ribbon.indexBuffer) glDeleteBuffers(1, &ribbon.indexBuffer);
        }
    }
    // Emptied with or without GL, so a second call finds no names left to delete.
    ribbons.clear();
}

Json::Value C_Trail::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    return Json::Value();
}

// [SECTION] Samples and strips

void C_Trail::AddSample(const Vec3& position, const Vec3& side, int ribbon)
{
    if (ribbon < 0 || ribbon >= static_cast<int>(ribbons.size())) return;
    TrailSampleQueue& samples = ribbons[static_cast<size_t>(ribbon)].samples;
    // Other code may have changed the capacity since the last sample.
    samples.SetCapacity(sampleCapacity);
    // The width is worked out per sample, so with noise the two edges of one pair can differ.
    samples.Push({position, side, NoisyWidth(width, noise)});
}

void C_Trail::ClearSamples(int ribbon)
{
    if (ribbon >= 0 && ribbon < static_cast<int>(ribbons.size())) ribbons[static_cast<size_t>(ribbon)].samples.Clear();
}

int C_Trail::DrawCount(int ribbon) const
{
    if (ribbon < 0 || ribbon >= static_cast<int>(ribbons.size())) return 0;
    // The draw must not read past the element buffer: 100 vertices with 60 indices draw 60.
    return std::min(static_cast<int>(ribbons[static_cast<size_t>(ribbon)].vertices.size()), indexBufferCount);
}

void C_Trail::ClearRibbons()
{
    for (TrailRibbon& ribbon : ribbons) ribbon.samples.Clear();
}

void C_Trail::Update(float dt)
{
    if (RunState::Paused()) return;
    if (!emitting)
    {
        ClearRibbons();
        return;
    }
    // The time scale reaches both the timer and the taper, so slow motion slows recording and
    // shrinking alike: a dt of 0.016 at scale 0.5 counts as 0.008 seconds.
    const float scaledDt = FrameTimer::TimeScale() * dt;
    // Recording comes before the rebuild so that a new pair already shows in this update's strip.
    if (AdvanceSampleTimer(sampleTimer, interval, scaledDt)) Record();
    RebuildStrips(scaledDt);
}

void C_Trail::Record()
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* object = Owner();
    if (!om || !object) return;
    if (const C_Transform* transform = om->GetComponentOf<C_Transform>(owner))
    {
        if (object->pendingDestroy) ClearSource(0, 1);
        else RecordSource(transform->position, transform->axisX, transform->axisY, 0, 1);
    }
    const C_TransformInstance* instances = om->GetComponentOf<C_TransformInstance>(owner);
    if (!instances) return;
    // Needed only with cross. Without it the partner index is still passed on, but RecordSource
    // and ClearSource ignore it.
    const int half = ribbonCount / 2;
    // Instances beyond the main ribbons (maxcount raised since Initialize) have none.
    const int fed = std::min(static_cast<int>(instances->instances.size()), cross ? half : ribbonCount);
    for (int i = 0; i < fed; ++i)
    {
        const InstanceTransform& record = instances->instances[static_cast<size_t>(i)];
        // The queue of an idle instance is emptied because kept samples would join its old path to
        // the place where it is next used.
        if (!record.active || record.pending) ClearSource(i, half + i);
        else RecordSource(record.position, record.axisX, record.axisY, i, half + i);
    }
}

// Both samples of a pair share the position and point to opposite sides, in the same order each
// time, so the two edges alternate along the strip. Swapping the order for one pair would twist
// the ribbon there.
void C_Trail::RecordSource(const Vec3& position, Vec3 axisX, Vec3 axisY, int main, int crossRibbon)
{
    const Vec3 side = axisX.Normalize();
    AddSample(position, side, main);
    AddSample(position, -side, main);
    if (!cross) return;
    const Vec3 up = axisY.Normalize();
    AddSample(position, up, crossRibbon);
    AddSample(position, -up, crossRibbon);
}

void C_Trail::ClearSource(int main, int crossRibbon)
{
    ClearSamples(main);
    if (cross) ClearSamples(crossRibbon);
}

// The buffers grow but do not shrink. Raising the capacity from 60 to 100 sends 100 indices to
// each ribbon; lowering it to 40 keeps the 60, and DrawCount then stops at the shorter strip.
void C_Trail::GrowIndicesToCapacity()
{
    if (sampleCapacity <= indexBufferCount) return;
    if (sampleCapacity > static_cast<int>(indexList.size())) BuildIndexList(sampleCapacity);
    indexBufferCount = static_cast<int>(indexList.size());
    for (TrailRibbon& ribbon : ribbons) UploadIndices(ribbon);
}

void C_Trail::RebuildStrips(float scaledDt)
{
    GrowIndicesToCapacity();
    const float factor = TaperFactor(taper, scaledDt);
    const bool gl = HasGl();
    for (TrailRibbon& ribbon : ribbons)
    {
        BuildTrailStrip(ribbon.samples, factor, jitter, ribbon.vertices);
        // An empty strip draws nothing, whatever its buffer still holds.
        if (!gl || !ribbon.vertexBuffer || ribbon.vertices.empty()) continue;
        // Refilling keeps the buffer's name, so the vertex array set up in CreateRibbon still
        // refers to it and need not be bound here.
        glBindBuffer(GL_ARRAY_BUFFER, ribbon.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbon.vertices.size() * sizeof(MeshVertex)),
                     ribbon.vertices.data(), GL_STREAM_DRAW);
    }
}

// [SECTION] Draw

bool C_Trail::HasUsableTexture() const
{
    Renderer* renderer = Renderer::Instance();
    const Texture* found = renderer ? renderer->TextureAt(textureHandle) : nullptr;
    // Tested again at each draw, so a trail whose texture is still loading shows its plain colour
    // and takes up the texture once it is uploaded.
    return found && found->uploaded && found->width > 0;
}

void C_Trail::Draw()
{
    Renderer* renderer = Renderer::Instance();
    if (!renderer || !renderer->IsInitialized()) return;
    Draw(renderer->Program(ShaderSlot::Geometry), MainGeometryCamera());
}

void C_Trail::Draw(UniformLookup& program, const GeometryCamera& camera)
{
    if (ribbons.empty()) return;
    const bool textured = HasUsableTexture();
    glUniform1f(program.GetUniformLocation("shininess"), 0.0f);
    MarkLighting(false);
    glUniform1i(program.GetUniformLocation("noBlur"), 1);
    glUniform1i(program.GetUniformLocation("noDiffuse"), 1);
    glUniform1i(program.GetUniformLocation("noSpecular"), 1);
    // Only the emissive input can be textured. The other maps are switched off and the diffuse
    // colour is black, which leaves the emissive colour to give the ribbon its look.
    glUniform1i(program.GetUniformLocation("noEmissive"), textured ? 0 : 1);
    glUniform1i(program.GetUniformLocation("noNormal"), 1);
    glUniform3f(program.GetUniformLocation("diffuseColor"), 0.0f, 0.0f, 0.0f);
    glUniform3f(program.GetUniformLocation("emissiveColor"), color.x, color.y, color.z);
    // textured is true only if the renderer exists and holds this entry, so neither pointer is
    // tested again.
    if (textured) Renderer::Instance()->TextureAt(textureHandle)->Bind(program, TEXTURE_EMISSIVE, "", 0);
    // The strips are in world space: the model matrices are the identity.
    SetGeometryMatrices(program, camera, NodeMatrices{});
    for (int i = 0; i < static_cast<int>(ribbons.size()); ++i)
    {
        const int count = DrawCount(i);
        if (count < STRIP_MIN_VERTICES || !ribbons[static_cast<size_t>(i)].vertexArray) continue;
        glBindVertexArray(ribbons[static_cast<size_t>(i)].vertexArray);
        glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_INT, nullptr);
    }
    // Leaving the last ribbon's vertex array bound would let a later element buffer binding change
    // it.
    glBindVertexArray(0);
}

void C_Trail::DrawPass()
{
    if (ObjectManager* om = ObjectManager::Instance()) om->ForEachActive<C_Trail>([](C_Trail& c) { c.Draw(); });
}
