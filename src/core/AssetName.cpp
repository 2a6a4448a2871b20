/*
 * Decides whether a file name may become a path, by refusing bad characters first and comparing
 * the ending last.
 */
#include "core/AssetName.h"

#include <cctype>

bool HasExtension(const std::string& name, const std::string& extension)
{
    if (name.size() < extension.size()) return false;
    const size_t start = name.size() - extension.size();
    for (size_t i = 0; i < extension.size(); ++i)
    {
        // tolower is undefined for negative values, which a plain char above 0x7F can be.
        const auto a = static_cast<unsigned char>(name[start + i]);
        const auto b = static_cast<unsigned char>(extension[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

bool IsAssetNameValid(const std::string& name, const std::string& extension, AssetNameKind kind)
{
    // A name that is only the extension, such as ".json", is refused too.
    if (name.empty() || name.size() <= extension.size()) return false;
    if (name.front() == '/') return false;
    // Refused anywhere, so "a..b.json" fails as well.
    if (name.find("..") != std::string::npos) return false;
    for (const char ch : name)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
        if (c == '/' && kind == AssetNameKind::Plain) return false;
    }
    return HasExtension(name, extension);
}
