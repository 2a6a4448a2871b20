// Sounds: every WAV file and the bank "Master.bank.json" in assets/sounds/, synthesised at
// 48 kHz, mono, 16-bit. Music is built from one- or two-bar patterns that repeat along
// the event's timeline, so files stay small while the timelines keep the bar lengths the
// music code waits for (1875 ms on the layered music, 1160 ms on the action music, ...).
// Noise comes from the game's generator with a fixed seed: the output never changes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AssetGen.h"
#include "core/GameRandom.h"
#include "core/MathTypes.h"

namespace
{
constexpr int kRate = 48000;

using Buffer = std::vector<float>;

enum class Wave
{
    Sine,
    Soft,   // A few harmonics: warm, for pads and bass
    Bright, // Saw-like: more harmonics, for leads and arpeggios
    Square,
};

Buffer Silence(double ms) { return Buffer(static_cast<size_t>(std::lround(ms * kRate / 1000.0)), 0.0f); }

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

double WaveAt(Wave wave, double phase)
{
    switch (wave)
    {
    case Wave::Sine: return std::sin(phase);
    case Wave::Soft: return std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
    case Wave::Bright:
    {
        double sum = 0.0;
        for (int h = 1; h <= 8; ++h) sum += std::sin(h * phase) / h;
        return 0.6 * sum;
    }
    case Wave::Square:
    {
        double sum = 0.0;
        for (int h = 1; h <= 9; h += 2) sum += std::sin(h * phase) / h;
        return 0.8 * sum;
    }
    }
    return 0.0;
}

// Adds a note with a linear attack and an exponential release towards its end. Samples
// past the buffer wrap to its start, so a note overhanging a repeating bar rings on.
void AddTone(Buffer& buffer, double startMs, double lengthMs, double hz, float amplitude, Wave wave,
             double attackMs = 5.0, double releaseMs = 60.0)
{
    const long long start = std::llround(startMs * kRate / 1000.0);
    const long long count = std::llround(lengthMs * kRate / 1000.0);
    const long long size = static_cast<long long>(buffer.size());
    for (long long i = 0; i < count; ++i)
    {
        const double t = double(i) / kRate * 1000.0;
        double envelope = attackMs > 0.0 ? std::min(1.0, t / attackMs) : 1.0;
        const double untilEnd = lengthMs - t;
        if (untilEnd < releaseMs) envelope *= untilEnd / releaseMs;
        const double value = amplitude * envelope * WaveAt(wave, 2.0 * MATH_PI_DOUBLE * hz * double(i) / kRate);
        buffer[static_cast<size_t>((start + i) % size)] += static_cast<float>(value);
    }
}

// A falling sine thump.
void AddKick(Buffer& buffer, double startMs, float amplitude)
{
    const long long start = std::llround(startMs * kRate / 1000.0);
    double phase = 0.0;
    for (int i = 0; i < kRate / 5; ++i)
    {
        const double t = double(i) / kRate;
        const double hz = 45.0 + 90.0 * std::exp(-t * 30.0);
        phase += 2.0 * MATH_PI_DOUBLE * hz / kRate;
        buffer[static_cast<size_t>((start + i) % static_cast<long long>(buffer.size()))] +=
            static_cast<float>(amplitude * std::exp(-t * 14.0) * std::sin(phase));
    }
}

// A noise burst with an exponential decay; bright noise is differenced (a rough high-pass).
void AddNoise(Buffer& buffer, double startMs, double lengthMs, float amplitude, double decayMs, bool bright)
{
    const long long start = std::llround(startMs * kRate / 1000.0);
    const long long count = std::llround(lengthMs * kRate / 1000.0);
    double previous = 0.0;
    double smooth = 0.0;
    for (long long i = 0; i < count; ++i)
    {
        const double noise = GameRand01() * 2.0 - 1.0;
        double value = bright ? noise - previous : (smooth += (noise - smooth) * 0.08) * 3.0;
        previous = noise;
        const double t = double(i) / kRate * 1000.0;
        value *= amplitude * std::exp(-t / decayMs) * std::min(1.0, t / 2.0);
        buffer[static_cast<size_t>((start + i) % static_cast<long long>(buffer.size()))] += static_cast<float>(value);
    }
}

void Put16(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string WavFile(const Buffer& buffer)
{
    std::string out = "RIFF";
    const std::uint32_t bytes = static_cast<std::uint32_t>(buffer.size() * 2);
    Put32(out, 36 + bytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, bytes);
    for (const float sample : buffer)
    {
        const double clipped = std::tanh(double(sample)); // Soft clip: sums of notes stay in range
        Put16(out, static_cast<int>(std::lround(clipped * 32767.0)));
    }
    return out;
}

struct TrackPlan
{
    std::string file;
    int startMs = 0;
    bool repeat = false;
    std::string gainParam;
    float gain = 1.0f;
};

struct EventPlan
{
    std::string name;
    std::vector<TrackPlan> tracks;
    float volume = 1.0f;
    int lengthMs = -1;    // -1: from the tracks
    int loopStartMs = -1; // -1: no loop
    int loopEndMs = -1;
    int sustainMs = -1;              // -1: no sustain
    std::string sustainSkipParam;    // Sustain passed over while this parameter >= 1
    std::vector<std::string> layers; // Gain parameters 0..1 ("Layer1".."Layer9")
    std::string defaultOnLayer;      // The one layer parameter defaulting to 1
    std::string extraParam;          // Another 0..1 parameter ("Once")
    bool cutoff = true;              // "CutOff" 0..0.16 driving the low-pass
    std::string rateParam;           // A parameter 0..rateParamMax driving the timeline speed
    float rateParamMax = 1.0f;       //
    float rateAtMax = 1.0f;          // Timeline speed at rateParamMax; 1 at 0
    bool spatial = false;
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string EventJson(const EventPlan& e)
{
    std::vector<std::string> members;
    if (e.volume != 1.0f)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.4f", e.volume);
        members.push_back("\"volume\": " + std::string(text));
    }
    if (e.lengthMs >= 0) members.push_back("\"length_ms\": " + std::to_string(e.lengthMs));
    std::vector<std::string> params;
    for (const std::string& layer : e.layers)
    {
        params.push_back(Quote(layer) +
                         ": { \"min\": 0, \"max\": 1, \"default\": " + (layer == e.defaultOnLayer ? "1" : "0") + " }");
    }
    if (!e.extraParam.empty()) params.push_back(Quote(e.extraParam) + ": { \"min\": 0, \"max\": 1, \"default\": 0 }");
    if (e.cutoff) params.push_back("\"CutOff\": { \"min\": 0, \"max\": 0.16, \"default\": 0 }");
    if (!e.rateParam.empty())
        params.push_back(Quote(e.rateParam) + ": { \"min\": 0, \"max\": " + Number(e.rateParamMax) +
                         ", \"default\": 0 }");
    if (!params.empty())
    {
        std::string joined;
        for (size_t i = 0; i < params.size(); ++i) joined += (i ? ",\n        " : "") + params[i];
        members.push_back("\"parameters\": {\n        " + joined + "\n      }");
    }
    if (e.cutoff)
        members.push_back("\"lowpass\": { \"param\": \"CutOff\", \"range\": [0, 0.16], \"hz\": [22000, 500] }");
    if (!e.rateParam.empty())
        members.push_back("\"rate\": { \"param\": " + Quote(e.rateParam) + ", \"rate\": [1, " + Number(e.rateAtMax) +
                          "] }");
    if (e.loopStartMs >= 0)
    {
        members.push_back("\"loop\": { \"start_ms\": " + std::to_string(e.loopStartMs) +
                          ", \"end_ms\": " + std::to_string(e.loopEndMs) + " }");
    }
    if (e.sustainMs >= 0)
    {
        std::string sustain = "\"sustain\": { \"at_ms\": " + std::to_string(e.sustainMs);
        if (!e.sustainSkipParam.empty())
            sustain += ", \"skipWhen\": { \"param\": " + Quote(e.sustainSkipParam) + ", \"atLeast\": 1 }";
        members.push_back(sustain + " }");
    }
    if (e.spatial) members.push_back("\"spatial\": { \"minDistance\": 40, \"maxDistance\": 100000 }");
    std::string tracks;
    for (size_t i = 0; i < e.tracks.size(); ++i)
    {
        const TrackPlan& t = e.tracks[i];
        std::string track = "{ \"file\": " + Quote(t.file);
        if (t.startMs != 0) track += ", \"start_ms\": " + std::to_string(t.startMs);
        if (t.repeat) track += ", \"repeat\": true";
        if (!t.gainParam.empty()) track += ", \"gainParam\": " + Quote(t.gainParam);
        if (t.gain != 1.0f)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%.4f", t.gain);
            track += ", \"gain\": " + std::string(text);
        }
        tracks += (i ? ",\n        " : "") + track + " }";
    }
    members.push_back("\"tracks\": [" + (tracks.empty() ? std::string() : "\n        " + tracks + "\n      ") + "]");
    std::string body;
    for (size_t i = 0; i < members.size(); ++i) body += (i ? ",\n      " : "") + members[i];
    return "    " + Quote(e.name) + ": {\n      " + body + "\n    }";
}

class SoundWriter
{
public:
    explicit SoundWriter(const std::string& assetRoot) : root(assetRoot + "sounds/") {}

