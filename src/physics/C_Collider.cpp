/*
 * Builds an object's collision shapes from its settings, keeps them in world space and tests them
 * against the partners filed in the same octree node. PostInitialize registers the collider with
 * the CollisionManager and puts a bounding sphere at shapes[0], which the later pair tests rely
 * on, with any detail shape behind it. Each unpaused Update of a live object places the shapes
 * first and then, unless the collider is disabled, walks the versus tags. A hit between two
 * colliders passes from the narrow phase to the response, which receives both bodies' forces, and
 * ends as a contact on both sides.
 */
#include "physics/C_Collider.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionResponse.h"
#include "physics/NarrowPhase.h"

namespace
{
// Far more tags than the vocabulary has; a versus text of thousands of different numbers
// would otherwise make every further tag a long search and every pair walk longer.
constexpr size_t MAX_VERSUS_TAGS = 32;

// Falls back to the owner's number when the object cannot be found, so a warning can still be
// traced to something.
std::string OwnerName(int owner)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* object = om ? om->GetObject(owner) : nullptr;
    return object ? object->name : std::to_string(owner);
}

// One "PHYSICS:" line about the collider's "shapetype" of the owner.
void ReportShapeType(int owner, int shapeType, const std::string& what)
{
    Console::Warning("PHYSICS: \"" + OwnerName(owner) + "\" Collider \"shapetype\" " + std::to_string(shapeType) + " " +
                     what);
}

C_Transform* TransformOf(int owner)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
}

// The bounds of the owner's mesh, else of its blended mesh, else the defaults.
MeshBounds BoundsOf(int owner)
{
    MeshBounds bounds;
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return bounds;
    // A generic lambda, because the two mesh components are different types that share these field
    // names.
    const auto take = [&bounds](const auto& mesh) {
        bounds.boundCentre = mesh.boundCentre;
        bounds.boundRadius = mesh.boundRadius;
        bounds.boxCentre = mesh.boxCentre;
        bounds.halfExtents = mesh.halfExtents;
    };
    if (const C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner)) take(*mesh);
    else if (const C_MeshAlpha* alpha = om->GetComponentOf<C_MeshAlpha>(owner)) take(*alpha);
    return bounds;
}

// The collision model of the owner: its mesh's collision model, else its blended mesh's
// model. Null, with a line, when there is none to copy.
const Scene* CollisionModelOf(int owner)
{
    ObjectManager* om = ObjectManager::Instance();
    const Renderer* renderer = Renderer::Instance();
    const C_Mesh* mesh = om ? om->GetComponentOf<C_Mesh>(owner) : nullptr;
    // The blended mesh is looked up only when there is no C_Mesh. A C_Mesh whose index names no
    // model therefore ends in the warning below and does not fall through to the other component.
    const C_MeshAlpha* alpha = om && !mesh ? om->GetComponentOf<C_MeshAlpha>(owner) : nullptr;
    if (!mesh && !alpha)
    {
        ReportShapeType(owner, SHAPE_MESH, "needs a Mesh or a MeshAlpha, no mesh shape");
        return nullptr;
    }
    const int index = mesh ? mesh->collisionModelIndex : alpha->modelIndex;
    const Scene* model = renderer ? renderer->Model(index) : nullptr;
    if (!model)
    {
        ReportShapeType(
            owner, SHAPE_MESH,
            std::string(mesh ? "needs a model: Mesh \"collisionmesh\" " : "needs a model: MeshAlpha \"mesh\" ") +
                std::to_string(index) + " names none, no mesh shape");
    }
    return model;
}

// The points are handed on in the model's order, so the triangle indices stay valid without any
// renumbering.
std::unique_ptr<ShapeMesh> MeshShapeOf(const Scene& model)
{
    std::vector<ShapeTriangle> triangles;
    triangles.reserve(model.triangles.size());
    for (const SceneTriangle& t : model.triangles) triangles.push_back({t.i0, t.i1, t.i2});
    return std::make_unique<ShapeMesh>(model.points, std::move(triangles));
}

