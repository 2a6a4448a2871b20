// Bitmap fonts on a real GL context (Xvfb, Mesa's software renderer): where DrawText puts
// each glyph for every anchor, read back from the quad's matrix and the cell uniforms it
// sets; lines, scale, codes without glyphs, an empty text and a font without a page; and
// the generated "font" writing a word into a framebuffer, with ink where the glyphs are and
// none elsewhere.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestProgram.h"
#include "GlWindow.h"
#include "graphics/BitmapFont.h"
#include "graphics/Texture.h"
#include "level/LevelManager.h"

namespace
{
constexpr int QUAD = 7; // The quad's handle in the test's model table

// The test's tables: one page texture, one quad; every quad drawn is recorded with the
// glyph's rectangle in area pixels (from the top-left corner, y down) and its cell.
class RecordingCanvas : public GlyphCanvas
{
public:
    struct Draw
    {
        float left, top, right, bottom;
        std::vector<float> framePos, frameSize;
    };

    RecordingCanvas(GlTestProgram& program_, float width_, float height_)
        : program(program_), width(width_), height(height_)
    {
    }

    UniformLookup& AlphaProgram() override { return program; }
    const Texture* TextureAt(int handle) override { return handle == 0 ? page : nullptr; }
    void DrawModel(int handle) override
    {
        ASSERT_EQ(handle, QUAD);
        const std::vector<float> m = program.Floats("modelViewProjMat", 16);
        // The quad's corners (-0.5, 0.5) and (0.5, -0.5) in clip space, then in area pixels.
        const auto x = [&](float qx, float qy) { return (m[0] * qx + m[4] * qy + m[12] + 1.0f) / 2.0f * width; };
        const auto y = [&](float qx, float qy) { return (1.0f - (m[1] * qx + m[5] * qy + m[13])) / 2.0f * height; };
        draws.push_back({x(-0.5f, 0.5f), y(-0.5f, 0.5f), x(0.5f, -0.5f), y(0.5f, -0.5f), program.Floats("framePos", 2),
                         program.Floats("frameSize", 2)});
        program.DrawQuad();
    }

    GlTestProgram& program;
    float width, height;
    const Texture* page = nullptr;
    std::vector<Draw> draws;
};

// Glyphs of 50 x 32 ("A", "B") and 30 x 32 ("C") on a 256 x 256 page, line height 32; a code
// of 200 that bytes can never reach.
constexpr const char* FIXTURE =
    "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1 packed=0\n"
    "page id=0 file=\"Fixture_0.png\"\n"
    "char id=65 x=0 y=0 width=50 height=32 xoffset=0 yoffset=0 xadvance=50 page=0 chnl=15\n"
    "char id=66 x=50 y=0 width=50 height=32 xoffset=0 yoffset=0 xadvance=50 page=0 chnl=15\n"
    "char id=67 x=0 y=64 width=30 height=32 xoffset=0 yoffset=0 xadvance=30 page=0 chnl=15\n"
    "char id=200 x=0 y=0 width=9 height=9 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n";

class BitmapFontDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        ASSERT_TRUE(LoadGlEntryPoints());
        program = std::make_unique<GlTestProgram>();
        font.Parse(FIXTURE);
        font.pageTexture = 0;
        font.quadModel = QUAD;
        page.Upload();
    }

    void TearDown() override
    {
        page.Release();
        program.reset();
    }

    RecordingCanvas Draw(const std::string& text, int anchor, float scale = 1.0f)
    {
        RecordingCanvas canvas(*program, 512, 128);
        canvas.page = &page;
        font.DrawText(canvas, text, 512, 128, {0.25f, 0.5f, 0.75f}, 0.5f, anchor, scale);
        return canvas;
    }

    GlWindow gl{64, 64};
    std::unique_ptr<GlTestProgram> program;
    BitmapFont font{"Fixture"};
    Texture page{"Fixture_0.png"};
};

