#pragma once
// The game started on a level as the start-up does it, for the GL tests that draw a whole
// level: on the headless engine's fake clock, with the test's GL window current, every asset
// loaded and uploaded, the config read, then the level loaded and started. False when the
// renderer found no GL. documents is a scratch folder the level never saves into.
#include <GL/glew.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "graphics/Renderer.h"
#include "graphics/SphereDirections.h"
#include "level/LevelManager.h"

inline bool StartLevelOnWindow(HeadlessEngine& engine, const std::string& level, const std::string& documents)
{
    engine.StartApplication();
    Application& app = *engine.app;
    app.levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    app.levelManager->documentsFolder = documents;
    app.renderer->InitGraphics();
    if (!app.renderer->IsInitialized()) return false;
    LoadSphereDirections(app.levelManager->assetRoot);
    app.levelManager->LoadAnimationList();
    app.renderer->LoadAllAssets();
    app.renderer->FinishLoading();
    app.levelManager->LoadConfig();
    app.run.levelFile = level;
    app.LoadLevel();
    app.StartLevel();
    return true;
}

// The window's back buffer as rows of RGB bytes, bottom row first.
inline std::vector<unsigned char> ReadWindowRgb(int width, int height)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}
