// Saved progress, the configuration and the sprite-sheet list.
#include <algorithm>

#include "core/RunState.h"
#include "level/LevelManager.h"
#include "level/LevelManager_local.h"
#include "platform/Files.h"

using level_local::ExpectKind;
using level_local::ObjectRoot;
using level_local::StringMember;

namespace
{
constexpr const char* DATA_FOLDER = "data/";
constexpr const char* SAVED_FILE = "Saved.json";
// A saved array longer than this has its further entries ignored, and a shorter one is filled up
// with locked weapons.
constexpr int PLAYER_WEAPONS = 4;
constexpr int MAX_FRAMES = 4096; // Frames of one animation; more is a broken entry, not a sheet

// WriteWeaponUnlock ranks two unlock lists by this count: {true, false, true, false} gives 2,
// whichever weapons the bits stand for.
int CountTrue(const std::vector<bool>& bits) { return static_cast<int>(std::count(bits.begin(), bits.end(), true)); }

// Two numbers of an array (missing elements 0); false with a line for another kind.
void ReadPair(const Json::Value& obj, const char* key, float out[2])
{
    // A missing member or one of another kind leaves out untouched, so callers must set it
    // beforehand. An array always overwrites both numbers.
    const Json::Value& v = JsonMember(obj, key);
    if (v.isNull() || !ExpectKind(v, v.isArray(), key, "an array of numbers")) return;
    for (int i = 0; i < 2; ++i)
    {
        // Declared inside the loop so that the first number cannot carry over into a missing
        // second one: [32] gives 32 and 0.
        float f = 0.0f;
        JsonToFloat(JsonElement(v, i), f, key);
        out[i] = f;
    }
}
} // namespace

// The result ends in a slash because callers append the file name directly: "saves" becomes
// "saves/", while "saves/" stays as it is. The fallback adds no separator of its own, so
// Files::DocumentsFolder() has to end in one.
std::string LevelManager::SavedFolder() const
{
    if (!documentsFolder.empty()) return documentsFolder.back() == '/' ? documentsFolder : documentsFolder + "/";
    return Files::DocumentsFolder() + "Caldrune/";
}

// [SECTION] Configuration

void LevelManager::LoadConfig()
{
    // Each early return leaves the configuration as it was, so the values set before this call act
    // as the defaults.
    if (!OpenAsset(DATA_FOLDER, "Config.json")) return;
    JsonReadScope scope(AssetPath(DATA_FOLDER, "Config.json"));
    const Json::Value c = JsonMember(ObjectRoot(GetRoot()), "Config");
    if (!ExpectKind(c, c.isObject(), "Config", "an object")) return;
    ReadBool(c, "bFullscreen", configuration.bFullscreen);
    // Deducing the pair turns each array into a pointer to its first element, so the writes to
    // field[i] below land in configuration itself and not in a copy.
    for (const auto& [key, field] : {std::pair{"gRes", configuration.gRes}, std::pair{"wRes", configuration.wRes}})
    {
        const Json::Value& v = JsonMember(c, key);
        if (v.isNull() || !ExpectKind(v, v.isArray(), key, "an array of integers")) continue;
        for (int i = 0; i < 2; ++i)
        {
            // The element is read into a zero, not into the current setting: once the array
            // exists, [1280] stores 1280 and 0 and does not keep the old second number.
            int n = 0;
            JsonToInt(JsonElement(v, i), n, key);
            field[i] = n;
        }
    }
    ReadFloat(c, "scaling", configuration.scaling);
    ReadFloat(c, "bgmVol", configuration.bgmVol);
    ReadFloat(c, "sfxVol", configuration.sfxVol);
}

// [SECTION] Saved progress

