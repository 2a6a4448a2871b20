// The ship's contact step on the fixture level Level_Contacts.json: the ship with health, a
// shield and a collider that tests rocks (tag 1) and the drone swarm (tag 2); seven rocks and
// the swarm wait far off until a test moves them onto the ship. Contacts come from the real
// collision pass (whole frames) or, where a test needs a contact kind, from AddContact.
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "ShipFixture.h"
#include "audio/C_Sound.h"
#include "combat/C_Shield.h"
#include "combat/C_UnitVital.h"
#include "core/MathHelpers.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "physics/C_Collider.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr int ROCKS = 7;
constexpr int RUMBLE = 16383;
const char* const FLOCK = "Eater_Instance_Drone Flock";

class C_Character_contactsTest : public ShipFixture
{
protected:
    void SetUp() override
    {
        engine.platform.pad = &pad;
        ShipFixture::SetUp();
        levels->assetRoot = std::string(CALDRUNE_FIXTURES) + "/contacts/";
        LoadAndStart("Level_Contacts.json");
        ship = Index(PLAYER_SHIP_OBJECT);
        // No recharge or regeneration runs between the steps a test drives.
        Shield().shieldPoint = 100.0f;
        lines.clear();
    }

    void SetPad(bool connected)
    {
        pad.connected = connected;
        input->Update();
    }

    C_Shield& Shield() { return *Get<C_Shield>(ship); }
    C_UnitVital& Vital() { return *Get<C_UnitVital>(ship); }
    C_Collider& Collider(int object) { return *Get<C_Collider>(object); }
    float Health() { return Vital().healthPoint + Shield().shieldPoint; } // Damage takes the shield first
    int Shell(int k) { return k == 0 ? Ship().shieldObject : Ship().shieldCopies[k - 1]; }
    float ShellAlpha(int k) { return Get<C_MeshAlpha>(Shell(k))->alpha; }
    C_Sound& ShellSound(int k) { return *Get<C_Sound>(Shell(k)); }
    float Overlay() { return Get<C_UI>(Ship().damageFeedbackObject)->alpha; }
    C_Sound& Loop(const char* name) { return *Get<C_Sound>(Index(name)); }

    // Puts object at offset from the ship, still.
    void Place(int object, const Vec3& offset)
    {
        Get<C_Transform>(object)->position = Get<C_Transform>(ship)->position + offset;
    }
    // The first n rocks around the ship, each pressing on it from its own side.
    void PressRocks(int n)
    {
        const Vec3 sides[ROCKS] = {{3, 0, 0}, {-3, 0, 0}, {0, 3, 0}, {0, -3, 0}, {0, 0, 3}, {0, 0, -3}, {2, 2, 2}};
        for (int i = 0; i < n; ++i) Place(Index("Rock" + std::to_string(i + 1)), sides[i]);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) engine.app->Update(DT);
    }
    // Whole frames until one's collision pass leaves contacts in the ship's map (the pair
    // tests meet a moved collider once the octree has refiled it), at most ten.
    void FramesUntilContact()
    {
        for (int i = 0; i < 10 && Collider(ship).contacts.empty(); ++i) Frames(1);
    }
    // The ship's contact frame on what the maps hold: the contact step, then damage and fades.
    void ContactStep(float dt = DT)
    {
        Ship().PlayScrapeSounds();
        Ship().UpdateRumble(dt);
    }
    // Recorded contacts in every collider's map.
    size_t ContactsRecorded()
    {
        size_t count = 0;
        for (int object = 0; object < om->ObjectCount(); ++object)
        {
            if (const C_Collider* c = Get<C_Collider>(object))
            {
                for (const auto& entry : c->contacts) count += entry.second.size();
            }
        }
        return count;
    }

    FakeGamepad pad;
    int ship = -1;
};
} // namespace

