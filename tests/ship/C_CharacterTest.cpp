// The ship's record and its children as Load leaves them, on the fixture levels.
#include <cmath>

#include "ShipFixture.h"
#include "audio/C_SoundInstance.h"
#include "core/C_TransformInstance.h"
#include "core/MathHelpers.h"
#include "graphics/C_Billboard.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"

namespace
{
// Loads fixture levels and checks the indices, names, tags, mounts and settings that the ship's
// Load stores in its record. Children() turns the record's current indices into a table of
// expected children, and ExpectEveryChild() looks each one up in the object manager. The table is
// built from live indices, so a level must be loaded before either is called. RingPoint()
// recomputes the navigation marks' offsets independently of the ship. The later tests cover bad
// keys, missing objects and prefabs, repeated loads and level switches.
class C_CharacterTest : public ShipFixture
{
protected:
    // A child the ship keeps: the index it stored, the object's name and how it starts.
    struct Child
    {
        int index;
        const char* name;
        bool active;
        bool created; // Made by the ship ("dontsave"), not found in the level
    };

    // Reads the ship's fields afresh at each call. The at() calls throw on a list that is too
    // short, so this only suits levels that have the body, the engine and four weapons.
    std::vector<Child> Children()
    {
        C_Character& s = Ship();
        std::vector<Child> out = {
            {s.shieldObject, "Character_Shield", true, false},
            {s.navMarkObjects[0], "Character_NavArrow_S", false, false},
            {s.bodyModels.at(0), "Character_Model_Body_Birdo", true, false},
            {s.engineModels.at(0), "Character_Model_Engine_Birdo", true, false},
            {s.weaponObjects.at(0), "Character_WeaponMachineGun", true, false},
            {s.weaponObjects.at(1), "Character_Weapon_ChainLightningGun", false, false},
            {s.weaponObjects.at(2), "Character_WeaponShockWaveGun", false, false},
            {s.weaponObjects.at(3), "Character_Weapon_ShotGun", false, false},
            {s.weaponLabelObject, "Character_UI_Weapon", true, true},
            {s.whiteScreenObject, "UI_White", false, true},
            {s.targetMarkerObject, "TargetUI", true, true},
            {s.damageFeedbackObject, "UI_DamageFeedback", true, true},
            {s.victoryBannerObject, "Character_UI_VictoryBanner", true, true},
            {s.shinyLightObject, "Character_UI_ShinyLight", true, true},
            {s.runningLightObject, "Character_UI_RunningLight", true, true},
            {s.runningLight2Object, "Character_UI_RunningLight2", true, true},
            {s.victoryFontObject, "Character_UI_VictoryFont", true, true},
            {s.unitVitalHudObject, "UI_UnitVital", true, false},
            {s.unitEnergyHudObject, "UI_UnitEnergy", true, false},
            {s.shadowObject, "Character_Double", true, false},
        };
        // Copies carry the same name as the level's shield, so only the "dontsave" tag tells them
        // apart.
        for (const int copy : s.shieldCopies) out.push_back({copy, "Character_Shield", true, true});
        // Starts at 1 because mark 0 is the level's own object, already in the table as not
        // created; marks 1 to 7 are its clones.
        for (int k = 1; k < 8; ++k) out.push_back({s.navMarkObjects[k], "Character_NavArrow_S", false, true});
        for (const int icon : s.wheelIcons) out.push_back({icon, "Character_UI_Weapon_Wheel", false, true});
        return out;
    }

    // Names and tags; the active flags only as Load leaves them (the start hides some).
    void ExpectEveryChild(bool asLoaded)
    {
        // A failed ASSERT leaves only this helper: the remaining children go unchecked, but the
        // calling test runs on.
        for (const Child& child : Children())
        {
            SCOPED_TRACE(child.name);
            const GameObject* o = om->GetObject(child.index);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->name, child.name);
            if (asLoaded)
            {
                EXPECT_EQ(o->active, child.active);
            }
            // Compares both ways: a created child without the tag fails, and so does a level
            // object that carries it.
            EXPECT_EQ(o->tag == "dontsave", child.created);
        }
    }

    // The marks stand 45 degrees apart on a circle of radius 300, starting half a step off
    // straight ahead. For k = 0 the angle is 22.5 degrees, which gives about (114.8, 0, 277.2)
    // before the tilt about x.
    Vec3 RingPoint(int k) const
    {
        const float a = MATH_PI / 8.0f + static_cast<float>(k) * MATH_PI / 4.0f;
        return EulerToMatrix(Vec3(5.0f, 0.0f, 0.0f))
            .TransformDirection(Vec3(300.0f * std::sin(a), 0.0f, 300.0f * std::cos(a)));
    }
};
} // namespace

