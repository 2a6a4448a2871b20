#pragma once
// Where a picture read back from GL has ink: the bounding box of the pixels whose red, green
// or blue passes a threshold, with rows counted from the top (GL's rows run bottom up).
#include <GL/glew.h>

#include <algorithm>
#include <vector>

struct InkBox
{
    int left = -1;
    int top = -1;
    int right = -1; // Inclusive
    int bottom = -1;
    int pixels = 0;
    int Width() const { return pixels ? right - left + 1 : 0; }
    int Height() const { return pixels ? bottom - top + 1 : 0; }
};

// rgba holds width x height RGBA bytes, bottom row first.
inline InkBox FindInk(const std::vector<unsigned char>& rgba, int width, int height, int threshold = 128)
{
    InkBox box;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = &rgba[(static_cast<size_t>(row) * width + x) * 4];
            if (std::max({p[0], p[1], p[2]}) < threshold) continue;
            const int y = height - 1 - row;
            box.left = box.pixels ? std::min(box.left, x) : x;
            box.right = box.pixels ? std::max(box.right, x) : x;
            box.top = box.pixels ? std::min(box.top, y) : y;
            box.bottom = box.pixels ? std::max(box.bottom, y) : y;
            ++box.pixels;
        }
    return box;
}

// The bound read framebuffer's pixels (the back buffer for the window).
inline std::vector<unsigned char> ReadFrame(int width, int height)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}
