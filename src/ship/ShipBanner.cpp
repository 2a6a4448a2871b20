// The ship's mission-end banner: open, shine, running lights and cross-fade, fade-out.
#include "ship/ShipBanner.h"

#include <algorithm>

#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "graphics/C_UI.h"
#include "ship/C_Character_local.h"

using namespace character;

namespace
{
const Vec3 LOST_BANNER_COLOR(0.6f, 0.0f, 0.0f); // A lost mission's banner is dark red
const Vec3 LOST_LIGHT_COLOR(0.0f, 0.0f, 0.0f);  // ... with black running lights and shine
constexpr float RUNNING_LIGHT_SPEED = 700.0f;   // Interface units per scaled second, outwards
constexpr float RUNNING_LIGHT_FADE_IN = 10.0f;  // Alpha per scaled second
constexpr float RUNNING_LIGHTS_END = 5.0f;      // runningLightsTime (from 2.0) that ends the sweep
constexpr float CROSSFADE_SECONDS = 0.5f;       // Shine out, text in
constexpr float CROSSFADE_RATE = 2.0f;          // Alpha per scaled second of the cross-fade
constexpr float BANNER_FADE_RATE = 2.0f;        // Alpha per scaled second of the fade-out
constexpr float BANNER_OPEN_SECONDS = 0.3f;

float ScaledFrameTime()
{
    const FrameTimer* timer = FrameTimer::Instance();
    return timer ? timer->frameSeconds * timer->timeScale : 0.0f;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

void SetAlpha(int object, float alpha)
{
    if (C_UI* ui = ComponentOf<C_UI>(object)) ui->alpha = alpha;
}

void SetColor(int object, const Vec3& color)
{
    if (C_UI* ui = ComponentOf<C_UI>(object)) ui->color = color;
}
} // namespace

void ShipBanner::Prepare(const ShipBannerPieces& pieces)
{
    if (C_Transform* banner = ComponentOf<C_Transform>(pieces.banner))
    {
        bannerScale = banner->scale;
        banner->scale = Vec3(0.0f, bannerScale.y, 0.0f);
    }
    bannerOpenDuration = BANNER_OPEN_SECONDS;
    SetActive(pieces.runningLight, false);
    SetActive(pieces.runningLight2, false);
}

void ShipBanner::Update(const ShipBannerPieces& pieces, bool& missionOver, bool missionWon)
{
    const float step = ScaledFrameTime();
    if (missionOver)
    {
        if (!missionWon) DimLostBanner(pieces);
        Open(pieces, missionWon, step);
        if (bannerTime >= bannerOpenDuration && !crossfadeDone)
        {
            if (!shiningDone) GrowShine(pieces, missionWon);
            CrossFade(pieces, step);
        }
        if (runningLightsMoving) MoveRunningLights(pieces, missionOver, step);
    }
    if (bannerFading) Fade(pieces, step);
}

// Step 1 of the banner for a lost mission, every frame: no shine, and a dark red banner.
void ShipBanner::DimLostBanner(const ShipBannerPieces& pieces)
{
    SetActive(pieces.shinyLight, false);
    if (C_Transform* shine = ComponentOf<C_Transform>(pieces.shinyLight)) shine->scale.x = VB_ShiningMaxScale;
    SetColor(pieces.banner, LOST_BANNER_COLOR);
}

void ShipBanner::Open(const ShipBannerPieces& pieces, bool missionWon, float step)
{
    // The words: a won or a lost mission's cell of the words' sheet.
    if (C_UI* words = ComponentOf<C_UI>(pieces.font)) words->SetSpriteFrame(missionWon ? "Won" : "Lost", 0);
    if (C_Transform* banner = ComponentOf<C_Transform>(pieces.banner))
    {
        const float t = bannerTime;
        const float d = bannerOpenDuration;
        const Vec3& full = bannerScale;
        if (t <= 0.0f) banner->scale = Vec3(0.0f, full.y, 0.0f);
        else if (t < d) banner->scale = Vec3(full.x * t / d, full.y, full.z * t / d);
        else banner->scale = full;
    }
    bannerTime += step;
}

// The shine grows by its step each frame until it is as wide as VB_ShiningMaxScale, then
// hands over to the running lights. A banner without a shine hands over at once.
void ShipBanner::GrowShine(const ShipBannerPieces& pieces, bool missionWon)
{
    C_Transform* shine = ComponentOf<C_Transform>(pieces.shinyLight);
    if (shine && VB_ShiningMaxScale > shine->scale.x)
    {
        shine->scale.x += VB_ShiningScaleStep.x;
        shine->scale.y += VB_ShiningScaleStep.y;
        return;
    }
    if (!missionWon)
    {
        for (const int light : {pieces.runningLight, pieces.runningLight2, pieces.shinyLight})
            SetColor(light, LOST_LIGHT_COLOR);
    }
    runningLightsMoving = true;
    SetActive(pieces.runningLight, true);
    SetActive(pieces.runningLight2, true);
    shiningDone = true;
}

void ShipBanner::CrossFade(const ShipBannerPieces& pieces, float step)
{
    if (shiningDone && fontFadeTime <= CROSSFADE_SECONDS)
    {
        SetAlpha(pieces.shinyLight, Clamp01(1.0f - CROSSFADE_RATE * shinyFadeTime));
        SetAlpha(pieces.font, Clamp01(CROSSFADE_RATE * fontFadeTime));
        shinyFadeTime += step;
        fontFadeTime += step;
    }
    if (fontFadeTime > CROSSFADE_SECONDS)
    {
        crossfadeDone = true;
        SetAlpha(pieces.shinyLight, 0.0f);
        SetAlpha(pieces.font, 1.0f);
    }
}

void ShipBanner::MoveRunningLights(const ShipBannerPieces& pieces, bool& missionOver, float step)
{
    const float travel = RUNNING_LIGHT_SPEED * step;
    if (C_Transform* first = ComponentOf<C_Transform>(pieces.runningLight)) first->position.x += travel;
    if (C_Transform* second = ComponentOf<C_Transform>(pieces.runningLight2)) second->position.x -= travel;
    for (const int light : {pieces.runningLight, pieces.runningLight2})
    {
        if (C_UI* ui = ComponentOf<C_UI>(light)) ui->alpha = std::min(ui->alpha + RUNNING_LIGHT_FADE_IN * step, 1.0f);
    }
    runningLightsTime += step;
    if (runningLightsTime >= RUNNING_LIGHTS_END)
    {
        missionOver = false;
        bannerFading = true;
    }
}

void ShipBanner::Fade(const ShipBannerPieces& pieces, float step)
{
    const float a = Clamp01(1.0f - BANNER_FADE_RATE * bannerFadeTime);
    bannerFadeAlpha = a;
    bannerFadeTime += step;
    for (const int piece : {pieces.banner, pieces.runningLight, pieces.runningLight2, pieces.font}) SetAlpha(piece, a);
    if (a <= 0.0f) bannerFading = false;
}
