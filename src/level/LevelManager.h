#pragma once
// LevelManager: the one owner of JSON file access and of the data those files feed to the
// game: configuration, saved progress, the sprite-sheet list, the current level's layer
// list and attributes. It turns level, layer and prefab files into game objects.
//
// Two documents. Every read goes into the single read document, which the next read
// replaces (a failed read leaves it null), so callers copy out what they need before
// opening another file. The level loaders instead take what they read out of it (leaving
// it null). Every write is assembled in the write document, which keeps its members from
// one save to the next; only the progress save empties it first.
//
// Prefabs: a level load, and each InstantiatePrefab call outside one, reads and parses each
// prefab file it names once and keeps it until that load ends; the next load reads the
// files afresh, so a designer's edits show. A file that fails to read is not kept: every
// entry naming it tries again and prints its own line, as if there were no cache.
//
// Instantiation chains: a prefab whose making (its components' immediate steps included)
// asks for a prefab already being made further up the same chain, or a chain deeper than
// MAX_PREFAB_CHAIN, is refused with one line naming the chain from the object that asked
// first down to the refused prefab; it gives an object with no components (as a missing
// file does), so nothing more is made down that chain and the level goes on.
//
// Problems are reported as console lines; nothing is thrown and the game goes on. A file
// name from data that fails the asset-name check is reported and handled as a missing file.
//
// Paths: asset files are assetRoot + folder + name; "Saved.json" lives in documentsFolder
// (the user's Documents folder + "Caldrune/" unless a test points it elsewhere). Every file
// read refuses a link leading out of assetRoot as a missing file, and a JSON document larger
// than Files::MAX_DOCUMENT_BYTES with a line of its own.
//
// Changes:
// 2026-12-26  GetRoot returns a const reference, valid until the next read (before: a copy).
//             LoadGroupChildren is private and is handed the group's "groups" and layer
//             (before: public, read "groups" from the read document). LoadLevelFile(file) added.
// 2026-12-27  InstantiatePrefab refuses self-including and over-deep chains (before: it
//             recursed until the stack ran out).
// 2026-12-26  RunImmediateSteps is public (before: private), for components that instantiate a
//             prefab with InitOnSpawn cleared and finish it themselves (ambient fields, particle emitters).
// 2026-12-27  LoadLevelFile(file, edits) returns the tasks and takes the editor's layer edits;
//             the caller hands the tasks to the missions and sets attributes.fogNear (before:
//             LoadLevelFile() and LoadLevelFile(file) handed them on and read the editor and the
//             main camera themselves). The running game's progress is read through progressHooks
//             (before: from the missions and the Nebulus weapon directly).
#include <json/value.h>

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "level/GameConfig.h"
#include "level/LevelAttributes.h"
#include "level/SaveData.h"
#include "level/SpriteSheet.h"

// The campaign, in order. "MainMenu.json" is not part of it.
// Where the game finds its asset tree: it runs from build/bin.
inline constexpr const char* DEFAULT_ASSET_ROOT = "../../assets/";

// The editor's changes to a level's layers: each added name is appended to the level's own,
// then the first entry of each removed name goes.
struct LayerEdits
{
    std::vector<std::string> added;
    std::vector<std::string> removed;
};

// The sections of a level file that belong to other services, for the caller to hand on.
struct LevelSections
{
    bool read = false;      // The file was read and parsed
    Json::Value task;       // "task", null when absent
    Json::Value taskGlobal; // "taskGlobal", null when absent
};

// What saved progress reads from and clears in the running game; the composition root sets
// them. Unset, a save writes checkpoint -1 and only the saved Nebulus unlock, and a clear
// resets the saved progress alone.
struct ProgressHooks
{
    std::function<int()> checkpoint;       // The mission's checkpoint
    std::function<bool()> nebulusUnlocked; // A mission or the player's initialised launcher unlocked it
    std::function<void()> lockNebulus;     // The mission and the player's launcher lock it again
};

inline const std::vector<std::string> LevelList = {
    "Level_Tutorial.json", "Level_Rift.json", "Level_City.json",
    "Level_Hive.json",     "Level_Core.json", "Level_Race.json",
};

// A copy of value's member key, or null when value is no object, lacks it or holds null.
Json::Value GetJsonMember(const Json::Value& value, const std::string& key);
// object[key] = count, as an unsigned JSON integer.
void SetJsonInt(Json::Value& object, const std::string& key, unsigned count);

class LevelManager
{
public:
    LevelManager();
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    static LevelManager* Instance();
    // The running level manager's asset root, or DEFAULT_ASSET_ROOT before it exists (tests).
    static std::string CurrentAssetRoot();
    // The layer file the layer loader started last; "" without a run state.
    static std::string CurrentLayer();

    // [File access]
    bool OpenFile(std::string path); // Replaces the read document; true when read and parsed
    // OpenFile on folder + name, where name comes from data: a name that fails the
    // asset-name check gets the same "not found" line as a missing file.
    bool OpenAsset(const std::string& folder, const std::string& name);
    Json::Value GetMember(const std::string& key) const; // Copy, null when missing or null
    const Json::Value& GetRoot() const;                  // Valid until the next read
    void SetMember(const std::string& key, const Json::Value& value);
    void ClearWriteDocument();
    const Json::Value& WriteDocument() const { return writeDocument; }
    // Writes the write document to folder + fileName through a temporary file, first keeping
    // an existing file as folder + "Archive/" + its time-stamped name. Refused with a line for
    // an empty name, and when the existing file cannot be kept (its backup name is taken).
    // A failed write prints its line, then "  " + the path + " : " + the system's reason.
    bool SaveFile(const std::string& fileName, const std::string& folder, bool backupOff);
    // Writes the write document to documentsFolder + fileName through a temporary file.
    bool SaveToDocuments(const std::string& fileName);

