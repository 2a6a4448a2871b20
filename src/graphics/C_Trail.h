#pragma once
// C_Trail: component type 75, key "Trail". A glowing ribbon behind a moving object, or behind
// each instance of an instanced object (projectiles, particles), drawn by the geometry pass
// as an emissive, unlit-diffuse surface with face culling off.
//
// Every interval (scaled seconds) the update records the position and the unit local X axis
// of each source as a pair of edge samples; every update it shrinks the samples (taper),
// rebuilds each ribbon's strip in world space and uploads it. The strip maths is in
// TrailStrip.h. With cross, every source feeds a second ribbon along its local Y axis.
// Ribbons: the owner's C_Transform feeds ribbon 0 (and 1 with cross); instance i of the
// owner's C_TransformInstance (maxcount n) feeds ribbon i (and n + i with cross). Every ribbon
// index is bounded by the ribbons Initialize made, so an object with maxcount 0 has no ribbon
// and draws nothing; instances past MAX_TRAIL_SOURCES get none (with one line).
//
// Load reads the keys ("maxsegment" gives segments, bounded with one line; the capacity is
// twice it), requests the texture (a name failing the asset-name check is "Texture not
// found") and builds the identity index list; LoadImmediate (a prefab spawned while a level
// runs) loads the texture at once. Initialize (again at every restart) frees the
// old ribbons and makes ribbonCount empty ones. Other code may change emitting, color, width,
// taper, noise, jitter and sampleCapacity while a level runs: a raised capacity grows the
// index list and every element buffer at the next update, a lowered one keeps each ribbon's
// newest samples. Paused, the trail neither records, shrinks nor rebuilds; not emitting, its
// queues empty and the last strips stay drawn. A texture that did not load draws the colour alone.
// The rebuild allocates nothing once the ribbons hold their capacity.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "graphics/TrailStrip.h"

class UniformLookup;
struct GeometryCamera;

constexpr int MAX_TRAIL_SEGMENTS = 1000; // "maxsegment" bound: 50 s of history at the default interval
constexpr int MAX_TRAIL_SOURCES = 10000; // Instances with ribbons; each ribbon holds GL objects of its own

// One ribbon of a trail and its GL objects (0 without a GL context).
struct TrailRibbon
{
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;         // Identity indices, indexBufferCount of them
    std::vector<MeshVertex> vertices; // This update's strip, world space
    TrailSampleQueue samples;         // Oldest first, at most sampleCapacity
};

class C_Trail : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Trail;

    void Load() override;
    void LoadImmediate() override; // As Load, but the texture loads at once
    void Initialize() override;
    void Update(float dt) override;                   // Records samples and rebuilds the strips
    void Unload() override;                           // Deletes the ribbons and their GL objects
    Json::Value Serialize(bool onlyChanged) override; // Null: the keys are never written

    // Appends one sample to a ribbon, its width with noise; nothing for a ribbon out of range.
    void AddSample(const Vec3& position, const Vec3& side, int ribbon);
    // Empties a ribbon's sample queue; nothing for a ribbon out of range.
    void ClearSamples(int ribbon);
    void ClearRibbons(); // Every ribbon's samples, as when the trail stops emitting
    // Vertices the draw sends of a ribbon: its strip, within the element buffer; 0 out of range.
    int DrawCount(int ribbon) const;

    // The geometry pass's draw: the renderer's geometry program and the main camera.
    void Draw();
    // The same into a given program and camera: the material uniforms, then every ribbon with
    // at least one triangle, in world space.
    void Draw(UniformLookup& program, const GeometryCamera& camera);
    // Every trail whose owner is active, in pool order.
    static void DrawPass();

    bool emitting = true;            // Records and rebuilds only while set
    int ribbonCount = 1;             // Set by Initialize: n, or 2n with cross
    int sampleCapacity = 60;         // Samples a ribbon keeps; twice "maxsegment"
    float interval = 0.05f;          // "interval": scaled seconds between recordings
    bool cross = false;              // "cross": a second ribbon per source along local Y
    float width = 15.0f;             // "width": path to each edge at recording time
    float taper = 0.9f;              // "taper": share of its width a sample keeps per 1/60 s
    float noise = 0.0f;              // "noise": relative random spread of the recorded width
    float jitter = 0.0f;             // Random offset amplitude of every vertex pair; other code sets it
    Vec3 color{1.0f, 1.0f, 1.0f};    // "color": emissive colour
    std::string texture;             // "texture": emissive texture file; "" for none
    int textureHandle = -1;          // In the texture table; -1 for none
    float sampleTimer = 0.0f;        // Scaled seconds since the last recording
    std::vector<unsigned> indexList; // 0, 1, ..., at least sampleCapacity - 1
    int indexBufferCount = 0;        // Indices each ribbon's element buffer holds
    std::vector<TrailRibbon> ribbons;

private:
    void ReadKeys();
    void RequestTexture(bool immediate);
    void BuildIndexList(int count);
    void GrowIndicesToCapacity();
    void UploadIndices(TrailRibbon& ribbon) const;
    void CreateRibbon();
    void Record();
    // One source's pair of samples into main, and with cross the pair along its Y axis into crossRibbon.
    void RecordSource(const Vec3& position, Vec3 axisX, Vec3 axisY, int main, int crossRibbon);
    void ClearSource(int main, int crossRibbon);
    void RebuildStrips(float scaledDt);
    bool HasUsableTexture() const;
};
