#pragma once
// JsonWrite: what a component's Serialize builds, for the developer editor. Under the
// changed-only rule a key is left out when its value equals the prototype's (the prefab's
// value, read the way Load reads it, so a key the prefab lacks stands for its default): reals
// compare as integers after multiplying by 10000 and truncating, arrays element by element,
// everything else exactly.
#include <json/value.h>

#include "core/MathTypes.h"

// [x, y, z] as reals.
Json::Value Vec3ToJson(const Vec3& v);
// Whether value equals reference under the changed-only rule.
bool SameAsPrototype(const Json::Value& value, const Json::Value& reference);
// Removes every member of out equal to reference's member of the same key.
void DropUnchanged(Json::Value& out, const Json::Value& reference);
