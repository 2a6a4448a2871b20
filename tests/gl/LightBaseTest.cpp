// The lights' uploads into the linked lighting program on a real GL context (Xvfb, Mesa's
// software renderer), read back with glGetUniform: each light writes the entry of the index
// it is given, positions and directions in view space, cone angles as cosines, and an
// inactive light black colours with active 0 but its shape as usual.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_LightDirectional.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_LightSpot.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
// Runs each test on a fresh fixture: SetUp opens a window and its GL context, starts the renderer
// and puts the lighting program in use, and TearDown undoes this. A test builds a light from JSON
// with Light, uploads it to a chosen array entry through the shared view matrix, then reads the
// uniforms back by name with Floats, Float and Int. Expected positions and directions go through
// the same view, so both sides are compared in view space. A fatal failure in SetUp skips the test
// body.
class LightBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        InstallComponentPools(objects);
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
        // glUniform calls write to the program in use, so the lighting program has to be current
        // before a test uploads.
        glUseProgram(Program().programId);
        // The eye is off the origin and looks along no axis, so view space differs from world
        // space in both place and rotation. A light sent in world space would fail the
        // comparisons.
        view = LookAtMatrix(Vec3(10, 5, -3), Vec3(0, 0, 0), Vec3(0, 1, 0));
    }
    void TearDown() override
    {
        // GL puts off deleting a program while it is in use, so it is unbound before the renderer
        // lets go.
        glUseProgram(0);
        renderer.ReleaseGraphics();
    }

    ShaderProgram& Program() { return renderer.Program(ShaderSlot::Lighting); }

    // A light of class T on a new object with a transform at position; the object is active.
    template <typename T>
    T& Light(const std::string& config, const Vec3& position = Vec3())
    {
        // The transform goes on before the light, and Load and Initialize are called by hand in
        // that order. An empty config passes a null Json value, which leaves the light on its
        // defaults.
        const int object = objects.CreateObject("Light", "", "", "", "");
        objects.GetComponent<C_Transform>(objects.AddComponent(object, CT_Transform, Json::Value(), Json::Value()))
            ->position = position;
        const Json::Value settings = config.empty() ? Json::Value() : ParseJson(config);
        T& light = *objects.GetComponent<T>(objects.AddComponent(object, T::kType, settings, settings));
        light.Load();
        light.Initialize();
        return light;
    }

    std::vector<float> Floats(const std::string& name, int count)
    {
        const GLint location = glGetUniformLocation(Program().programId, name.c_str());
        EXPECT_GE(location, 0) << name;
        // glGetUniformfv writes as many floats as the uniform has components, so there is room for
        // a vec4 whatever count asks for; a matrix would overrun it. The -99 stays when the name
        // has no location, so the value check fails too.
        std::vector<float> out(4, -99.0f);
        if (location >= 0) glGetUniformfv(Program().programId, location, out.data());
        out.resize(static_cast<size_t>(count));
        return out;
    }
    void ExpectVec3(const std::string& name, const Vec3& expected)
    {
        const std::vector<float> v = Floats(name, 3);
        ExpectVec3Near(Vec3(v[0], v[1], v[2]), expected);
    }
    float Float(const std::string& name) { return Floats(name, 1)[0]; }
    int Int(const std::string& name)
    {
        // A location of -1 makes glGetUniformiv raise an error and write nothing, so -99 comes
        // back, which matches neither 0 nor 1.
        GLint out = -99;
        glGetUniformiv(Program().programId, glGetUniformLocation(Program().programId, name.c_str()), &out);
        return out;
    }

    // Members are destroyed in reverse order, so the window, declared first, outlives the renderer
    // and the objects.
    GlWindow gl{16, 16};
    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
    Mat4 view;
};
} // namespace

