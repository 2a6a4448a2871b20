// File-system calls: moves that never replace, atomic replacement, folder creation and scans.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Files.h"

namespace
{
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "caldrune_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string dir;
};
} // namespace

TEST_F(FilesTest, MoveNeverReplacesAnExistingFile)
{
    ASSERT_TRUE(Files::WriteFile(dir + "a", "first"));
    ASSERT_TRUE(Files::WriteFile(dir + "b", "second"));
    EXPECT_FALSE(Files::MoveNoReplace(dir + "a", dir + "b"));
    EXPECT_EQ(Read(dir + "b"), "second");
    EXPECT_EQ(Read(dir + "a"), "first");
    EXPECT_TRUE(Files::MoveNoReplace(dir + "a", dir + "c"));
    EXPECT_FALSE(Files::IsRegularFile(dir + "a"));
    EXPECT_EQ(Read(dir + "c"), "first");
    EXPECT_FALSE(Files::MoveNoReplace(dir + "missing", dir + "d"));
}

TEST_F(FilesTest, AtomicReplaceKeepsTheOldFileUntilTheRename)
{
    ASSERT_TRUE(Files::WriteFile(dir + "s.json", "old"));
    EXPECT_FALSE(Files::ReplaceAtomically(dir + "s.json", "new", [] { return false; }));
    EXPECT_EQ(Read(dir + "s.json"), "old");
    EXPECT_TRUE(Files::ReplaceAtomically(dir + "s.json", "new"));
    EXPECT_EQ(Read(dir + "s.json"), "new");
    EXPECT_FALSE(Files::IsRegularFile(dir + "s.json.tmp"));
    EXPECT_FALSE(Files::ReplaceAtomically(dir + "no/such/s.json", "x"));
}

TEST_F(FilesTest, FoldersAreCreatedWithTheirParentsAndAreNoFiles)
{
    EXPECT_TRUE(Files::CreateFolders(dir + "x/y/z"));
    EXPECT_TRUE(Files::IsFolder(dir + "x/y/z"));
    EXPECT_TRUE(Files::CreateFolder(dir + "x/y/z"));
    std::string out = "untouched";
    EXPECT_FALSE(Files::ReadFile(dir + "x", out));
    EXPECT_EQ(out, "untouched");
    ASSERT_TRUE(Files::WriteFile(dir + "file", "f"));
    EXPECT_FALSE(Files::CreateFolder(dir + "file"));
    EXPECT_FALSE(Files::CreateFolders(dir + "file/sub"));
}

TEST_F(FilesTest, ScanMatchesThePatternAndSorts)
{
    for (const char* name : {"b.obj", "a.obj", "c.png", ".hidden.obj"}) Files::WriteFile(dir + name, "");
    Files::CreateFolder(dir + "d.obj");
    EXPECT_EQ(Files::ListFolder(dir, "*.obj"), (std::vector<std::string>{"a.obj", "b.obj"}));
    EXPECT_TRUE(Files::ListFolder(dir + "none", "*").empty());
}

TEST(Files, DocumentsFolderEndsInDocuments)
{
    const std::string folder = Files::DocumentsFolder();
    ASSERT_GE(folder.size(), 11u);
    EXPECT_EQ(folder.substr(folder.size() - 11), "/Documents/");
}
