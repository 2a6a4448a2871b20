// One whole frame of the graphics demo grown to a campaign level's size (MESHES lit meshes,
// POINT_LIGHTS point lights beside the sun, INSTANCES instanced cubes, the demo's portal and
// title) at 1280 x 720, updated and drawn through every pass and swapped; beside it, in the
// same run and window, the lean deferred frame (FrameBaselines.h). A second benchmark times
// the same passes without the scene, the floor, beside the lean frame too. Each prints its
// frame time, its ratio to the lean frame, every pass's own time, the core count and the load.
// Run it under an X server (tests/e2e/with_x.bash), with Mesa's software renderer for the
// figures of the notes.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <string>

#include "FrameBaselines.h"

#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "platform/NativeWindow.h"

namespace
{
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int MESHES = 150;     // Station parts, rocks and props of a campaign level
constexpr int POINT_LIGHTS = 8; // Lamps beside the level's sun
constexpr int INSTANCES = 500;  // Debris, projectiles and markers live at once
constexpr float FIELD = 600.0f; // Half the side of the box the meshes are spread over, world units
constexpr float DEPTH = 900.0f; // Distance of the box's centre ahead of the camera

// Spreads index i of count over the box in front of the camera, evenly and repeatably.
Vec3 Spread(int i, int count)
{
    const float t = static_cast<float>(i) / static_cast<float>(count);
    const float a = t * 97.0f, b = t * 61.0f, c = t * 31.0f;
    return Vec3(FIELD * (a - static_cast<int>(a) - 0.5f) * 2.0f, FIELD * (b - static_cast<int>(b) - 0.5f),
                -300.0f - DEPTH + FIELD * (c - static_cast<int>(c) - 0.5f));
}

class GrownDemo : public EmptyScene
{
public:
    bool Open()
    {
        int instanced = -1;
        const bool opened = EmptyScene::Open(WIDTH, HEIGHT, [&] {
            levels.LoadLevelFile("Level_GraphicsDemo.json");
            for (int i = 0; i < MESHES; ++i) Place("Demo_LitSphere.json", Spread(i, MESHES), 30.0f);
            for (int i = 0; i < POINT_LIGHTS; ++i)
                Place("Demo_PointLight.json", Spread(i * 7 + 3, POINT_LIGHTS * 7), 1.0f);
            instanced = AddInstanced();
        });
        if (opened) SwitchOnInstances(instanced);
        return opened;
    }

    int Count(int type) { return objects.Pool(type) ? objects.Pool(type)->Size() : 0; }
    int Objects() const { return objects.ObjectCount(); }

private:
    void Place(const std::string& prefab, const Vec3& position, float scale)
    {
        const int object = levels.InstantiatePrefab(prefab, "Bench", "", "");
        if (C_Transform* t = objects.GetComponentOf<C_Transform>(object))
        {
            t->position = position;
            t->scale = Vec3(scale, scale, scale);
        }
    }

    int AddInstanced()
    {
        const int object = objects.CreateObject("Bench_Instanced", "", "", "", "");
        Json::Value count;
        count["maxcount"] = INSTANCES;
        Json::Value mesh;
        mesh["mesh"] = "cube.obj";
        objects.AddComponent(object, CT_TransformInstance, count, count);
        objects.AddComponent(object, CT_ColorInstance, count, count);
        objects.AddComponent(object, CT_Mesh, mesh, mesh);
        return object;
    }

    void SwitchOnInstances(int object)
    {
        auto* records = objects.GetComponentOf<C_TransformInstance>(object);
        auto* colours = objects.GetComponentOf<C_ColorInstance>(object);
        for (int i = 0; records && colours && i < INSTANCES; ++i)
        {
            records->instances[i].active = true;
            records->instances[i].position = Spread(i * 3 + 1, INSTANCES * 3);
            records->instances[i].scale = Vec3(8.0f, 8.0f, 8.0f);
            colours->colors[i].diffuse = Vec3(0.2f + 0.6f * static_cast<float>(i % 5) / 4.0f, 0.5f, 0.8f);
        }
    }
};

void BM_DemoFrameBesideLeanFrame(benchmark::State& state)
{
    Console::SetSink([](const std::string&) {});
    GrownDemo scene;
    if (!scene.Open())
    {
        state.SkipWithError("no GL window: run under an X server");
        return;
    }
    LeanFrame lean(WIDTH, HEIGHT);
    lean.Create();
    for (int warm = 0; warm < 3; ++warm) scene.Frame();
    PassCounters(state, PassTimes(
                            scene.renderer, [&scene] { scene.Frame(); }, PASS_TIMING_FRAMES));
    FrameBesideLean(
        state, lean, [&scene] { scene.Frame(); }, [&scene] { scene.Swap(); });
    state.counters["objects"] = scene.Objects();
    state.counters["meshes"] = scene.Count(CT_Mesh);
    state.counters["instances"] = INSTANCES;
    state.counters["lights"] =
        scene.Count(CT_LightPoint) + scene.Count(CT_LightDirectional) + scene.Count(CT_LightSpot);
    Console::SetSink({});
}

void BM_PassesWithoutSceneBesideLeanFrame(benchmark::State& state) { FloorBesideLean(state, WIDTH, HEIGHT); }
BENCHMARK(BM_DemoFrameBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PassesWithoutSceneBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
} // namespace
