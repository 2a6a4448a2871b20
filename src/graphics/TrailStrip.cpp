/*
 * Keeps a ribbon's recent edge samples in a ring and turns them into strip vertices.
 * AdvanceSampleTimer says when a sample is due, and NoisyWidth gives a varied width for it.
 * BuildTrailStrip then shrinks the stored widths in place, so each call ages the ribbon as well as
 * drawing it.
 */
#include "graphics/TrailStrip.h"

#include <algorithm>
#include <cmath>

#include "core/FrameTimer.h"
#include "core/GameRandom.h"

namespace
{
constexpr float STRIP_V_NEAR = 0.1f; // The two texture rows a strip alternates between
constexpr float STRIP_V_FAR = 0.9f;
const Vec3 STRIP_NORMAL(1.0f, 0.0f, 0.0f); // Unlit ribbons: any fixed normal will do

// u(a, b): one draw of the game's generator spread over [a, b].
float RandomBetween(float a, float b) { return a + (b - a) * GameRand01(); }

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

MeshVertex EdgeVertex(const TrailSample& sample, const Vec3& offset, float u, float v)
{
    MeshVertex vertex;
    vertex.position = sample.position + sample.side * sample.width + offset;
    vertex.normal = STRIP_NORMAL;
    vertex.uv[0] = u;
    vertex.uv[1] = v;
    return vertex;
}
} // namespace

void TrailSampleQueue::SetCapacity(int capacity)
{
    capacity = std::max(capacity, 0);
    if (capacity == Capacity()) return;
    const int kept = std::min(count, capacity);
    std::vector<TrailSample> resized(static_cast<size_t>(capacity));
    // Copied oldest first from index 0, so head can restart at 0. Going from 5 samples to capacity
    // 3 keeps samples 2, 3 and 4.
    for (int i = 0; i < kept; ++i) resized[static_cast<size_t>(i)] = At(count - kept + i);
    storage.swap(resized);
    head = 0;
    count = kept;
}

void TrailSampleQueue::Push(const TrailSample& sample)
{
    const int capacity = Capacity();
    if (capacity == 0) return;
    if (count < capacity)
    {
        storage[static_cast<size_t>((head + count) % capacity)] = sample;
        ++count;
        return;
    }
    // When full, head is both the oldest sample and the next slot to overwrite; moving it on makes
    // the second oldest the new front.
    storage[static_cast<size_t>(head)] = sample;
    head = (head + 1) % capacity;
}

void TrailSampleQueue::Clear()
{
    head = 0;
    count = 0;
}

TrailSample& TrailSampleQueue::At(int i) { return storage[static_cast<size_t>((head + i) % Capacity())]; }

const TrailSample& TrailSampleQueue::At(int i) const { return storage[static_cast<size_t>((head + i) % Capacity())]; }

bool AdvanceSampleTimer(float& timer, float interval, float scaledDt)
{
    // Tested before adding: with interval 0.1 and steps of 0.04, three calls return false and the
    // fourth returns true. The excess is dropped.
    if (timer < interval)
    {
        timer += scaledDt;
        return false;
    }
    timer = 0.0f;
    return true;
}

// Linear in time, not a power: at 60 ticks a second, taper 0.9 gives 0.9 for one tick and 0.8 for
// two.
float TaperFactor(float taper, float scaledDt)
{
    // taper is the share kept per tick.
    const float factor = 1.0f - scaledDt * TICKS_PER_SECOND * (1.0f - taper);
    // Written so that NaN also lands on 0.
    return factor > 0.0f ? std::min(factor, 1.0f) : 0.0f;
}

float NoisyWidth(float width, float noise) { return width * RandomBetween(1.0f - noise, 1.0f + noise); }

void BuildTrailStrip(TrailSampleQueue& samples, float factor, float jitter, std::vector<MeshVertex>& vertices)
{
    vertices.clear();
    float v = STRIP_V_NEAR;
    for (int i = 1; i < samples.Size(); i += 2)
    {
        TrailSample& a = samples.At(i - 1);
        TrailSample& b = samples.At(i);
        a.width *= factor;
        b.width *= factor;
        // Separate statements fix the draw order, which C++ leaves open for function arguments.
        const float jx = RandomBetween(-jitter, jitter);
        const float jy = RandomBetween(-jitter, jitter);
        const float jz = RandomBetween(-jitter, jitter);
        const Vec3 offset(jx, jy, jz);
        const MeshVertex first = EdgeVertex(a, offset, 0.0f, v);
        const MeshVertex second = EdgeVertex(b, offset, 1.0f, v);
        // Skipped after the draws and before v flips, so neither the random sequence nor the
        // alternation of the remaining pairs shifts.
        if (!IsFinite(first.position) || !IsFinite(second.position)) continue;
        vertices.push_back(first);
        vertices.push_back(second);
        v = v == STRIP_V_NEAR ? STRIP_V_FAR : STRIP_V_NEAR;
    }
}
