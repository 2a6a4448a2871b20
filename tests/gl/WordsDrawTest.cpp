// The generated pictures that tell the player something, drawn for real (Xvfb, Mesa's
// software renderer) as full-window interface quads and read back: each location banner
// and both mission-end cells carry light ink in the middle of the band, where their words
// stand, and none towards the ends; the how-to-play pictures carry labels beside their keys,
// mouse and pad.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "InkBox.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
constexpr int W = 512; // The window: one texel of a 512-wide picture per pixel
constexpr int H = 256;

struct Rect
{
    float left, top, right, bottom; // Shares of the window, rows from the top
};

class WordsScreen
{
public:
    WordsScreen() : gl(W, H)
    {
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        levels.LoadAnimationList();
        InstallComponentPools(objects);
    }
    ~WordsScreen() { renderer.ReleaseGraphics(); }

    bool Open()
    {
        if (!gl.Open()) return false;
        renderer.InitGraphics();
        return renderer.IsInitialized();
    }

    // Draws the texture (or one named cell of it) over the whole window on black.
    void Draw(const std::string& texture, const std::string& cell = "")
    {
        const int o = objects.CreateObject("Words", "", "", "", "");
        objects.AddComponent(o, CT_Transform, Json::Value(), Json::Value());
        objects.AddComponent(o, CT_UI, Json::Value(), Json::Value());
        objects.GetComponentOf<C_Transform>(o)->scale = Vec3(1280, 720, 1);
        C_UI* ui = objects.GetComponentOf<C_UI>(o);
        ui->texture = texture;
        ui->noCorrection = true;
        ui->LoadResources();
        if (!cell.empty()) ui->SetSpriteFrame(cell, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, W, H);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(renderer.Program(ShaderSlot::Alpha).programId);
        glReadBuffer(GL_BACK);
        ui->Draw();
        frame = ReadFrame(W, H);
    }

    // Share of the rectangle's pixels that are light ink (a channel above 170).
    float Ink(const Rect& r) const
    {
        int lit = 0, all = 0;
        for (int y = int(r.top * H); y < int(r.bottom * H); ++y)
        {
            for (int x = int(r.left * W); x < int(r.right * W); ++x, ++all)
            {
                const unsigned char* p = &frame[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
                if (std::max({p[0], p[1], p[2]}) > 170) ++lit;
            }
        }
        return all ? float(lit) / float(all) : 0.0f;
    }

    // Runs of columns of the rectangle holding ink, parted by clear columns: letters, where
    // a block or a mark would give one.
    int InkRuns(const Rect& r) const
    {
        int runs = 0;
        bool inRun = false;
        for (int x = int(r.left * W); x < int(r.right * W); ++x)
        {
            bool lit = false;
            for (int y = int(r.top * H); y < int(r.bottom * H) && !lit; ++y)
            {
                const unsigned char* p = &frame[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
                lit = std::max({p[0], p[1], p[2]}) > 170;
            }
            if (lit && !inRun) ++runs;
            inRun = lit;
        }
        return runs;
    }

    GlWindow gl;
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
    std::vector<unsigned char> frame;
};
} // namespace

TEST(WordsDraw, EachBannerCarriesItsWordsInTheMiddleOfTheBand)
{
    WordsScreen screen;
    ASSERT_TRUE(screen.Open());
    const char* cells[] = {"Level_Tutorial.json",
                           "Level_Rift.json",
                           "Level_City.json",
                           "Level_Hive.json",
                           "Level_Core.json",
                           "Level_Race.json",
                           "Level_MissionCountdown.json",
                           "Level_BossTest.json",
                           "Level_HazardsTest.json"};
    const Rect words{0.4f, 0.3f, 0.6f, 0.7f};       // The shortest name, "RIFT", covers this
    const Rect leftEnd{0.03f, 0.15f, 0.15f, 0.85f}; // Inside the band, clear of its rims
    const Rect rightEnd{0.85f, 0.15f, 0.97f, 0.85f};
    for (const char* cell : cells)
    {
        screen.Draw("UI_Location.png", cell);
        EXPECT_GT(screen.Ink(words), 0.1f) << cell;
        EXPECT_LT(screen.Ink(words), 0.7f) << cell << ": a block, not letters";
        EXPECT_GE(screen.InkRuns(words), 3) << cell << ": letters";
        EXPECT_EQ(screen.Ink(leftEnd), 0.0f) << cell;
        EXPECT_EQ(screen.Ink(rightEnd), 0.0f) << cell;
    }
    for (const char* cell : {"Won", "Lost"})
    {
        screen.Draw("UI_VictoryText.png", cell);
        const Rect text{0.2f, 0.25f, 0.8f, 0.75f};
        const Rect edge{0.0f, 0.1f, 0.03f, 0.9f}; // The words span nearly the whole cell
        EXPECT_GT(screen.Ink(text), 0.1f) << cell;
        EXPECT_LT(screen.Ink(text), 0.7f) << cell;
        EXPECT_GE(screen.InkRuns(text), 10) << cell << ": letters";
        EXPECT_EQ(screen.Ink(edge), 0.0f) << cell;
    }
}

TEST(WordsDraw, HowToPlayLabelsEveryControl)
{
    WordsScreen screen;
    ASSERT_TRUE(screen.Open());
    const struct
    {
        const char* picture;
        const char* what;
        Rect where;
    } labels[] = {
        {"UI_MenuHTP_02.png", "Q / E  UP, DOWN", {0.32f, 0.13f, 0.6f, 0.22f}},
        {"UI_MenuHTP_02.png", "W A S D  MOVE", {0.34f, 0.33f, 0.6f, 0.42f}},
        {"UI_MenuHTP_02.png", "U-TURN beside R", {0.14f, 0.55f, 0.26f, 0.63f}},
        {"UI_MenuHTP_02.png", "+ W  BOOST beside Space", {0.31f, 0.76f, 0.52f, 0.84f}},
        {"UI_MenuHTP_02.png", "the mouse's four lines", {0.6f, 0.57f, 0.96f, 0.93f}},
        {"UI_MenuHTP_01.png", "BOOST and UP", {0.18f, 0.18f, 0.32f, 0.38f}},
        {"UI_MenuHTP_01.png", "FIRE and DOWN", {0.66f, 0.18f, 0.8f, 0.38f}},
        {"UI_MenuHTP_01.png", "L STICK  MOVE", {0.05f, 0.52f, 0.3f, 0.6f}},
        {"UI_MenuHTP_01.png", "NEXT WEAPON and SPECIAL", {0.68f, 0.43f, 0.96f, 0.6f}},
        {"UI_MenuHTP_01.png", "the right stick's two lines", {0.25f, 0.82f, 0.8f, 0.98f}},
    };
    for (const auto& label : labels)
    {
        screen.Draw(label.picture);
        EXPECT_GT(screen.Ink(label.where), 0.08f) << label.picture << ": " << label.what;
        EXPECT_LT(screen.Ink(label.where), 0.7f) << label.picture << ": " << label.what;
    }
}
