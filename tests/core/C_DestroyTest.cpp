// The destruction burst: its duration from the emitters, the ordinary object's single
// burst, the ring of slots of an instanced object and the release of its instances, the
// frozen timers while paused, recolouring and scaling, and objects without slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "app/Application.h"
#include "core/C_Destroy.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "game/PauseFlow.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"

namespace
{
// Builds objects by hand inside a headless application. Ordinary and Instanced store the index of
// what they made in object, and the tests then drive C_Destroy directly, mostly through its own
// Update, so that only the burst timers advance.
class C_DestroyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application owns the manager; om is only a borrowed pointer, usable while engine
        // lives.
        engine.StartApplication();
        om = engine.app->objectManager.get();
    }

    // Returns the index of a new emitter object. It gets a transform because a starting burst
    // moves its emitters to the place of the destroyed object or instance. One emitter's share of
    // the burst time is 2 x (repeat x duration + delay).
    int Emitter(int repeat, float duration, float delay)
    {
        const int e = om->CreateObject("Destroy_Emitter", "", "dontsave", "", "");
        om->AddComponent(e, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(e, CT_Particle, Json::Value(), Json::Value());
        C_Particle* p = om->GetComponentOf<C_Particle>(e);
        p->spawnRepeat = repeat;
        p->maxDuration = duration;
        p->spawnDelay = delay;
        return e;
    }

    // An ordinary object in a group, with a burst of two emitters: 2 x (2 x 1.5 + 0.25) = 6.5 s.
    C_Destroy* Ordinary()
    {
        root = om->CreateObject("Root", "", "", "", "");
        object = om->CreateObject("Crate", "", "", "Root", "");
        // The group link is set in both directions: the root lists its member and the member names
        // its root. The root has to be reachable from the object, since it is marked pending and
        // put away together with it.
        om->GetObject(root)->members.push_back(object);
        om->GetObject(object)->groupRoot = root;
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->GetComponentOf<C_Transform>(object)->position = Vec3(5, 6, 7);
        om->AddComponent(object, CT_Destroy, Json::Value(), Json::Value());
        C_Destroy* d = om->GetComponentOf<C_Destroy>(object);
        // One slot holding two emitters. The list must be complete before Initialize, which
        // derives burstDuration from it and puts the emitters to sleep. The second emitter needs
        // only 2 x (1 x 0.5 + 0) = 1 s, so the first one decides.
        d->slotEmitters = {{Emitter(2, 1.5f, 0.25f), Emitter(1, 0.5f, 0.0f)}};
        d->Initialize();
        return om->GetComponentOf<C_Destroy>(object);
    }

    // An instanced object with 20 instances and three burst slots of one emitter each.
    C_Destroy* Instanced(int slots = 3)
    {
        object = om->CreateObject("Swarm", "", "", "", "");
        om->AddComponent(object, CT_TransformInstance, Json::Value(), Json::Value());
        C_TransformInstance* t = om->GetComponentOf<C_TransformInstance>(object);
        // Each instance sits at x equal to its index, so an emitter's position tells which
        // instance it was moved to.
        for (int i = 0; i < 20; ++i) t->instances.push_back(LiveInstance(Vec3(float(i), 0, 0)));
        om->AddComponent(object, CT_Destroy, Json::Value(), Json::Value());
        C_Destroy* d = om->GetComponentOf<C_Destroy>(object);
        d->slotCount = slots;
        // Every slot gets its own emitter, so bursts can overlap. Each lasts 2 x (1 x 1 + 0) = 2
        // s.
        for (int s = 0; s < slots; ++s) d->slotEmitters.push_back({Emitter(1, 1.0f, 0.0f)});
        d->Initialize();
        return d;
    }

    // Looks the record up afresh on each call, so a test sees the current flags after every step.
    // The index is not checked; it must be 0 to 19.
    InstanceTransform& Instance(int i) { return om->GetComponentOf<C_TransformInstance>(object)->instances[i]; }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    int root = -1;
    int object = -1;
};
} // namespace

TEST_F(C_DestroyTest, BurstDurationIsTwiceTheLongestEmitterCycle)
{
    C_Destroy* d = Ordinary();
    EXPECT_FLOAT_EQ(d->burstDuration, 6.5f);
    // Emitters stay inactive until a burst starts.
    for (const int e : d->slotEmitters[0]) EXPECT_FALSE(om->GetObject(e)->active);
}

