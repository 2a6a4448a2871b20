/*
 * Shows two logos in turn on a single UI quad while assets load, as a small state machine timed by
 * one clock that restarts with each phase. Create must come first, as it makes the quad; Run then
 * loops over RunPass, which either uses the spare time of a frame for uploads or advances a step
 * and draws. Skip input from any phase leads to a short fade from the current alpha.
 */
#include "app/SplashScreen.h"

#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "platform/PlatformTypes.h"

namespace
{
SplashScreen* instance = nullptr;

constexpr const char* OPENING_LOGO = "LoadingBrennik.jpg";
constexpr const char* TITLE_LOGO = "LoadingCaldrune.jpg";

// Null without an ObjectManager or when the object has no C_UI, so each caller tests it and the
// timing goes on without a picture.
C_UI* Quad(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_UI>(object) : nullptr;
}

// Held counts as well as Pressed, so a key already down when the splash begins skips it. Pad
// presses are only looked at here, not taken from the queue.
bool SkipInput(const InputManager& input)
{
    const auto Down = [&](int vk) { return input.keys[vk] == KEY_PRESSED || input.keys[vk] == KEY_HELD; };
    const KeyState left = input.mouseButtons[MOUSE_LEFT];
    return Down(VK_SPACE) || Down(VK_RETURN) || Down(VK_ESCAPE) || left == KEY_PRESSED || left == KEY_HELD ||
           !input.pendingPadDowns.empty();
}
} // namespace

SplashScreen::SplashScreen() { instance = this; }

SplashScreen::~SplashScreen()
{
    if (instance == this) instance = nullptr;
}

SplashScreen* SplashScreen::Instance() { return instance; }

void SplashScreen::Create()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    splashObject = om->CreateObject("SplashScreen_Background", "", DONT_SAVE_TAG, "", "");
    om->AddComponent(splashObject, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(splashObject, CT_UI, Json::Value(), Json::Value());
    if (C_Transform* t = om->GetComponentOf<C_Transform>(splashObject)) t->scale = Vec3(1280.0f, 720.0f, 0.0f);
    C_UI* ui = Quad(splashObject);
    if (ui)
    {
        ui->noCorrection = true;
        ui->alpha = 0.0f;
        // Both logos are loaded now, before the loader threads start; the opening one shows.
        ui->texture = TITLE_LOGO;
        ui->LoadResources();
        ui->texture = OPENING_LOGO;
        ui->LoadResources();
    }
    phase = SPLASH_OPENING;
    clock = 0.0f;
}

float SplashScreen::Alpha() const
{
    const C_UI* ui = Quad(splashObject);
    return ui ? ui->alpha : 0.0f;
}

// Returns false once the splash is over. Messages and input are handled before the phase, so a
// skip takes effect in the same step.
bool SplashScreen::Step()
{
    if (Application* app = Application::Instance()) app->PumpMessages();
    if (FrameTimer* timer = FrameTimer::Instance()) clock += timer->MeasureStep();
    InputManager* input = InputManager::Instance();
    if (input) input->Update();
    C_UI* ui = Quad(splashObject);
    const float alpha = ui ? ui->alpha : 0.0f;
    // The phase test lets a skip happen once; otherwise a held key would set the clock back on
    // each step and the fade would never end.
    if (phase != SPLASH_SKIPPED && input && SkipInput(*input))
    {
        clock = 0.0f;
        // Fading from the alpha on screen avoids a jump: skipped at 0.4, the logo goes from 0.4
        // down to 0.
        skipAlpha = alpha;
        phase = SPLASH_SKIPPED;
    }
    const auto Set = [ui](float a) {
        if (ui) ui->alpha = a;
    };
    switch (phase)
    {
    case SPLASH_OPENING:
        Set(EaseValue(EaseType::QuadOut, 0.0f, 1.0f, clock, FADE));
        if (clock >= FIRST_HOLD)
        {
            clock = 0.0f;
            phase = SPLASH_SWITCH;
        }
        break;
    case SPLASH_SWITCH:
        Set(EaseValue(EaseType::QuadOut, 1.0f, 0.0f, clock, FADE));
        if (clock >= SWITCH)
        {
            if (ui)
            {
                // The quad is reused: the title's texture goes in at the end of the fade down, and
                // the next phase raises the alpha again.
                ui->texture = TITLE_LOGO;
                ui->LoadResources();
            }
            clock = 0.0f;
            phase = SPLASH_TITLE;
        }
        break;
    case SPLASH_TITLE:
        Set(EaseValue(EaseType::QuadOut, 0.0f, 1.0f, clock, FADE));
        if (clock >= TITLE_HOLD) return false;
        break;
    case SPLASH_SKIPPED:
        Set(EaseValue(EaseType::QuadOut, skipAlpha, 0.0f, clock, SKIP_FADE));
        if (clock >= SKIP_FADE) return false;
        break;
    }
    return true;
}

void SplashScreen::Run()
{
    // Headless (no GL context) there is nothing to show and nobody to wait for it.
    Renderer* renderer = Renderer::Instance();
    if (!renderer || !renderer->IsInitialized()) return;
    while (RunPass())
    {
    }
    // The splash object stays with the level, and an unskipped splash ends on the title in
    // full: left so, the title would cover every frame of the game.
    if (C_UI* ui = Quad(splashObject)) ui->alpha = 0.0f;
}

bool SplashScreen::RunPass()
{
    FrameTimer* timer = FrameTimer::Instance();
    // Without a timer nothing is left to wait for and the step runs at once.
    const float left = timer ? Application::FRAME_TIME - timer->Elapsed() : 0.0f;
    if (left > 0.0f)
    {
        // The wait for the next frame uploads what the loader threads have finished.
        if (Renderer* renderer = Renderer::Instance()) renderer->UploadLoaded(left);
        // Measured again because the upload used part of the wait. With 12 ms left and 9 ms spent
        // uploading, about 3 ms remain to rest; a longer upload leaves none.
        const float rest = Application::FRAME_TIME - timer->Elapsed();
        if (rest > 0.0f) timer->Rest(rest);
        return true;
    }
    if (!Step()) return false;
    Draw();
    return true;
}

// Draws the quad directly between the renderer's begin and end calls, without going through
// RenderFrame, and swaps the buffers itself.
void SplashScreen::Draw()
{
    Renderer* renderer = Renderer::Instance();
    Window* window = Window::Instance();
    if (!renderer || !renderer->IsInitialized() || !window) return;
    renderer->BeginSplashFrame();
    if (C_UI* ui = Quad(splashObject)) ui->Draw();
    window->SwapBuffers();
    renderer->EndSplashFrame();
}