TEST_F(C_Character_contactsTest, EachContactLightsOneShellUpToFiveAndCostsATenth)
{
    struct Case
    {
        int rocks;
        int shells; // Shells lit, contacts counted
    };
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{7, 5}})
    {
        SCOPED_TRACE(c.rocks);
        engine.app->ClearLevel();
        LoadAndStart("Level_Contacts.json");
        Shield().shieldPoint = 100.0f;
        PressRocks(c.rocks);
        FramesUntilContact();
        ASSERT_EQ(Collider(ship).contacts.size(), static_cast<size_t>(c.rocks));
        const float before = Health();
        ContactStep();
        EXPECT_EQ(Ship().contacts.shieldHitCount, c.shells);
        EXPECT_EQ(Ship().contacts.pendingHitDamage, c.shells);
        EXPECT_NEAR(before - Health(), 0.1f * static_cast<float>(c.shells), 1e-4f);
        for (int k = 0; k < ShipContacts::SHIELD_SHELLS; ++k)
        {
            // A lit shell has already faded by one frame's share.
            EXPECT_NEAR(ShellAlpha(k), k < c.shells ? 1.0f - 2.0f * DT : 0.0f, 1e-5f) << "shell " << k;
        }
        EXPECT_FLOAT_EQ(Get<C_LightPoint>(Ship().shieldLightObject)->c1, 0.001f + 0.0005f);
    }
}

TEST_F(C_Character_contactsTest, AShellTurnsFromTheContactAndTakesTheShieldsColour)
{
    PressRocks(1);
    FramesUntilContact();
    ASSERT_EQ(Collider(ship).contacts.size(), 1u);
    const Vec3 push = Collider(ship).contacts.begin()->second.front().vector;
    Shield().shieldPoint = 40.0f;
    ContactStep();
    EXPECT_EQ(Get<C_MeshAlpha>(Shell(0))->color, Vec3(1.0f, 0.4f, 0.4f));
    EXPECT_EQ(Get<C_Transform>(Shell(0))->rotation, DirectionToEuler(-push));
}

TEST_F(C_Character_contactsTest, TheDroneSwarmCostsHalfAPointPerFrameBesidesItsContact)
{
    Place(Index(FLOCK), Vec3(0, 0, 3));
    FramesUntilContact();
    ASSERT_EQ(Collider(ship).contacts.size(), 1u);
    const float before = Health();
    ContactStep();
    EXPECT_NEAR(before - Health(), 0.6f, 1e-4f);

    // Any other name costs only the contact.
    Collider(ship).AddContact(Index("Rock1"), Vec3(1, 0, 0), CONTACT_COLLISION);
    const float after = Health();
    ContactStep();
    EXPECT_NEAR(after - Health(), 0.1f, 1e-4f);
}

TEST_F(C_Character_contactsTest, EveryContactMapIsEmptyAfterTheStep)
{
    PressRocks(2);
    FramesUntilContact();
    // Hits recorded on other colliders go too, not only the ship's.
    Collider(Index("Rock5")).AddContact(ship, Vec3(0, 1, 0), CONTACT_HIT);
    ASSERT_GT(ContactsRecorded(), 2u);
    ContactStep();
    EXPECT_EQ(ContactsRecorded(), 0u);
}

TEST_F(C_Character_contactsTest, ContactsDoNotPileUpWhileTheShipIsInactive)
{
    // The swarm tests the rocks, so pairs keep being recorded without the ship.
    Collider(Index(FLOCK)).AddVersusTags("1");
    Place(Index(FLOCK), Vec3(0, 500, 0));
    Place(Index("Rock1"), Vec3(0, 503, 0));
    Object(ship).active = false;
    size_t pairSeen = 0;
    for (int frame = 0; frame < 10; ++frame)
    {
        // A hazard hits the wreck every frame.
        Collider(ship).AddContact(Index("Rock2"), Vec3(1, 0, 0), CONTACT_EXPLOSION);
        Frames(1);
        const size_t pair = Collider(Index(FLOCK)).contacts[Index("Rock1")].size();
        EXPECT_LE(pair, 1u) << "frame " << frame;
        pairSeen += pair;
        EXPECT_LE(Collider(ship).contacts.size(), 1u) << "frame " << frame;
        EXPECT_LE(ContactsRecorded(), 2u) << "frame " << frame;
    }
    EXPECT_GT(pairSeen, 0u); // The pair was recorded before the push parted it
}

