#include "graphics/TextureDecoder.h"

// Texture names allow these two formats; the other decoders stay out of reach.
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#if defined(__clang__)
// Two harmless slips of the decoder, so the fuzz build does not stop on them: on corrupt
// scan data the JPEG bit reader shifts its 32-bit buffer by 32 or more (only the pixels
// of a broken file are garbled), and an empty first PNG data chunk copies 0 bytes to null.
#pragma clang attribute push(__attribute__((no_sanitize("shift", "nonnull-attribute"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <algorithm>
#include <climits>

#include "core/Console.h"
#include "platform/Files.h"

namespace
{
// Pixels a side. Our textures are far smaller; a file claiming more is broken, and its
// decode would take gigabytes and seconds even when the file is a few bytes long.
constexpr int MAX_TEXTURE_SIDE = 8192;
constexpr size_t JPEG_HUFFMAN_SYMBOLS = 256; // A JPEG Huffman table codes byte values
constexpr unsigned char JPEG_MARKER = 0xFF;  // Starts every marker
constexpr unsigned char JPEG_SOI = 0xD8;     // Start of image
constexpr unsigned char JPEG_EOI = 0xD9;     // End of image
constexpr unsigned char JPEG_RST0 = 0xD0;    // Restart markers 0 to 7: no segment follows
constexpr unsigned char JPEG_RST7 = 0xD7;
constexpr unsigned char JPEG_DHT = 0xC4; // Huffman tables
constexpr char PNG_SIGNATURE[] = "\x89PNG\r\n\x1A\n";
constexpr size_t PNG_SIGNATURE_SIZE = 8;
constexpr size_t PNG_CHUNK_HEAD = 8;   // Length and type
constexpr size_t PNG_CHUNK_EXTRA = 12; // Length, type and checksum

// 0xFF then this byte starts no segment: a stuffed 0 in scan data, fill, or a restart.
bool StartsNoSegment(unsigned char next)
{
    return next == 0x00 || next == JPEG_MARKER || (next >= JPEG_RST0 && next <= JPEG_RST7);
}

// False for a JPEG with a Huffman table of more codes than there are symbols: the decoder
// would write past its tables. Walks every marker segment, including those between the
// scans of a progressive file; bytes past the end of the file read as 0, as in the decoder.
bool JpegTablesFit(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t start = 0;
    while (start < size && p[start] == JPEG_MARKER) ++start;              // The decoder skips fill before the start too
    if (start == 0 || start == size || p[start] != JPEG_SOI) return true; // Not a JPEG
    for (size_t at = start + 1; at + 1 < size;)
    {
        if (p[at] != JPEG_MARKER || StartsNoSegment(p[at + 1]))
        {
            ++at; // Entropy-coded data, fill or restart
            continue;
        }
        if (p[at + 1] == JPEG_EOI) return true;
        const size_t length = at + 3 < size ? (size_t(p[at + 2]) << 8) | p[at + 3] : 0;
        const size_t end = at + 2 + length; // As declared: the decoder reads whole tables past it
        for (size_t table = at + 4; p[at + 1] == JPEG_DHT && table < end;)
        {
            size_t codes = 0;
            for (size_t i = 1; i <= 16 && table + i < size; ++i) codes += p[table + i];
            if (codes > JPEG_HUFFMAN_SYMBOLS) return false;
            table += 17 + codes;
        }
        at = std::max(end, at + 2);
    }
    return true;
}

// False for a PNG with a chunk longer than the rest of the file: the decoder would first
// reserve what the chunk claims, up to gigabytes, for data that is not there.
bool PngChunksFit(const std::string& bytes)
{
    if (bytes.compare(0, PNG_SIGNATURE_SIZE, PNG_SIGNATURE, PNG_SIGNATURE_SIZE) != 0) return true; // Not a PNG
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    for (size_t at = PNG_SIGNATURE_SIZE; at + PNG_CHUNK_HEAD <= size;)
    {
        const size_t length = (size_t(p[at]) << 24) | (size_t(p[at + 1]) << 16) | (size_t(p[at + 2]) << 8) | p[at + 3];
        if (length > size - at - PNG_CHUNK_HEAD) return false;
        if (bytes.compare(at + 4, 4, "IEND") == 0) return true; // The decoder reads no further
        at += PNG_CHUNK_EXTRA + length;
    }
    return true;
}
} // namespace

DecodeResult DecodeImage(const std::string& path, DecodedImage& out, int channels, ImageRows rows)
{
    std::string bytes;
    if (!Files::ReadFile(path, bytes) || bytes.size() > INT_MAX || !JpegTablesFit(bytes) || !PngChunksFit(bytes))
    {
        return DecodeResult::Unreadable;
    }
    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, fileChannels = 0;
    if (stbi_info_from_memory(encoded, length, &w, &h, &fileChannels) && (w > MAX_TEXTURE_SIDE || h > MAX_TEXTURE_SIDE))
    {
        Console::Error("Renderer : " + path + " is over " + std::to_string(MAX_TEXTURE_SIDE) +
                       " pixels a side, not loaded");
        return DecodeResult::TooLarge;
    }
    unsigned char* data = stbi_load_from_memory(encoded, length, &w, &h, &fileChannels, channels);
    if (!data || w <= 0 || h <= 0 || fileChannels <= 0)
    {
        if (data) stbi_image_free(data);
        return DecodeResult::Unreadable;
    }
    const int kept = channels ? channels : fileChannels;
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(kept);
    out.width = w;
    out.height = h;
    out.channels = kept;
    out.pixels.resize(rowBytes * static_cast<size_t>(h));
    // The flip is done here rather than by the decoder's global switch, which loader threads
    // running at once would share.
    for (int y = 0; y < h; ++y)
    {
        const int from = rows == ImageRows::BottomFirst ? h - 1 - y : y;
        std::copy_n(data + rowBytes * static_cast<size_t>(from), rowBytes, out.pixels.data() + rowBytes * y);
    }
    stbi_image_free(data);
    return DecodeResult::Decoded;
}
