// The mission's visible and audible side: the task display objects, the markers, the
// progress and countdown texts, the pause texts, the location banner, the research beam and
// the power-up and weapon-unlock sequence. Each step finds its objects by index or name and
// does nothing when they, or the component it drives, are missing.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "audio/C_SoundInstance.h"
#include "core/C_TransformInstance.h"
#include "core/FrameTimer.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_Transfer.h"
#include "game/C_FontRandom.h"
#include "game/MissionManager.h"
#include "game/MissionManager_local.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_Font.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "level/LevelManager.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character.h"
#include "weapons/C_WeaponNebulus.h"

using namespace mission_local;

namespace
{
const Vec3 MARKER_COLOR_GOAL{0.5f, 0.75f, 1.0f};  // Waypoint, race and defend markers
const Vec3 MARKER_COLOR_TARGET{1.0f, 0.5f, 0.2f}; // Kill and convert markers
const Vec3 MARKER_SCALE{20.0f, 20.0f, 0.0f};      // Every marker record at level start
constexpr float MARKER_FRAME_RATE = 30.0f;        // Flip-book frames per second of scaled time
const Vec3 RING_LIT{0.3f, 0.6f, 1.0f};            // A race ring's emissive colour while its task runs
const Vec3 FEED_COLOR{0.75f, 0.75f, 1.0f};        // The power-up feed's particles
constexpr float RESEARCH_SHAKE = 4.0f;            // Chase-camera shake while a weapon is researched
constexpr float BANNER_IN = 2.0f;                 // Seconds after the start the banner fades in
constexpr float BANNER_OUT = 6.0f;                // ... and out
// The window is longer than the 1.5 s fade, so the last 0.5 s keeps writing the end value. A fade
// therefore lands on exactly 1 or 0 even when frames fall unevenly.
constexpr float BANNER_WINDOW = 2.0f;             // Seconds each fade step is looked at
constexpr float BANNER_FADE = 1.5f;               // Seconds of each fade
constexpr const char* MARKER_ANIMATION = "Waypoint";
constexpr const char* RESEARCH_SOUND = "ResearchingSound";
constexpr const char* UNLOCK_SOUND = "WeaponUnlock";
constexpr const char* UNLOCK_END_SOUND = "WeaponUnlockEnd";
constexpr const char* POWER_UP = "PowerUp";
constexpr const char* POWER_UP_EMITTERS = "EmitterGroupPowerUp";
constexpr const char* FEED_EMITTERS = "EmitterGroupPowerUpFeed";

// The display objects in the order they are made.
struct DisplayObject
{
    // A pointer to member lets one loop in CreateTaskUi store each new object's index in the right
    // field; one more display object needs only a field and a row in the table.
    int MissionManager::*field;
    const char* name;
    const char* prefab;
};
constexpr DisplayObject DISPLAY_OBJECTS[] = {
    {&MissionManager::taskUiObject, "Task_UI", "Character_UI_Task.json"},
    {&MissionManager::taskDefendTimerObject, "Task_DefendTimer", "Character_UI_TaskDefendTimer.json"},
    {&MissionManager::taskTimerObject, "Task_Timer", "TaskTimer.json"},
    {&MissionManager::taskWaypointsObject, "Task_Waypoints", "TaskWaypoints.json"},
    {&MissionManager::taskTransferObject, "Task_Transfer", "TaskTransfer.json"},
    {&MissionManager::taskLocationObject, "Task_Location", "TaskLocation.json"},
};

std::string Fixed2(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// A share as the progress texts show it: at most 100, two decimals, "%" after.
std::string Percent(float part, float whole)
{
    // Nothing to wait for counts as done, never as "nan%".
    const float share = whole > 0.0f ? std::min(part / whole * 100.0f, 100.0f) : 100.0f;
    return Fixed2(share) + "%";
}

void SetText(int object, const std::string& text)
{
    if (C_Font* font = ComponentOf<C_Font>(object)) font->SetText(text);
}

void SetShake(float shake)
{
    if (C_CameraFollow* camera = ComponentOf<C_CameraFollow>(CHASE_CAMERA_OBJECT)) camera->shake = shake;
}

// Every member of the group that has an emitter, with its emitter.
template <typename Visit>
void ForEachEmitter(const char* group, Visit visit)
{
    const GameObject* root = ObjectAt(IndexOf(group));
    if (!root) return;
    for (const int member : root->members)
    {
        if (C_Particle* particle = ComponentOf<C_Particle>(member)) visit(member, *particle);
    }
}

C_Mesh* PowerUpMesh() { return ComponentOf<C_Mesh>(POWER_UP); }

// False also when there is no level manager or the sheet is unknown; ResetBanner hides the banner
// in each of these cases.
bool SheetHasAnimation(const std::string& texture, const std::string& animation)
{
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return false;
    const auto sheet = levels->spriteSheets.find(texture);
    if (sheet == levels->spriteSheets.end()) return false;
    return std::any_of(sheet->second.animations.begin(), sheet->second.animations.end(),
                       [&](const SpriteAnimation& row) { return row.name == animation; });
}
} // namespace

std::string FormatPrecision2(double value)
{
    std::ostringstream out;
    // These are significant digits, not decimals: 6.667 becomes 6.7 and 50 stays 50. At 100 the
    // text would be 1e+02, but ShowTaskText runs with currentTask below the task count, so its
    // share is under 100.
    out.precision(2);
    out << value;
    return out.str();
}

// [SECTION] Creation and visibility

void MissionManager::CreateTaskUi()
{
    markerColorGoal = MARKER_COLOR_GOAL;
    markerColorTarget = MARKER_COLOR_TARGET;
    currentTask = 0;
    LevelManager* levels = LevelManager::Instance();
    // Without a level manager every index becomes -1, the value for no object, and the later
    // display steps find nothing to change.
    for (const DisplayObject& display : DISPLAY_OBJECTS)
        this->*display.field = levels ? levels->InstantiatePrefab(display.prefab, display.name, DONT_SAVE_TAG, "") : -1;
    // The two screens are found by name and not made from prefabs here, so they must already exist
    // when this runs; otherwise their index is -1.
    winScreenObject = IndexOf("Task_WinScreen");
    failScreenObject = IndexOf("Task_FailScreen");
}

void MissionManager::SetTaskUiVisible(bool visible)
{
    // Hiding the display suspends the pass and fail tests, but the countdown in Update does not
    // look at this flag and goes on.
    checksEnabled = visible;
    SetActive(taskUiObject, visible);
    const MissionTask* task = CurrentTask();
    // The markers draw without a depth test: left on, they would show through the pause and
    // options screens. Shown again, they come back only for a task that places them.
    const bool placesMarkers =
        task && (task->GoalPosition() || task->PassAs<TaskPassKill>() || task->PassAs<TaskPassConvert>());
    SetActive(taskWaypointsObject, visible && placesMarkers);
    C_FontRandom* typing = ComponentOf<C_FontRandom>(taskUiObject);
    if (visible && task && typing) typing->Start(task->text);
}

// [SECTION] Markers

void MissionManager::ResetMarkers()
{
    C_TransformInstance* markers = ComponentOf<C_TransformInstance>(taskWaypointsObject);
    if (!markers) return;
    for (InstanceTransform& record : markers->instances)
    {
        record.active = false;
        record.scale = MARKER_SCALE;
    }
}

void MissionManager::HideMarkers()
{
    C_TransformInstance* markers = ComponentOf<C_TransformInstance>(taskWaypointsObject);
    if (!markers) return;
    for (InstanceTransform& record : markers->instances) record.active = false;
}

// Entries beyond the marker records get no marker; their task is tested all the same.
void MissionManager::PlaceMarker(int index, const Vec3& position)
{
    C_TransformInstance* markers = ComponentOf<C_TransformInstance>(taskWaypointsObject);
    if (!markers || index < 0 || index >= static_cast<int>(markers->instances.size())) return;
    markers->instances[static_cast<size_t>(index)].position = position;
}

void MissionManager::ShowMarker(int index, const Vec3& position)
{
    C_TransformInstance* markers = ComponentOf<C_TransformInstance>(taskWaypointsObject);
    if (!markers || index < 0 || index >= static_cast<int>(markers->instances.size())) return;
    InstanceTransform& record = markers->instances[static_cast<size_t>(index)];
    record.active = true;
    record.pending = false;
    record.position = position;
}

void MissionManager::HideMarker(int index)
{
    C_TransformInstance* markers = ComponentOf<C_TransformInstance>(taskWaypointsObject);
    if (!markers || index < 0 || index >= static_cast<int>(markers->instances.size())) return;
    markers->instances[static_cast<size_t>(index)].active = false;
}

void MissionManager::UpdateMarkerFrames(float dt)
{
    const C_TransformInstance* markers = ComponentOf<C_TransformInstance>(taskWaypointsObject);
    C_Billboard* look = ComponentOf<C_Billboard>(taskWaypointsObject);
    if (markers && look)
    {
        const size_t count = markers->instances.size();
        // The billboard's lists can be shorter than the marker records, and the loop below writes
        // one entry for each record. They are only ever grown here, so entries past count keep
        // their values.
        if (look->spriteAnimations.size() < count) look->spriteAnimations.resize(count);
        if (look->spriteFrames.size() < count) look->spriteFrames.resize(count);
        // All markers share one frame with the fraction dropped, so 29.9 gives 29. The number
        // grows without wrapping here and goes back to 0 in NextTask.
        const int frame = static_cast<int>(markerFrame);
        for (size_t i = 0; i < count; ++i)
        {
            look->spriteAnimations[i] = MARKER_ANIMATION;
            look->spriteFrames[i] = frame;
        }
    }
    // Advanced after the frame was written, so a new task begins at frame 0. With dt 0.1 and a
    // time scale of 0.5 it moves 1.5 frames, and the fraction is kept for the next call.
    markerFrame += dt * MARKER_FRAME_RATE * FrameTimer::TimeScale();
}

// [SECTION] Task set-up and undo

void MissionManager::SetUpDisplay(const MissionTask& task)
{
    C_Billboard* look = ComponentOf<C_Billboard>(taskWaypointsObject);
    // A race or defend task goes through this block and then through its own branch below; its
    // single goal takes marker record 0.
    if (const Vec3* goal = task.GoalPosition())
    {
        if (look) look->color = markerColorGoal;
        SetActive(taskWaypointsObject, true);
        ShowMarker(0, *goal);
        if (C_SoundInstance* voice = ComponentOf<C_SoundInstance>(taskWaypointsObject)) voice->RequestVoice(0, *goal);
    }
    if (const auto* race = task.PassAs<TaskPassRace>())
    {
        if (C_Mesh* ring = ComponentOf<C_Mesh>(race->ring)) ring->emissive = RING_LIT;
    }
    else if (const auto* defend = task.PassAs<TaskPassDefend>())
    {
        SetActive(taskDefendTimerObject, true);
        if (C_Transfer* beam = ComponentOf<C_Transfer>(taskTransferObject))
        {
            // The beam starts at the defended position, while its other end follows the ship
            // through UpdateBeamEnd. The start is written before Initialize so that the beam is
            // initialized with this task's position.
            beam->startPosition = defend->position;
            beam->Initialize();
            beam->emit = true;
        }
        C_SoundInstance* voice = ComponentOf<C_SoundInstance>(taskTransferObject);
        if (voice && !voice->voices.empty()) voice->voices[0].position = defend->position;
    }
    else if (const auto* kill = task.PassAs<TaskPassKill>())
    {
        SetActive(taskWaypointsObject, true);
        if (look) look->color = markerColorTarget;
        // A skipped entry still uses up its number, so entry i and marker record i belong
        // together; KillPassed moves and hides markers by the same index.
        for (size_t i = 0; i < kill->killObjects.size(); ++i)
        {
            const int object = kill->killObjects[i];
            Vec3 at;
            // Swarms and spawners are marked member by member by the ship, not here.
            if (ComponentOf<C_Spawner>(object) || ComponentOf<C_EnemyFlock>(object) || !PositionOf(object, at))
                continue;
            ShowMarker(static_cast<int>(i), at);
        }
    }
    else if (const auto* convert = task.PassAs<TaskPassConvert>())
    {
        SetActive(taskWaypointsObject, true);
        if (look) look->color = markerColorTarget;
        for (size_t i = 0; i < convert->convertObjects.size(); ++i)
        {
            Vec3 at;
            if (PositionOf(convert->convertObjects[i], at)) ShowMarker(static_cast<int>(i), at);
        }
    }
}

// Only what is special to the task's kind is undone. The marker records and the transfer voice are
// left to HideMarkers and EndTransferVoice, which NextTask calls as well.
void MissionManager::UndoDisplay(const MissionTask& task)
{
    if (const auto* race = task.PassAs<TaskPassRace>())
    {
        if (C_Mesh* ring = ComponentOf<C_Mesh>(race->ring)) ring->emissive = Vec3();
    }
    else if (task.PassAs<TaskPassDefend>())
    {
        SetActive(taskDefendTimerObject, false);
        // Emission stops but the object is left active, because it also carries the voice that may
        // still have to play the unlock's end sound.
        if (C_Transfer* beam = ComponentOf<C_Transfer>(taskTransferObject)) beam->emit = false;
    }
    else if (task.PassAs<TaskPassConvert>()) SetActive(taskDefendTimerObject, false);
}

// [SECTION] Progress

void MissionManager::DefendEffects(const MissionTask& task, bool inRange)
{
    C_Transfer* beam = ComponentOf<C_Transfer>(taskTransferObject);
    C_SoundInstance* voice = ComponentOf<C_SoundInstance>(taskTransferObject);
    if (beam) beam->reverse = !inRange;
    if (inRange)
    {
        // A task with a weapon to unlock gets the unlock sound and the camera shake; another
        // defend task gets the research sound and no shake. EndTransferVoice later reads audioName
        // to tell the two apart.
        const bool unlocking = !task.WeaponUnlock.empty();
        if (unlocking) SetShake(RESEARCH_SHAKE);
        if (!voice) return;
        voice->audioName = unlocking ? UNLOCK_SOUND : RESEARCH_SOUND;
        if (!voice->voices.empty()) voice->voices[0].pending = true;
        return;
    }
    SetShake(0.0f);
    if (voice && !voice->voices.empty())
    {
        voice->voices[0].StopNow();
        // Clearing the request as well keeps a sound asked for in an earlier frame from starting
        // after the target has left.
        voice->voices[0].pending = false;
    }
}

void MissionManager::ShowDefendProgress(const TaskPassDefend& defend)
{
    // The text shows time done, not time left: with a duration of 10 and 6 remaining it reads
    // "40.00%".
    SetText(taskDefendTimerObject, Percent(defend.duration - defend.remaining, defend.duration));
}

void MissionManager::ShowCaptureProgress(float captureTime, float captureTimeMax)
{
    SetActive(taskDefendTimerObject, true);
    SetText(taskDefendTimerObject, Percent(captureTime, captureTimeMax));
}

// audioName serves as the state. The research sound is simply stopped, the unlock sound is stopped
// and followed by its end sound, and another name is left alone. After the change to
// UNLOCK_END_SOUND a further NextTask therefore does not cut the end sound short.
void MissionManager::EndTransferVoice()
{
    C_SoundInstance* voice = ComponentOf<C_SoundInstance>(taskTransferObject);
    if (!voice || voice->voices.empty()) return;
    SoundVoice& first = voice->voices[0];
    if (voice->audioName == RESEARCH_SOUND) first.StopNow();
    else if (voice->audioName == UNLOCK_SOUND)
    {
        first.StopNow();
        voice->audioName = UNLOCK_END_SOUND;
        first.pending = true;
    }
}

void MissionManager::UpdateBeamEnd()
{
    C_Transfer* beam = ComponentOf<C_Transfer>(taskTransferObject);
    Vec3 ship;
    if (beam && PositionOf(IndexOf(PLAYER_SHIP_OBJECT), ship)) beam->endPosition = ship;
}

// [SECTION] Texts

void MissionManager::ShowTaskText()
{
    const MissionTask* task = CurrentTask();
    C_FontRandom* typing = ComponentOf<C_FontRandom>(taskUiObject);
    if (task && typing) typing->Start(task->text);
    // NextTask calls this only with currentTask below the list's size, so the list is not empty
    // and the division is valid. Tasks before the current one count as done: index 2 of 6 gives
    // 33.33, shown as "33 %".
    const double done = static_cast<double>(currentTask) / static_cast<double>(taskList.size()) * 100.0;
    SetText(IndexOf("UI_PauseCompletion"), FormatPrecision2(done) + " %");
    SetText(IndexOf("UI_PauseMissionText"), GetCurrentTaskText());
}

void MissionManager::ShowCountdown(float value) { SetText(taskTimerObject, Fixed2(value)); }

// [SECTION] Location banner

void MissionManager::ResetBanner()
{
    bannerClock = 0.0f;
    C_UI* banner = ComponentOf<C_UI>(taskLocationObject);
    if (!banner) return;
    // UpdateBanner writes no alpha before BANNER_IN, so the starting value must come from here;
    // otherwise the banner would begin with whatever alpha it had before.
    banner->alpha = 0.0f;
    banner->SetSpriteFrame(RunState::LevelFile(), 1);
    // The sheet without a row for this level would show all its names stacked.
    if (!SheetHasAnimation(banner->texture, RunState::LevelFile())) SetActive(taskLocationObject, false);
}

void MissionManager::UpdateBanner(float scaledDt)
{
    bannerClock += scaledDt;
    C_UI* banner = ComponentOf<C_UI>(taskLocationObject);
    if (!banner) return;
    const float t = bannerClock;
    // Inside the window u runs from 0 to 1 and is squared for a soft start: at 2.75 s u is 0.5 and
    // alpha 0.25. Between the windows, from 4 s to 6 s, nothing is written and the banner keeps
    // the alpha it reached.
    if (t > BANNER_IN && t < BANNER_IN + BANNER_WINDOW)
    {
        const float u = std::clamp((t - BANNER_IN) / BANNER_FADE, 0.0f, 1.0f);
        banner->alpha = u * u;
    }
    else if (t > BANNER_OUT && t < BANNER_OUT + BANNER_WINDOW)
    {
        const float u = std::clamp((t - BANNER_OUT) / BANNER_FADE, 0.0f, 1.0f);
        banner->alpha = 1.0f - u * u;
    }
}

// [SECTION] Power-up and weapon unlock

void MissionManager::ResetPowerUp()
{
    const auto stop = [](int, C_Particle& particle) { particle.bSpawning = false; };
    ForEachEmitter(POWER_UP_EMITTERS, stop);
    ForEachEmitter(FEED_EMITTERS, stop);
    if (C_Mesh* mesh = PowerUpMesh()) mesh->hidden = true;
}

void MissionManager::StartPowerUp()
{
    ForEachEmitter(POWER_UP_EMITTERS, [](int member, C_Particle& particle) {
        particle.bSpawning = true;
        SetActive(member, true);
    });
    if (C_Mesh* mesh = PowerUpMesh())
    {
        mesh->hidden = false;
        mesh->PlayAnimation("Activate", 1.0f, true, false);
    }
}

void MissionManager::HideSpentPowerUp()
{
    // The animation's name is tested besides animationFinished, since a finished "Activate" must
    // leave the mesh on screen.
    C_Mesh* mesh = PowerUpMesh();
    // The crystal sits right in front of the ship: once it has shrunk away it must not stay
    // there at its last pose, over the crosshair.
    if (mesh && !mesh->hidden && mesh->animationName == "Deactivate" && mesh->animationFinished) mesh->hidden = true;
}

void MissionManager::ApplyWeaponUnlock()
{
    // NextTask calls this before and after its step. When task 3 with an unlock passes, the first
    // call has i = 3 and plays the effects; the second has i = 4 and gives the weapons, because
    // task 3 is now the previous one.
    const int i = currentTask;
    if (i < 0) return;
    const MissionTask* task = TaskAt(i);
    const MissionTask* previous = TaskAt(i - 1);

    C_WeaponNebulus* nebulus = ComponentOf<C_WeaponNebulus>("Character_WeaponMachineGun");
    // The weapon's own flag acts as a latch, so a passed bNebulus task triggers the unlock and its
    // save once, not at each later call.
    if (nebulus && !nebulus->nebulusUnlocked && previous && previous->bNebulus)
    {
        nebulus->nebulusUnlocked = true;
        nebulusUnlocked = true;
        SaveProgress();
    }
    if (task && !task->WeaponUnlock.empty())
    {
        // The passed defend task gets no further DefendEffects call, so the research shake has to
        // be ended here.
        SetShake(0.0f);
        ForEachEmitter(FEED_EMITTERS, [](int member, C_Particle& particle) {
            particle.minColorStart = FEED_COLOR;
            particle.maxColorStart = FEED_COLOR;
            particle.minColorEnd = FEED_COLOR;
            particle.maxColorEnd = FEED_COLOR;
            particle.bSpawning = true;
            SetActive(member, true);
            particle.Initialize();
        });
        if (C_Mesh* mesh = PowerUpMesh()) mesh->PlayAnimation("Deactivate", 2.0f, false, false);
    }
    if (previous && !previous->WeaponUnlock.empty())
    {
        // The same value is given again when the following task ends, because the task with the
        // unlock is still the previous one at that first call. SetUnlockedWeapons must therefore
        // accept repeats. After a checkpoint start, this call also restores the weapons of the
        // task just before.
        if (C_Character* ship = ComponentOf<C_Character>(PLAYER_SHIP_OBJECT))
            ship->SetUnlockedWeapons(previous->WeaponUnlock);
        SaveProgress();
    }
}
