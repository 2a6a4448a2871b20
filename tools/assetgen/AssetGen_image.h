#pragma once
// The texture generators' shared pieces: an RGBA or RGB image drawn pixel by pixel and its
// writer (PNG for 4 channels, JPEG for 3), so that every texture family draws the same way.
#include <functional>
#include <string>
#include <vector>

struct Rgba
{
    unsigned char r, g, b, a;
};

// An image written pixel by pixel, top row first.
struct Image
{
    Image(int width_, int height_, int channels_)
        : width(width_), height(height_), channels(channels_),
          pixels(static_cast<size_t>(width_) * height_ * channels_, 0)
    {
    }

    void Set(int x, int y, Rgba c);
    // Every pixel from its centre's coordinates in pixels.
    void Fill(const std::function<Rgba(float x, float y)>& colour);

    int width, height, channels;
    std::vector<unsigned char> pixels;
};

// 0..1 to 0..255, clamped.
unsigned char Byte(float v);
Rgba Mix(Rgba a, Rgba b, float t);
// PNG for 4 channels, JPEG for 3; a failure prints one line.
void WriteImage(const std::string& path, const Image& image);