// The shapes added here have no place in the world until UpdateShapes runs. When no model is found
// for a mesh, the list stays as it was and the collider works with its bounding sphere alone.
void AppendDetailShape(std::vector<ShapeEntry>& shapes, int shapeType, int owner)
{
    switch (shapeType)
    {
    case SHAPE_OBB: shapes.emplace_back(std::make_unique<ShapeOBB>()); return;
    case SHAPE_SPHERE: shapes.emplace_back(std::make_unique<ShapeSphere>()); return;
    case SHAPE_MESH:
        if (const Scene* model = CollisionModelOf(owner)) shapes.emplace_back(MeshShapeOf(*model));
        return;
    default: return; // Other values add no shape
    }
}

// One piece of a versus-group text as the runtime's atoi reads it (leading blanks, a sign,
// the digits up to the first other character, 0 without digits), clamped to int range.
int VersusTag(const std::string& piece)
{
    // " -1x" gives -1 and "abc" gives 0. strtol stops at the limits of long, which can be wider
    // than int, so the clamp is needed before the cast: 99999999999 becomes INT_MAX.
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp(value, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
}

// This collider against another collider and both bodies: the narrow phase, the response and
// the contacts on both sides.
void CollidePair(C_Collider& self, C_RigidBody& body, C_Collider& other, C_RigidBody& otherBody)
{
    // Both colliders must have a sphere at shapes[0], since its centre is read without a check
    // once the pair test reports a hit.
    bool meshContact = false;
    Vec3 push;
    if (!TestColliderPair(self, other, meshContact, push)) return;
    ApplyResponse(push, meshContact, {body.force, body.mass, self.shapes[0].Sphere()->Centre()},
                  {otherBody.force, otherBody.mass, other.shapes[0].Sphere()->Centre()});
    // When this collider's box decided the contact, the pair test gave the other's push.
    if (!meshContact && DetailEntry(self.shapes)->kind == SHAPE_OBB) push = -push;
    // The two sides store opposite vectors. Any flip above comes after ApplyResponse, which has to
    // see the push as the pair test returned it.
    self.AddContact(other.owner, push, CONTACT_COLLISION);
    other.AddContact(self.owner, -push, CONTACT_COLLISION);
}
} // namespace

void C_Collider::PostInitialize()
{
    std::string versusText;
    if (!config.isNull())
    {
        ReadInt(config, "collisiontag", collisionTag);
        ReadString(config, "versusgroup", versusText);
        ReadInt(config, "WeaponOwner", weaponOwner);
        int shapeType = 0;
        // 0 is a valid shape type, so the return value of ReadInt, and not the number, decides
        // whether a type was given.
        if (ReadInt(config, "shapetype", shapeType))
        {
            if (shapeType == SHAPE_OBB || shapeType == SHAPE_SPHERE || shapeType == SHAPE_MESH)
                shapeTypes.push_back(shapeType);
            else ReportShapeType(owner, shapeType, "must be 0, 1 or 2, no detail shape");
        }
    }
    if (CollisionManager* cm = CollisionManager::Instance()) cm->AddCollider(*this, collisionTag);
    // Tags already in the group are skipped, so running this again with the same text adds
    // nothing.
    AddVersusTags(versusText);
    // Keeps a repeated call from adding a second set of shapes; Unload lowers the flag so that the
    // next call builds them anew.
    if (!shapesBuilt)
    {
        // The sphere has to go in first: TestPairs and CollidePair take shapes[0] as the bounding
        // sphere.
        shapes.emplace_back(std::make_unique<ShapeSphere>());
        for (const int shapeType : shapeTypes) AppendDetailShape(shapes, shapeType, owner);
        shapesBuilt = true;
    }
    // UpdateAxes also rebuilds the transform's model matrix, and UpdateShapes places the sphere
    // with that matrix, so this call comes first.
    UpdateAxes();
    UpdateShapes();
}

