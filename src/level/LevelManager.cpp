#include "level/LevelManager.h"

#include "core/AssetName.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "level/JsonStyledWriter.h"
#include "platform/Files.h"

namespace
{
LevelManager* instance = nullptr;

// The second line of a failed save: what was being written and the system's reason.
void ReportReason(const std::string& path) { Console::Error("  " + path + " : " + Files::LastError()); }

// Keeps the file at path as backupPath before a save replaces it. An empty or missing file
// holds nothing to keep. A file that cannot be kept (its backup name already taken by a save
// in the same second) stays as it is, and the save is refused rather than losing it; unless
// sameSecondReplaces, when a backup of this second already exists and the file is replaced.
bool BackUp(const std::string& path, const std::string& backupPath, bool sameSecondReplaces)
{
    if (Files::FileSize(path) <= 0)
    {
        Console::Info("Backup Failed");
        return true;
    }
    if (Files::ArchiveNoReplace(path, backupPath)) return true;
    if (sameSecondReplaces && Files::IsRegularFile(backupPath)) return true;
    Console::Info("Backup Failed");
    Console::Error("Error | File : " + path + " kept, " + backupPath + " could not be made");
    ReportReason(backupPath);
    return false;
}

// The text the savers write, or false (with the syntax-error lines) when it would not read back.
bool StyledText(const Json::Value& document, const std::string& path, std::string& text)
{
    JsonStyledWriter writer;
    text = writer.Write(document);
    Json::Value check;
    std::string errors;
    if (ParseJson(text, check, errors)) return true;
    Console::Error("File : " + path + " syntax error");
    Console::ErrorText(errors);
    return false;
}
} // namespace

Json::Value GetJsonMember(const Json::Value& value, const std::string& key) { return JsonMember(value, key.c_str()); }

LevelManager::LevelManager()
{
    instance = this;
    Files::SetAssetRoot([this] { return assetRoot; });
}

LevelManager::~LevelManager()
{
    if (instance != this) return;
    Files::SetAssetRoot({});
    instance = nullptr;
}

LevelManager* LevelManager::Instance() { return instance; }

std::string LevelManager::CurrentAssetRoot()
{
    return instance ? instance->assetRoot : std::string(DEFAULT_ASSET_ROOT);
}

std::string LevelManager::AssetPath(const std::string& folder, const std::string& file) const
{
    return assetRoot + folder + file;
}

// [SECTION] Reading

bool LevelManager::OpenFile(std::string path) { return ReadJsonDocument(path, readDocument, true); }

bool LevelManager::OpenAsset(const std::string& folder, const std::string& name)
{
    if (IsAssetNameValid(name, ".json")) return OpenFile(AssetPath(folder, name));
    readDocument = Json::Value();
    Console::FileNotFound(AssetPath(folder, name));
    return false;
}

Json::Value LevelManager::GetMember(const std::string& key) const { return JsonMember(readDocument, key.c_str()); }

const Json::Value& LevelManager::GetRoot() const { return readDocument; }

// [SECTION] Writing

void LevelManager::SetMember(const std::string& key, const Json::Value& value)
{
    if (!writeDocument.isObject()) writeDocument = Json::Value(Json::objectValue);
    writeDocument[key] = value;
}

void LevelManager::ClearWriteDocument() { writeDocument = Json::Value(Json::objectValue); }

std::string LevelManager::TimeStamp(const std::tm& localTime)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int day = localTime.tm_wday >= 0 && localTime.tm_wday < 7 ? localTime.tm_wday : 0;
    const int month = localTime.tm_mon >= 0 && localTime.tm_mon < 12 ? localTime.tm_mon : 0;
    // Built by hand: the C library pads the day of the month with a blank, the stamp with a 0.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%s%s%02d%02d%02d%02d%d)", days[day], months[month], localTime.tm_mday,
                  localTime.tm_hour, localTime.tm_min, localTime.tm_sec, localTime.tm_year + 1900);
    return buffer;
}

std::string LevelManager::BackupName(const std::string& fileName, const std::string& stamp)
{
    const size_t dot = fileName.find('.');
    if (dot == std::string::npos) return fileName;
    return fileName.substr(0, dot) + " " + stamp + fileName.substr(dot);
}

bool LevelManager::SaveFile(const std::string& fileName, const std::string& folder, bool backupOff)
{
    return SaveWithBackup(fileName, folder, backupOff ? Backup::Off : Backup::On);
}

bool LevelManager::SaveWithBackup(const std::string& fileName, const std::string& folder, Backup backup)
{
    // Without a name the backup would be the "Archive/" folder itself.
    if (fileName.empty())
    {
        Console::Error("Error | File : no file name to save in " + folder);
        return false;
    }
    const std::string path = folder + fileName;
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    const std::string backupPath = folder + "Archive/" + BackupName(fileName, TimeStamp(local));

    std::string text;
    if (!StyledText(writeDocument, path, text)) return false;
    Files::CreateFolder(folder + "Archive");
    if (backup != Backup::Off && !BackUp(path, backupPath, backup == Backup::OncePerSecond)) return false;
    if (!Files::ReplaceAtomically(path, text))
    {
        Console::Error("Error in creating the file.");
        ReportReason(path);
        return false;
    }
    Console::Info("File created");
    return true;
}

bool LevelManager::SaveToDocuments(const std::string& fileName)
{
    const std::string folder = SavedFolder();
    // Both levels: a fresh account often has no Documents folder yet.
    if (!Files::CreateFolders(folder.substr(0, folder.size() - 1)))
    {
        Console::Error("Error | Folder not created properly");
        ReportReason(folder);
        return false;
    }
    const std::string path = folder + fileName;
    std::string text;
    if (!StyledText(writeDocument, path, text)) return false;
    if (!Files::ReplaceAtomically(path, text, beforeSavedRename))
    {
        Console::Error("Error in creating the file.");
        ReportReason(path);
        return false;
    }
    return true;
}
