#pragma once
// C_Transfer: component type 55, key "Transfer" in data files. A stream of the owner's
// C_TransformInstance records, each with its trail, from startPosition towards endPosition
// (towards startPosition while reverse is set). While emit is set each free record starts at
// startPosition with a chance of 1 in 50 per update, in a random direction, then turns half a
// unit per update towards its target and moves 125 units per update (not per second); it
// goes out within about 173 units of the target. Clearing emit lets the travelling ones
// finish. Nothing moves while the game is paused. Initialize hides every record; the mission's
// defend tasks set the end points and the flags, then call it. Only as many records as both
// the instance list and the direction list hold take part.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_Transfer : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Transfer;

    void Load() override;
    void Initialize() override; // emit and reverse off, every record hidden at scale 5
    void Update(float dt) override;

    bool emit = false;            // The stream runs
    bool reverse = false;         // It flows back towards startPosition
    Vec3 startPosition;           // "startPosition": where the stream leaves
    Vec3 endPosition;             // "endPosition": where it flows to, the ship in the missions
    std::vector<Vec3> directions; // Unit heading per instance record

private:
    void Steer(int record);
    void Emit(int record);
};