void ExpectRect(const RecordingCanvas::Draw& draw, float left, float top, float width, float height,
                const std::string& what)
{
    constexpr float TOLERANCE = 1e-3f;
    EXPECT_NEAR(draw.left, left, TOLERANCE) << what;
    EXPECT_NEAR(draw.top, top, TOLERANCE) << what;
    EXPECT_NEAR(draw.right, left + width, TOLERANCE) << what;
    EXPECT_NEAR(draw.bottom, top + height, TOLERANCE) << what;
}
} // namespace

TEST_F(BitmapFontDrawTest, AnchorsPlaceTheLineInTheArea)
{
    // "AB" is 100 pixels wide in an area of 512 x 128: the margin is 25.6.
    const float anchors[][2] = {{25.6f, 25.6f}, {206, 25.6f},   {386.4f, 25.6f}, {25.6f, 48},     {206, 48},
                                {386.4f, 48},   {25.6f, 70.4f}, {206, 70.4f},    {386.4f, 70.4f}, {0, 0}};
    for (int anchor = 0; anchor < 10; ++anchor)
    {
        const RecordingCanvas canvas = Draw("AB", anchor);
        ASSERT_EQ(canvas.draws.size(), 2u) << anchor;
        const std::string what = "anchor " + std::to_string(anchor);
        ExpectRect(canvas.draws[0], anchors[anchor][0], anchors[anchor][1], 50, 32, what);
        ExpectRect(canvas.draws[1], anchors[anchor][0] + 50, anchors[anchor][1], 50, 32, what);
    }
    EXPECT_EQ(program->Floats("color", 3), std::vector<float>({0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(program->Floats("alpha", 1), std::vector<float>({0.5f}));
    EXPECT_EQ(program->Int("noTexture"), 0);
    EXPECT_EQ(program->Int("noCorrection"), 1);
}

TEST_F(BitmapFontDrawTest, GlyphsSampleTheirCellOfThePage)
{
    const RecordingCanvas canvas = Draw("AC", 0);
    ASSERT_EQ(canvas.draws.size(), 2u);
    EXPECT_EQ(canvas.draws[0].framePos, std::vector<float>({0, 0.875f}));
    EXPECT_EQ(canvas.draws[0].frameSize, std::vector<float>({50.0f / 256, 0.125f}));
    EXPECT_EQ(canvas.draws[1].framePos, std::vector<float>({0, 0.625f}));
    EXPECT_EQ(canvas.draws[1].frameSize, std::vector<float>({30.0f / 256, 0.125f}));
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), page.glTexture);
    EXPECT_EQ(program->Int("diffuseTexture"), 0);
}

// Each line is centred on its own width; the second lies one line height times scale lower.
TEST_F(BitmapFontDrawTest, LinesAreMeasuredAndPlacedOneByOne)
{
    const RecordingCanvas canvas = Draw("AB\nC", ANCHOR_CENTRE, 2.0f);
    ASSERT_EQ(canvas.draws.size(), 3u);
    ExpectRect(canvas.draws[0], 156, 0, 100, 64, "A");
    ExpectRect(canvas.draws[1], 256, 0, 100, 64, "B");
    ExpectRect(canvas.draws[2], 226, 64, 60, 64, "C");
}

TEST_F(BitmapFontDrawTest, CodesWithoutGlyphsTakeNoRoomAndDrawNothing)
{
    const RecordingCanvas canvas = Draw("A\xC8Z"
                                        "B",
                                        ANCHOR_TOP_LEFT);
    ASSERT_EQ(canvas.draws.size(), 2u);
    ExpectRect(canvas.draws[1], 25.6f + 50, 25.6f, 50, 32, "B");
    EXPECT_EQ(font.glyphs.count(static_cast<signed char>('\xC8')), 1u); // Added, all zero
    EXPECT_EQ(font.glyphs[200].width, 9.0f);                            // The file's own is untouched
}

TEST_F(BitmapFontDrawTest, AnEmptyTextSetsTheUniformsOnly)
{
    glUniform1f(program->GetUniformLocation("alpha"), 1.0f);
    const RecordingCanvas canvas = Draw("", ANCHOR_BOTTOM_RIGHT);
    EXPECT_TRUE(canvas.draws.empty());
    EXPECT_EQ(program->Floats("alpha", 1), std::vector<float>({0.5f}));
}

TEST_F(BitmapFontDrawTest, AFontWithoutAPageDrawsAndBindsNothing)
{
    BitmapFont noPage("NoPage");
    noPage.Parse("common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1 packed=0\n"
                 "char id=65 x=0 y=0 width=50 height=32 xoffset=0 yoffset=0 xadvance=50 page=0 chnl=15\n");
    noPage.quadModel = QUAD;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUniform1f(program->GetUniformLocation("alpha"), 1.0f);
    RecordingCanvas canvas(*program, 512, 128);
    canvas.page = &page;
    noPage.DrawText(canvas, "AAA", 512, 128, {1, 1, 1}, 0.5f, ANCHOR_CENTRE, 1.0f);
    EXPECT_TRUE(canvas.draws.empty());
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(program->Floats("alpha", 1), std::vector<float>({1.0f}));
}

TEST_F(BitmapFontDrawTest, TheGeneratedFontWritesAWord)
{
    LevelManager levels;
    levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    BitmapFont generated("font");
    ASSERT_TRUE(generated.Load());
    ASSERT_FALSE(generated.pageFile.empty());
    Texture generatedPage(generated.pageFile);
    generatedPage.Load();
    ASSERT_GT(generatedPage.width, 0);
    generatedPage.Upload();
    generated.pageTexture = 0;
    generated.quadModel = QUAD;

    constexpr int WIDTH = 256, HEIGHT = 64;
    const std::string word = "Wave";
    GlTarget target(WIDTH, HEIGHT);
    RecordingCanvas canvas(*program, WIDTH, HEIGHT);
    canvas.page = &generatedPage;
    generated.DrawText(canvas, word, WIDTH, HEIGHT, {1, 1, 1}, 1.0f, ANCHOR_TOP_LEFT, 1.0f);
    ASSERT_EQ(canvas.draws.size(), word.size());
    const std::vector<unsigned char> pixels = target.Pixels();

    // Ink inside each glyph's rectangle (one pixel of filtering around it allowed), none
    // anywhere else.
    std::vector<int> inkPerGlyph(word.size(), 0);
    int inkOutside = 0;
    for (int row = 0; row < HEIGHT; ++row)
    {
        for (int x = 0; x < WIDTH; ++x)
        {
            if (pixels[(static_cast<size_t>(row) * WIDTH + x) * 4] < 64) continue;
            const float px = x + 0.5f, py = HEIGHT - row - 0.5f;
            bool inside = false;
            for (size_t g = 0; g < word.size(); ++g)
            {
                const RecordingCanvas::Draw& d = canvas.draws[g];
                if (px > d.left - 1 && px < d.right + 1 && py > d.top - 1 && py < d.bottom + 1)
                {
                    ++inkPerGlyph[g];
                    inside = true;
                }
            }
            if (!inside) ++inkOutside;
        }
    }
    EXPECT_EQ(inkOutside, 0);
    for (size_t g = 0; g < word.size(); ++g) EXPECT_GT(inkPerGlyph[g], 20) << word[g];
    // The glyphs follow the file: "W" starts at the margin plus its offset.
    const Glyph& w = generated.glyphs['W'];
    EXPECT_NEAR(canvas.draws[0].left, 12.8f + w.xoffset, 1e-3f);
    EXPECT_NEAR(canvas.draws[0].top, 12.8f + w.yoffset, 1e-3f);
    generatedPage.Release();
}