    // Writes name (relative to sounds/) and returns it for the bank.
    std::string Write(const std::string& name, const Buffer& buffer)
    {
        if (!WriteIfChanged(root + name, WavFile(buffer)))
            std::fprintf(stderr, "assetgen: cannot write %s\n", name.c_str());
        return name;
    }

    void WriteBank(const std::string& name, const std::vector<EventPlan>& events)
    {
        std::string text = "{\n  \"events\": {\n";
        for (size_t i = 0; i < events.size(); ++i)
            text += EventJson(events[i]) + (i + 1 < events.size() ? ",\n" : "\n");
        text += "  }\n}\n";
        if (!WriteIfChanged(root + name, text)) std::fprintf(stderr, "assetgen: cannot write %s\n", name.c_str());
    }

private:
    std::string root;
};

// A minor throughout: A2 = 45.
constexpr int kA2 = 45;

// The layered music: 128 beats per minute, 1875 ms bars, an eight-bar (15000 ms) loop.
void LayeredMusic(SoundWriter& out, std::vector<EventPlan>& events)
{
    const double bar = 1875.0;
    const double beat = bar / 4.0;
    const int chord[4] = {0, 8, 3, 10}; // Am, F, C, G over two bars, as semitones above A
    std::vector<Buffer> layers(9);

    layers[0] = Silence(bar); // 1: kick on every beat
    for (int b = 0; b < 4; ++b) AddKick(layers[0], b * beat, 0.9f);

    layers[1] = Silence(bar); // 2: off-beat hats
    for (int b = 0; b < 4; ++b) AddNoise(layers[1], b * beat + beat / 2.0, 80.0, 0.35f, 25.0, true);

    layers[2] = Silence(2.0 * bar); // 3: bass, eighth notes on the chord roots
    for (int i = 0; i < 16; ++i)
        AddTone(layers[2], i * beat / 2.0, beat / 2.0 - 10.0, NoteHz(kA2 - 12 + chord[i / 4]), 0.45f, Wave::Soft);

    layers[3] = Silence(2.0 * bar); // 4: pad chords, half a bar each
    for (int c = 0; c < 4; ++c)
    {
        for (const int interval : {0, 3, 7})
        {
            const int third = (c == 1 || c == 2 || c == 3) && interval == 3 ? 4 : interval; // Major chords on F, C, G
            AddTone(layers[3], c * bar / 2.0, bar / 2.0, NoteHz(kA2 + 12 + chord[c] + third), 0.12f, Wave::Soft, 120.0,
                    200.0);
        }
    }

    layers[4] = Silence(bar); // 5: sixteenth-note arpeggio
    for (int i = 0; i < 16; ++i)
    {
        const int steps[4] = {0, 7, 12, 15};
        AddTone(layers[4], i * beat / 4.0, beat / 4.0, NoteHz(kA2 + 24 + steps[i % 4]), 0.12f, Wave::Bright, 2.0, 40.0);
    }

    layers[5] = Silence(bar); // 6: snare on two and four
    for (const int b : {1, 3}) AddNoise(layers[5], b * beat, 200.0, 0.5f, 60.0, false);

    layers[6] = Silence(2.0 * bar); // 7: lead melody
    const int melody[8] = {12, 15, 19, 17, 15, 12, 10, 7};
    for (int i = 0; i < 8; ++i)
        AddTone(layers[6], i * beat, beat * 0.9, NoteHz(kA2 + 24 + melody[i]), 0.18f, Wave::Square, 10.0, 80.0);

    layers[7] = Silence(2.0 * bar); // 8: rising swell across two bars
    for (int i = 0; i < 8; ++i)
        AddTone(layers[7], i * beat, beat, NoteHz(kA2 + 12 + i), 0.06f + 0.02f * i, Wave::Bright, 100.0, 100.0);

    layers[8] = Silence(2.0 * bar); // 9: the dilation drone, low and slow
    AddTone(layers[8], 0.0, 2.0 * bar, NoteHz(kA2 - 12), 0.3f, Wave::Soft, 300.0, 300.0);
    AddTone(layers[8], 0.0, 2.0 * bar, NoteHz(kA2 - 5), 0.2f, Wave::Sine, 300.0, 300.0);

    EventPlan music;
    music.name = "BackgroundMusic9Layers";
    music.lengthMs = 15000;
    music.loopStartMs = 0;
    music.loopEndMs = 15000;
    music.defaultOnLayer = "Layer1";
    for (int i = 0; i < 9; ++i)
    {
        const std::string layer = "Layer" + std::to_string(i + 1);
        music.layers.push_back(layer);
        TrackPlan track;
        track.file = out.Write("music/Layered_" + std::to_string(i + 1) + ".wav", layers[static_cast<size_t>(i)]);
        track.repeat = true;
        track.gainParam = layer;
        track.gain = 0.5f; // Nine layers at once must not clip
        music.tracks.push_back(track);
    }
    events.push_back(music);
}

// A looping piece: one pattern file of the given bar length, repeated over a loop of bars.
Buffer GroovePattern(double bar, int bars, int rootOffset, bool drums, Wave lead)
{
    Buffer buffer = Silence(bar * bars);
    const double beat = bar / 4.0;
    for (int b = 0; b < 4 * bars; ++b)
    {
        if (drums)
        {
            AddKick(buffer, b * beat, b % 2 == 0 ? 0.8f : 0.5f);
            AddNoise(buffer, b * beat + beat / 2.0, 60.0, 0.25f, 20.0, true);
        }
        const int steps[4] = {0, 3, 7, 10};
        AddTone(buffer, b * beat, beat * 0.8, NoteHz(kA2 + rootOffset - 12 + (b / 4 % 2 ? 5 : 0)), 0.35f, Wave::Soft);
        AddTone(buffer, b * beat, beat * 0.5, NoteHz(kA2 + rootOffset + 12 + steps[b % 4]), 0.14f, lead, 5.0, 50.0);
    }
    return buffer;
}

EventPlan LoopingMusic(SoundWriter& out, const std::string& name, double bar, int patternBars, int loopBars,
                       int rootOffset, bool drums, Wave lead)
{
    EventPlan music;
    music.name = name;
    TrackPlan track;
    track.file = out.Write("music/" + name + ".wav", GroovePattern(bar, patternBars, rootOffset, drums, lead));
    track.repeat = true;
    music.tracks.push_back(track);
    music.lengthMs = static_cast<int>(std::lround(bar * loopBars));
    music.loopStartMs = 0;
    music.loopEndMs = music.lengthMs;
    return music;
}

// A closing phrase: a chord played three times, then held out.
EventPlan Ending(SoundWriter& out, const std::string& name, int rootOffset, double hitMs)
{
    Buffer chord = Silence(hitMs);
    for (const int interval : {0, 4, 7, 12})
        AddTone(chord, 0.0, hitMs, NoteHz(kA2 + 12 + rootOffset + interval), 0.15f, Wave::Soft, 10.0, hitMs * 0.6);
    AddKick(chord, 0.0, 0.7f);
    EventPlan music;
    music.name = name;
    const std::string file = out.Write("music/" + name + ".wav", chord);
    for (int i = 0; i < 3; ++i)
    {
        TrackPlan track;
        track.file = file;
        track.startMs = static_cast<int>(i * hitMs);
        music.tracks.push_back(track);
    }
    return music;
}

void Music(SoundWriter& out, std::vector<EventPlan>& events)
{
    LayeredMusic(out, events);
    events.push_back(LoopingMusic(out, "BackgroundLoop", 1400.0, 2, 8, 0, true, Wave::Soft));
    events.push_back(LoopingMusic(out, "BackgroundAction", 1160.0, 2, 8, 0, true, Wave::Bright));
    events.push_back(LoopingMusic(out, "Background2", 2000.0, 1, 8, 3, true, Wave::Square));
    events.push_back(LoopingMusic(out, "BackgroundRace", 1500.0, 1, 8, 5, true, Wave::Bright));

    // The boss piece: a 6000 ms intro of three 2000 ms bars, held there (sustain) until
    // "Once" is 1, then a four-bar loop.
    EventPlan boss;
    boss.name = "BackgroundBoss";
    boss.extraParam = "Once";
    Buffer intro = Silence(2000.0);
    for (int b = 0; b < 4; ++b)
        AddTone(intro, b * 500.0, 450.0, NoteHz(kA2 - 12 + (b == 3 ? 1 : 0)), 0.45f, Wave::Soft);
    AddNoise(intro, 0.0, 400.0, 0.3f, 150.0, false);
    const std::string introFile = out.Write("music/BackgroundBoss_Intro.wav", intro);
    for (int i = 0; i < 3; ++i)
    {
        TrackPlan track;
        track.file = introFile;
        track.startMs = 2000 * i;
        boss.tracks.push_back(track);
    }
    TrackPlan body;
    body.file = out.Write("music/BackgroundBoss_Loop.wav", GroovePattern(2000.0, 1, 1, true, Wave::Square));
    body.startMs = 6000;
    body.repeat = true;
    boss.tracks.push_back(body);
    boss.sustainMs = 6000;
    boss.sustainSkipParam = "Once";
    boss.lengthMs = 14000;
    boss.loopStartMs = 6000;
    boss.loopEndMs = 14000;
    events.push_back(boss);

    events.push_back(Ending(out, "BackgroundEnd", 3, 2000.0));
    events.push_back(Ending(out, "BackgroundRaceEnd", 5, 1500.0));
    events.push_back(Ending(out, "BackgroundBossEnd", 0, 1000.0));
}

EventPlan Effect(SoundWriter& out, const std::string& name, const Buffer& buffer, bool spatial)
{
    EventPlan effect;
    effect.name = name;
    effect.spatial = spatial;
    TrackPlan track;
    track.file = out.Write("sfx/" + name + ".wav", buffer);
    effect.tracks.push_back(track);
    return effect;
}

void Effects(SoundWriter& out, std::vector<EventPlan>& events)
{
    EventPlan empty;
    empty.name = "Empty";
    empty.cutoff = false;
    empty.lengthMs = 0;
    events.push_back(empty);

    Buffer explosion = Silence(1200.0);
    AddNoise(explosion, 0.0, 1200.0, 0.9f, 300.0, false);
    AddKick(explosion, 0.0, 0.9f);
    events.push_back(Effect(out, "Explosion", explosion, true));

    Buffer boost = Silence(450.0);
    for (int i = 0; i < 6; ++i) AddTone(boost, i * 60.0, 120.0, NoteHz(69 + 2 * i), 0.25f, Wave::Bright, 3.0, 60.0);
    events.push_back(Effect(out, "BoostRing", boost, true));

    Buffer pass = Silence(300.0);
    AddTone(pass, 0.0, 150.0, NoteHz(81), 0.3f, Wave::Sine, 2.0, 80.0);
    AddTone(pass, 120.0, 180.0, NoteHz(88), 0.3f, Wave::Sine, 2.0, 120.0);
    events.push_back(Effect(out, "PassRing", pass, true));

    // A voice line as a tone phrase with a speech-like cadence: "enemy wave detected".
    Buffer voice = Silence(1000.0);
    const int syllables[7] = {64, 62, 60, 67, 64, 62, 57};
    for (int i = 0; i < 7; ++i)
        AddTone(voice, 40.0 + i * 130.0, 110.0, NoteHz(syllables[i]), 0.3f, Wave::Square, 8.0, 40.0);
    events.push_back(Effect(out, "VO-EnemyWaveDetected", voice, false));
}

// A looping effect: its bank loop spans the whole file.
EventPlan LoopingEffect(SoundWriter& out, const std::string& name, const Buffer& buffer, bool spatial)
{
    EventPlan effect = Effect(out, name, buffer, spatial);
    effect.lengthMs = static_cast<int>(std::lround(buffer.size() * 1000.0 / kRate));
    effect.loopStartMs = 0;
    effect.loopEndMs = effect.lengthMs;
    return effect;
}

// A rising or falling sweep of a bright tone over a bed of noise: engines and boosts.
Buffer Sweep(double ms, int fromMidi, int toMidi, float noise, Wave wave)
{
    Buffer buffer = Silence(ms);
    constexpr int STEPS = 12;
    for (int i = 0; i < STEPS; ++i)
    {
        const double note = fromMidi + (toMidi - fromMidi) * double(i) / (STEPS - 1);
        AddTone(buffer, i * ms / STEPS, ms / STEPS * 1.5, 440.0 * std::pow(2.0, (note - 69.0) / 12.0), 0.2f, wave, 5.0,
                ms / STEPS);
    }
    if (noise > 0.0f) AddNoise(buffer, 0.0, ms, noise, ms, false);
    return buffer;
}

// A voice line as a tone phrase with a speech-like cadence, one tone a syllable.
Buffer Phrase(const std::vector<int>& syllables)
{
    Buffer voice = Silence(140.0 * syllables.size() + 100.0);
    for (size_t i = 0; i < syllables.size(); ++i)
        AddTone(voice, 40.0 + i * 140.0, 120.0, NoteHz(syllables[i]), 0.3f, Wave::Square, 8.0, 40.0);
    return voice;
}

// The player ship's sounds: every event its code names (with the numbered variations it
// draws among) and the loops its sound objects name in their data.
void ShipEffects(SoundWriter& out, std::vector<EventPlan>& events)
{
    events.push_back(Effect(out, "FlyIn", Sweep(2500.0, 40, 64, 0.3f, Wave::Soft), false));
    events.push_back(LoopingEffect(out, "BoostRepeat", Sweep(1000.0, 52, 52, 0.35f, Wave::Bright), false));
    events.push_back(Effect(out, "RaceStart", Phrase({72, 72, 72, 84}), false));
    events.push_back(LoopingEffect(out, "FastFly", Sweep(1000.0, 57, 57, 0.4f, Wave::Soft), false));
    events.push_back(Effect(out, "Boost", Sweep(700.0, 48, 72, 0.4f, Wave::Bright), false));
    events.push_back(Effect(out, "BoostStop", Sweep(400.0, 64, 45, 0.2f, Wave::Soft), false));
    events.push_back(Effect(out, "EngineBoost", Sweep(500.0, 40, 55, 0.5f, Wave::Soft), true));
    events.push_back(LoopingEffect(out, "IdleEngine", Sweep(1000.0, 38, 38, 0.15f, Wave::Soft), true));
    events.push_back(LoopingEffect(out, "EngineLoop", Sweep(1000.0, 45, 45, 0.25f, Wave::Bright), true));

    Buffer lock = Silence(160.0);
    AddTone(lock, 0.0, 70.0, NoteHz(88), 0.25f, Wave::Sine, 2.0, 30.0);
    AddTone(lock, 80.0, 70.0, NoteHz(93), 0.25f, Wave::Sine, 2.0, 30.0);
    events.push_back(Effect(out, "Locking", lock, false));

    Buffer click = Silence(90.0);
    AddTone(click, 0.0, 80.0, NoteHz(79), 0.3f, Wave::Square, 1.0, 60.0);
    events.push_back(Effect(out, "WeaponSelect", click, false));

    Buffer alarm = Silence(800.0);
    AddTone(alarm, 0.0, 300.0, NoteHz(81), 0.25f, Wave::Square, 5.0, 40.0);
    AddTone(alarm, 400.0, 300.0, NoteHz(76), 0.25f, Wave::Square, 5.0, 40.0);
    events.push_back(LoopingEffect(out, "LowHealthAlarm", alarm, false));

    // The shield's hit and the hull's impact bangs: the code picks one of each set at random,
    // the first by its bare name, the others numbered from 1.
    constexpr int SHIELD_HITS = 3, BANGS = 18, EXPLOSIONS = 8;
    for (int v = 0; v < SHIELD_HITS; ++v)
    {
        Buffer hit = Silence(350.0);
        AddTone(hit, 0.0, 300.0, NoteHz(76 + 3 * v), 0.25f, Wave::Sine, 2.0, 250.0);
        AddNoise(hit, 0.0, 200.0, 0.2f, 60.0, true);
        events.push_back(Effect(out, "EnergyShield" + (v ? std::to_string(v) : std::string()), hit, true));
    }
    for (int v = 0; v < BANGS; ++v)
    {
        Buffer bang = Silence(300.0);
        AddKick(bang, 0.0, 0.6f + 0.02f * v);
        AddNoise(bang, 0.0, 250.0, 0.4f, 40.0 + 5.0 * v, v % 2 == 0);
        events.push_back(Effect(out, "Bang" + (v ? std::to_string(v) : std::string()), bang, true));
    }
    // "Explosion" itself is the shared one above; its numbered variations follow.
    for (int v = 1; v < EXPLOSIONS; ++v)
    {
        Buffer blast = Silence(1000.0 + 50.0 * v);
        AddNoise(blast, 0.0, 1000.0 + 50.0 * v, 0.8f, 200.0 + 30.0 * v, false);
        AddKick(blast, 0.0, 0.8f);
        events.push_back(Effect(out, "Explosion" + std::to_string(v), blast, true));
    }
    for (const char* name : {"CharacterExplosion", "HiveExplosion", "CoreSingularity"})
    {
        Buffer blast = Silence(2500.0);
        AddNoise(blast, 0.0, 2500.0, 0.9f, 700.0, false);
        AddKick(blast, 0.0, 1.0f);
        AddKick(blast, 300.0, 0.7f);
        events.push_back(Effect(out, name, blast, false));
    }

    // The scraping loops: a grinding noise, a steady hum, a wobbling tone.
    Buffer metal = Silence(2500.0);
    AddNoise(metal, 0.0, 2500.0, 0.35f, 100000.0, true);
    events.push_back(LoopingEffect(out, "ScrapeMetal", metal, true));
    events.push_back(LoopingEffect(out, "ScrapeLinear", Sweep(1000.0, 33, 33, 0.2f, Wave::Bright), true));
    events.push_back(LoopingEffect(out, "ScrapeWeird", Sweep(1000.0, 60, 48, 0.1f, Wave::Square), true));

    events.push_back(Effect(out, "VO-WarningHullDamage", Phrase({64, 62, 64, 60, 57}), false));
    events.push_back(Effect(out, "VO-WarningShieldsDeactivated", Phrase({64, 62, 67, 64, 60, 62, 57}), false));
    events.push_back(Effect(out, "VO-ShieldsAtFullPower", Phrase({60, 64, 67, 69, 72}), false));
}

// The player's guns: shots, travel voices and blasts, each variation the code draws among
// under its own number.
void GunSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer zap = Silence(140.0);
    AddTone(zap, 0.0, 130.0, NoteHz(84), 0.25f, Wave::Bright, 1.0, 110.0);
    AddNoise(zap, 0.0, 60.0, 0.15f, 20.0, true);
    events.push_back(Effect(out, "Laser", zap, true));
    events.push_back(Effect(out, "WeaponTravel", Sweep(250.0, 76, 70, 0.1f, Wave::Sine), true));
    events.push_back(Effect(out, "MagnetBullet", Sweep(400.0, 55, 62, 0.15f, Wave::Soft), true));
    events.push_back(Effect(out, "ShockWave", Sweep(350.0, 72, 50, 0.3f, Wave::Bright), true));

