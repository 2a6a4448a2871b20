// The six shader programs built from the asset tree's files on a real GL context (Xvfb,
// Mesa's software renderer): every one links and has the uniforms the draws and passes set;
// lookups are cached per program and never change the bound program; a file that does not
// compile names itself and the driver's log.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <fstream>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "TestSupport.h"
#include "core/Console.h"
#include "graphics/Renderer.h"
#include "graphics/ShaderProgram.h"
#include "level/LevelManager.h"

namespace
{
struct ProgramInterface
{
    ShaderSlot slot;
    std::vector<std::string> uniforms; // Each must be active: a typo in a file shows here
};

// What the draws and passes set, per program (the lights' arrays by their first entry).
const std::vector<ProgramInterface> INTERFACES = {
    {ShaderSlot::Geometry,
     {"projMat", "modelViewMat", "normalMat", "prevMat", "offset", "diffuseColor", "emissiveColor", "shininess",
      "noBlur", "noDiffuse", "noEmissive", "noNormal", "diffuseTexture", "emissiveTexture", "normalTexture", "framePos",
      "frameSize"}},
    {ShaderSlot::Alpha,
     {"noCorrection", "noTexture", "color", "alpha", "modelViewProjMat", "diffuseTexture", "framePos", "frameSize"}},
    {ShaderSlot::Bloom, {"image", "horizontal", "framePos", "frameSize", "modelViewProjMat"}},
    {ShaderSlot::Lighting,
     {"texDiffuse",
      "texViewDepth",
      "texNormal",
      "texEmissive",
      "projectionXY",
      "projectionW",
      "BRDF",
      "noFog",
      "fogColor",
      "fogFar",
      "fogNear",
      "framePos",
      "frameSize",
      "PointLightCount",
      "SpotLightCount",
      "DirectionalLightCount",
      "modelViewProjMat",
      "PointLights[0].base.active",
      "PointLights[0].base.ambient",
      "PointLights[0].base.diffuse",
      "PointLights[0].base.specular",
      "PointLights[0].position",
      "PointLights[0].atten.c0",
      "PointLights[0].atten.c1",
      "PointLights[0].atten.c2",
      "SpotLights[0].base.active",
      "SpotLights[0].position",
      "SpotLights[0].direction",
      "SpotLights[0].innerangle",
      "SpotLights[0].outerangle",
      "SpotLights[0].falloff",
      "SpotLights[0].atten.c2",
      "DirectionalLights[0].base.active",
      "DirectionalLights[0].direction",
      "DirectionalLights[0].base.specular"}},
    {ShaderSlot::Billboard,
     {"screensize", "viewProjMat", "camRight", "camUp", "noCorrection", "position", "size", "fixedscale", "color",
      "alpha", "sinr", "cosr", "noTexture", "diffuseTexture", "framePos", "frameSize"}},
    // "outBlack" is read only by the slot's twin for flashes, which lift it above 0.
    {ShaderSlot::PostProcess,
     {"texRamp", "texLensstar", "texEmissive", "texMotion", "texAlpha", "texDistort", "texBloom", "texLighting",
      "rampValue", "inBlack", "inWhite", "inGamma", "outWhite", "framePos", "frameSize", "modelViewProjMat"}},
};

class ShaderProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
    }
    void TearDown() override
    {
        renderer.ReleaseGraphics();
        Console::SetSink({});
    }

    GlWindow gl{64, 64};
    LevelManager levels;
    std::vector<std::string> lines;
    Renderer renderer;
};
} // namespace

TEST_F(ShaderProgramTest, EverySlotLinksWithItsWholeInterface)
{
    EXPECT_EQ(lines, std::vector<std::string>{});
    for (const ProgramInterface& entry : INTERFACES)
    {
        ShaderProgram& program = renderer.Program(entry.slot);
        ASSERT_NE(program.programId, 0u);
        GLint linked = GL_FALSE;
        glGetProgramiv(program.programId, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << static_cast<int>(entry.slot);
        for (const std::string& name : entry.uniforms)
            EXPECT_GE(program.GetUniformLocation(name), 0) << static_cast<int>(entry.slot) << " " << name;
    }
    // The files of the slots, as the frame expects them.
    EXPECT_STREQ(ShaderFilesOf(ShaderSlot::Billboard).vertex, "billboard.vs");
    EXPECT_STREQ(ShaderFilesOf(ShaderSlot::Billboard).fragment, "alpha.fs");
    EXPECT_STREQ(ShaderFilesOf(ShaderSlot::Lighting).fragment, "lighting.fs");
}

TEST_F(ShaderProgramTest, UndeclaredNameIsMinusOneCachedAndLeavesTheBoundProgram)
{
    ShaderProgram& alpha = renderer.Program(ShaderSlot::Alpha);
    ShaderProgram& bloom = renderer.Program(ShaderSlot::Bloom);
    glUseProgram(bloom.programId);
    EXPECT_EQ(alpha.GetUniformLocation("image"), -1);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), bloom.programId);
    // Setting a value there changes nothing and raises no error.
    glUseProgram(alpha.programId);
    alpha.SetFloat("image", 3.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Cached: with the bloom program's id behind it, the alpha record still answers -1,
    // where a fresh lookup on that id finds the name.
    const unsigned alphaId = alpha.programId;
    alpha.programId = bloom.programId;
    EXPECT_EQ(alpha.GetUniformLocation("image"), -1);
    EXPECT_GE(glGetUniformLocation(bloom.programId, "image"), 0);
    alpha.programId = alphaId;
    glUseProgram(0);
}

TEST_F(ShaderProgramTest, EachProgramKeepsItsOwnCache)
{
    ShaderProgram& alpha = renderer.Program(ShaderSlot::Alpha);
    ShaderProgram& geometry = renderer.Program(ShaderSlot::Geometry);
    EXPECT_GE(alpha.GetUniformLocation("modelViewProjMat"), 0);
    EXPECT_EQ(geometry.GetUniformLocation("modelViewProjMat"), -1);
    for (const char* name : {"framePos", "frameSize", "diffuseTexture"})
    {
        EXPECT_EQ(alpha.GetUniformLocation(name), glGetUniformLocation(alpha.programId, name)) << name;
        EXPECT_EQ(geometry.GetUniformLocation(name), glGetUniformLocation(geometry.programId, name)) << name;
    }
}

TEST_F(ShaderProgramTest, BrokenFilesNameThemselvesAndTheDriversLog)
{
    const std::string root = MakeTempFolder("shaders");
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(system(("mkdir -p " + root + "/shaders").c_str()), 0);
    std::ofstream(root + "/shaders/broken.fs") << "#version 330\nvoid main() { undeclared = 1.0; }\n";
    levels.assetRoot = root + "/";
    lines.clear();
    ShaderProgram program;
    ::testing::internal::CaptureStderr();
    program.Load("missing.vs", "broken.fs");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("missing.vs\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("broken.fs\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("undeclared"), std::string::npos) << errors;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "missing.vs, broken.fs");
    EXPECT_FALSE(lines[1].empty());
    EXPECT_NE(program.programId, 0u);
    EXPECT_EQ(program.GetUniformLocation("anything"), -1);
    program.Release();
    EXPECT_EQ(program.programId, 0u);
}
