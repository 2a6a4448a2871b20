#pragma once
// GameConfig: the values of "Config.json", read once at start-up and kept. Nothing else in
// the game reads them: window, renderer and sound start from their own defaults.
class GameConfig
{
public:
    int wRes[2] = {0, 0}; // Window resolution, pixels
    int gRes[2] = {0, 0}; // Render resolution, pixels
    float scaling = 0.0f;
    float bgmVol = 0.0f; // Music volume
    float sfxVol = 0.0f; // Effect volume
    bool bFullscreen = false;
};
