#pragma once
// TrailStrip: the ribbon maths of C_Trail, with no GL: the queue of edge samples a ribbon
// keeps, the recording cadence, the width taper and the triangle strip built from the samples.
//
// Samples come in pairs, the source's sideways axis and then its negation, so samples 2k and
// 2k+1 are the two edges of one segment; the strip holds one vertex per sample of every
// complete pair, oldest first. A queue with an odd count leaves its newest sample out until its
// partner arrives.
// Random draws go through the game's generator (core/GameRandom.h) in a fixed order: one per
// recorded sample for its width, three per pair and rebuild for the jitter, whatever the
// amplitudes (so a seeded run keeps its sequence when a designer changes them).
// A pair whose vertices are not finite (a source at NaN or infinity) is left out of the strip,
// so the vertex buffer never holds such a vertex.
#include <vector>

#include "core/MathTypes.h"
#include "graphics/Scene.h"

// One recorded edge point of a ribbon.
struct TrailSample
{
    Vec3 position;      // World position of the source when recorded
    Vec3 side;          // Unit sideways axis of the source, or its negation
    float width = 0.0f; // Distance from the path to this edge; shrinks every rebuild
};

// A first-in first-out queue of samples with fixed storage: once it holds its capacity, each
// push replaces the oldest sample. Storage is allocated only when the capacity changes.
class TrailSampleQueue
{
public:
    // Keeps the newest min(Size(), capacity) samples; a capacity below 0 counts as 0.
    void SetCapacity(int capacity);
    int Capacity() const { return static_cast<int>(storage.size()); }
    int Size() const { return count; }
    // Appends a sample, dropping the oldest when full; nothing at capacity 0.
    void Push(const TrailSample& sample);
    void Clear();
    // Sample i, 0 being the oldest; i within 0..Size()-1.
    TrailSample& At(int i);
    const TrailSample& At(int i) const;

private:
    std::vector<TrailSample> storage; // Ring of Capacity() samples
    int head = 0;                     // Storage index of the oldest sample
    int count = 0;                    // Samples held
};

// The recording cadence: true (and the timer back to 0) when the timer has reached the
// interval; otherwise the timer grows by scaledDt and nothing is due.
bool AdvanceSampleTimer(float& timer, float interval, float scaledDt);

// Share of its width a sample keeps over one rebuild of scaledDt seconds (dt times the time
// scale): taper per 1/60 s, kept within [0, 1] so a long frame never makes a width negative.
float TaperFactor(float taper, float scaledDt);

// A recorded width: width times a factor drawn in [1 - noise, 1 + noise] (one draw).
float NoisyWidth(float width, float noise);

// Rebuilds vertices from the samples: every complete pair shrinks by factor, then gets one
// jitter offset in [-jitter, jitter] per axis and appends its two edge vertices, texture
// coordinates (0, v) and (1, v) with v alternating 0.1 and 0.9 from 0.1. The vertex list keeps
// its storage.
void BuildTrailStrip(TrailSampleQueue& samples, float factor, float jitter, std::vector<MeshVertex>& vertices);
