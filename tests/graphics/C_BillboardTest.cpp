// The billboard without a GL context: its keys (and the two LoadImmediate keeps), the sprite
// lists, the flare fading while a sphere collider lies between it and "Character" (and never
// for a sphere around the ship, without "Character" or at the ship's own position), the
// requests for the object and its live instances and none with bDistort, and the values a
// quad's draw sets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/GameObject.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_LightSpot.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
// Share of the distance to the target alpha left after one update, so n updates leave KEEP to the
// power n.
constexpr float KEEP = 14.0f / 15.0f;
// Ship and flare are 100 apart along z, so a sphere centred at z -50 sits halfway on the line
// between them.
const Vec3 SHIP(0, 0, 0);
const Vec3 FLARE(0, 0, -100);

class C_BillboardTest : public HeadlessObjectsTest
{
protected:
    // An object with a transform at a point and a billboard of these settings.
    int MakeBillboard(const std::string& settings, const Vec3& at = FLARE)
    {
        // The transform is added before the billboard, and its position is the point whose line to
        // the ship gets tested.
        const int object = MakeAt("Lamp", at);
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        om->AddComponent(object, CT_Billboard, config, config);
        return object;
    }

    int MakeAt(const char* name, const Vec3& at)
    {
        const int object = om->CreateObject(name, "", "", "", "");
        Json::Value transform;
        // Appending to a null Json value turns it into an array, so the position needs no set-up
        // first.
        for (int i = 0; i < 3; ++i) transform["position"].append(at[i]);
        om->AddComponent(object, CT_Transform, transform, transform);
        return object;
    }

    // A collider whose bounding sphere is given, whatever its object's own shapes would be.
    void AddSphereCollider(const Vec3& centre, float radius)
    {
        const int object = om->CreateObject("Rock", "", "", "", "");
        C_Collider& collider =
            *om->GetComponent<C_Collider>(om->AddComponent(object, CT_Collider, Json::Value(), Json::Value()));
        // The shape is handed to the collider, which owns it from here on. The object has no
        // transform, so the centre is already in world space.
        collider.shapes.emplace_back(std::make_unique<ShapeSphere>(centre, radius));
    }

    // Loads all objects but initializes only the billboards. Whatever Initialize looks for, such
    // as "Character", must have been made before this is called.
    void Start()
    {
        om->LoadAll();
        // Textures and models asked for while loading are completed here, so the tests look at
        // image and model records after this step.
        Renderer::Instance()->FinishLoading();
        // Goes through the pool by handle and dereferences each slot, so the billboards made by
        // the test must all still be there.
        for (int i = 0; i < om->Pool(CT_Billboard)->Size(); ++i)
        {
            C_Billboard& billboard = *om->GetComponent<C_Billboard>(i);
            billboard.Initialize();
            billboard.PostInitialize();
        }
    }

    C_Billboard& BillboardOf(int object) { return *om->GetComponentOf<C_Billboard>(object); }

    // The alpha of a billboard after n updates.
    static float Run(C_Billboard& billboard, int n)
    {
        // The updates add up over several calls on one billboard, since alpha is kept in the
        // component and not reset.
        for (int i = 0; i < n; ++i) billboard.Update(DT);
        return billboard.alpha;
    }

    std::vector<TransparentItem> Requests()
    {
        Renderer& renderer = *Renderer::Instance();
        // The renderer is shared and its list grows with each LateUpdate, so older requests have
        // to go before new ones are counted.
        renderer.ClearTransparentList();
        om->ForEachActive<C_Billboard>([](C_Billboard& b) { b.LateUpdate(DT); });
        return renderer.transparentItems;
    }
};
} // namespace