    constexpr int VARIATIONS = 2; // The shock-wave blast and the spread gun draw between two
    for (int v = 0; v < VARIATIONS; ++v)
    {
        const std::string number = v ? std::to_string(v) : std::string();
        Buffer blast = Silence(1400.0);
        AddKick(blast, 0.0, 0.9f);
        AddNoise(blast, 0.0, 1400.0, 0.7f, 350.0 + 100.0 * v, false);
        AddTone(blast, 0.0, 600.0, NoteHz(40 + 3 * v), 0.3f, Wave::Soft, 2.0, 500.0);
        events.push_back(Effect(out, "ShockwaveExplosion" + number, blast, true));
        Buffer volley = Silence(300.0);
        AddKick(volley, 0.0, 0.5f);
        AddNoise(volley, 0.0, 280.0, 0.5f, 50.0 + 20.0 * v, true);
        events.push_back(Effect(out, "ShotGun" + number, volley, true));
    }
}

// The chain lightning gun: one crackle for the shot and for each bolt's voice, which the
// bolt starts again whenever it ends, so a short file is enough.
void LightningSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer crackle = Silence(400.0);
    AddTone(crackle, 0.0, 400.0, NoteHz(40), 0.2f, Wave::Square, 2.0, 150.0);
    AddTone(crackle, 0.0, 250.0, NoteHz(88), 0.12f, Wave::Bright, 1.0, 120.0);
    for (int i = 0; i < 7; ++i) AddNoise(crackle, i * 55.0, 40.0, 0.45f - 0.04f * i, 12.0, true);
    events.push_back(Effect(out, "ChainLightning", crackle, true));
}

