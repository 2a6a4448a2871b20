// File-system calls: moves that never replace, atomic and durable replacement, backups,
// bounded reads that stay in the asset tree, the Documents folder, folder creation and scans.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Files.h"
#include "platform/FilesTestSupport.h"

namespace
{
// Checks Files against real files in a temporary folder that the fixture creates for each test and
// deletes afterwards. Tests set up their files with Write, call Files, then mostly read the disk
// back through Read, so those checks do not rest on the code being tested. The fsync below stands
// in for the C library's across the whole program, and while activeLog is set it adds the path of
// what was flushed to that SyncLog. There is one such pointer, so only one SyncLog may live at a
// time. The asset root outlasts a test as well, which is why TearDown clears it.
SyncLog* activeLog = nullptr;
} // namespace

// The test program's fsync: records for the live SyncLog, then flushes as the C library does.
extern "C" int fsync(int fd)
{
    using Real = int (*)(int);
    // RTLD_NEXT finds the definition that comes after this one in the search order. Calling fsync
    // by name here would call this function again without end.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    if (activeLog)
    {
        char target[4096];
        // On Linux, /proc/self/fd/N is a link to whatever descriptor N has open, so this gives a
        // path for folders too. readlink adds no terminating zero, so the length has to be carried
        // along in n.
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
        if (n > 0) activeLog->paths.emplace_back(target, static_cast<size_t>(n));
    }
    return real(fd);
}

SyncLog::SyncLog() { activeLog = this; }
SyncLog::~SyncLog() { activeLog = nullptr; }
bool SyncLog::Synced(const std::string& realPath) const
{
    // Matches the whole string: a folder must be given without a trailing '/', and with links
    // already resolved.
    return std::find(paths.begin(), paths.end(), realPath) != paths.end();
}

namespace
{
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "caldrune_files_XXXXXX";
        // mkdtemp overwrites the six X in place, so it needs the writable buffer, and pattern
        // holds the real name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Resolving links matters because /proc reports resolved paths; with a linked temporary
        // folder, comparisons with SyncLog paths would fail.
        dir = std::filesystem::canonical(pattern).string() + "/";
    }
    void TearDown() override
    {
        // The installed function may refer to a string local to the test, which is gone by now, so
        // it must not stay in place for later tests.
        Files::SetAssetRoot({});
        std::error_code ignored;
        // remove_all deletes a symbolic link itself and does not follow it, so the link that
        // points back at dir does no harm here.
        std::filesystem::remove_all(dir, ignored);
    }
    static std::string Read(const std::string& path)
    {
        // A missing file reads as empty text, so comparing with non-empty text also proves that
        // the file exists.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the next call looks at it.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string dir; // Real path of the test's temporary folder, with a trailing '/'
};
} // namespace

TEST_F(FilesTest, MoveNeverReplacesAnExistingFile)
{
    Write(dir + "a", "first");
    Write(dir + "b", "second");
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
    Write(dir + "s.json", "old");
    // A callback that returns false must make the call fail with the old text still in place.
    EXPECT_FALSE(Files::ReplaceAtomically(dir + "s.json", "new", [] { return false; }));
    EXPECT_EQ(Read(dir + "s.json"), "old");
    EXPECT_TRUE(Files::ReplaceAtomically(dir + "s.json", "new"));
    EXPECT_EQ(Read(dir + "s.json"), "new");
    EXPECT_FALSE(Files::IsRegularFile(dir + "s.json.tmp"));
    // A missing parent folder is a failure; it is not created on the way.
    EXPECT_FALSE(Files::ReplaceAtomically(dir + "no/such/s.json", "x"));
}

TEST_F(FilesTest, AtomicReplaceFlushesTheTextAndThenTheFolderHoldingTheNewName)
{
    SyncLog log;
    ASSERT_TRUE(Files::ReplaceAtomically(dir + "s.json", "new"));
    // dir ends in '/', but the recorded path of a folder does not.
    const std::string folder = dir.substr(0, dir.size() - 1);
    // Comparing the whole list fixes both the order and the number of flushes. Flushing a file
    // does not cover its entry in the folder, so without the second flush a power cut could undo
    // the rename.
    EXPECT_EQ(log.paths, (std::vector<std::string>{dir + "s.json.tmp", folder}));
}

