// The shipped menus' destructive questions open on "No": a stray Enter or a double press
// must not wipe the saved game or end the session. The main menu and a level with the pause
// screen load from the real assets; each question is opened by the action its button runs
// and the highlighted answer is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "game/C_Button.h"
#include "game/MenuManager.h"
#include "level/LevelManager.h"

namespace
{
const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";

class MenuConfirmationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([](const std::string&) {});
        engine.Start();
        levels = engine.app->levelManager.get();
        levels->assetRoot = ASSETS;
        scratch = MakeTempFolder("caldrune-confirm-");
        levels->documentsFolder = scratch + "/Documents/Caldrune/";
        levels->LoadConfig();
        menus = engine.app->menuManager.get();
    }

    void TearDown() override
    {
        engine.Stop();
        std::filesystem::remove_all(scratch);
        Console::SetSink({});
    }

    void Start(const std::string& level)
    {
        engine.app->objectManager->DeinitializeAll();
        engine.app->ClearLevel();
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
        engine.app->StartLevel();
    }

    // The action of the answer highlighted once the question opened.
    std::string HighlightedAfter(const char* question)
    {
        engine.app->actions.Invoke(question);
        const C_Button* selected = menus->SelectedButton();
        return selected ? selected->fnClicked : "(nothing)";
    }

    HeadlessEngine engine;
    LevelManager* levels = nullptr;
    MenuManager* menus = nullptr;
    std::string scratch;
};
} // namespace

TEST_F(MenuConfirmationTest, EveryQuestionOpensOnNo)
{
    const struct
    {
        const char* level;
        const char* question; // The action of the button that asks
        const char* no;       // The action of its "No"
    } rows[] = {
        {"MainMenu.json", "ClearSavedData", "CSDNo"},
        {"Level_MissionTest.json", "ClearSavedData", "CSDNo"},
        {"Level_MissionTest.json", "QuitGame", "QuitGameNo"},
    };
    for (const auto& row : rows)
    {
        Start(row.level);
        EXPECT_EQ(HighlightedAfter(row.question), row.no) << row.level << ", " << row.question;
    }
}