// The fork lightning gun's sounds: its shot, the crackling loop of its shots and zaps, and
// the voice line of a spend refused for want of energy.
void ForkLightningSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer shot = Sweep(450.0, 84, 60, 0.3f, Wave::Bright);
    AddNoise(shot, 0.0, 300.0, 0.5f, 80.0, true);
    events.push_back(Effect(out, "ForkShot", shot, true));

    Buffer crackle = Silence(600.0);
    AddNoise(crackle, 0.0, 600.0, 0.25f, 100000.0, true);
    for (int i = 0; i < 6; ++i)
        AddTone(crackle, i * 100.0, 60.0, NoteHz(76 + (i % 3) * 5), 0.12f, Wave::Square, 1.0, 30.0);
    events.push_back(LoopingEffect(out, "ForkLoop", crackle, true));

    events.push_back(Effect(out, "VO-NotEnoughEnergy", Phrase({60, 60, 64, 62, 57, 55}), false));
}

// The mission's sounds: the task text's typing, the countdown's spoken seconds (each clip
// padded to one second, as the countdown asks for its clip again every frame), the research
// and unlock voices and the waypoint's beacon.
void MissionSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer tick = Silence(100.0);
    AddTone(tick, 0.0, 25.0, NoteHz(96), 0.15f, Wave::Square, 1.0, 15.0);
    events.push_back(LoopingEffect(out, "Ticking", tick, false));

    for (int second = 0; second <= 11; ++second)
    {
        Buffer count = Silence(1000.0);
        AddTone(count, 0.0, 180.0, NoteHz(60 + second), 0.3f, Wave::Square, 8.0, 40.0);
        AddTone(count, 200.0, 160.0, NoteHz(64 + second), 0.25f, Wave::Square, 8.0, 40.0);
        events.push_back(Effect(out, "Countdown" + std::to_string(second), count, false));
    }

    events.push_back(Effect(out, "ResearchingSound", Sweep(2000.0, 60, 72, 0.1f, Wave::Soft), true));
    events.push_back(Effect(out, "WeaponUnlock", Sweep(2000.0, 48, 84, 0.2f, Wave::Bright), true));
    events.push_back(Effect(out, "WeaponUnlockEnd", Phrase({72, 76, 79, 84}), true));

    Buffer beacon = Silence(600.0);
    AddTone(beacon, 0.0, 200.0, NoteHz(84), 0.25f, Wave::Sine, 2.0, 150.0);
    AddTone(beacon, 250.0, 300.0, NoteHz(91), 0.2f, Wave::Sine, 2.0, 250.0);
    events.push_back(Effect(out, "WaypointBeacon", beacon, true));
}

