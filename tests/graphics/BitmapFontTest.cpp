// The ".fnt" reader without GL: the three records, the words it skips, later lines replacing
// earlier ones, and broken files (truncated lines, huge or non-numeric values, overlong
// words), which keep what was read before the fault. A missing or refused file is reported
// like any missing file and leaves the font empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Console.h"
#include "graphics/BitmapFont.h"
#include "level/LevelManager.h"

namespace
{
// Both constants end in a newline, so tests can join them to further text in either order without
// two words running together.
constexpr const char* COMMON = "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=1 packed=0\n";
constexpr const char* CHAR_A =
    "char id=65 x=10 y=20 width=12 height=18 xoffset=1 yoffset=4 xadvance=14 page=0 chnl=15\n";

// The text goes straight to Parse, so no file, asset root or GL context is needed. Parse leaves
// pageTexture at -1.
BitmapFont Parsed(const std::string& text)
{
    BitmapFont font("Test");
    font.Parse(text);
    return font;
}

// The expected values stand in the order of the fields in a char record. The function returns void
// because ASSERT_NE needs that. A missing code ends only this helper, before the end iterator is
// read, and the calling test runs on.
void ExpectGlyph(const BitmapFont& font, int code, const Glyph& expected)
{
    const auto found = font.glyphs.find(code);
    ASSERT_NE(found, font.glyphs.end()) << "code " << code;
    const Glyph& g = found->second;
    EXPECT_EQ(g.x, expected.x) << code;
    EXPECT_EQ(g.y, expected.y) << code;
    EXPECT_EQ(g.width, expected.width) << code;
    EXPECT_EQ(g.height, expected.height) << code;
    EXPECT_EQ(g.xoffset, expected.xoffset) << code;
    EXPECT_EQ(g.yoffset, expected.yoffset) << code;
    EXPECT_EQ(g.xadvance, expected.xadvance) << code;
}
} // namespace

TEST(BitmapFont, ReadsTheThreeRecordsAndSkipsEverythingElse)
{
    const BitmapFont font = Parsed(std::string("info face=\"Some Face\" size=32 bold=0 charset=\"\"\n") + COMMON +
                                   "page id=0 file=\"Test_0.png\"\nchars count=2\n" + CHAR_A +
                                   "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=26 xadvance=9 page=0 "
                                   "chnl=15\nkernings count=1\nkerning first=65 second=65 amount=-1\n");
    EXPECT_EQ(font.lineHeight, 32);
    EXPECT_EQ(font.base, 26);
    EXPECT_EQ(font.pageWidth, 256.0f);
    EXPECT_EQ(font.pageHeight, 128.0f);
    EXPECT_EQ(font.pageFile, "Test_0.png");
    // Two glyphs, although "chars count=2" begins with the letters of a char record and the
    // kerning line carries 65 as well: only a whole word "char" starts a glyph.
    EXPECT_EQ(font.glyphs.size(), 2u);
    ExpectGlyph(font, 65, {10, 20, 12, 18, 1, 4, 14});
    // A glyph without area is still stored, since its advance of 9 is what moves the text on.
    ExpectGlyph(font, 32, {0, 0, 0, 0, 0, 26, 9});
    EXPECT_EQ(font.pageTexture, -1); // The renderer requests the page
}

TEST(BitmapFont, LaterLinesReplaceEarlierOnes)
{
    // Here the page and a glyph come before the common line, so the records must read in any
    // order.
    const BitmapFont font = Parsed(std::string("page id=0 file=\"First.png\"\n") + CHAR_A + COMMON +
                                   "char id=65 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 page=0 chnl=15\n"
                                   "page id=1 file=\"Second.png\"\n");
    EXPECT_EQ(font.pageFile, "Second.png");
    // The second record for 65 takes the first one's place under the same key, with all seven
    // values its own.
    EXPECT_EQ(font.glyphs.size(), 1u);
    ExpectGlyph(font, 65, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(font.lineHeight, 32);
}

TEST(BitmapFont, ACommonLineWithFurtherKeysReadsLikeOneWithout)
{
    const BitmapFont font =
        Parsed(std::string("common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=1 packed=0 alphaChnl=1 redChnl=0 "
                           "greenChnl=0 blueChnl=0\n") +
               CHAR_A);
    EXPECT_EQ(font.lineHeight, 32);
    EXPECT_EQ(font.pageHeight, 128.0f);
    // The four further keys after packed=0 must not swallow the "char" word that follows them.
    ExpectGlyph(font, 65, {10, 20, 12, 18, 1, 4, 14});
}

TEST(BitmapFont, PageNamesLoseOnlyAClosingQuote)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"page id=0 file=\"Quoted.png\"", "Quoted.png"},
        {"page id=0 file=\"Unclosed.png", "Unclosed.png"},
        {"page id=0 file=\"\"", ""},
        {"page id=0 file=\"", ""},
        {"page id=0 file=\"Two words.png\"", "Two"},      // The name ends at white space
        {"page id=0 file=" + std::string(4000, 'x'), ""}, // No quote: not a page record
        {"page id=0 file=\"" + std::string(4000, 'x') + ".png\"", std::string(4000, 'x') + ".png"},
    };
    // The cut to 40 characters keeps a failure on the 4000-character names readable.
    for (const auto& [line, name] : cases) EXPECT_EQ(Parsed(line).pageFile, name) << line.substr(0, 40);
}

