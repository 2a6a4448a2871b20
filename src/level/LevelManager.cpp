#include "level/LevelManager.h"

#include <json/reader.h>

#include <fstream>
#include <sstream>

#include "core/Application.h"
#include "core/AssetName.h"
#include "core/ComponentType.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"

namespace
{
LevelManager* instance = nullptr;
} // namespace

LevelManager::LevelManager() { instance = this; }

LevelManager::~LevelManager()
{
    if (instance == this) instance = nullptr;
}

LevelManager* LevelManager::Instance() { return instance; }

std::string LevelManager::AssetPath(const std::string& folder, const std::string& file) const
{
    return assetRoot + folder + file;
}

bool LevelManager::OpenFile(std::string path)
{
    readDocument = Json::Value();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        Console::Error("Error | File : " + path + " not found");
        return false;
    }
    Json::CharReaderBuilder builder;
    std::string errors;
    Json::Value root;
    if (!Json::parseFromStream(builder, in, &root, &errors))
    {
        Console::Error("File : " + path + " syntax error");
        Console::Error(errors);
        return false;
    }
    readDocument = std::move(root);
    return true;
}

Json::Value LevelManager::GetMember(const std::string& key) const { return JsonMember(readDocument, key.c_str()); }

Json::Value LevelManager::GetRoot() const { return readDocument; }

void LevelManager::LoadLevelFile()
{
    Application* app = Application::Instance();
    const std::string file = app ? app->levelFile : std::string();
    if (!OpenFile(AssetPath("data/level/", file)))
    {
        Console::Info("No Level loaded");
        return;
    }
}

Json::Value LevelManager::ReadReservedCounts()
{
    Application* app = Application::Instance();
    const std::string file = app ? app->levelFile : std::string();
    if (!OpenFile(AssetPath("data/level/", file))) return Json::Value();
    return GetMember("vecReserved");
}

void LevelManager::SaveReservedCounts() {}
void LevelManager::LoadConfig() {}
void LevelManager::LoadSavedGame() {}
void LevelManager::SaveProgress() {}
void LevelManager::LoadAnimationList() {}

int LevelManager::SavedCheckpointFor(const std::string& levelFile, bool levelSelected) const
{
    (void)levelFile;
    (void)levelSelected;
    return -1;
}

int LevelManager::InstantiatePrefab(const std::string& file, const std::string& name, const std::string& tag,
                                    const std::string& layer)
{
    ObjectManager* om = ObjectManager::Instance();
    const int object = om->CreateObject(name, file, tag, "", layer);
    if (!IsAssetNameValid(file, ".json") || !OpenFile(AssetPath("data/gameobjects/", file))) return object;
    const Json::Value prefab = GetRoot();
    if (!prefab.isObject()) return object;
    for (const std::string& key : prefab.getMemberNames())
    {
        const int type = ComponentTypeFromKey(key);
        if (type >= 0) om->AddComponent(object, type, prefab[key], prefab[key]);
    }
    return object;
}
