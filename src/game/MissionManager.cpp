// The mission's flow: reading the task sections, level start, the per-frame tests, the
// next task, the two endings and the countdown.
#include "game/MissionManager.h"

#include <cmath>

#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/ActionRegistry.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/JsonRead.h"
#include "core/RunState.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_ModuleTask.h"
#include "enemies/C_Spawner.h"
#include "game/MenuManager.h"
#include "game/MissionManager_local.h"
#include "level/LevelManager.h"
#include "platform/PlatformTypes.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character.h"

using namespace mission_local;

namespace
{
constexpr float LEAD_IN_RISE = 0.8f;    // Seconds the shown countdown takes to rise to its value
constexpr float LEAD_IN_END = 1.5f;     // Seconds before the countdown starts counting
constexpr float SPOKEN_SECONDS = 11.0f; // The countdown speaks its seconds from here down
constexpr float RACE_BOOST = 10.0f;     // Seconds "RaceBoost" adds
constexpr int MODULE_CONVERTED = 2;     // ModuleState of a converted module
constexpr const char* END_SCREEN = "UI_Victory";
constexpr const char* CITY_LEVEL = "Level_City.json";
constexpr const char* RIFT_LEVEL = "Level_Rift.json"; // Its level script ends it

MissionManager* instance = nullptr;

C_Character* PlayerShip() { return ComponentOf<C_Character>(PLAYER_SHIP_OBJECT); }

// The fall of the ship's health: the mission fails first, then the ship dies.
void FallAsShip(int ship)
{
    if (MissionManager* missions = MissionManager::Instance()) missions->FailMission();
    if (C_UnitVital* vital = ComponentOf<C_UnitVital>(ship)) vital->Die();
}

void StopSoundOf(const char* object)
{
    if (C_Sound* sound = ComponentOf<C_Sound>(object)) sound->Stop();
}

void RunAction(const std::string& name)
{
    if (const ActionRegistry* registry = ActionRegistry::Instance()) registry->Invoke(name);
}

// The one end screen of a won and of a lost mission: its buttons show with it.
void SwitchToEndScreen()
{
    MenuManager::ShowScreen(END_SCREEN, true);
    if (MenuManager* menus = MenuManager::Instance()) menus->SwitchScreen(END_SCREEN);
}

// An object without a transform counts as infinitely far away, so InRange is false for it whatever
// the range, and a task aimed at it never passes by distance.
float Distance(int object, const Vec3& to)
{
    Vec3 at;
    if (!PositionOf(object, at)) return INFINITY;
    return Length(at - to);
}

bool InRange(int target, const Vec3& position, float range) { return Distance(target, position) < range; }

// An empty list has nothing active, so the answer is false. A kill task without objects therefore
// passes at its first test, and a TaskFailActive without objects fails at its first.
bool AnyActive(const std::vector<int>& objects)
{
    for (const int object : objects)
    {
        if (IsActive(object)) return true;
    }
    return false;
}

// A module's record when the module is not converted yet.
const C_ModuleTask* Unconverted(int object)
{
    const C_ModuleTask* module = ComponentOf<C_ModuleTask>(object);
    // Null means two things here: the object has no C_ModuleTask, or its module is converted.
    // ConvertPassed treats both as nothing left to do.
    return module && module->moduleState != MODULE_CONVERTED ? module : nullptr;
}
} // namespace

bool mission_local::PositionOf(int object, Vec3& out)
{
    const C_Transform* transform = ComponentOf<C_Transform>(object);
    if (!transform) return false;
    out = transform->position;
    return true;
}

MissionManager::MissionManager() { instance = this; }

MissionManager::~MissionManager()
{
    // A newer manager may have taken over the pointer by the time an older one is destroyed;
    // clearing it without this test would cut off the newer one.
    if (instance == this) instance = nullptr;
}

MissionManager* MissionManager::Instance() { return instance; }

// [SECTION] Reading

void MissionManager::ReadTaskGlobal(const Json::Value& taskGlobal)
{
    // Resetting first keeps the previous level's countdown out of this one. While start and end
    // both stay at -1, no task index from 0 up lies inside the window, and UpdateCountdown just
    // keeps the timer hidden.
    countdown = 0.0f;
    countdownStart = -1;
    countdownEnd = -1;
    ReadFloat(taskGlobal, "time", countdown);
    ReadInt(taskGlobal, "start", countdownStart);
    ReadInt(taskGlobal, "end", countdownEnd);
}