TEST_F(C_DestroyTest, DestroyedObjectStaysPendingForTheBurstThenGoesWithItsRoot)
{
    C_Destroy* d = Ordinary();
    // With a burst available, Destroy only marks the object and its root as pending and starts the
    // emitters; the object stays active until the timer has run out.
    om->GetObject(object)->Destroy();
    EXPECT_TRUE(om->GetObject(object)->active);
    EXPECT_TRUE(om->GetObject(object)->pendingDestroy);
    EXPECT_TRUE(om->GetObject(root)->pendingDestroy);
    for (const int e : d->slotEmitters[0])
    {
        EXPECT_TRUE(om->GetObject(e)->active);
        EXPECT_EQ(om->GetComponentOf<C_Transform>(e)->position, Vec3(5, 6, 7));
        EXPECT_TRUE(om->GetComponentOf<C_Particle>(e)->bSpawning);
    }
    // 6.5 s of game time at the global time scale 0.5: 13 s of dt, plus the update that
    // finds the timer below zero.
    engine.app->frameTimer->timeScale = 0.5f;
    // The cap turns a burst that never ends into a failed check instead of a hung test.
    int updates = 0;
    while (om->GetObject(object)->active && updates < 10000)
    {
        // Each step takes 0.1 x 0.5 = 0.05 s off the timer. The tolerance of one step below
        // absorbs the rounding of 130 float subtractions.
        d->Update(0.1f);
        ++updates;
    }
    EXPECT_NEAR(updates, 131, 1); // 6.5 / 0.05 = 130 steps, one more to see it below zero
    EXPECT_FALSE(om->GetObject(object)->pendingDestroy);
    EXPECT_FALSE(om->GetObject(root)->active);
    EXPECT_FALSE(om->GetObject(root)->pendingDestroy);
    for (const int e : d->slotEmitters[0]) EXPECT_FALSE(om->GetObject(e)->active);
}

TEST_F(C_DestroyTest, TimersStandStillWhilePaused)
{
    C_Destroy* d = Ordinary();
    d->Play();
    engine.app->run.paused = true;
    // 100 s of updates, far more than the 6.5 s burst, so a timer that ran on during the pause
    // would have ended it and put the object away.
    for (int i = 0; i < 1000; ++i) d->Update(0.1f);
    EXPECT_FLOAT_EQ(d->slotTimers[0], 6.5f);
    EXPECT_TRUE(om->GetObject(object)->active);
    engine.app->run.paused = false;
    // Time resumes from the frozen value: 6.5 - 0.5 = 6.0. Nothing is caught up for the paused
    // updates.
    d->Update(0.5f);
    EXPECT_FLOAT_EQ(d->slotTimers[0], 6.0f);
}

