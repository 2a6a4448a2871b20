// The editor layer's Dear ImGui context: made and destroyed with the service, its key map,
// no settings or log file, and the key feed's folding and modifiers.
#include <gtest/gtest.h>

#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "editor/EditorGui.h"
#include "platform/PlatformTypes.h"

namespace
{
// Runs the test in a folder of its own, where Dear ImGui would write its default files.
class EditorGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services look for the game's files relative to this folder and say they are missing.
        Console::SetSink([](const std::string&) {});
        previous = std::filesystem::current_path();
        folder = MakeTempFolder("caldrune-editor-");
        std::filesystem::current_path(folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        Console::SetSink({});
    }

    std::filesystem::path previous;
    std::string folder;
};
} // namespace

TEST_F(EditorGuiTest, ContextLivesWithTheServiceAndWritesNoFile)
{
    HeadlessEngine engine;
    engine.StartApplication();
    EditorGui& gui = *engine.app->editorGui;
    ASSERT_NE(gui.context, nullptr);
    EXPECT_EQ(ImGui::GetCurrentContext(), gui.context);
    EXPECT_EQ(&gui.io, &ImGui::GetIO());
    EXPECT_EQ(gui.io.IniFilename, nullptr);
    EXPECT_EQ(gui.io.LogFilename, nullptr);
    EXPECT_FALSE(gui.editorVisible);
    EXPECT_FALSE(gui.imguiWantsMouse);
    EXPECT_FALSE(gui.subScreenOpen);
    gui.Init(nullptr);
    gui.io.AddInputCharacter('x');
    engine.app.reset();
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(EditorGui::Instance(), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(EditorGuiTest, InitFillsTheKeyMapAndLeavesTheRestUnmapped)
{
    EditorGui gui;
    int dummy = 0;
    gui.Init(&dummy);
    EXPECT_EQ(gui.windowHandle, &dummy);
    EXPECT_EQ(gui.io.ImeWindowHandle, nullptr);
    const struct
    {
        ImGuiKey key;
        int code;
    } mapped[] = {{ImGuiKey_Tab, 9},        {ImGuiKey_LeftArrow, 37}, {ImGuiKey_RightArrow, 39}, {ImGuiKey_UpArrow, 38},
                  {ImGuiKey_DownArrow, 40}, {ImGuiKey_Home, 36},      {ImGuiKey_End, 35},        {ImGuiKey_Delete, 46},
                  {ImGuiKey_Backspace, 8},  {ImGuiKey_Enter, 13},     {ImGuiKey_Escape, 27},     {ImGuiKey_A, 65},
                  {ImGuiKey_C, 67},         {ImGuiKey_V, 86},         {ImGuiKey_X, 88},          {ImGuiKey_Y, 89},
                  {ImGuiKey_Z, 90}};
    int found = 0;
    for (int key = 0; key < ImGuiKey_COUNT; ++key)
    {
        int expected = -1;
        for (const auto& m : mapped)
            if (m.key == key) expected = m.code;
        found += expected != -1 ? 1 : 0;
        EXPECT_EQ(gui.io.KeyMap[key], expected) << "key " << key;
    }
    EXPECT_EQ(found, 17);
    EXPECT_EQ(gui.io.KeyMap[ImGuiKey_PageUp], -1);
    EXPECT_EQ(gui.io.KeyMap[ImGuiKey_PageDown], -1);
}

TEST_F(EditorGuiTest, KeyCodesFoldIntoTheKeyTable)
{
    EditorGui gui;
    const struct
    {
        int code;
        int entry;
    } cases[] = {{65, 65}, {255, 255}, {256, 0}, {256 + 'W', 'W'}, {0x1000 + VK_CONTROL, VK_CONTROL}, {-1, 255}};
    for (const auto& c : cases)
    {
        gui.OnKeyDown(c.code);
        EXPECT_TRUE(gui.io.KeysDown[c.entry]) << c.code;
        EXPECT_EQ(gui.io.KeyCtrl, c.entry == VK_CONTROL) << c.code;
        gui.OnKeyUp(c.code);
        EXPECT_FALSE(gui.io.KeysDown[c.entry]) << c.code;
        EXPECT_FALSE(gui.io.KeyCtrl) << c.code;
    }
}

// Two layers at once (a test that starts a second engine) each keep their own state.
TEST_F(EditorGuiTest, TwoLayersKeepTheirOwnContexts)
{
    auto first = std::make_unique<EditorGui>();
    {
        EditorGui second;
        EXPECT_NE(&second.io, &first->io);
        second.OnKeyDown('A');
        EXPECT_FALSE(first->io.KeysDown[int('A')]);
    }
    first->OnKeyDown('B');
    EXPECT_TRUE(first->io.KeysDown[int('B')]);
    first.reset();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