TEST_F(C_BillboardTest, KeysSetTheirFieldsAndTheQuadIsRequested)
{
    const int object = MakeBillboard(R"({"texture": "fx_flare.png", "color": [1, 0.5, 0], "alpha": 0.25,
        "bFixedScale": true, "bDepthTest": false, "bDistort": true, "bFlare": true})");
    Start();
    const C_Billboard& billboard = BillboardOf(object);
    const Renderer& renderer = *Renderer::Instance();
    // The settings name no model. The billboard asks for the quad itself.
    EXPECT_EQ(renderer.Model(billboard.modelHandle)->name, "quad.obj");
    EXPECT_GE(billboard.textureHandle, 0);
    ExpectVec3Near(billboard.color, Vec3(1, 0.5f, 0));
    // Start makes no update, so alpha still has the value from the settings.
    EXPECT_FLOAT_EQ(billboard.alpha, 0.25f);
    EXPECT_TRUE(billboard.bFixedScale && billboard.bDistort && billboard.bFlare);
    EXPECT_FALSE(billboard.bDepthTest);
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_BillboardTest, ATextureThatDidNotLoadDrawsUntextured)
{
    // One name has no file. The other leads out of the texture folder and is refused, although the
    // same file name loads in the test above. Both must end as a record without an image.
    for (const char* name : {"missing.png", "../textures/fx_flare.png"})
    {
        SCOPED_TRACE(name);
        // Removes the billboard of the previous name, which would otherwise be loaded again and
        // could add its own lines.
        om->UnloadAll();
        lines.clear();
        const int object = MakeBillboard(std::string(R"({"texture": ")") + name + "\"}");
        Start();
        EXPECT_FALSE(ShowsImage(Renderer::Instance()->TextureAt(BillboardOf(object).textureHandle)));
        EXPECT_EQ(lines, NotReadLines("textures/", name, "Texture not found"));
    }
}

TEST_F(C_BillboardTest, LoadImmediateKeepsDistortAndFlare)
{
    const int object = MakeBillboard(R"({"texture": "fx_flare.png", "alpha": 0.5, "bDistort": true, "bFlare": true})");
    C_Billboard& billboard = BillboardOf(object);
    billboard.LoadImmediate();
    // Both flags are true in the settings, yet LoadImmediate does not read them, so they keep the
    // false of a new billboard. The alpha beside them is read.
    EXPECT_FALSE(billboard.bDistort || billboard.bFlare);
    EXPECT_FLOAT_EQ(billboard.alpha, 0.5f);
    // The quad's points are there without FinishLoading, so an object made while the level runs
    // can be drawn at once.
    EXPECT_FALSE(Renderer::Instance()->Model(billboard.modelHandle)->points.empty());
}

TEST_F(C_BillboardTest, SpriteListsHoldOneEntryPerRecordAndNeverNone)
{
    struct Case
    {
        const char* records; // "" for no instance component
        size_t entries;
    };
    // The length is the record count but at least 1, because the object itself needs an entry even
    // when it has no records or a count of 0.
    const Case cases[] = {{"", 1}, {R"({"maxcount": 0})", 1}, {R"({"maxcount": 3})", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.records);
        om->UnloadAll();
        const int object = MakeBillboard("");
        // Tests the first character, so the empty string adds no instance component at all.
        if (*c.records)
        {
            const Json::Value config = ParseJson(c.records);
            om->AddComponent(object, CT_TransformInstance, config, config);
        }
        Start();
        const C_Billboard& billboard = BillboardOf(object);
        // A vector built from a count alone holds that many empty strings, so both the length and
        // the contents are compared.
        EXPECT_EQ(billboard.spriteAnimations, std::vector<std::string>(c.entries));
        EXPECT_EQ(billboard.spriteFrames, std::vector<int>(c.entries, 0));
    }
}

TEST_F(C_BillboardTest, AFlareFadesWhileASphereHidesItFromTheShip)
{
    MakeAt("Character", SHIP);
    const int flare = MakeBillboard(R"({"bFlare": true, "alpha": 1.0})");
    AddSphereCollider(Vec3(0, 0, -50), 5.0f);
    Start();
    C_Billboard& billboard = BillboardOf(flare);
    EXPECT_TRUE(billboard.FlareHidden());
    EXPECT_NEAR(Run(billboard, 1), KEEP, 1e-6f);
    // Ten updates in all with the one before, so about 0.502 is left of the starting alpha.
    EXPECT_NEAR(Run(billboard, 9), std::pow(KEEP, 10.0f), 1e-5f);
    // After 200 updates alpha is about 1e-6. It closes in on 0 by a share each time and so stays
    // above it.
    EXPECT_GT(Run(billboard, 190), 0.0f);

    // Clear of the sphere it climbs back towards 1.
    om->GetComponentOf<C_Transform>(flare)->position = Vec3(40, 0, -100);
    billboard.alpha = 0.0f;
    // The line to the new position passes about 18.6 from the centre of the sphere, well outside
    // its radius of 5. Alpha therefore covers a fifteenth of the way from 0 to 1.
    EXPECT_NEAR(Run(billboard, 1), 1.0f / 15.0f, 1e-6f);
}

