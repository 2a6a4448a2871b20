// Corrupted data files never stop the game: the level, layer, prefab, saved-progress and
// sprite-sheet readers are fed randomly mutated copies of good files (wrong types, huge and
// negative numbers, truncated text, names that try to leave the asset tree) and must print
// only their documented lines, read nothing outside the tree and crash on nothing.
#include <json/reader.h>

#include <sstream>

#include "LevelTestSupport.h"
#include "core/GameRandom.h"
#include "level/JsonStyledWriter.h"

namespace
{
// What a file outside the asset tree holds: if any of it is ever read, an object of this
// name appears (as a layer entry, a group member, a prefab or a level's layer).
constexpr const char* LEAK = "LEAKED_FROM_OUTSIDE";

// One object carries the keys of a level, a layer, a group and a prefab at once, so whichever
// reader opens it by mistake finds something to load and the leak shows.
std::string OutsideFile()
{
    return std::string(R"({ "gameobjects" : [ { "Filename" : "Rock.json", "Name" : ")") + LEAK +
           R"(" } ], "groups" : [ { "Filename" : "Rock.json", "Name" : ")" + LEAK +
           R"(" } ], "layers" : [ { "Filename" : "Full_A.json" } ], "Transform" : {} })";
}

class Mutator
{
public:
    explicit Mutator(std::string outside) : outsidePath(std::move(outside)) {}

    // Picks one of 14 outcomes, the default standing for 13. The values cover wrong types, numbers
    // out of range, paths out of the tree and one plausible file name that may pass as good.
    Json::Value RandomLeaf()
    {
        switch (GameRand() % 14)
        {
        case 0: return Json::Value();
        case 1: return Json::Value(GameRand() % 2 == 0);
        // The extra 1 keeps zero out: a draw of 0 gives -1.
        case 2: return Json::Value(-GameRand() - 1);
        case 3: return Json::Value(1e300);
        case 4: return Json::Value(-1e300);
        // 2^40 is a valid JSON integer but does not fit 32 bits; 2147483648.0 below is just one
        // past the largest 32-bit int.
        case 5: return Json::Value(Json::Int64(1) << 40);
        case 6: return Json::Value(2147483648.0);
        // Seen from data/gameobjects/, one step up reaches data/outside.json and two steps reach
        // outside.json in the asset root. The tests plant files there, so a followed path really
        // opens something.
        case 7: return Json::Value("../outside.json");
        case 8: return Json::Value("../../outside.json");
        case 9: return Json::Value(outsidePath);
        case 10: return Json::Value(std::string("Rock\x01\x1f.json"));
        case 11: return Json::Value(Json::arrayValue);
        case 12: return Json::Value(Json::objectValue);
        default: return Json::Value("Rock.json");
        }
    }

    // Replaces one node of the tree (or one of its members) by a random leaf.
    void MutateTree(Json::Value& v, int depth)
    {
        // A non-empty container is entered three times in four, otherwise replaced whole, so a
        // node two levels down is reached with 9/16 of the draws before picking among siblings.
        // The size test also keeps the modulo below from dividing by zero.
        if ((v.isObject() || v.isArray()) && v.size() > 0 && depth < 8 && GameRand() % 4 != 0)
        {
            if (v.isArray())
            {
                MutateTree(v[static_cast<Json::ArrayIndex>(GameRand() % v.size())], depth + 1);
                return;
            }
            const Json::Value::Members names = v.getMemberNames();
            MutateTree(v[names[GameRand() % names.size()]], depth + 1);
            return;
        }
        v = RandomLeaf();
    }

