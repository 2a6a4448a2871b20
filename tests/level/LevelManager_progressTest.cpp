// Saved progress ("Saved.json"), the configuration and the sprite-sheet list.
#include "LevelTestSupport.h"
#include "core/Window.h"
#include "game/MissionManager.h"
#include "platform/Files.h"
#include "weapons/C_WeaponNebulus.h"

namespace
{
// Exercises the level manager's handling of saved progress, then its reading of the configuration
// and the sprite-sheet list. A test puts text in the documents folder or sets fields directly on
// levels, calls the manager, and compares the resulting fields, the written JSON or the captured
// console lines. The rules for what a save contains go through Written, which combines the running
// level, the saved state and the mission's checkpoint into one document. The captured lines pile
// up within a test, so a test that compares them again after a second load clears them first.
class LevelManager_progressTest : public LevelTest
{
protected:
    std::string SavedPath() const { return levels->documentsFolder + "Saved.json"; }
    void WriteSaved(const std::string& text) { WriteText(SavedPath(), text); }

    // The weapon that carries the Nebulus flag, as a level would have it.
    C_WeaponNebulus* AddNebulusWeapon()
    {
        // Creating the object and adding the component leaves the weapon's initialized flag unset,
        // and the Nebulus rule test depends on that to try both states.
        const int object = objects->CreateObject("Character_WeaponMachineGun", "", "", "", "");
        objects->AddComponent(object, CT_WeaponNebulus, Json::Value(), Json::Value());
        return objects->GetComponentOf<C_WeaponNebulus>(object);
    }

    // Progress written for the given level, with the given saved state and mission checkpoint.
    Json::Value Written(const std::string& level, int savedLevel, int savedCp, int missionCp)
    {
        engine.app->run.levelFile = level;
        levels->progress.CurrentLevel = savedLevel;
        levels->progress.CurrentCP = savedCp;
        engine.app->missionManager->checkpoint = missionCp;
        // The document belongs to the manager and outlives one save. Several tests call Written
        // more than once, so keys from the earlier call have to go before the two writers add
        // theirs.
        levels->ClearWriteDocument();
        levels->WriteWeaponUnlock();
        levels->WriteProgress();
        return levels->WriteDocument();
    }
};

using Bits = std::vector<bool>;
} // namespace

TEST_F(LevelManager_progressTest, FirstStartWithoutSavedFile)
{
    levels->LoadSavedGame();
    // Comparing the whole list also proves that a missing file is reported once and that nothing
    // else is printed.
    EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + SavedPath() + " not found"});
    EXPECT_EQ(levels->progress.CurrentLevel, -1);
    EXPECT_EQ(levels->progress.CurrentCP, -1);
    // Without a file the bits stay an empty list. Once a file exists they have four entries, even
    // if it does not mention them, as the next test shows.
    EXPECT_TRUE(levels->progress.WeaponUnlock.empty());
    EXPECT_FALSE(levels->progress.bNebulus);
}