// A record stops at the first field that does not read and keeps the fields before it; the
// word that stopped it is read again as an ordinary word, so the next record still counts.
TEST(BitmapFont, BrokenRecordsKeepWhatWasRead)
{
    const BitmapFont truncated = Parsed("char id=65 x=10 y=20 width=12\nchar id=66 x=1 y=1 width=2 height=2 "
                                        "xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\ncommon lineHeight=32 base=");
    // Height is missing, so the word found in its place is the next line's "char". The glyph keeps
    // 10, 20 and 12, and that same word then opens the record for 66.
    ExpectGlyph(truncated, 65, {10, 20, 12, 0, 0, 0, 0});
    ExpectGlyph(truncated, 66, {1, 1, 2, 2, 0, 0, 3});
    EXPECT_EQ(truncated.lineHeight, 32);
    EXPECT_EQ(truncated.base, 0);

    const std::string overlong(100000, 'w');
    // The last word ends in "char" but is joined to the long run before it, so it starts no
    // record.
    const BitmapFont words = Parsed(overlong + " " + COMMON + "char id=65 x=" + overlong + "\n" + overlong + "char");
    EXPECT_EQ(words.lineHeight, 32);
    // The id was read before x failed, so the glyph exists with every field at zero.
    ExpectGlyph(words, 65, {});

    // Each value fails a whole-word integer read; all but the first two fail a real's too.
    const std::vector<std::string> values = {
        "99999999999999999999", "1.5", "1e999", "nan", "inf", "-", "12abc", "", "0x10"};
    for (size_t i = 0; i < values.size(); ++i)
    {
        const std::string& value = values[i];
        // Each value is tried as a common field, as a glyph field and as an id. With "12abc", base
        // must stay 0 and not become 12.
        const BitmapFont font = Parsed("common lineHeight=7 base=" + value + " scaleW=1\nchar id=65 x=3 y=" + value +
                                       " width=4\nchar id=" + value + " x=9");
        EXPECT_EQ(font.lineHeight, 7) << value;
        EXPECT_EQ(font.base, 0) << value;
        // scaleW=1 is well formed but stands after the broken base, so a width of 0 shows that the
        // record stopped there and did not just skip one field.
        EXPECT_EQ(font.pageWidth, 0.0f) << value;
        // The first two values can be read as a real, so what y becomes for them is left open.
        if (i >= 2) ExpectGlyph(font, 65, {3, 0, 0, 0, 0, 0, 0});
        // An id that does not read adds no glyph, not even under code 0, which would make the
        // count 2.
        EXPECT_EQ(font.glyphs.size(), 1u) << value;
    }
}

TEST(BitmapFont, AMissingOrRefusedFileIsNotFoundAndLeavesTheFontEmpty)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so it must be replaced before the test
    // returns.
    Console::SetSink([&lines](const std::string& line) { lines.push_back(line); });
    LevelManager levels;
    // Paths are made by plain joining, so the root needs its closing slash.
    levels.assetRoot = MakeTempFolder("caldrune_font_") + "/";
    std::filesystem::create_directories(levels.assetRoot + "fonts");
    std::ofstream(levels.assetRoot + "fonts/Real.fnt") << COMMON << "page id=0 file=\"Real_0.png\"\n" << CHAR_A;
    // This file exists one folder above the fonts, so "../Outside" below fails because the name is
    // refused, not because nothing is there.
    std::ofstream(levels.assetRoot + "Outside.fnt") << COMMON;

    BitmapFont real("Real");
    EXPECT_TRUE(real.Load());
    EXPECT_EQ(real.pageFile, "Real_0.png");
    EXPECT_EQ(real.glyphs.size(), 1u);
    EXPECT_TRUE(lines.empty());
    for (const char* name : {"Missing", "../Outside", "sub/Real", ""})
    {
        // Emptied on each turn, so the comparison below also proves that one failed Load reports
        // exactly one line.
        lines.clear();
        BitmapFont font(name);
        EXPECT_FALSE(font.Load()) << name;
        EXPECT_EQ(lines,
                  std::vector<std::string>{"Error | File : " + levels.assetRoot + "fonts/" + name + ".fnt not found"});
        EXPECT_EQ(font.lineHeight, 0);
        EXPECT_EQ(font.pageWidth, 0.0f);
        EXPECT_TRUE(font.pageFile.empty());
        EXPECT_TRUE(font.glyphs.empty());
        EXPECT_FALSE(font.HasPage());
    }
    Console::SetSink({});
    std::error_code ignored;
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(levels.assetRoot, ignored);
}

TEST(BitmapFont, HasAPageOnlyWithAPageTextureAndSize)
{
    BitmapFont font = Parsed(std::string(COMMON) + "page id=0 file=\"Test_0.png\"\n");
    EXPECT_FALSE(font.HasPage()); // Not requested yet
    // Index 0 is a valid texture; only the -1 left by Parse means none.
    font.pageTexture = 0;
    EXPECT_TRUE(font.HasPage());
    // Without a common line the page size stays 0, and a texture alone is then not enough.
    BitmapFont noSize = Parsed("page id=0 file=\"Test_0.png\"\n");
    noSize.pageTexture = 0;
    EXPECT_FALSE(noSize.HasPage());
}
