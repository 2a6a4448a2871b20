// Level, layer, group and prefab loading; the pool counts of a level and their dump.
#include <algorithm>
#include <cassert>
#include <filesystem>
#include <utility>

#include "core/AssetName.h"
#include "core/C_Mount.h"
#include "core/ComponentType.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "level/LevelManager.h"
#include "level/LevelManager_local.h"

using level_local::ExpectKind;
using level_local::ObjectRoot;
using level_local::StringMember;

namespace
{
// Relative to assetRoot. Each ends in '/', because AssetPath joins its parts as they stand:
// "../../assets/" + "data/level/" + the file name.
constexpr const char* LEVEL_FOLDER = "data/level/";
constexpr const char* LAYER_FOLDER = "data/layers/";
constexpr const char* PREFAB_FOLDER = "data/gameobjects/";

// The fog colour when a level gives none: 167, 148, 129 of 255.
constexpr float DEFAULT_FOG_COLOR[3] = {167.0f / 255.0f, 148.0f / 255.0f, 129.0f / 255.0f};
// Stands when "fogFar" is not given; world units, like the field it fills.
constexpr float DEFAULT_FOG_FAR = 200000.0f;
constexpr float DEFAULT_VICTORY_HANG = 2.0f; // Seconds
constexpr float DEFAULT_NEAR_PLANE = 1.0f;   // A camera's near plane when its prefab sets none
// Size of WeaponUnlock once a level gives the list, whatever the length of the JSON array.
constexpr int PLAYER_WEAPONS = 4;

} // namespace

std::string LevelManager::CurrentLayer()
{
    const RunState* run = RunState::Instance();
    return run ? run->currentLayer : std::string();
}

void SetJsonInt(Json::Value& object, const std::string& key, unsigned count)
{
    object[key] = Json::Value(Json::UInt(count));
}

// [SECTION] Reading

// One load that reads prefabs. Loads nest (a component initialised on spawn may spawn
// more); the cache empties when the outermost one ends.
class LevelManager::PrefabLoad
{
public:
    explicit PrefabLoad(LevelManager& owner) : levels(owner) { ++levels.prefabLoads; }
    ~PrefabLoad()
    {
        // Only the end of the outermost load empties the cache. InstantiatePrefab called from a
        // component's step raises the count from 1 to 2 and back to 1, so the prefab references
        // held by the outer call stay valid.
        if (--levels.prefabLoads == 0) levels.prefabCache.clear();
    }
    // A copy would lower the count a second time and empty the cache under a load still running.
    PrefabLoad(const PrefabLoad&) = delete;
    PrefabLoad& operator=(const PrefabLoad&) = delete;

private:
    LevelManager& levels;
};

// One object of the instantiation chain, for as long as its making or immediate steps run.
// A chain's first link is preceded by the object whose component asked for it, if any.
class LevelManager::ChainLink
{
public:
    // object is -1 from InstantiatePrefab, which has no object yet, and an existing index from
    // RunImmediateSteps. The link adds none, one or two entries: the asker only when it starts a
    // chain, and the object itself unless the newest entry already stands for it.
    ChainLink(LevelManager& owner, int object, const std::string& file, const std::string& name) : levels(owner)
    {
        if (levels.chain.empty()) PushAsker(object);
        // The immediate steps of the object just made belong to its own link.
        if (object < 0 || levels.chain.empty() || levels.chain.back().object != object) Push(object, file, name);
    }
    // Links end in the reverse order of their making, so the last entries are this link's own.
    // pushed is 0 when RunImmediateSteps runs for the object InstantiatePrefab has just made; that
    // entry stays for the outer link.
    ~ChainLink() { levels.chain.resize(levels.chain.size() - pushed); }
    ChainLink(const ChainLink&) = delete;
    ChainLink& operator=(const ChainLink&) = delete;

