// The weapon frame: the base keys and their checks, the owner copy from each source, the
// player's fire gate, ring sizing, the hit scan's two parts and the missing lookups.
#include "WeaponFixture.h"
#include "combat/C_UnitVital.h"
#include "enemies/C_InvulnerableShield.h"
#include "graphics/C_Particle.h"
#include "physics/C_RigidBody.h"

namespace
{
// The frame's protected steps, reached from a weapon of no class of its own.
class FrameProbe : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    using C_WeaponBase::CopyOwnerSides;
    using C_WeaponBase::FanRingSize;
    using C_WeaponBase::HitScan;
    using C_WeaponBase::HitScanStep;
    using C_WeaponBase::PlayEffectGroup;
    using C_WeaponBase::PlayerFireGateOpen;
    using C_WeaponBase::RingSize;
    using C_WeaponBase::Strike;

    // Gathers the strikes in the order HitScan reports them, so tests can check the order as well
    // as the count.
    std::vector<Strike> Scan(const HitScanStep& step)
    {
        std::vector<Strike> strikes;
        HitScan(step, [&](const Strike& strike) { strikes.push_back(strike); });
        return strikes;
    }
};

// The probe sits on the machine gun's object and shares its mount, but is a separate weapon held
// by the fixture. Its lifespan and sides can be changed without touching the ones Gun() returns.
class C_WeaponBaseTest : public WeaponFixture
{
protected:
    void SetUp() override
    {
        // The level must be up before the gun's index can be looked up.
        WeaponFixture::SetUp();
        gun = Index(GUN_OBJECT);
        probe = std::make_unique<FrameProbe>(gun, -1, Json::Value(), Json::Value());
        // The probe never goes through Initialize, so the sides are copied by hand; the scans
        // below depend on these target kinds.
        probe->CopyOwnerSides();
    }

    // A straight step from point along +Z, the same for both parts.
    static FrameProbe::HitScanStep StepAlongZ(const Vec3& point, float length)
    {
        // includePending stays at its default here; a test that wants retiring instances sets it
        // on the returned step.
        FrameProbe::HitScanStep step;
        step.point = point;
        step.objectStep = Vec3(0.0f, 0.0f, length);
        step.instanceStep = step.objectStep;
        return step;
    }

    // Drops the instance number, so two struck members of one swarm would show as the same index
    // twice.
    std::vector<int> StruckObjects(const FrameProbe::HitScanStep& step)
    {
        std::vector<int> out;
        for (const FrameProbe::Strike& strike : probe->Scan(step)) out.push_back(strike.object);
        return out;
    }

    int gun = -1;
    std::unique_ptr<FrameProbe> probe;
};
} // namespace

// A missing or null key keeps 0 without a line, while a wrong type, a value that is not finite or
// a lifespan of 0 or less keeps 0 with one line per key. 1e39 is a valid double but beyond the
// float range of about 3.4e38, so it counts as not finite.
TEST_F(C_WeaponBaseTest, BaseKeysAreReadWithNonFiniteAndNonPositiveValuesRefused)
{
    struct Case
    {
        const char* config;
        float velocity;
        float lifespan;
        float gain;
        size_t lines;
    };
    const Case cases[] = {
        {"null", 0.0f, 0.0f, 0.0f, 0},
        {R"({ "velocity": 7000, "lifespan": 2.5, "onFireEnergyGain": 3 })", 7000.0f, 2.5f, 3.0f, 0},
        {R"({ "velocity": null, "lifespan": 1 })", 0.0f, 1.0f, 0.0f, 0},
        {R"({ "velocity": "fast", "lifespan": [ 1 ] })", 0.0f, 0.0f, 0.0f, 2},
        {R"({ "velocity": 1e39, "lifespan": 0 })", 0.0f, 0.0f, 0.0f, 2},
        {R"({ "lifespan": -2, "onFireEnergyGain": 1e39 })", 0.0f, 0.0f, 0.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        lines.clear();
        C_WeaponBase weapon(gun, -1, ParseJson(c.config), Json::Value());
        weapon.Load();
        EXPECT_FLOAT_EQ(weapon.velocity, c.velocity);
        EXPECT_FLOAT_EQ(weapon.lifespan, c.lifespan);
        EXPECT_FLOAT_EQ(weapon.onFireEnergyGain, c.gain);
        // No case sets these two keys, so a value here would mean one key was read into another's
        // field.
        EXPECT_FLOAT_EQ(weapon.onHitEnergyGain, 0.0f);
        EXPECT_FLOAT_EQ(weapon.onFireEnergyCost, 0.0f);
        EXPECT_EQ(lines.size(), c.lines);
    }
    lines.clear();
    C_WeaponBase weapon(gun, -1, ParseJson(R"({ "velocity": 1e39 })"), Json::Value());
    weapon.Load();
    // Stops the test before lines[0] would read from an empty vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Weapon : \"Character_WeaponMachineGun\" key \"velocity\" value 1e+39 is not finite, kept "
                        "0.000000");
}

