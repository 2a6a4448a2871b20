#pragma once
// Files: the file-system calls the game needs beyond plain streams. Paths are used as
// given (relative to the working directory unless absolute); nothing here prints, every
// call reports failure through its result and the caller decides what to say.
//
// Guarantees: MoveNoReplace and ArchiveNoReplace never replace an existing target.
// ReplaceAtomically leaves either the old content or the new one at the target, never a mix
// or an empty file, and the new name survives a power cut once it returns true.
// ReadFile never reads more than its bound, and a path inside the asset root (see
// SetAssetRoot) whose real location lies outside it reads as a missing file.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class Files
{
public:
    // Any one read: five minutes of uncompressed stereo sound at 44.1 kHz is 53 MB.
    static constexpr size_t MAX_READ_BYTES = size_t(64) << 20;
    // One JSON document: parsed, a document takes up to about fifty times its text (an array
    // of small numbers), and the largest level data we make (10,000 objects) is 1.5 MB.
    static constexpr size_t MAX_DOCUMENT_BYTES = size_t(4) << 20;

    enum class ReadProblem
    {
        None,
        NotFound, // Missing, no regular file, unreadable, or leaving the asset root by a link
        TooLarge, // Bigger than the read's bound
    };
    struct ReadResult
    {
        ReadProblem problem = ReadProblem::None;
        explicit operator bool() const { return problem == ReadProblem::None; }
    };

    // The user's Documents folder with a trailing '/': XDG_DOCUMENTS_DIR from the environment,
    // else from user-dirs.dirs (in XDG_CONFIG_HOME, else ~/.config), else $HOME + "/Documents",
    // else the password database's home + "/Documents". Only absolute folders count. The
    // folder may not exist yet; savers create it.
    static std::string DocumentsFolder();

    static bool IsRegularFile(const std::string& path);
    static bool IsFolder(const std::string& path);
    // Size in bytes of a regular file; -1 when path is none.
    static long long FileSize(const std::string& path);

    // Creates one folder level; true when it exists afterwards (also when it did before).
    static bool CreateFolder(const std::string& path);
    // The system's reason for the last failure of CreateFolder(s), ReplaceAtomically or
    // ArchiveNoReplace on this thread ("Permission denied"), for the line that reports it.
    static std::string LastError();
    // Creates the folder and every missing parent.
    static bool CreateFolders(const std::string& path);

    // The asset tree's folder, asked at every read (empty = no asset tree). The owner of the
    // root installs it and removes it (an empty function) before it goes away.
    static void SetAssetRoot(std::function<std::string()> root);

    // The whole file as bytes; on failure out is untouched and the result says why.
    static ReadResult ReadFile(const std::string& path, std::string& out, size_t maxBytes = MAX_READ_BYTES);

    // The one way the game writes a file: text goes to path + ".tmp", is flushed to disk and
    // renamed over path, and then the folder is flushed so the new name is on disk too. When
    // beforeRename is given and returns false the rename is not done (tests stand in for a
    // crash there) and the result is false.
    static bool ReplaceAtomically(const std::string& path, const std::string& text,
                                  const std::function<bool()>& beforeRename = {});

    // Moves from to to; fails when to exists or anything else goes wrong.
    static bool MoveNoReplace(const std::string& from, const std::string& to);
    // Gives to the present content of from, for a ReplaceAtomically of from that follows: a
    // second name for the file, so from never goes missing (a move where the file system has
    // no hard links). Fails when to exists; the new name is flushed to disk.
    static bool ArchiveNoReplace(const std::string& from, const std::string& to);
    static bool RemoveFile(const std::string& path);

    // Names of the regular files in folder that match a shell pattern ("*.obj"), sorted.
    static std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern);
};
