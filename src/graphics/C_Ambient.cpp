/*
 * Keeps a field of large tinted records around the owner by writing straight into the transform
 * and colour lists of one archetype object. Load picks the tints and settings, then creates the
 * archetype or refreshes its counts. Initialize fills the records, and Update moves strays back
 * and recomputes opacity. Both reach the lists through Field, which looks everything up again on
 * each call, so a missing piece gives a count of zero and their loops do nothing.
 */
#include "graphics/C_Ambient.h"

#include <algorithm>
#include <cmath>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/InstanceCount.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/SpaceField.h"
#include "level/LevelManager.h"

namespace
{
// Field objects are 7500 to 12500 world units wide and high, and flat.
constexpr float BASE_SIZE = 7500.0f;
constexpr float SIZE_SPREAD = 5000.0f;
constexpr float FULL_TURN = 360.0f;       // Degrees; objects turn at random about their y axis only
constexpr float PEAK_ALPHA = 1.0f / 3.0f; // Opacity at half the radius, the most a field object shows

struct LevelTints
{
    const char* levelFile;
    AmbientTints tints;
};
// Each campaign level has its own colours; any other file (the main menu, test levels) white.
const LevelTints LEVEL_TINTS[] = {
    {"Level_Tutorial.json", {{2.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 2.0f}}},
    {"Level_Rift.json", {{1.0f, 2.0f, 1.0f}, {0.8f, 1.5f, 0.8f}}},
    {"Level_City.json", {{2.0f, 1.3f, 1.7f}, {2.2f, 2.0f, 1.5f}}},
    {"Level_Hive.json", {{2.0f, 1.8f, 1.1f}, {1.0f, 0.8f, 0.1f}}},
    {"Level_Core.json", {{0.3f, 0.65f, 0.8f}, {0.3f, 0.65f, 0.8f}}},
    {"Level_Race.json", {{2.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 2.0f}}},
};
const AmbientTints OTHER_LEVEL_TINTS{{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};

// A slot of -1 is empty. This separates an archetype with no components at all from one that has
// some but lacks a record list.
bool HasAnyComponent(const GameObject& object)
{
    return std::any_of(std::begin(object.componentSlots), std::end(object.componentSlots),
                       [](int16_t slot) { return slot != -1; });
}
} // namespace

AmbientTints AmbientLevelTints(const std::string& levelFile)
{
    for (const LevelTints& row : LEVEL_TINTS)
    {
        // The whole file name must match, including case and extension.
        if (levelFile == row.levelFile) return row.tints;
    }
    return OTHER_LEVEL_TINTS;
}

float AmbientAlpha(float distance, float radius)
{
    // Written as a negated comparison so that a NaN radius also gives 0.
    if (!(radius > 0.0f) || !std::isfinite(distance)) return 0.0f;
    // With radius 20000, distance 5000 gives sin(pi / 4) / 3, about 0.236. Beyond the radius the
    // sine turns negative, so callers bring the position back within it first.
    return std::sin(distance / radius * MATH_PI) * PEAK_ALPHA;
}

bool RecycleOntoSphere(Vec3& position, const Vec3& centre, float radius)
{
    // A NaN distance also counts as not farther, so such a position stays put and AmbientAlpha
    // then gives it 0.
    if (!(Length(position - centre) > radius)) return false;
    Vec3 direction;
    direction.x = RandomBetween(-1.0f, 1.0f);
    direction.y = RandomBetween(-1.0f, 1.0f);
    direction.z = RandomBetween(-1.0f, 1.0f);
    position = centre + direction.Normalize() * radius;
    return true;
}

void C_Ambient::Load()
{
    const AmbientTints tints = AmbientLevelTints(RunState::LevelFile());
    tintA = tints.a;
    tintB = tints.b;
    ReadInstanceCount(config, "Ambient", maxcount);
    ReadString(config, "json", json);
    ReadFloat(config, "radius", radius);
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    // On a repeated Load the tints and settings are read afresh, but the existing archetype only
    // receives the new count.
    if (om->GetObject(fieldObject)) GiveCounts();
    else InstantiateArchetype();
}

void C_Ambient::GiveCounts()
{
    // Not checked for null here: Load returns early without an object manager, before either path
    // to this call.
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(fieldObject);
    C_ColorInstance* colors = om->GetComponentOf<C_ColorInstance>(fieldObject);
    if (records) records->maxcount = maxcount;
    if (colors) colors->maxcount = maxcount;
}

void C_Ambient::InstantiateArchetype()
{
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    if (!levels) return;
    // The archetype's own loads must see maxcount, so its immediate steps wait until it is set.
    const bool immediate = levels->InitOnSpawn;
    levels->InitOnSpawn = false;
    fieldObject = levels->InstantiatePrefab(json + ".json", json + " Ambient", DONT_SAVE_TAG, "");
    // Restored before the early return below, so a failed spawn can't leave the flag cleared for
    // later spawns.
    levels->InitOnSpawn = immediate;
    const GameObject* archetype = om->GetObject(fieldObject);
    if (!archetype) return;
    const bool recordLists = archetype->HasComponent(CT_TransformInstance) && archetype->HasComponent(CT_ColorInstance);
    // An archetype that did not read has had the loader's line already.
    if (!recordLists && HasAnyComponent(*archetype))
    {
        Console::Warning("Ambient: " + json + ".json has no TransformInstance or no ColorInstance, field inert");
    }
    GiveCounts();
    // Must follow GiveCounts, since these steps run the archetype's loads, which read maxcount.
    if (immediate) levels->RunImmediateSteps(fieldObject);
}

C_Ambient::FieldRecords C_Ambient::Field() const
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om ? om->GetComponentOf<C_TransformInstance>(fieldObject) : nullptr;
    C_ColorInstance* colors = om ? om->GetComponentOf<C_ColorInstance>(fieldObject) : nullptr;
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!records || !colors || !transform) return {};
    const size_t count = std::min(records->instances.size(), colors->colors.size());
    // The pointers lead into the lists' own storage and hold only until a list is resized, so use
    // them within the call and don't keep them.
    return {records->instances.data(), colors->colors.data(), count, transform->position};
}

