// C_Font rendering its text for real (Xvfb, Mesa's software renderer) into its own texture,
// read back: the texture's size and format, the tinted background, the text colour, the
// anchors, the same picture for the same text, the GL state a caller had before, the text
// shown through the object's C_UI, the task display's and the layers' texts shown whole in their
// targets, and every menu button's frame.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "InkBox.h"
#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "graphics/C_Font.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
class C_FontDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        InstallComponentPools(objects);
        ASSERT_TRUE(gl.Open());
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
    }
    void TearDown() override { renderer.ReleaseGraphics(); }

    // A loaded font of the given settings on an object of its own (plus a C_UI if asked).
    C_Font* Font(const char* json, bool withQuad = false) { return Font(ParseJson(json), withQuad); }
    C_Font* Font(const Json::Value& settings, bool withQuad = false)
    {
        const int o = objects.CreateObject("Text", "", "", "", "");
        objects.AddComponent(o, CT_Font, settings, Json::Value());
        if (withQuad)
        {
            objects.AddComponent(o, CT_Transform, Json::Value(), Json::Value());
            objects.AddComponent(o, CT_UI, Json::Value(), Json::Value());
        }
        C_Font* font = objects.GetComponentOf<C_Font>(o);
        font->Load();
        // Renderer::LoadFont does not request the page of a font it reads (it asks HasPage
        // before it sets the page), so the test requests it and renders the text again.
        if (BitmapFont* bitmap = renderer.FontAt(font->fontIndex); bitmap && bitmap->pageTexture < 0)
        {
            bitmap->pageTexture = renderer.LoadTexture(bitmap->pageFile);
            bitmap->quadModel = renderer.LoadModel("quad.obj");
            font->SetText(font->text);
        }
        return font;
    }

    // The font's texture, bottom row first.
    static std::vector<unsigned char> Pixels(const C_Font& font)
    {
        std::vector<unsigned char> rgba(static_cast<size_t>(font.scale.x) * static_cast<size_t>(font.scale.y) * 4);
        glBindTexture(GL_TEXTURE_2D, font.renderTexture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    static InkBox Ink(const C_Font& font)
    {
        return FindInk(Pixels(font), static_cast<int>(font.scale.x), static_cast<int>(font.scale.y), 100);
    }

    GlWindow gl{160, 90};
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
};
} // namespace

TEST_F(C_FontDrawTest, RendersIntoATextureOfItsOwnSize)
{
    const C_Font* font = Font(R"({"scale": [256, 64], "text": "Hi"})");
    ASSERT_NE(font->renderTexture, 0u);
    GLint width = 0, height = 0, format = 0;
    glBindTexture(GL_TEXTURE_2D, font->renderTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(format, GL_RGBA8);
    const InkBox ink = Ink(*font);
    EXPECT_GT(ink.pixels, 20);
    EXPECT_LT(ink.right, 128); // Two letters at the top left, laid out for 256 x 64
}

TEST_F(C_FontDrawTest, TheBackgroundIsTintedAndTheRestIsClear)
{
    const C_Font* tinted = Font(R"({"scale": [32, 16], "background": "white.png", "bgColor": [0, 1, 0]})");
    const std::vector<unsigned char> green = Pixels(*tinted);
    for (size_t i = 0; i < green.size(); i += 4)
    {
        ASSERT_LT(green[i], 10) << "pixel " << i / 4;
        ASSERT_GT(green[i + 1], 245) << "pixel " << i / 4;
        ASSERT_EQ(green[i + 3], 255) << "pixel " << i / 4;
    }
    const std::vector<unsigned char> bare = Pixels(*Font(R"({"scale": [32, 16]})"));
    EXPECT_EQ(bare, std::vector<unsigned char>(bare.size(), 0));
}

TEST_F(C_FontDrawTest, TextTakesItsColour)
{
    const C_Font* font = Font(R"({"scale": [128, 32], "text": "HHH", "color": [1, 0, 0]})");
    const std::vector<unsigned char> rgba = Pixels(*font);
    int inked = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        if (rgba[i + 3] < 128) continue;
        ++inked;
        EXPECT_GT(rgba[i], 128);
        EXPECT_LT(rgba[i + 1], 10);
        EXPECT_LT(rgba[i + 2], 10);
    }
    EXPECT_GT(inked, 20);
}

