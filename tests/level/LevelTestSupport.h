#pragma once
// Shared set-up for the level tests: a whole Application on fake platform services, so the
// loaders find every service they consult, with console lines captured, the asset root on
// the fixture tree and the Documents folder inside a fresh temporary folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"

class LevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.StartApplication();
        levels = engine.app->levelManager.get();
        objects = engine.app->objectManager.get();
        levels->assetRoot = Fixtures();
        std::string pattern = ::testing::TempDir() + "caldrune_level_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern + "/";
        levels->documentsFolder = scratch + "Documents/Caldrune/";
    }

    void TearDown() override
    {
        engine.Stop();
        Console::SetSink({});
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    static std::string Fixtures() { return std::string(CALDRUNE_FIXTURES) + "/level/"; }

    // A writable copy of the fixture tree; the asset root then points at it.
    std::string UseAssetCopy()
    {
        const std::string root = scratch + "assets/";
        std::filesystem::copy(Fixtures(), root, std::filesystem::copy_options::recursive);
        levels->assetRoot = root;
        return root;
    }

    bool HasLine(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    bool HasLineStarting(const std::string& start) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }

    std::vector<std::string> ObjectNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < objects->ObjectCount(); ++i) names.push_back(objects->GetObject(i)->name);
        return names;
    }

    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static void WriteText(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    HeadlessEngine engine;
    LevelManager* levels = nullptr;
    ObjectManager* objects = nullptr;
    std::string scratch; // Temporary folder of this test, with a trailing '/'
    std::vector<std::string> lines;
};