void MissionManager::ReadTasks(const Json::Value& tasks)
{
    if (tasks.isNull()) return;
    if (!tasks.isArray() && !tasks.isObject())
    {
        ReportWrongType("task", "an array or an object of tasks");
        return;
    }
    // The position in taskList is the index that checkpoints and the countdown window count by. An
    // array keeps its own order, while JsonCpp walks an object's members sorted by key, so a key
    // "10" comes before "2".
    for (const Json::Value& element : tasks) taskList.push_back(ReadMissionTask(element));
}

void MissionManager::ClearTasks() { taskList.clear(); }

// [SECTION] Queries

MissionTask* MissionManager::TaskAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(taskList.size())) return nullptr;
    return taskList[static_cast<size_t>(index)].get();
}

const MissionTask* MissionManager::CurrentTask() const { return TaskAt(currentTask); }

std::string MissionManager::GetCurrentTaskName() const
{
    const MissionTask* task = CurrentTask();
    return task ? task->name : "Completed";
}

const std::vector<int>* MissionManager::TaskKillObjects() const
{
    const MissionTask* task = CurrentTask();
    const auto* kill = task ? task->PassAs<TaskPassKill>() : nullptr;
    return kill ? &kill->killObjects : nullptr;
}

const std::vector<int>* MissionManager::TaskConvertObjects() const
{
    const MissionTask* task = CurrentTask();
    const auto* convert = task ? task->PassAs<TaskPassConvert>() : nullptr;
    return convert ? &convert->convertObjects : nullptr;
}

const Vec3* MissionManager::TaskGoalPosition() const
{
    const MissionTask* task = CurrentTask();
    return task ? task->GoalPosition() : nullptr;
}

int MissionManager::GetCurrentTaskType() const
{
    const MissionTask* task = CurrentTask();
    return task ? task->TaskPassType : 0;
}

std::string MissionManager::GetCurrentTaskText() const
{
    const MissionTask* task = CurrentTask();
    return task ? task->text : "Mission Accomplished";
}

// [SECTION] Level start

void MissionManager::AcceptCheckpoint()
{
    // The checkpoint names the task before the one to resume at, so the highest usable value is
    // two below the count: with 5 tasks, 3 resumes at index 4, the last. An empty list gives -2,
    // which leaves -1 as the only accepted value.
    const int last = static_cast<int>(taskList.size()) - 2;
    if (checkpoint == -1 || (checkpoint >= 0 && checkpoint <= last)) return;
    Console::Warning("Mission : checkpoint " + std::to_string(checkpoint) + " is outside -1 to " +
                     std::to_string(last) + ", the level starts at its first task");
    // A bad saved value would otherwise be written back by the next save.
    if (LevelManager* levels = LevelManager::Instance())
    {
        if (levels->progress.CurrentCP == checkpoint) levels->progress.CurrentCP = -1;
    }
    checkpoint = -1;
}

void MissionManager::StartLevel()
{
    if (C_UnitVital* vital = ComponentOf<C_UnitVital>(PLAYER_SHIP_OBJECT)) vital->onFall = FallAsShip;
    ResetMarkers();
    checksEnabled = false;
    complete = false;
    failed = false;
    ignoreSavedCheckpoint = false;
    for (const int object : {winScreenObject, failScreenObject, taskDefendTimerObject, taskUiObject, taskTimerObject})
        SetActive(object, false);
    countdownRunning = false;
    countdownLeadIn = 0.0f;
    AcceptCheckpoint();
    // NextTask adds one before it starts a task, so the index is set one lower here: checkpoint 2
    // starts task 3, and -1 starts task 0. NextTask also treats task 2 as just ended, which gives
    // the ship its unlocked weapons again.
    currentTask = checkpoint;
    if (!taskList.empty())
    {
        NextTask();
        const MissionTask* task = CurrentTask();
        C_Transform* ship = ComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
        if (task && task->hasCheckpoint && ship)
        {
            ship->position = task->cpPosition;
            ship->rotation = task->cpRotation;
            ship->UpdateMatrix();
        }
    }
    ResetBanner();
    // This has to follow NextTask: replaying a passed unlock starts the feed emitters and the mesh
    // animation, and this call stops the emitters and hides the mesh.
    ResetPowerUp();
}