TEST_F(C_FontDrawTest, AlignPlacesTheTextInTheTarget)
{
    struct Case
    {
        int align;
        bool left, right, top, bottom; // The text's box touches that half only
    };
    const Case cases[] = {
        {0, true, false, true, false}, {2, false, true, true, false}, {4, true, true, true, true},
        {6, true, false, false, true}, {8, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        const std::string json = R"({"scale": [256, 128], "text": "X", "align": )" + std::to_string(c.align) + "}";
        const InkBox ink = Ink(*Font(json.c_str()));
        ASSERT_GT(ink.pixels, 0) << "align " << c.align;
        EXPECT_EQ(ink.left < 128, c.left) << "align " << c.align;
        EXPECT_EQ(ink.right >= 128, c.right) << "align " << c.align;
        EXPECT_EQ(ink.top < 64, c.top) << "align " << c.align;
        EXPECT_EQ(ink.bottom >= 64, c.bottom) << "align " << c.align;
    }
}

TEST_F(C_FontDrawTest, TheSameTextAgainGivesTheSamePicture)
{
    C_Font* font = Font(R"({"scale": [128, 32], "text": "Ab"})");
    const std::vector<unsigned char> first = Pixels(*font);
    font->SetText("Zz");
    EXPECT_NE(Pixels(*font), first);
    font->SetText("Ab");
    EXPECT_EQ(Pixels(*font), first);
}

TEST_F(C_FontDrawTest, SetTextPutsBackTheStateItFound)
{
    C_Font* font = Font(R"({"scale": [64, 32], "background": "white.png"})");
    GLuint callerTarget = 0;
    glGenFramebuffers(1, &callerTarget);
    struct Case
    {
        GLuint framebuffer;
        bool blend;
    };
    for (const Case c : {Case{0, false}, Case{callerTarget, true}})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
        glViewport(3, 4, 50, 60);
        glUseProgram(renderer.Program(ShaderSlot::Geometry).programId);
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        glBlendFunc(GL_ONE, GL_ONE);
        if (c.blend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);

        font->SetText("state");

        GLint framebuffer = -1, program = -1, viewport[4] = {}, source = 0, dest = 0;
        GLfloat clear[4] = {};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_BLEND_DST_RGB, &dest);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(framebuffer, static_cast<GLint>(c.framebuffer));
        EXPECT_EQ(program, static_cast<GLint>(renderer.Program(ShaderSlot::Geometry).programId));
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 50, 60}));
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(source, GL_ONE);
        EXPECT_EQ(dest, GL_ONE);
        EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1.0f}));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &callerTarget);
}

TEST_F(C_FontDrawTest, TheObjectsQuadShowsTheText)
{
    C_Font* font = Font(R"({"scale": [160, 90], "text": "I", "align": 0, "size": 2})", true);
    const int o = font->owner;
    objects.GetComponentOf<C_Transform>(o)->scale = Vec3(1280, 720, 1);
    C_UI* ui = objects.GetComponentOf<C_UI>(o);
    ui->noCorrection = true;
    ui->Load();
    renderer.FinishLoading();
    ui->PostInitialize();
    ASSERT_GE(ui->textureIndex, 0);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 160, 90);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(renderer.Program(ShaderSlot::Alpha).programId);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ui->Draw();
    glDisable(GL_BLEND);
    glReadBuffer(GL_BACK);
    const InkBox shown = FindInk(ReadFrame(160, 90), 160, 90, 100);
    const InkBox rendered = Ink(*font);
    ASSERT_GT(rendered.pixels, 0);
    // The quad covers the window pixel for pixel, so the text stands where it was rendered.
    EXPECT_NEAR(shown.left, rendered.left, 1);
    EXPECT_NEAR(shown.top, rendered.top, 1);
    EXPECT_NEAR(shown.right, rendered.right, 1);
    EXPECT_NEAR(shown.bottom, rendered.bottom, 1);
}

