// The whole frame of the main menu and the two demo levels against reference pictures
// (tests/fixtures/frame), so a change to how the renderer does its work cannot change what it
// shows. Each scene runs through the application's load, start and updates on a small
// window with a fixed step. The pictures were taken from the renderer before its passes were
// slimmed; CALDRUNE_CAPTURE_FRAMES=1 writes them afresh, for when a scene's content changes.
// A failing run keeps its picture beside the reference's name in the working folder.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameOnWindow.h"
#include "GlWindow.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "graphics/Renderer.h"

namespace
{
constexpr int WIDTH = 192;
constexpr int HEIGHT = 108;
constexpr double PASS_SECONDS = 16667e-6; // A tick, in whole counts of the fake clock
constexpr int FRAMES = 90;                // A second and a half: the level's fade-in is over, first bursts spread
constexpr int PIXEL_TOLERANCE = 24;       // Summed over the channels, of 765
constexpr double MOVED_SHARE = 0.01;      // Pixels allowed beyond it (particles' own scatter)
constexpr double MEAN_TOLERANCE = 2.0;

struct PictureScene
{
    const char* level;
    const char* picture;
};

const PictureScene SCENES[] = {
    {"MainMenu.json", "main_menu.png"},
    {"Level_GraphicsDemo.json", "graphics_demo.png"},
    {"Level_EffectsDemo.json", "effects_demo.png"},
};

std::string FixturePath(const char* picture)
{
    return std::string(CALDRUNE_SOURCE_DIR) + "/tests/fixtures/frame/" + picture;
}

void WritePicture(const std::string& path, const std::vector<unsigned char>& rgb)
{
    stbi_flip_vertically_on_write(1);
    stbi_write_png(path.c_str(), WIDTH, HEIGHT, 3, rgb.data(), WIDTH * 3);
}

std::vector<unsigned char> ReadPicture(const std::string& path)
{
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    stbi_set_flip_vertically_on_load(0);
    std::vector<unsigned char> rgb;
    if (data && w == WIDTH && h == HEIGHT) rgb.assign(data, data + WIDTH * HEIGHT * 3);
    stbi_image_free(data);
    return rgb;
}

class FramePicture : public testing::TestWithParam<PictureScene>
{
protected:
    void SetUp() override
    {
        Console::SetSink([](const std::string&) {});
        // The same draws of the game's random numbers whatever ran before in this process.
        GameSrand(1);
        ASSERT_TRUE(gl.Open());
        ASSERT_TRUE(StartLevelOnWindow(engine, GetParam().level, "/tmp/caldrune-framepicture-nosave/"));
    }
    void TearDown() override
    {
        if (engine.app && engine.app->renderer->IsInitialized()) engine.app->Shutdown();
        Console::SetSink({});
    }

    GlWindow gl{WIDTH, HEIGHT};
    HeadlessEngine engine;
};
} // namespace

TEST_P(FramePicture, MatchesTheReference)
{
    // The main loop's pass at a steady 60 frames a second, fades included.
    for (int i = 0; i < FRAMES; ++i)
    {
        engine.clock.Advance(PASS_SECONDS);
        engine.app->RunPass();
    }
    const std::vector<unsigned char> frame = ReadWindowRgb(WIDTH, HEIGHT);
    const std::string path = FixturePath(GetParam().picture);
    const char* capture = std::getenv("CALDRUNE_CAPTURE_FRAMES");
    if (capture && std::string(capture) == "1")
    {
        WritePicture(path, frame);
        GTEST_SKIP() << "captured " << path;
    }
    const std::vector<unsigned char> reference = ReadPicture(path);
    ASSERT_EQ(reference.size(), frame.size()) << "no reference picture at " << path;

    int moved = 0;
    double total = 0.0;
    for (int p = 0; p < WIDTH * HEIGHT; ++p)
    {
        int away = 0;
        for (int c = 0; c < 3; ++c) away += std::abs(frame[p * 3 + c] - reference[p * 3 + c]);
        moved += away > PIXEL_TOLERANCE;
        total += away;
    }
    const double pixels = WIDTH * HEIGHT;
    const bool same = moved <= MOVED_SHARE * pixels && total / pixels <= MEAN_TOLERANCE;
    if (!same) WritePicture(std::string("FramePicture_failed_") + GetParam().picture, frame);
    EXPECT_LE(moved, MOVED_SHARE * pixels) << GetParam().level;
    EXPECT_LE(total / pixels, MEAN_TOLERANCE) << GetParam().level;
    int lit = 0;
    for (int p = 0; p < WIDTH * HEIGHT; ++p) lit += frame[p * 3] + frame[p * 3 + 1] + frame[p * 3 + 2] > 30;
    EXPECT_GT(lit, WIDTH * HEIGHT / 20) << "the picture is almost black";
}

namespace
{
std::string PictureName(const testing::TestParamInfo<PictureScene>& info)
{
    const std::string name = info.param.picture;
    return name.substr(0, name.find('.'));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Scenes, FramePicture, testing::ValuesIn(SCENES), PictureName);
