// Buttons under the mouse: the click's frame count, the hover and confirm sounds, "Default",
// the pad turning the mouse off, both looks, and the option labels written at start.
#include <gtest/gtest.h>

#include "MenuFixture.h"

namespace
{
using C_ButtonTest = MenuFixture;
} // namespace

// The press frame counts as the first; frames away from the button do not count.
TEST_F(C_ButtonTest, AClickRunsInTheFifthHoveredFrameWithAConfirmSoundInEachPendingOne)
{
    CountingAction("Go");
    const int o = Button("UI_Go", "UI_Menu", 0, true, "Go");
    C_Sound* sound = Add<C_Sound>(o, CT_Sound);
    C_Collider* collider = om->GetComponentOf<C_Collider>(o);
    const std::vector<Vec3> over = collider->shapes[1].Mesh()->worldVertices;
    std::vector<Vec3> away = over;
    for (Vec3& v : away) v.x += 50.0f;

    // Hovered, hovered, away, away, hovered, hovered, hovered: the press comes in frame 1, so
    // the fifth hovered frame is the seventh.
    const bool hoveredFrames[] = {true, true, false, false, true, true, true};
    std::vector<std::string> sounds;
    std::vector<int> clicksAfter;
    input->OnMouseDown(MOUSE_LEFT);
    input->OnMouseUp(MOUSE_LEFT);
    for (const bool hovered : hoveredFrames)
    {
        collider->shapes[1].Mesh()->worldVertices = hovered ? over : away;
        sound->play = false;
        sound->audioName.clear();
        Frame();
        sounds.push_back(sound->play ? sound->audioName : "");
        clicksAfter.push_back(calls["Go"]);
    }
    EXPECT_EQ(clicksAfter, (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"UI_ButtonConfirm", "UI_ButtonConfirm", "", "", "UI_ButtonConfirm",
                                                "UI_ButtonConfirm", "UI_ButtonConfirm"}));
    EXPECT_FALSE(ButtonAt(o)->clickPending);
    EXPECT_TRUE(menus->keyboardFocus);
}

