#include "graphics/SphereDirections.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/Console.h"
#include "platform/Files.h"

namespace
{
constexpr size_t MAX_DIRECTIONS_BYTES = size_t(1) << 20; // A few dozen lines are the norm

std::vector<Vec3>& Directions()
{
    static std::vector<Vec3> directions;
    return directions;
}

// Next whitespace-separated token from at; empty at the end of the text.
std::string NextToken(const std::string& text, size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
}

// The number prefix of a token. False for none and for a value out of float range.
bool ReadNumber(const std::string& token, float& out)
{
    char* end = nullptr;
    out = std::strtof(token.c_str(), &end);
    return end != token.c_str() && std::isfinite(out);
}
} // namespace

bool ParseSphereDirections(const std::string& text, std::vector<Vec3>& out)
{
    size_t at = 0;
    for (std::string token = NextToken(text, at); !token.empty(); token = NextToken(text, at))
    {
        if (token[0] != 'v') continue;
        Vec3 direction;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (!ReadNumber(NextToken(text, at), direction[axis])) return false;
        }
        out.push_back(direction);
    }
    return true;
}

void LoadSphereDirections(const std::string& assetRoot)
{
    const std::string path = assetRoot + "data/normals.txt";
    std::string text;
    if (!Files::ReadFile(path, text, MAX_DIRECTIONS_BYTES))
    {
        Console::FileNotFound(path);
        return;
    }
    if (!ParseSphereDirections(text, Directions())) Console::Error("File : " + path + " syntax error");
}

const std::vector<Vec3>& SphereDirections() { return Directions(); }