    // Fills in the -1 given at construction. It writes to the newest entry, so it has to be called
    // before anything can start another link; RunImmediateSteps then recognises the object and
    // adds no second entry.
    void SetObject(int object) { levels.chain.back().object = object; }

private:
    void Push(int object, const std::string& file, const std::string& name)
    {
        levels.chain.push_back(MadeObject{object, file, name});
        ++pushed;
    }
    void PushAsker(int object)
    {
        // With the chain empty, the running component's object is the one record of who asked. An
        // asker equal to object is skipped, as it would be listed twice; without a GameObject for
        // it the chain starts at the prefab.
        const int asker = ComponentScope::Object();
        const GameObject* o = asker == object ? nullptr : ObjectManager::Instance()->GetObject(asker);
        if (o) Push(asker, o->filename, o->name);
    }

    LevelManager& levels;
    size_t pushed = 0; // Links this one added
};

bool LevelManager::TakeAsset(const std::string& folder, const std::string& name, Json::Value& out)
{
    const bool read = OpenAsset(folder, name);
    // Moves the tree out without a copy. Since out no longer depends on the read document, callers
    // can go on reading other files while they walk it. After a failed read out is null as well,
    // so old content is not left in it.
    out = std::exchange(readDocument, Json::Value());
    return read;
}

// True means "go on to OpenAsset", not that the file exists: an invalid name passes here so that
// OpenAsset prints its line, and a missing file resolves without an error. A path that cannot be
// resolved counts as outside.
bool LevelManager::PrefabInFolder(const std::string& file) const
{
    // Names are checked by OpenAsset; this catches links that lead out of the folder.
    if (!IsAssetNameValid(file, ".json")) return true;
    std::error_code error;
    // The folder is resolved too, as the asset root may itself be reached through a link.
    // parent_path() takes off the trailing '/', which could otherwise count as an empty last
    // element and match nothing.
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::filesystem::path(AssetPath(PREFAB_FOLDER, "")).parent_path(), error);
    if (error) return false;
    const std::filesystem::path path = std::filesystem::weakly_canonical(AssetPath(PREFAB_FOLDER, file), error);
    if (error) return false;
    // Compares whole path elements, not characters: "/a/gameobjects/x.json" runs through all of
    // "/a/gameobjects" with "x.json" left over and passes, while "/a/gameobjects2/x.json" differs
    // at the second element, though its text begins the same. The folder itself leaves nothing
    // over and is refused.
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

const Json::Value& LevelManager::ReadPrefab(const std::string& file)
{
    // Static, because the failure paths return a reference that has to outlive the call.
    static const Json::Value null;
    // Without a load under way nothing would empty the cache afterwards, and later loads would be
    // given old file contents.
    assert(prefabLoads > 0 && "prefabs are read within a load");
    auto found = prefabCache.find(file);
    if (found == prefabCache.end())
    {
        if (!PrefabInFolder(file))
        {
            Console::FileNotFound(AssetPath(PREFAB_FOLDER, file));
            return null;
        }
        CachedPrefab prefab;
        if (!TakeAsset(PREFAB_FOLDER, file, prefab.document)) return null;
        prefab.path = AssetPath(PREFAB_FOLDER, file);
        // Stored only after a successful read, so a failed file is tried again. References into an
        // unordered_map survive later insertions, which lets a caller keep its prefab while nested
        // loads add others.
        found = prefabCache.emplace(file, std::move(prefab)).first;
    }
    // The document is kept as parsed, so its top level is checked at every call, under the file's
    // own path. The scope ends with this call; callers that check more of the prefab open one
    // again.
    JsonReadScope scope(found->second.path);
    return ObjectRoot(found->second.document);
}

// [SECTION] Level file