void LevelManager::LoadSavedGame()
{
    const std::string path = SavedFolder() + SAVED_FILE;
    // No file means no level and no checkpoint.
    if (!OpenFile(path))
    {
        progress.CurrentLevel = -1;
        progress.CurrentCP = -1;
        return;
    }
    JsonReadScope scope(path);
    const Json::Value root = ObjectRoot(GetRoot());

    // These bits stand when the member is missing or no array: the first weapon only. An array
    // replaces all four, so [false, true] ends as false, true, false, false.
    std::vector<bool> bits = {true, false, false, false};
    const Json::Value& unlock = JsonMember(root, "WeaponUnlock");
    if (!unlock.isNull() && ExpectKind(unlock, unlock.isArray(), "WeaponUnlock", "an array of bools"))
    {
        for (int i = 0; i < PLAYER_WEAPONS; ++i)
        {
            bool bit = false;
            JsonToBool(JsonElement(unlock, i), bit, "WeaponUnlock");
            bits[i] = bit;
        }
    }
    progress.WeaponUnlock = bits;

    // The file is the user's: a level index outside the campaign would index past the list.
    // The checkpoint is checked by the mission, which knows the level's task count.
    int level = -1;
    int checkpoint = -1;
    ReadInt(root, "CurrentLevel", level);
    ReadInt(root, "CurrentCP", checkpoint);
    const int levels = static_cast<int>(LevelList.size());
    // LevelList must be filled before this runs: with three levels -1 to 2 pass, but with an empty
    // list only -1 does. A rejected level takes its checkpoint with it, since a checkpoint counts
    // only within its own level.
    if (level < -1 || level >= levels)
    {
        Console::Warning("JSON: " + path + " : \"CurrentLevel\" " + std::to_string(level) + " is outside -1 to " +
                         std::to_string(levels - 1) + ", progress starts at the first level");
        level = -1;
        checkpoint = -1;
    }
    progress.CurrentLevel = level;
    progress.CurrentCP = checkpoint;

    // The level's own attribute wins over the file. Without it, a file that lacks the member
    // leaves the flag as it was.
    if (attributes.bNebulus) progress.bNebulus = true;
    else ReadBool(root, "bNebulus", progress.bNebulus);
}

// The order matters: the write document is emptied first, then both writers add their members, and
// only then is it saved. The main menu returns before any of this, so visiting it leaves the saved
// file alone.
void LevelManager::SaveProgress()
{
    if (RunState::LevelFile() == MAIN_MENU_LEVEL) return;
    ClearWriteDocument();
    WriteWeaponUnlock();
    WriteProgress();
    SaveToDocuments(SAVED_FILE);
}

// One list is taken whole and the two are never merged. The saved list wins only with more weapons
// unlocked: 3 against 2 keeps the saved one, 2 against 2 takes the level's. With both empty, four
// locked weapons are written.
void LevelManager::WriteWeaponUnlock()
{
    const std::vector<bool>& saved = progress.WeaponUnlock;
    const std::vector<bool>& level = attributes.WeaponUnlock;
    std::vector<bool> chosen(PLAYER_WEAPONS, false);
    if (!saved.empty() && !level.empty()) chosen = CountTrue(saved) > CountTrue(level) ? saved : level;
    else if (!saved.empty()) chosen = saved;
    else if (!level.empty()) chosen = level;
    Json::Value bits(Json::arrayValue);
    for (const bool bit : chosen) bits.append(bit);
    SetMember("WeaponUnlock", bits);
}

// A level file that is not in the campaign is stored as the list's length, for example 5 with five
// levels. LoadSavedGame finds that outside its range and falls back to -1 for level and
// checkpoint.
void LevelManager::WriteProgress()
{
    const std::string file = RunState::LevelFile();
    if (file == MAIN_MENU_LEVEL) return;
    const auto found = std::find(LevelList.begin(), LevelList.end(), file);
    const int index = static_cast<int>(found - LevelList.begin()); // The list's length when absent
    SetMember("CurrentLevel", index);

    // The hook may be unset, which counts as no checkpoint reached.
    const int missionCheckpoint = progressHooks.checkpoint ? progressHooks.checkpoint() : -1;
    // Another level than the saved one: its own checkpoint, never one reached in a later level.
    const int checkpoint =
        index == progress.CurrentLevel ? std::max(missionCheckpoint, progress.CurrentCP) : missionCheckpoint;
    // With level 2 saved at checkpoint 3, replaying level 2 up to checkpoint 1 still writes 3,
    // whereas playing level 1 up to checkpoint 1 writes 1.
    SetMember("CurrentCP", checkpoint);

    // Once progress has the flag, saving cannot take it away; the hook is asked only while the
    // flag is still false.
    const bool nebulus = progress.bNebulus || (progressHooks.nebulusUnlocked && progressHooks.nebulusUnlocked());
    SetMember("bNebulus", nebulus);
}