TEST_F(C_CharacterTest, LoadFindsAndCreatesEveryChild)
{
    // Load without the start, because the table's active flags hold only until the start changes
    // some of them.
    Load("Level_Ship.json");
    C_Character& ship = Ship();
    ExpectEveryChild(true);
    // The double is the object directly before the ship, so the order of objects in the level
    // matters.
    EXPECT_EQ(ship.shadowObject, ship.owner - 1);
    EXPECT_EQ(Object(ship.owner).tag, "Character");

    for (const int copy : ship.shieldCopies)
    {
        EXPECT_EQ(Get<C_Mount>(copy)->targetIndex, ship.owner);
        ExpectVec3Near(Get<C_Mount>(copy)->positionOffset, Vec3()); // The mesh's centre before its Initialize
    }
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        const C_Mount* mount = Get<C_Mount>(ship.navMarkObjects[k]);
        EXPECT_EQ(mount->targetIndex, ship.owner);
        ExpectVec3Near(mount->positionOffset, RingPoint(k), 1e-3f);
        ExpectVec3Near(mount->rotationOffset, Vec3(100.0f, 0.0f, 0.0f));
    }
    // Mark 0 at 22.5 degrees, mark 7 at 337.5 degrees, ahead of the ship; the tilt about x
    // leaves x as it is.
    const Vec3 first = Get<C_Mount>(ship.navMarkObjects[0])->positionOffset;
    const Vec3 last = Get<C_Mount>(ship.navMarkObjects[7])->positionOffset;
    EXPECT_NEAR(first.x, 300.0f * std::sin(MATH_PI / 8.0f), 1e-3f);
    EXPECT_NEAR(last.x, -300.0f * std::sin(MATH_PI / 8.0f), 1e-3f);
    EXPECT_GT(first.z, 0.0f);
    EXPECT_GT(last.z, 0.0f);
    // A rotation keeps length, so the tilted point must still be 300 from the ship.
    EXPECT_NEAR(Length(first), 300.0f, 1e-2f);

    EXPECT_EQ(ship.wheel.currentWeapon, 0);
    EXPECT_EQ(ship.wheel.shownWeapon, 0);
    // -1 is no weapon index: nothing was selected before weapon 0.
    EXPECT_EQ(ship.wheel.previousWeapon, -1);
    EXPECT_EQ(ship.wheel.unlockedWeapons, std::vector<bool>(4, true));
    const C_Mesh* engineMesh = Get<C_Mesh>(ship.engineModels[0]);
    EXPECT_EQ(engineMesh->animationName, "Idle");
    EXPECT_TRUE(engineMesh->animationLoop);
    EXPECT_EQ(Get<C_Mount>(ship.weaponLabelObject)->targetIndex, ship.owner);
    EXPECT_EQ(Get<C_MeshAlpha>(ship.weaponLabelObject)->animationName, "MachineGun");
    // The position here is the index into wheelIcons, so a change of the wheel's order must be
    // made in both.
    const char* iconSprites[] = {"Nebulus", "Scattershot", "Maelstrom", "Shockwave"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Get<C_Mount>(ship.wheelIcons[i])->targetIndex, ship.owner);
        EXPECT_EQ(Get<C_MeshAlpha>(ship.wheelIcons[i])->animationName, iconSprites[i]);
    }

    const int marker = ship.targetMarkerObject;
    EXPECT_EQ(Get<C_TransformInstance>(marker)->instances.size(), 100u);
    EXPECT_EQ(Get<C_SoundInstance>(marker)->voices.size(), 100u);
    EXPECT_EQ(Get<C_SoundInstance>(marker)->audioName, "Locking");
    // Held as const, so looking up a missing key yields null instead of adding the key to the
    // config.
    const Json::Value& billboard = Get<C_Billboard>(marker)->config;
    EXPECT_EQ(billboard["texture"].asString(), "UI_Nebulus.png");
    EXPECT_FALSE(billboard["bDepthTest"].asBool());
    EXPECT_TRUE(billboard["bFixedScale"].asBool());

    ASSERT_EQ(ship.shieldParticleGroups.size(), 5u);
    for (const std::vector<int>& group : ship.shieldParticleGroups)
    {
        // Stops the test before group[0] and group[1] are read from a shorter group.
        ASSERT_EQ(group.size(), 2u);
        EXPECT_EQ(Object(group[0]).name, "Shield_Spark");
        EXPECT_EQ(Object(group[1]).name, "Shield_Glow");
    }
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(ShipLines().empty()) << ShipLines().front();
}

