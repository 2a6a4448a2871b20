// The three lights' keys: which lifecycle step reads them, their defaults, wrong-typed and
// null values, the direction renormalised by Update, Serialize writing what is read, and the
// billboard a light shows itself as: scaled and tinted at Initialize, re-tinted by Update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_LightDirectional.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_LightSpot.h"

namespace
{
// Creates point, spot and directional lights from JSON and drives their lifecycle steps by hand,
// because the step that reads the keys differs by type: Load for the spot light, Initialize for
// the other two. Template helpers run the same billboard checks on each type. Console output
// gathers in the inherited list of lines, which shows whether a bad or missing key was reported.
class LightBaseTest : public HeadlessObjectsTest
{
protected:
    // An empty string becomes a null JSON value instead of being parsed, which gives the case of a
    // light without configuration. No lifecycle step runs here, so the light still has its
    // defaults on return.
    template <typename T>
    T& Light(const std::string& config)
    {
        const int object = om->CreateObject("Light", "", "", "", "");
        const Json::Value settings = config.empty() ? Json::Value() : ParseJson(config);
        om->AddComponent(object, T::kType, settings, settings);
        return *om->GetComponentOf<T>(object);
    }

    // The light's object gets a transform of scale 3 and, when asked, a billboard.
    template <typename T>
    T& LightWithSprite(const std::string& config, bool withBillboard)
    {
        T& light = Light<T>(config);
        const Json::Value transform = ParseJson(R"({"scale": [3, 3, 3]})");
        om->AddComponent(light.owner, CT_Transform, transform, transform);
        // Puts the scale of 3 in place before the light runs, so a later check can tell an
        // untouched scale from one the light replaced.
        om->GetComponentOf<C_Transform>(light.owner)->Load();
        if (withBillboard) om->AddComponent(light.owner, CT_Billboard, Json::Value(), Json::Value());
        // Only the spot light takes its keys here. Point and directional lights still hold
        // defaults on return, so callers must run Initialize before relying on the configured
        // values.
        light.Load();
        return light;
    }

    // Initialize ties the sprite to the configured diffuse; Update follows a later change
    // while the object is active.
    template <typename T>
    void ExpectBillboardTie()
    {
        T& light = LightWithSprite<T>(R"({"diffuse": [1, 0.5, 0.25]})", true);
        C_Transform& transform = *om->GetComponentOf<C_Transform>(light.owner);
        C_Billboard& sprite = *om->GetComponentOf<C_Billboard>(light.owner);
        light.Initialize();
        // The configured scale of 3 is replaced, not multiplied, and z becomes 0 for the flat
        // sprite.
        EXPECT_EQ(transform.scale, Vec3(50, 50, 0));
        EXPECT_EQ(sprite.color, Vec3(1, 0.5f, 0.25f));
        light.diffuse = Vec3(0, 1, 0);
        // A value that neither the configuration nor Initialize would give, so the check after
        // Update proves that only the colour is followed and the size is left alone.
        transform.scale = Vec3(7, 7, 7);
        light.Update(0.016f);
        EXPECT_EQ(sprite.color, Vec3(0, 1, 0));
        EXPECT_EQ(transform.scale, Vec3(7, 7, 7));

        // Without a billboard both steps must still run, and the transform keeps its scale of 3:
        // the resize depends on the sprite being there.
        T& bare = LightWithSprite<T>(R"({"diffuse": [1, 0, 0]})", false);
        bare.Initialize();
        bare.Update(0.016f);
        EXPECT_EQ(om->GetComponentOf<C_Transform>(bare.owner)->scale, Vec3(3, 3, 3));
    }
};

// One configuration serves all three types, and each light takes the keys it knows. The values
// differ from the defaults checked below, so a key that was not read shows up as its default.
constexpr const char* FULL = R"({"ambient": [0.1, 0.2, 0.3], "diffuse": [1, 0, 0], "specular": [0, 1, 0],
    "direction": [0, 0, -1], "innerangle": 10, "outerangle": 20, "falloff": 2, "c0": 1, "c1": 0.5, "c2": 0.25})";
} // namespace

