/*
 * Builds GL programs from pairs of shader files and sets their uniforms by name. Load compiles
 * both files and links them, and a failure at either stage is reported but does not stop it. The
 * setters all go through GetUniformLocation, whose cached answers hold for the current program
 * only, so Release drops the cache together with the program.
 */
#include "graphics/ShaderProgram.h"

#include <GL/glew.h>

#include <cstdio>

#include "core/Console.h"
#include "level/LevelManager.h"
#include "platform/Files.h"

namespace
{
// Indexed by ShaderSlot, so the order must match the enum: Lighting is 3 and gets "base.vs" with
// "lighting.fs".
constexpr ShaderFiles SLOT_FILES[SHADER_SLOT_COUNT] = {
    {"geometry.vs", "geometry.fs"}, {"base.vs", "alpha.fs"},      {"base.vs", "bloom.fs"},
    {"base.vs", "lighting.fs"},     {"billboard.vs", "alpha.fs"}, {"base.vs", "postprocess.fs"},
};

// The whole file, or "" when it cannot be read: the compile then fails and says so.
std::string ReadShaderFile(const std::string& file)
{
    std::string text;
    if (!Files::ReadFile(LevelManager::CurrentAssetRoot() + "shaders/" + file, text)) text.clear();
    return text;
}

// The driver's log of a shader or program (through its pair of query calls), without its
// closing line end.
template <typename GetParameter, typename GetLog>
std::string InfoLog(GLuint id, GetParameter getParameter, GetLog getLog)
{
    // GL counts the closing null in this length: a log of "ab" and a line end reports 4, and the
    // loop below trims the text back to "ab".
    GLint length = 0;
    getParameter(id, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) getLog(id, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
    return log;
}

GLuint CompileShader(GLenum kind, const std::string& file, const std::string& defines)
{
    std::string source = ReadShaderFile(file);
    if (!defines.empty())
    {
        // GLSL wants #version ahead of the defines, so they go in just after the first line end:
        // found at index 12, they start at 13.
        const size_t versionEnd = source.find('\n');
        source.insert(versionEnd == std::string::npos ? source.size() : versionEnd + 1, defines);
    }
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A failed shader is still returned; linking with it fails too, and Load then reports the
    // program.
    if (ok != GL_TRUE)
        std::fprintf(stderr, "%s\n%s\n", file.c_str(), InfoLog(shader, glGetShaderiv, glGetShaderInfoLog).c_str());
    return shader;
}
} // namespace

ShaderFiles ShaderFilesOf(ShaderSlot slot) { return SLOT_FILES[static_cast<int>(slot)]; }

void ShaderProgram::Load(const std::string& vertexFile, const std::string& fragmentFile, const std::string& defines)
{
    // Frees the previous program and its cached locations, which could be wrong for the new one.
    Release();
    programId = glCreateProgram();
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexFile, "");
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentFile, defines);
    glAttachShader(programId, vertex);
    glAttachShader(programId, fragment);
    glLinkProgram(programId);
    GLint linked = GL_FALSE;
    glGetProgramiv(programId, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        Console::Error(vertexFile + ", " + fragmentFile);
        Console::Error(InfoLog(programId, glGetProgramiv, glGetProgramInfoLog));
    }
    // Still attached, the shaders are only marked here; GL frees them when the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

int ShaderProgram::GetUniformLocation(const std::string& name)
{
    const auto found = uniformLocations.find(name);
    if (found != uniformLocations.end()) return found->second;
    // Without a program the answer is -1, which the glUniform calls silently ignore. It is cached
    // too, until Release.
    const int location = programId ? glGetUniformLocation(programId, name.c_str()) : -1;
    uniformLocations.emplace(name, location);
    return location;
}

void ShaderProgram::SetVec2(const std::string& name, float x, float y) { glUniform2f(GetUniformLocation(name), x, y); }

void ShaderProgram::SetVec4(const std::string& name, float x, float y, float z, float w)
{
    glUniform4f(GetUniformLocation(name), x, y, z, w);
}

void ShaderProgram::SetVec3(const std::string& name, const Vec3& value)
{
    glUniform3f(GetUniformLocation(name), value.x, value.y, value.z);
}

void ShaderProgram::SetFloat(const std::string& name, float value) { glUniform1f(GetUniformLocation(name), value); }

void ShaderProgram::SetInt(const std::string& name, int value) { glUniform1i(GetUniformLocation(name), value); }

void ShaderProgram::SetMat4(const std::string& name, const Mat4& value)
{
    glUniformMatrix4fv(GetUniformLocation(name), 1, GL_FALSE, value.m);
}

void ShaderProgram::Release()
{
    uniformLocations.clear();
    if (programId) glDeleteProgram(programId);
    // Zero makes a repeated Release harmless.
    programId = 0;
}