// [SECTION] Per frame

void MissionManager::Update(float dt)
{
    // After the last task, or with an empty list, everything below stands still, the countdown
    // included. A failed mission keeps its current task, so its updates go on.
    if (RunState::Paused() || !CurrentTask()) return;
    const InputManager* input = InputManager::Instance();
    const int last = static_cast<int>(taskList.size()) - 1;
    // Ctrl+Shift+T skips to the next task. The limit to indices below the last keeps the shortcut
    // from stepping past the final task: with 5 tasks it works from task 0 to 3.
    if (input && input->IsDown(VK_CONTROL) && input->IsDown(VK_SHIFT) && input->keys[int('T')] == KEY_PRESSED &&
        currentTask < last)
    {
        NextTask();
    }
    const float scaledDt = dt * FrameTimer::TimeScale();
    // The record is owned on the heap: it outlives a pass that moves to the next task, and
    // its fail test still runs in this frame.
    if (MissionTask* task = checksEnabled ? TaskAt(currentTask) : nullptr)
    {
        TestPass(*task, scaledDt);
        // The fail test comes second. If both conditions are met on the last task, the win has
        // already set complete (except in the Rift level) and the failure has no effect; on an
        // earlier task the mission moves on and is then failed.
        TestFail(*task, scaledDt);
    }
    // Raw dt goes in because UpdateMarkerFrames multiplies by the time scale itself; passing
    // scaledDt would apply the scale twice.
    UpdateMarkerFrames(dt);
    UpdateCountdown(dt);
    UpdateBeamEnd();
    UpdateBanner(scaledDt);
    HideSpentPowerUp();
}

void MissionManager::TestPass(MissionTask& task, float scaledDt)
{
    bool passed = false;
    // A task whose pass condition is none of these kinds never passes here and moves on only when
    // something else calls NextTask.
    if (const auto* waypoint = task.PassAs<TaskPassWaypoint>())
        passed = InRange(waypoint->target, waypoint->position, waypoint->range);
    else if (const auto* kill = task.PassAs<TaskPassKill>()) passed = KillPassed(*kill);
    else if (const auto* race = task.PassAs<TaskPassRace>())
        passed = InRange(race->target, race->position, race->range);
    else if (auto* defend = task.PassAs<TaskPassDefend>()) passed = DefendPassed(task, *defend, scaledDt);
    else if (const auto* convert = task.PassAs<TaskPassConvert>()) passed = ConvertPassed(*convert);
    else if (auto* timer = task.PassAs<TaskPassTimer>())
    {
        // The test comes before the subtraction, so the task passes one frame after the time has
        // run out: 1 s in frames of 0.5 s goes 1, 0.5, 0 and passes at the third test.
        passed = timer->remaining <= 0.0f;
        if (!passed) timer->remaining -= scaledDt;
    }
    if (passed) NextTask();
}

void MissionManager::TestFail(MissionTask& task, float scaledDt)
{
    if (auto* timer = task.FailAs<TaskFailTimer>())
    {
        if (timer->remaining <= 0.0f) FailMission();
        else timer->remaining -= scaledDt;
    }
    else if (const auto* active = task.FailAs<TaskFailActive>())
    {
        if (!AnyActive(active->failObjects)) FailMission();
    }
}

// List index and marker record index are the same. An entry that went inactive gets its marker
// hidden, and this loop does not show it again if the object returns, since PlaceMarker only moves
// a record.
bool MissionManager::KillPassed(const TaskPassKill& kill)
{
    for (size_t i = 0; i < kill.killObjects.size(); ++i)
    {
        const int object = kill.killObjects[i];
        if (!IsActive(object))
        {
            HideMarker(static_cast<int>(i));
            continue;
        }
        Vec3 at;
        if (!PositionOf(object, at)) continue;
        if (const C_TransformInstance* swarm = ComponentOf<C_TransformInstance>(object)) at = swarm->centroid;
        PlaceMarker(static_cast<int>(i), at);
    }
    return !AnyActive(kill.killObjects);
}

