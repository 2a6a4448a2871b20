#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <utility>

namespace
{
constexpr const char* USER_DIRS_FILE = "user-dirs.dirs"; // The desktop's list of the user's folders
constexpr const char* DOCUMENTS_KEY = "XDG_DOCUMENTS_DIR";
constexpr size_t READ_CHUNK = 64 * 1024; // Bytes the buffer grows by for a file longer than it said

// The asset root's source and the resolved form of the root it gave last. Loader threads
// read files too, so every use holds the mutex.
struct AssetRootState
{
    std::mutex mutex;
    std::function<std::string()> source; // Installed by the root's owner; empty = no tree
    std::string root;                    // The root last given, with a trailing '/'
    std::string realRoot;                // Its resolved form with a trailing '/'
};

AssetRootState& RootState()
{
    static AssetRootState state;
    return state;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A rename or link is durable only once the folder holding the new name is flushed.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return synced && closed;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string PasswdHome()
{
    const passwd* user = ::getpwuid(::getuid());
    return (user && user->pw_dir && user->pw_dir[0]) ? std::string(user->pw_dir) : std::string();
}

// $HOME when set, else the password database's home, else the working directory; without a
// trailing '/', so the home "/" is "" and the names built on it ("/Documents") stay plain.
std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (home.empty()) home = PasswdHome();
    if (home.empty()) return ".";
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home;
}

// The folder of one user-dirs.dirs line 'XDG_DOCUMENTS_DIR="$HOME/yyy"' or '="/yyy"', with
// backslash escapes; empty when the line is another or of another form.
std::string UserDirsLine(const std::string& line, const std::string& home)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.compare(i, std::char_traits<char>::length(DOCUMENTS_KEY), DOCUMENTS_KEY) != 0)
        return std::string();
    i = line.find_first_not_of(" \t", i + std::char_traits<char>::length(DOCUMENTS_KEY));
    if (i == std::string::npos || line[i] != '=') return std::string();
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line[i] != '"') return std::string();
    ++i;
    std::string folder;
    if (line.compare(i, 5, "$HOME") == 0 && (line[i + 5] == '/' || line[i + 5] == '"'))
    {
        folder = home;
        i += 5;
    }
    else if (line[i] != '/') return std::string();
    for (; i < line.size() && line[i] != '"'; ++i)
    {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        folder += line[i];
    }
    return i < line.size() ? folder : std::string();
}

// The Documents folder named in user-dirs.dirs; the last valid line counts.
std::string UserDirsDocuments(const std::string& home)
{
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!IsAbsolute(config)) config = home + "/.config";
    std::ifstream in(WithoutTrailingSlashes(config) + "/" + USER_DIRS_FILE);
    std::string folder;
    for (std::string line; std::getline(in, line);)
    {
        const std::string named = UserDirsLine(line, home);
        if (!named.empty()) folder = named;
    }
    return folder;
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

// The asset root and its resolved form, both with a trailing '/'. The root is empty without
// an asset tree; the resolved form is empty while the root does not exist.
std::pair<std::string, std::string> AssetRoot()
{
    AssetRootState& state = RootState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.source) return {};
    const std::string given = state.source();
    if (given.empty()) return {};
    const std::string root = WithSlash(given);
    if (root == state.root) return {root, state.realRoot};
    char* resolved = ::realpath(root.c_str(), nullptr);
    if (!resolved) return {root, std::string()};
    state.root = root;
    state.realRoot = WithSlash(resolved);
    ::free(resolved);
    return {root, state.realRoot};
}

// Where the open file really is: the kernel's name for it, or the resolved path where /proc
// is missing.
std::string RealLocation(int fd, const std::string& path)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n > 0 && static_cast<size_t>(n) < sizeof target) return std::string(target, static_cast<size_t>(n));
    char* resolved = ::realpath(path.c_str(), nullptr);
    const std::string location = resolved ? resolved : "";
    ::free(resolved);
    return location;
}