TEST_F(C_BillboardTest, AFlareIsNeverHiddenWithoutAClearLineToTest)
{
    struct Case
    {
        const char* what;
        bool ship; // An object named "Character"
        Vec3 flareAt;
        Vec3 centre;
        float radius;
    };
    // The first two spheres contain the ship. Without that exception a sky sphere would hide each
    // flare in the level for good. The flare at the ship's own position gives no direction to
    // test, and a sphere behind the ship is not on the way.
    const Case cases[] = {
        {"the sphere around the ship", true, FLARE, Vec3(0, 0, -2), 10.0f},
        {"a sky sphere around everything", true, FLARE, Vec3(), 5000.0f},
        {"no Character", false, FLARE, Vec3(0, 0, -50), 5.0f},
        {"the flare at the ship's own position", true, SHIP, Vec3(0, 0, -50), 5.0f},
        {"a sphere behind the ship", true, FLARE, Vec3(0, 0, 50), 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        om->UnloadAll();
        // The object has to exist before Start, because the billboard looks for it in Initialize.
        if (c.ship) MakeAt("Character", SHIP);
        const int flare = MakeBillboard(R"({"bFlare": true, "alpha": 0.0})", c.flareAt);
        AddSphereCollider(c.centre, c.radius);
        Start();
        EXPECT_FALSE(BillboardOf(flare).FlareHidden());
        // Starting from 0 makes the direction clear: a hidden flare would stay at 0, while this
        // one climbs.
        EXPECT_NEAR(Run(BillboardOf(flare), 1), 1.0f / 15.0f, 1e-6f);
    }
}

TEST_F(C_BillboardTest, InactiveCollidersHideFlaresAndPlainBillboardsAlwaysClimb)
{
    MakeAt("Character", SHIP);
    const int flare = MakeBillboard(R"({"bFlare": true, "alpha": 1.0})");
    const int plain = MakeBillboard(R"({"alpha": 0.5})");
    AddSphereCollider(Vec3(0, 0, -50), 5.0f);
    // AddSphereCollider returns no index, but its object was the last one made and so has the
    // highest. Clearing the flag must not stop the sphere from hiding the flare.
    om->GetObject(om->ObjectCount() - 1)->active = false;
    Start();
    EXPECT_NEAR(Run(BillboardOf(flare), 1), KEEP, 1e-6f);
    // This billboard stands at the same point behind the same sphere, but without bFlare it is not
    // tested for it. Four updates take it from 0.5 to about 0.621.
    EXPECT_NEAR(Run(BillboardOf(plain), 4), 1.0f - 0.5f * std::pow(KEEP, 4.0f), 1e-5f);
}

TEST_F(C_BillboardTest, TheShipIsFoundOncePerLevelStart)
{
    const int flare = MakeBillboard(R"({"bFlare": true})");
    AddSphereCollider(Vec3(0, 0, -50), 5.0f);
    Start();
    // -1 means that no ship was found, and the flare then counts as visible.
    EXPECT_EQ(BillboardOf(flare).characterObject, -1);
    // A ship that turns up later counts from the next level start on.
    const int ship = MakeAt("Character", SHIP);
    // The lookup by name is not repeated during updates, so the new ship is not seen yet, although
    // the sphere already lies between the two.
    EXPECT_FALSE(BillboardOf(flare).FlareHidden());
    BillboardOf(flare).Initialize();
    EXPECT_EQ(BillboardOf(flare).characterObject, ship);
    EXPECT_TRUE(BillboardOf(flare).FlareHidden());
}

TEST_F(C_BillboardTest, RequestsForTheObjectAndEachLiveInstanceButNoneToDistort)
{
    const int lamp = MakeBillboard("");
    const Json::Value records = ParseJson(R"({"maxcount": 3})");
    om->AddComponent(lamp, CT_TransformInstance, records, records);
    const int ripple = MakeBillboard(R"({"bDistort": true})");
    om->AddComponent(ripple, CT_TransformInstance, records, records);
    Start();
    // Both objects get the same live records, with slot 1 left empty. Any difference in their
    // requests then comes from bDistort alone.
    for (const int object : {lamp, ripple})
    {
        std::vector<InstanceTransform>& instances = om->GetComponentOf<C_TransformInstance>(object)->instances;
        instances[0] = LiveInstance(Vec3(0, 0, -10));
        instances[2] = LiveInstance(Vec3(0, 0, -20));
    }
    const std::vector<TransparentItem> items = Requests();
    // One for the lamp itself and one for each of its two live records. The ripple adds none,
    // neither for itself nor for its records.
    ASSERT_EQ(items.size(), 3u);
    const int instances[] = {-1, 0, 2};
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].object, lamp);
        EXPECT_EQ(items[i].instance, instances[i]);
        EXPECT_EQ(items[i].kind, TRANSPARENT_BILLBOARD);
    }
}