// The special weapons: the singularity's hum in flight, its launch, and the field's whoosh.
void FieldWeaponSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    events.push_back(Effect(out, "Trigger", Sweep(600.0, 33, 33, 0.3f, Wave::Soft), true));
    Buffer launch = Silence(900.0);
    AddTone(launch, 0.0, 850.0, NoteHz(40), 0.35f, Wave::Sine, 5.0, 500.0);
    AddNoise(launch, 0.0, 600.0, 0.25f, 300.0, false);
    AddKick(launch, 0.0, 0.6f);
    events.push_back(Effect(out, "Singularity", launch, false));
    events.push_back(Effect(out, "TimeDilation", Sweep(1200.0, 76, 45, 0.35f, Wave::Soft), false));
}
} // namespace

// The homing launchers, the enemy bullet and the enemy missile.
void HomingSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer locking = Silence(180.0);
    AddTone(locking, 0.0, 90.0, NoteHz(84), 0.3f, Wave::Square, 2.0, 40.0);
    AddTone(locking, 90.0, 90.0, NoteHz(91), 0.3f, Wave::Square, 2.0, 40.0);
    events.push_back(Effect(out, "NebulusLocking", locking, false));
    events.push_back(Effect(out, "NebulusShoot", Sweep(400.0, 72, 48, 0.5f, Wave::Bright), true));
    events.push_back(LoopingEffect(out, "NebulusFly", Sweep(600.0, 55, 57, 0.3f, Wave::Bright), true));
    Buffer small = Silence(600.0);
    AddNoise(small, 0.0, 600.0, 0.6f, 150.0, true);
    AddKick(small, 0.0, 0.5f);
    events.push_back(Effect(out, "ExplosionSmall", small, true));
    for (int v = 0; v < 3; ++v)
    {
        Buffer hit = Silence(350.0);
        AddTone(hit, 0.0, 200.0, NoteHz(76 - 3 * v), 0.35f, Wave::Sine, 2.0, 90.0);
        AddNoise(hit, 0.0, 300.0, 0.3f, 80.0 + 20.0 * v, true);
        events.push_back(Effect(out, "HitByGreenBall" + (v ? std::to_string(v) : std::string()), hit, true));
    }
    events.push_back(Effect(out, "Suicide", Sweep(900.0, 79, 91, 0.2f, Wave::Square), true));
    events.push_back(Effect(out, "TurretShooting", Sweep(350.0, 60, 43, 0.4f, Wave::Bright), true));
}

