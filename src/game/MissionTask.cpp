/*
 * Turns one element of the "task" section into a MissionTask. ReadMissionTask wraps the element
 * and the new record in a TaskReader, and ReadPass and ReadFail use it to build the condition that
 * each type number selects. Object names become indices through the ObjectManager, so the level's
 * objects have to exist before its tasks are read. Data that cannot be used leads to defaults and
 * console lines, and a record is still returned.
 */
#include "game/MissionTask.h"

#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"

namespace
{
// Resolves names for one task, saying once per name which object its data lacks.
class TaskReader
{
public:
    // Both arguments are kept as references, so the element and the task must outlive the reader.
    // A warning shows the name the task holds at that moment.
    TaskReader(const Json::Value& element, const MissionTask& task) : data(element), record(task) {}

    int Object(const Json::Value& value, const char* key) const
    {
        std::string name;
        // A value that does not convert to a string gives -1 without a lookup, so the warning
        // below is kept for names that were really searched for.
        if (!JsonToString(value, name, key)) return -1;
        ObjectManager* om = ObjectManager::Instance();
        const int index = om ? om->FindObjectIndex(name) : -1;
        if (index < 0)
            Console::Warning("Mission : task \"" + record.name + "\" names object \"" + name + "\", not found");
        return index;
    }
    int Object(const char* key) const
    {
        const Json::Value& value = JsonMember(data, key);
        // An absent or null key means the task names no object; that gives -1 without a warning.
        return value.isNull() ? -1 : Object(value, key);
    }
    // One entry per element, in order.
    std::vector<int> Objects(const char* key) const
    {
        std::vector<int> out;
        const Json::Value& list = JsonMember(data, key);
        if (list.isNull()) return out;
        if (!list.isArray())
        {
            ReportWrongType(key, "an array of object names");
            return out;
        }
        // Unresolved names stay in the list as -1: three elements with an unknown one in the
        // middle still give three entries.
        for (const Json::Value& element : list) out.push_back(Object(element, key));
        return out;
    }
    Vec3 Position(const char* key) const
    {
        Vec3 v(0.0f, 0.0f, 0.0f);
        ReadVec3Padded(data, key, v);
        return v;
    }
    float Real(const char* key) const
    {
        float f = 0.0f;
        ReadFloat(data, key, f);
        return f;
    }
    const Json::Value& Data() const { return data; }

private:
    const Json::Value& data;
    const MissionTask& record;
};

// The number alone picks the class, and keys that belong to other types are not looked at. Null
// stands for 0 as well as for unknown numbers; ReadMissionTask tells the two apart.
std::unique_ptr<TaskPass> ReadPass(int type, const TaskReader& in)
{
    switch (type)
    {
    case TASK_PASS_WAYPOINT:
    {
        auto pass = std::make_unique<TaskPassWaypoint>();
        pass->position = in.Position("position");
        pass->target = in.Object("target");
        pass->range = in.Real("range");
        return pass;
    }
    case TASK_PASS_KILL:
    {
        auto pass = std::make_unique<TaskPassKill>();
        pass->killObjects = in.Objects("killObjects");
        // Without the key the member keeps its initial true, so a kill task wakes its listed
        // spawners unless the data says false.
        ReadBool(in.Data(), "spawn", pass->spawn);
        return pass;
    }
    case TASK_PASS_RACE:
    {
        auto pass = std::make_unique<TaskPassRace>();
        pass->position = in.Position("position");
        pass->target = in.Object("target");
        pass->ring = in.Object("ring");
        pass->range = in.Real("range");
        return pass;
    }
    case TASK_PASS_DEFEND:
    {
        auto pass = std::make_unique<TaskPassDefend>();
        pass->position = in.Position("position");
        pass->target = in.Object("target");
        pass->range = in.Real("range");
        ReadBool(in.Data(), "reset", pass->reset);
        // Only the configured length is read here; remaining stays 0 until the task starts.
        pass->duration = in.Real("duration");
        return pass;
    }
    case TASK_PASS_CONVERT:
    {
        auto pass = std::make_unique<TaskPassConvert>();
        pass->convertObjects = in.Objects("convertObjects");
        return pass;
    }
    case TASK_PASS_TIMER:
    {
        auto pass = std::make_unique<TaskPassTimer>();
        pass->duration = in.Real("duration");
        return pass;
    }
    default: return nullptr;
    }
}

std::unique_ptr<TaskFail> ReadFail(int type, const TaskReader& in)
{
    switch (type)
    {
    case TASK_FAIL_TIMER:
    {
        auto fail = std::make_unique<TaskFailTimer>();
        fail->duration = in.Real("duration");
        return fail;
    }
    case TASK_FAIL_ACTIVE:
    {
        auto fail = std::make_unique<TaskFailActive>();
        fail->failObjects = in.Objects("failObjects");
        return fail;
    }
    default: return nullptr;
    }
}

// Exactly four bits from the array's first four elements, a missing one false.
std::vector<bool> ReadUnlock(const Json::Value& value)
{
    std::vector<bool> bits(PLAYER_WEAPON_COUNT, false);
    if (!value.isArray())
    {
        ReportWrongType("WeaponUnlock", "an array of bools");
        // Four false bits and not an empty vector, because an empty one would mean that this is no
        // unlock task.
        return bits;
    }
    // Counts weapons, not array elements: [true] gives true, false, false, false, and a fifth
    // element is ignored.
    for (int i = 0; i < PLAYER_WEAPON_COUNT; ++i)
    {
        bool bit = false;
        JsonToBool(JsonElement(value, static_cast<Json::ArrayIndex>(i)), bit, "WeaponUnlock");
        bits[static_cast<size_t>(i)] = bit;
    }
    return bits;
}
} // namespace