// Resets the memory along with the file, because the next SaveProgress writes from progress and
// would otherwise bring the old values back. The unlock list keeps its length, so
// WriteWeaponUnlock still sees a list, now with no bit set.
void LevelManager::ClearSavedGame()
{
    Files::RemoveFile(SavedFolder() + SAVED_FILE);
    progress.CurrentLevel = 0;
    progress.CurrentCP = -1;
    progress.bNebulus = false;
    std::fill(progress.WeaponUnlock.begin(), progress.WeaponUnlock.end(), false);
    if (progressHooks.lockNebulus) progressHooks.lockNebulus();
}

// Gives -1, meaning no checkpoint, unless the mission being started is the very level the progress
// belongs to and was not picked by level selection.
int LevelManager::SavedCheckpointFor(const std::string& levelFile, bool levelSelected) const
{
    const int level = progress.CurrentLevel;
    // CurrentLevel can be -1, so the range test has to come before it is used as an index.
    if (levelSelected || level < 0 || level >= static_cast<int>(LevelList.size())) return -1;
    if (LevelList[level] != levelFile) return -1;
    return progress.CurrentCP; // The mission checks it against its task list
}

// [SECTION] Sprite sheets

void LevelManager::LoadAnimationList()
{
    if (!OpenAsset(DATA_FOLDER, "AnimationList.json")) return;
    const std::string path = AssetPath(DATA_FOLDER, "AnimationList.json");
    JsonReadScope scope(path);
    const Json::Value sheets = JsonMember(ObjectRoot(GetRoot()), "Animations");
    if (!ExpectKind(sheets, sheets.isArray(), "Animations", "an array")) return;
    for (Json::ArrayIndex i = 0; i < sheets.size(); ++i)
    {
        const Json::Value& entry = sheets[i];
        // A bad entry costs only itself; the sheets after it are still read.
        if (!ExpectKind(entry, entry.isObject(), "Animations", "an array of objects")) continue;
        float frame[2] = {0.0f, 0.0f};
        ReadPair(entry, "framesize", frame);
        const std::string texture = StringMember(entry, "texturename");

        std::vector<SpriteAnimation> animations;
        const Json::Value& list = JsonMember(entry, "animation");
        if (ExpectKind(list, list.isArray(), "animation", "an array"))
        {
            for (Json::ArrayIndex j = 0; j < list.size(); ++j)
            {
                const Json::Value& n = list[j];
                if (!ExpectKind(n, n.isObject(), "animation", "an array of objects")) continue;
                SpriteAnimation animation;
                animation.name = StringMember(n, "name");
                ReadPair(n, "topleft", animation.topleft);
                ReadPair(n, "btmright", animation.btmright);
                ReadInt(n, "frames", animation.frames);
                // The texture loader divides by the frame size and by the frames a row.
                const float perRow = frame[0] > 0.0f ? (animation.btmright[0] - animation.topleft[0]) / frame[0] : 0.0f;
                // The comparisons are negated so that a NaN fails them too. A frame 64 wide in an
                // area from 0 to 256 gives 4 frames a row and is kept; an area only 32 wide gives
                // 0.5 and is dropped.
                if (!(frame[0] > 0.0f) || !(frame[1] > 0.0f) || !(perRow >= 1.0f) || perRow > MAX_FRAMES ||
                    animation.frames < 0 || animation.frames > MAX_FRAMES)
                {
                    Console::Warning("JSON: " + path + " : animation \"" + animation.name + "\" of \"" + texture +
                                     "\" has no whole frame in a row or a bad frame count, left out");
                    continue;
                }
                animations.push_back(std::move(animation));
            }
        }
        // A texture listed twice ends with the later entry's frame size and animations, as the
        // assignments replace the sheet and do not add to it.
        SpriteSheet& sheet = spriteSheets[texture];
        sheet.frameWidth = frame[0];
        sheet.frameHeight = frame[1];
        sheet.animations = std::move(animations);
    }
}
