// The ship's target markers and navigation arrows.
//
// [SECTION] Includes and constants
// [SECTION] Helpers
// [SECTION] Target markers
// [SECTION] Navigation arrows

// [SECTION] Includes and constants

#include "ship/ShipMarkers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "audio/AudioManager.h"
#include "audio/C_SoundInstance.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_ModuleTask.h"
#include "enemies/C_Spawner.h"
#include "enemies/MissionTaskView.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "ship/C_Character_local.h"

using namespace character;

namespace
{
// Markers.
const Vec3 MARKER_REST_SCALE(24.0f, 24.0f, 0.0f); // Size a followed marker shrinks to
const Vec3 MARKER_NEW_SCALE(75.0f, 75.0f, 0.0f);  // Size a new marker starts at
constexpr float MARKER_EASE = 0.1f;               // Part of the way to the rest size per frame
constexpr float MODULE_MARKER_RAISE = 2400.0f;    // Units above a module a marker sits
constexpr const char* ENEMY_TAG = "Enemy";

// Arrows.
constexpr float LARGE_ARROW_RADIUS = 300.0f; // Units from the ship
constexpr float LARGE_ARROW_TILT = 5.0f;     // Degrees about x, as the navigation ring
constexpr int MODULE_CONVERTED = 2;          // ModuleState of a module on the player's side

// One sector arrow: the half-open ranges (min, max] of the side angle a and of the angle b
// from the nose (radians) in which a point, ahead of the ship or not, shows that arrow.
struct Sector
{
    bool ahead;
    int arrow;
    float aMin, aMax, bMin, bMax;
};
constexpr float PI = MATH_PI;
// NOTE: arrow 0 takes any b while its mirror, arrow 7, stops at pi/4: a raised point on the
// right shows arrow 0 and the same point on the left shows none. Kept as the game has it.
constexpr Sector SECTORS[] = {
    {true, 0, 0.0f, PI / 4, 0.0f, PI},
    {true, 1, PI / 4, PI / 2, PI / 4, PI / 2},
    {true, 7, -PI / 4, 0.0f, 0.0f, PI / 4},
    {true, 6, -PI / 2, -PI / 4, PI / 4, PI / 2},
    {false, 2, PI / 4, PI / 2, PI / 2, 3 * PI / 4},
    {false, 3, 0.0f, PI / 4, 3 * PI / 4, PI},
    {false, 4, -PI / 4, 0.0f, 3 * PI / 4, PI},
    {false, 5, -PI / 2, -PI / 4, PI / 2, 3 * PI / 4},
};

// [SECTION] Helpers

bool IsLive(int object)
{
    const GameObject* o = Objects()->GetObject(object);
    return o && o->active && !o->pendingDestroy;
}

bool IsLive(const InstanceTransform& record) { return record.active && !record.pending; }

// a . b / (|a| |b|), held within [-1, 1] so that float rounding never takes asin or acos out
// of its domain; 0 when either vector has zero length.
float CosineBetween(const Vec3& a, const Vec3& b)
{
    const float lengths = Length(a) * Length(b);
    if (lengths == 0.0f) return 0.0f;
    return std::clamp(Dot(a, b) / lengths, -1.0f, 1.0f);
}

bool Within(float value, float min, float max) { return value > min && value <= max; }

// The instance records of an object, or null.
C_TransformInstance* InstancesOf(int object) { return ComponentOf<C_TransformInstance>(object); }

// The swarm member object of a flock, -1 when the object is no flock.
int FlockMembers(int object)
{
    const C_EnemyFlock* flock = ComponentOf<C_EnemyFlock>(object);
    return flock ? flock->flockObject : -1;
}

// A point in front of the ship and inside the main camera's view, both clip axes strictly.
bool InView(const Vec3& point, const C_Transform& ship)
{
    if (Dot(ship.axisZ, point - ship.position) <= 0.0f) return false;
    Renderer* renderer = Renderer::Instance();
    const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
    return camera && camera->InClipSquare(point);
}

bool SameTarget(const LockedTarget& a, const LockedTarget& b)
{
    return a.object == b.object && a.instance == b.instance;
}
} // namespace

// [SECTION] Target markers

