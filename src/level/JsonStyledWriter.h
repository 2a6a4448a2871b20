#pragma once
// JsonStyledWriter: turns a Json::Value into the text of every file the game writes. The
// layout is the classic styled one: one member per line, members in ascending byte order of
// their keys, nested values indented by three blanks, "key : value", arrays of short
// scalars on one line ("[ 1, 2 ]") unless they reach the right margin of 74 characters.
// Every real is written "%.4f" (2.0 as 2.0000, never an exponent), with a ',' from the
// locale turned into '.'. Non-finite reals come out as text that does not parse back, which
// the savers check before they touch a file. Strings are written as ASCII with every other
// character escaped; a byte sequence that is no valid UTF-8 becomes U+FFFD, so what is
// written always reads back.
#include <json/value.h>

#include <string>
#include <vector>

class JsonStyledWriter
{
public:
    std::string Write(const Json::Value& root); // The whole text, ending in a line end

    static std::string RealText(double value);           // "%.4f" with '.' as separator
    static std::string QuotedText(const std::string& s); // A JSON string literal

private:
    void WriteValue(const Json::Value& value);
    void WriteArray(const Json::Value& value);
    bool IsMultilineArray(const Json::Value& value);
    void PushValue(const std::string& text);
    void WriteIndent();
    void WriteWithIndent(const std::string& text);

    std::string document;                 // Text so far
    std::string indentString;             // Blanks of the current depth
    std::vector<std::string> childValues; // Texts of a short array's elements
    bool addChildValues = false;          // Scalars go to childValues instead of document

    static constexpr unsigned RIGHT_MARGIN = 74; // Arrays this wide or wider go one element a line
    static constexpr unsigned INDENT_SIZE = 3;
};
