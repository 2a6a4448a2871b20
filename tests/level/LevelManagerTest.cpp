// JSON file access: reading with its console lines, the write document, saving with backups
// into "Archive/" and into the Documents folder.
#include <cmath>
#include <filesystem>
#include <limits>

#include "LevelTestSupport.h"
#include "platform/Files.h"
#include "platform/FilesTestSupport.h"

namespace
{
using LevelManagerTest = LevelTest;

// 14:03:05 on Friday 8 April 2016, local time.
std::time_t FridayApril8()
{
    std::tm t = {};
    // tm_year counts from 1900 and tm_mon from 0, so 3 is April.
    t.tm_year = 2016 - 1900;
    t.tm_mon = 3;
    t.tm_mday = 8;
    t.tm_hour = 14;
    t.tm_min = 3;
    t.tm_sec = 5;
    // -1 lets mktime find out whether summer time applies. With 0, a zone on summer time in April
    // would give a moment that reads 15:03:05, and the stamps expected below would not match.
    t.tm_isdst = -1;
    return std::mktime(&t);
}
} // namespace

TEST_F(LevelManagerTest, MissingFileIsReportedAndLeavesNoDocument)
{
    // A good read comes first, so that there is a document to lose: without it the null checks
    // below would pass on a manager that had never read anything.
    ASSERT_TRUE(levels->OpenFile(Fixtures() + "data/gameobjects/Rock.json"));
    const std::string path = Fixtures() + "data/gameobjects/Nope.json";
    EXPECT_FALSE(levels->OpenFile(path));
    EXPECT_TRUE(HasLine("Error | File : " + path + " not found"));
    // A failed read never leaves the previous file's content behind.
    EXPECT_TRUE(levels->GetMember("Mesh").isNull());
    EXPECT_TRUE(levels->GetRoot().isNull());
}

TEST_F(LevelManagerTest, FolderIsNotFound)
{
    // The folder exists, since Rock.json is read from it above, yet it gets the same single line
    // as a missing file.
    const std::string path = Fixtures() + "data/gameobjects/";
    EXPECT_FALSE(levels->OpenFile(path));
    EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + path + " not found"});
}

TEST_F(LevelManagerTest, OversizedDocumentIsRefusedWithALine)
{
    // An array of zeros: each one a value, which is how a 10 MB file once took a gigabyte.
    const std::string root = UseAssetCopy();
    // The text grows by two bytes a turn until it is just over the limit, and "0]" then closes it.
    // It is valid JSON, so its size is the only reason to refuse it.
    std::string zeros = "[";
    while (zeros.size() <= Files::MAX_DOCUMENT_BYTES) zeros += "0,";
    WriteText(root + "data/Config.json", zeros + "0]");
    levels->LoadConfig();
    EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + root + "data/Config.json is larger than " +
                                              std::to_string(Files::MAX_DOCUMENT_BYTES) + " bytes, not read"});
    EXPECT_TRUE(levels->GetRoot().isNull());
}

TEST_F(LevelManagerTest, LinkLeadingOutOfTheAssetTreeReadsAsMissing)
{
    const std::string root = UseAssetCopy();
    const std::string prefabs = root + "data/gameobjects/";
    // The outside file is valid JSON with a "Mesh" member, so a link that was followed would open
    // without complaint and the test would notice.
    WriteText(scratch + "outside.json", "{ \"Mesh\" : 1 }");
    std::filesystem::create_symlink(scratch + "outside.json", prefabs + "Out.json");
    // A relative link target is resolved from the link's own folder, so this one stays among the
    // prefabs.
    std::filesystem::create_symlink("Rock.json", prefabs + "In.json");
    EXPECT_FALSE(levels->OpenAsset("data/gameobjects/", "Out.json"));
    EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + prefabs + "Out.json not found"});
    lines.clear();
    EXPECT_TRUE(levels->OpenAsset("data/gameobjects/", "In.json"));
    EXPECT_FALSE(levels->GetMember("Mesh").isNull());
    EXPECT_TRUE(lines.empty());
}