TEST_F(C_ButtonTest, HoverPlaysItsSoundOncePerEntryAndDefaultStaysSilent)
{
    struct Row
    {
        const char* action;
        const char* sound; // What the first hovered frame plays
    };
    for (const Row& row : {Row{"Go", "UI_ButtonSelect"}, Row{"Default", ""}})
    {
        CountingAction("Go");
        const int o = Button("UI_Go", "UI_Menu", 0, true, row.action);
        C_Sound* sound = Add<C_Sound>(o, CT_Sound);
        sound->play = false;
        Frame();
        EXPECT_EQ(sound->play ? sound->audioName : "", row.sound) << row.action;
        sound->play = false;
        Frame();
        EXPECT_FALSE(sound->play) << row.action << ": once per entry";
        ButtonAt(o)->Click();
        EXPECT_TRUE(menus->keyboardFocus) << row.action;
        om->GetObject(o)->active = false;
    }
    EXPECT_EQ(calls["Go"], 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_ButtonTest, AnUnknownActionSaysSoAndStillTakesTheFocus)
{
    const int o = Button("UI_Go", "UI_Menu", 0, true, "NoSuchThing");
    menus->keyboardFocus = false;
    ButtonAt(o)->Click();
    EXPECT_TRUE(menus->keyboardFocus);
    EXPECT_EQ(lines, (std::vector<std::string>{"Action : NoSuchThing not found"}));
}

TEST_F(C_ButtonTest, AConnectedPadTurnsTheMouseOff)
{
    CountingAction("Go");
    const int o = Button("UI_Go", "UI_Menu", 0, true, "Go");
    // The input step would ask the (absent) pad afresh, so the frames here run the buttons only.
    input->padConnected = true;
    input->mouseButtons[MOUSE_LEFT] = KEY_PRESSED;
    for (int i = 0; i < 8; ++i) om->ForEachActive<C_Button>([](C_Button& b) { b.Update(DT); });
    EXPECT_FALSE(ButtonAt(o)->hovered);
    EXPECT_FALSE(ButtonAt(o)->clickPending);
    EXPECT_EQ(calls["Go"], 0);
}

// Font buttons switch their background, mesh buttons their texture; the keyboard's focus and
// an index of -1 leave the menu's selection alone.
TEST_F(C_ButtonTest, BothLooksFollowTheMouseUnlessTheKeyboardHasTheFocus)
{
    Renderer* renderer = engine.app->renderer.get();
    const int hoverLook = renderer->LoadTextureAsync("UI_Hover.png");
    const int normalLook = renderer->LoadTextureAsync("UI_Normal.png");
    renderer->FinishLoading();
    struct Row
    {
        bool font;
        int index;
        bool keyboardFocus;
        int look;      // Shown after a hovered frame
        int selection; // The menu's afterwards (it starts at 0)
    };
    const Row rows[] = {
        {true, 3, false, hoverLook, 3},  {false, 3, false, hoverLook, 3}, {true, 3, true, normalLook, 0},
        {false, 3, true, normalLook, 0}, {true, -1, false, hoverLook, 0},
    };
    for (const Row& row : rows)
    {
        const int o = Button("UI_Look", "UI_Menu", row.index, true);
        ButtonAt(o)->hoverTexture = "UI_Hover.png";
        C_Font* font = row.font ? Add<C_Font>(o, CT_Font) : nullptr;
        C_MeshAlpha* mesh = row.font ? nullptr : Add<C_MeshAlpha>(o, CT_MeshAlpha);
        if (font) font->background = "UI_Normal.png";
        if (mesh) mesh->texture = "UI_Normal.png";
        const auto Look = [&] { return font ? font->backgroundTexture : mesh->textureIndex; };
        menus->selection = 0;
        menus->keyboardFocus = row.keyboardFocus;
        om->ForEachActive<C_Button>([](C_Button& b) { b.Update(DT); });
        EXPECT_EQ(Look(), row.look) << row.font << " " << row.index << " " << row.keyboardFocus;
        EXPECT_EQ(menus->selection, row.selection) << row.font << " " << row.index;
        ButtonAt(o)->hoverTexture.clear(); // No hover look: the normal one stays
        menus->keyboardFocus = false;
        ButtonAt(o)->SetNormalTexture();
        ButtonAt(o)->SetHoverTexture();
        EXPECT_EQ(Look(), normalLook);
        om->GetObject(o)->active = false;
    }
}

TEST_F(C_ButtonTest, StartHidesTheButtonAndWritesTheOptionLabels)
{
    struct Row
    {
        Resolution resolution;
        WindowMode mode;
        const char* resolutionLabel;
        const char* modeLabel;
    };
    const Row rows[] = {
        {RESOLUTION_640, WINDOW_CAPTIONED, "640 x 360", "Off"},
        {RESOLUTION_1280, WINDOW_CAPTIONED, "1280 x 720", "Off"},
        {RESOLUTION_SCREEN, WINDOW_FULLSCREEN, "1920 x 1080", "On"},
    };
    const int fs = om->CreateObject("UI_OptionsFS", "", "", "", "");
    const int reso = om->CreateObject("UI_OptionsResoBtn", "", "", "", "");
    const C_Font* fsFont = Add<C_Font>(fs, CT_Font);
    const C_Font* resoFont = Add<C_Font>(reso, CT_Font);
    engine.window->windowWidth = 1920;
    engine.window->windowHeight = 1080;
    for (const Row& row : rows)
    {
        engine.window->resolution = row.resolution;
        engine.window->fullscreen = row.mode;
        const int o = Button("UI_OptionsBack", "UI_Options", 9);
        ButtonAt(o)->Initialize();
        EXPECT_FALSE(om->GetObject(o)->active);
        EXPECT_EQ(resoFont->text, row.resolutionLabel);
        EXPECT_EQ(fsFont->text, row.modeLabel);
    }
}