TEST_F(C_Character_contactsTest, TheOverlayRisesWithHitsAndFallsWithoutClamped)
{
    struct Case
    {
        float start;
        bool hit;
        float after;
    };
    const Case table[] = {
        {0.0f, true, 0.2f},   {0.9f, true, 1.0f},    {1.0f, true, 1.0f},
        {0.5f, false, 0.49f}, {0.005f, false, 0.0f}, {0.0f, false, 0.0f},
    };
    for (const Case& c : table)
    {
        Get<C_UI>(Ship().damageFeedbackObject)->alpha = c.start;
        Ship().contacts.damageFlash = c.hit;
        Ship().UpdateDamageFeedback();
        EXPECT_NEAR(Overlay(), c.after, 1e-6f) << c.start << (c.hit ? " hit" : " clear");
        EXPECT_FALSE(Ship().contacts.damageFlash);
    }
    // A contact frame raises it, whole frames bring it back down.
    PressRocks(1);
    FramesUntilContact();
    ContactStep();
    EXPECT_NEAR(Overlay(), 0.2f, 1e-6f);
}

TEST_F(C_Character_contactsTest, AContactFreeFrameFadesTheScrapeLoopsInTurn)
{
    Ship().contacts.scrapeList.assign(3, 2);
    ContactStep();
    const std::pair<const char*, float> loops[] = {
        {"ScrapeMetal", 0.4f}, {"ScrapeLinear", 1.0f}, {"ScrapeWeird", 2.0f}};
    for (const auto& [name, delay] : loops)
    {
        EXPECT_TRUE(Loop(name).delayedFadeOut) << name;
        EXPECT_FLOAT_EQ(Loop(name).fadeOutDelay, delay) << name;
    }
    EXPECT_TRUE(Ship().contacts.scrapeList.empty());
    EXPECT_TRUE(Ship().contacts.bangQuickStart);
}

TEST_F(C_Character_contactsTest, HitsSoundTheShieldAndCollisionsBang)
{
    const int rock = Index("Rock1");
    ContactStep(); // A clear frame: the next bang is quick

    Collider(ship).AddContact(rock, Vec3(1, 0, 0), CONTACT_HIT);
    ContactStep();
    EXPECT_EQ(ShellSound(0).audioName, "EnergyShield");
    EXPECT_EQ(ShellSound(0).numOfVari, 3);
    EXPECT_TRUE(ShellSound(0).diffVari);
    EXPECT_EQ(ShellSound(0).startDelay, 0.0f);
    EXPECT_FALSE(ShellSound(0).forceStop);
    EXPECT_TRUE(ShellSound(0).play);
    EXPECT_TRUE(Ship().contacts.scrapeList.empty()); // Shield hits never build up a scrape
    EXPECT_TRUE(Ship().contacts.bangQuickStart);

    // Two collisions in a frame: the first bang sounds at once, the second waits.
    Collider(ship).AddContact(rock, Vec3(1, 0, 0), CONTACT_COLLISION);
    Collider(ship).AddContact(rock, Vec3(0, 1, 0), CONTACT_COLLISION);
    ContactStep();
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(ShellSound(k).audioName, "Bang") << k;
        EXPECT_EQ(ShellSound(k).numOfVari, 18) << k;
        EXPECT_FLOAT_EQ(ShellSound(k).startDelay, 1.5f) << k;
        EXPECT_TRUE(ShellSound(k).forceStop) << k;
        EXPECT_TRUE(ShellSound(k).play) << k;
        EXPECT_FALSE(ShellSound(k).playedOnce) << k;
    }
    EXPECT_FLOAT_EQ(ShellSound(0).startDelayTimer, 1.499f);
    EXPECT_EQ(ShellSound(1).startDelayTimer, 0.0f);
    EXPECT_FALSE(Ship().contacts.bangQuickStart);
    EXPECT_EQ(Ship().contacts.scrapeList, std::vector<int>(2, 2));
}

