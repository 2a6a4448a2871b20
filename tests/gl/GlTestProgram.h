#pragma once
// What the texture and font GL tests draw with: GL entry points loaded once, a small program
// with the alpha program's uniform interface (the texture cell, the material samplers, colour,
// alpha and the two switches, the quad's matrix), a unit quad like "quad.obj" and an RGBA
// framebuffer to read pixels back from. The program samples its diffuse texture at
// framePos + uv * frameSize and writes colour * texel.rgb * texel.a with alpha texel.a * alpha.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/UniformLookup.h"

inline bool LoadGlEntryPoints()
{
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    return status == GLEW_OK || status == GLEW_ERROR_NO_GLX_DISPLAY;
}

// A program of a vertex and a fragment source with "position" at attribute 0, linked.
inline GLuint LinkPositionProgram(const char* vertex, const char* fragment)
{
    const GLuint program = glCreateProgram();
    for (const auto& [kind, text] : {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, {GL_FRAGMENT_SHADER, fragment}})
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    return program;
}

class GlTestProgram : public UniformLookup
{
public:
    GlTestProgram()
    {
        const GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX);
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT);
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glBindAttribLocation(id, 0, "position");
        glBindAttribLocation(id, 1, "uv");
        glLinkProgram(id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        glUseProgram(id);

        // Centred unit square in x-y, uv (0, 0) at its bottom-left, two counter-clockwise triangles.
        const float quad[] = {-0.5f, -0.5f, 0, 0, 0.5f, -0.5f, 1, 0, 0.5f,  0.5f, 1, 1,
                              -0.5f, -0.5f, 0, 0, 0.5f, 0.5f,  1, 1, -0.5f, 0.5f, 0, 1};
        glGenBuffers(1, &quadBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    }
    ~GlTestProgram()
    {
        glUseProgram(0);
        glDeleteBuffers(1, &quadBuffer);
        glDeleteProgram(id);
    }
    GlTestProgram(const GlTestProgram&) = delete;
    GlTestProgram& operator=(const GlTestProgram&) = delete;

    int GetUniformLocation(const std::string& name) override { return glGetUniformLocation(id, name.c_str()); }

    void DrawQuad()
    {
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }

    std::vector<float> Floats(const std::string& name, int count)
    {
        std::vector<float> values(count, -999.0f);
        glGetUniformfv(id, GetUniformLocation(name), values.data());
        return values;
    }

    int Int(const std::string& name)
    {
        GLint value = -999;
        glGetUniformiv(id, GetUniformLocation(name), &value);
        return value;
    }

    GLuint id = 0;

private:
    static constexpr const char* VERTEX = R"(#version 130
in vec2 position;
in vec2 uv;
uniform mat4 modelViewProjMat;
uniform vec2 framePos;
uniform vec2 frameSize;
out vec2 texCoord;
void main()
{
    texCoord = framePos + uv * frameSize;
    gl_Position = modelViewProjMat * vec4(position, 0.0, 1.0);
})";
    static constexpr const char* FRAGMENT = R"(#version 130
in vec2 texCoord;
uniform sampler2D diffuseTexture;
uniform sampler2D normalTexture;
uniform vec3 color;
uniform float alpha;
uniform int noTexture;
uniform int noCorrection;
out vec4 fragColor;
void main()
{
    vec4 texel = noTexture == 1 ? vec4(1.0) : texture(diffuseTexture, texCoord);
    float normal = noCorrection == 1 ? 1.0 : texture(normalTexture, texCoord).r;
    fragColor = vec4(color * texel.rgb * texel.a * normal, texel.a * alpha);
})";

    static GLuint Compile(GLenum kind, const char* source)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        EXPECT_EQ(compiled, GL_TRUE);
        return shader;
    }

    GLuint quadBuffer = 0;
};

// An RGBA framebuffer of its own, bound with its viewport while it lives.
class GlTarget
{
public:
    GlTarget(int width_, int height_) : width(width_), height(height_)
    {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glBindTexture(GL_TEXTURE_2D, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~GlTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
    }
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    // Rows bottom first, as GL reads them.
    std::vector<unsigned char> Pixels() const
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    int width, height;
    GLuint colour = 0;
    GLuint framebuffer = 0;
};