LevelSections LevelManager::LoadLevelFile(const std::string& file, const LayerEdits& edits)
{
    LevelSections sections;
    // Owned here rather than left in the read document: LoadLayers below reads many files, and
    // "task" and "taskGlobal" are taken from this tree after it.
    Json::Value document;
    if (!TakeAsset(LEVEL_FOLDER, file, document))
    {
        Console::Info("No Level loaded");
        return sections;
    }
    JsonReadScope scope(AssetPath(LEVEL_FOLDER, file));
    const Json::Value& level = ObjectRoot(document);
    attributes.raw = GetJsonMember(level, "levelattribute");
    if (!ExpectKind(attributes.raw, attributes.raw.isObject(), "levelattribute", "an object"))
    {
        // A value of the wrong kind is dropped, so ReadLevelAttributes sees the same null as for a
        // level without attributes.
        attributes.raw = Json::Value();
    }
    ReadLevelAttributes();

    const Json::Value& layers = JsonMember(level, "layers");
    if (ExpectKind(layers, layers.isArray(), "layers", "an array"))
    {
        for (Json::ArrayIndex i = 0; i < layers.size(); ++i)
        {
            const Json::Value& element = layers[i];
            // Only reports: an element of the wrong kind still adds an entry to LayerList.
            ExpectKind(element, element.isObject(), "layers", "an array of objects");
            // Appends to what LayerList already holds; nothing in this method empties it.
            LayerList.push_back(StringMember(element, "Filename"));
        }
    }
    for (const std::string& name : edits.added) LayerList.push_back(name);
    // Runs after the additions and takes out one entry per name, the earliest. Level layers A, B
    // with A added and A removed: A, B, A becomes B, A. A name not in the list is passed over.
    for (const std::string& name : edits.removed)
    {
        const auto found = std::find(LayerList.begin(), LayerList.end(), name);
        if (found != LayerList.end()) LayerList.erase(found);
    }
    // The attributes are already set at this point, so components made while the layers load can
    // read this level's values.
    LoadLayers();
    sections.read = true;
    sections.taskGlobal = JsonMember(level, "taskGlobal");
    sections.task = JsonMember(level, "task");
    return sections;
}

void LevelManager::ReadLevelAttributes()
{
    // Extends the scope the caller has opened, so a bad value is reported with the level file and
    // this section.
    const JsonReadScope section(JsonReadScope::Current(), "levelattribute");
    const Json::Value& a = attributes.raw;
    // Here and below a field gets its default before its member is read; otherwise a level that
    // leaves the member out would keep the previous level's value.
    attributes.noFog = false;
    ReadBool(a, "noFog", attributes.noFog);

    std::copy(std::begin(DEFAULT_FOG_COLOR), std::end(DEFAULT_FOG_COLOR), attributes.fogColor);
    const Json::Value& color = JsonMember(a, "fogColor");
    if (!color.isNull() && ExpectKind(color, color.isArray(), "fogColor", "an array of numbers"))
    {
        for (int i = 0; i < 3; ++i)
        {
            // Starts at 0 for each channel: once the level gives an array, a channel that
            // JsonToFloat does not set becomes 0, not its part of the default colour.
            float c = 0.0f;
            JsonToFloat(JsonElement(color, i), c, "fogColor");
            attributes.fogColor[i] = c;
        }
    }

    attributes.fogFar = DEFAULT_FOG_FAR;
    ReadFloat(a, "fogFar", attributes.fogFar);
    attributes.victoryHangTime = DEFAULT_VICTORY_HANG;
    ReadFloat(a, "victoryHangTime", attributes.victoryHangTime);

    attributes.fogNear = DEFAULT_NEAR_PLANE;

    const Json::Value& unlock = JsonMember(a, "WeaponUnlock");
    if (!unlock.isNull() && ExpectKind(unlock, unlock.isArray(), "WeaponUnlock", "an array of bools"))
    {
        // A given list replaces all four bits, and a bit that is not read stays false. Only
        // without a usable list do the earlier bits remain. Elements after the fourth are ignored.
        attributes.WeaponUnlock.assign(PLAYER_WEAPONS, false);
        for (int i = 0; i < PLAYER_WEAPONS; ++i)
        {
            bool bit = false;
            JsonToBool(JsonElement(unlock, i), bit, "WeaponUnlock");
            attributes.WeaponUnlock[i] = bit;
        }
    }

    attributes.bNebulus = false;
    ReadBool(a, "bNebulus", attributes.bNebulus);
}