// The final boss's beams: the hyper beam's hum while it is out (looping until the fade stops
// it), its charge-up and its fading end, and a charge-laser part's shot.
void BossBeamSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer hum = Silence(800.0);
    AddTone(hum, 0.0, 800.0, NoteHz(31), 0.3f, Wave::Square, 20.0, 20.0);
    AddTone(hum, 0.0, 800.0, NoteHz(43), 0.15f, Wave::Bright, 20.0, 20.0);
    AddNoise(hum, 0.0, 800.0, 0.12f, 100000.0, false);
    events.push_back(LoopingEffect(out, "BossHyperShoot", hum, true));
    events.push_back(Effect(out, "BossHyperCharge", Sweep(1500.0, 36, 72, 0.2f, Wave::Bright), true));
    events.push_back(Effect(out, "BossHyperEnd", Sweep(1200.0, 60, 30, 0.3f, Wave::Soft), true));
    Buffer shot = Sweep(500.0, 90, 55, 0.35f, Wave::Bright);
    AddKick(shot, 0.0, 0.5f);
    events.push_back(Effect(out, "BossLaserShoot", shot, true));
}

// The kamikaze's voice variations ("Suicide" itself is the missile's) and the portal opening.
void SpawnSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    for (int v = 1; v <= 3; ++v)
        events.push_back(
            Effect(out, "Suicide" + std::to_string(v), Sweep(900.0, 79 + 2 * v, 91 + 3 * v, 0.2f, Wave::Square), true));
    Buffer opening = Sweep(1600.0, 36, 60, 0.3f, Wave::Soft);
    AddNoise(opening, 0.0, 1400.0, 0.15f, 400.0, false);
    events.push_back(Effect(out, "PortalOpen", opening, true));
}

void FinalBossSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer scream = Sweep(1800.0, 70, 34, 0.45f, Wave::Bright);
    AddTone(scream, 0.0, 1800.0, NoteHz(37), 0.25f, Wave::Square, 40.0, 600.0);
    events.push_back(Effect(out, "BossScream", scream, true));
    events.push_back(Effect(out, "BossLaserCharge", Sweep(3000.0, 40, 84, 0.15f, Wave::Soft), true));
    Buffer burst = Sweep(700.0, 88, 60, 0.3f, Wave::Sine);
    AddNoise(burst, 0.0, 700.0, 0.3f, 200.0, true);
    events.push_back(Effect(out, "ShieldBreak", burst, true));
}

// The menu buttons: a short high blip when the highlight arrives, a brighter rising pair on confirm.
void MenuSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer select = Silence(90.0);
    AddTone(select, 0.0, 60.0, NoteHz(88), 0.2f, Wave::Sine, 2.0, 40.0);
    events.push_back(Effect(out, "UI_ButtonSelect", select, false));
    Buffer confirm = Silence(220.0);
    AddTone(confirm, 0.0, 90.0, NoteHz(79), 0.25f, Wave::Bright, 2.0, 60.0);
    AddTone(confirm, 90.0, 120.0, NoteHz(86), 0.25f, Wave::Bright, 2.0, 90.0);
    events.push_back(Effect(out, "UI_ButtonConfirm", confirm, false));
}

// The capture of a module: a rising shimmer, asked for again on every capturing update.
void TurretSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer shimmer = Sweep(1200.0, 60, 84, 0.2f, Wave::Soft);
    AddTone(shimmer, 0.0, 1200.0, NoteHz(72), 0.1f, Wave::Sine, 200.0, 200.0);
    events.push_back(Effect(out, "Conversion", shimmer, true));
}

