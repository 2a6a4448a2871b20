#pragma once
// ShipMarkers: the two pointers of the HUD. The target markers mark enemies in view, one
// more per frame, and follow them while they stay within lockRange; the navigation arrows
// point at what the current task asks for while the player has control.
//
// The part holds the marked targets; the marker object, the arrows and the ship's object
// come in through ShipMarkerObjects at every call.
#include <array>
#include <vector>

#include "core/MathTypes.h"

// A target shown by the target markers.
struct LockedTarget
{
    int object = -1;   // Object index
    int instance = -1; // Instance record of that object, -1 for the object itself
};

// The objects the markers and arrows work on; object indices, -1 for none.
struct ShipMarkerObjects
{
    static constexpr int NAV_MARKS = 8;
    int ship = -1;                       // The ship's own object
    int targetMarker = -1;               // "TargetUI": one instance record per marker
    int navArrow = -1;                   // "Character_NavArrow", the large arrow
    std::array<int, NAV_MARKS> navMarks; // "Character_NavArrow_S" and seven clones, in sector order
};

class ShipMarkers
{
public:
    // Moves each marker onto its target and drops targets out of lockRange, switches off the
    // markers past the list's end, then ScanForTargets. A dropped target's successor takes
    // over its marker at once. The markers ease per frame.
    void UpdateTargetMarkers(const ShipMarkerObjects& ship);
    // Marks at most one new "Enemy" object or swarm member in view; drops the ones gone from
    // view or from play. Nothing while positional voices are muted.
    void ScanForTargets(const ShipMarkerObjects& ship);
    // Hides every arrow, then, with hasControl, shows those the current task needs: the large
    // arrow for a goal point, sector arrows for kill and convert targets.
    void UpdateNavArrows(const ShipMarkerObjects& ship, bool hasControl);
    // Shows the sector arrow of a world point around the ship's nose and turns it towards
    // the point; none when the point is the ship's position or lies in no sector.
    static void PointNavArrow(const ShipMarkerObjects& ship, const Vec3& point);

    float lockRange = 50000.0f;              // Distance limit of the target markers
    int targetMarkerCount = 100;             // Instances of the target marker object
    std::vector<LockedTarget> lockedTargets; // Targets shown by the target markers
    std::vector<int> markerSlots;            // targetMarkerCount zero entries from Initialize
};
