#pragma once
// Files: the file-system calls the game needs beyond plain streams. Paths are used as
// given (relative to the working directory unless absolute); nothing here prints, every
// call reports failure through its result and the caller decides what to say.
//
// Guarantees: MoveNoReplace never replaces an existing target. ReplaceAtomically leaves
// either the old content or the new one at the target, never a mix or an empty file.
#include <functional>
#include <string>
#include <vector>

class Files
{
public:
    // The user's Documents folder with a trailing '/': the home folder of the user the
    // process runs as (from the password database) followed by "Documents/".
    static std::string DocumentsFolder();

    static bool IsRegularFile(const std::string& path);
    static bool IsFolder(const std::string& path);

    // Creates one folder level; true when it exists afterwards (also when it did before).
    static bool CreateFolder(const std::string& path);
    // Creates the folder and every missing parent.
    static bool CreateFolders(const std::string& path);

    // The whole file as bytes; false (out untouched) when path is not a readable regular file.
    static bool ReadFile(const std::string& path, std::string& out);
    // Creates or empties the file and writes text; false if opening, writing or closing fails.
    static bool WriteFile(const std::string& path, const std::string& text);

    // Writes text to path + ".tmp", flushes it to disk and renames it over path. When
    // beforeRename is given and returns false the rename is not done (tests stand in for a
    // crash there) and the result is false.
    static bool ReplaceAtomically(const std::string& path, const std::string& text,
                                  const std::function<bool()>& beforeRename = {});

    // Moves from to to; fails when to exists or anything else goes wrong.
    static bool MoveNoReplace(const std::string& from, const std::string& to);
    static bool RemoveFile(const std::string& path);

    // Names of the regular files in folder that match a shell pattern ("*.obj"), sorted.
    static std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern);
};