TEST_F(C_CharacterTest, KeysOverrideDefaultsAndSerializeWritesOnlyChangedOnes)
{
    Load("Level_Ship.json");
    C_Character& ship = Ship();
    // The layer sets moveMultiplier and the shine step; the prefab's moveSpeed is the default.
    EXPECT_FLOAT_EQ(ship.flight.moveSpeed, 8.0f);
    EXPECT_FLOAT_EQ(ship.flight.moveMultiplier, 2.5f);
    EXPECT_FLOAT_EQ(ship.flight.vertSpeed, 20.0f);
    EXPECT_FLOAT_EQ(ship.flight.horizontalSpeed, 20.0f);
    EXPECT_FLOAT_EQ(ship.flight.maxSpeed, 100000.0f);
    EXPECT_FLOAT_EQ(ship.banner.VB_ShiningMaxScale, 2000.0f);
    ExpectVec3Near(ship.banner.VB_ShiningScaleStep, Vec3(1.0f, 2.0f, 3.0f));

    // With true, only keys that differ from their defaults are written. The layer's shine step
    // differs too but is absent, since the VB_ values are not among the keys Serialize writes.
    const Json::Value changed = ship.Serialize(true);
    EXPECT_EQ(changed.getMemberNames(), std::vector<std::string>{"moveMultiplier"});
    EXPECT_DOUBLE_EQ(changed["moveMultiplier"].asDouble(), 2.5);
    // Changed in the record after loading, which shows that the comparison uses the current value
    // and not the loaded config.
    ship.flight.maxSpeed = 500.0f;
    EXPECT_EQ(ship.Serialize(true).getMemberNames(), (std::vector<std::string>{"maxSpeed", "moveMultiplier"}));
    // Member names come back sorted, so the expected lists must be alphabetical. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(ship.Serialize(false).getMemberNames(),
              (std::vector<std::string>{"horizontalSpeed", "maxSpeed", "moveMultiplier", "moveSpeed", "vertSpeed"}));
}

TEST_F(C_CharacterTest, KeysOfTheWrongTypeKeepTheirDefaultsWithALine)
{
    const int ship = om->CreateObject("Character", "", "", "", "");
    // One key of each kind: a string for a number, a null, a valid number, and an array with one
    // component instead of three.
    const Json::Value config =
        ParseJson(R"({ "moveSpeed": "fast", "maxSpeed": null, "vertSpeed": 4, "VB_ShiningScaleStep": [ 5 ] })");
    om->AddComponent(ship, CT_Character, config, Json::Value());
    C_Character* character = Get<C_Character>(ship);
    character->Load();
    EXPECT_FLOAT_EQ(character->flight.moveSpeed, 8.0f);
    EXPECT_FLOAT_EQ(character->flight.maxSpeed, 100000.0f);
    EXPECT_FLOAT_EQ(character->flight.vertSpeed, 4.0f);
    // The short array is still used: its one value becomes x, and y and z come out as 0.
    ExpectVec3Near(character->banner.VB_ShiningScaleStep, Vec3(5.0f, 0.0f, 0.0f));
    // Exactly one line may mention the key, so the bad value is neither passed over in silence nor
    // reported twice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("moveSpeed") != std::string::npos; }),
              1);
    // Alone at index 0 the ship has no double: nothing may be copied onto it.
    EXPECT_EQ(character->shadowObject, -1);
}

TEST_F(C_CharacterTest, AShortReservationLeavesEveryIndexValid)
{
    LoadAndStart("Level_ShipShort.json");
    // The start has run by now, so the active flags are left out. An index pointing at the wrong
    // object would show up as a wrong name or tag.
    ExpectEveryChild(false);
    C_Character& ship = Ship();
    for (const int mark : ship.navMarkObjects) EXPECT_EQ(Get<C_Mount>(mark)->targetIndex, ship.owner);
    EXPECT_EQ(Get<C_TransformInstance>(ship.targetMarkerObject)->instances.size(), 100u);
}

