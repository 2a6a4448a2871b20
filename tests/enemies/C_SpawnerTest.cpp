/*
 * Runs a spawner through its whole cycle on the fixture level, using a portal and the bays of a
 * carrier. Loading makes a stock of inactive objects; a trigger opens the portal, and the end of
 * the opening releases stock through Spawn. The portal then plays its opening backwards, fades,
 * and switches off once its enemies are gone. The mesh has to update before the spawner, which
 * waits on its animation. Tests reuse the stock by switching objects off by hand, and bad settings
 * are tried on separate spawners that are only loaded.
 */
#include <cmath>
#include <limits>

#include "EnemyFixture.h"
#include "audio/C_Sound.h"
#include "enemies/C_BaseAI.h"
#include "enemies/C_Carrier.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_SuicideEnemy.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"

class C_SpawnerTest : public EnemyFixture
{
protected:
    void SetUp() override
    {
        // The base set-up must come first, because the portal can be looked up only once the level
        // exists.
        EnemyFixture::SetUp();
        self = Index("Portal");
    }
    C_Spawner& S() { return *Get<C_Spawner>(self); }
    C_Mesh& Mesh() { return *Get<C_Mesh>(self); }
    // A stock name joins the owner's name, the prefab's name, a space and the index, as in
    // "PortalE_Drone 0".
    int Drone(int i) { return Index("PortalE_Drone " + std::to_string(i)); }
    // One frame of the portal: its mesh's animation, then the spawner.
    void Frame()
    {
        // In this order the spawner sees an animation's end in the frame in which it happens.
        Mesh().Update(FRAME);
        S().Update(FRAME);
    }
    bool AllActive(const std::vector<int>& objects)
    {
        // An empty list counts as all active, so a check through this helper means something only
        // for lists known to hold objects.
        return std::all_of(objects.begin(), objects.end(), [this](int o) { return Active(o); });
    }
    const Vec3 PORTAL_AT{0.0f, 0.0f, -30000.0f};
    int self = -1;
};

TEST_F(C_SpawnerTest, MakesANamedInactiveStockAndOnlyAPortalMakesParticleGroups)
{
    ASSERT_EQ(S().spawnObjects.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(S().spawnObjects[static_cast<size_t>(i)], Drone(i));
        EXPECT_EQ(Object(Drone(i)).tag, "dontsave");
        EXPECT_FALSE(Active(Drone(i)));
    }
    EXPECT_FALSE(S().portalEmitters.empty());
    // One flash group for each stocked object, so releases can flash at separate places.
    EXPECT_EQ(S().flashEmitters.size(), 3u);
    EXPECT_FALSE(S().fadeEmitters.empty());
    for (const int e : S().portalEmitters) EXPECT_FALSE(Active(e));
    // A carrier's bay is a spawner that is no portal: it has the same stock but no particle
    // groups.
    const C_Spawner& bay = *Get<C_Spawner>(Get<C_Carrier>(Index("Carrier"))->spawnerObjects.at(0));
    EXPECT_EQ(bay.spawnObjects.size(), 3u);
    EXPECT_TRUE(bay.portalEmitters.empty() && bay.flashEmitters.empty() && bay.fadeEmitters.empty());
}

