#pragma once
// BenchApp: the headless game the engine-side benchmarks run on. A fake clock and message
// pump, a window with no native one behind it, console lines dropped, and a scratch documents
// folder made for the run and removed with it. assetRoot is the folder the levels load from,
// under the source tree ("assets/" or a test fixture folder); tag names the scratch folder.
// The level itself is left to the scene built on it.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "../tests/FakePlatform.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/Window.h"
#include "level/LevelManager.h"

struct BenchApp
{
    BenchApp(const std::string& assetRoot, const std::string& tag)
    {
        Console::SetSink([](const std::string&) {});
        platform.clock = &clock;
        platform.pump = &pump;
        app = std::make_unique<Application>(platform);
        window = std::make_unique<Window>(nullptr);
        std::string pattern = std::filesystem::temp_directory_path().string() + "/caldrune_" + tag + "_bench_XXXXXX";
        if (mkdtemp(pattern.data())) scratch = pattern;
        app->levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/" + assetRoot;
        app->levelManager->documentsFolder = scratch + "/";
    }

    ~BenchApp()
    {
        window.reset();
        app.reset();
        Console::SetSink({});
        std::error_code ignored;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
    }

    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;

    FakeClock clock;
    FakePump pump;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
    std::string scratch;
};
