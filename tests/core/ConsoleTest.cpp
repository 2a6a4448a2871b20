// The console: one line per call whatever the text holds, repeated warnings counted instead
// of printed again in the log, and reader lines naming the file of the object whose
// component reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"

namespace
{
class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { Console::SetSink({}); }

    std::vector<std::string> lines;
};
} // namespace

TEST_F(ConsoleTest, ControlCharactersFromDataArePrintedEscaped)
{
    const struct
    {
        std::string raw;
        const char* printed;
    } cases[] = {
        {"Prefab \"A\nError | File : forged not found\"", "Prefab \"A\\nError | File : forged not found\""},
        {"red \x1b[31mname", "red \\x1b[31mname"},
        {std::string("cut\0short", 9), "cut\\x00short"},
        {"tab\there\rand\x7f", "tab\\there\\rand\\x7f"},
        {"caf\xc3\xa9 stays", "caf\xc3\xa9 stays"},
    };
    for (const auto& c : cases)
    {
        lines.clear();
        Console::Info(c.raw);
        EXPECT_EQ(lines, std::vector<std::string>{c.printed});
    }
}

// The log (stdout) holds repeats back; a test's sink still sees every line.
TEST_F(ConsoleTest, RepeatedWarningsArePrintedOnceWithACount)
{
    Console::SetSink({});
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i)
    {
        Console::Warning("JSON: X.json : \"speed\" is not a number, default kept");
        Console::Error("Error | File : a.json not found");
    }
    Console::Info("File created");
    Console::Info("File created"); // Status lines are never held back
    Console::FlushRepeats();
    // After a flush the line is new again.
    Console::Warning("JSON: X.json : \"speed\" is not a number, default kept");
    Console::FlushRepeats();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "JSON: X.json : \"speed\" is not a number, default kept\n"
              "Error | File : a.json not found\n"
              "File created\n"
              "File created\n"
              "(repeated 4 more times) JSON: X.json : \"speed\" is not a number, default kept\n"
              "(repeated 4 more times) Error | File : a.json not found\n"
              "JSON: X.json : \"speed\" is not a number, default kept\n");

    Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    Console::Warning("seen");
    Console::Warning("seen");
    EXPECT_EQ(lines, (std::vector<std::string>{"seen", "seen"}));
}

TEST_F(ConsoleTest, LineLeavingTheWindowGivesItsCount)
{
    Console::SetSink({});
    testing::internal::CaptureStdout();
    Console::Warning("steady");
    Console::Warning("steady");
    std::string expected = "steady\n";
    for (int i = 0; i < Console::REPEAT_WINDOW; ++i)
    {
        Console::Warning("other " + std::to_string(i));
        // The newest line pushes the oldest out of the window, with its count.
        if (i == Console::REPEAT_WINDOW - 1) expected += "(repeated 1 more times) steady\n";
        expected += "other " + std::to_string(i) + "\n";
    }
    Console::FlushRepeats();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST_F(ConsoleTest, MultiLineTextBecomesOneLinePerLine)
{
    Console::ErrorText("* Line 1, Column 2\n  Syntax error: value\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"* Line 1, Column 2", "  Syntax error: value"}));
}

TEST_F(ConsoleTest, ReaderLineNamesTheRunningObjectsPrefabAndLayer)
{
    ObjectManager om;
    const int spawned = om.CreateObject("Drone 7", "E_Drone.json", "dontsave", "", "");
    const int placed = om.CreateObject("Rock", "Rock.json", "Env", "", "Field.json");
    Json::Value config;
    config["speed"] = "fast";
    float speed = 0.0f;
    {
        const ComponentScope running(spawned);
        ReadFloat(config, "speed", speed);
    }
    {
        const ComponentScope running(placed);
        ReadFloat(config, "speed", speed);
        // A file the component opens itself is named instead, while it reads it.
        const JsonReadScope file("Other.json");
        ReadFloat(config, "speed", speed);
    }
    ReadFloat(config, "speed", speed);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"JSON: E_Drone.json : \"speed\" is not a number, default kept",
                                        "JSON: Rock.json in layer Field.json : \"speed\" is not a number, default kept",
                                        "JSON: Other.json : \"speed\" is not a number, default kept",
                                        "JSON: \"speed\" is not a number, default kept"}));
}