TEST_F(C_Character_contactsTest, TwoHundredBangsStartTheScrapeLoopsButNoBangWithoutTheirSound)
{
    const int rock = Index("Rock1");
    Get<C_Transform>(ship)->position = Vec3(10, 20, 30);
    Ship().contacts.scrapeList.assign(199, 2);
    Collider(ship).AddContact(rock, Vec3(1, 0, 0), CONTACT_COLLISION);
    ContactStep();
    ASSERT_EQ(Ship().contacts.scrapeList.size(), 200u);
    EXPECT_FALSE(Loop("ScrapeMetal").play);

    ShellSound(0).audioName.clear();
    Collider(ship).AddContact(rock, Vec3(1, 0, 0), CONTACT_COLLISION);
    ContactStep();
    for (const char* name : {"ScrapeMetal", "ScrapeLinear", "ScrapeWeird"})
    {
        EXPECT_TRUE(Loop(name).play) << name;
        EXPECT_EQ(Get<C_Transform>(Index(name))->position, Vec3(10, 20, 30)) << name;
    }
    EXPECT_EQ(Ship().contacts.scrapeList.size(), 200u); // Scraping adds no more entries
    // The metal loop starts only at its own next update: no timeline to beat to yet.
    EXPECT_EQ(ShellSound(0).audioName, "");
    EXPECT_EQ(Ship().contacts.pendingHitDamage, 1);
}

TEST_F(C_Character_contactsTest, SparksFlyFromTheShellsPointUntilItFades)
{
    Collider(ship).AddContact(Index("Rock1"), Vec3(0, 0, 0), CONTACT_HIT); // A zero vector too
    Collider(ship).AddContact(Index("Rock2"), Vec3(0, 4, 0), CONTACT_HIT);
    const Vec3 at(5, 6, 7);
    Get<C_Transform>(ship)->position = at;
    C_Collider& collider = Collider(ship);
    const float r = collider.shapes[0].Sphere()->radius;
    ContactStep();
    const std::vector<int>& sparks = Ship().shieldParticleGroups[1];
    ASSERT_FALSE(sparks.empty());
    for (const int emitter : sparks)
    {
        EXPECT_TRUE(Active(emitter));
        EXPECT_EQ(Get<C_Transform>(emitter)->position, at - Vec3(0, r, 0));
        EXPECT_EQ(Get<C_Particle>(emitter)->direction, Vec3(0, -1, 0));
        EXPECT_EQ(Get<C_Particle>(emitter)->minRotationStart, DirectionToEuler(Vec3(0, 4, 0)));
        EXPECT_EQ(Get<C_Particle>(emitter)->maxRotationStart, DirectionToEuler(Vec3(0, 4, 0)));
    }
    for (const int emitter : Ship().shieldParticleGroups[0]) EXPECT_EQ(Get<C_Transform>(emitter)->position, at);
    // Shell 1 falls by two per second: below 0.8 after a tenth of a second, and its sparks stop.
    Ship().UpdateRumble(0.05f);
    EXPECT_TRUE(Active(sparks.front()));
    Ship().UpdateRumble(0.06f);
    for (const int emitter : sparks) EXPECT_FALSE(Active(emitter));
}