TEST_F(C_SpawnerTest, SpawnTakesFreeObjectsInOrderReinitialisedAndPlaced)
{
    struct Case
    {
        int n;
        int busy; // Stocked object already out, -1 for none
        std::vector<int> released;
    } cases[] = {{0, -1, {0, 1, 2}}, {-2, -1, {0, 1, 2}}, {2, -1, {0, 1}}, {1, 0, {1}}, {5, 1, {0, 2}}};
    // Zero or a negative count releases the whole stock, and a larger count is limited to what is
    // free. With object 1 out, asking for 5 gives 0 and 2.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        for (int i = 0; i < 3; ++i) Object(Drone(i)).active = i == c.busy;
        // The leftover sound name and timer are marks that initialising again must wipe on
        // release.
        for (int i = 0; i < 3; ++i) Get<C_Sound>(Drone(i))->audioName = "Leftover";
        for (int i = 0; i < 3; ++i) Get<C_BaseAI>(Drone(i))->spawnTimer = 9.0f;
        std::vector<int> expected;
        for (const int i : c.released) expected.push_back(Drone(i));
        EXPECT_EQ(S().Spawn(c.n), expected);
        for (const int i : c.released)
        {
            EXPECT_TRUE(Active(Drone(i)));
            // Without a spawn mesh, objects are placed 500 along Z from the portal.
            ExpectVec3Near(Get<C_Transform>(Drone(i))->position, PORTAL_AT + Vec3(0.0f, 0.0f, 500.0f));
            EXPECT_EQ(Get<C_Sound>(Drone(i))->audioName, "");
            EXPECT_FLOAT_EQ(Get<C_BaseAI>(Drone(i))->spawnTimer, 0.0f); // Initialised again
        }
    }
    // The whole stock out: nothing, and a portal still starts closing.
    S().fadePending = false;
    // The last case began with object 1 out and released 0 and 2, so nothing is free here.
    EXPECT_TRUE(S().Spawn(1).empty());
    EXPECT_TRUE(S().fadePending);
    EXPECT_EQ(Mesh().animationName, "Open");
    EXPECT_TRUE(Mesh().animationReverse);
    // Closing is the opening played backwards at half speed, so it takes twice as many frames.
    EXPECT_FLOAT_EQ(Mesh().animationSpeed, 0.5f);
}

TEST_F(C_SpawnerTest, ARandomVertexIsRetriedInOrderWhileOccupiedAndOneVertexPlacesNothing)
{
    const std::vector<Vec3> points = {{0, 0, 0}, {5000, 0, 0}, {0, 5000, 0}, {0, 0, 5000}};
    AddModel("SpawnPoints.obj", {}, points);
    S().spawnMesh = "SpawnPoints.obj";
    S().spawnModel = Renderer::Instance()->LoadModelAsync("SpawnPoints.obj");
    GameSrand(3);
    // Repeats the spawner's own draw to learn its vertex. With four points the draw gives 0, 1 or
    // 2; the last vertex is reached by the retries alone.
    const int drawn = static_cast<int>(GameRand01() * 3.0f);
    Place("Rock", PORTAL_AT + points[static_cast<size_t>(drawn)]); // Tag 1: takes the drawn spot
    GameSrand(3);
    ASSERT_EQ(S().Spawn(1), std::vector<int>{Drone(0)});
    // Retries go up from vertex 1 whatever was drawn. If 1 was drawn, the rock holds it and 2 is
    // next; otherwise 1 is free.
    const int tried = drawn == 1 ? 2 : 1;
    ExpectVec3Near(Get<C_Transform>(Drone(0))->position, PORTAL_AT + points[static_cast<size_t>(tried)], 1e-2f);

    // Every spot taken: the object goes back in, still counted, and the walk stops.
    for (const int i : {1, 2}) Object(Drone(i)).active = false;
    Object(Drone(0)).active = false;
    // Four different objects occupy the four vertices, so neither the draw nor a retry can find
    // room.
    Place("Character", PORTAL_AT + points[0]);
    Place("Kamikaze", PORTAL_AT + points[1]);
    Place("Rock", PORTAL_AT + points[2]);
    Place(Index("Carrier"), PORTAL_AT + points[3]);
    // Zero asks for all three objects, but the first failure to find a spot ends the release, so
    // one comes back.
    const std::vector<int> released = S().Spawn(0);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_FALSE(Active(released[0]));

    // A model of one vertex has no spot at all.
    AddModel("OnePoint.obj", {}, {Vec3()});
    S().spawnMesh = "OnePoint.obj";
    S().spawnModel = Renderer::Instance()->LoadModelAsync("OnePoint.obj");
    // The whole stock is inactive at this point, so the empty result comes from the model and not
    // from a lack of objects.
    EXPECT_TRUE(S().Spawn(0).empty());
}

