// The data names only assets that exist: every model, texture, font and prefab that a file
// under assets/data references is there under its exact name (letter case included) once
// the generator has run. A missing one is listed with the file and key that name it.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/AssetName.h"
#include "graphics/Scene.h"

namespace
{
namespace fs = std::filesystem;

const std::string ASSETS = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";

struct Reference
{
    std::string file;   // Data file that names it, below assets/data
    std::string key;    // Key that holds the name
    std::string target; // Path below assets/ that must exist
};

// The path below assets/ that a string value names, or "" when it names no asset of ours.
// inLayers: the value sits in a level's "layers" list.
std::string TargetOf(const std::string& key, const std::string& value, bool inLayers)
{
    if (value.empty()) return "";
    if (HasExtension(value, ".obj") || HasExtension(value, ".fbx")) return "models/" + Scene::FileFor(value);
    if (HasExtension(value, ".png") || HasExtension(value, ".jpg")) return "textures/" + value;
    if (key == "font") return "fonts/" + value + ".fnt";
    if (key == "json") return "data/gameobjects/" + value + ".json"; // Emitter children and ambient archetypes
    if (key == "Filename" && inLayers) return "data/layers/" + value;
    // Bank paths are the sound system's, under data/sound.
    if (key == "Path") return "";
    // Sprite animations are named after the level files whose banners they are.
    if (key == "name") return "";
    if (HasExtension(value, ".json")) return "data/gameobjects/" + value;
    return "";
}

void Collect(const Json::Value& value, const std::string& key, bool inLayers, const std::string& file,
             std::vector<Reference>& out)
{
    if (value.isString())
    {
        const std::string target = TargetOf(key, value.asString(), inLayers);
        if (!target.empty()) out.push_back({file, key, target});
    }
    else if (value.isArray())
    {
        for (const Json::Value& element : value) Collect(element, key, inLayers, file, out);
    }
    else if (value.isObject())
    {
        for (const std::string& member : value.getMemberNames())
            Collect(value[member], member, inLayers || member == "layers", file, out);
    }
}

std::vector<Reference> AllReferences()
{
    std::vector<Reference> references;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ASSETS + "data"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string file = fs::relative(entry.path(), ASSETS + "data").string();
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        const std::string data = text.str();
        if (!reader->parse(data.data(), data.data() + data.size(), &root, &errors))
        {
            ADD_FAILURE() << file << " does not parse: " << errors;
            continue;
        }
        Collect(root, "", false, file, references);
    }
    return references;
}

// Exact-name presence: the folder listing must hold the name as written.
bool ExistsExactly(const std::string& target)
{
    const fs::path path = ASSETS + target;
    if (!fs::is_directory(path.parent_path())) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path()))
    {
        if (entry.path().filename() == path.filename()) return entry.is_regular_file();
    }
    return false;
}
} // namespace

TEST(AssetReferences, EveryNamedModelTextureFontAndPrefabExists)
{
    const std::vector<Reference> references = AllReferences();
    ASSERT_FALSE(references.empty());
    std::vector<std::string> missing;
    for (const Reference& reference : references)
    {
        if (!ExistsExactly(reference.target))
            missing.push_back(reference.target + " (" + reference.file + ", \"" + reference.key + "\")");
    }
    std::ostringstream list;
    for (const std::string& line : missing) list << "\n  " << line;
    EXPECT_TRUE(missing.empty()) << "missing:" << list.str();
}
