#pragma once
// C_Ambient: component type 57, key "Ambient". A large field of big, flat, tinted objects
// around the owner that drift into view and fade with distance, giving empty space depth
// and colour. It draws nothing itself: one archetype object, made from the prefab json +
// ".json" (name json + " Ambient", tag "dontsave"), holds a C_TransformInstance and a
// C_ColorInstance with one record per field object, and its own visual components draw them.
//
// Load instantiates the archetype with InitOnSpawn cleared and gives both record lists
// maxcount; a "maxcount" in the archetype's own entries wins for that list. While InitOnSpawn
// is set (a level running, or an emitter loaded earlier in the pass) it then runs the
// archetype's immediate steps itself, so the archetype loads once with its final counts
// whichever way the flag stands. A second Load in the same level keeps the archetype.
// Initialize scatters, sizes, turns and tints the records; Update (owner active, game not
// paused) moves records farther than radius onto the sphere of that radius and sets each
// alpha from its distance: 0 at the owner, 1/3 at half the radius, 0 at the radius.
// Only the first min(transform records, colour records) records take part. A missing
// archetype prefab has the loader's "not found" line; one without either record list gets
// one line; both leave the field inert, as does an owner without a C_Transform.
#include <cstddef>
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct InstanceColor;
struct InstanceTransform;

// The two tints of a level's field; records take one or the other at random.
struct AmbientTints
{
    Vec3 a; // Taken on an odd draw
    Vec3 b; // Taken on an even draw
};
// The tints of a level file ("MainMenu.json" and unknown files: white).
AmbientTints AmbientLevelTints(const std::string& levelFile);

// sin(distance / radius x pi) / 3; 0 for a radius that is not positive and for a distance
// that is not finite, so no NaN reaches a draw.
float AmbientAlpha(float distance, float radius);

// A point farther than radius from centre moves onto the sphere of that radius around it,
// along a direction of three draws in (-1, 1), x then y then z, made unit length (a zero
// direction puts it on the centre). True when it moved; no draw when it did not.
bool RecycleOntoSphere(Vec3& position, const Vec3& centre, float radius);

class C_Ambient : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Ambient;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    // Writes "maxcount" and "radius".
    Json::Value Serialize(bool onlyChanged) override;

    int maxcount = 150;             // Field objects; "maxcount", bounded like instance counts
    float radius = 20000.0f;        // Scatter half-extent, recycle distance and fade range; "radius"
    std::string json = "Spacedust"; // Archetype prefab without ".json"; "json"
    int fieldObject = -1;           // The archetype object's index; -1 before Load
    Vec3 tintA{1.0f, 1.0f, 1.0f};   // The level's first tint
    Vec3 tintB{1.0f, 1.0f, 1.0f};   // The level's second tint

private:
    void InstantiateArchetype();
    void GiveCounts(); // maxcount to both record lists, before their own Load
    // The records both lists hold and the owner's position, for one call; count 0 when the
    // field is inert (a list or the owner's C_Transform missing).
    struct FieldRecords
    {
        InstanceTransform* records = nullptr;
        InstanceColor* colors = nullptr;
        size_t count = 0;
        Vec3 centre;
    };
    FieldRecords Field() const;
};
