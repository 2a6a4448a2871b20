/*
 * Builds a stock of inactive prefab copies at Load and releases them on demand, at the spawner or
 * on the points of a model. Trigger releases at once for a plain owner; for a portal it only
 * starts the opening, and Update calls Spawn when that animation ends, then shows the fade when
 * the closing ends. The flags openPending and fadePending carry this sequence between frames. An
 * inactive object counts as free stock, so projectiles or enemies return to it by becoming
 * inactive. Update also switches the owner off when none of its stock is active.
 */
#include "enemies/C_Spawner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/C_Sound.h"
#include "core/AssetName.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_BaseAI.h"
#include "enemies/SpawnAtOnce.h"
#include "graphics/C_Mesh.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/CollisionQueries.h"
#include "platform/Files.h"

namespace
{
constexpr const char* PORTAL_MODEL = "Portal.fbx";
constexpr const char* OPEN_ANIMATION = "Open";
constexpr float OPEN_SPEED = 1.0f;  // Frames per 1/60 s
constexpr float CLOSE_SPEED = 0.5f; // The portal closes at half the speed it opens
constexpr const char* PREFAB_FOLDER = "data/gameobjects/";
constexpr const char* MODEL_FOLDER = "models/";

std::string NameOf(int object)
{
    const GameObject* o = ObjectManager::Instance()->GetObject(object);
    return o ? o->name : std::string();
}

// A count from data as the designer wrote it, on one line ("1e+300", "-3", "2.5").
std::string CountText(double count)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", count);
    return text;
}

// Returns a copy, so callers can loop over it while they activate and initialise the members.
std::vector<int> MembersOf(int object)
{
    const GameObject* o = ObjectManager::Instance()->GetObject(object);
    return o ? o->members : std::vector<int>();
}
} // namespace

void C_Spawner::ReadSettings()
{
    const Json::Value& countValue = JsonMember(config, "count");
    if (countValue.isNumeric())
    {
        const double read = countValue.asDouble();
        // The bounds are applied while the number is still a double, because converting one that
        // does not fit an int is undefined. 2.5 becomes 2, -3 becomes 0 and a non-finite number
        // becomes 0; each differs from what was read and so gets a warning.
        const double bounded = std::isfinite(read) ? std::clamp(std::trunc(read), 0.0, double(MAX_STOCK)) : 0.0;
        count = static_cast<int>(bounded);
        if (bounded != read)
            Console::Warning("Spawner : \"" + NameOf(owner) + "\" count " + CountText(read) + " bounded to " +
                             std::to_string(count));
    }
    else ReadInt(config, "count", count);
    ReadString(config, "json", json);
    ReadString(config, "spawnMesh", spawnMesh);
    ReadVec3(config, "spawnOffset", spawnOffset);
    ReadBool(config, "alwaysActive", alwaysActive);
    ReadInt(config, "flareOffset", flareOffset);
}

void C_Spawner::Load()
{
    if (!config.isNull()) ReadSettings();
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    // Emptied first so that a second Load does not add to the old stock.
    spawnObjects.clear();
    // One line for a refused or missing prefab, not one per stocked object.
    const std::string prefab = levels->AssetPath(PREFAB_FOLDER, json + ".json");
    if (!json.empty() && (!IsAssetNameValid(json + ".json", ".json") || !Files::IsRegularFile(prefab)))
        Console::FileNotFound(prefab);
    else if (!json.empty()) MakeStock(NameOf(owner) + json + " ");
    // Spawn and Place take a negative value to mean that there is no spawn model and use the
    // spawner's own position.
    spawnModel = -1;
    if (!spawnMesh.empty() && !IsAssetNameValid(spawnMesh, ""))
        Console::FileNotFound(levels->AssetPath(MODEL_FOLDER, spawnMesh));
    else if (Renderer* renderer = Renderer::Instance()) spawnModel = renderer->LoadModelAsync(spawnMesh);
    if (IsPortal()) MakeEmitters();
}

