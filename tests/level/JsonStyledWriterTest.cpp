// The writer's layout against the JSON library's own styled writer, its real numbers, and
// strings that are no valid UTF-8.
#include <gtest/gtest.h>

#include <json/writer.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/GameRandom.h"
#include "level/JsonStyledWriter.h"
#include "level/LevelManager.h"

namespace
{
// A random value without reals (the library writes those differently): nested objects and
// arrays, long and short arrays, strings with escapes and non-ASCII text.
Json::Value RandomValue(int depth)
{
    // Past depth 3 the draw is limited to kinds 0 to 4, the scalars, so the recursion ends: a
    // value at depth 4 is a leaf. Above that, three kinds of eight are containers, arrays twice as
    // often as objects.
    const int kind = GameRand() % (depth > 3 ? 5 : 8);
    switch (kind)
    {
    case 0: return Json::Value();
    case 1: return Json::Value(GameRand() % 2 == 0);
    case 2: return Json::Value(GameRand() - 16000);
    // Unsigned, so a product beyond 32 bits wraps instead of being undefined. A draw of 30000
    // gives 3000000000, more than a signed int holds.
    case 3: return Json::Value(Json::UInt(GameRand()) * 100000u);
    case 4:
    {
        // The draw below uses % 9, so its bound has to follow the number of entries. The four-byte
        // text lies beyond U+FFFF, which JSON can only escape as a surrogate pair.
        static const char* const texts[] = {"",
                                            "plain",
                                            "quote\"back\\slash",
                                            "tab\tline\nend",
                                            "\x01\x1f",
                                            "caf\xc3\xa9",
                                            "\xf0\x9f\x9a\x80 ship",
                                            "a/b",
                                            "long long long long text"};
        return Json::Value(texts[GameRand() % 9]);
    }
    case 5:
    case 6:
    {
        Json::Value array(Json::arrayValue);
        const int count = GameRand() % 2 == 0 ? GameRand() % 4 : GameRand() % 30;
        for (int i = 0; i < count; ++i) array.append(RandomValue(depth + 1));
        return array;
    }
    default:
    {
        Json::Value object(Json::objectValue);
        const int count = GameRand() % 5;
        static const char* const keys[] = {"Transform", "TransformInstance", "UI", "UnitVital", "goVec", "a", "b"};
        // A key drawn twice overwrites its first value, so the object may end up with fewer than
        // count members.
        for (int i = 0; i < count; ++i) object[keys[GameRand() % 7]] = RandomValue(depth + 1);
        return object;
    }
    }
}
} // namespace

TEST(JsonStyledWriter, LayoutMatchesTheLibraryStyledWriter)
{
    // The fixed seed gives the same 500 values on each run, so a mismatch can be reproduced.
    GameSrand(7);
    // One writer serves all values: state left over from one Write would show in the next text.
    JsonStyledWriter ours;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter theirs;
#pragma GCC diagnostic pop
    for (int i = 0; i < 500; ++i)
    {
        const Json::Value value = RandomValue(0);
        ASSERT_EQ(ours.Write(value), theirs.write(value)) << theirs.write(value);
    }
}

TEST(JsonStyledWriter, RealsHaveFourDecimalsAndNoExponent)
{
    // The texts are rounded, not cut or shortened: 0.00004 becomes 0.0000. 1e26 has no exact
    // double, so the digits of the nearest one are expected. In the size check at the end, 309
    // digits stand before the point, and the point with four decimals adds 5.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2.0000"},
        {0.5, "0.5000"},
        {-0.25, "-0.2500"},
        {200000.0, "200000.0000"},
        {0.125, "0.1250"},
        {0.00004, "0.0000"},
        {1e26, "100000000000000004764729344.0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonStyledWriter::RealText(c.value), c.text);
    // The largest double is written whole, not cut at some buffer size.
    EXPECT_EQ(JsonStyledWriter::RealText(std::numeric_limits<double>::max()).size(), 309u + 5u);
}

TEST(JsonStyledWriter, MixedDocumentIsWrittenExactly)
{
    // Members come out sorted by key, not in the order they are set here: "real" is set first and
    // written fourth. The int 2 stays 2 while the real 2.0 becomes 2.0000.
    Json::Value doc(Json::objectValue);
    doc["real"] = 2.0;
    doc["int"] = 2;
    doc["small"] = 0.125;
    doc["list"].append(true);
    doc["list"].append(0.5);
    doc["nested"]["deep"] = Json::Value(Json::objectValue);
    doc["nested"]["x"] = -1;
    JsonStyledWriter writer;
    EXPECT_EQ(writer.Write(doc), "{\n"
                                 "   \"int\" : 2,\n"
                                 "   \"list\" : [ true, 0.5000 ],\n"
                                 "   \"nested\" : {\n"
                                 "      \"deep\" : {},\n"
                                 "      \"x\" : -1\n"
                                 "   },\n"
                                 "   \"real\" : 2.0000,\n"
                                 "   \"small\" : 0.1250\n"
                                 "}\n");
}

TEST(JsonStyledWriter, BrokenUtf8BecomesReplacementCharactersAndReadsBack)
{
    std::string pattern = ::testing::TempDir() + "caldrune_writer_XXXXXX";
    // mkdtemp replaces the X's inside the string itself, so pattern names the real folder only
    // after this call and path has to be built below it.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/Written.json";
    const std::string R = "\xEF\xBF\xBD"; // U+FFFD
    struct Case
    {
        const char* what;
        std::string text, expected;
    };
    // A sequence that starts well but stops early gives one replacement: E2 82 becomes one. Bytes
    // that can start no valid sequence give one each: E0 80 AF becomes three, as 80 may not follow
    // E0. Some literals are split because a hex escape would swallow a following letter such as b
    // or A.
    const Case cases[] = {
        {"valid text stays", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80"},
        {"highest code point stays", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"lone continuation",
         "a\x80"
         "b\xBF",
         "a" + R + "b" + R},
        {"truncated at the end", "x\xE2\x82", "x" + R},
        {"truncated before text",
         "\xF0\x9F\x9A"
         "A\xC3",
         R + "A" + R},
        {"invalid lead bytes", "\xF8\xFF\xFE", R + R + R},
        {"overlong two bytes", "\xC0\xAF\xC1\xBF", R + R + R + R},
        {"overlong three bytes", "\xE0\x80\xAF", R + R + R},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", R + R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"surrogate pair as two sequences", "\xED\xA0\xBD\xED\xB8\x80", R + R + R + R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"lead beyond F4", "\xF5\x80\x80\x80", R + R + R + R},
    };
    LevelManager levels;
    JsonStyledWriter writer;
    for (const Case& c : cases)
    {
        Json::Value doc(Json::objectValue);
        doc["text"] = c.text;
        doc[c.text] = 1; // Keys go through the same escaping
        const std::string written = writer.Write(doc);
        // Valid non-ASCII text is escaped too, so no byte of the output may have its top bit set.
        EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](char ch) { return (ch & 0x80) == 0; })) << c.what;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before OpenFile reads it.
        std::ofstream(path, std::ios::binary) << written;
        ASSERT_TRUE(levels.OpenFile(path)) << c.what << "\n" << written;
        EXPECT_EQ(levels.GetMember("text").asString(), c.expected) << c.what;
        EXPECT_EQ(levels.GetMember(c.expected).asInt(), 1) << c.what;
    }
    std::filesystem::remove_all(pattern);
}
