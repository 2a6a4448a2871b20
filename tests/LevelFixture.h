#pragma once
// LevelFixture: the set-up the gameplay fixtures share. The whole engine headless with a
// window of no native window, the level loader pointed at one folder under tests/fixtures,
// the Documents folder in a fresh temporary folder (removed after the test), and every
// console line printed after the engine's start. A fixture derives from it, names its
// folder, does what must come before the load (seed the generator, add models) and then
// calls LoadAndStart, so the level sees what it would in the game.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"

class LevelFixture : public testing::Test
{
protected:
    explicit LevelFixture(std::string fixtureFolder) : folder(std::move(fixtureFolder)) {}

    void SetUp() override
    {
        engine.Start();
        om = engine.app->objectManager.get();
        levels = engine.app->levelManager.get();
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/" + folder + "/";
        scratch = MakeTempFolder("caldrune_" + folder + "_");
        levels->documentsFolder = scratch + "/";
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }

    void TearDown() override
    {
        Console::SetSink({});
        engine.Stop();
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
    }

    // The level loaded and started through the Application, as a level switch does.
    void LoadAndStart(const std::string& level)
    {
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
        engine.app->StartLevel();
    }

    int Index(const std::string& name) { return om->FindObjectIndex(name); }
    GameObject& Object(int object) { return *om->GetObject(object); }
    GameObject& Object(const std::string& name) { return *om->FindObject(name); }
    bool Active(int object) { return om->GetObject(object) && om->GetObject(object)->active; }
    template <typename T>
    T* Get(int object)
    {
        return om->GetComponentOf<T>(object);
    }
    template <typename T>
    T* Get(const std::string& name)
    {
        return om->GetComponentOf<T>(Index(name));
    }
    template <typename T>
    T* Find(const std::string& name)
    {
        return om->FindComponentOf<T>(name);
    }
    // How many times the line was printed, exactly as given.
    int Lines(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    LevelManager* levels = nullptr;
    std::string scratch; // This test's temporary folder, without a trailing '/'
    std::vector<std::string> lines;

private:
    std::string folder; // Under tests/fixtures
};