// The names join owner, prefab and number: owner "Hive" with json "Fly" gives "HiveFly 0",
// "HiveFly 1" and so on. A copy that cannot be made is skipped, so the stock can be smaller than
// count.
void C_Spawner::MakeStock(const std::string& prefix)
{
    ObjectManager* om = ObjectManager::Instance();
    for (int i = 0; i < count; ++i)
    {
        const int object = SpawnAtOnce(json + ".json", prefix + std::to_string(i));
        GameObject* made = om->GetObject(object);
        if (!made) continue;
        made->Deactivate();
        spawnObjects.push_back(object);
    }
}

void C_Spawner::MakeEmitters()
{
    portalEmitters = MembersOf(SpawnAtOnce("EmitterGroupPortal.json", "Portal_Particle"));
    flashEmitters.clear();
    // One flash group per possible release, because FlashReleased pairs them by index.
    for (int i = 0; i < count; ++i)
    {
        flashEmitters.push_back(MembersOf(SpawnAtOnce("EmitterGroupPortalFlash.json", "PortalFlash_Particle")));
    }
    fadeEmitters = MembersOf(SpawnAtOnce("EmitterGroupPortalFade.json", "PortalFade_Particle"));
}

void C_Spawner::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    for (const std::vector<int>* list : {&portalEmitters, &fadeEmitters})
    {
        for (const int e : *list)
        {
            if (GameObject* o = om->GetObject(e)) o->active = false;
        }
    }
    // Capture takes one flat list, so the groups are joined here; flashEmitters keeps them apart
    // for showing one per release.
    std::vector<int> flashes;
    for (const std::vector<int>& flash : flashEmitters) flashes.insert(flashes.end(), flash.begin(), flash.end());
    flashScale.Capture(flashes);
    flashScale.Apply(static_cast<float>(flareOffset), false);
    for (const std::vector<int>& flash : flashEmitters)
    {
        for (const int e : flash)
        {
            if (GameObject* o = om->GetObject(e)) o->active = false;
        }
    }
}

// The owner's mesh name alone decides this; there is no setting for it.
bool C_Spawner::IsPortal() const
{
    const C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(owner);
    return mesh && mesh->mesh == PORTAL_MODEL;
}

void C_Spawner::Trigger()
{
    if (!IsPortal())
    {
        Spawn(count);
        return;
    }
    ObjectManager* om = ObjectManager::Instance();
    // Nothing is released yet: Update sees this flag and calls Spawn once the opening animation
    // has finished.
    openPending = true;
    const C_Transform* at = om->GetComponentOf<C_Transform>(owner);
    ShowEmittersAt(portalEmitters, at ? at->position : Vec3());
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner))
    {
        sound->playedOnce = false;
        sound->play = true;
    }
    if (C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner)) mesh->PlayAnimation(OPEN_ANIMATION, OPEN_SPEED, false, false);
}

// Goes through the stock in order and places up to n inactive objects, each group member before
// its group object. It returns the objects it handled, so callers can aim or flash them. On a
// portal each call also starts the closing.
std::vector<int> C_Spawner::Spawn(int n)
{
    ObjectManager* om = ObjectManager::Instance();
    std::vector<Vec3> points;
    if (spawnModel >= 0)
    {
        const Scene* model = Renderer::Instance()->FindModel(spawnMesh);
        if (model) points = model->points;
    }
    const int last = static_cast<int>(points.size()) - 1;
    // Shared by the whole call, so later objects go on from the point the search has reached
    // instead of testing the same points again.
    int tries = 0;
    std::vector<int> released;
    for (const int object : spawnObjects)
    {
        const GameObject* o = om->GetObject(object);
        if (!o || o->active) continue;
        // Also covers a model that is not there or has no points: last is then -1, the loop stops
        // at once, and Place never indexes an empty list.
        if (spawnModel >= 0 && tries >= last) break;
        for (const int member : MembersOf(object))
        {
            if (om->GetComponentOf<C_Transform>(member)) Place(member, tries, points);
        }
        Place(object, tries, points);
        released.push_back(object);
        if (--n == 0) break;
    }
    if (IsPortal()) StartClosing();
    return released;
}

