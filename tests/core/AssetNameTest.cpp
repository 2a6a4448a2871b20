/*
 * Runs IsAssetNameValid over a table of names, each with a required extension, a kind and the
 * expected verdict. Rows come in pairs where the kind matters: the same path passes as SubPath and
 * fails as Plain. The extension is matched without regard to case, and an empty one accepts a name
 * with any ending or none.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AssetName.h"

TEST(AssetName, IsAssetNameValidFollowsTheNameRule)
{
    using K = AssetNameKind;
    struct Case
    {
        // A std::string, because the NUL row must carry all 11 bytes; a const char* would stop
        // after "Level".
        std::string name;
        const char* extension;
        AssetNameKind kind;
        bool valid;
    };
    // In the UTF-8 row the letter a is written \x61: a plain a after \xa9 would be read as one
    // more hex digit.
    const Case cases[] = {
        {"Level1.json", ".json", K::Plain, true},
        {"Level1.json", ".json", K::SubPath, true},
        {"Level1.JSON", ".json", K::Plain, true},
        {"Level1.Json", ".JSON", K::Plain, true},
        {"Level1.png", "", K::Plain, true},
        {"README", "", K::Plain, true},
        {"Level1.jsonx", ".json", K::Plain, false},
        {"Level1", ".json", K::Plain, false},
        {".json", ".json", K::Plain, false}, // Nothing before the extension
        {"", "", K::Plain, false},
        {"", ".json", K::SubPath, false},
        // Sub-folders only for the SubPath kind.
        {"banks/Master.json", ".json", K::Plain, false},
        {"banks/Master.json", ".json", K::SubPath, true},
        {"banks/music/Theme.ogg", ".ogg", K::SubPath, true},
        // Absolute paths and parent folders never.
        {"/etc/passwd.json", ".json", K::Plain, false},
        {"/banks/Master.json", ".json", K::SubPath, false},
        {"../Level1.json", ".json", K::SubPath, false},
        {"banks/../../Level1.json", ".json", K::SubPath, false},
        {"Level..1.json", ".json", K::Plain, false},
        // Characters other systems read as separators, drives or streams.
        {"banks\\Master.json", ".json", K::SubPath, false},
        {"C:Level1.json", ".json", K::Plain, false},
        {"Level1.json:stream.json", ".json", K::SubPath, false},
        // Control characters, NUL and DEL.
        {"Level\n1.json", ".json", K::Plain, false},
        {"Level\t1.json", ".json", K::Plain, false},
        {std::string("Level\0.json", 11), ".json", K::Plain, false},
        {"Level\x1f.json", ".json", K::Plain, false},
        {"Level\x7f.json", ".json", K::Plain, false},
        // Bytes above 0x7F (UTF-8 names) are allowed.
        {"Niv\xc3\xa9\x61u.json", ".json", K::Plain, true},
        {"Level 1.json", ".json", K::Plain, true},
    };
    for (const Case& c : cases)
    {
        // PrintToString escapes control bytes, so a failing row stays readable.
        SCOPED_TRACE(testing::PrintToString(c.name) + " " + c.extension);
        EXPECT_EQ(IsAssetNameValid(c.name, c.extension, c.kind), c.valid);
    }
}