    // One draw in six truncates, one changes a byte, and the other four edit the parsed tree,
    // which gives valid JSON with wrong content.
    std::string Mutate(const std::string& text)
    {
        Json::Value tree;
        std::istringstream in(text);
        Json::CharReaderBuilder builder;
        std::string errors;
        const bool parsed = Json::parseFromStream(builder, in, &tree, &errors);
        switch (GameRand() % 6)
        {
        // The + 1 lets the cut fall anywhere from 0 to the full length: 10 bytes can leave 0 to
        // 10, so an empty file and an unchanged one both occur.
        case 0: return text.substr(0, GameRand() % (text.size() + 1)); // Truncated
        case 1:
        {
            std::string t = text;
            if (!t.empty()) t[GameRand() % t.size()] = static_cast<char>(GameRand() % 256);
            return t;
        }
        default:
        {
            if (!parsed) return text;
            const int edits = 1 + GameRand() % 3;
            // Edits add up on the same tree, so a later one may hit a value placed by an earlier
            // one.
            for (int i = 0; i < edits; ++i) MutateTree(tree, 0);
            JsonStyledWriter writer;
            return writer.Write(tree);
        }
        }
    }

private:
    std::string outsidePath;
};

class LevelManager_mutationTest : public LevelTest
{
protected:
    // Every line a reader may print, by its start.
    void ExpectOnlyDocumentedLines()
    {
        static const char* const starts[] = {"Error | File : ",
                                             "File : ",
                                             "* ",
                                             "JSON: ",
                                             "vecReserved : ",
                                             "No Level loaded",
                                             "ObjectManager : ",
                                             "Texture not found",
                                             "Mesh not found",
                                             "BodyPick : ",
                                             "  ",
                                             "Prefab : "};
        for (const std::string& line : lines)
        {
            bool known = false;
            // rfind with position 0 can only match at the start, which makes it a prefix test.
            for (const char* s : starts) known = known || line.rfind(s, 0) == 0;
            EXPECT_TRUE(known) << "unexpected line: " << line;
        }
        // Emptied so that the next round is judged on its own output; any HasLine check must
        // therefore come before this call.
        lines.clear();
    }

    void ExpectNothingFromOutside()
    {
        for (int i = 0; i < objects->ObjectCount(); ++i) ASSERT_NE(objects->GetObject(i)->name, LEAK);
    }

    // Each round mutates the original text, not the previous result, so damage does not pile up.
    // The object check must run before ClearLevel, while the loaded objects are still there.
    void Run(const std::string& file, const std::function<void()>& read, int rounds)
    {
        const std::string root = levels->assetRoot;
        const std::string original = ReadText(root + file);
        ASSERT_FALSE(original.empty()) << file;
        Mutator mutator(scratch + "outside.json");
        for (int i = 0; i < rounds; ++i)
        {
            WriteText(root + file, mutator.Mutate(original));
            read();
            ExpectNothingFromOutside();
            ExpectOnlyDocumentedLines();
            engine.app->ClearLevel();
        }
        // The good file is put back because later runs load the same level and need their other
        // files intact.
        WriteText(root + file, original);
    }

    void LoadLevel(const std::string& level)
    {
        engine.app->run.levelFile = level;
        engine.app->LoadLevel();
        // The group prefab is requested by name, so its file is asked for even in rounds where the
        // level file is ruined.
        levels->InitOnSpawn = true;
        levels->InstantiatePrefab("Group3.json", "G", "dontsave", "");
        levels->InitOnSpawn = false;
    }
};

constexpr int ROUNDS = 150;
} // namespace