// Activates one object and gives it a position. Without a spawn model that is the spawner's
// position plus spawnOffset; with one it is a model point moved into the world by the spawner's
// matrix, and the offset plays no part.
void C_Spawner::Place(int object, int& tries, const std::vector<Vec3>& points)
{
    ObjectManager* om = ObjectManager::Instance();
    GameObject* o = om->GetObject(object);
    if (!o) return;
    if (C_Sound* sound = om->GetComponentOf<C_Sound>(object))
    {
        sound->audioName.clear();
        sound->Stop();
    }
    o->Activate();
    // Runs before the position is written, so nothing it sets can override the chosen spot.
    o->InitializeComponents();
    const C_Transform* spawner = om->GetComponentOf<C_Transform>(owner);
    C_Transform* transform = om->GetComponentOf<C_Transform>(object);
    if (!transform) return;
    Vec3 spot = (spawner ? spawner->position : Vec3()) + spawnOffset;
    if (spawnModel >= 0)
    {
        const Mat4 placing = spawner ? spawner->model : Mat4();
        const int last = static_cast<int>(points.size()) - 1;
        const auto world = [&](int index) { return placing.TransformPoint(points[static_cast<size_t>(index)]); };
        // The first try is random: with 5 points, last is 4 and a draw of 0.5 gives index 2.
        spot = world(static_cast<int>(GameRand01() * static_cast<float>(last)));
        if (om->GetComponentOf<C_RigidBody>(object))
        {
            // Only objects with a rigid body look for a free spot, walking the points in order
            // from tries. When the points run out the object is made inactive again and so returns
            // to the stock.
            while (IsPositionOccupied(object, spot))
            {
                if (++tries >= last)
                {
                    o->active = false;
                    return;
                }
                spot = world(tries);
            }
        }
    }
    transform->position = spot;
    // The matrix is rebuilt before the shapes, and both before the next object is placed, so its
    // occupancy test does not work with old positions.
    transform->UpdateMatrix();
    if (C_Collider* collider = om->GetComponentOf<C_Collider>(object)) collider->UpdateShapes();
}

void C_Spawner::StartClosing()
{
    // Uses the opening animation again at the closing speed, with the last flag set instead of
    // clear.
    if (C_Mesh* mesh = ObjectManager::Instance()->GetComponentOf<C_Mesh>(owner))
        mesh->PlayAnimation(OPEN_ANIMATION, CLOSE_SPEED, false, true);
    fadePending = true;
}

// Needs a non-empty list, since it reads the first entry; Update checks this. The first entry also
// decides for all whether they are groups, which holds because the stock comes from one prefab. In
// a group the members are marked as spawning, not the group object.
void C_Spawner::FlashReleased(const std::vector<int>& released)
{
    ObjectManager* om = ObjectManager::Instance();
    const bool groups = !MembersOf(released.front()).empty();
    for (size_t j = 0; j < released.size(); ++j)
    {
        const int object = released[j];
        const std::vector<int> pushed = groups ? MembersOf(object) : std::vector<int>{object};
        for (const int p : pushed)
        {
            if (C_BaseAI* ai = om->GetComponentOf<C_BaseAI>(p)) ai->spawning = true;
        }
        const C_Transform* at = om->GetComponentOf<C_Transform>(object);
        if (j < flashEmitters.size()) ShowEmittersAt(flashEmitters[j], at ? at->position : Vec3());
    }
}

void C_Spawner::Update(float)
{
    if (RunState::Paused()) return;
    ObjectManager* om = ObjectManager::Instance();
    C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner);
    // Read once, before Spawn starts the closing animation. The else below keeps this old value
    // from ending the closing in the frame that began it.
    const bool finished = mesh && mesh->animationFinished;
    if (openPending && finished)
    {
        openPending = false;
        const std::vector<int> released = Spawn(count);
        if (!released.empty()) FlashReleased(released);
    }
    else if (fadePending && finished)
    {
        mesh->hidden = true;
        const C_Transform* at = om->GetComponentOf<C_Transform>(owner);
        ShowEmittersAt(fadeEmitters, at ? at->position : Vec3());
        fadePending = false;
    }
    // One active stocked object is enough to keep the owner on.
    for (const int object : spawnObjects)
    {
        const GameObject* o = om->GetObject(object);
        if (o && o->active) return;
    }
    // While a portal is opening its stock may still be inactive, so openPending keeps the owner on
    // until the release.
    if (alwaysActive || openPending) return;
    if (GameObject* self = om->GetObject(owner)) self->active = false;
}