void C_Collider::Update(float dt)
{
    (void)dt;
    if (RunState::Paused()) return;
    const GameObject* object = Owner();
    if (!object || !object->active || object->pendingDestroy) return;
    // A disabled collider still follows its object, so its shapes are in place as soon as it is
    // enabled again.
    UpdateShapes();
    if (!disabled) TestPairs();
}

void C_Collider::Unload()
{
    // Pointers obtained from Sphere(), Box() or Mesh() must not be kept across this call, because
    // the entries own the shapes.
    shapes.clear();
    shapesBuilt = false;
}

Json::Value C_Collider::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["collisiontag"] = collisionTag;
    if (!shapeTypes.empty()) out["shapetype"] = shapeTypes.front();
    out["versusgroupsize"] = static_cast<Json::UInt>(versusGroup.size());
    std::string text;
    // Joins the tags in the form AddVersusTags splits again: 1 and -1 become "1,-1".
    for (const int tag : versusGroup)
    {
        if (!text.empty()) text += ',';
        text += std::to_string(tag);
    }
    out["versusgroup"] = text;
    return out;
}

void C_Collider::UpdateShapes()
{
    const C_Transform* transform = TransformOf(owner);
    if (!transform) return;
    const MeshBounds bounds = BoundsOf(owner);
    const Vec3 scale = transform->scale;
    for (ShapeEntry& entry : shapes)
    {
        if (ShapeSphere* sphere = entry.Sphere())
        {
            const Vec3& c = bounds.boundCentre;
            sphere->centre = Transform4(transform->model, Vec4(c.x, c.y, c.z, 1.0f));
            // A sphere has one radius for all directions, so the largest scale is used to keep a
            // stretched mesh inside: radius 10 at scale (1, 2, 3) becomes 30.
            sphere->radius = bounds.boundRadius * LargestScale(scale);
        }
        else if (ShapeOBB* box = entry.Box())
        {
            // Refreshes the model matrix as well as the axes, so it must precede the centre
            // computed from that matrix below.
            UpdateAxes();
            box->axis0 = axisX;
            box->axis1 = axisY;
            box->axis2 = axisZ;
            const Vec3& c = bounds.boxCentre;
            box->centre = Transform4(transform->model, Vec4(c.x, c.y, c.z, 1.0f));
            // A mirrored axis is already in the axis itself; the half size stays positive.
            const Vec3& h = bounds.halfExtents;
            // The axes have length 1 and carry no scale, so the scale goes in here: half size 5 at
            // scale -2 gives 10.
            box->halfExtents = Vec3(std::fabs(scale.x) * h.x, std::fabs(scale.y) * h.y, std::fabs(scale.z) * h.z);
        }
        else if (ShapeMesh* mesh = entry.Mesh())
        {
            // World points are always computed from the untouched local ones, so rounding errors
            // do not build up from frame to frame. Both lists must have the same length.
            for (size_t k = 0; k < mesh->localVertices.size(); ++k)
                mesh->worldVertices[k] = transform->model.TransformPoint(mesh->localVertices[k]);
        }
    }
    // Told only after every shape has its new place. Without a transform the method has already
    // returned, and the manager hears nothing.
    if (CollisionManager* cm = CollisionManager::Instance()) cm->ShapesChanged(*this);
}

// Each axis is a column of the model matrix brought to length 1, which keeps the rotation and
// drops the size. Without a transform the old axes stay.
void C_Collider::UpdateAxes()
{
    C_Transform* transform = TransformOf(owner);
    if (!transform) return;
    transform->UpdateMatrix();
    axisX = UnitColumn(transform->model, 0);
    axisY = UnitColumn(transform->model, 1);
    axisZ = UnitColumn(transform->model, 2);
}