TEST_F(LightBaseTest, PointLightWritesItsEntryInViewSpace)
{
    // c1 is left out on purpose of the config, so the 0.005 expected below is the light's default.
    C_LightPoint& point = Light<C_LightPoint>(R"({"ambient": [0.1, 0.2, 0.3], "diffuse": [1, 0.5, 0.25],
        "specular": [0, 1, 0], "c0": 1, "c2": 0.125})",
                                              Vec3(2, 3, 4));
    point.UploadUniforms(Program(), 2, view);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Int("PointLights[2].base.active"), 1);
    ExpectVec3("PointLights[2].position", view.TransformPoint(Vec3(2, 3, 4)));
    ExpectVec3("PointLights[2].base.ambient", Vec3(0.1f, 0.2f, 0.3f));
    ExpectVec3("PointLights[2].base.diffuse", Vec3(1, 0.5f, 0.25f));
    ExpectVec3("PointLights[2].base.specular", Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(Float("PointLights[2].atten.c0"), 1.0f);
    EXPECT_FLOAT_EQ(Float("PointLights[2].atten.c1"), 0.005f);
    EXPECT_FLOAT_EQ(Float("PointLights[2].atten.c2"), 0.125f);
    // Only the entry it was given.
    EXPECT_EQ(Int("PointLights[0].base.active"), 0);
    // Uniforms are zero after linking, so a colour here would mean the upload strayed from entry
    // 2.
    ExpectVec3("PointLights[0].base.diffuse", Vec3());

    // Inactive: active 0 and black, the position and attenuation as usual.
    point.Owner()->active = false;
    // This goes to the same entry, which still holds the lit values, so black has to be written
    // over them.
    point.UploadUniforms(Program(), 2, view);
    EXPECT_EQ(Int("PointLights[2].base.active"), 0);
    for (const char* colour : {"ambient", "diffuse", "specular"})
        ExpectVec3(std::string("PointLights[2].base.") + colour, Vec3());
    ExpectVec3("PointLights[2].position", view.TransformPoint(Vec3(2, 3, 4)));
    EXPECT_FLOAT_EQ(Float("PointLights[2].atten.c2"), 0.125f);
}

TEST_F(LightBaseTest, SpotLightSendsItsConeAsCosines)
{
    // The direction has length 3 and is expected back as (0, 0, 3) / 3 = (0, 0, 1) before the view
    // turns it.
    C_LightSpot& spot = Light<C_LightSpot>(R"({"direction": [0, 0, 3], "falloff": 4})", Vec3(-1, 0, 1));
    spot.Update(0.016f);
    spot.UploadUniforms(Program(), 1, view);
    EXPECT_EQ(Int("SpotLights[1].base.active"), 1);
    ExpectVec3("SpotLights[1].position", view.TransformPoint(Vec3(-1, 0, 1)));
    ExpectVec3("SpotLights[1].direction", view.TransformDirection(Vec3(0, 0, 1)));
    ExpectVec3("SpotLights[1].base.diffuse", Vec3(0.5f, 0.5f, 0.5f));
    // The config gives no angles, so these are the defaults: cos 5° is about 0.996, and the outer
    // √3/2, about 0.866, is cos 30°.
    EXPECT_FLOAT_EQ(Float("SpotLights[1].innerangle"), static_cast<float>(std::cos(5.0 * M_PI / 180.0)));
    EXPECT_FLOAT_EQ(Float("SpotLights[1].outerangle"), static_cast<float>(std::sqrt(3.0) / 2.0));
    EXPECT_FLOAT_EQ(Float("SpotLights[1].falloff"), 4.0f);
    EXPECT_FLOAT_EQ(Float("SpotLights[1].atten.c0"), 0.0f);
    EXPECT_FLOAT_EQ(Float("SpotLights[1].atten.c1"), 0.0025f);
}

TEST_F(LightBaseTest, DirectionalLightSendsTheViewImageOfItsUnitDirection)
{
    struct Case
    {
        const char* config;
        Vec3 world;
    };
    // (0, 2, 0) has length 2 and becomes (0, 1, 0). A zero direction has no unit form and must
    // stay zero, where dividing by its length would give NaN.
    const Case cases[] = {{R"({"direction": [0, 2, 0]})", Vec3(0, 1, 0)}, {R"({"direction": [0, 0, 0]})", Vec3()}};
    for (const Case& c : cases)
    {
        C_LightDirectional& sun = Light<C_LightDirectional>(c.config);
        sun.Update(0.016f);
        // Both cases write entry 3, so the second must replace the first one's direction with
        // zeros.
        sun.UploadUniforms(Program(), 3, view);
        EXPECT_EQ(Int("DirectionalLights[3].base.active"), 1) << c.config;
        ExpectVec3("DirectionalLights[3].direction", view.TransformDirection(c.world));
        ExpectVec3("DirectionalLights[3].base.specular", Vec3(0.5f, 0.5f, 0.5f));
    }
}

TEST_F(LightBaseTest, AnEntryBeyondTheArraysSetsNothing)
{
    C_LightPoint& point = Light<C_LightPoint>("");
    point.UploadUniforms(Program(), 1000, view);
    Light<C_LightSpot>("").UploadUniforms(Program(), 1000, view);
    Light<C_LightDirectional>("").UploadUniforms(Program(), 1000, view);
    // GL ignores a glUniform call at location -1 without raising an error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Program().GetUniformLocation("PointLights[1000].base.active"), -1);
}
