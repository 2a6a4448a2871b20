/*
 * Bends a stream of instance records from random starting directions towards a target point.
 * Initialize sizes the heading list to the record list and frees every record; before that there
 * are no headings and Update moves nothing. Afterwards each update steers the travelling records
 * and may emit free ones, and a record that arrives becomes free for another start.
 */
#include "enemies/C_Transfer.h"

#include <algorithm>

#include "core/C_TransformInstance.h"
#include "core/ComponentKeys.h"
#include "core/GameRandom.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_Trail.h"

namespace
{
constexpr float STEP_LENGTH = 125.0f;       // Units per update: the stream is tuned per update
constexpr float TURN_SHARE = 0.5f;          // Share of the target direction added per update
constexpr float ARRIVAL_SQUARED = 30000.0f; // About 173 units from the target
constexpr int START_CHANCE = 50;            // A free record starts with a chance of 1 in this
const Vec3 RECORD_SCALE(5.0f, 5.0f, 5.0f);

float SignedRandom() { return GameRand01() * 2.0f - 1.0f; }

C_TransformInstance* RecordsOf(int object)
{
    return ObjectManager::Instance()->GetComponentOf<C_TransformInstance>(object);
}
} // namespace

void C_Transfer::Load()
{
    if (config.isNull()) return;
    ReadFiniteVec3(*this, "Transfer", "startPosition", startPosition);
    ReadFiniteVec3(*this, "Transfer", "endPosition", endPosition);
}

void C_Transfer::Initialize()
{
    // Flags set before this call are lost, so emit and reverse have to be set after it.
    emit = false;
    reverse = false;
    C_TransformInstance* records = RecordsOf(owner);
    directions.assign(records ? records->instances.size() : 0, Vec3());
    if (!records) return;
    for (InstanceTransform& record : records->instances)
    {
        record.active = false;
        record.scale = RECORD_SCALE;
    }
}

void C_Transfer::Update(float dt)
{
    (void)dt; // The stream moves per update
    if (RunState::Paused()) return;
    C_TransformInstance* records = RecordsOf(owner);
    if (!records) return;
    const int n = static_cast<int>(std::min(records->instances.size(), directions.size()));
    for (int i = 0; i < n; ++i)
    {
        // A record emitted now takes its first step in the next update. With 100 free records
        // about two start per update.
        if (records->instances[static_cast<size_t>(i)].active) Steer(i);
        else if (emit && GameRand() % START_CHANCE == 0) Emit(i);
    }
}

void C_Transfer::Steer(int i)
{
    InstanceTransform& record = RecordsOf(owner)->instances[static_cast<size_t>(i)];
    Vec3& heading = directions[static_cast<size_t>(i)];
    // The step uses the old heading, and the turn takes effect in the next update. Heading (1, 0,
    // 0) with the target along (0, 1, 0) becomes (1, 0.5, 0), then about (0.89, 0.45, 0).
    record.position += heading * STEP_LENGTH;
    const Vec3 target = reverse ? startPosition : endPosition;
    Vec3 towards = target - record.position;
    towards.Normalize();
    heading = heading + towards * TURN_SHARE;
    heading.Normalize();
    const Vec3 left = record.position - target;
    // A step of 125 is shorter than the arrival radius of about 173, so a record flying straight
    // at the target cannot jump over it.
    if (Dot(left, left) < ARRIVAL_SQUARED) record.active = false;
}

void C_Transfer::Emit(int i)
{
    InstanceTransform& record = RecordsOf(owner)->instances[static_cast<size_t>(i)];
    record.active = true;
    record.pending = false;
    record.position = startPosition;
    record.previousPosition = startPosition;
    // Separate statements fix the order of the draws, which function arguments would leave open.
    const float x = SignedRandom();
    const float y = SignedRandom();
    const float z = SignedRandom();
    directions[static_cast<size_t>(i)] = Vec3(x, y, z).Normalize();
    // The samples under this index belong to the slot's previous flight and would join its end to
    // the new start.
    if (C_Trail* trail = ObjectManager::Instance()->GetComponentOf<C_Trail>(owner)) trail->ClearSamples(i);
}