TEST_F(FilesTest, ArchiveKeepsTheOldContentBesideTheFileAndNeverReplaces)
{
    Write(dir + "TEST.json", "first");
    Files::CreateFolder(dir + "Archive");
    {
        SyncLog log;
        EXPECT_TRUE(Files::ArchiveNoReplace(dir + "TEST.json", dir + "Archive/TEST (1).json"));
        EXPECT_TRUE(log.Synced(dir + "Archive"));
    }
    // The file itself never goes missing; the replacement leaves the archived text alone.
    EXPECT_EQ(Read(dir + "TEST.json"), "first");
    // If the archive were a second name for the same file, a replacement that wrote in place would
    // change both; the next line would catch that.
    ASSERT_TRUE(Files::ReplaceAtomically(dir + "TEST.json", "second"));
    EXPECT_EQ(Read(dir + "Archive/TEST (1).json"), "first");
    // The file now holds "second", so an archive call that overwrote its target would show up in
    // the text read next.
    EXPECT_FALSE(Files::ArchiveNoReplace(dir + "TEST.json", dir + "Archive/TEST (1).json"));
    EXPECT_EQ(Read(dir + "Archive/TEST (1).json"), "first");
    EXPECT_FALSE(Files::ArchiveNoReplace(dir + "missing.json", dir + "Archive/missing.json"));
}