TEST_F(C_SpawnerTest, APortalOpensThenReleasesWithFlashesAndPushesThenClosesAndFades)
{
    Object(self).active = true;
    // Switched off first so that the trigger can be seen starting the sound.
    Get<C_Sound>(self)->play = false;
    S().Trigger();
    EXPECT_TRUE(S().openPending);
    EXPECT_TRUE(Get<C_Sound>(self)->play);
    EXPECT_EQ(Mesh().animationName, "Open");
    EXPECT_FALSE(Mesh().animationReverse);
    EXPECT_TRUE(AllActive(S().portalEmitters));
    ExpectVec3Near(Get<C_Transform>(S().portalEmitters[0])->position, PORTAL_AT);
    // Stops just short of the end of the opening, when nothing may have been released yet.
    for (int f = 0; f < OPEN_FRAMES - 2; ++f) Frame();
    EXPECT_FALSE(Active(Drone(0)));
    for (int f = 0; f < 4 && S().openPending; ++f) Frame(); // "Open" ends: the release in the same frame
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Active(Drone(i)));
        EXPECT_TRUE(Get<C_BaseAI>(Drone(i))->spawning);
        EXPECT_TRUE(AllActive(S().flashEmitters[static_cast<size_t>(i)]));
        ExpectVec3Near(Get<C_Transform>(S().flashEmitters[static_cast<size_t>(i)][0])->position,
                       Get<C_Transform>(Drone(i))->position);
    }
    EXPECT_FALSE(S().openPending);
    EXPECT_TRUE(S().fadePending);
    EXPECT_TRUE(Mesh().animationReverse);
    // Half speed doubles the length of the close, and two frames less keep it just short of its
    // end.
    for (int f = 0; f < 2 * OPEN_FRAMES - 2; ++f) Frame();
    EXPECT_FALSE(Mesh().hidden);
    // A few spare frames allow for rounding in the animation time; the loop stops as soon as the
    // close is over.
    for (int f = 0; f < 4 && S().fadePending; ++f) Frame();
    EXPECT_TRUE(Mesh().hidden);
    EXPECT_FALSE(S().fadePending);
    EXPECT_TRUE(AllActive(S().fadeEmitters));
    EXPECT_TRUE(Active(self)); // Its enemies are out

    // Paused, nothing moves on.
    SetPaused(true);
    for (int i = 0; i < 3; ++i) Object(Drone(i)).active = false;
    // The enemies are already gone, so only the pause keeps the portal on.
    S().Update(FRAME);
    EXPECT_TRUE(Active(self));
    SetPaused(false);
    S().Update(FRAME);
    EXPECT_FALSE(Active(self)); // None of its enemies is left
}

TEST_F(C_SpawnerTest, EnemiesGoneBeforeTheCloseEndsSwitchItOffWithoutAFadeUnlessAlwaysActive)
{
    for (const bool always : {false, true})
    {
        SCOPED_TRACE(always);
        // Undoes what an earlier pass may have left, so both settings start from a visible portal
        // with its stock in.
        Mesh().hidden = false;
        for (int i = 0; i < 3; ++i) Object(Drone(i)).active = false;
        for (const int e : S().fadeEmitters) Object(e).active = false;
        S().alwaysActive = always;
        Object(self).active = true;
        S().Trigger();
        for (int f = 0; f < 2 * OPEN_FRAMES && S().openPending; ++f) Frame();
        ASSERT_TRUE(Active(Drone(0)));
        // The enemies vanish while the closing animation is still playing, before the fade can
        // begin.
        for (int i = 0; i < 3; ++i) Object(Drone(i)).active = false;
        Frame();
        EXPECT_EQ(Active(self), always);
        EXPECT_FALSE(AllActive(S().fadeEmitters));
        // Drops a close that may still be pending, so it cannot carry over into the next pass.
        S().fadePending = false;
    }
}

TEST_F(C_SpawnerTest, TheFlashIsScaledFromItsLoadedSizeAtEveryRestart)
{
    // The flash is scaled at each start; scaling the current values instead of the loaded ones
    // would compound over these six.
    for (int i = 0; i < 6; ++i) S().Initialize();
    for (const std::vector<int>& flash : S().flashEmitters)
    {
        const C_Particle& p = *Get<C_Particle>(flash.at(0));
        EXPECT_EQ(p.spawnCount, 8);
        EXPECT_FLOAT_EQ(p.minVelocityStart, 4.0f);
        EXPECT_FLOAT_EQ(p.maxScaleStart.y, 4.0f);
        EXPECT_FALSE(Active(flash.at(0)));
    }
}