// [SECTION] Layers

void LevelManager::LoadLayers()
{
    // Held across all layers, so a prefab named in several of them is parsed once, and the loads
    // nested inside cannot empty the cache between two entries.
    const PrefabLoad load(*this);
    for (size_t i = 0; i < LayerList.size(); ++i)
    {
        // Index and copy rather than an iterator and a reference: LayerList is public, and a
        // change to it while objects are made would leave those dangling.
        const std::string layer = LayerList[i];
        // Set before any entry is made, because InstantiatePrefab gives CurrentLayer() to the
        // members of a group prefab.
        if (RunState* run = RunState::Instance()) run->currentLayer = layer;
        Json::Value document;
        // An unreadable layer ends the loading: the layers after it are not tried, and the objects
        // made so far stay. A layer that is read but has no "gameobjects" array is only passed
        // over.
        if (!TakeAsset(LAYER_FOLDER, layer, document)) return;
        JsonReadScope scope(AssetPath(LAYER_FOLDER, layer));
        const Json::Value& entries = JsonMember(ObjectRoot(document), "gameobjects");
        if (!ExpectKind(entries, entries.isArray(), "gameobjects", "an array")) continue;
        for (Json::ArrayIndex e = 0; e < entries.size(); ++e) LoadLayerEntry(entries[e], layer);
    }
}

void LevelManager::LoadLayerEntry(const Json::Value& entry, const std::string& layer)
{
    ExpectKind(entry, entry.isObject(), "gameobjects", "an array of objects");
    const std::string filename = StringMember(entry, "Filename");
    const std::string name = StringMember(entry, "Name");
    const std::string tag = StringMember(entry, "Tag");

    // Null for a file that failed. Its "groups" is then null too, so the entry takes the plain
    // path and still gets an object, without components.
    const Json::Value& prefab = ReadPrefab(filename);
    // The read's own line names the file that failed; this one, the entry that asked for it.
    if (prefab.isNull()) Console::Error("  from layer " + layer + ", object \"" + name + "\"");
    ObjectManager* om = ObjectManager::Instance();
    const Json::Value& groups = JsonMember(prefab, "groups");
    if (groups.isNull())
    {
        const int index = om->CreateObject(name, filename, tag, "", layer);
        AddPrefabComponents(index, prefab, entry, nullptr);
        // The sky is too big to pick anything else through it.
        if (name != "Skysphere") AddAutomaticPick(index);
        return;
    }

    const int root = om->CreateObject(name, filename, tag, "", layer);
    const Json::Value& prototype = JsonMember(prefab, "Transform");
    // A copy, since the prefab's values are merged into it. The entry's members win over the
    // prefab's; an entry without a usable "Transform" takes the prefab's whole.
    Json::Value groupTransform = GetJsonMember(entry, "Transform");
    if (!ExpectKind(groupTransform, groupTransform.isObject(), "Transform", "an object") || groupTransform.isNull())
    {
        groupTransform = prototype;
    }
    else MergeJsonDefaults(groupTransform, prototype);
    om->AddComponent(root, CT_Transform, groupTransform, prototype);
    // ReadPrefab's own scope has ended, so the prefab file is named again for the checks on
    // "groups" here and in LoadGroupChildren.
    JsonReadScope scope(AssetPath(PREFAB_FOLDER, filename));
    ExpectKind(groups, groups.isArray(), "groups", "an array");
    const int count = groups.isArray() ? static_cast<int>(groups.size()) : 0;
    // The members' indices are written down before the members exist. With 11 objects after the
    // root and three entries they are 11, 12 and 13. This holds only while LoadGroupChildren
    // creates one object per entry, in order, with none between.
    const int first = om->ObjectCount();
    GameObject* rootObject = om->GetObject(root);
    rootObject->members.clear();
    for (int k = 0; k < count; ++k) rootObject->members.push_back(first + k);
    LoadGroupChildren(groups, name, tag, groupTransform, root, layer);
}

