// The G-buffer on a real context (Xvfb, Mesa's software renderer): every framebuffer
// complete with the targets' formats and sizes read back, a refused format falling back to
// four float channels with its line, and a re-creation after a release.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "GlTestProgram.h"
#include "GlWindow.h"
#include "core/Console.h"
#include "graphics/GBuffer.h"

namespace
{
// Both sides divide evenly by 4, so the quarter-size bloom targets come out at exactly 16 x 9 and
// the table needs no rounding rule.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 36;

struct Expected
{
    GBufferTarget target;
    GLint format;
    int width, height;
};

// The unsized GL_RGBA rows are compared through SameFormat, since the driver chooses the sized
// form; the sized rows must read back exactly.
const Expected TARGETS[] = {
    {GBUFFER_DIFFUSE, GL_RGB16F, WIDTH, HEIGHT},
    {GBUFFER_VIEW_DEPTH, GL_R32F, WIDTH, HEIGHT},
    {GBUFFER_NORMAL, GL_RGBA16F, WIDTH, HEIGHT},
    {GBUFFER_EMISSIVE, GL_RGBA16F, WIDTH, HEIGHT},
    {GBUFFER_MOTION, GL_RG16F, WIDTH, HEIGHT},
    {GBUFFER_ALPHA, GL_RGBA, WIDTH, HEIGHT},
    {GBUFFER_DISTORTION, GL_RGBA, WIDTH, HEIGHT},
    {GBUFFER_BLOOM0, GL_RGB16F, WIDTH / 4, HEIGHT / 4},
    {GBUFFER_BLOOM1, GL_RGB16F, WIDTH / 4, HEIGHT / 4},
    {GBUFFER_LIGHTING, GL_RGBA, WIDTH, HEIGHT},
    {GBUFFER_DEPTH, GL_DEPTH32F_STENCIL8, WIDTH, HEIGHT},
};

// The value starts at -1, which is no format or size, so a query that fails and writes nothing
// cannot pass for a match. Texture unit state is left with no 2D texture bound.
GLint Level0(GLuint texture, GLenum parameter)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// An unsized RGBA request may read back as its sized form.
bool SameFormat(GLint got, GLint wanted) { return got == wanted || (wanted == GL_RGBA && got == GL_RGBA8); }

GLenum Status(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return status;
}

// The window is declared before the buffer, so it is destroyed after it and the context outlives
// the buffer.
class GBufferGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The entry points load through the current context, so the window has to open first.
        ASSERT_TRUE(gl.Open());
        ASSERT_TRUE(LoadGlEntryPoints());
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    // This runs even when an assertion in SetUp fails. The buffer's GL names are released here
    // while the window still holds its context, and the sink is cleared because its lambda
    // captures this fixture.
    void TearDown() override
    {
        buffer.Release();
        Console::SetSink({});
    }

    void ExpectComplete()
    {
        const GLuint framebuffers[] = {buffer.geometryFramebuffer, buffer.lightingFramebuffer,
                                       buffer.bloomFramebuffers[0], buffer.bloomFramebuffers[1]};
        for (GLuint framebuffer : framebuffers)
        {
            // Zero is checked apart from the status: it names the window's own framebuffer, which
            // could report complete although nothing was created.
            EXPECT_NE(framebuffer, 0u);
            EXPECT_EQ(Status(framebuffer), GLenum(GL_FRAMEBUFFER_COMPLETE));
        }
    }

    GlWindow gl{WIDTH, HEIGHT};
    GBuffer buffer;
    std::vector<std::string> lines;
};
} // namespace

TEST_F(GBufferGl, FourCompleteFramebuffersWithTheTargetsFormats)
{
    buffer.Create(WIDTH, HEIGHT);
    ExpectComplete();
    for (const Expected& e : TARGETS)
    {
        const GLuint texture = buffer.Texture(e.target);
        EXPECT_TRUE(SameFormat(Level0(texture, GL_TEXTURE_INTERNAL_FORMAT), e.format)) << e.target;
        EXPECT_EQ(Level0(texture, GL_TEXTURE_WIDTH), e.width) << e.target;
        EXPECT_EQ(Level0(texture, GL_TEXTURE_HEIGHT), e.height) << e.target;
    }
    // All seven colour attachments of the geometry framebuffer hold their targets.
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.geometryFramebuffer);
    for (int c = 0; c < 7; ++c)
    {
        GLint name = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + c,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        // The cast pairs attachment c with the target of value c, so the first seven enum values
        // must keep the order of the attachments: attachment 3 has to hold the target whose value
        // is 3.
        EXPECT_EQ(static_cast<GLuint>(name), buffer.Texture(static_cast<GBufferTarget>(c)));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A fallback writes a console line, so an empty list shows that no target's format was
    // replaced.
    EXPECT_EQ(lines, std::vector<std::string>{});
    // GL keeps an error recorded until it is read, so this covers the queries above as well as the
    // creation.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GBufferGl, RefusedFormatFallsBackToFourFloatChannels)
{
    // The hook is set before Create so that it applies while the targets are made. One refused
    // target is 32-bit float and the other 16-bit, which shows that the fallback keeps the
    // precision: GL_R32F becomes GL_RGBA32F, GL_RGB16F becomes GL_RGBA16F.
    buffer.refuseFormat = [](GBufferTarget t) { return t == GBUFFER_VIEW_DEPTH || t == GBUFFER_BLOOM1; };
    buffer.Create(WIDTH, HEIGHT);
    ExpectComplete();
    EXPECT_EQ(Level0(buffer.Texture(GBUFFER_VIEW_DEPTH), GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA32F);
    EXPECT_EQ(Level0(buffer.Texture(GBUFFER_BLOOM1), GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA16F);
    EXPECT_EQ(buffer.InternalFormat(GBUFFER_VIEW_DEPTH), GL_RGBA32F);
    // A target that was not refused keeps its own format beside the two replaced ones.
    EXPECT_EQ(Level0(buffer.Texture(GBUFFER_MOTION), GL_TEXTURE_INTERNAL_FORMAT), GL_RG16F);
    EXPECT_EQ(lines, (std::vector<std::string>{"GBuffer : view depth target cannot be rendered to, using GL_RGBA32F",
                                               "GBuffer : bloom 1 target cannot be rendered to, using GL_RGBA16F"}));
}

TEST_F(GBufferGl, ReleaseThenCreateBuildsAfreshAtTheNewSize)
{
    buffer.Create(WIDTH, HEIGHT);
    buffer.Release();
    EXPECT_FALSE(buffer.Exists());
    EXPECT_EQ(buffer.Texture(GBUFFER_LIGHTING), 0u);
    // Releasing an already empty buffer must leave it fit for the next Create.
    buffer.Release();
    // A new size with different proportions shows that nothing is kept from the first creation:
    // bloom becomes 40 / 4 = 10 by 20 / 4 = 5, not 16 by 9.
    buffer.Create(40, 20);
    ExpectComplete();
    EXPECT_EQ(Level0(buffer.Texture(GBUFFER_LIGHTING), GL_TEXTURE_WIDTH), 40);
    EXPECT_EQ(Level0(buffer.Texture(GBUFFER_BLOOM0), GL_TEXTURE_WIDTH), 10);
    EXPECT_EQ(Level0(buffer.Texture(GBUFFER_BLOOM0), GL_TEXTURE_HEIGHT), 5);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}