bool MissionManager::DefendPassed(const MissionTask& task, TaskPassDefend& defend, float scaledDt)
{
    const bool inside = InRange(defend.target, defend.position, defend.range);
    // Time runs down only inside the range. With a duration of 10 s and 4 s spent inside, 6 s
    // remain; leaving puts it back to 10 when reset is set and keeps the 6 otherwise.
    if (inside) defend.remaining -= scaledDt;
    else if (defend.reset) defend.remaining = defend.duration;
    DefendEffects(task, inside);
    // Asking for inside as well matters for a duration of zero: remaining is then 0 from the
    // start, but the target must still reach the range.
    const bool passed = inside && defend.remaining <= 0.0f;
    if (!passed) ShowDefendProgress(defend);
    return passed;
}

bool MissionManager::ConvertPassed(const TaskPassConvert& convert)
{
    bool allConverted = true;
    const C_ModuleTask* capturing = nullptr; // The last unconverted module with capture time
    for (size_t i = 0; i < convert.convertObjects.size(); ++i)
    {
        const int object = convert.convertObjects[i];
        const GameObject* o = ObjectAt(object);
        bool unconverted = false;
        const auto meet = [&](int module) {
            const C_ModuleTask* record = Unconverted(module);
            if (!record) return;
            unconverted = true;
            if (record->captureTime != 0.0f) capturing = record;
        };
        // An entry with members stands for its group: the members are looked at and the entry's
        // own module is not. The entry is done when none of them is unconverted.
        if (o && !o->members.empty())
        {
            for (const int member : o->members) meet(member);
        }
        else meet(object);

        if (!unconverted)
        {
            HideMarker(static_cast<int>(i));
            continue;
        }
        allConverted = false;
        // capturing lives across entries, so a later idle entry does not hide the progress an
        // earlier one has shown. If the idle entry comes first, it hides the text and the
        // capturing one shows it again in the same pass.
        if (capturing) ShowCaptureProgress(capturing->captureTime, capturing->captureTimeMax);
        else SetActive(taskDefendTimerObject, false);
        Vec3 at;
        if (PositionOf(object, at)) PlaceMarker(static_cast<int>(i), at + CONVERT_MARKER_LIFT);
    }
    return allConverted;
}

// [SECTION] Next task

void MissionManager::NextTask()
{
    if (const MissionTask* ending = TaskAt(currentTask)) UndoDisplay(*ending);
    HideMarkers();
    markerFrame = 0.0f;
    // ApplyWeaponUnlock is called on both sides of the index step. Here the ending task is still
    // the current one, which starts its unlock effects.
    ApplyWeaponUnlock();

    currentTask += 1;
    EndTransferVoice();
    if (currentTask >= static_cast<int>(taskList.size()))
    {
        WinMission();
        return;
    }
    MissionTask* task = TaskAt(currentTask);
    if (!task) return;
    // Timers and display are set up before the task's functions run, because a function may call
    // NextTask again and end this task at once.
    StartTask(*task);
    ShowTaskText();
    WakeObjects(task->objects);
    for (const std::string& name : task->functions) RunAction(name);

    // The actions may have moved the mission on: the rest is for the task they left current.
    ApplyWeaponUnlock();
    const MissionTask* previous = TaskAt(currentTask - 1);
    if (previous && previous->hasCheckpoint) SaveProgress();
    const MissionTask* started = TaskAt(currentTask);
    if (started && started->hasCheckpoint) checkpoint = currentTask - 1;
    // This must come after ApplyWeaponUnlock, which plays "Deactivate" for a current task with an
    // unlock; StartPowerUp then replaces it with "Activate".
    if (started && !started->WeaponUnlock.empty()) StartPowerUp();
}

void MissionManager::StartTask(MissionTask& task)
{
    if (const auto* kill = task.PassAs<TaskPassKill>())
    {
        if (kill->spawn) WakeObjects(kill->killObjects);
    }
    if (auto* defend = task.PassAs<TaskPassDefend>()) defend->remaining = defend->duration;
    if (auto* timer = task.PassAs<TaskPassTimer>()) timer->remaining = timer->duration;
    if (auto* failTimer = task.FailAs<TaskFailTimer>()) failTimer->remaining = failTimer->duration;
    SetUpDisplay(task);
}

void MissionManager::WakeObjects(const std::vector<int>& objects)
{
    for (const int object : objects)
    {
        if (C_Spawner* spawner = ComponentOf<C_Spawner>(object))
        {
            SetActive(object, true);
            spawner->Trigger();
        }
        if (C_EnemyFlock* flock = ComponentOf<C_EnemyFlock>(object))
        {
            SetActive(object, true);
            flock->Initialize();
            flock->bSpawn = true;
        }
    }
}

