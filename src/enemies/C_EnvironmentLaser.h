#pragma once
// C_EnvironmentLaser: component type 0, key "EnvironmentLaser" in data files. A level hazard:
// the emitter object travels a closed list of legs and carries a red beam that hurts every
// active enemy (tag 2) and then the ship (tag 0) it crosses, once per frame whatever the
// frame's length; the ship also gets a contact for its own hit effects. Two glowing spheres
// mark the beam's ends.
//
// Load reads the legs (always at least one; "WayPointNum" bounded to 0..MAX_WAYPOINTS with a
// line) and makes the two supports from "LaserSupport.json". PostInitialize makes the beam
// from "Environment_Laser.json" with immediate initialisation, leaving the level manager's
// InitOnSpawn as it found it; a later start keeps the beam it made. The meshes have asked
// for their models by the time their names are set here, so the prefabs name the same
// models ("sphere.obj", "Cylinder.obj").
// All motion runs in the late update and stands still while paused. Each leg's direction is
// in the emitter's own frame and not normalised; a leg ends on the first frame the beam is
// its distance or more from where the leg began. The step is scaled twice by the global time
// scale: once directly and once through the smaller of it and the beam body's own time scale.
#include <array>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct LaserWaypoint
{
    float distance = 0.0f; // Length of the leg, measured on the beam's position, world units
    Vec3 moveDirection;    // Emitter-local direction; its length scales the speed
};

// The beam as a segment this frame, and the emitter's x axis for a push with no side.
struct BeamLine
{
    Vec3 start;
    Vec3 axis; // Unit
    float length = 0.0f;
    Vec3 side;
};

class C_EnvironmentLaser : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_EnvironmentLaser;
    static constexpr int MAX_WAYPOINTS = 256;

    void Load() override;
    void PostInitialize() override;
    void LateUpdate(float dt) override;
    void Unload() override;

    int beamObject = -1;                       // The beam, made at the first PostInitialize
    Vec3 displacement;                         // The emitter's move in the last frame
    Vec3 segmentStart;                         // Beam position where the current leg began
    float Speed = 0.0f;                        // "Speed": units per second along a leg
    float Damage = 5.0f;                       // "Damage": health per frame to each object crossed
    float KnockBackMag = 50.0f;                // "KnockBackMag": kept with the settings only
    int WayPointNum = 0;                       // "WayPointNum": legs read
    int currentWaypoint = 0;                   // Index of the current leg
    std::array<int, 2> supportObjects{-1, -1}; // The spheres at the beam's ends
    std::vector<LaserWaypoint> waypoints;      // The legs; never empty after Load
    float beamOffset = 0.0f;                   // Beam box's x half size: the beam sits this far along the emitter's x

private:
    void ReadWaypoint(int i, LaserWaypoint& waypoint);
    void MakeSupports();
    void PlaceBeam();
    void DamageAlongBeam(const BeamLine& line, int tag);
};
