#pragma once
// Shared by the fuzz targets (one per file reader, tools/fuzz.sh runs them). Each target
// writes its input into a private asset tree, as the file its reader opens, and calls that
// reader the way the game does. The tree lives in a fresh folder under $TMPDIR and goes at
// exit; the engine behind a target is built once per process and every input leaves it as
// it found it (a level is cleared, banks are reloaded), so an input's outcome never
// depends on the ones before it. Console lines are dropped: bad data is expected here.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FakePlatform.h"
#include "app/Application.h"
#include "audio/AudioManager.h"
#include "core/Console.h"
#include "level/LevelManager.h"
#include "platform/SoundTestFiles.h"
#include "platform/sound/SoundFileReader.h"

inline std::string FuzzBytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void QuietConsole()
{
    Console::SetSink([](const std::string&) {});
}

class FuzzTree
{
public:
    // An empty tree, or a copy of the folder from.
    explicit FuzzTree(const std::string& from = "")
    {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/caldrune-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
        {
            std::perror("caldrune fuzz: no temporary folder");
            std::abort();
        }
        root = pattern + "/";
        if (!from.empty()) std::filesystem::copy(from, root, std::filesystem::copy_options::recursive);
    }
    ~FuzzTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    FuzzTree(const FuzzTree&) = delete;
    FuzzTree& operator=(const FuzzTree&) = delete;

    const std::string& Root() const { return root; }

    // Replaces the file at relative (inside the tree) by bytes, making its folders.
    void Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = root + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string root; // With a trailing '/'
};

// The whole engine on fake platform services over a copy of the level fixtures, with the
// asset root and the Documents folder inside the tree.
struct FuzzGame
{
    FuzzGame() : tree(std::string(CALDRUNE_FIXTURES) + "/level/")
    {
        QuietConsole();
        setenv("SDL_AUDIODRIVER", "dummy", 0); // No sound card needed
        platform.clock = &clock;
        platform.pump = &pump;
        app = std::make_unique<Application>(platform);
        levels = app->levelManager.get();
        levels->assetRoot = tree.Root();
        levels->documentsFolder = tree.Root() + "Documents/Caldrune/";
    }

    // Builds the level as a level switch does, then clears it again.
    void LoadAndClear(const std::string& levelFile)
    {
        app->run.levelFile = levelFile;
        app->LoadLevel();
        app->ClearLevel();
    }

    FuzzTree tree;
    FakeClock clock;
    FakePump pump;
    Platform platform;
    std::unique_ptr<Application> app;
    LevelManager* levels = nullptr;
};

// The sound runtime as the game starts it (rendering offline) over a tree holding a short
// tone, a bank "Master.bank.json" that plays it and the bank list naming that bank.
struct FuzzSound
{
    FuzzSound()
    {
        QuietConsole();
        tree.Write("sounds/tone.wav", soundtest::WavBytes(soundtest::Sine(440.0, 100), 1, 16));
        tree.Write("sounds/Master.bank.json", R"({ "events": { "Tone": { "tracks": [ { "file": "tone.wav" } ] } } })");
        tree.Write("data/sound/banks.json", R"({ "Master": { "Path": "Master.bank.json" } })");
        levels.assetRoot = tree.Root();
        audio = std::make_unique<AudioManager>(AudioOutput::Offline);
    }

    FuzzTree tree;
    LevelManager levels;
    std::unique_ptr<AudioManager> audio;
};

// Decodes the input as the sound file sounds/<name>, the way a bank's track is read.
inline void DecodeSoundFile(const std::string& name, const uint8_t* data, size_t size)
{
    static FuzzTree tree;
    tree.Write("sounds/" + name, FuzzBytes(data, size));
    SoundSamples samples;
    std::string reason;
    SoundFileReader::Read(tree.Root() + "sounds/" + name, samples, reason);
}