// [SECTION] Prefabs and groups

void LevelManager::AddPrefabComponents(int object, const Json::Value& prefab, const Json::Value& overrides,
                                       const Json::Value* transformConfig)
{
    if (!prefab.isObject()) return;
    ObjectManager* om = ObjectManager::Instance();
    // Walks the prefab, not the entry: a component that only the entry names is not added. Members
    // come in the order of their keys, not of the file.
    for (auto member = prefab.begin(); member != prefab.end(); ++member)
    {
        const std::string key = member.name();
        const int type = ComponentTypeFromKey(key);
        if (type < 0) continue;
        const Json::Value& prototype = *member;
        Json::Value config;
        // Null when overrides is null, as from InstantiatePrefab, so the prefab's own values are
        // used.
        const Json::Value& override = JsonMember(overrides, key.c_str());
        if (transformConfig && type == CT_Transform)
        {
            // The group's transform places the first member; what it leaves out (a scale, most
            // often) keeps the member prefab's value rather than the component's default.
            config = transformConfig->isObject() ? *transformConfig : prototype;
            MergeJsonDefaults(config, prototype);
        }
        else if (!override.isNull() && ExpectKind(override, override.isObject(), key, "an object"))
        {
            config = override;
            MergeJsonDefaults(config, prototype);
        }
        else config = prototype;
        // config is a finished copy and can be moved; prototype goes along as the prefab's values
        // without the overrides.
        om->AddComponent(object, type, std::move(config), prototype);
    }
}

// Has to run after AddPrefabComponents, as it looks at the components the object already has.
void LevelManager::AddAutomaticPick(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om->GetObject(object);
    // A prefab that lists "BodyPick" itself keeps that one.
    if (o && o->HasComponent(CT_Transform) && o->HasComponent(CT_Collider) && !o->HasComponent(CT_BodyPick))
    {
        om->AddComponent(object, CT_BodyPick, Json::Value(), Json::Value());
    }
}

void LevelManager::RunImmediateSteps(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* made = om->GetObject(object);
    if (!made) return;
    const ChainLink link(*this, object, made->filename, made->name);
    enum Step
    {
        LOAD_IMMEDIATE,
        INITIALIZE,
        POST_INITIALIZE
    };
    // Each step finishes for all of the object's components before the next begins, so an
    // Initialize can count on every sibling's LoadImmediate having run, whatever their type order.
    for (const Step step : {LOAD_IMMEDIATE, INITIALIZE, POST_INITIALIZE})
    {
        for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
        {
            // Looked up anew each time: a component's step may create objects and components.
            const GameObject* o = om->GetObject(object);
            // A step may also have removed the object; the remaining steps are then dropped.
            if (!o) return;
            Component* c = om->GetComponentOfType(type, o->Slot(type));
            if (!c) continue;
            const ComponentScope running(object);
            if (step == LOAD_IMMEDIATE) c->LoadImmediate();
            else if (step == INITIALIZE) c->Initialize();
            else c->PostInitialize();
        }
    }
}