TEST_F(C_SpawnerTest, BadCountsAreBoundedWithALineAndBadNamesReadNothing)
{
    const std::string max = std::to_string(C_Spawner::MAX_STOCK);
    struct Case
    {
        Json::Value count;
        int kept;
        bool line;
        std::string text; // The bounding line, on one line; "" for another line or none
    } cases[] = {{-3, 0, true, "Spawner : \"Rock\" count -3 bounded to 0"},
                 {2.5, 2, true, "Spawner : \"Rock\" count 2.5 bounded to 2"},
                 {1e9, C_Spawner::MAX_STOCK, true, "Spawner : \"Rock\" count 1000000000 bounded to " + max},
                 {std::numeric_limits<double>::infinity(), 0, true, // As 1e999 reads
                  "Spawner : \"Rock\" count inf bounded to 0"},
                 {"ten", 10, true, ""},
                 {4, 4, false, ""}};
    // Fractions are cut, so 2.5 becomes 2. Infinity goes to 0 and not to the maximum, while text
    // that is no number keeps the default of 10 with a different line.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count.toStyledString());
        lines.clear();
        Json::Value config;
        config["count"] = c.count;
        // The probe is built directly and never added to the object manager, so it borrows the
        // rock's name for its lines without changing the level.
        C_Spawner probe(Index("Rock"), 0, config, Json::Value());
        probe.Load();
        EXPECT_EQ(probe.count, c.kept);
        ASSERT_EQ(lines.size(), c.line ? 1u : 0u);
        if (!c.text.empty())
        {
            EXPECT_EQ(lines[0], c.text);
        }
        // No prefab is named here, so a count by itself makes no objects.
        EXPECT_TRUE(probe.spawnObjects.empty());
    }
    const int before = om->ObjectCount();
    for (const char* name : {"../E_Drone", "/tmp/E_Drone", "sub/E_Drone", "E_NoSuchPrefab"})
    {
        SCOPED_TRACE(name);
        lines.clear();
        Json::Value config;
        config["json"] = name;
        config["count"] = 2;
        C_Spawner probe(Index("Rock"), 0, config, Json::Value());
        probe.Load();
        // Two objects are asked for but one line is expected, so a missing prefab is not reported
        // per object. The name appears in the path exactly as given.
        EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + levels->assetRoot + "data/gameobjects/" + name +
                                                  ".json not found"});
        EXPECT_TRUE(probe.spawnObjects.empty());
    }
    // Failed loads must leave no half-made objects behind.
    EXPECT_EQ(om->ObjectCount(), before);
    lines.clear();
    C_Spawner probe(Index("Rock"), 0, ParseJson(R"({ "spawnMesh" : "../Points.obj" })"), Json::Value());
    probe.Load();
    // A model that cannot be found leaves the index at -1.
    EXPECT_EQ(probe.spawnModel, -1);
    EXPECT_EQ(lines,
              std::vector<std::string>{"Error | File : " + levels->assetRoot + "models/../Points.obj not found"});
}

// The stock is made in the level's last load pass: what its objects' own Load makes (a
// kamikaze's shock wave) must be loaded there too, for nothing after would load it.
TEST_F(C_SpawnerTest, StockMadeDuringTheLevelLoadHasWhatItsOwnLoadMadeLoaded)
{
    int shockwaves = 0;
    for (const int bay : Get<C_Carrier>(Index("Carrier"))->spawnerObjects)
        for (const int object : Get<C_Spawner>(bay)->spawnObjects)
        {
            const C_SuicideEnemy* kamikaze = Get<C_SuicideEnemy>(object);
            // Stocked objects of other kinds have no shock wave to check.
            if (!kamikaze) continue;
            for (const std::vector<int>& group : kamikaze->shockwaveObjects)
                for (const int member : group)
                {
                    SCOPED_TRACE(Object(object).name);
                    const C_Particle* particle = Get<C_Particle>(member);
                    ASSERT_NE(particle, nullptr);
                    // The child object is made by the particle's own load, so its presence shows
                    // that the load ran.
                    EXPECT_NE(om->GetObject(particle->childObject), nullptr) << "the emitter never loaded";
                    ++shockwaves;
                }
        }
    // The loops pass without a single check if no kamikaze is stocked, so at least one member must
    // have been seen.
    EXPECT_GT(shockwaves, 0);
}