TEST_F(LevelManagerTest, SyntaxErrorPrintsPathThenParserMessages)
{
    const std::string path = Fixtures() + "data/gameobjects/Broken.json";
    EXPECT_FALSE(levels->OpenFile(path));
    // The parser's messages follow, a line each.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "File : " + path + " syntax error");
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(lines[1].rfind("* Line 1, Column ", 0), 0u) << lines[1];
    // A parser message of several lines has to arrive split up, as one console line may not
    // contain a line break.
    for (const std::string& line : lines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_TRUE(levels->GetRoot().isNull());
}

TEST_F(LevelManagerTest, CommentsOfBothKindsAreDropped)
{
    ASSERT_TRUE(levels->OpenFile(Fixtures() + "data/gameobjects/Commented.json"));
    EXPECT_EQ(levels->GetMember("Transform")["position"][2].asFloat(), 3.0f);
    // A reader that collects comments would have attached one to the root value.
    EXPECT_FALSE(levels->GetRoot().hasComment(Json::commentBefore));
    EXPECT_TRUE(lines.empty());
}

TEST_F(LevelManagerTest, GetMemberKeepsFalsyValuesAndNullsMissingOnes)
{
    ASSERT_TRUE(levels->OpenFile(Fixtures() + "data/gameobjects/Falsy.json"));
    // The type is checked as well as the value, because asInt on a null value also gives 0 and
    // would hide a lost member.
    EXPECT_TRUE(levels->GetMember("zero").isInt());
    EXPECT_EQ(levels->GetMember("zero").asInt(), 0);
    EXPECT_TRUE(levels->GetMember("no").isBool());
    EXPECT_TRUE(levels->GetMember("empty").isString());
    EXPECT_TRUE(levels->GetMember("nothing").isNull());
    EXPECT_TRUE(levels->GetMember("absent").isNull());
    // Names are matched by exact case: "zero" exists, "Zero" does not.
    EXPECT_TRUE(levels->GetMember("Zero").isNull());
    // Member access on a document that is no object gives null instead of throwing.
    ASSERT_TRUE(levels->OpenFile(Fixtures() + "data/gameobjects/NotObject.json"));
    EXPECT_TRUE(levels->GetMember("Transform").isNull());
    EXPECT_TRUE(GetJsonMember(Json::Value(5), "x").isNull());
}

TEST_F(LevelManagerTest, RejectedAssetNameReadsAsMissing)
{
    // The first name leads to a level file that exists, so it has to be refused for its form and
    // not because nothing is there. The others are an absolute path, an empty name, a control
    // character and a subfolder.
    for (const std::string name : {"../level/Level_Full.json", "/etc/passwd", "", "a\x01.json", "dir/Rock.json"})
    {
        lines.clear();
        EXPECT_FALSE(levels->OpenAsset("data/gameobjects/", name)) << name;
        // Control characters in the name come out escaped.
        EXPECT_EQ(lines, std::vector<std::string>{Console::Escaped("Error | File : " + Fixtures() +
                                                                   "data/gameobjects/" + name + " not found")});
    }
}

TEST_F(LevelManagerTest, SetMemberReplacesAndKeepsOthers)
{
    levels->SetMember("a", 1);
    levels->SetMember("b", 2);
    // Replacing may change the type as well, here from a number to a string.
    levels->SetMember("a", "second");
    EXPECT_EQ(levels->WriteDocument().size(), 2u);
    EXPECT_EQ(levels->WriteDocument()["a"].asString(), "second");
}

TEST_F(LevelManagerTest, TimeStampHasATwoDigitDay)
{
    std::tm t = {};
    // The fields are set by hand, with no mktime to fill in the weekday: days count from Sunday as
    // 0, so 5 is Friday. The stamp joins weekday, month, day, hour, minute, second and year, so
    // day 8 has to be padded: Fri Apr 08 14 03 05 2016.
    t.tm_wday = 5;
    t.tm_mon = 3;
    t.tm_mday = 8;
    t.tm_hour = 14;
    t.tm_min = 3;
    t.tm_sec = 5;
    t.tm_year = 116;
    EXPECT_EQ(LevelManager::TimeStamp(t), "(FriApr081403052016)");
    EXPECT_EQ(LevelManager::BackupName("TEST.json", "(X)"), "TEST (X).json");
    // The stamp goes in before the first dot, not the last, and a name without a dot comes back
    // unchanged.
    EXPECT_EQ(LevelManager::BackupName("a.b.json", "(X)"), "a (X).b.json");
    EXPECT_EQ(LevelManager::BackupName("plain", "(X)"), "plain");
}

TEST_F(LevelManagerTest, SaveMovesTheOldFileToArchiveAndNeverReplacesABackup)
{
    const std::string folder = scratch + "level/";
    Files::CreateFolders(scratch + "level");
    // With the clock fixed, each save in this test asks for the same backup name. The third save
    // depends on that to meet a name already taken.
    levels->clock = FridayApril8;
    levels->SetMember("n", 1);

    // First save: nothing to move.
    EXPECT_TRUE(levels->SaveFile("TEST.json", folder, false));
    // "Backup Failed" is printed even though there was nothing to back up. It does not make the
    // save fail, so the return value and not this line tells the outcome.
    EXPECT_EQ(lines, (std::vector<std::string>{"Backup Failed", "File created"}));

    levels->SetMember("n", 2);
    lines.clear();
    EXPECT_TRUE(levels->SaveFile("TEST.json", folder, false));
    EXPECT_EQ(lines, std::vector<std::string>{"File created"});
    const std::string backup = folder + "Archive/TEST (FriApr081403052016).json";
    EXPECT_EQ(ReadText(backup), "{\n   \"n\" : 1\n}\n");
    EXPECT_EQ(ReadText(folder + "TEST.json"), "{\n   \"n\" : 2\n}\n");

    // Same second again: the backup name is taken, so both earlier files stay as they are.
    levels->SetMember("n", 3);
    lines.clear();
    // A backup that cannot be made ends the save before the target is touched. The document with n
    // = 3 stays in memory only, and the files keep 1 and 2.
    EXPECT_FALSE(levels->SaveFile("TEST.json", folder, false));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Backup Failed",
                                        "Error | File : " + folder + "TEST.json kept, " + backup + " could not be made",
                                        "  " + backup + " : File exists"}));
    EXPECT_EQ(ReadText(backup), "{\n   \"n\" : 1\n}\n");
    EXPECT_EQ(ReadText(folder + "TEST.json"), "{\n   \"n\" : 2\n}\n");
    // The refused save leaves no temporary file next to the target.
    EXPECT_EQ(Files::ListFolder(folder, "*"), std::vector<std::string>{"TEST.json"});
}