int LevelManager::InstantiatePrefab(const std::string& file, const std::string& name, const std::string& tag,
                                    const std::string& layer)
{
    const PrefabLoad load(*this);
    ObjectManager* om = ObjectManager::Instance();
    // Joined to the chain before the check, because IsChainAllowed judges the newest entry. The
    // index is not known yet, hence -1.
    ChainLink link(*this, -1, file, name);
    if (!IsChainAllowed())
    {
        // A refused prefab still gives the caller a valid index. Its file is not read, so no
        // component exists that could ask for more and the recursion ends here.
        const int refused = om->CreateObject(name, file, tag, "", layer);
        link.SetObject(refused);
        return refused;
    }
    // Points into the cache and stays valid to the end of the method, because load outlives it,
    // even while the immediate steps instantiate other prefabs.
    const Json::Value& prefab = ReadPrefab(file);
    const Json::Value& groups = JsonMember(prefab, "groups");
    if (groups.isNull())
    {
        const int index = om->CreateObject(name, file, tag, "", layer);
        link.SetObject(index);
        AddPrefabComponents(index, prefab, Json::Value(), nullptr);
        AddAutomaticPick(index);
        if (InitOnSpawn) RunImmediateSteps(index);
        return index;
    }

    const int root = om->CreateObject(name, file, tag, "", layer);
    link.SetObject(root);
    const Json::Value& transform = JsonMember(prefab, "Transform");
    // No entry overrides anything here, so the prefab's "Transform" is both the configuration and
    // the prototype.
    om->AddComponent(root, CT_Transform, transform, transform);
    JsonReadScope scope(AssetPath(PREFAB_FOLDER, file));
    ExpectKind(groups, groups.isArray(), "groups", "an array");
    const int count = groups.isArray() ? static_cast<int>(groups.size()) : 0;
    GameObject* rootObject = om->GetObject(root);
    rootObject->members.clear();
    // Counts on the members directly following the root: root 10 with two entries gives 11 and 12.
    for (int k = 1; k <= count; ++k) rootObject->members.push_back(root + k);
    LoadGroupChildren(groups, name, tag, transform, root, LevelManager::CurrentLayer());
    return root;
}

bool LevelManager::IsChainAllowed() const
{
    // Needs a chain that is not empty; the caller's link has just added the entry judged here. For
    // a.json > b.json > a.json the last entry matches the first and is refused.
    const std::string& file = chain.back().file;
    // Objects made by code have no file: "" is never a repeat (its read reports it missing).
    const bool repeated = !file.empty() && std::any_of(chain.begin(), chain.end() - 1,
                                                       [&](const MadeObject& m) { return m.file == file; });
    // The newest entry is already counted: the 24th object is still made, the 25th refused.
    const bool tooDeep = static_cast<int>(chain.size()) > MAX_PREFAB_CHAIN;
    if (!repeated && !tooDeep) return true;
    // The first object by name, the rest by file: spawned copies then share one line.
    std::string path = "\"" + chain.front().name + "\" (" + chain.front().file + ")";
    for (auto link = chain.begin() + 1; link != chain.end(); ++link) path += " > " + link->file;
    Console::Warning("Prefab : " + file +
                     (repeated ? " is being made further up its chain"
                               : " makes a chain deeper than " + std::to_string(MAX_PREFAB_CHAIN)) +
                     ", not made: " + path);
    return false;
}