void MissionManager::SaveProgress()
{
    if (LevelManager* levels = LevelManager::Instance()) levels->SaveProgress();
}

// [SECTION] Endings

void MissionManager::WinMission()
{
    if (complete || failed) return;
    if (IndexOf("BackgroundMusicLoop") != -1)
    {
        StopSoundOf("BackgroundMusicLoop");
        StopSoundOf("BackgroundMusicBoss");
        if (RunState::LevelFile() == CITY_LEVEL) RunAction("ChangeToEndBackgroundMusic");
    }
    // The return comes before complete is set, so in this level the mission can still fail after
    // its last task. The music has already been stopped by then.
    if (RunState::LevelFile() == RIFT_LEVEL) return;
    complete = true;
    SwitchToEndScreen();
    C_Character* ship = PlayerShip();
    if (!ship) return;
    ship->missionOver = true;
    ship->missionWon = true;
    if (C_CameraFollow* camera = ComponentOf<C_CameraFollow>(CHASE_CAMERA_OBJECT)) camera->shake = 0.0f;
    ship->StartVictoryFlyOut();
}

void MissionManager::FailMission()
{
    if (failed || complete) return;
    if (IndexOf("BackgroundMusicLoop") != -1)
    {
        StopSoundOf("BackgroundMusicLoop");
        StopSoundOf("BackgroundMusicBoss");
        RunAction("ChangeToLoseBackgroundMusic");
        StopSoundOf("HealthBar");
    }
    failed = true;
    SwitchToEndScreen();
    if (C_Character* ship = PlayerShip())
    {
        ship->missionOver = true;
        ship->missionWon = false;
        ship->controlEnabled = false;
        SetActive(ship->owner, false);
        ship->StartDeathSequence();
    }
    StopSoundOf("CharacterEngineLoop");
    StopSoundOf("IdleEngine");
}

// [SECTION] Countdown

void MissionManager::UpdateCountdown(float dt)
{
    // Both ends count: start 2 and end 4 run the countdown through tasks 2, 3 and 4. The seconds
    // left and the lead-in carry over from one of these tasks to the next.
    if (currentTask < countdownStart || currentTask > countdownEnd)
    {
        SetActive(taskTimerObject, false);
        return;
    }
    SetActive(taskTimerObject, true);
    float shown = countdown;
    if (!countdownRunning)
    {
        countdownLeadIn += dt;
        if (countdownLeadIn <= 0.0f) shown = 0.0f;
        else if (countdownLeadIn < LEAD_IN_RISE)
        {
            const float rise = countdownLeadIn / LEAD_IN_RISE;
            // The square makes the number climb slowly and then fast: for a countdown of 60, 0.4 s
            // is half the rise and shows 15. From 0.8 s to 1.5 s the full 60 is shown, and
            // countdown itself is not reduced meanwhile.
            shown = countdown * rise * rise;
        }
        if (countdownLeadIn >= LEAD_IN_END) countdownRunning = true;
    }
    else
    {
        countdown -= dt;
        if (countdown <= 0.0f)
        {
            countdown = 0.0f;
            FailMission();
        }
        shown = countdown;
        if (countdown >= 0.0f && countdown <= SPOKEN_SECONDS) PlayCountdown();
    }
    ShowCountdown(shown);
}

void MissionManager::PlayCountdown()
{
    C_Sound* voice = ComponentOf<C_Sound>("CountdownSound");
    // The cast drops the fraction, so 10.4 asks for "Countdown10". The request is repeated every
    // frame, and the name changes when a whole second is crossed.
    if (voice) voice->Play("Countdown" + std::to_string(static_cast<int>(countdown)));
}

// [SECTION] Actions

void RegisterMissionActions(ActionRegistry& registry)
{
    registry.Register("RaceBoost", [] {
        // The seconds are added without an upper limit: 7 s left become 17, which is above
        // SPOKEN_SECONDS, so the voice is not asked for again until the countdown is back at 11.
        if (MissionManager* missions = MissionManager::Instance()) missions->countdown += RACE_BOOST;
        C_Sound* ring = ComponentOf<C_Sound>("SFXObject2");
        if (!ring) return;
        ring->audioName = "BoostRing";
        ring->diffVari = false;
        ring->playedOnce = false;
        ring->play = true;
    });
}
