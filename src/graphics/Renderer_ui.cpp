// The renderer's texture table and its interface quads: textures decoded by TextureDecoder,
// the alpha program from "base.vs" and "alpha.fs", and one unit quad drawn per request.
#include <GL/glew.h>

#include "core/AssetName.h"
#include "core/Console.h"
#include "core/Window.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDecoder.h"
#include "level/LevelManager.h"
#include "platform/Files.h"

namespace
{
constexpr float REFERENCE_WIDTH = 1280.0f; // The interface's reference screen
constexpr float REFERENCE_HEIGHT = 720.0f;
// x, y of a unit quad centred at the origin, then u, v; two triangles.
constexpr float QUAD[] = {
    -0.5f, -0.5f, 0.0f, 1.0f, 0.5f, -0.5f, 1.0f, 1.0f, 0.5f,  0.5f, 1.0f, 0.0f,
    -0.5f, -0.5f, 0.0f, 1.0f, 0.5f, 0.5f,  1.0f, 0.0f, -0.5f, 0.5f, 0.0f, 0.0f,
};

// The asset tree the level data comes from; the shaders and textures sit in it too.
std::string AssetRoot()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels ? levels->assetRoot : std::string(DEFAULT_ASSET_ROOT);
}

GLuint CompileShader(GLenum kind, const std::string& path)
{
    std::string source;
    if (!Files::ReadFile(path, source))
    {
        Console::FileNotFound(path);
        return 0;
    }
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    Console::Error("Shader : " + path + " does not compile: " + log);
    glDeleteShader(shader);
    return 0;
}

bool IsTextureName(const std::string& name) { return IsAssetNameValid(name, ".png") || IsAssetNameValid(name, ".jpg"); }

} // namespace

void Renderer::BuildAlphaProgram()
{
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, AssetRoot() + "shaders/base.vs");
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, AssetRoot() + "shaders/alpha.fs");
    if (vs && fs)
    {
        alphaProgram = glCreateProgram();
        glAttachShader(alphaProgram, vs);
        glAttachShader(alphaProgram, fs);
        glBindAttribLocation(alphaProgram, 0, "position");
        glBindAttribLocation(alphaProgram, 1, "uv");
        glLinkProgram(alphaProgram);
        GLint ok = 0;
        glGetProgramiv(alphaProgram, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            Console::Error("Shader : the alpha program does not link");
            glDeleteProgram(alphaProgram);
            alphaProgram = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(QUAD), QUAD, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::Upload(TextureRecord& texture)
{
    if (!initialized || texture.glTexture || texture.pixels.empty()) return;
    glGenTextures(1, &texture.glTexture);
    glBindTexture(GL_TEXTURE_2D, texture.glTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<unsigned char>().swap(texture.pixels);
}

int Renderer::LoadTextureNow(const std::string& name)
{
    for (size_t i = 0; i < textures.size(); ++i)
    {
        if (textures[i].name == name) return static_cast<int>(i);
    }
    const std::string path = AssetRoot() + "textures/" + name;
    // A refused name reads like a missing file.
    if (!IsTextureName(name))
    {
        Console::FileNotFound(path);
        return -1;
    }
    TextureRecord record;
    if (!DecodeTexture(path, record)) return -1;
    if (static_cast<int>(textures.size()) >= MAX_TEXTURES)
    {
        Console::Error("Renderer : texture table full, " + name + " not loaded");
        return -1;
    }
    record.name = name;
    textures.push_back(std::move(record));
    Upload(textures.back());
    return static_cast<int>(textures.size()) - 1;
}

const TextureRecord* Renderer::Texture(int index) const
{
    if (index < 0 || index >= static_cast<int>(textures.size())) return nullptr;
    return &textures[index];
}

void Renderer::UseAlphaProgram()
{
    if (initialized) glUseProgram(alphaProgram);
}

void Renderer::DrawUiQuad(int texture, float alpha, const Vec3& position, const Vec3& scale)
{
    const TextureRecord* record = Texture(texture);
    if (!initialized || !alphaProgram || !record || !record->glTexture) return;
    // Reference pixels to clip space: the reference screen fills the viewport.
    const float sx = 2.0f / REFERENCE_WIDTH, sy = 2.0f / REFERENCE_HEIGHT;
    glUniform4f(glGetUniformLocation(alphaProgram, "placement"), position.x * sx, position.y * sy, scale.x * sx,
                scale.y * sy);
    glUniform1f(glGetUniformLocation(alphaProgram, "alpha"), alpha);
    glUniform1i(glGetUniformLocation(alphaProgram, "image"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, record->glTexture);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
