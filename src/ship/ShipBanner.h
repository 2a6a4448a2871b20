#pragma once
// ShipBanner: the mission-end banner. While the mission is over it opens the banner, grows
// the shine (per frame), sweeps the running lights and cross-fades to the text; then it
// fades it all out. Its clocks run on the frame time times the time scale.
//
// The part holds the banner's clocks and its two keys; the pieces are the ship's children
// and come in through ShipBannerPieces at every call.
#include "core/MathTypes.h"

// The banner's pieces, interface objects the ship created at Load; -1 for a missing one.
struct ShipBannerPieces
{
    int banner = -1;        // "Character_UI_VictoryBanner"
    int runningLight = -1;  // "Character_UI_RunningLight", sweeps right
    int runningLight2 = -1; // "Character_UI_RunningLight2", sweeps left
    int shinyLight = -1;    // "Character_UI_ShinyLight"
    int font = -1;          // "Character_UI_VictoryFont", the banner text
};

class ShipBanner
{
public:
    // Takes the banner's own scale, collapses it to (0, y, 0) and hides the running lights.
    void Prepare(const ShipBannerPieces& pieces);
    // One frame of the banner; clears missionOver once the running lights have swept.
    void Update(const ShipBannerPieces& pieces, bool& missionOver, bool missionWon);

    float bannerTime = 0.0f;            // Banner opening clock
    float bannerOpenDuration = 0.0f;    // Seconds the banner takes to open
    Vec3 bannerScale;                   // The banner's own scale (Prepare)
    bool runningLightsMoving = false;   // The running lights sweep
    bool bannerFading = false;          // The banner fades out
    float runningLightsTime = 2.0f;     // Running-light clock (2 to 5)
    float bannerFadeTime = 0.0f;        // Fade-out clock
    float bannerFadeAlpha = 1.0f;       // Alpha of the fade-out
    float VB_ShiningMaxScale = 2000.0f; // "VB_ShiningMaxScale": x scale where the shine stops
    bool shiningDone = false;           // The shine has reached its size
    bool crossfadeDone = false;         // The shine has handed over to the banner text
    Vec3 VB_ShiningScaleStep;           // "VB_ShiningScaleStep": shine growth per frame
    float fontFadeTime = 0.0f;          // Cross-fade clock of the banner text
    float shinyFadeTime = 0.0f;         // Cross-fade clock of the shine

private:
    void DimLostBanner(const ShipBannerPieces& pieces);
    void Open(const ShipBannerPieces& pieces, bool missionWon, float step);
    void GrowShine(const ShipBannerPieces& pieces, bool missionWon);
    void CrossFade(const ShipBannerPieces& pieces, float step);
    void MoveRunningLights(const ShipBannerPieces& pieces, bool& missionOver, float step);
    void Fade(const ShipBannerPieces& pieces, float step);
};