TEST_F(LevelManagerTest, AnEmptyFileIsNeverArchivedAsABackup)
{
    const std::string folder = scratch + "level/";
    // An empty file holds nothing worth keeping, so the save treats it as if there were no old
    // file: same lines, no archive entry, and the target is overwritten.
    WriteText(folder + "TEST.json", "");
    levels->SetMember("n", 1);
    EXPECT_TRUE(levels->SaveFile("TEST.json", folder, false));
    EXPECT_EQ(lines, (std::vector<std::string>{"Backup Failed", "File created"}));
    EXPECT_TRUE(Files::ListFolder(folder + "Archive", "*").empty());
    EXPECT_EQ(ReadText(folder + "TEST.json"), "{\n   \"n\" : 1\n}\n");
}

TEST_F(LevelManagerTest, SaveIsFlushedThroughATemporaryFileAfterItsBackup)
{
    // The recorded paths are compared as text, so links in the scratch path are resolved first.
    const std::string folder = std::filesystem::canonical(scratch).string() + "/level";
    WriteText(folder + "/TEST.json", "{ \"n\" : 0 }");
    levels->SetMember("n", 1);
    SyncLog log;
    ASSERT_TRUE(levels->SaveFile("TEST.json", folder + "/", false));
    // The order is what protects the data. The archive folder is flushed first, so the backup is
    // on disk before the new text, then the temporary file's content, and last the folder that
    // holds the renamed file. A crash between these steps still leaves a complete copy.
    EXPECT_EQ(log.paths, (std::vector<std::string>{folder + "/Archive", folder + "/TEST.json.tmp", folder}));
    EXPECT_FALSE(Files::IsRegularFile(folder + "/TEST.json.tmp"));
}

TEST_F(LevelManagerTest, SaveWithoutAFileNameIsRefused)
{
    levels->SetMember("n", 1);
    // The empty name has to be refused whether or not a backup is wanted, and before the Archive
    // folder is made.
    for (const bool backupOff : {false, true})
    {
        lines.clear();
        EXPECT_FALSE(levels->SaveFile("", scratch, backupOff));
        EXPECT_EQ(lines, std::vector<std::string>{"Error | File : no file name to save in " + scratch});
        EXPECT_TRUE(Files::ListFolder(scratch, "*").empty());
        EXPECT_FALSE(Files::IsFolder(scratch + "Archive"));
    }
}

TEST_F(LevelManagerTest, SaveWithBackupOffStillCreatesArchive)
{
    const std::string folder = scratch;
    levels->SetMember("n", 1);
    // With true as the last argument no backup is tried, so "Backup Failed" is not printed either.
    EXPECT_TRUE(levels->SaveFile("Off.json", folder, true));
    EXPECT_EQ(lines, std::vector<std::string>{"File created"});
    EXPECT_TRUE(Files::IsFolder(folder + "Archive"));
    EXPECT_TRUE(Files::IsRegularFile(folder + "Off.json"));
    EXPECT_TRUE(Files::ListFolder(folder + "Archive", "*").empty());
}