// Turns the object's transform itself, not just the collider. The axes follow at once, but the
// shapes keep their old place until the next UpdateShapes.
void C_Collider::AddYaw(float degrees)
{
    C_Transform* transform = TransformOf(owner);
    if (!transform) return;
    transform->rotation.y += degrees;
    UpdateAxes();
}

// Contacts are grouped by the other object's number, and several with the same object are kept in
// the order they were added.
void C_Collider::AddContact(int other, const Vec3& vector, int state)
{
    const auto found = contacts.find(other);
    if (found == contacts.end()) contacts.emplace(other, std::vector<ColliderContact>{{state, vector}});
    else found->second.push_back({CONTACT_COLLISION, vector});
}

void C_Collider::TestPairs()
{
    CollisionManager* cm = CollisionManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    const OctreeNode* node = cm ? cm->Node(octreeNode) : nullptr;
    C_RigidBody* body = om ? om->GetComponentOf<C_RigidBody>(owner) : nullptr;
    const ShapeSphere* bound = shapes.empty() ? nullptr : shapes[0].Sphere();
    // The response moves this object's body: without one no pair is handled. Without a
    // bounding sphere nothing touches.
    if (!node || !body || !bound) return;
    const ColliderPartners partners(*om);
    const int instanceList = ListOfTag(TAG_INSTANCE_ENEMY);
    for (const int tag : versusGroup)
    {
        const int list = ListOfTag(tag);
        // A reference to the node's own list, so nothing in the loops below may add or remove
        // entries of this node.
        const std::vector<OctreeEntry>& entries = node->lists[static_cast<size_t>(list)];
        if (list == instanceList)
        {
            for (const OctreeEntry& entry : entries)
            {
                // Listed once per instance filed in the node; each listing tests them all.
                const InstancedObject partner = InstancedPartner(entry, owner);
                // One entry stands for a whole instanced object, so each of its instances is
                // tried, and those no longer live are passed over.
                for (int j = 0; j < partner.count; ++j)
                {
                    if (partner.Live(j)) CollideInstanceWithCollider(partner, j, *this, *body);
                }
            }
            continue;
        }
        // The lists of other tags are never filled.
        if (!IsColliderList(list)) continue;
        // The candidates are positions in this node's list for this tag, which is why p indexes
        // entries. The sphere and the velocity narrow them down before the costlier shape tests.
        for (const int p : cm->PairCandidates(octreeNode, list, *bound, body->velocity))
        {
            C_Collider* other = nullptr;
            C_RigidBody* otherBody = nullptr;
            if (partners.Find(entries[static_cast<size_t>(p)], owner, *bound, body->velocity, other, otherBody))
                CollidePair(*this, *body, *other, *otherBody);
        }
    }
}

void C_Collider::AddVersusTags(const std::string& text)
{
    // Without this return an empty text would go through the loop once and add tag 0, as a piece
    // without digits reads as 0. For the same reason "1,,2" gives 1, 0 and 2.
    if (text.empty()) return;
    size_t start = 0;
    while (true)
    {
        const size_t comma = text.find(',', start);
        const int tag = VersusTag(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (std::find(versusGroup.begin(), versusGroup.end(), tag) == versusGroup.end())
        {
            // Checked only for a tag not yet in the group: repeats of the first 32 pass quietly,
            // and the 33rd different one ends the reading.
            if (versusGroup.size() == MAX_VERSUS_TAGS)
            {
                Console::Warning("PHYSICS: \"" + OwnerName(owner) + "\" Collider \"versusgroup\" holds more than " +
                                 std::to_string(MAX_VERSUS_TAGS) + " tags, the rest ignored");
                return;
            }
            versusGroup.push_back(tag);
        }
        // Must come before the step past the comma: npos + 1 wraps round to 0, and the text would
        // be read from its start for ever.
        if (comma == std::string::npos) return;
        start = comma + 1;
    }
}