namespace
{
// Where a listed target is now; false when it no longer has a place.
bool TargetPosition(const LockedTarget& target, Vec3& out)
{
    if (target.instance < 0)
    {
        const C_Transform* transform = ComponentOf<C_Transform>(target.object);
        if (!transform) return false;
        out = transform->position;
        return true;
    }
    const C_TransformInstance* members = InstancesOf(FlockMembers(target.object));
    if (!members || target.instance >= static_cast<int>(members->instances.size())) return false;
    out = members->instances[static_cast<size_t>(target.instance)].position;
    return true;
}

void Unlist(std::vector<LockedTarget>& list, const LockedTarget& target)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const LockedTarget& t) { return SameTarget(t, target); });
    if (found != list.end()) list.erase(found);
}

bool Listed(const std::vector<LockedTarget>& list, const LockedTarget& target)
{
    return std::any_of(list.begin(), list.end(), [&](const LockedTarget& t) { return SameTarget(t, target); });
}
} // namespace

void ShipMarkers::UpdateTargetMarkers(const ShipMarkerObjects& ship)
{
    C_TransformInstance* markers = InstancesOf(ship.targetMarker);
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (markers && self)
    {
        std::vector<InstanceTransform>& records = markers->instances;
        const size_t count = std::min(records.size(), static_cast<size_t>(std::max(targetMarkerCount, 0)));
        size_t k = 0;
        while (k < lockedTargets.size() && k < count)
        {
            const LockedTarget target = lockedTargets[k];
            InstanceTransform& marker = records[k];
            Vec3 at;
            if (!marker.active || target.object == -1)
            {
                ++k;
                continue;
            }
            // A dropped target leaves its marker on for the next entry, which moves into its
            // place and is drawn there this very frame; the tail is switched off below.
            if (!TargetPosition(target, at) || Length(at - self->position) > lockRange)
            {
                lockedTargets.erase(lockedTargets.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            if (ComponentOf<C_ModuleTask>(target.object)) at.y += MODULE_MARKER_RAISE;
            marker.position = at;
            marker.scale += (MARKER_REST_SCALE - marker.scale) * MARKER_EASE;
            ++k;
        }
        for (size_t i = std::min(lockedTargets.size(), count); i < count; ++i) records[i].active = false;
    }
    ScanForTargets(ship);
}

void ShipMarkers::ScanForTargets(const ShipMarkerObjects& ship)
{
    if (const AudioManager* audio = AudioManager::Instance(); audio && audio->muteVoices) return;
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (!self) return;

    // The visibility test of one target; true when it became a new entry, which ends the scan.
    const auto consider = [&](const Vec3& at, const LockedTarget& target) {
        if (Length(at - self->position) > lockRange) return false;
        if (!InView(at, *self))
        {
            Unlist(lockedTargets, target);
            return false;
        }
        C_TransformInstance* markers = InstancesOf(ship.targetMarker);
        const int limit = markers ? std::min(targetMarkerCount, static_cast<int>(markers->instances.size())) : 0;
        if (Listed(lockedTargets, target) || static_cast<int>(lockedTargets.size()) >= limit) return false;
        lockedTargets.push_back(target);
        const int slot = static_cast<int>(lockedTargets.size()) - 1;
        markers->ActivateInstance(slot);
        InstanceTransform& marker = markers->instances[static_cast<size_t>(slot)];
        marker.position = at;
        marker.scale = MARKER_NEW_SCALE;
        // The lock sound plays where the new target is.
        if (C_SoundInstance* voices = ComponentOf<C_SoundInstance>(ship.targetMarker)) voices->RequestVoice(slot, at);
        return true;
    };

    ObjectManager* om = Objects();
    for (int i = 0; i < om->ObjectCount(); ++i)
    {
        const GameObject* o = om->GetObject(i);
        if (o->tag.find(ENEMY_TAG) == std::string::npos) continue;
        if (!IsLive(i))
        {
            Unlist(lockedTargets, {i, -1});
            continue;
        }
        if (ComponentOf<C_EnemyFlock>(i))
        {
            const C_TransformInstance* members = InstancesOf(FlockMembers(i));
            const int n = members ? static_cast<int>(members->instances.size()) : 0;
            for (int m = 0; m < n; ++m)
            {
                const InstanceTransform& record = members->instances[static_cast<size_t>(m)];
                if (!IsLive(record)) Unlist(lockedTargets, {i, m});
                else if (consider(record.position, {i, m})) return;
            }
        }
        else if (const C_Transform* transform = ComponentOf<C_Transform>(i))
        {
            if (consider(transform->position, {i, -1})) return;
        }
    }
}

// [SECTION] Navigation arrows

namespace
{
// The large arrow circles the crosshair on the tilted ring, on the side of the goal.
void PointLargeArrow(int arrow, const Vec3& goal, const C_Transform& ship)
{
    const Vec3 e = goal - ship.position;
    if (Length(e) == 0.0f) return;
    if (GameObject* o = Objects()->GetObject(arrow)) o->Activate();
    Vec3 around(CosineBetween(ship.axisX, e), 0.0f, CosineBetween(ship.axisZ, e));
    around.Normalize();
    const Vec3 offset = EulerToMatrix(Vec3(LARGE_ARROW_TILT, 0.0f, 0.0f)).TransformDirection(around);
    if (C_Mount* mount = ComponentOf<C_Mount>(arrow)) mount->positionOffset = offset * LARGE_ARROW_RADIUS;
    if (C_Transform* transform = ComponentOf<C_Transform>(arrow)) transform->rotation = DirectionToEuler(e);
}
} // namespace

void ShipMarkers::PointNavArrow(const ShipMarkerObjects& ship, const Vec3& point)
{
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (!self) return;
    const Vec3 e = point - self->position;
    if (Length(e) == 0.0f) return;
    const float a = std::asin(CosineBetween(self->axisX, e));
    const float b = std::acos(CosineBetween(self->axisZ, e));
    const bool ahead = Dot(self->axisZ, e) >= 0.0f;
    for (const Sector& sector : SECTORS)
    {
        if (sector.ahead != ahead || !Within(a, sector.aMin, sector.aMax) || !Within(b, sector.bMin, sector.bMax))
            continue;
        const int arrow = ship.navMarks[static_cast<size_t>(sector.arrow)];
        SetActive(arrow, true);
        if (C_Transform* transform = ComponentOf<C_Transform>(arrow)) transform->rotation = DirectionToEuler(e);
    }
}

namespace
{
// Every live instance of an object's own instance records, then the object itself.
template <typename Point>
void PointAtObject(int object, Point point)
{
    if (const C_TransformInstance* records = InstancesOf(object))
    {
        for (const InstanceTransform& record : records->instances)
        {
            if (IsLive(record)) point(record.position);
        }
    }
    if (const C_Transform* transform = ComponentOf<C_Transform>(object)) point(transform->position);
}

template <typename Point>
void PointAtKillTarget(int object, Point point)
{
    if (const C_Spawner* spawner = ComponentOf<C_Spawner>(object))
    {
        for (const int spawned : spawner->spawnObjects)
        {
            if (IsLive(spawned)) PointAtObject(spawned, point);
        }
    }
    else if (ComponentOf<C_EnemyFlock>(object))
    {
        if (const C_TransformInstance* members = InstancesOf(FlockMembers(object)))
        {
            for (const InstanceTransform& record : members->instances)
            {
                if (IsLive(record)) point(record.position);
            }
        }
    }
    else PointAtObject(object, point);
}

bool StillToConvert(int object)
{
    const C_ModuleTask* module = ComponentOf<C_ModuleTask>(object);
    return module && module->moduleState != MODULE_CONVERTED;
}

template <typename Point>
void PointAtConvertTarget(int object, Point point)
{
    if (ComponentOf<C_ModuleTask>(object))
    {
        const C_Transform* transform = ComponentOf<C_Transform>(object);
        if (StillToConvert(object) && transform) point(transform->position);
        return;
    }
    for (const int member : Objects()->GetObject(object)->members)
    {
        const C_Transform* transform = ComponentOf<C_Transform>(member);
        if (StillToConvert(member) && transform) point(transform->position);
    }
}
} // namespace

void ShipMarkers::UpdateNavArrows(const ShipMarkerObjects& ship, bool hasControl)
{
    for (const int mark : ship.navMarks) SetActive(mark, false);
    SetActive(ship.navArrow, false);
    if (!hasControl) return;
    const MissionTaskView* task = MissionTaskView::Instance();
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (!task || !self) return;

    const auto point = [&ship](const Vec3& at) { PointNavArrow(ship, at); };
    if (const Vec3* goal = task->TaskGoalPosition()) PointLargeArrow(ship.navArrow, *goal, *self);
    if (const std::vector<int>* kill = task->TaskKillObjects())
    {
        for (const int object : *kill)
        {
            if (IsLive(object)) PointAtKillTarget(object, point);
        }
    }
    if (const std::vector<int>* convert = task->TaskConvertObjects())
    {
        for (const int object : *convert)
        {
            if (IsLive(object)) PointAtConvertTarget(object, point);
        }
    }
}
