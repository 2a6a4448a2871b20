/*
 * Turns a JSON tree into indented text, with short arrays kept on one line. Write resets the state
 * and WriteValue recurses through the tree, adding to one shared document. While an array is being
 * measured, PushValue diverts the element texts into childValues instead, and WriteArray reuses
 * them so that they are not formatted twice. Each nesting level lengthens indentString and must
 * shorten it again before its closing bracket.
 */
#include "level/JsonStyledWriter.h"

#include <cstdio>

namespace
{
// Room for any double in fixed notation (about 310 digits for the largest) and more.
constexpr size_t REAL_BUFFER = 512;

void AppendHex4(std::string& out, unsigned code)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xF];
}

constexpr unsigned REPLACEMENT = 0xFFFD; // What a broken UTF-8 sequence is written as

// Decodes one UTF-8 sequence at s[i] and advances i past it. Only well-formed sequences count
// (no overlong forms, no surrogates, nothing above U+10FFFF); anything else gives U+FFFD for
// its longest valid start, so the bytes after it are decoded afresh.
unsigned DecodeUtf8(const std::string& s, size_t& i)
{
    // The step through unsigned char keeps bytes from 0x80 up from turning into huge values where
    // char is signed.
    const auto byte = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(s[k])); };
    const unsigned first = byte(i++);
    size_t length = 0;
    unsigned low = 0x80; // The range of the second byte, narrowed where the lead byte needs it
    unsigned high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) length = 2;
    else if (first >= 0xE0 && first <= 0xEF) length = 3;
    else if (first >= 0xF0 && first <= 0xF4) length = 4;
    else return REPLACEMENT;
    if (first == 0xE0) low = 0xA0;       // Overlong below U+0800
    else if (first == 0xED) high = 0x9F; // Surrogates U+D800..U+DFFF
    else if (first == 0xF0) low = 0x90;  // Overlong below U+10000
    else if (first == 0xF4) high = 0x8F; // Above U+10FFFF
    // Strips the length bits from the lead byte: the mask is 0x1F for 2 bytes, 0x0F for 3 and 0x07
    // for 4.
    unsigned code = first & (0x7F >> length);
    for (size_t k = 1; k < length; ++k, low = 0x80, high = 0xBF)
    {
        // The offending byte is not consumed: E2 82 41 gives one U+FFFD, and 41 is then read as
        // the letter A.
        if (i >= s.size() || byte(i) < low || byte(i) > high) return REPLACEMENT;
        code = (code << 6) | (byte(i++) & 0x3F);
    }
    return code;
}
} // namespace

// Four decimals are kept, so 0.5 becomes 0.5000 and 0.00001 becomes 0.0000. snprintf follows the C
// locale, whose decimal mark may be a comma, which JSON does not allow.
std::string JsonStyledWriter::RealText(double value)
{
    char buffer[REAL_BUFFER];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    for (char& c : text)
    {
        if (c == ',') c = '.';
    }
    return text;
}

std::string JsonStyledWriter::QuotedText(const std::string& s)
{
    std::string out = "\"";
    for (size_t i = 0; i < s.size();)
    {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80)
        {
            const unsigned code = DecodeUtf8(s, i);
            if (code <= 0xFFFF) AppendHex4(out, code);
            else
            {
                const unsigned v = code - 0x10000;
                AppendHex4(out, 0xD800 + ((v >> 10) & 0x3FF));
                AppendHex4(out, 0xDC00 + (v & 0x3FF));
            }
            continue;
        }
        ++i;
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) AppendHex4(out, c);
            else out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string JsonStyledWriter::Write(const Json::Value& root)
{
    document.clear();
    indentString.clear();
    childValues.clear();
    addChildValues = false;
    WriteValue(root);
    document += '\n';
    // A member is not moved implicitly on return; the clear at the top makes the writer usable
    // again afterwards.
    return std::move(document);
}

void JsonStyledWriter::PushValue(const std::string& text)
{
    if (addChildValues) childValues.push_back(text);
    else document += text;
}

// Starts a new line at the current depth unless the text already stands where a value can go. That
// lets a container indent itself without knowing whether a key or an array element comes before
// it.
void JsonStyledWriter::WriteIndent()
{
    if (!document.empty())
    {
        const char last = document.back();
        // Already indented, or right after " : ".
        if (last == ' ') return;
        if (last != '\n') document += '\n';
    }
    document += indentString;
}

