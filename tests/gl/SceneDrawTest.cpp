// Models on a real GL context (Xvfb, Mesa's software renderer): the vertex layout, the
// triangle fraction read back from the index buffers, the menu variants' own buffers, and
// draws of exactly what the index buffers hold.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "GlTestProgram.h"
#include "GlWindow.h"
#include "TestSupport.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "platform/Files.h"

namespace
{
// A strip of 7 triangles, then a mesh of 4 (two quads).
constexpr const char* STRIP_AND_QUADS =
    "o strip\n"
    "v 0 0 0\nv 0 1 0\nv 1 0 0\nv 1 1 0\nv 2 0 0\nv 2 1 0\nv 3 0 0\nv 3 1 0\nv 4 0 0\n"
    "vt 0 0\n"
    "f 1/1 3/1 2/1\nf 2/1 3/1 4/1\nf 3/1 5/1 4/1\nf 4/1 5/1 6/1\n"
    "f 5/1 7/1 6/1\nf 6/1 7/1 8/1\nf 7/1 9/1 8/1\n"
    "o quads\n"
    "v 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nv 2 0 1\nv 2 1 1\n"
    "vt 0 0\n"
    "f 10/2 11/2 12/2 13/2\nf 11/2 14/2 15/2 12/2\n";

// A white program that fills the window with a model's x-y square from -0.5 to 0.5.
constexpr const char* FILL_VS = "#version 130\nin vec3 position;\n"
                                "void main() { gl_Position = vec4(position.xy * 2.0, 0.0, 1.0); }\n";
constexpr const char* FILL_FS = "#version 130\nvoid main() { gl_FragColor = vec4(1.0); }\n";

// Fixture that holds the window, the renderer and the scenes a test loads. Members are destroyed
// in reverse order of declaration, so the scenes and the renderer go before the window that owns
// their context.
class SceneDrawTest : public ::testing::Test
{
protected:
    // The context has to be open before InitGraphics makes GL calls. A failed ASSERT here skips
    // the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
        root = MakeTempFolder("scenegl") + "/";
        Files::CreateFolders(root + "models");
        // Each temporary stream is destroyed at the end of its statement, which flushes and closes
        // the file before a scene loads it.
        std::ofstream(root + "models/strip.obj") << STRIP_AND_QUADS;
        std::ofstream(root + "models/Menu.obj") << STRIP_AND_QUADS;
    }
    void TearDown() override
    {
        // The GL objects are released while the context is still open, the scenes' buffers first
        // and then the renderer's own.
        for (auto& scene : scenes) scene->ReleaseGpu();
        renderer.ReleaseGraphics();
    }

    // The reference stays valid when a later call grows the vector, because the vector holds
    // pointers and the Scene itself does not move.
    Scene& LoadAndUpload(const std::string& name, const std::string& from)
    {
        scenes.push_back(std::make_unique<Scene>(name));
        scenes.back()->Load(from);
        scenes.back()->Upload();
        return *scenes.back();
    }

    // Triangles in a sub-mesh's index buffer, from the buffer's size in GL.
    static size_t BufferTriangles(const SubMesh& sub)
    {
        // The element array binding is part of the vertex array's state, so binding the vertex
        // array selects this sub-mesh's index buffer. It stays bound on return, which
        // BufferContents relies on.
        glBindVertexArray(sub.vertexArray);
        // If the query writes nothing, -1 becomes a huge unsigned count below and cannot pass for
        // an empty buffer.
        GLint bytes = -1;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        EXPECT_EQ(bytes % sizeof(SceneTriangle), 0u);
        return static_cast<size_t>(bytes) / sizeof(SceneTriangle);
    }

    static std::vector<SceneTriangle> BufferContents(const SubMesh& sub)
    {
        // The BufferTriangles call sizes the vector and also leaves the right index buffer bound
        // for the read that follows.
        std::vector<SceneTriangle> contents(BufferTriangles(sub));
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(contents.size() * sizeof(SceneTriangle)),
                           contents.data());
        return contents;
    }

    GlWindow gl{64, 64};
    Renderer renderer;
    std::string root;
    std::vector<std::unique_ptr<Scene>> scenes;
};

// Corners are compared in order, so the same triangle starting from another corner counts as
// different.
bool SameTriangle(const SceneTriangle& a, const SceneTriangle& b)
{
    return a.i0 == b.i0 && a.i1 == b.i1 && a.i2 == b.i2;
}

// The caller owns the program and has to delete it.
GLuint FillProgram() { return LinkPositionProgram(FILL_VS, FILL_FS); }

// Whether the centre pixel of the back buffer is lit after clearing and drawing the model.
bool DrawsCentre(const Scene& scene)
{
    glClearColor(0, 0, 0, 1);
    // Depth is cleared too: the fill program puts all its fragments at one depth, so with a strict
    // depth test a second draw would fail against the first.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.Draw();
    glFinish();
    // Starts at zero, so a read that fails counts as unlit.
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] > 128;
}
} // namespace