// The pointer leads into the condition the task owns, so it is valid only as long as that
// condition lives.
const Vec3* MissionTask::GoalPosition() const
{
    if (const auto* waypoint = PassAs<TaskPassWaypoint>()) return &waypoint->position;
    if (const auto* race = PassAs<TaskPassRace>()) return &race->position;
    if (const auto* defend = PassAs<TaskPassDefend>()) return &defend->position;
    return nullptr;
}

std::unique_ptr<MissionTask> ReadMissionTask(const Json::Value& element)
{
    auto task = std::make_unique<MissionTask>();
    // The name first, so that every line about this task can give it.
    ReadString(element, "name", task->name);
    const TaskReader in(element, *task);
    ReadInt(element, "TaskPassType", task->TaskPassType);
    ReadInt(element, "TaskFailType", task->TaskFailType);
    task->passCondition = ReadPass(task->TaskPassType, in);
    task->failCondition = ReadFail(task->TaskFailType, in);
    // Type 0 means no condition and stays quiet. A type of 9 also leaves the pointer null, but is
    // reported.
    if (task->TaskPassType != 0 && !task->passCondition)
        Console::Warning("Mission : task \"" + task->name + "\" has no pass type " +
                         std::to_string(task->TaskPassType) + ", it never passes");
    if (task->TaskFailType != 0 && !task->failCondition)
        Console::Warning("Mission : task \"" + task->name + "\" has no fail type " +
                         std::to_string(task->TaskFailType) + ", it never fails");

    task->objects = in.Objects("objects");
    ReadString(element, "text", task->text);
    ReadStringList(element, "functions", task->functions);
    // The key's presence sets the flag, so a checkpoint at the origin still counts as one.
    if (!JsonMember(element, "cpPosition").isNull())
    {
        task->hasCheckpoint = true;
        task->cpPosition = in.Position("cpPosition");
    }
    if (!JsonMember(element, "cpRotation").isNull()) task->cpRotation = in.Position("cpRotation");
    const Json::Value& unlock = JsonMember(element, "WeaponUnlock");
    if (!unlock.isNull()) task->WeaponUnlock = ReadUnlock(unlock);
    ReadBool(element, "bNebulus", task->bNebulus);
    return task;
}