TEST_F(C_Character_contactsTest, TheShieldFlashesOnceWhenFullAgainAfterDippingBelowFifty)
{
    constexpr float STEP = 0.012f; // Seconds; no clock lands on a start delay
    for (int k = 0; k < ShipContacts::SHIELD_SHELLS; ++k) Get<C_MeshAlpha>(Shell(k))->alpha = 0.0f;
    // Held at 50 or more, nothing re-arms it.
    for (const float shield : {50.0f, 99.0f, 100.0f})
    {
        Shield().shieldPoint = shield;
        for (int frame = 0; frame < 30; ++frame) Ship().FlashShieldFull(STEP);
    }
    for (int k = 0; k < ShipContacts::SHIELD_SHELLS; ++k) EXPECT_EQ(ShellAlpha(k), 0.0f);

    Shield().shieldPoint = 49.0f;
    Ship().FlashShieldFull(STEP);
    EXPECT_FALSE(Ship().contacts.shieldFullFlashDone);
    Shield().shieldPoint = 100.0f;
    int litAt[ShipContacts::SHIELD_SHELLS] = {-1, -1, -1, -1, -1};
    int frame = 0;
    for (; frame < 100 && !Ship().contacts.shieldFullFlashDone; ++frame)
    {
        Ship().FlashShieldFull(STEP);
        for (int k = 0; k < ShipContacts::SHIELD_SHELLS; ++k)
        {
            if (litAt[k] < 0 && ShellAlpha(k) == 1.0f) litAt[k] = frame;
        }
    }
    // Lit in turn by the start delays (0, 0.025, 0.05, 0.1, 0.125 s), white, facing their sides.
    EXPECT_EQ(std::vector<int>(litAt, litAt + 5), (std::vector<int>{1, 3, 5, 9, 11}));
    EXPECT_EQ(frame, 13); // Until the last shell's clock passes 0.15 s
    EXPECT_TRUE(Ship().contacts.shieldFlashDimming);
    EXPECT_EQ(Get<C_MeshAlpha>(Shell(3))->color, Vec3(1, 1, 1));
    EXPECT_EQ(Get<C_Transform>(Shell(3))->rotation, DirectionToEuler(Vec3(90, 0, 0)));
    // Dark again in the same order, and no second flash while the shield stays full.
    for (int i = 0; i < 40; ++i) Ship().FlashShieldFull(STEP);
    EXPECT_FALSE(Ship().contacts.shieldFlashDimming);
    EXPECT_FALSE(Ship().contacts.shieldFlashLighting);
    for (int k = 0; k < ShipContacts::SHIELD_SHELLS; ++k) EXPECT_EQ(ShellAlpha(k), 0.0f) << k;
}

TEST_F(C_Character_contactsTest, AHitRumblesThePadForAQuarterSecondAndDamagesWithoutOne)
{
    for (const bool connected : {true, false})
    {
        SCOPED_TRACE(connected);
        SetPad(connected);
        pad.motors.clear();
        Ship().contacts.rumbling = false;
        Collider(ship).AddContact(Index("Rock1"), Vec3(1, 0, 0), CONTACT_HIT);
        const float before = Health();
        ContactStep(0.1f);
        EXPECT_NEAR(before - Health(), 0.1f, 1e-4f);
        for (int frame = 0; frame < 4; ++frame) ContactStep(0.1f);
        using M = FakeGamepad::Motors;
        const std::vector<M> rumble{M(RUMBLE, RUMBLE), M(RUMBLE, RUMBLE), M(RUMBLE, RUMBLE), M(0, 0)};
        EXPECT_EQ(pad.motors, connected ? rumble : std::vector<M>{});
        EXPECT_FALSE(Ship().contacts.rumbling);
    }
}

TEST_F(C_Character_contactsTest, MissingScrapeLoopsAreNamedOnceAndSkipped)
{
    for (const char* name : {"ScrapeMetal", "ScrapeLinear", "ScrapeWeird"}) Object(Index(name)).name = "Gone";
    Ship().contacts.scrapeObjectsFound = false;
    for (int frame = 0; frame < 3; ++frame) ContactStep();
    EXPECT_EQ(ShipLines(), (std::vector<std::string>{"Character : object \"ScrapeMetal\" not found",
                                                     "Character : object \"ScrapeLinear\" not found",
                                                     "Character : object \"ScrapeWeird\" not found"}));
    EXPECT_TRUE(Ship().contacts.bangQuickStart);
}
