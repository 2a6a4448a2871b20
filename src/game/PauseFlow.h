#pragma once
// PauseFlow: the keys that belong to no component, read once an update right after the input
// step: the back key (Escape, pad Start, or pad B on a sub-screen), which presses the open
// sub-screen's back button or pauses and resumes the game outside the main menu; the pause
// camera; the damage chord G+H and the frame-cap chord Ctrl+Shift+V. The Application owns
// it and calls it where the input step runs. Named objects that are missing only cost their
// part of the work; without an input manager nothing happens.
#include <string>

#include "core/MathTypes.h"

class PauseFlow
{
public:
    void HandleGlobalInput(); // The input step, then the back key, pause and developer chords

    std::string savedScreen;      // Menu screen to return to on resume
    float pauseCameraTime = 0.0f; // Seconds since the last pause or resume
    Vec3 pauseCameraStart;        // The player's camera position when the game paused

private:
    void PauseSequence();
    void ResumeSequence();
    void PressBackButton(bool inMainMenu);
    void PauseCamera();
};
