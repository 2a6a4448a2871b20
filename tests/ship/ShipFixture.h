#pragma once
// The ship's tests: the level fixture on the levels under tests/fixtures/ship, with a
// 1920 x 1080 screen. Levels load and start through the Application, as in the game; the
// ship's steps are then driven one by one on a chosen dt.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "ship/C_Character.h"

class ShipFixture : public LevelFixture
{
protected:
    static constexpr int SCREEN_WIDTH = 1920;
    static constexpr int SCREEN_HEIGHT = 1080;

    ShipFixture() : LevelFixture("ship") {}

    void SetUp() override
    {
        LevelFixture::SetUp();
        input = engine.app->inputManager.get();
        engine.window->screenWidthOverride = SCREEN_WIDTH;
        engine.window->screenHeightOverride = SCREEN_HEIGHT;
    }

    // The level loaded and not yet started.
    void Load(const std::string& level)
    {
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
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

    // One frame of the ship's arrival steps, in the order of its frame step.
    void ArrivalFrame(float dt)
    {
        Ship().UpdateEngine(dt);
        Ship().UpdateArrival(dt);
        Ship().UpdateArrivalCountdown(dt);
    }

    InputManager* input = nullptr;
};
