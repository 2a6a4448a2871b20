// The mission at its worst: a level of 200 kill tasks, each naming the same TARGETS objects
// (every one active, with a marker record each), on the engine headless on the mission test
// fixture level. Two figures, each beside a plain loop doing the same work over contiguous
// arrays, both sides in this process:
// - BM_MissionFrame: one MissionManager::Update at the current kill task: the active test and
//   marker placement of every entry, the pass scan, the fail test, the flip-book labels of
//   every marker, the countdown, the beam end and the banner. The plain loop does the same
//   active tests, placements and labels, and the beam's distance.
// - BM_ReadTasks: reading all 200 tasks from their JSON, every name resolved to an object;
//   the plain loop resolves the same names by a linear search of a contiguous name list.
// Counters: engine_us, baseline_us, ratio (engine / baseline) and, for the frame,
// budget_fraction (engine_us / 16667: the update's share of a 60 fps frame).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchMachine.h"
#include "../tests/FakePlatform.h"
#include "BenchApp.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/ComponentType.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "game/MissionManager.h"
#include "graphics/C_Billboard.h"
#include "level/LevelManager.h"
#include "platform/Platform.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr double FRAME_BUDGET = 1.0 / 60.0; // Seconds of one frame at 60 fps
constexpr int TASKS = 200;
constexpr int TARGETS = 500;        // Objects each kill list names
constexpr int OTHER_OBJECTS = 2000; // The rest of a level, searched past by name

std::string TargetName(int i) { return "Target_" + std::to_string(i); }

// 200 kill tasks, each naming every target.
Json::Value KillTasks()
{
    Json::Value tasks(Json::arrayValue);
    for (int t = 0; t < TASKS; ++t)
    {
        Json::Value task;
        task["name"] = "Kill_" + std::to_string(t);
        task["text"] = "Destroy every target";
        task["TaskPassType"] = TASK_PASS_KILL;
        task["spawn"] = false;
        Json::Value list(Json::arrayValue);
        for (int i = 0; i < TARGETS; ++i) list.append(TargetName(i));
        task["killObjects"] = list;
        tasks.append(task);
    }
    return tasks;
}

struct MissionScene : BenchApp
{
    MissionScene() : BenchApp("tests/fixtures/missions/", "mission")
    {
        app->run.levelFile = "Level_Missions.json";
        app->LoadLevel();
        ObjectManager& om = *app->objectManager;
        for (int i = 0; i < OTHER_OBJECTS; ++i) om.CreateObject("Rock", "", "", "", "");
        for (int i = 0; i < TARGETS; ++i)
        {
            const int object = om.CreateObject(TargetName(i), "", "", "", "");
            om.AddComponent(object, CT_Transform, Json::Value(), Json::Value());
            om.GetComponentOf<C_Transform>(object)->position = Vec3(float(i), 0.0f, 1000.0f);
            names.push_back(TargetName(i));
        }
        tasks = KillTasks();
        missions = app->missionManager.get();
        missions->ReadTasks(tasks);
        // One marker record per entry of the kill list.
        markers = om.GetComponentOf<C_TransformInstance>(missions->taskWaypointsObject);
        if (markers) markers->instances.resize(TARGETS);
        app->StartLevel();
        missions->SetTaskUiVisible(true);
        for (int i = 0; i < om.ObjectCount(); ++i) allNames.push_back(om.GetObject(i)->name);
    }

    MissionManager* missions = nullptr;
    C_TransformInstance* markers = nullptr; // For the set-up and the check only
    Json::Value tasks;
    std::vector<std::string> names;    // The targets'
    std::vector<std::string> allNames; // Every object's, in index order
};

// The frame's work over plain arrays.
struct PlainFrame
{
    explicit PlainFrame(int count)
        : positions(static_cast<size_t>(count)), active(static_cast<size_t>(count), 1),
          markerPositions(static_cast<size_t>(count)), markerActive(static_cast<size_t>(count), 1),
          frames(static_cast<size_t>(count), 0)
    {
        for (int i = 0; i < count; ++i) positions[static_cast<size_t>(i)] = Vec3(float(i), 0.0f, 1000.0f);
    }