TEST_F(FilesTest, FoldersAreCreatedWithTheirParentsAndAreNoFiles)
{
    EXPECT_TRUE(Files::CreateFolders(dir + "x/y/z"));
    EXPECT_TRUE(Files::IsFolder(dir + "x/y/z"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(Files::CreateFolder(dir + "x/y/z"));
    std::string out = "untouched";
    EXPECT_EQ(Files::ReadFile(dir + "x", out).problem, Files::ReadProblem::NotFound);
    EXPECT_EQ(out, "untouched");
    // -1 stands for "no regular file", which keeps it apart from an empty file of size 0.
    EXPECT_EQ(Files::FileSize(dir + "x"), -1);
    Write(dir + "file", "f");
    EXPECT_EQ(Files::FileSize(dir + "file"), 1);
    EXPECT_FALSE(Files::CreateFolder(dir + "file"));
    EXPECT_FALSE(Files::CreateFolders(dir + "file/sub"));
}

TEST_F(FilesTest, ReadsAreBoundedInSize)
{
    const std::string text(1000, '0');
    Write(dir + "big.json", text);
    std::string out = "untouched";
    // The bound is inclusive: 1000 bytes are refused with a limit of 999 and read with a limit of
    // 1000.
    EXPECT_EQ(Files::ReadFile(dir + "big.json", out, 999).problem, Files::ReadProblem::TooLarge);
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(Files::ReadFile(dir + "big.json", out, 1000));
    EXPECT_EQ(out, text);
    EXPECT_EQ(Files::ReadFile(dir + "none.json", out).problem, Files::ReadProblem::NotFound);
    // The default bound lets any real asset through and stops a runaway file.
    const std::string huge = dir + "huge.wav";
    Write(huge, "");
    std::filesystem::resize_file(huge, Files::MAX_READ_BYTES + 1); // Sparse: no disk used
    EXPECT_EQ(Files::ReadFile(huge, out).problem, Files::ReadProblem::TooLarge);
    // out still holds the text of the last good read, so a refusal does not clear it.
    EXPECT_EQ(out, text);
}

TEST_F(FilesTest, LinksMayNotLeadOutOfTheAssetRoot)
{
    const std::string root = dir + "assets/";
    Write(dir + "secret.json", "outside");
    Write(root + "data/real.json", "inside");
    std::filesystem::create_symlink(dir + "secret.json", root + "data/out.json");
    // The target counts from the link's own folder, assets/data/, so two steps up lead to dir and
    // out of the root.
    std::filesystem::create_symlink("../../secret.json", root + "data/relative.json");
    // Here the link is a folder in the middle of the path; checking only the last name of
    // data/up/secret.json would miss it.
    std::filesystem::create_symlink(dir, root + "data/up");
    std::filesystem::create_symlink(root + "data/real.json", root + "data/in.json");
    // sounds/in.json passes through two links, and both stay inside the root.
    std::filesystem::create_symlink("data", root + "sounds");
    Files::SetAssetRoot([&] { return root; });

    struct Case
    {
        std::string path;
        Files::ReadProblem problem;
        std::string content;
    };
    const Case cases[] = {
        {root + "data/real.json", Files::ReadProblem::None, "inside"},
        {root + "data/in.json", Files::ReadProblem::None, "inside"},
        {root + "sounds/in.json", Files::ReadProblem::None, "inside"},
        {root + "data/out.json", Files::ReadProblem::NotFound, ""},
        {root + "data/relative.json", Files::ReadProblem::NotFound, ""},
        {root + "data/up/secret.json", Files::ReadProblem::NotFound, ""},
        {root + "data/missing.json", Files::ReadProblem::NotFound, ""},
        // A file outside the tree named directly is no asset: the "Saved.json" case.
        {dir + "secret.json", Files::ReadProblem::None, "outside"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        EXPECT_EQ(Files::ReadFile(c.path, out).problem, c.problem) << c.path;
        EXPECT_EQ(out, c.content) << c.path;
    }
}

TEST_F(FilesTest, TheAssetRootMayItselfBeALink)
{
    Write(dir + "real/data/a.json", "a");
    std::filesystem::create_symlink(dir + "real", dir + "assets");
    // The root must be resolved like the file: a.json resolves to real/data/a.json, which does not
    // lie under the unresolved name assets.
    Files::SetAssetRoot([&] { return dir + "assets"; });
    std::string out;
    EXPECT_TRUE(Files::ReadFile(dir + "assets/data/a.json", out));
    EXPECT_EQ(out, "a");
}

TEST_F(FilesTest, ScanMatchesThePatternAndSorts)
{
    // b.obj is written before a.obj, so the order must come from sorting. The hidden file also
    // ends in .obj, yet "*" must not match its leading dot.
    for (const char* name : {"b.obj", "a.obj", "c.png", ".hidden.obj"}) Write(dir + name, "");
    Files::CreateFolder(dir + "d.obj");
    EXPECT_EQ(Files::ListFolder(dir, "*.obj"), (std::vector<std::string>{"a.obj", "b.obj"}));
    EXPECT_TRUE(Files::ListFolder(dir + "none", "*").empty());
}

TEST_F(FilesTest, DocumentsFolderFollowsTheDesktopsUserFolders)
{
    const std::string home = dir + "home";
    const std::string config = dir + "config";
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string passwdDocuments = std::string(user->pw_dir) + "/Documents/";
    using Env = std::optional<std::string>;
    struct Case
    {
        const char* what;
        Env home, documents, configHome;
        std::string homeUserDirs, configUserDirs; // user-dirs.dirs in ~/.config and in XDG_CONFIG_HOME
        std::string expected;
    };
    // The rows show the precedence: an absolute XDG_DOCUMENTS_DIR from the environment, then
    // user-dirs.dirs, then Documents under the home folder. In the first row the file says Papers,
    // yet env-docs wins.
    const Case cases[] = {
        {"environment first", home, dir + "env-docs/", config, "", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
         dir + "env-docs/"},
        {"relative environment ignored", home, Env("docs"), std::nullopt, "", "", home + "/Documents/"},
        {"file under XDG_CONFIG_HOME", home, std::nullopt, config, "XDG_DOCUMENTS_DIR=\"$HOME/Wrong\"\n",
         "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", home + "/Papers/"},
        {"file under ~/.config", home, std::nullopt, std::nullopt, "  XDG_DOCUMENTS_DIR = \"/srv/docs/\"\n", "",
         "/srv/docs/"},
        {"last line counts, escapes kept", home, std::nullopt, std::nullopt,
         "XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "",
         home + "/My \"Docs\"/"},
        {"$HOME alone is the home", home, std::nullopt, std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "", home + "/"},
        {"other forms ignored", home, std::nullopt, std::nullopt,
         "XDG_DOCUMENTS_DIR=\"relative\"\nXDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\nXDG_DOCUMENTS_DIRX=\"/x\"\n", "",
         home + "/Documents/"},
        {"unterminated line ignored", home, std::nullopt, std::nullopt, "XDG_DOCUMENTS_DIR=\"/open\n", "",
         home + "/Documents/"},
        {"HOME without a file", home, std::nullopt, std::nullopt, "", "", home + "/Documents/"},
        {"HOME with a trailing slash", home + "/", std::nullopt, std::nullopt, "", "", home + "/Documents/"},
        {"HOME at the root", Env("/"), std::nullopt, config, "", "", "/Documents/"},
        // An empty XDG_CONFIG_HOME keeps the real account's user-dirs.dirs out of these.
        {"no HOME: the password database", std::nullopt, std::nullopt, config, "", "", passwdDocuments},
        {"empty HOME: the password database", Env(""), std::nullopt, config, "", "", passwdDocuments},
    };
    for (const Case& c : cases)
    {
        // Rows with empty texts write no file, so one left over from the row before would change
        // their result.
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(config);
        if (!c.homeUserDirs.empty()) Write(home + "/.config/user-dirs.dirs", c.homeUserDirs);
        if (!c.configUserDirs.empty()) Write(config + "/user-dirs.dirs", c.configUserDirs);
        // Built inside the loop, so the old variables are back before the next row starts.
        EnvironmentScope environment;
        environment.Set("HOME", c.home);
        environment.Set("XDG_DOCUMENTS_DIR", c.documents);
        environment.Set("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(Files::DocumentsFolder(), c.expected) << c.what;
    }
}