TEST_F(SceneDrawTest, VertexAttributesPointAtTheirFields)
{
    const Scene& scene = LoadAndUpload("strip.obj", root);
    struct Attribute
    {
        GLuint location;
        GLint components;
        uintptr_t offset;
    };
    // Locations do not follow memory order: location 2 sits at 12, before location 1 at 24. In
    // floats of 4 bytes the fields run 0-12, 12-24, 24-32, 32-44 and 44-56, which leaves no gap
    // and gives the stride of 56 checked below.
    const Attribute attributes[] = {{0, 3, 0}, {1, 2, 24}, {2, 3, 12}, {3, 3, 32}, {4, 3, 44}};
    glBindVertexArray(scene.subMeshes[1].vertexArray);
    for (const Attribute& a : attributes)
    {
        SCOPED_TRACE(a.location);
        GLint value = 0;
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, a.components);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 56);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, GL_FLOAT);
        // With a vertex buffer attached, GL returns the byte offset into it in the form of a
        // pointer.
        void* pointer = nullptr;
        glGetVertexAttribPointerv(a.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), a.offset);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneDrawTest, TriangleFractionFillsEachIndexBuffer)
{
    Scene& scene = LoadAndUpload("strip.obj", root);
    ASSERT_EQ(scene.subMeshes.size(), 2u);
    ASSERT_EQ(scene.subMeshes[0].triangles.size(), 7u);
    ASSERT_EQ(scene.subMeshes[1].triangles.size(), 4u);
    struct Case
    {
        float fraction;
        size_t strip; // Triangles in the 7-triangle buffer afterwards
        size_t quads; // and in the 4-triangle one
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The count is rounded down per buffer: 0.5 gives 3.5 and 2, so 3 and 2; 0.99 gives 6.93 and
    // 3.96, so 6 and 3. Values below 0 or above 1, NaN and infinity give the whole list, while 0
    // itself empties the buffer.
    const Case cases[] = {{0.0f, 0, 0}, {0.5f, 3, 2},  {0.99f, 6, 3}, {1.0f, 7, 4},
                          {2.0f, 7, 4}, {-0.1f, 7, 4}, {nan, 7, 4},   {inf, 7, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        // 0.25 leaves one triangle in each buffer (1.75 and 1 rounded down), a count that no case
        // below expects.
        scene.SetTriangleFraction(0.25f); // A partial buffer before, so a restore shows
        scene.SetTriangleFraction(c.fraction);
        EXPECT_EQ(BufferTriangles(scene.subMeshes[0]), c.strip);
        EXPECT_EQ(BufferTriangles(scene.subMeshes[1]), c.quads);
        for (const SubMesh& sub : scene.subMeshes)
        {
            for (const SceneTriangle& t : BufferContents(sub))
            {
                // Only membership in the sub-mesh's own list is checked, so which triangles a
                // fraction keeps is left open, but one from the other sub-mesh would fail.
                const auto own = std::find_if(sub.triangles.begin(), sub.triangles.end(),
                                              [&](const SceneTriangle& o) { return SameTriangle(o, t); });
                EXPECT_NE(own, sub.triangles.end());
            }
        }
        EXPECT_EQ(scene.subMeshes[0].triangles.size(), 7u); // The CPU lists stay
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneDrawTest, MenuVariantsKeepBuffersOfTheirOwn)
{
    // SetUp writes only Menu.obj, so both numbered names have to resolve to that file for the
    // counts below to hold.
    Scene& first = LoadAndUpload("Menu1.obj", root);
    const Scene& second = LoadAndUpload("Menu2.obj", root);
    EXPECT_NE(first.subMeshes[0].indexBuffer, second.subMeshes[0].indexBuffer);
    // Emptying the first variant would also empty the second if they shared an index buffer.
    first.SetTriangleFraction(0.0f);
    EXPECT_EQ(BufferTriangles(first.subMeshes[0]), 0u);
    EXPECT_EQ(BufferTriangles(second.subMeshes[0]), 7u);
    EXPECT_EQ(BufferTriangles(second.subMeshes[1]), 4u);
}

TEST_F(SceneDrawTest, DrawsExactlyWhatTheIndexBuffersHold)
{
    const GLuint program = FillProgram();
    // Stays in use for all the draws below, since DrawsCentre selects no program itself.
    glUseProgram(program);
    Scene& quad = LoadAndUpload("quad.obj", std::string(CALDRUNE_SOURCE_DIR) + "/assets/");
    EXPECT_TRUE(DrawsCentre(quad));
    quad.SetTriangleFraction(0.0f);
    EXPECT_FALSE(DrawsCentre(quad));
    quad.SetTriangleFraction(1.0f);
    EXPECT_TRUE(DrawsCentre(quad));

    // A missing model uploads and draws nothing, and a second upload is a no-op.
    Scene& missing = LoadAndUpload("missing.obj", root);
    // The flag is set even when there was nothing to upload.
    EXPECT_TRUE(missing.uploaded);
    missing.Upload();
    missing.SetTriangleFraction(0.5f);
    EXPECT_FALSE(DrawsCentre(missing));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // A program still in use would only be marked for deletion, so it is unbound first.
    glUseProgram(0);
    glDeleteProgram(program);
}
