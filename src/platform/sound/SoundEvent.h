#pragma once
// SoundEvent: one event of a bank as the mixer plays it, read once from the bank file and
// never changed afterwards (shared, read-only, by the bank, its descriptions and every
// voice playing it). Times are in milliseconds of the event's own timeline; every track
// is synchronous with that timeline, so a loop region or sustain point moves all of them.
#include <memory>
#include <string>
#include <vector>

// Decoded audio of one file: interleaved float frames, one or two channels.
struct SoundSamples
{
    int channels = 1;
    int sampleRate = 48000;
    std::vector<float> data;

    long long FrameCount() const { return channels > 0 ? static_cast<long long>(data.size()) / channels : 0; }
};

struct SoundParameter
{
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;

    float Clamp(float value) const;
};

// A test on one parameter: value >= threshold (atLeast) or value < threshold (below).
struct SoundCondition
{
    int parameter = -1;  // Index into the event's parameters; -1 = no condition
    bool atLeast = true; // false: holds while the value is below the threshold
    float threshold = 0.0f;

    bool IsSet() const { return parameter >= 0; }
    bool Holds(const std::vector<float>& values) const;
};

// Piecewise-linear map from a parameter value to an output, clamped at both ends.
struct SoundCurve
{
    std::vector<float> inputs;
    std::vector<float> outputs;

    float Evaluate(float input) const;
};

struct SoundTrack
{
    std::shared_ptr<const SoundSamples> samples; // Null when the file is missing: silent
    std::string file;
    int startMs = 0;
    float gain = 1.0f;
    bool repeat = false;    // The file repeats from startMs for as long as the timeline runs
    int gainParameter = -1; // Index of the parameter driving the gain; -1 = fixed gain
    SoundCurve gainCurve;   // Parameter value -> gain factor
};

struct SoundEvent
{
    std::string name;
    float volume = 1.0f;
    int lengthMs = 0; // The cursor stops the event here (unless a loop holds it)
    std::vector<SoundTrack> tracks;
    std::vector<SoundParameter> parameters;

    bool hasLoop = false;
    int loopStartMs = 0;
    int loopEndMs = 0;
    SoundCondition loopWhile; // Loop active only while this holds (unset = always)

    int sustainMs = -1;         // -1 = no sustain point
    SoundCondition sustainSkip; // The sustain is passed over while this holds

    int lowpassParameter = -1;
    SoundCurve lowpassLogHz; // Parameter value -> log2 of the cut-off frequency

    int rateParameter = -1;
    SoundCurve rateCurve; // Parameter value -> timeline speed

    bool spatial = false;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;

    int FindParameter(const std::string& parameterName) const; // -1 when absent
};
