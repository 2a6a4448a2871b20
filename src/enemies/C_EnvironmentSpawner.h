#pragma once
// C_EnvironmentSpawner: component type 73, key "EnvironmentSpawner" in data files. The
// settings of a scattering of copies of one prefab around its object, read and kept: it
// creates, moves and draws nothing. A "json" that fails the asset-name check is reported as a
// missing prefab and cleared; "maxcount" is bounded to 0..MAX_COPIES with one line.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_EnvironmentSpawner : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_EnvironmentSpawner;
    static constexpr int MAX_COPIES = 10000;

    void Load() override;

    Vec3 rangepos;              // "rangepos": half-extent per axis of the box copies go in
    float minrangescale = 0.0f; // "minrangescale": lower factor on the owner's scale
    float maxrangescale = 0.0f; // "maxrangescale": upper factor
    int maxcount = 0;           // "maxcount": copies
    std::string json;           // "json": prefab file name of the copies
};
