#pragma once
// EmitterScale: a factor on particle emitters taken from the values they had when captured
// (once loaded), not from what earlier factors left, so applying it at every
// restart gives the same emitters each time. The fields are those C_Particle::ApplyScale
// multiplies: the burst count, the offsets, the speeds and the scale limits.
// ShowEmittersAt starts an effect group's members at a place.
#include <vector>

#include "core/MathTypes.h"

// Each emitter object moved to at (matrix rebuilt), its components started again and the
// object made active; the group's root is left as it is.
void ShowEmittersAt(const std::vector<int>& emitters, const Vec3& at);

class EmitterScale
{
public:
    // Records the fields of every listed emitter object that has a C_Particle, the first
    // time only: the emitters must have loaded by then (their owner's first Initialize).
    void Capture(const std::vector<int>& emitters);
    // Each recorded emitter back to its recorded fields, then scaled by factor; restart also
    // runs its Initialize.
    void Apply(float factor, bool restart);

    int Size() const { return static_cast<int>(records.size()); }

private:
    struct Record
    {
        int object = -1;
        int spawnCount = 0;
        Vec3 positionOffset;
        Vec3 sizeOffset;
        float speeds[4] = {};
        Vec3 scales[4];
    };
    std::vector<Record> records;
    bool captured = false;
};