TEST_F(LightBaseTest, DefaultsWithoutConfiguration)
{
    C_LightPoint& point = Light<C_LightPoint>("");
    point.Initialize();
    EXPECT_EQ(point.ambient, Vec3());
    EXPECT_EQ(point.diffuse, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(point.specular, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(point.c0, 0.0f);
    EXPECT_EQ(point.c1, 0.005f);
    EXPECT_EQ(point.c2, 0.0f);
    C_LightSpot& spot = Light<C_LightSpot>("");
    spot.Load();
    EXPECT_EQ(spot.direction, Vec3(1, 0, 0));
    EXPECT_EQ(spot.innerangle, 5.0f);
    EXPECT_EQ(spot.outerangle, 30.0f);
    EXPECT_EQ(spot.falloff, 1.0f);
    // Half the point light's default of 0.005, so the two types do not share one default for this
    // key.
    EXPECT_EQ(spot.c1, 0.0025f);
    C_LightDirectional& directional = Light<C_LightDirectional>("");
    directional.Initialize();
    EXPECT_EQ(directional.direction, Vec3(1, 0, 0));
    // A light without configuration is normal and must not be reported on the console.
    EXPECT_TRUE(lines.empty());
}

TEST_F(LightBaseTest, PointAndDirectionalReadInInitializeSpotInLoad)
{
    C_LightPoint& point = Light<C_LightPoint>(FULL);
    C_LightSpot& spot = Light<C_LightSpot>(FULL);
    C_LightDirectional& directional = Light<C_LightDirectional>(FULL);
    // Each light first gets the step that does not read its keys. Defaults must survive it, which
    // pins the reading to the other step.
    point.Load();
    directional.Load();
    EXPECT_EQ(point.diffuse, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(directional.direction, Vec3(1, 0, 0));
    spot.Initialize();
    EXPECT_EQ(spot.diffuse, Vec3(0.5f, 0.5f, 0.5f));

    point.Initialize();
    directional.Initialize();
    spot.Load();
    // The three colours belong to the shared base, so one loop covers them once each light has run
    // its reading step.
    for (LightBase* light : std::vector<LightBase*>{&point, &spot, &directional})
    {
        EXPECT_EQ(light->ambient, Vec3(0.1f, 0.2f, 0.3f));
        EXPECT_EQ(light->diffuse, Vec3(1, 0, 0));
        EXPECT_EQ(light->specular, Vec3(0, 1, 0));
    }
    EXPECT_EQ(point.c0, 1.0f);
    EXPECT_EQ(point.c1, 0.5f);
    EXPECT_EQ(point.c2, 0.25f);
    EXPECT_EQ(directional.direction, Vec3(0, 0, -1));
    EXPECT_EQ(spot.direction, Vec3(0, 0, -1));
    EXPECT_EQ(spot.innerangle, 10.0f);
    EXPECT_EQ(spot.outerangle, 20.0f);
    EXPECT_EQ(spot.falloff, 2.0f);
    EXPECT_EQ(spot.c2, 0.25f);

    // A level start restores point and directional lights over run-time changes; a spot
    // light keeps what it has.
    point.c1 = 0.9f;
    directional.diffuse = Vec3(0, 0, 1);
    spot.c1 = 0.9f;
    point.Initialize();
    directional.Initialize();
    spot.Initialize();
    EXPECT_EQ(point.c1, 0.5f);
    EXPECT_EQ(directional.diffuse, Vec3(1, 0, 0));
    EXPECT_EQ(spot.c1, 0.9f);
}

TEST_F(LightBaseTest, MissingNullAndWrongTypedKeysKeepTheValue)
{
    C_LightPoint& point = Light<C_LightPoint>(R"({"diffuse": null, "c1": "strong", "specular": 3, "c2": 0.5})");
    // Deliberately not the default 0.005: keeping 0.7 shows that a wrong-typed key leaves the
    // current value instead of resetting it.
    point.c1 = 0.7f;
    point.Initialize();
    EXPECT_EQ(point.diffuse, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(point.specular, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(point.c1, 0.7f);
    EXPECT_EQ(point.c2, 0.5f);
    // The null "diffuse" counts as missing and stays silent; only the two wrong-typed keys give a
    // line each.
    EXPECT_EQ(lines.size(), 2u); // "c1" and "specular"
}

TEST_F(LightBaseTest, UpdateRenormalisesTheDirectionAndLeavesZeroAlone)
{
    struct Case
    {
        Vec3 configured;
        Vec3 after;
    };
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The zero vector has no length to divide
    // by, so it must come back as zero, not NaN.
    const Case cases[] = {{Vec3(0, 2, 0), Vec3(0, 1, 0)}, {Vec3(3, 0, 4), Vec3(0.6f, 0, 0.8f)}, {Vec3(), Vec3()}};
    for (const Case& c : cases)
    {
        C_LightSpot& spot = Light<C_LightSpot>("");
        C_LightDirectional& directional = Light<C_LightDirectional>("");
        // Written straight to the fields with no Load or Initialize, so the result comes from
        // Update alone.
        spot.direction = directional.direction = c.configured;
        spot.Update(0.016f);
        directional.Update(0.016f);
        ExpectVec3Near(spot.direction, c.after);
        ExpectVec3Near(directional.direction, c.after);
    }
}

TEST_F(LightBaseTest, SerializeWritesWhatTheLightReads)
{
    C_LightSpot& spot = Light<C_LightSpot>(FULL);
    spot.Load();
    // Goes through text and back, so the written keys must have the names and types that Load
    // reads.
    C_LightSpot& copy = Light<C_LightSpot>(spot.Serialize(false).toStyledString());
    copy.Load();
    EXPECT_EQ(copy.Serialize(false), spot.Serialize(false));
    EXPECT_EQ(copy.ambient, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(copy.outerangle, 20.0f);
    // The ten keys of FULL, all of which a spot light uses.
    EXPECT_EQ(spot.Serialize(false).size(), 10u);

    C_LightPoint& point = Light<C_LightPoint>(FULL);
    point.Initialize();
    const Json::Value written = point.Serialize(false);
    // JsonCpp returns member names in sorted order, hence the alphabetical list. The direction,
    // angles and falloff in FULL are not carried over into a point light's output.
    EXPECT_EQ(written.getMemberNames(), (std::vector<std::string>{"ambient", "c0", "c1", "c2", "diffuse", "specular"}));
    C_LightDirectional& directional = Light<C_LightDirectional>(FULL);
    directional.Initialize();
    EXPECT_EQ(directional.Serialize(false).getMemberNames(),
              (std::vector<std::string>{"ambient", "diffuse", "direction", "specular"}));
}

TEST_F(LightBaseTest, ABillboardShowsTheLightsDiffuseColour)
{
    {
        // The braces limit each trace to its block, so a failure inside the shared template names
        // the light type being tested.
        SCOPED_TRACE("point");
        ExpectBillboardTie<C_LightPoint>();
    }
    {
        SCOPED_TRACE("spot");
        ExpectBillboardTie<C_LightSpot>();
    }
    {
        SCOPED_TRACE("directional");
        ExpectBillboardTie<C_LightDirectional>();
    }
    // Without configuration the sprite still takes the default diffuse.
    C_LightPoint& point = LightWithSprite<C_LightPoint>("", true);
    point.Initialize();
    EXPECT_EQ(om->GetComponentOf<C_Billboard>(point.owner)->color, Vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(LightBaseTest, UniformNamesFormatIntoTheSharedBuffer)
{
    char name[UNIFORM_NAME_SIZE];
    // The largest int gives the longest index: 11 characters before it, 10 digits and 10 after
    // make 31, so the buffer needs at least 32 with the terminator.
    EXPECT_EQ(FormatUniformName(name, "SpotLights[%d].atten.c2", 2147483647), 31);
    EXPECT_STREQ(name, "SpotLights[2147483647].atten.c2");
}
