#pragma once
// TextureDecoder: a PNG or JPEG texture file to 8-bit pixels. The file is read through the
// platform's file read (its size bound and the asset tree's limits hold), and files the
// image decoder would overrun or that would make it allocate without bound are refused
// before it sees them. No GL, no shared state: safe on any number of loader threads.
#include <string>
#include <vector>

struct DecodedImage
{
    int width = 0;  // Pixels
    int height = 0; // Pixels
    int channels = 0;
    std::vector<unsigned char> pixels; // Tightly packed rows
};

enum class ImageRows
{
    TopFirst,    // As stored in the file
    BottomFirst, // As GL reads them, row 0 at texture coordinate v = 0
};

enum class DecodeResult
{
    Decoded,
    Unreadable, // Missing, damaged or refused; nothing printed, the caller reports it
    TooLarge,   // Over the side limit; its line is printed
};

// Decodes the file with the given channel count (0 = the file's own); out is set only when
// the result is Decoded.
DecodeResult DecodeImage(const std::string& path, DecodedImage& out, int channels, ImageRows rows);
