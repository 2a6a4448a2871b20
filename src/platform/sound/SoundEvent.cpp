/*
 * Evaluates the plain data of a sound event for the mixer: parameter ranges, conditions and
 * curves, plus the lookup from a parameter's name to the index the other types use.
 */
#include "platform/sound/SoundEvent.h"

#include <algorithm>

float SoundParameter::Clamp(float value) const
{
    if (!(value == value)) return defaultValue; // NaN keeps the event playable
    return std::min(std::max(value, minimum), maximum);
}

bool SoundCondition::Holds(const std::vector<float>& values) const
{
    // An unset condition does not hold, so callers for which unset means yes test IsSet first.
    if (parameter < 0 || parameter >= static_cast<int>(values.size())) return false;
    const float value = values[static_cast<size_t>(parameter)];
    return atLeast ? value >= threshold : value < threshold;
}

float SoundCurve::Evaluate(float input) const
{
    if (inputs.empty()) return input;
    if (input <= inputs.front()) return outputs.front();
    if (input >= inputs.back()) return outputs.back();
    for (size_t i = 1; i < inputs.size(); ++i)
    {
        if (input <= inputs[i])
        {
            const float span = inputs[i] - inputs[i - 1];
            // With inputs 0 and 10, an input of 4 gives t = 0.4.
            const float t = span > 0.0f ? (input - inputs[i - 1]) / span : 1.0f;
            return outputs[i - 1] + (outputs[i] - outputs[i - 1]) * t;
        }
    }
    // A NaN input fails the comparisons above and ends here.
    return outputs.back();
}

int SoundEvent::FindParameter(const std::string& parameterName) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    }
    return -1;
}