// Works in two passes: the first creates every member with its components and sets the mounts, the
// second runs the immediate steps.
void LevelManager::LoadGroupChildren(const Json::Value& groups, const std::string& rootName, const std::string& rootTag,
                                     const Json::Value& groupTransform, int rootIndex, const std::string& layer)
{
    if (!groups.isArray()) return;
    ObjectManager* om = ObjectManager::Instance();
    std::vector<int> children;
    int firstIndex = -1;
    std::string firstName;
    for (Json::ArrayIndex i = 0; i < groups.size(); ++i)
    {
        const Json::Value& entry = groups[i];
        ExpectKind(entry, entry.isObject(), "groups", "an array of objects");
        const std::string filename = StringMember(entry, "Filename");
        const std::string name = StringMember(entry, "Name");
        // An entry without a "Tag" takes the group's.
        const std::string tag = StringMember(entry, "Tag", rootTag);
        const int child = om->CreateObject(name, filename, tag, rootName, layer);
        om->GetObject(child)->groupRoot = rootIndex;
        children.push_back(child);
        const Json::Value& prefab = ReadPrefab(filename);
        if (prefab.isNull())
            Console::Error("  from group \"" + rootName + "\" in layer " + layer + ", object \"" + name + "\"");
        if (prefab.isObject())
        {
            JsonReadScope scope(AssetPath(PREFAB_FOLDER, filename));
            // Only the first member gets the group's transform, and its entry's own "Transform" is
            // then not looked at. The others keep theirs.
            AddPrefabComponents(child, prefab, entry, i == 0 ? &groupTransform : nullptr);
        }
        AddAutomaticPick(child);
        if (i == 0)
        {
            firstIndex = child;
            firstName = name;
        }
        // The first member is what the others follow; its own mount keeps the target it names.
        C_Mount* mount = i == 0 ? nullptr : om->GetComponentOf<C_Mount>(child);
        if (mount)
        {
            // Overwrites the target the prefab or the entry gave: index and name both lead to the
            // first member.
            mount->targetIndex = firstIndex;
            mount->target = firstName;
        }
    }
    // Not joined to the loop above: a step may create objects, which would take the indices
    // already promised to later members, and it may look for members or mounts that are not set up
    // yet.
    for (const int child : children)
    {
        if (InitOnSpawn) RunImmediateSteps(child);
    }
}

// Example: target {"a":{"x":1},"b":null} with defaults {"a":{"x":5,"y":2},"b":3,"c":4} becomes
// {"a":{"x":1,"y":2},"b":3,"c":4}. Arrays are not merged by element; one in target stays whole.
// Nothing happens unless both values are objects, so a null target stays null.
void LevelManager::MergeJsonDefaults(Json::Value& target, const Json::Value& defaults)
{
    if (!target.isObject() || !defaults.isObject()) return;
    for (auto fallback = defaults.begin(); fallback != defaults.end(); ++fallback)
    {
        const char* end = nullptr;
        // Key start and end are passed on together, so a key containing a zero byte is not cut
        // short.
        const char* key = fallback.memberName(&end);
        // find only looks, whereas demand creates a missing member; a member is therefore created
        // only where a default is then stored in it.
        const Json::Value* member = std::as_const(target).find(key, end);
        if (member && member->isObject()) MergeJsonDefaults(*target.demand(key, end), *fallback);
        else if (!member || member->isNull()) *target.demand(key, end) = *fallback;
    }
}

// [SECTION] Pool counts

Json::Value LevelManager::ReadReservedCounts()
{
    const std::string file = RunState::LevelFile();
    if (!OpenAsset(LEVEL_FOLDER, file)) return Json::Value();
    JsonReadScope scope(AssetPath(LEVEL_FOLDER, file));
    // A copy, because GetRoot's reference ends with the next read and the counts are returned to
    // the caller.
    const Json::Value counts = JsonMember(ObjectRoot(GetRoot()), "vecReserved");
    if (!ExpectKind(counts, counts.isObject(), "vecReserved", "an object")) return Json::Value();
    return counts;
}

void LevelManager::SaveReservedCounts()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    Json::Value counts(Json::objectValue);
    SetJsonInt(counts, "goVec", static_cast<unsigned>(om->ObjectCount()));
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        const ComponentPoolBase* pool = om->Pool(type);
        // A type without a pool is written as 0, so the dump has a member for every component
        // type.
        SetJsonInt(counts, ComponentKey(type), pool ? static_cast<unsigned>(pool->Size()) : 0u);
    }
    // The dump holds the counts alone, whatever an earlier save left in the write document.
    ClearWriteDocument();
    // The counts stay in the write document after the save, until it is cleared or the member is
    // set again.
    SetMember("vecReserved", counts);
    // Dumps come a keypress apart: the second in one second replaces the first quietly.
    SaveWithBackup("TEST.json", AssetPath(LEVEL_FOLDER, ""), Backup::OncePerSecond);
}
