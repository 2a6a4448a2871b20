#pragma once
// Helpers shared by the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/ObjectManager.h"

// The whole engine headless (so the paused flag and the services are there), its object
// manager, and every console line the test causes.
class HeadlessObjectsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        engine.StartApplication();
        om = engine.app->objectManager.get();
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { Console::SetSink({}); }

    // The one line expected, or none for an empty text.
    static std::vector<std::string> LinesOf(const char* line)
    {
        return *line ? std::vector<std::string>{line} : std::vector<std::string>{};
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    std::vector<std::string> lines;
};