    // "(FriApr081403052016)": the asctime text of the local time, blanks and ':' removed.
    static std::string TimeStamp(const std::tm& localTime);
    // fileName with " " + stamp before its first '.'; unchanged without a '.'.
    static std::string BackupName(const std::string& fileName, const std::string& stamp);

    std::string AssetPath(const std::string& folder, const std::string& file) const;

    // [Levels]
    // The given file of the level folder: its attributes (fogNear at 1, for the caller to set
    // from the main camera), its layers with the edits applied, and the objects of every layer.
    // "No Level loaded" and a section-less result when the file cannot be read.
    LevelSections LoadLevelFile(const std::string& file, const LayerEdits& edits = {});
    void ReadLevelAttributes();       // attributes from attributes.raw
    void LoadLayers();                // The objects of every layer in LayerList
    Json::Value ReadReservedCounts(); // The level file's "vecReserved" (null when absent)
    void SaveReservedCounts();        // The developer pool-size file "TEST.json"

    // [Progress and configuration]
    void LoadConfig();
    void LoadSavedGame();
    void SaveProgress();
    void WriteWeaponUnlock();
    void WriteProgress();
    void ClearSavedGame();
    void LoadAnimationList();
    // The checkpoint a level load resumes at: the saved one when levelFile is the saved
    // current level and no level was picked on the level-select screen, else -1.
    int SavedCheckpointFor(const std::string& levelFile, bool levelSelected) const;

    // [Prefabs]
    // Creates an object (a group root and its members for a group prefab) from a prefab
    // file in the prefab folder; returns its index, also when the file cannot be read.
    int InstantiatePrefab(const std::string& file, const std::string& name, const std::string& tag,
                          const std::string& layer);
    static constexpr int MAX_PREFAB_CHAIN = 24; // Objects in one chain, the one that asked first included
    // LoadImmediate, then Initialize, then PostInitialize on each of the object's components,
    // each step in ComponentType order: what InstantiatePrefab runs while InitOnSpawn is set.
    void RunImmediateSteps(int object);
    // Completes target from defaults: null or missing members are copied, objects are
    // completed member by member, everything else in target stays.
    void MergeJsonDefaults(Json::Value& target, const Json::Value& defaults);

    std::string assetRoot = DEFAULT_ASSET_ROOT; // Where the asset tree is
    std::string documentsFolder;                // Folder of "Saved.json"; "" = the user's Documents + "Caldrune/"
    bool InitOnSpawn = false;                   // New prefab objects initialise at once while set
    std::vector<std::string> LayerList;         // Layer files of the current level, in load order
    ProgressHooks progressHooks;                // The running game's side of saved progress

    GameConfig configuration;                        // "Config.json"
    SaveData progress;                               // "Saved.json"
    LevelAttributes attributes;                      // The current level's "levelattribute"
    std::map<std::string, SpriteSheet> spriteSheets; // By texture file name; read-only after start-up

    // Tests: the clock backups are stamped with, and a step between writing the temporary
    // "Saved.json" and renaming it (returning false leaves the rename undone).
    std::function<std::time_t()> clock;
    std::function<bool()> beforeSavedRename;

private:
    class PrefabLoad;
    class ChainLink;

    // One object of the chain being made: the one that asked first, then each prefab whose
    // making or immediate steps run.
    struct MadeObject
    {
        int object = -1;  // -1 while the prefab's object is not created yet
        std::string file; // Its prefab file
        std::string name; // Its object name
    };

    // A prefab file kept for the load under way.
    struct CachedPrefab
    {
        std::string path;     // Its asset path, for the readers' lines
        Json::Value document; // As parsed, whatever its top level
    };

    // How a save keeps the file it replaces: not at all, in "Archive/" (refused when this
    // second's backup name is taken), or in "Archive/" once per second (a later save in the
    // same second replaces the file, the backup already holding that second's content).
    enum class Backup
    {
        Off,
        On,
        OncePerSecond
    };
    bool SaveWithBackup(const std::string& fileName, const std::string& folder, Backup backup);
    std::string SavedFolder() const;
    // OpenAsset, then the document moves to out and the read document is left null.
    bool TakeAsset(const std::string& folder, const std::string& name, Json::Value& out);
    // The prefab's top-level object, null when it cannot be read or is no object (with the
    // lines a read prints). Valid until the load under way ends.
    const Json::Value& ReadPrefab(const std::string& file);
    // False when the prefab's resolved path lies outside the prefab folder (a link leading out).
    bool PrefabInFolder(const std::string& file) const;
    // The members of a group prefab (its "groups"), created after the root rootIndex.
    // The current read scope names the group prefab's file.
    void LoadGroupChildren(const Json::Value& groups, const std::string& rootName, const std::string& rootTag,
                           const Json::Value& groupTransform, int rootIndex, const std::string& layer);
    // Adds the prefab's components to object; overrides (an entry's members) are laid over
    // the prefab's values. transformConfig, when given, replaces the "Transform" config.
    void AddPrefabComponents(int object, const Json::Value& prefab, const Json::Value& overrides,
                             const Json::Value* transformConfig);
    void AddAutomaticPick(int object);
    // False, with the line, when the chain's newest prefab is made further up or the chain is too deep.
    bool IsChainAllowed() const;
    void LoadLayerEntry(const Json::Value& entry, const std::string& layer);

    Json::Value readDocument;                                  // Content of the file read last
    Json::Value writeDocument;                                 // Members the next save writes
    std::unordered_map<std::string, CachedPrefab> prefabCache; // By file name, for the load under way
    int prefabLoads = 0;           // Loads under way (they nest); the cache empties when the outermost ends
    std::vector<MadeObject> chain; // The instantiation chain under way, outermost first
};