void C_Ambient::Initialize()
{
    const FieldRecords field = Field();
    // Ten draws a record, in this order; the discarded ones keep the sequence of the original field.
    for (size_t j = 0; j < field.count; ++j)
    {
        InstanceTransform& record = field.records[j];
        record.active = true;
        record.position = ScatterInCube(field.centre, radius);
        record.scale.x = BASE_SIZE + RandomBetween(0.0f, SIZE_SPREAD);
        record.scale.y = BASE_SIZE + RandomBetween(0.0f, SIZE_SPREAD);
        record.scale.z = RandomBetween(0.0f, SIZE_SPREAD) * 0.0f;
        record.rotation.x = RandomBetween(0.0f, FULL_TURN) * 0.0f;
        record.rotation.y = RandomBetween(0.0f, FULL_TURN);
        record.rotation.z = RandomBetween(0.0f, FULL_TURN) * 0.0f;
        // Records start fully transparent; the first Update that isn't paused gives them their
        // real opacity.
        field.colors[j].alpha = 0.0f;
        field.colors[j].diffuse = GameRand() % 2 == 1 ? tintA : tintB;
    }
}

void C_Ambient::Update(float dt)
{
    (void)dt;
    if (RunState::Paused()) return;
    const FieldRecords field = Field();
    for (size_t i = 0; i < field.count; ++i)
    {
        Vec3& position = field.records[i].position;
        // Must come before the alpha: a record at 25000 with radius 20000 lands on the sphere,
        // where the sine is about 0, so the jump isn't seen. It also catches records scattered
        // into the cube's corners, which lie outside the sphere.
        RecycleOntoSphere(position, field.centre, radius);
        field.colors[i].alpha = AmbientAlpha(Length(position - field.centre), radius);
    }
}

// Both values are written on every call, whether or not they changed.
Json::Value C_Ambient::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["maxcount"] = maxcount;
    out["radius"] = static_cast<double>(radius);
    return out;
}