void JsonStyledWriter::WriteWithIndent(const std::string& text)
{
    WriteIndent();
    document += text;
}

void JsonStyledWriter::WriteValue(const Json::Value& value)
{
    switch (value.type())
    {
    case Json::nullValue: PushValue("null"); break;
    case Json::intValue: PushValue(std::to_string(value.asLargestInt())); break;
    case Json::uintValue: PushValue(std::to_string(value.asLargestUInt())); break;
    case Json::realValue: PushValue(RealText(value.asDouble())); break;
    case Json::stringValue: PushValue(QuotedText(value.asString())); break;
    case Json::booleanValue: PushValue(value.asBool() ? "true" : "false"); break;
    case Json::arrayValue: WriteArray(value); break;
    case Json::objectValue:
    {
        const Json::Value::Members names = value.getMemberNames();
        if (names.empty())
        {
            // Goes through PushValue, so an empty object can be an element of a one-line array.
            PushValue("{}");
            break;
        }
        // After a key the document ends in a space, so the brace stays on the key's line.
        WriteWithIndent("{");
        indentString.append(INDENT_SIZE, ' ');
        for (size_t i = 0; i < names.size(); ++i)
        {
            WriteWithIndent(QuotedText(names[i]));
            document += " : ";
            WriteValue(value[names[i]]);
            if (i + 1 < names.size()) document += ',';
        }
        indentString.resize(indentString.size() - INDENT_SIZE);
        WriteWithIndent("}");
        break;
    }
    }
}

bool JsonStyledWriter::IsMultilineArray(const Json::Value& value)
{
    const unsigned size = value.size();
    // Each element takes at least one character plus two for its separator, so a large array is
    // settled without formatting it.
    bool multiline = size * 3 >= RIGHT_MARGIN;
    // Emptied even when no texts get collected, because WriteArray takes an empty list to mean
    // that the elements are still to be written.
    childValues.clear();
    for (unsigned i = 0; i < size && !multiline; ++i)
    {
        const Json::Value& child = value[i];
        // Leaves just scalars and empty containers for the measuring loop. Each of these makes
        // exactly one PushValue call, so childValues[i] belongs to element i.
        multiline = (child.isArray() || child.isObject()) && child.size() > 0;
    }
    if (!multiline)
    {
        childValues.reserve(size);
        // WriteArray has already handled size 0, so size - 1 below cannot wrap. For the elements 1
        // and 2 the length is 4 + 2 + 2 = 8, the length of "[ 1, 2 ]".
        addChildValues = true;
        // "[ " + ", " between elements + " ]"
        size_t lineLength = 4 + (size - 1) * 2;
        for (unsigned i = 0; i < size; ++i)
        {
            WriteValue(value[i]);
            lineLength += childValues[i].size();
        }
        addChildValues = false;
        multiline = lineLength >= RIGHT_MARGIN;
    }
    return multiline;
}

void JsonStyledWriter::WriteArray(const Json::Value& value)
{
    const unsigned size = value.size();
    if (size == 0)
    {
        PushValue("[]");
        return;
    }
    if (IsMultilineArray(value))
    {
        WriteWithIndent("[");
        indentString.append(INDENT_SIZE, ' ');
        // Read once before the loop, since writing a nested array refills childValues and would
        // change the answer midway.
        const bool haveTexts = !childValues.empty();
        for (unsigned i = 0; i < size; ++i)
        {
            if (haveTexts) WriteWithIndent(childValues[i]);
            else
            {
                // Scalars do not indent themselves. A nested container that does finds the
                // trailing space and adds no second line break.
                WriteIndent();
                WriteValue(value[i]);
            }
            if (i + 1 < size) document += ',';
        }
        indentString.resize(indentString.size() - INDENT_SIZE);
        WriteWithIndent("]");
        return;
    }
    // Reached just when the measured line fits, so childValues holds one text for each element.
    document += "[ ";
    for (unsigned i = 0; i < size; ++i)
    {
        if (i > 0) document += ", ";
        document += childValues[i];
    }
    document += " ]";
}
