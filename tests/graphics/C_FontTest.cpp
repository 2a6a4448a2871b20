// C_Font without a GL context: its keys and defaults, a render size that is bounded to what
// a texture can have, with one line, and the word wrapping that keeps lines inside the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EvenAdvanceFont.h"
#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "graphics/C_Font.h"

namespace
{
class C_FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        InstallComponentPools(objects);
    }
    void TearDown() override { Console::SetSink({}); }

    C_Font* Loaded(const std::string& json)
    {
        const int o = objects.CreateObject("Text", "", "", "", "");
        objects.AddComponent(o, CT_Font, ParseJson(json), Json::Value());
        C_Font* font = objects.GetComponentOf<C_Font>(o);
        font->Load();
        return font;
    }

    ObjectManager objects;
    std::vector<std::string> lines;
};
} // namespace

TEST_F(C_FontTest, ReadsItsKeysOverTheDefaults)
{
    const C_Font* plain = Loaded("{}");
    EXPECT_EQ(plain->font, "font");
    EXPECT_EQ(plain->scale.x, 1280.0f);
    EXPECT_EQ(plain->scale.y, 720.0f);
    EXPECT_EQ(plain->align, 0);
    EXPECT_EQ(plain->backgroundTexture, -1);

    const C_Font* set = Loaded(R"({"font": "mono", "background": "white.png", "text": "Hi", "scale": [256, 64],
        "bgColor": [0, 0.5, 1], "bgAlpha": 0.25, "color": [1, 0, 0], "alpha": 0.5, "size": 2, "align": 8})");
    EXPECT_EQ(set->font, "mono");
    EXPECT_EQ(set->background, "white.png");
    EXPECT_EQ(set->text, "Hi");
    EXPECT_EQ(set->scale.x, 256.0f);
    EXPECT_EQ(set->scale.y, 64.0f);
    ExpectVec3Near(set->bgColor, Vec3(0.0f, 0.5f, 1.0f));
    EXPECT_EQ(set->bgAlpha, 0.25f);
    ExpectVec3Near(set->color, Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(set->alpha, 0.5f);
    EXPECT_EQ(set->size, 2.0f);
    EXPECT_EQ(set->align, 8);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_FontTest, ARenderSizeOutOfRangeIsBoundedWithOneLine)
{
    struct Case
    {
        const char* json;
        float width, height;
        const char* line; // "" for none
    };
    const Case cases[] = {
        {R"({"scale": [0, 64]})", 1.0f, 64.0f, "Font : \"scale\" bounded to 1 x 64"},
        {R"({"scale": [-20, -1]})", 1.0f, 1.0f, "Font : \"scale\" bounded to 1 x 1"},
        {R"({"scale": [100000, 32]})", 4096.0f, 32.0f, "Font : \"scale\" bounded to 4096 x 32"},
        {R"({"scale": [4096, 1]})", 4096.0f, 1.0f, ""},
        {R"({"scale": [256]})", 1280.0f, 720.0f, "JSON: \"scale\" is not an array of two numbers, default kept"},
    };
    for (const Case& c : cases)
    {
        lines.clear();
        const C_Font* font = Loaded(c.json);
        EXPECT_EQ(font->scale.x, c.width) << c.json;
        EXPECT_EQ(font->scale.y, c.height) << c.json;
        const std::vector<std::string> expected =
            *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{};
        EXPECT_EQ(lines, expected) << c.json;
    }
}

TEST_F(C_FontTest, SetTextWithoutAContextKeepsTheText)
{
    C_Font* font = Loaded(R"({"text": "first"})");
    font->SetText("second");
    EXPECT_EQ(font->text, "second");
    EXPECT_EQ(font->renderTexture, 0u);
}

// Every letter and the space advance 10 pixels, so a width of 55 holds five characters.
TEST(C_Font, WrapWordsBreaksAtTheLastSpaceThatFits)
{
    const BitmapFont font = EvenAdvanceFont(" abcdefghij", 10);
    const struct
    {
        const char* text;
        float width;
        float size;
        const char* wrapped;
    } cases[] = {
        {"ab cd", 55.0f, 1.0f, "ab cd"},                  // Fits: untouched
        {"ab cd ef", 55.0f, 1.0f, "ab cd\nef"},           // The space after the last fitting word breaks
        {"abc def ghi", 75.0f, 1.0f, "abc def\nghi"},     // Each line as full as it can be
        {"abcdefghij ab", 55.0f, 1.0f, "abcdefghij\nab"}, // A word too long stays whole
        {"ab\ncd ef", 55.0f, 1.0f, "ab\ncd ef"},          // A newline starts the count again
        {"ab cd", 55.0f, 2.0f, "ab\ncd"},                 // Widths scale with the size
        {"", 55.0f, 1.0f, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(C_Font::WrapWords(font, c.text, c.width, c.size), c.wrapped) << c.text;
}
