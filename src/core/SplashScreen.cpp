/*
 * Registers the newest SplashScreen for Instance(); Create and Run have empty bodies, so calling
 * them changes nothing.
 */
#include "core/SplashScreen.h"

namespace
{
SplashScreen* instance = nullptr;
} // namespace

SplashScreen::SplashScreen() { instance = this; }

SplashScreen::~SplashScreen()
{
    if (instance == this) instance = nullptr;
}

SplashScreen* SplashScreen::Instance() { return instance; }

void SplashScreen::Create() {}
void SplashScreen::Run() {}