TEST_F(LevelManager_progressTest, SavedFileIsReadWithItsDefaults)
{
    // An absent "WeaponUnlock" unlocks the first weapon alone, while a present but empty array
    // unlocks none. Other lengths are fitted to four: one entry is padded with false, and of six
    // entries the last two are dropped, so false, true, true, false remain.
    const struct
    {
        const char* text;
        int level;
        int cp;
        Bits bits;
    } cases[] = {
        {R"({ "CurrentLevel" : 2 })", 2, -1, {true, false, false, false}},
        {R"({ "CurrentLevel" : 1, "CurrentCP" : 3, "WeaponUnlock" : [] })", 1, 3, {false, false, false, false}},
        {R"({ "WeaponUnlock" : [ true ] })", -1, -1, {true, false, false, false}},
        {R"({ "WeaponUnlock" : [ false, true, true, false, true, true ] })", -1, -1, {false, true, true, false}},
    };
    // The rows share one manager, which makes their order part of the test. Row two leaves
    // CurrentLevel at 1 and row three names no level yet expects -1, so an absent key returns to
    // its default instead of keeping the value loaded before.
    for (const auto& c : cases)
    {
        WriteSaved(c.text);
        levels->LoadSavedGame();
        EXPECT_EQ(levels->progress.CurrentLevel, c.level) << c.text;
        EXPECT_EQ(levels->progress.CurrentCP, c.cp) << c.text;
        EXPECT_EQ(levels->progress.WeaponUnlock, c.bits) << c.text;
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(LevelManager_progressTest, UserEditedValuesAreNeverUsedAsIndices)
{
    // Indices 0 to 5 are the campaign levels and -1 means none saved. The 6 in the first row is
    // also what CheckpointRule gets for a level outside the campaign, so such a save starts
    // progress over when it is read.
    const struct
    {
        const char* text;
        const char* line;
    } cases[] = {
        {R"({ "CurrentLevel" : 6, "CurrentCP" : 2 })",
         "\"CurrentLevel\" 6 is outside -1 to 5, progress starts at the first level"},
        {R"({ "CurrentLevel" : -7, "CurrentCP" : 2 })",
         "\"CurrentLevel\" -7 is outside -1 to 5, progress starts at the first level"},
        {R"({ "CurrentLevel" : 99999999999, "CurrentCP" : 2 })",
         "\"CurrentLevel\" is not an integer in range, default kept"},
        {R"({ "CurrentLevel" : "two", "CurrentCP" : 2 })", "\"CurrentLevel\" is not an integer, default kept"},
        {R"({ "WeaponUnlock" : 5 })", "\"WeaponUnlock\" is not an array of bools, default kept"},
        {R"([ 1, 2 ])", "the top level is not an object, default kept"},
    };
    for (const auto& c : cases)
    {
        // Keeps the rows apart: the failure text below prints lines[0], which then belongs to the
        // row that failed.
        lines.clear();
        WriteSaved(c.text);
        levels->LoadSavedGame();
        EXPECT_TRUE(HasLine("JSON: " + SavedPath() + " : " + c.line))
            << c.text << " / " << (lines.empty() ? "" : lines[0]);
        // Only the range is checked, not which valid value each bad input ends at. The exact
        // wording of the console line carries the rest.
        const int level = levels->progress.CurrentLevel;
        EXPECT_TRUE(level >= -1 && level < 6) << c.text;
    }
}

TEST_F(LevelManager_progressTest, LevelNebulusForcesTheSavedFlag)
{
    WriteSaved(R"({ "bNebulus" : false })");
    levels->attributes.bNebulus = true;
    levels->LoadSavedGame();
    EXPECT_TRUE(levels->progress.bNebulus);
    // With the level's flag off and no key in the next file, a true can only be left over from the
    // first load. This flag thus differs from CurrentLevel, which falls back to -1 when its key is
    // absent.
    levels->attributes.bNebulus = false;
    WriteSaved(R"({ "CurrentLevel" : 0 })");
    levels->LoadSavedGame();
    EXPECT_TRUE(levels->progress.bNebulus); // Absent: kept
}

TEST_F(LevelManager_progressTest, CheckpointRule)
{
    // The saved level again: the larger checkpoint.
    EXPECT_EQ(Written("Level_Rift.json", 1, 3, 1)["CurrentCP"].asInt(), 3);
    // The saved 3 loses to the mission's 4 here, where the line above keeps 3 over 1, so replaying
    // the saved level does not lower its checkpoint.
    EXPECT_EQ(Written("Level_Rift.json", 1, 3, 4)["CurrentCP"].asInt(), 4);
    // A later level: the mission's.
    EXPECT_EQ(Written("Level_City.json", 1, 3, -1)["CurrentCP"].asInt(), -1);
    // Levels compare by campaign index: Tutorial 0, Rift 1, City 2. City lies past the saved 1, so
    // the level moves on to 2 and the old checkpoint 3 is dropped, even though the mission has
    // reached none.
    EXPECT_EQ(Written("Level_City.json", 1, 3, -1)["CurrentLevel"].asInt(), 2);
    // An earlier level replayed: its own checkpoint, not the later level's.
    EXPECT_EQ(Written("Level_Tutorial.json", 1, 3, 0)["CurrentCP"].asInt(), 0);
    // Replaying level 0 writes 0 over the saved 1, so the saved level can go down as well as up.
    EXPECT_EQ(Written("Level_Tutorial.json", 1, 3, 0)["CurrentLevel"].asInt(), 0);
    // Outside the campaign.
    EXPECT_EQ(Written("Level_Full.json", 1, 3, 2)["CurrentLevel"].asInt(), 6);
    // With -1 saved, even the first level at index 0 counts as a later one, and the mission's 2 is
    // written.
    EXPECT_EQ(Written("Level_Tutorial.json", -1, -1, 2)["CurrentCP"].asInt(), 2);
}

TEST_F(LevelManager_progressTest, WeaponBitsRule)
{
    // The bits are taken as a whole set and not merged: a union in the first row would give true,
    // true, true, false. The rows fit a rule where the set with more weapons wins and the level's
    // wins a tie. Row one ties at two and takes the level's, row two has three against one and
    // keeps the saved set. With both empty, four false bits are written.
    const struct
    {
        Bits saved;
        Bits level;
        Bits written;
    } cases[] = {
        {{true, true, false, false}, {true, false, true, false}, {true, false, true, false}},
        {{true, true, true, false}, {true, false, false, false}, {true, true, true, false}},
        {{}, {false, true, false, false}, {false, true, false, false}},
        {{true, false, false, true}, {}, {true, false, false, true}},
        {{}, {}, {false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        levels->progress.WeaponUnlock = c.saved;
        levels->attributes.WeaponUnlock = c.level;
        const Json::Value bits = Written("Level_Rift.json", 1, 0, 0)["WeaponUnlock"];
        Bits written;
        for (const Json::Value& b : bits) written.push_back(b.asBool());
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(LevelManager_progressTest, NebulusRuleIgnoresAnUninitialisedWeapon)
{
    EXPECT_FALSE(Written("Level_Rift.json", 1, 0, 0)["bNebulus"].asBool()); // No weapon object at all
    C_WeaponNebulus* weapon = AddNebulusWeapon();
    weapon->nebulusUnlocked = true;
    EXPECT_FALSE(Written("Level_Rift.json", 1, 0, 0)["bNebulus"].asBool());
    weapon->initialized = true;
    EXPECT_TRUE(Written("Level_Rift.json", 1, 0, 0)["bNebulus"].asBool());
    // From here the three sources are tried one at a time: the weapon is switched off before the
    // saved flag goes on, and the saved flag off before the mission's. Each is therefore shown to
    // be enough by itself.
    weapon->nebulusUnlocked = false;
    levels->progress.bNebulus = true;
    EXPECT_TRUE(Written("Level_Rift.json", 1, 0, 0)["bNebulus"].asBool());
    levels->progress.bNebulus = false;
    engine.app->missionManager->nebulusUnlocked = true;
    EXPECT_TRUE(Written("Level_Rift.json", 1, 0, 0)["bNebulus"].asBool());
}

// Without the running game's hooks a save reads no mission, and a clear locks nothing in it.
TEST_F(LevelManager_progressTest, WithoutTheGamesHooksOnlyTheSavedProgressCounts)
{
    // City is a later level than the saved one, so with the hooks in place the mission's
    // checkpoint 4 would be written. Empty hooks leave -1, the value for no checkpoint.
    levels->progressHooks = ProgressHooks();
    engine.app->missionManager->nebulusUnlocked = true;
    const Json::Value written = Written("Level_City.json", 1, 0, 4);
    EXPECT_EQ(written["CurrentCP"].asInt(), -1);
    EXPECT_FALSE(written["bNebulus"].asBool());
    levels->ClearSavedGame();
    EXPECT_TRUE(engine.app->missionManager->nebulusUnlocked);
}

TEST_F(LevelManager_progressTest, SavedFileIsWrittenExactlyAndNeverInTheMainMenu)
{
    engine.app->run.levelFile = "MainMenu.json";
    levels->SaveProgress();
    EXPECT_FALSE(Files::IsRegularFile(SavedPath()));

    // City at index 2 is past the saved level 1, so the file below must hold level 2 with the
    // mission's -1 and not the 3 set here.
    levels->progress.CurrentLevel = 1;
    levels->progress.CurrentCP = 3;
    levels->progress.WeaponUnlock = {true, false, false, false};
    engine.app->missionManager->checkpoint = -1;
    engine.app->run.levelFile = "Level_City.json";
    levels->SaveProgress();
    // The text is compared byte for byte, so indentation, spacing and the sorted key order that
    // JsonCpp gives an object all count.
    EXPECT_EQ(ReadText(SavedPath()), "{\n"
                                     "   \"CurrentCP\" : -1,\n"
                                     "   \"CurrentLevel\" : 2,\n"
                                     "   \"WeaponUnlock\" : [ true, false, false, false ],\n"
                                     "   \"bNebulus\" : false\n"
                                     "}\n");
    // The pool-size dump holds the pool counts alone, none of the progress save's keys.
    UseAssetCopy();
    // The dump is written below the asset root, so the root must already point at the temporary
    // copy, or the fixture tree itself would be changed. Running it after a save also shows that
    // the save's keys do not linger in the document.
    levels->SaveReservedCounts();
    const std::string dump = ReadText(levels->assetRoot + "data/level/TEST.json");
    EXPECT_EQ(dump.rfind("{\n   \"vecReserved\" : {\n", 0), 0u);
    EXPECT_EQ(dump.find("CurrentLevel"), std::string::npos);
}

TEST_F(LevelManager_progressTest, ClearSavedGameResetsEverything)
{
    // The weapon is never initialised in this test, yet clearing must reset its flag, although a
    // save would ignore it in that state.
    C_WeaponNebulus* weapon = AddNebulusWeapon();
    weapon->nebulusUnlocked = true;
    engine.app->missionManager->nebulusUnlocked = true;
    WriteSaved(
        R"({ "CurrentLevel" : 3, "CurrentCP" : 2, "WeaponUnlock" : [ true, true, true, true ], "bNebulus" : true })");
    levels->LoadSavedGame();
    levels->ClearSavedGame();
    EXPECT_FALSE(Files::IsRegularFile(SavedPath()));
    // Clearing leaves level 0 in memory, while the reload at the end finds no file and gives -1.
    // The two states are distinct, and both are expected.
    EXPECT_EQ(levels->progress.CurrentLevel, 0);
    EXPECT_EQ(levels->progress.CurrentCP, -1);
    EXPECT_FALSE(levels->progress.bNebulus);
    EXPECT_EQ(levels->progress.WeaponUnlock, Bits(4, false));
    EXPECT_FALSE(engine.app->missionManager->nebulusUnlocked);
    EXPECT_FALSE(weapon->nebulusUnlocked);
    levels->LoadSavedGame();
    EXPECT_EQ(levels->progress.CurrentLevel, -1);
}

TEST_F(LevelManager_progressTest, SavedCheckpointOnlyForTheSavedLevel)
{
    levels->progress.CurrentLevel = 1;
    levels->progress.CurrentCP = 3;
    EXPECT_EQ(levels->SavedCheckpointFor("Level_Rift.json", false), 3);
    EXPECT_EQ(levels->SavedCheckpointFor("Level_Rift.json", true), -1);
    EXPECT_EQ(levels->SavedCheckpointFor("Level_City.json", false), -1);
    // Checkpoint 3 is still set at this point, but a saved level of -1 matches no campaign level,
    // not even the first at index 0.
    levels->progress.CurrentLevel = -1;
    EXPECT_EQ(levels->SavedCheckpointFor("Level_Tutorial.json", false), -1);
}

TEST_F(LevelManager_progressTest, LevelSwitchSavesAndReadsBack)
{
    Window window(nullptr);
    engine.app->StartUp();
    ASSERT_EQ(engine.app->run.levelFile, "MainMenu.json");
    EXPECT_FALSE(Files::IsRegularFile(SavedPath()));
    engine.app->run.levelFile = "Level_Rift.json";
    engine.app->run.requestedState = APP_FADE_RELOAD;
    engine.clock.SetAutoAdvance(0.01); // Every clock read moves time on, so the fade counts
    // The bound of 200 passes turns a fade that never ends into a failed assertion below instead
    // of a hang.
    for (int i = 0; i < 200 && !Files::IsRegularFile(SavedPath()); ++i)
    {
        engine.clock.Advance(0.02);
        engine.app->RunPass();
    }
    ASSERT_TRUE(Files::IsRegularFile(SavedPath()));
    EXPECT_EQ(levels->progress.CurrentLevel, 1);
    EXPECT_EQ(levels->progress.CurrentCP, -1);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into more macro arguments.
    EXPECT_EQ(levels->progress.WeaponUnlock, (Bits{true, false, false, false}));
    // The next level's checkpoint comes from what was read back.
    EXPECT_EQ(levels->SavedCheckpointFor("Level_Rift.json", false), -1);
    // Shuts down while the local window still exists, since TearDown runs only after this function
    // has destroyed it.
    engine.app->Shutdown();
}

TEST_F(LevelManager_progressTest, ConfigIsReadWithCheckedTypes)
{
    levels->LoadConfig();
    EXPECT_TRUE(levels->configuration.bFullscreen);
    EXPECT_EQ(levels->configuration.gRes[0], 1920);
    EXPECT_EQ(levels->configuration.gRes[1], 1080);
    EXPECT_EQ(levels->configuration.wRes[0], 1280);
    EXPECT_EQ(levels->configuration.wRes[1], 0);
    EXPECT_FLOAT_EQ(levels->configuration.scaling, 1.5f);
    // The fixture's value has the wrong type, so this is the default, and the line checked next
    // says so. The fields around it are still read.
    EXPECT_FLOAT_EQ(levels->configuration.sfxVol, 0.0f);
    EXPECT_TRUE(HasLine("JSON: " + Fixtures() + "data/Config.json : \"sfxVol\" is not a number, default kept"));

    levels->assetRoot = scratch;
    lines.clear();
    levels->LoadConfig();
    EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + scratch + "data/Config.json not found"});
}

TEST_F(LevelManager_progressTest, SpriteSheetsAreReadAndBrokenAnimationsLeftOut)
{
    levels->LoadAnimationList();
    const auto& sheets = levels->spriteSheets;
    ASSERT_EQ(sheets.count("a.png"), 1u);
    const SpriteSheet& a = sheets.at("a.png");
    EXPECT_FLOAT_EQ(a.frameWidth, 32.0f);
    ASSERT_EQ(a.animations.size(), 2u);
    EXPECT_EQ(a.animations[0].name, "new");
    EXPECT_FLOAT_EQ(a.animations[0].topleft[1], 32.0f);
    EXPECT_FLOAT_EQ(a.animations[0].btmright[0], 128.0f);
    EXPECT_EQ(a.animations[0].frames, 4);
    EXPECT_EQ(a.animations[1].frames, 0);
    // A sheet keeps its entry when it ends up with no animations, so callers can find a sheet and
    // still have nothing to play.
    EXPECT_TRUE(sheets.at("b.png").animations.empty());
    EXPECT_FLOAT_EQ(sheets.at("").frameWidth, 4.0f);
    EXPECT_FLOAT_EQ(sheets.at("c.png").frameHeight, 0.0f);
    EXPECT_TRUE(sheets.at("c.png").animations.empty());
    EXPECT_TRUE(sheets.at("d.png").animations.empty());
    // Only the start of the line is matched, up to the animation's name, so the reason that
    // follows may be reworded freely.
    for (const char* name : {"flat", "narrow", "huge"})
    {
        EXPECT_TRUE(HasLineStarting("JSON: " + Fixtures() + "data/AnimationList.json : animation \"" + name + "\""));
    }
}

TEST_F(LevelManager_progressTest, SpriteSheetFileMissingOrWithoutList)
{
    levels->assetRoot = scratch;
    levels->LoadAnimationList();
    EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + scratch + "data/AnimationList.json not found"});
    WriteText(scratch + "data/AnimationList.json", R"({ "Other" : 1 })");
    // A missing file is reported, but a readable one without the list is accepted silently, so the
    // first message has to be cleared before that can be seen.
    lines.clear();
    levels->LoadAnimationList();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(levels->spriteSheets.empty());
}
