/*
 * Turns a JSON bank into events one at a time: ReadEvent builds each, and the list holds it as
 * shared and const. Within an event the parameters are read first, because tracks, conditions and
 * mappings name a parameter and store its index. The length is worked out last, since it depends
 * on the tracks and the loop. A bad value falls back to a default or drops only the part it
 * belongs to, usually with a warning. Only an unreadable document or a missing "events" object
 * fails the whole read.
 */
#include "platform/sound/SoundBankReader.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Console.h"
#include "core/JsonRead.h"

namespace
{
// A two-element number array such as "range": [0, 0.16].
bool ReadPair(const Json::Value& obj, const char* key, float& first, float& second, const std::string& what)
{
    // An absent pair and a malformed one both return false, but only the malformed one warns. The
    // numbers go through a and b first, so [3, "x"] leaves the caller's pair as it was instead of
    // half replaced.
    const Json::Value& pair = JsonMember(obj, key);
    if (pair.isNull()) return false;
    float a = first;
    float b = second;
    if (!pair.isArray() || pair.size() != 2 || !JsonToFloat(JsonElement(pair, 0), a, what) ||
        !JsonToFloat(JsonElement(pair, 1), b, what))
    {
        Console::Warning("Sound bank : " + JsonReadScope::Current() + " : " + what + " needs two numbers");
        return false;
    }
    first = a;
    second = b;
    return true;
}

// Looks up the parameter a mapping names; -1 (with a line) when the event lacks it.
int ParameterIndex(const SoundEvent& event, const Json::Value& obj, const std::string& what)
{
    std::string name;
    if (!ReadString(obj, "param", name)) return -1;
    const int index = event.FindParameter(name);
    if (index < 0)
    {
        Console::Warning("Sound bank : " + JsonReadScope::Current() + " : " + what + " names unknown parameter \"" +
                         name + "\"");
    }
    return index;
}

// The parameter index is stored last, so any early return hands back a condition whose parameter
// is still the default. When both keys are present, "atLeast" wins and "below" is not looked at.
SoundCondition ReadCondition(const SoundEvent& event, const Json::Value& obj, const std::string& what)
{
    SoundCondition condition;
    if (!obj.isObject()) return condition;
    const int index = ParameterIndex(event, obj, what);
    if (index < 0) return condition;
    float threshold = 0.0f;
    if (ReadFloat(obj, "atLeast", threshold)) condition.atLeast = true;
    else if (ReadFloat(obj, "below", threshold)) condition.atLeast = false;
    else
    {
        Console::Warning("Sound bank : " + JsonReadScope::Current() + " : " + what + " needs \"atLeast\" or \"below\"");
        return condition;
    }
    condition.parameter = index;
    condition.threshold = threshold;
    return condition;
}

// A mapping {"param", "range": [a, b], key: [x, y]} as a two-point curve.
int ReadMapping(const SoundEvent& event, const Json::Value& obj, const char* key, SoundCurve& curve,
                const std::string& what)
{
    if (!obj.isObject()) return -1;
    const int index = ParameterIndex(event, obj, what);
    if (index < 0) return -1;
    const SoundParameter& parameter = event.parameters[static_cast<size_t>(index)];
    // The parameter's whole span is the fallback input range. The result of reading "range" is
    // ignored on purpose: a missing or bad pair leaves this span in place, while a bad output pair
    // drops the mapping.
    float inA = parameter.minimum;
    float inB = parameter.maximum;
    ReadPair(obj, "range", inA, inB, what + " range");
    float outA = 1.0f;
    float outB = 1.0f;
    if (!ReadPair(obj, key, outA, outB, what + " " + key)) return -1;
    // Inputs must rise, so a falling range is turned round together with its outputs, which keeps
    // the same line. Range [10, 2] with outputs [500, 8000] becomes inputs {2, 10} and outputs
    // {8000, 500}: 10 still gives 500.
    if (inA > inB)
    {
        std::swap(inA, inB);
        std::swap(outA, outB);
    }
    curve.inputs = {inA, inB};
    curve.outputs = {outA, outB};
    return index;
}

// The order of the pushes fixes each parameter's index, which the tracks, mappings and conditions
// of this event store.
void ReadParameters(const Json::Value& obj, SoundEvent& event)
{
    if (!obj.isObject()) return;
    for (const std::string& name : obj.getMemberNames())
    {
        SoundParameter parameter;
        parameter.name = name;
        const Json::Value& p = obj[name];
        ReadFloat(p, "min", parameter.minimum);
        ReadFloat(p, "max", parameter.maximum);
        // Reversed limits are swapped before the default is clamped, since the clamp needs minimum
        // <= maximum. With min 5, max 1 and default 9 the range becomes 1 to 5 and the default 5;
        // with no default given it is the minimum, 1.
        if (parameter.maximum < parameter.minimum) std::swap(parameter.minimum, parameter.maximum);
        parameter.defaultValue = parameter.minimum;
        ReadFloat(p, "default", parameter.defaultValue);
        parameter.defaultValue = std::min(std::max(parameter.defaultValue, parameter.minimum), parameter.maximum);
        event.parameters.push_back(parameter);
    }
}

// Needs the event's parameters already read, because the gain parameter is looked up here. A track
// without a file is dropped, while one whose samples fail to load is kept with a null pointer.
void ReadTrack(const Json::Value& obj, SoundEvent& event, const SoundBankReader::SampleLoader& loader)
{
    SoundTrack track;
    if (!ReadString(obj, "file", track.file))
    {
        Console::Warning("Sound bank : " + JsonReadScope::Current() + " : event \"" + event.name +
                         "\" has a track without \"file\"");
        return;
    }
    ReadInt(obj, "start_ms", track.startMs);
    track.startMs = std::max(track.startMs, 0);
    ReadFloat(obj, "gain", track.gain);
    ReadBool(obj, "repeat", track.repeat);
    std::string gainParam;
    if (ReadString(obj, "gainParam", gainParam))
    {
        track.gainParameter = event.FindParameter(gainParam);
        if (track.gainParameter < 0)
        {
            Console::Warning("Sound bank : " + JsonReadScope::Current() + " : event \"" + event.name +
                             "\" track names unknown parameter \"" + gainParam + "\"");
        }
    }
    // An unknown name has left the index at -1, so the track plays without a gain curve. Otherwise
    // the starting curve is a straight ramp from 0 at the parameter's minimum to 1 at its maximum.
    if (track.gainParameter >= 0)
    {
        const SoundParameter& parameter = event.parameters[static_cast<size_t>(track.gainParameter)];
        track.gainCurve.inputs = {parameter.minimum, parameter.maximum};
        track.gainCurve.outputs = {0.0f, 1.0f};
        const Json::Value& points = JsonMember(obj, "gainCurve");
        if (points.isArray() && points.size() > 0)
        {
            SoundCurve curve;
            for (Json::ArrayIndex i = 0; i < points.size(); ++i)
            {
                float x = 0.0f;
                float y = 0.0f;
                const Json::Value& point = points[i];
                // One bad point discards the whole list and the ramp above stays. Equal
                // neighbouring inputs pass, so [0, 0], [5, 0], [5, 1] is accepted as a step at 5,
                // but an input below the one before it is not.
                if (!point.isArray() || point.size() != 2 || !JsonToFloat(point[0], x, "gainCurve") ||
                    !JsonToFloat(point[1], y, "gainCurve") || (!curve.inputs.empty() && x < curve.inputs.back()))
                {
                    Console::Warning("Sound bank : " + JsonReadScope::Current() + " : event \"" + event.name +
                                     "\" gainCurve needs [value, gain] points in rising order");
                    curve = SoundCurve();
                    break;
                }
                curve.inputs.push_back(x);
                curve.outputs.push_back(y);
            }
            if (!curve.inputs.empty()) track.gainCurve = curve;
        }
    }
    track.samples = loader(track.file);
    event.tracks.push_back(std::move(track));
}

// The end of the last non-repeating track, in ms. A late start plus its file's length may
// pass the end of the int timeline: such a track ends there.
int TracksEndMs(const SoundEvent& event)
{
    long long end = 0;
    for (const SoundTrack& track : event.tracks)
    {
        // A repeating track has no end of its own and one without samples adds no time. The rate
        // test also guards the division below.
        if (track.repeat || !track.samples || track.samples->sampleRate <= 0) continue;
        // Part of a millisecond counts as a whole one, so the last frames are not cut off. At
        // 44100 Hz, 22051 frames last 500.02 ms and count as 501; with a start at 100 the track
        // ends at 601.
        const double ms = 1000.0 * static_cast<double>(track.samples->FrameCount()) / track.samples->sampleRate;
        end = std::max(end, track.startMs + static_cast<long long>(std::ceil(ms)));
    }
    return static_cast<int>(std::min<long long>(end, std::numeric_limits<int>::max()));
}

// Never returns null: an entry that is not an object still becomes an event with its name and
// default values, so looking it up by name succeeds.
std::shared_ptr<const SoundEvent> ReadEvent(const std::string& name, const Json::Value& obj,
                                            const SoundBankReader::SampleLoader& loader)
{
    auto event = std::make_shared<SoundEvent>();
    event->name = name;
    if (!obj.isObject())
    {
        Console::Warning("Sound bank : " + JsonReadScope::Current() + " : event \"" + name + "\" is not an object");
        return event;
    }
    const std::string what = "event \"" + name + "\"";
    ReadFloat(obj, "volume", event->volume);
    event->volume = std::max(event->volume, 0.0f);
    ReadParameters(JsonMember(obj, "parameters"), *event);

    const Json::Value& tracks = JsonMember(obj, "tracks");
    for (Json::ArrayIndex i = 0; tracks.isArray() && i < tracks.size(); ++i) ReadTrack(tracks[i], *event, loader);

    const Json::Value& loop = JsonMember(obj, "loop");
    if (loop.isObject())
    {
        int start = 0;
        int end = 0;
        ReadInt(loop, "start_ms", start);
        ReadInt(loop, "end_ms", end);
        // A missing "end_ms" stays 0 and fails this test too, so a loop always has a length above
        // zero. The condition is read only for a loop that is kept.
        if (start >= 0 && end > start)
        {
            event->hasLoop = true;
            event->loopStartMs = start;
            event->loopEndMs = end;
            event->loopWhile = ReadCondition(*event, JsonMember(loop, "while"), what + " loop condition");
        }
        else
        {
            Console::Warning("Sound bank : " + JsonReadScope::Current() + " : " + what +
                             " loop needs 0 <= start_ms < end_ms");
        }
    }

    const Json::Value& sustain = JsonMember(obj, "sustain");
    if (sustain.isObject())
    {
        // A missing or negative position leaves the event without this sustain point, and the skip
        // condition is then not read.
        int at = -1;
        if (ReadInt(sustain, "at_ms", at) && at >= 0)
        {
            event->sustainMs = at;
            event->sustainSkip = ReadCondition(*event, JsonMember(sustain, "skipWhen"), what + " sustain condition");
        }
    }

    SoundCurve lowpassHz;
    event->lowpassParameter = ReadMapping(*event, JsonMember(obj, "lowpass"), "hz", lowpassHz, what + " lowpass");
    if (event->lowpassParameter >= 0)
    {
        // Cut-off sweeps sound even on a log scale of frequency.
        event->lowpassLogHz.inputs = lowpassHz.inputs;
        // The floor of 10 Hz keeps zero and negative values out of the logarithm. In log2 the
        // midpoint of 100 and 10000 Hz is 1000 Hz, where a linear one would be 5050.
        for (const float hz : lowpassHz.outputs) event->lowpassLogHz.outputs.push_back(std::log2(std::max(hz, 10.0f)));
    }
    event->rateParameter = ReadMapping(*event, JsonMember(obj, "rate"), "rate", event->rateCurve, what + " rate");

    const Json::Value& spatial = JsonMember(obj, "spatial");
    if (spatial.isObject())
    {
        // An object switches spatial sound on by its mere presence and may set the distances; a
        // plain true or false sets the switch alone.
        event->spatial = true;
        ReadFloat(spatial, "minDistance", event->minDistance);
        ReadFloat(spatial, "maxDistance", event->maxDistance);
    }
    else if (spatial.isBool())
    {
        event->spatial = spatial.asBool();
    }

    // The derived length is the fallback for "length_ms", which may be shorter or longer than the
    // tracks but never ends before the loop does. With tracks ending at 1500 and a loop at 2000
    // the length is 2000; a "length_ms" of 1000 is raised back to 2000, yet without the loop it
    // would stand.
    event->lengthMs = std::max(TracksEndMs(*event), event->hasLoop ? event->loopEndMs : 0);
    if (ReadInt(obj, "length_ms", event->lengthMs)) event->lengthMs = std::max(event->lengthMs, 0);
    if (event->hasLoop && event->loopEndMs > event->lengthMs) event->lengthMs = event->loopEndMs;
    return event;
}
} // namespace

// Events are appended to what the caller's list already holds, and a false return leaves the list
// untouched. An empty "events" object is a valid bank with no events.
bool SoundBankReader::Read(const std::string& path, const SampleLoader& loader,
                           std::vector<std::shared_ptr<const SoundEvent>>& events)
{
    Json::Value root;
    if (!ReadJsonDocument(path, root, false)) return false;
    const Json::Value& list = JsonMember(root, "events");
    if (!list.isObject())
    {
        Console::Error("Error | Sound bank : " + path + " has no \"events\" object");
        return false;
    }
    // Must outlive the loop, because the warnings printed while reading events ask
    // JsonReadScope::Current() for their context.
    JsonReadScope scope(path);
    for (const std::string& name : list.getMemberNames()) events.push_back(ReadEvent(name, list[name], loader));
    return true;
}