TEST_F(C_BillboardTest, AQuadTakesItsSizeTurnAndTintFromItsRecord)
{
    // The arguments are position, size, turn in degrees, fixed scale, tint and whether there is a
    // texture to show. The last one is stored the other way round, as noTexture.
    const SpriteUniforms values =
        SpriteValues(Vec3(1, 2, 3), Vec3(50, 25, 0), 90.0f, true, {Vec3(0, 1, 0), 0.5f}, false);
    ExpectVec3Near(values.position, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(values.size[0], 50.0f);
    EXPECT_FLOAT_EQ(values.size[1], 25.0f);
    EXPECT_TRUE(values.fixedScale);
    // 90 degrees must be converted to radians before the sine is taken. The cosine comes out only
    // close to 0 in floats, hence the tolerance.
    EXPECT_NEAR(values.sinr, 1.0f, 1e-6f);
    EXPECT_NEAR(values.cosr, 0.0f, 1e-6f);
    ExpectVec3Near(values.tint.color, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(values.tint.alpha, 0.5f);
    EXPECT_TRUE(values.noTexture);
    EXPECT_FALSE(SpriteValues(Vec3(), Vec3(), 0.0f, false, {}, true).noTexture);
}

TEST_F(C_BillboardTest, TheShippedPrefabsGiveFlaredLightsAndADistortingRipple)
{
    LevelManager& levels = *LevelManager::Instance();
    const int point = levels.InstantiatePrefab("Light_PointFlare.json", "Point", "", "");
    const int spot = levels.InstantiatePrefab("Light_SpotFlare.json", "Spot", "", "");
    const int ripple = levels.InstantiatePrefab("Billboard_Distortion.json", "Ripple", "", "");
    om->LoadAll();
    Renderer::Instance()->FinishLoading();
    // Initializes all components and not just the billboards as Start does, so the lights take
    // part as they would in a level.
    om->InitializeAll();
    for (const int light : {point, spot})
    {
        const C_Billboard& flare = BillboardOf(light);
        EXPECT_TRUE(flare.bFlare);
        EXPECT_FALSE(flare.bDistort);
        EXPECT_TRUE(ShowsImage(Renderer::Instance()->TextureAt(flare.textureHandle)));
        EXPECT_EQ(om->GetComponentOf<C_Transform>(light)->scale, Vec3(50, 50, 0));
    }
    // Compared exactly, because the flare must show the colour of its light unchanged. If one of
    // the two colours in a prefab is edited alone, this fails.
    EXPECT_EQ(BillboardOf(point).color, om->GetComponentOf<C_LightPoint>(point)->diffuse);
    EXPECT_EQ(BillboardOf(spot).color, om->GetComponentOf<C_LightSpot>(spot)->diffuse);
    EXPECT_TRUE(BillboardOf(ripple).bDistort);
    EXPECT_EQ(Requests().size(), 2u); // The two flares; the ripple draws only in the distortion pass
    EXPECT_TRUE(lines.empty());
}

TEST_F(C_BillboardTest, SerializeWritesTheFiveKeys)
{
    const int object = MakeBillboard(R"({"texture": "fx_flare.png", "bFlare": true, "bDistort": true})");
    Start();
    const Json::Value out = BillboardOf(object).Serialize(false);
    // jsoncpp returns the names sorted, so the expected list is alphabetical. bFlare and bDistort
    // are true in the settings but are not among the keys written.
    EXPECT_EQ(out.getMemberNames(),
              (std::vector<std::string>{"alpha", "bDepthTest", "bFixedScale", "color", "texture"}));
    // The name is written as it stood in the settings, without the folder, so the output can be
    // read back in as settings.
    EXPECT_EQ(out["texture"].asString(), "fx_flare.png");
}