TEST_F(LevelManager_mutationTest, CorruptedFilesNeverStopTheGame)
{
    // A fixed seed repeats the same mutations on every run, so a failure can be reproduced.
    // Reordering the runs or changing ROUNDS shifts the later mutations.
    GameSrand(2024);
    // Must come before the first Run, which overwrites files under assetRoot.
    UseAssetCopy();
    WriteText(scratch + "outside.json", OutsideFile());
    WriteText(scratch + "assets/outside.json", OutsideFile());
    WriteText(scratch + "assets/data/outside.json", OutsideFile());

    const auto level = [this] { LoadLevel("Level_Full.json"); };
    Run("data/level/Level_Full.json", level, ROUNDS);
    Run("data/layers/Full_A.json", level, ROUNDS);
    Run("data/layers/Full_B.json", level, ROUNDS);
    Run("data/gameobjects/Group3.json", level, ROUNDS);
    Run("data/gameobjects/Rock.json", level, ROUNDS);

    WriteText(
        levels->documentsFolder + "Saved.json",
        R"({ "CurrentCP" : 2, "CurrentLevel" : 1, "WeaponUnlock" : [ true, true, false, false ], "bNebulus" : true })");
    // Run builds its path from assetRoot, so the root points at the save folder for this run and
    // is set back before the asset files that follow.
    levels->assetRoot = scratch + "Documents/Caldrune/";
    Run(
        "Saved.json",
        [this] {
            levels->LoadSavedGame();
            const int current = levels->progress.CurrentLevel;
            // -1 means no current level. A failed assertion leaves the lambda here, before the
            // value is used as an index into LevelList.
            ASSERT_TRUE(current >= -1 && current < static_cast<int>(LevelList.size()));
            ASSERT_EQ(levels->progress.WeaponUnlock.size(), 4u);
            levels->SavedCheckpointFor(current >= 0 ? LevelList[current] : "", false);
        },
        ROUNDS);
    levels->assetRoot = scratch + "assets/";

    Run(
        "data/AnimationList.json",
        [this] {
            // Sheets left from an earlier round would otherwise be checked again in place of what
            // this round read.
            levels->spriteSheets.clear();
            levels->LoadAnimationList();
            for (const auto& [name, sheet] : levels->spriteSheets)
            {
                for (const SpriteAnimation& a : sheet.animations)
                {
                    // The frame size is checked first because the width is the divisor below,
                    // where each animation must span at least one whole frame: 256 over 64 gives
                    // 4, but 32 over 64 gives 0 and fails.
                    ASSERT_GT(sheet.frameWidth, 0.0f);
                    ASSERT_GT(sheet.frameHeight, 0.0f);
                    ASSERT_GE(int((a.btmright[0] - a.topleft[0]) / sheet.frameWidth), 1);
                }
            }
        },
        ROUNDS);
    Run(
        "data/Config.json", [this] { levels->LoadConfig(); }, ROUNDS);
}

TEST_F(LevelManager_mutationTest, LevelNamesThatLeaveTheTreeReadNothing)
{
    UseAssetCopy();
    WriteText(scratch + "outside.json", OutsideFile());
    WriteText(scratch + "assets/outside.json", OutsideFile());
    // The first two names lead to files that exist, so "not found" there shows a refusal rather
    // than a missing file. The others are a directory, a name with a line break and an empty name.
    for (const std::string& name :
         std::vector<std::string>{"../../outside.json", scratch + "outside.json", "..", "Level\nFull.json", ""})
    {
        LoadLevel(name);
        ExpectNothingFromOutside();
        EXPECT_TRUE(
            HasLine(Console::Escaped("Error | File : " + levels->assetRoot + "data/level/" + name + " not found")))
            << name;
        EXPECT_TRUE(HasLine("No Level loaded"));
        ExpectOnlyDocumentedLines();
        engine.app->ClearLevel();
    }
}

TEST_F(LevelManager_mutationTest, DeepNestingIsASyntaxError)
{
    UseAssetCopy();
    // 100000 unclosed brackets go far past the nesting limit of the JSON parser, which reports
    // this by throwing; the loader has to turn it into the ordinary syntax error line.
    WriteText(levels->assetRoot + "data/gameobjects/Deep.json", std::string(100000, '['));
    levels->InstantiatePrefab("Deep.json", "Deep", "dontsave", "");
    EXPECT_TRUE(HasLine("File : " + levels->assetRoot + "data/gameobjects/Deep.json syntax error"));
}
