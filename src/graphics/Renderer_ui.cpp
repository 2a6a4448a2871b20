// The renderer's drawing outside the frame: the splash screen's frames and model draws by
// handle for the interface quads and the glyphs.
#include <GL/glew.h>

#include "graphics/Renderer.h"

void Renderer::BeginSplashFrame()
{
    if (!initialized) return;
    glUseProgram(Program(ShaderSlot::Alpha).programId);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::EndSplashFrame()
{
    if (initialized) glDisable(GL_BLEND);
}

void Renderer::DrawModel(int index)
{
    const Scene* model = Model(index);
    if (initialized && model) model->Draw();
}