TEST_F(LevelManagerTest, TextThatWouldNotReadBackTouchesNothing)
{
    // JSON has no form for infinity, so the written text fails when it is parsed again. That check
    // runs before any folder or file is made, which is why "out" must not exist afterwards.
    levels->SetMember("bad", std::numeric_limits<double>::infinity());
    EXPECT_FALSE(levels->SaveFile("TEST.json", scratch + "out/", false));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "File : " + scratch + "out/TEST.json syntax error");
    EXPECT_FALSE(Files::IsFolder(scratch + "out"));
    lines.clear();
    EXPECT_FALSE(levels->SaveToDocuments("Saved.json"));
    EXPECT_EQ(lines[0], "File : " + levels->documentsFolder + "Saved.json syntax error");
    EXPECT_FALSE(Files::IsRegularFile(levels->documentsFolder + "Saved.json"));
}

TEST_F(LevelManagerTest, UnwritableTargetIsReportedNotCreated)
{
    levels->SetMember("n", 1);
    // SaveFile does not create missing parents of its target folder, while SaveToDocuments does
    // create its folder.
    EXPECT_FALSE(levels->SaveFile("TEST.json", scratch + "no/such/", false));
    EXPECT_TRUE(HasLine("Error in creating the file."));
    // The next line names the file and the system's reason.
    EXPECT_TRUE(HasLine("  " + scratch + "no/such/TEST.json : No such file or directory"));
    EXPECT_FALSE(HasLine("File created"));
}

TEST_F(LevelManagerTest, SaveToDocumentsCreatesTheFolders)
{
    levels->SetMember("CurrentLevel", 1);
    EXPECT_TRUE(levels->SaveToDocuments("Saved.json"));
    EXPECT_EQ(ReadText(levels->documentsFolder + "Saved.json"), "{\n   \"CurrentLevel\" : 1\n}\n");
    // Saving to the documents folder prints nothing on success, where SaveFile prints "File
    // created".
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(Files::IsRegularFile(levels->documentsFolder + "Saved.json.tmp"));
}

TEST_F(LevelManagerTest, SavedFileGoesToTheDocumentsFolderOfHome)
{
    EnvironmentScope environment;
    environment.Set("HOME", scratch + "home");
    // Both XDG variables are unset so that a setting of the machine running the test cannot
    // override HOME.
    environment.Set("XDG_DOCUMENTS_DIR", std::nullopt);
    environment.Set("XDG_CONFIG_HOME", std::nullopt);
    // An empty documentsFolder makes the save work the folder out from the environment. Left as
    // the fixture set it, HOME would not be consulted.
    levels->documentsFolder.clear();
    levels->SetMember("CurrentLevel", 1);
    EXPECT_TRUE(levels->SaveToDocuments("Saved.json"));
    EXPECT_EQ(ReadText(scratch + "home/Documents/Caldrune/Saved.json"), "{\n   \"CurrentLevel\" : 1\n}\n");
}

TEST_F(LevelManagerTest, FolderThatCannotBeCreatedIsReported)
{
    // A regular file in the middle of the path makes folder creation fail for any user, without
    // depending on permissions.
    WriteText(scratch + "blocker", "a file where a folder should be");
    levels->documentsFolder = scratch + "blocker/Caldrune/";
    levels->SetMember("n", 1);
    EXPECT_FALSE(levels->SaveToDocuments("Saved.json"));
    EXPECT_EQ(lines, (std::vector<std::string>{"Error | Folder not created properly",
                                               "  " + scratch + "blocker/Caldrune/ : Not a directory"}));
}

TEST_F(LevelManagerTest, CrashBeforeRenameKeepsTheOldSavedFile)
{
    levels->SetMember("CurrentLevel", 1);
    ASSERT_TRUE(levels->SaveToDocuments("Saved.json"));
    const std::string before = ReadText(levels->documentsFolder + "Saved.json");

    levels->SetMember("CurrentLevel", 2);
    // The hook runs after the temporary file is written and before it is renamed over the target.
    // Returning false stops the save there, as a crash at that moment would.
    levels->beforeSavedRename = [] { return false; };
    EXPECT_FALSE(levels->SaveToDocuments("Saved.json"));
    EXPECT_EQ(ReadText(levels->documentsFolder + "Saved.json"), before);

    // The next start reads the old progress intact.
    levels->beforeSavedRename = nullptr;
    levels->LoadSavedGame();
    EXPECT_EQ(levels->progress.CurrentLevel, 1);

    // The interrupted saves' temporary file is one name that the next save writes over:
    // kills during saves never pile temporary files up.
    for (int crash = 0; crash < 3; ++crash)
    {
        levels->beforeSavedRename = [] { return false; };
        EXPECT_FALSE(levels->SaveToDocuments("Saved.json"));
    }
    levels->beforeSavedRename = nullptr;
    ASSERT_TRUE(levels->SaveToDocuments("Saved.json"));
    // The last save's rename used up the temporary file, so after four interrupted saves only the
    // target is left.
    EXPECT_EQ(Files::ListFolder(levels->documentsFolder, "*"), std::vector<std::string>{"Saved.json"});
}