namespace
{
Json::Value ReadAsset(const std::string& path)
{
    std::ifstream in(std::string(CALDRUNE_SOURCE_DIR) + "/assets/data/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return ParseJson(text.str());
}

// A layer object's text settings: its prefab's, with the layer's keys over them.
Json::Value LayerFontSettings(const Json::Value& object)
{
    Json::Value settings = ReadAsset("gameobjects/" + object["Filename"].asString())["Font"];
    if (!settings.isObject()) settings = Json::Value(Json::objectValue);
    for (const std::string& key : object["Font"].getMemberNames()) settings[key] = object["Font"][key];
    return settings;
}

// A text cut by its target leaves ink on the target's edge.
void ExpectWhole(const InkBox& ink, const C_Font& font, const std::string& where)
{
    ASSERT_GT(ink.pixels, 0) << where;
    EXPECT_GT(ink.left, 0) << where;
    EXPECT_GT(ink.top, 0) << where;
    EXPECT_LT(ink.right, static_cast<int>(font.scale.x) - 1) << where;
    EXPECT_LT(ink.bottom, static_cast<int>(font.scale.y) - 1) << where;
}
} // namespace

// Every text the levels give the task display, and the widest figures of the progress and
// countdown texts, stand clear of every edge of the prefab's target.
TEST_F(C_FontDrawTest, TheTaskDisplaysShowTheirWholeTexts)
{
    struct Case
    {
        const char* prefab;
        std::vector<std::string> texts;
    };
    std::vector<Case> cases = {{"Character_UI_Task.json", {}},
                               {"Character_UI_TaskDefendTimer.json", {"100.00%", "75.00%", "8.33%"}},
                               {"TaskTimer.json", {"60.00", "0.00"}}};
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(CALDRUNE_SOURCE_DIR) + "/assets/data/level"))
    {
        const Json::Value level = ReadAsset("level/" + entry.path().filename().string());
        for (const Json::Value& task : level["task"])
            if (task.isObject() && task["text"].isString()) cases[0].texts.push_back(task["text"].asString());
    }
    ASSERT_GT(cases[0].texts.size(), 40u);
    for (const Case& c : cases)
    {
        C_Font* font = Font(ReadAsset("gameobjects/" + std::string(c.prefab))["Font"]);
        for (const std::string& text : c.texts)
        {
            font->SetText(text);
            ExpectWhole(Ink(*font), *font, std::string(c.prefab) + ": " + text);
        }
    }
}

// Each menu button's look keeps its rim on both sides at the size its text target has: a
// look squeezed too far loses the rim between texels and the button shows no frame.
TEST_F(C_FontDrawTest, EveryMenuButtonShowsItsFrameOnBothSides)
{
    int buttons = 0;
    for (const char* layer : {"layers/Pause.json", "layers/MainMenu_Screens.json"})
    {
        const Json::Value layerObjects = ReadAsset(layer)["gameobjects"];
        for (const Json::Value& object : layerObjects)
        {
            if (object["Filename"].asString() != "UI_MenuButton.json") continue;
            const C_Font* font = Font(LayerFontSettings(object));
            const std::vector<unsigned char> rgba = Pixels(*font);
            const int width = static_cast<int>(font->scale.x), row = static_cast<int>(font->scale.y) / 2;
            // The rim's blue, the brightest of the look's colours, within a tenth of each side.
            const auto rimIn = [&](int from, int to) {
                int brightest = 0;
                for (int x = from; x < to; ++x)
                    brightest = std::max<int>(brightest, rgba[(static_cast<size_t>(row) * width + x) * 4 + 2]);
                return brightest;
            };
            const std::string name = object["Name"].asString();
            EXPECT_GT(rimIn(0, width / 10 + 1), 150) << layer << " " << name;
            EXPECT_GT(rimIn(width - width / 10 - 1, width), 150) << layer << " " << name;
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 30);
}

// Every text the layers give a text component stands whole in its target, wrapped or not.
TEST_F(C_FontDrawTest, EveryLayerTextStandsWholeInItsTarget)
{
    int texts = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(CALDRUNE_SOURCE_DIR) + "/assets/data/layers"))
    {
        const std::string layer = entry.path().filename().string();
        const Json::Value layerObjects = ReadAsset("layers/" + layer)["gameobjects"];
        for (const Json::Value& object : layerObjects)
        {
            if (!object["Font"].isObject()) continue;
            Json::Value settings = LayerFontSettings(object);
            settings["background"] = "";
            if (settings["text"].asString().empty()) continue;
            const C_Font* font = Font(settings);
            ExpectWhole(Ink(*font), *font, layer + " " + object["Name"].asString() + ": " + font->text);
            ++texts;
        }
    }
    EXPECT_GT(texts, 50);
}
