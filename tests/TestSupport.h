#pragma once
// Helpers shared by the unit tests.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakePlatform.h"
#include "app/Application.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/MathTypes.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "level/LevelManager.h"

// A JSON text the test wrote itself; a text that does not parse fails the test.
inline Json::Value ParseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// A new folder of this test run's own under the test temp folder, so that checkouts tested at
// the same time never share one. Empty (and the test failed) when it cannot be made.
inline std::string MakeTempFolder(const std::string& prefix)
{
    std::string pattern = ::testing::TempDir() + prefix + "XXXXXX";
    if (mkdtemp(pattern.data())) return pattern;
    ADD_FAILURE() << "no temp folder " << pattern;
    return std::string();
}

inline void ExpectVec3Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectMatNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// The whole engine on fake platform services, with no native window or GL context. The
// fakes outlive Stop, so a test can stop and start the engine again on the same clock and
// message queue. A pad goes into platform before Start.
struct HeadlessEngine
{
    HeadlessEngine()
    {
        platform.clock = &clock;
        platform.pump = &pump;
    }
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // The application alone, for code that must find no window.
    void StartApplication(Application::TraceFunction trace = {})
    {
        app = std::make_unique<Application>(platform, std::move(trace));
    }

    // The application and a window with no native window behind it, its listeners added.
    void Start(Application::TraceFunction trace = {})
    {
        StartApplication(std::move(trace));
        window = std::make_unique<Window>(nullptr);
        app->AttachWindow(*window);
    }

    void Stop()
    {
        window.reset();
        app.reset();
    }

    FakeClock clock;
    FakePump pump;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window; // Last, so it goes before the application
};

// The whole engine headless (so the paused flag and the services are there), its object
// manager, and every console line the test causes.
class HeadlessObjectsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        engine.StartApplication();
        om = engine.app->objectManager.get();
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { Console::SetSink({}); }

    // The one line expected, or none for an empty text.
    static std::vector<std::string> LinesOf(const char* line)
    {
        return *line ? std::vector<std::string>{line} : std::vector<std::string>{};
    }

    // What a model or texture that cannot be read prints: the line naming the file in the
    // asset folder ("models/", "textures/"), then the loader's own line.
    static std::vector<std::string> NotReadLines(const std::string& folder, const std::string& name,
                                                 const char* loaderLine)
    {
        return {"Error | File : " + LevelManager::CurrentAssetRoot() + folder + name + " not found", loaderLine};
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    std::vector<std::string> lines;
};

// Each count of a level's "vecReserved" below what the objects now hold, one line each in the
// form "Level_X.json: vecReserved.Mesh needs 57, has 50" (an absent count has 0), and last a
// line on how to write them all at once. Empty when the level reserves enough.
inline std::vector<std::string> ReservedShortfalls(const std::string& level, const Json::Value& reserved,
                                                   ObjectManager& om)
{
    std::vector<std::string> shortfalls;
    const auto check = [&](const char* key, int needed) {
        const int has = reserved.isObject() ? reserved[key].asInt() : 0;
        if (has < needed)
            shortfalls.push_back(level + ": vecReserved." + key + " needs " + std::to_string(needed) + ", has " +
                                 std::to_string(has));
    };
    check("goVec", om.ObjectCount());
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type) check(ComponentKey(type), om.Pool(type)->Size());
    if (!shortfalls.empty())
        shortfalls.push_back("Press Ctrl+T in the level, then run tools/update_reserved.py on " + level);
    return shortfalls;
}

// The lines of a list, one per line, for a failure message.
inline std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A live instance record resting at a point.
inline InstanceTransform LiveInstance(const Vec3& at)
{
    InstanceTransform record;
    record.active = true;
    record.position = at;
    record.previousPosition = at;
    record.scale = Vec3(1.0f, 1.0f, 1.0f);
    return record;
}

// The level's load for fixtures that write instance records before it: every record list
// comes through the load as the test wrote it, as if the object's data had made it.
inline void LoadKeepingInstanceRecords(ObjectManager& om)
{
    ComponentPoolBase& pool = *om.Pool(CT_TransformInstance);
    std::vector<std::vector<InstanceTransform>> written;
    for (int i = 0; i < pool.Size(); ++i) written.push_back(om.GetComponent<C_TransformInstance>(i)->instances);
    om.LoadAll();
    for (int i = 0; i < pool.Size(); ++i)
        om.GetComponent<C_TransformInstance>(i)->instances = written[static_cast<size_t>(i)];
}
