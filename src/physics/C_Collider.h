#pragma once
// C_Collider: component type 49, key "Collider". Makes an object solid: its collision shapes
// in world space, its collision tag, the tags it is tested against (its versus group), the
// contacts recorded this frame and a disabled switch.
//
// Entry 0 of the shape list is the bounding sphere; entry 1, when present, the detail shape
// ("shapetype" 0 a box, 1 a second sphere, 2 the collision model's triangle mesh). The list
// is built at the first PostInitialize only. Every frame the Update pass refreshes the shapes
// from the owner's transform and mesh bounds and, unless disabled, tests the colliders and
// instanced colliders filed in the same octree node under each versus tag; each pair that
// overlaps pushes both rigid bodies apart and records a contact on both sides. A pair is
// handled from each side whose versus group names the other's tag.
//
// A pair is skipped (no push, no contact) when either object lacks its rigid body, when the
// partner's object is inactive or pending destruction, when a partner instance is not live
// (active and not pending) and when the partner is disabled. The contact recorded for a pair
// is the recorder's own push-out: the pair test's push, negated when this collider's box
// decided the contact. A "shapetype" other than 0, 1, 2, or a mesh with no collision model
// to copy, adds no detail shape and prints one "PHYSICS:" line. An owner without a mesh gets a
// unit sphere and box at its transform; without a transform the shapes are left as they are.
//
// Contacts live about one frame: the player ship empties them once per frame (through
// CollisionManager::ClearContacts). Weapons, hazards and enemies record their own hits
// with AddContact.
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "physics/CollisionManager.h"
#include "physics/Shape.h"

// Who recorded a contact.
enum ContactState : int
{
    CONTACT_HIT = 0,       // A weapon's shot or beam
    CONTACT_EXPLOSION = 1, // The environment bomb, a suicide enemy's impact
    CONTACT_COLLISION = 2, // The pair tests, and every later contact for the same object in a frame
};

struct ColliderContact
{
    int state = CONTACT_COLLISION;
    Vec3 vector; // Pair tests: the push-out of the map's owner; other recorders: their own vector
};

using ContactMap = std::map<int, std::vector<ColliderContact>>; // By the other object's index

class C_Collider : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Collider;

    void PostInitialize() override;
    void Update(float dt) override;
    void Unload() override;
    Json::Value Serialize(bool onlyChanged) override;

    // Recomputes every shape in world space from the owner's transform and mesh bounds.
    void UpdateShapes();
    // Rebuilds the owner's model matrix and takes its normalised columns as the axes.
    void UpdateAxes();
    // Turns the owner about y by degrees and updates the axes at once.
    void AddYaw(float degrees);
    // The first contact for an object in a frame keeps its state; later ones get state 2.
    void AddContact(int other, const Vec3& vector, int state);
    // This frame's pair tests and responses.
    void TestPairs();
    // Adds the comma-separated tags of text to versusGroup, each unless present; the group
    // holds at most 32 tags (one line when more are named).
    void AddVersusTags(const std::string& text);

    std::vector<ShapeEntry> shapes; // 0 = bounding sphere, 1 = detailed shape
    std::vector<int> shapeTypes;    // "shapetype", one appended per PostInitialize
    Vec4 axisX = Vec4(0, 0, 0, 1);  // Owner's model-matrix columns, normalised
    Vec4 axisY = Vec4(0, 0, 0, 1);
    Vec4 axisZ = Vec4(0, 0, 0, 1);
    int collisionTag = TAG_MAINSHIP;    // "collisiontag"
    std::vector<int> versusGroup;       // "versusgroup": tags tested, no duplicates, in order added
    ContactMap contacts;                // Recorded this frame
    int weaponOwner = 2;                // "WeaponOwner": copied by the object's weapons
    std::vector<int> weaponTargetKinds; // Tags the object's weapons hit; filled by others
    int octreeNode = NO_OCTREE_NODE;    // Written by the octree refiling
    bool disabled = false;              // No pair tests of its own, and skipped by everyone else's
    bool shapesBuilt = false;
};
