#pragma once
// SpriteSheet: one texture of "AnimationList.json" cut into equally sized frames, with its
// named animations. Every kept animation has a frame size above 0 and at least one frame a
// row, so the texture loader can lay it out without dividing by zero.
#include <string>
#include <vector>

class SpriteAnimation
{
public:
    std::string name;
    float topleft[2] = {0.0f, 0.0f};  // Pixels from the image's left and top edges
    float btmright[2] = {0.0f, 0.0f}; // Pixels
    int frames = 0;
};

class SpriteSheet
{
public:
    float frameWidth = 0.0f;                 // Pixels
    float frameHeight = 0.0f;                // Pixels
    std::vector<SpriteAnimation> animations; // In file order
};
