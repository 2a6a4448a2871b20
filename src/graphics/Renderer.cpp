#include "graphics/Renderer.h"

#include <GL/glew.h>

#include "core/Console.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "graphics/C_Camera.h"
#include "level/LevelManager.h"

namespace
{
Renderer* instance = nullptr;

struct DefaultObject
{
    const char* prefab; // File in the prefab folder
    const char* name;   // Object name
};

constexpr DefaultObject DEFAULT_OBJECTS[] = {
    {"screen.json", "Screen"},
    {"editorcamera.json", "EditorCamera"},
    {"FPS.json", "FPS"},
    {"Cursor.json", "Cursor"},
};
} // namespace

Renderer::Renderer()
{
    instance = this;
    textures.reserve(MAX_TEXTURES);
}

Renderer::~Renderer()
{
    if (instance == this) instance = nullptr;
}

Renderer* Renderer::Instance() { return instance; }

void Renderer::InitGraphics()
{
    Window* window = Window::Instance();
    if (!window || !window->HasContext()) return;
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    // On a context without GLX (Wayland's EGL) the GL entry points are already loaded when
    // GLEW gives up on its GLX extensions.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY)
    {
        Console::Error("Renderer : cannot load the OpenGL entry points (" +
                       std::string(reinterpret_cast<const char*>(glewGetErrorString(status))) + ")");
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->SwapBuffers();
    initialized = true;
    BuildAlphaProgram();
    for (TextureRecord& texture : textures) Upload(texture);
}

void Renderer::LoadAllAssets() {}
void Renderer::FinishLoading() {}

void Renderer::CreateDefaultObjects()
{
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    for (const DefaultObject& object : DEFAULT_OBJECTS)
    {
        const int index = levels->InstantiatePrefab(object.prefab, object.name, "dontsave", "");
        if (std::string(object.name) == "EditorCamera") mainCamera = index;
    }
}

void Renderer::RenderFrame(float dt)
{
    (void)dt;
    if (!initialized) return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (Window* window = Window::Instance()) window->SwapBuffers();
}

void Renderer::BeginSplashFrame()
{
    if (!initialized) return;
    UseAlphaProgram();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::EndSplashFrame()
{
    if (initialized) glDisable(GL_BLEND);
}

void Renderer::ClearTransparentList() {}
void Renderer::ClearUiList() {}
void Renderer::Resize() {}

void Renderer::ReleaseGraphics()
{
    if (initialized)
    {
        for (TextureRecord& texture : textures)
        {
            if (texture.glTexture) glDeleteTextures(1, &texture.glTexture);
            texture.glTexture = 0;
        }
        if (alphaProgram) glDeleteProgram(alphaProgram);
        if (quadBuffer) glDeleteBuffers(1, &quadBuffer);
    }
    alphaProgram = 0;
    quadBuffer = 0;
    initialized = false;
}

C_Camera* Renderer::GetMainCamera()
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_Camera>(mainCamera) : nullptr;
}

const Scene* Renderer::Model(int index) const
{
    if (index < 0 || index >= static_cast<int>(models.size())) return nullptr;
    return models[index].get();
}

int Renderer::AddModel(std::unique_ptr<Scene> model)
{
    models.push_back(std::move(model));
    return static_cast<int>(models.size()) - 1;
}