// The level hazards: the bomb's beep, a blip in a loop whose timeline runs faster as
// "BeepTimer" (seconds since arming) nears the bomb model's 12 s fuse, and the environment
// laser's hum.
void HazardSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer blip = Silence(600.0);
    AddTone(blip, 0.0, 90.0, NoteHz(88), 0.35f, Wave::Square, 2.0, 30.0);
    EventPlan beep = LoopingEffect(out, "BombBeep", blip, true);
    beep.rateParam = "BeepTimer";
    beep.rateParamMax = 12.0f;
    beep.rateAtMax = 6.0f;
    events.push_back(beep);
    Buffer hum = Silence(1000.0);
    AddTone(hum, 0.0, 1000.0, NoteHz(38), 0.2f, Wave::Bright, 20.0, 20.0);
    AddTone(hum, 0.0, 1000.0, NoteHz(50), 0.1f, Wave::Sine, 20.0, 20.0);
    events.push_back(LoopingEffect(out, "EnvironmentLaser", hum, true));
}

// The swarm and the boundary: the swarm's buzzing loop, whose gain follows its "Volume"
// parameter (the share of its members alive), the boundary's alarm loop and the voice
// line warning the pilot off the edge of the play area.
void SwarmSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer buzz = Silence(1200.0);
    AddTone(buzz, 0.0, 1200.0, NoteHz(50), 0.25f, Wave::Bright, 30.0, 30.0);
    AddTone(buzz, 0.0, 1200.0, NoteHz(51), 0.2f, Wave::Square, 30.0, 30.0);
    AddNoise(buzz, 0.0, 1200.0, 0.15f, 100000.0, true);
    EventPlan swarm = LoopingEffect(out, "SwarmLoop", buzz, true);
    swarm.layers = {"Volume"};
    swarm.defaultOnLayer = "Volume";
    swarm.tracks[0].gainParam = "Volume";
    events.push_back(swarm);
    Buffer alarm = Silence(1000.0);
    AddTone(alarm, 0.0, 450.0, NoteHz(76), 0.3f, Wave::Square, 5.0, 5.0);
    AddTone(alarm, 500.0, 450.0, NoteHz(71), 0.3f, Wave::Square, 5.0, 5.0);
    events.push_back(LoopingEffect(out, "BoundaryWarning", alarm, false));
    events.push_back(Effect(out, "VO-WarningLeavingBoundary", Phrase({67, 64, 62, 64, 60, 62, 57, 55}), false));
}

// The shielded enemy's voice: a low armoured throb with a rising whine, asked for when it
// wakes and again in every update the ship is within its range, so it repeats while it fights.
void VanguardSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer throb = Silence(1100.0);
    AddTone(throb, 0.0, 1100.0, NoteHz(33), 0.3f, Wave::Square, 40.0, 300.0);
    AddTone(throb, 200.0, 800.0, NoteHz(57), 0.12f, Wave::Bright, 200.0, 200.0);
    AddNoise(throb, 0.0, 500.0, 0.1f, 200.0, false);
    events.push_back(Effect(out, "Vanguard", throb, true));
}

// The ray enemy: its call, a wavering falling whistle now and then, and its shot, a short
// bright zap heard from each projectile as it leaves.
void RaySounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer call = Sweep(700.0, 86, 70, 0.05f, Wave::Sine);
    AddTone(call, 0.0, 700.0, NoteHz(74), 0.12f, Wave::Soft, 60.0, 300.0);
    events.push_back(Effect(out, "Ray", call, true));
    Buffer zap = Sweep(160.0, 96, 72, 0.2f, Wave::Bright);
    AddNoise(zap, 0.0, 120.0, 0.2f, 40.0, true);
    events.push_back(Effect(out, "EnemyRayShoot", zap, true));
}

// The hive boss: its rumble as it rises, the EMP blast's crackle (asked for again on every
// frame of the blast), the barrage's thump and the beam volley's whine, the last two asked
// for on every frame of their attack.
void HiveBossSounds(SoundWriter& out, std::vector<EventPlan>& events)
{
    Buffer rumble = Sweep(2500.0, 28, 40, 0.35f, Wave::Square);
    AddNoise(rumble, 0.0, 2500.0, 0.2f, 1200.0, false);
    events.push_back(Effect(out, "HiveBoss", rumble, true));
    Buffer emp = Silence(400.0);
    AddNoise(emp, 0.0, 400.0, 0.3f, 150.0, true);
    AddTone(emp, 0.0, 300.0, NoteHz(45), 0.25f, Wave::Bright, 2.0, 150.0);
    events.push_back(Effect(out, "HiveBossEMP", emp, true));
    Buffer ball = Silence(300.0);
    AddKick(ball, 0.0, 0.45f);
    AddTone(ball, 0.0, 200.0, NoteHz(52), 0.2f, Wave::Soft, 2.0, 100.0);
    events.push_back(Effect(out, "HiveBossBall", ball, true));
    events.push_back(Effect(out, "HiveBossLaser", Sweep(600.0, 84, 72, 0.2f, Wave::Bright), true));
}

void GenerateSounds(const std::string& assetRoot)
{
    GameSrand(7);
    SoundWriter out(assetRoot);
    std::vector<EventPlan> events;
    Effects(out, events);
    Music(out, events);
    ShipEffects(out, events);
    GunSounds(out, events);
    LightningSounds(out, events);
    ForkLightningSounds(out, events);
    FieldWeaponSounds(out, events);
    MissionSounds(out, events);
    HomingSounds(out, events);
    BossBeamSounds(out, events);
    SpawnSounds(out, events);
    FinalBossSounds(out, events);
    MenuSounds(out, events);
    TurretSounds(out, events);
    HazardSounds(out, events);
    SwarmSounds(out, events);
    VanguardSounds(out, events);
    RaySounds(out, events);
    HiveBossSounds(out, events);
    out.WriteBank("Master.bank.json", events);
}