// False for a path inside the asset root whose file lies outside the root's real folder.
bool StaysInAssetTree(int fd, const std::string& path)
{
    const auto [root, realRoot] = AssetRoot();
    if (root.empty() || path.compare(0, root.size(), root) != 0) return true;
    return !realRoot.empty() && RealLocation(fd, path).compare(0, realRoot.size(), realRoot) == 0;
}

// Reads the open file up to maxBytes; one byte more means too large.
Files::ReadProblem ReadBounded(int fd, size_t statedSize, size_t maxBytes, std::string& out)
{
    std::string bytes;
    bytes.resize(std::min(statedSize, maxBytes) + 1);
    size_t done = 0;
    for (;;)
    {
        if (done == bytes.size())
        {
            if (done > maxBytes) return Files::ReadProblem::TooLarge;
            bytes.resize(std::min(done + READ_CHUNK, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            return Files::ReadProblem::NotFound;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > maxBytes) return Files::ReadProblem::TooLarge;
    bytes.resize(done);
    out = std::move(bytes);
    return Files::ReadProblem::None;
}
} // namespace

std::string Files::DocumentsFolder()
{
    const std::string home = HomeFolder();
    std::string folder = Environment(DOCUMENTS_KEY);
    if (!IsAbsolute(folder)) folder = UserDirsDocuments(home);
    if (!IsAbsolute(folder)) folder = home + "/Documents";
    folder = WithoutTrailingSlashes(folder);
    return folder == "/" ? folder : folder + "/";
}

bool Files::IsRegularFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Files::IsFolder(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

long long Files::FileSize(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(info.st_size);
}

bool Files::CreateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    if (errno != EEXIST) return false;
    if (IsFolder(path)) return true;
    errno = ENOTDIR; // A file has the folder's name
    return false;
}

std::string Files::LastError()
{
    char buffer[256];
    // The GNU strerror_r: the text may be in buffer or a static string.
    return ::strerror_r(errno, buffer, sizeof buffer);
}

bool Files::CreateFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        const std::string parent = path.substr(0, slash);
        if (!IsFolder(parent) && !CreateFolder(parent)) return false;
    }
    return CreateFolder(path);
}

void Files::SetAssetRoot(std::function<std::string()> root)
{
    AssetRootState& state = RootState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.source = std::move(root);
    state.root.clear();
    state.realRoot.clear();
}

Files::ReadResult Files::ReadFile(const std::string& path, std::string& out, size_t maxBytes)
{
    // Only regular files count: a folder opens on Linux and reads as empty, and a device is
    // not opened at all. Non-blocking, so a pipe swapped in meanwhile cannot hang the open.
    if (!IsRegularFile(path)) return {ReadProblem::NotFound};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {ReadProblem::NotFound};
    struct stat info = {};
    ReadProblem problem = ReadProblem::NotFound;
    if (StaysInAssetTree(fd, path) && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        const size_t size = static_cast<size_t>(info.st_size);
        problem = size > maxBytes ? ReadProblem::TooLarge : ReadBounded(fd, size, maxBytes, out);
    }
    ::close(fd);
    return {problem};
}

bool Files::ReplaceAtomically(const std::string& path, const std::string& text,
                              const std::function<bool()>& beforeRename)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    int failure = errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed) failure = errno;
    if (!written || !closed)
    {
        ::unlink(temporary.c_str());
        errno = failure; // The reason is the write's, not the clean-up's
        return false;
    }
    if (beforeRename && !beforeRename())
    {
        errno = ECANCELED;
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        failure = errno;
        ::unlink(temporary.c_str());
        errno = failure;
        return false;
    }
    return SyncFolder(FolderOf(path));
}

bool Files::MoveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Some file systems lack the flag: a hard link fails on an existing target just the same.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) != 0)
    {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

bool Files::ArchiveNoReplace(const std::string& from, const std::string& to)
{
    bool made = ::link(from.c_str(), to.c_str()) == 0;
    // Only file systems without hard links refuse with these; a taken name gives EEXIST.
    if (!made && (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK)) made = MoveNoReplace(from, to);
    return made && SyncFolder(FolderOf(to));
}

bool Files::RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::vector<std::string> Files::ListFolder(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
        if (IsRegularFile(base + name)) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}
