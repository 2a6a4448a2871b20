#pragma once
// LevelManager: the one owner of JSON file access and of the data those files feed to the
// game. Every read goes into the single read document, which the next read replaces, so
// callers copy out what they need before opening another file. Problems are reported as
// lines on standard output; nothing is thrown and the game goes on.
//
// Asset paths are the asset root ("../../assets/" by default; tests point it elsewhere)
// followed by the folder and the file name.
#include <json/value.h>

#include <string>
#include <vector>

class LevelManager
{
public:
    LevelManager();
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    static LevelManager* Instance();

    // [File access]
    bool OpenFile(std::string path);              // Replaces the read document
    Json::Value GetMember(const std::string& key) const;
    Json::Value GetRoot() const;

    // [Levels]
    void LoadLevelFile();                // The level file named by the Application's levelFile
    Json::Value ReadReservedCounts();    // Its "vecReserved" section (null when absent)
    void SaveReservedCounts();           // The developer pool-size file "TEST.json"

    // [Progress and configuration]
    void LoadConfig();
    void LoadSavedGame();
    void SaveProgress();
    void LoadAnimationList();
    // The checkpoint a level load resumes at: the saved one when levelFile is the saved
    // current level and no level was picked on the level-select screen, else -1.
    int SavedCheckpointFor(const std::string& levelFile, bool levelSelected) const;

    // [Prefabs]
    // Creates an object from a prefab file in the prefab folder; returns its index.
    int InstantiatePrefab(const std::string& file, const std::string& name, const std::string& tag,
                          const std::string& layer);

    std::string AssetPath(const std::string& folder, const std::string& file) const;

    std::string assetRoot = "../../assets/"; // Where the asset tree is
    bool InitOnSpawn = false;                // New prefab objects initialise at once while set
    std::vector<std::string> LayerList;      // Layer files of the current level, in load order

private:
    Json::Value readDocument;  // Content of the file read last
    Json::Value writeDocument; // Members the next save writes
};