TEST_F(C_DestroyTest, ATransformMeansOneSlotWhateverWasSet)
{
    const int o = om->CreateObject("Crate", "", "", "", "");
    om->AddComponent(o, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(o, CT_Destroy, Json::Value(), Json::Value());
    C_Destroy* d = om->GetComponentOf<C_Destroy>(o);
    // Load overrides this 4, because an object with a single transform can only be destroyed in
    // one place at a time.
    d->slotCount = 4;
    d->Load();
    EXPECT_EQ(d->slotCount, 1);
    EXPECT_EQ(d->slotEmitters.size(), 1u);
    d->Load(); // A second load appends another set
    EXPECT_EQ(d->slotEmitters.size(), 2u);
}

TEST_F(C_DestroyTest, RingOfSlotsTakesOverTheOldestAndReleasesItsInstance)
{
    C_Destroy* d = Instanced(3);
    // Fills slots 0, 1 and 2 in order, after which the next slot wraps round to 0.
    for (const int i : {10, 11, 12}) d->PlayAtInstance(i);
    EXPECT_EQ(d->slotInstance, (std::vector<int>{10, 11, 12}));
    EXPECT_TRUE(Instance(10).pending);
    EXPECT_TRUE(Instance(10).active);
    // The fourth burst finds no unused slot and takes slot 0. Instance 10, which that slot still
    // held pending, has to be released first; otherwise no slot would remember it and it would
    // stay pending and visible.
    d->PlayAtInstance(13);
    EXPECT_FALSE(Instance(10).active);
    EXPECT_FALSE(Instance(10).pending);
    EXPECT_TRUE(Instance(13).pending);
    EXPECT_EQ(d->slotInstance[0], 13);
    EXPECT_EQ(d->nextSlot, 1);
    // The burst's emitter moved to instance 13.
    EXPECT_EQ(om->GetComponentOf<C_Transform>(d->slotEmitters[0][0])->position, Vec3(13, 0, 0));
}

TEST_F(C_DestroyTest, EndingBurstReleasesItsInstanceUnlessItWasReused)
{
    C_Destroy* d = Instanced(2);
    d->PlayAtInstance(4);
    d->PlayAtInstance(5);
    // The owner takes instance 5 back into use while its burst still plays.
    Instance(5).pending = false;
    // 4 s of updates, twice the 2 s that each burst lasts, so both have ended.
    for (int i = 0; i < 40; ++i) d->Update(0.1f);
    EXPECT_FALSE(Instance(4).active);
    EXPECT_FALSE(Instance(4).pending);
    EXPECT_TRUE(Instance(5).active);
    // A finished slot forgets its instance in either case, so -1 stands for no instance held.
    EXPECT_EQ(d->slotInstance, (std::vector<int>{-1, -1}));
    EXPECT_FALSE(d->slotBusy[0]);
}

TEST_F(C_DestroyTest, RetiringAnInstanceGoesThroughTheBurst)
{
    Instanced(3);
    C_TransformInstance* t = om->GetComponentOf<C_TransformInstance>(object);
    // DeactivateInstance hands the record to the C_Destroy on the same object, so the instance
    // stays active and pending instead of vanishing at once.
    t->DeactivateInstance(7);
    EXPECT_TRUE(Instance(7).active);
    EXPECT_TRUE(Instance(7).pending);
    t->DeactivateInstance(99); // Out of range: nothing
}

TEST_F(C_DestroyTest, WithoutSlotsTheObjectOrInstanceGoesAtOnce)
{
    // With no slots there is nothing to wait for, so both flags are cleared within the call.
    C_Destroy* d = Instanced(0);
    d->PlayAtInstance(3);
    EXPECT_FALSE(Instance(3).active);
    EXPECT_FALSE(Instance(3).pending);
    // Just outside the valid range 0 to 19 on either side; both calls are ignored. The Update
    // after them must also cope with an empty slot list.
    d->PlayAtInstance(-1);
    d->PlayAtInstance(20);
    d->Update(1.0f);

    // An ordinary object whose component never ran Initialize.
    const int o = om->CreateObject("Crate", "", "", "", "");
    om->AddComponent(o, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(o, CT_Destroy, Json::Value(), Json::Value());
    // The component is present but has no slots, so its presence alone does not delay the
    // destruction.
    om->GetObject(o)->Destroy();
    EXPECT_FALSE(om->GetObject(o)->active);
    EXPECT_FALSE(om->GetObject(o)->pendingDestroy);
}

TEST_F(C_DestroyTest, MissingPrefabGivesEmptySlotsAndAQuickEnd)
{
    const int o = om->CreateObject("Crate", "", "", "", "");
    Json::Value config;
    config["particleJson"] = "NoSuchBurst.json";
    om->AddComponent(o, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(o, CT_Destroy, config, config);
    C_Destroy* d = om->GetComponentOf<C_Destroy>(o);
    d->Load();
    // Without emitters there is no cycle to measure, so the duration is zero rather than a
    // leftover or default time.
    d->Initialize();
    EXPECT_EQ(d->particleJson, "NoSuchBurst.json");
    EXPECT_FLOAT_EQ(d->burstDuration, 0.0f);
    om->GetObject(o)->Destroy();
    // The timer is tested before it is reduced: this update finds 0, which is not below zero, and
    // leaves -0.016. The next one sees the negative value and ends the burst.
    d->Update(0.016f);
    EXPECT_TRUE(om->GetObject(o)->active);
    d->Update(0.016f);
    EXPECT_FALSE(om->GetObject(o)->active);
}

TEST_F(C_DestroyTest, RecolourAndScaleEveryEmitter)
{
    C_Destroy* d = Instanced(2);
    // Taken from the second slot, to show that the changes reach beyond the first.
    C_Particle* p = om->GetComponentOf<C_Particle>(d->slotEmitters[1][0]);
    p->spawnCount = 5;
    p->minVelocityStart = 4.0f;
    p->maxScaleEnd = Vec3(2, 4, 6);
    p->bSpawning = false;
    // The count is an integer, so 5 x 0.5 = 2.5 is cut to 2. Speeds and sizes scale exactly.
    d->ScaleParticles(0.5f);
    EXPECT_EQ(p->spawnCount, 2);
    EXPECT_FLOAT_EQ(p->minVelocityStart, 2.0f);
    EXPECT_EQ(p->maxScaleEnd, Vec3(1, 2, 3));
    EXPECT_TRUE(p->bSpawning); // Restarted
    // The first colour goes to the lower start bound and to both end bounds, the second only to
    // the upper start bound. Particles therefore start anywhere between the two and all fade to
    // the first.
    d->SetParticleColors(Vec3(1, 0, 0), Vec3(0, 1, 0));
    EXPECT_EQ(p->minColorStart, Vec3(1, 0, 0));
    EXPECT_EQ(p->maxColorStart, Vec3(0, 1, 0));
    EXPECT_EQ(p->minColorEnd, Vec3(1, 0, 0));
    EXPECT_EQ(p->maxColorEnd, Vec3(1, 0, 0));
}

// Runs the whole path from a level file through key input to the end of the burst. It makes its
// own engine because the asset root and level name must be set before LoadLevel.
TEST(C_Destroy, TheTestLevelsCrateBurstsWhenTheDamageChordKillsIt)
{
    Console::SetSink([](const std::string&) {});
    HeadlessEngine engine;
    engine.StartApplication();
    engine.app->levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
    engine.app->run.levelFile = "Level_DestroyTest.json";
    engine.app->LoadLevel();
    engine.app->StartLevel();
    ObjectManager* om = engine.app->objectManager.get();
    const int crate = om->FindObjectIndex("Character");
    ASSERT_GE(crate, 0);
    C_Destroy* burst = om->GetComponentOf<C_Destroy>(crate);
    ASSERT_NE(burst, nullptr);
    ASSERT_EQ(burst->slotEmitters.size(), 1u);
    EXPECT_EQ(burst->slotEmitters[0].size(), 3u);
    // Sparks: one burst of 0.9 s; fire: 10 bursts of 0.8 s, 0.25 s apart, so that it burns
    // for seconds; smoke: 0.25 s late, one burst of 1.5 s. The fire's cycle is the longest.
    EXPECT_FLOAT_EQ(burst->burstDuration, 16.5f);

    InputManager* input = engine.app->inputManager.get();
    // Both keys must be down together when HandleGlobalInput reads them; it is called directly,
    // without running a frame.
    input->OnKeyDown('G');
    input->OnKeyDown('H');
    engine.app->pauseFlow->HandleGlobalInput();
    GameObject* o = om->GetObject(crate);
    EXPECT_TRUE(o->pendingDestroy);
    EXPECT_TRUE(o->active);
    for (const int e : burst->slotEmitters[0]) EXPECT_TRUE(om->GetObject(e)->active);
    // Sparks show from the first update, the fire and smoke from the fourth (0.25 s late).
    int updates = 0;
    // These four updates also count towards the total checked at the end, which is why updates is
    // declared outside the loop.
    for (; updates < 4; ++updates) om->Update(0.1f);
    for (const int e : burst->slotEmitters[0])
    {
        const C_Particle* emitter = om->GetComponentOf<C_Particle>(e);
        // An emitter draws its particles as the instances of a child object, so live particles are
        // counted in that object's records.
        const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(emitter->childObject);
        ASSERT_NE(records, nullptr) << om->GetObject(e)->name;
        const auto live = std::count_if(records->instances.begin(), records->instances.end(),
                                        [](const InstanceTransform& r) { return r.active; });
        EXPECT_GT(live, 0) << om->GetObject(e)->name;
    }
    while (om->GetObject(crate)->active && updates < 1000)
    {
        om->Update(0.1f);
        ++updates;
    }
    // The fire's cycle gives 2 x (10 x 0.8 + 0.25) = 16.5 s, which is 165 steps of 0.1 s.
    EXPECT_NEAR(updates, 165, 1);
    EXPECT_FALSE(om->GetObject(crate)->pendingDestroy);
    for (const int e : burst->slotEmitters[0]) EXPECT_FALSE(om->GetObject(e)->active);
    Console::SetSink({});
}
