#pragma once
// ShaderProgram: one GLSL program built from a vertex and a fragment file of the shader
// folder, with its own cache of uniform locations.
// - Load builds and links on the main thread with the context current. A file that cannot
//   be read gives an empty source. A shader that does not compile writes its file name and
//   the driver's log to stderr; a program that does not link prints the two file names and
//   the driver's log, and is kept, so every lookup on it then gives -1.
// - GetUniformLocation asks GL once per name and keeps the answer, -1 included; it never
//   binds a program and never changes the bound one.
// - Release deletes the GL program and empties the cache; a later Load builds afresh.
#include <string>
#include <unordered_map>

#include "core/MathTypes.h"
#include "graphics/UniformLookup.h"

// The renderer's six programs, by their index in its program list.
enum class ShaderSlot : int
{
    Geometry = 0,
    Alpha = 1,
    Bloom = 2,
    Lighting = 3,
    Billboard = 4,
    PostProcess = 5,
};
constexpr int SHADER_SLOT_COUNT = 6;

// The vertex and fragment file of a slot's program.
struct ShaderFiles
{
    const char* vertex;
    const char* fragment;
};
ShaderFiles ShaderFilesOf(ShaderSlot slot);

class ShaderProgram final : public UniformLookup
{
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Builds the program from two files of the shader folder; defines (whole "#define" lines)
    // go into the fragment source after its version line.
    void Load(const std::string& vertexFile, const std::string& fragmentFile, const std::string& defines = "");
    int GetUniformLocation(const std::string& name) override;
    // Values at the name's location in this program, which the caller has bound; a name
    // the program lacks sets nothing. Matrices go column-major, as Mat4 holds them.
    void SetVec2(const std::string& name, float x, float y);
    void SetVec3(const std::string& name, const Vec3& value);
    void SetVec4(const std::string& name, float x, float y, float z, float w);
    void SetFloat(const std::string& name, float value);
    void SetInt(const std::string& name, int value);
    void SetMat4(const std::string& name, const Mat4& value);
    void Release();

    unsigned programId = 0; // GL program, 0 until built

private:
    std::unordered_map<std::string, int> uniformLocations; // Name to location, -1 included
};
