// Memory across level reloads: a level cleared gives its freed memory back, so the process's
// resident size stays flat over many reloads of one level instead of growing with each.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"
#include "platform/Memory.h"

namespace
{
constexpr int RELOADS = 30;
constexpr int SETTLING_RELOADS = 5;                     // Caches and pools reach their size first
constexpr long long MAX_GROWTH = 12LL * 1024 * 1024;    // Bytes over the reloads after settling
constexpr long long MIN_GIVEN_BACK = 4LL * 1024 * 1024; // Bytes a clear returns at the least
constexpr const char* LEVEL = "Level_FlightTest.json";  // The ship and a field of objects
constexpr double MEGABYTE = 1024.0 * 1024.0;
} // namespace

TEST(ObjectManager_memory, ResidentSizeStaysFlatOverThirtyReloads)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator holds freed memory in its quarantine";
#endif
    Console::SetSink([](const std::string&) {});
    HeadlessEngine engine;
    engine.Start();
    LevelManager* levels = engine.app->levelManager.get();
    const std::string documents = MakeTempFolder("caldrune-memory-");
    levels->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    levels->documentsFolder = documents + "/";
    engine.app->run.levelFile = LEVEL;

    const long long started = Memory::ResidentBytes();
    long long loaded = 0; // While the last level was loaded
    std::vector<long long> resident;
    for (int reload = 0; reload < RELOADS; ++reload)
    {
        engine.app->LoadLevel();
        engine.app->StartLevel();
        loaded = Memory::ResidentBytes();
        levels->InitOnSpawn = false;
        engine.app->objectManager->DeinitializeAll();
        engine.app->ClearLevel();
        resident.push_back(Memory::ResidentBytes());
    }
    engine.Stop();
    Console::SetSink({});
    std::filesystem::remove_all(documents);

    ASSERT_GT(resident.front(), 0);
    std::string figures;
    for (const long long bytes : resident) figures += " " + std::to_string(static_cast<int>(bytes / MEGABYTE));
    std::printf("resident MB before the first load %d, with the level loaded %d, after each of %d clears of %s:%s\n",
                static_cast<int>(started / MEGABYTE), static_cast<int>(loaded / MEGABYTE), RELOADS, LEVEL,
                figures.c_str());
    const long long growth = resident.back() - resident[SETTLING_RELOADS - 1];
    EXPECT_LT(growth, MAX_GROWTH) << "grew " << growth / MEGABYTE << " MB from reload " << SETTLING_RELOADS << " to "
                                  << RELOADS;
    // What a cleared level freed goes back to the system instead of staying with the
    // allocator (without that, the resident size after a clear is the loaded level's).
    EXPECT_GE(loaded - resident.back(), MIN_GIVEN_BACK)
        << "gave back " << (loaded - resident.back()) / MEGABYTE << " MB of a loaded " << loaded / MEGABYTE << " MB";
}