TEST_F(C_CharacterTest, ChildrenLoadedAgainByTheLevelPassEndAsAfterOneLoad)
{
    // The clones are loaded by the ship and then again by the level's pass, whose mounts
    // would read the prefab's offsets (7, 7, 7) and (1, 2, 3) back.
    Load("Level_Ship.json");
    C_Character& ship = Ship();
    // Looks up every mount anew at each call. The layout is four shield copies, then position and
    // rotation for each of the eight marks, 20 entries in all; entry 5 is therefore mark 0's
    // rotation.
    const auto snapshot = [&] {
        std::vector<Vec3> out;
        for (const int copy : ship.shieldCopies) out.push_back(Get<C_Mount>(copy)->positionOffset);
        for (const int mark : ship.navMarkObjects)
        {
            out.push_back(Get<C_Mount>(mark)->positionOffset);
            out.push_back(Get<C_Mount>(mark)->rotationOffset);
        }
        return out;
    };
    const std::vector<Vec3> once = snapshot();
    // Checks the first snapshot against known values, so the comparison below cannot pass on two
    // equally wrong ones.
    ExpectVec3Near(once[0], Vec3());
    ExpectVec3Near(once[5], Vec3(100.0f, 0.0f, 0.0f));
    for (const int mark : ship.navMarkObjects) Object(mark).LoadComponents();
    for (const int copy : ship.shieldCopies) Object(copy).LoadComponents();
    om->GetComponentOf<C_TransformInstance>(ship.targetMarkerObject)->Load();
    const std::vector<Vec3> again = snapshot();
    for (size_t i = 0; i < once.size(); ++i) ExpectVec3Near(again[i], once[i]);
    // A second Load must rebuild the list and not append to it, which would give 200.
    EXPECT_EQ(Get<C_TransformInstance>(ship.targetMarkerObject)->instances.size(), 100u);
}

TEST_F(C_CharacterTest, MissingChildrenAreReportedOnceAndSkipped)
{
    LoadAndStart("Level_ShipBare.json");
    C_Character& ship = Ship();
    const std::vector<std::string> shipLines = ShipLines();
    // Each name must give one line in total, even where several fields depend on it, as the eight
    // marks do on "Character_NavArrow_S".
    for (const char* name :
         {"Character_Shield", "Character_NavArrow_S", "Character_Model_Body_Birdo", "Character_WeaponMachineGun",
          "UI_UnitVital", "Character_Camera", "Character_Crosshair", "HealthBar", "IdleEngine"})
    {
        const std::string line = std::string("Character : object \"") + name + "\" not found";
        EXPECT_EQ(std::count(shipLines.begin(), shipLines.end(), line), 1) << line;
    }
    EXPECT_EQ(ship.shieldObject, -1);
    EXPECT_EQ(ship.shieldCopies[0], -1);
    EXPECT_EQ(ship.navMarkObjects[7], -1);
    // Missing models leave their list empty, while the weapons keep four slots of -1, so a
    // weapon's number stays a valid position in the list.
    EXPECT_TRUE(ship.bodyModels.empty());
    EXPECT_EQ(ship.weaponObjects, std::vector<int>(4, -1));
    // The steps run on without them.
    ship.SetHUDVisible(true);
    ship.SelectWeapon(2);
    ship.UpdateCrosshairAim();
    // 300 frames of 1/60 s make 5 s of arrival, which must end by giving the player control even
    // with the camera and HUD objects absent.
    for (int frame = 0; frame < 300; ++frame) ArrivalFrame(1.0f / 60.0f);
    EXPECT_TRUE(ship.controlEnabled);
}

TEST_F(C_CharacterTest, AMissingChildPrefabLeavesItsIndexAtMinusOne)
{
    // Must come before the load, which then reads from the asset root without this prefab; the
    // returned root is part of the expected error line.
    const std::string root = AssetsWithout("Character_UI_Weapon.json");
    LoadAndStart("Level_Ship.json");
    EXPECT_EQ(Ship().weaponLabelObject, -1);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Error | File : " + root + "data/gameobjects/Character_UI_Weapon.json not found"),
              lines.end());
    // An object of that name exists all the same, but it is inactive and the ship does not hold
    // its index.
    EXPECT_EQ(Object(Index("Character_UI_Weapon")).active, false);
    // Selecting a weapon must still move the wheel on to weapon 1 with no label to update.
    Ship().SelectWeapon(1);
    Ship().SetHUDVisible(true);
    EXPECT_EQ(Ship().wheel.shownWeapon, 1);
}

TEST_F(C_CharacterTest, ABoostHeldAcrossALevelSwitchDoesNotCarryOver)
{
    LoadAndStart("Level_Ship.json");
    // Sets the flags directly, standing in for a boost in progress when the level changes.
    Ship().flight.boostOpened = true;
    Ship().flight.boostSounded = true;
    engine.app->ClearLevel();
    Load("Level_Ship.json");
    // Ship() is called again instead of keeping a reference, because the record set above belonged
    // to the cleared level.
    EXPECT_FALSE(Ship().flight.boostOpened);
    EXPECT_FALSE(Ship().flight.boostSounded);
    // Load clears them also on a record that lives on.
    Ship().flight.boostOpened = true;
    Ship().Load();
    EXPECT_FALSE(Ship().flight.boostOpened);
}
