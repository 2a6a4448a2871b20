#pragma once
// The ship's tests: the whole engine headless with a window of no native window, the level
// loader pointed at the fixture levels under tests/fixtures/ship, a 1920 x 1080 screen and
// every console line the test causes. Levels load and start through the Application, as in
// the game; the ship's steps are then driven one by one on a chosen dt.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "level/LevelManager.h"
#include "ship/C_Character.h"

class ShipFixture : public testing::Test
{
protected:
    static constexpr int SCREEN_WIDTH = 1920;
    static constexpr int SCREEN_HEIGHT = 1080;

    void SetUp() override
    {
        engine.Start();
        om = engine.app->objectManager.get();
        input = engine.app->inputManager.get();
        levels = engine.app->levelManager.get();
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/ship/";
        scratch = MakeTempFolder("caldrune_ship_");
        levels->documentsFolder = scratch + "/";
        engine.window->screenWidthOverride = SCREEN_WIDTH;
        engine.window->screenHeightOverride = SCREEN_HEIGHT;
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }

    void TearDown() override
    {
        Console::SetSink({});
        engine.Stop();
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
    }

    void Load(const std::string& level)
    {
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
    }

    void LoadAndStart(const std::string& level)
    {
        Load(level);
        engine.app->StartLevel();
    }

    // Points the loader at a scratch copy of the current fixture that lacks one prefab;
    // returns the copy's asset root.
    std::string AssetsWithout(const std::string& prefab)
    {
        const std::string root = scratch + "/without_" + prefab + "/";
        std::filesystem::copy(levels->assetRoot, root, std::filesystem::copy_options::recursive);
        std::filesystem::remove(root + "data/gameobjects/" + prefab);
        levels->assetRoot = root;
        return root;
    }

    C_Character& Ship()
    {
        C_Character* ship = om->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT);
        EXPECT_NE(ship, nullptr);
        return *ship;
    }

    // The lines the ship itself printed.
    std::vector<std::string> ShipLines() const
    {
        std::vector<std::string> out;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                     [](const std::string& line) { return line.rfind("Character : ", 0) == 0; });
        return out;
    }

    int Index(const std::string& name) { return om->FindObjectIndex(name); }
    bool Active(int object) { return om->GetObject(object) && om->GetObject(object)->active; }
    GameObject& Object(int object) { return *om->GetObject(object); }
    template <typename T>
    T* Get(int object)
    {
        return om->GetComponentOf<T>(object);
    }

    // One frame of the ship's arrival steps, in the order of its frame step.
    void ArrivalFrame(float dt)
    {
        Ship().UpdateEngine(dt);
        Ship().UpdateArrival(dt);
        Ship().UpdateArrivalCountdown(dt);
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    InputManager* input = nullptr;
    LevelManager* levels = nullptr;
    std::string scratch;
    std::vector<std::string> lines;
};