    bool Update(float dt)
    {
        bool anyActive = false;
        for (size_t i = 0; i < positions.size(); ++i)
        {
            if (!active[i])
            {
                markerActive[i] = 0;
                continue;
            }
            markerPositions[i] = positions[i];
            anyActive = true;
        }
        const int frame = static_cast<int>(markerFrame);
        for (int& f : frames) f = frame;
        markerFrame += dt * 30.0f;
        beamDistance = Length(ship - goal);
        return anyActive;
    }

    std::vector<Vec3> positions;
    std::vector<unsigned char> active;
    std::vector<Vec3> markerPositions;
    std::vector<unsigned char> markerActive;
    std::vector<int> frames;
    float markerFrame = 0.0f;
    Vec3 ship;
    Vec3 goal{0.0f, 0.0f, 1000.0f};
    float beamDistance = 0.0f;
};

template <typename Work>
double Seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs both sides in turn, alternating which goes first, and sets the counters.
template <typename Engine, typename Baseline>
void Compare(benchmark::State& state, Engine engine, Baseline baseline, bool perFrame)
{
    double engineTotal = 0.0;
    double baselineTotal = 0.0;
    bool engineFirst = true;
    for (auto _ : state)
    {
        double engineSeconds = 0.0;
        double baselineSeconds = 0.0;
        if (engineFirst)
        {
            engineSeconds = Seconds(engine);
            baselineSeconds = Seconds(baseline);
        }
        else
        {
            baselineSeconds = Seconds(baseline);
            engineSeconds = Seconds(engine);
        }
        engineFirst = !engineFirst;
        state.SetIterationTime(engineSeconds);
        engineTotal += engineSeconds;
        baselineTotal += baselineSeconds;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineTotal / iterations * 1e6;
    state.counters["baseline_us"] = baselineTotal / iterations * 1e6;
    state.counters["ratio"] = baselineTotal > 0.0 ? engineTotal / baselineTotal : 0.0;
    if (perFrame) state.counters["budget_fraction"] = engineTotal / iterations / FRAME_BUDGET;
}

void BM_MissionFrame(benchmark::State& state)
{
    NoteMachine(state);
    MissionScene scene;
    if (!scene.markers || scene.missions->GetCurrentTaskType() != TASK_PASS_KILL)
    {
        state.SkipWithError("the fixture level has no markers or the kill task is not current");
        return;
    }
    PlainFrame plain(TARGETS);
    bool anyActive = false;
    Compare(
        state, [&] { scene.missions->Update(DT); }, [&] { anyActive = plain.Update(DT); }, true);
    // Both sides must have done their work: the task still runs, every marker is placed.
    const InstanceTransform& last = scene.markers->instances.back();
    if (scene.missions->currentTask != 0 || !anyActive || !last.active || last.position.x != float(TARGETS - 1))
    {
        std::fprintf(stderr, "MissionBench: the two sides disagree\n");
        std::exit(1);
    }
}
BENCHMARK(BM_MissionFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReadTasks(benchmark::State& state)
{
    NoteMachine(state);
    MissionScene scene;
    std::vector<int> resolved;
    Compare(
        state,
        [&] {
            scene.missions->ClearTasks();
            scene.missions->ReadTasks(scene.tasks);
        },
        [&] {
            resolved.clear();
            for (int t = 0; t < TASKS; ++t)
            {
                for (const std::string& name : scene.names)
                {
                    int found = -1;
                    for (size_t i = 0; i < scene.allNames.size() && found < 0; ++i)
                    {
                        if (scene.allNames[i] == name) found = static_cast<int>(i);
                    }
                    resolved.push_back(found);
                }
            }
        },
        false);
    const auto* kill = scene.missions->taskList.back()->PassAs<TaskPassKill>();
    if (scene.missions->taskList.size() != TASKS || !kill || kill->killObjects.back() != resolved.back())
    {
        std::fprintf(stderr, "MissionBench: the two reads disagree\n");
        std::exit(1);
    }
}
BENCHMARK(BM_ReadTasks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