// The copy follows the gun's mount to its owner. An owner with both colliders gives the instance
// collider's 3 and {1}, one with the plain collider gives 4 and {0, 2}, and one with neither
// leaves the 9 and {7} set beforehand.
TEST_F(C_WeaponBaseTest, TheOwnerCopyTakesTheInstanceColliderThenTheColliderElseKeepsItsValues)
{
    struct Case
    {
        const char* name;
        bool instanceCollider;
        bool collider;
        int kind;
        std::vector<int> targets;
    };
    const Case cases[] = {
        {"both", true, true, 3, {1}},
        {"collider only", false, true, 4, {0, 2}},
        {"neither", false, false, 9, {7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int owner = om->CreateObject(c.name, "", "dontsave", "", "");
        if (c.instanceCollider)
        {
            om->AddComponent(owner, CT_ColliderInstance, Json::Value(), Json::Value());
            Get<C_ColliderInstance>(owner)->weaponOwner = 3;
            Get<C_ColliderInstance>(owner)->weaponTargetKinds = {1};
        }
        if (c.collider)
        {
            om->AddComponent(owner, CT_Collider, Json::Value(), Json::Value());
            Get<C_Collider>(owner)->weaponOwner = 4;
            Get<C_Collider>(owner)->weaponTargetKinds = {0, 2};
        }
        Get<C_Mount>(gun)->targetIndex = owner;
        // Values no collider here carries, set anew for each case, so that sides left from the
        // case before can't pass for copied ones.
        probe->ownerKind = 9;
        probe->targetKinds = {7};
        probe->CopyOwnerSides();
        EXPECT_EQ(probe->ownerKind, c.kind);
        EXPECT_EQ(probe->targetKinds, c.targets);
    }
    // The ship's own sides, as its start-up set them: the machine gun copied them at Initialize.
    EXPECT_EQ(Gun().ownerKind, 1);
    // The vectors are compared in order, so the sequence 0, 3, 2 matters as well as the members.
    EXPECT_EQ(Gun().targetKinds, (std::vector<int>{0, 3, 2}));
}

// Each closed case differs from "held" in one condition, so that condition alone must shut the
// gate. The owner's tag need only contain "Character", and the trigger opens the gate with the
// button up. A button in its release frame no longer counts as down.
TEST_F(C_WeaponBaseTest, TheFireGateNeedsControlAnArmedWeaponACharacterOwnerAndTheButtonOrTrigger)
{
    struct Case
    {
        const char* name;
        bool control;
        bool holstered;
        const char* ownerTag;
        KeyState left;
        float trigger;
        bool open;
    };
    const Case cases[] = {
        {"held", true, false, "Character", KEY_HELD, 0.0f, true},
        {"pressed", true, false, "Character", KEY_PRESSED, 0.0f, true},
        {"trigger", true, false, "Character", KEY_UP, 0.3f, true},
        {"tag contains", true, false, "Player_Character_2", KEY_HELD, 0.0f, true},
        {"no control", false, false, "Character", KEY_HELD, 0.0f, false},
        {"holstered", true, true, "Character", KEY_HELD, 0.0f, false},
        {"enemy owner", true, false, "Enemy", KEY_HELD, 0.0f, false},
        {"released", true, false, "Character", KEY_RELEASED, 0.0f, false},
        {"nothing down", true, false, "Character", KEY_UP, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every input is written for each case, so nothing carries over from the one before.
        Ship().controlEnabled = c.control;
        // Holstering is read from the weapon object's pendingDestroy flag.
        Object(gun).pendingDestroy = c.holstered;
        Object(Index(PLAYER_SHIP_OBJECT)).tag = c.ownerTag;
        input->mouseButtons[MOUSE_LEFT] = c.left;
        input->rightTrigger = c.trigger;
        EXPECT_EQ(probe->PlayerFireGateOpen(), c.open);
    }
}

// A ring holds the whole part of lifespan / firerate, plus one, and at least one slot. A fan ring
// multiplies that by its shots: 2 / 0.25 + 1 = 9 fans of 5 give 45. Bounding drops whole fans, so
// 102.25 / 0.25 + 1 = 410 fans, or 2050 slots, come down to 409 fans and 2045. A bounded or
// negative quotient prints a line, but a lifespan of 0 doesn't.
TEST_F(C_WeaponBaseTest, RingSizesDivideInFloatsAndAreBounded)
{
    struct Case
    {
        float lifespan;
        float firerate;
        int shots; // Per fan; 1 for a plain ring
        int slots;
        bool line;
    };
    const Case cases[] = {
        {1.0f, 0.25f, 1, 5, false}, // A quotient of exactly 4 gives 5
        {0.5f, 0.05f, 1, 11, false},
        {0.7f, 0.1f, 1, 8, false}, // 7 in double
        {0.0f, 0.25f, 1, 1, false},
        {1.0f, 1e-9f, 1, C_WeaponBase::MAX_RING_SLOTS, true},
        {1e30f, 1.0f, 1, C_WeaponBase::MAX_RING_SLOTS, true},
        {1.0f, 0.0f, 1, C_WeaponBase::MAX_RING_SLOTS, true},
        {1.0f, -1.0f, 1, 1, true},
        {2.0f, 0.25f, 5, 45, false},
        {0.0f, 0.25f, 5, 5, false},
        {102.0f, 0.25f, 5, 2045, false}, // 409 fans of 5: the most within 2048
        {102.25f, 0.25f, 5, 2045, true},
        {1e6f, 0.25f, 5, 2045, true},
        {1.0f, -1.0f, 5, 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lifespan << " / " << c.firerate << " x " << c.shots);
        lines.clear();
        // Both sizing methods take the lifespan from the weapon and only the rate, and the shots
        // for a fan, as arguments.
        probe->lifespan = c.lifespan;
        EXPECT_EQ(c.shots == 1 ? probe->RingSize(c.firerate) : probe->FanRingSize(c.firerate, c.shots), c.slots);
        EXPECT_EQ(lines.size(), c.line ? 1u : 0u);
    }
}

// Each check changes one condition on a step that otherwise passes through its target, so a miss
// comes from that condition and not from the geometry.
TEST_F(C_WeaponBaseTest, TheScanStrikesOnlyTargetKindsAndPassesDisabledAndShieldedObjects)
{
    const int unit = Index("Target_Unit");
    const int friendly = Index("Target_Friend");
    const int shielded = Index("Target_Shielded");
    // A step through the unit ahead, the friend behind or the shielded unit above.
    const Vec3 ahead(25.0f, 0.0f, 2850.0f);
    const Vec3 behind(25.0f, 0.0f, -3150.0f);
    const Vec3 above(25.0f, 3000.0f, -150.0f);
    EXPECT_EQ(StruckObjects(StepAlongZ(ahead, 300.0f)), std::vector<int>{unit});
    EXPECT_TRUE(StruckObjects(StepAlongZ(behind, 300.0f)).empty()); // "WeaponOwner" 1 is the ship's own side
    EXPECT_TRUE(StruckObjects(StepAlongZ(above, 300.0f)).empty());
    // The same step now strikes, which shows that the unbroken shield alone had kept the unit out.
    Get<C_InvulnerableShield>(shielded)->broken = true;
    EXPECT_EQ(StruckObjects(StepAlongZ(above, 300.0f)), std::vector<int>{shielded});
    Get<C_Collider>(unit)->disabled = true;
    EXPECT_TRUE(StruckObjects(StepAlongZ(ahead, 300.0f)).empty());
    // Enabled again so that the next miss can come only from the object being inactive.
    Get<C_Collider>(unit)->disabled = false;
    Object(unit).active = false;
    EXPECT_TRUE(StruckObjects(StepAlongZ(ahead, 300.0f)).empty());
    Object(unit).active = true;
    // This step ends at z 2300, short of the unit that the step from z 2850 to 3150 strikes.
    EXPECT_TRUE(StruckObjects(StepAlongZ(Vec3(25.0f, 0.0f, 2000.0f), 300.0f)).empty());
    (void)friendly;
}

// The step runs from z 400 to 900 and passes all the targets. Strikes come by index and not by
// distance: Target_Unit at z 700 is reported before Target_Friend at z 500, and swarm member 1
// before member 3.
TEST_F(C_WeaponBaseTest, TheScanGoesOnAfterAStrikeAndTestsLiveOrPendingInstances)
{
    // Two units and two swarm members on one step: all four are struck, in index order.
    MoveObject("Target_Friend", Vec3(0.0f, 0.0f, 500.0f), 20.0f);
    // Kind 2 is among the ship's targets 0, 3 and 2, so the friend can now be struck.
    Get<C_Collider>(Index("Target_Friend"))->weaponOwner = 2;
    MoveObject("Target_Unit", Vec3(0.0f, 0.0f, 700.0f), 20.0f);
    PlaceSwarmMember(1, Vec3(0.0f, 0.0f, 600.0f), 20.0f);
    PlaceSwarmMember(3, Vec3(0.0f, 0.0f, 800.0f), 20.0f);
    PlaceSwarmMember(2, Vec3(0.0f, 0.0f, 650.0f), 20.0f);
    C_TransformInstance& swarm = *Get<C_TransformInstance>(Index("Swarm"));
    swarm.instances[2].pending = true; // Retiring
    const int swarmObject = Index("Swarm");
    std::vector<FrameProbe::Strike> strikes = probe->Scan(StepAlongZ(Vec3(0.0f, 0.0f, 400.0f), 500.0f));
    // The checks below index the strikes, so a wrong count has to end the test here.
    ASSERT_EQ(strikes.size(), 4u);
    EXPECT_EQ(strikes[0].object, Index("Target_Unit"));
    EXPECT_EQ(strikes[0].instance, -1);
    EXPECT_EQ(strikes[1].object, Index("Target_Friend"));
    EXPECT_EQ(strikes[2].object, swarmObject);
    EXPECT_EQ(strikes[2].instance, 1);
    EXPECT_EQ(strikes[3].instance, 3);
    FrameProbe::HitScanStep withPending = StepAlongZ(Vec3(0.0f, 0.0f, 400.0f), 500.0f);
    withPending.includePending = true;
    strikes = probe->Scan(withPending);
    ASSERT_EQ(strikes.size(), 5u);
    // The retiring member takes its place by index, between members 1 and 3.
    EXPECT_EQ(strikes[3].instance, 2);
    // Disabling the swarm's one collider takes out all three members, pending or not, and leaves
    // the two units.
    Get<C_ColliderInstance>(swarmObject)->disabled = true;
    EXPECT_EQ(probe->Scan(withPending).size(), 2u);
}

// Objects are swept along objectStep and instances along instanceStep. Both targets stand at z 200
// and the sweep starts at z 100: a step of 50 ends 50 short of their centres, one of 100 reaches
// them.
TEST_F(C_WeaponBaseTest, EachPartSweepsItsOwnStep)
{
    MoveObject("Target_Unit", Vec3(0.0f, 0.0f, 200.0f), 10.0f);
    PlaceSwarmMember(0, Vec3(0.0f, 0.0f, 200.0f), 10.0f);
    FrameProbe::HitScanStep step = StepAlongZ(Vec3(0.0f, 0.0f, 100.0f), 50.0f);
    EXPECT_TRUE(probe->Scan(step).empty());
    // Only the instance part is lengthened, so the unit at the same place must still be missed.
    step.instanceStep = Vec3(0.0f, 0.0f, 100.0f);
    std::vector<FrameProbe::Strike> strikes = probe->Scan(step);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0].instance, 0);
    step.objectStep = Vec3(0.0f, 0.0f, 100.0f);
    EXPECT_EQ(probe->Scan(step).size(), 2u);
}

// A member without an emitter is still moved with the group; only the emitter's part passes it by.
// A negative index is skipped altogether.
TEST_F(C_WeaponBaseTest, AnEffectGroupMovesRestartsAndShowsItsMembersAndSkipsOnesWithoutAnEmitter)
{
    const std::vector<int>& group = Gun().hitEffects[0];
    ASSERT_EQ(group.size(), 2u);
    const int plain = om->CreateObject("Plain", "", "dontsave", "", "");
    om->AddComponent(plain, CT_Transform, Json::Value(), Json::Value());
    // A copy, so that the gun's own hit effect group doesn't gain the two odd members.
    std::vector<int> members = group;
    members.push_back(plain);
    members.push_back(-5);
    const Vec3 red(1.0f, 0.0f, 0.0f);
    FrameProbe::PlayEffectGroup(members, Vec3(1.0f, 2.0f, 3.0f), &red);
    for (const int member : members)
    {
        // The -5 has no object to look at; that the call got past it is the check.
        if (member < 0) continue;
        SCOPED_TRACE(member);
        EXPECT_TRUE(Active(member));
        ExpectVec3Near(Get<C_Transform>(member)->position, Vec3(1.0f, 2.0f, 3.0f));
    }
    // The colour passed by pointer replaces the emitter's own; the lowest start and highest end
    // colour are looked at.
    ExpectVec3Near(Get<C_Particle>(group[1])->minColorStart, red);
    ExpectVec3Near(Get<C_Particle>(group[1])->maxColorEnd, red);
}

TEST_F(C_WeaponBaseTest, MissingLookupsSkipOnlyTheirStep)
{
    C_WeaponMachineGun& mg = Gun();
    const int ship = Index(PLAYER_SHIP_OBJECT);
    // No energy and no rigid body on the owner: the shot leaves, nothing is gained.
    Object(ship).componentSlots[CT_WeaponEnergy] = -1;
    Object(ship).componentSlots[CT_RigidBody] = -1;
    EXPECT_TRUE(mg.Fire());
    // Without a rigid body there is no owner velocity to add, which leaves the gun's own 6000
    // along Z.
    ExpectVec3Near(mg.projectileVelocities[0], Vec3(0.0f, 0.0f, 6000.0f), 1e-2f);
    // No owner: no shot.
    mg.cooldown = 0.0f;
    // With the cooldown cleared just before, the missing owner is what refuses the shot.
    Get<C_Mount>(gun)->targetIndex = -1;
    EXPECT_FALSE(mg.Fire());
    EXPECT_FALSE(probe->PlayerFireGateOpen());
    Get<C_Mount>(gun)->targetIndex = ship;
    // No "Character" with a ship component: the gate stays shut.
    HoldFire(true);
    // Shows the gate open first, so the rename below is what shuts it.
    EXPECT_TRUE(probe->PlayerFireGateOpen());
    // The mount still points at the ship and its tag is unchanged, so the gate must also look the
    // ship up by name.
    Object(ship).name = "Renamed";
    EXPECT_FALSE(probe->PlayerFireGateOpen());
    // Without a mount the gun can't reach its owner, which holds fire just as a mount without a
    // target does.
    Object(gun).componentSlots[CT_Mount] = -1;
    EXPECT_FALSE(mg.Fire());
}
