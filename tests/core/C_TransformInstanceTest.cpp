// The records of an instanced object: their count, their matrices and centroid, and the
// four record operations. Retiring an instance plays its explosion sound on the voice of
// the same index, within the explosion budget shared with unit deaths; Nebulus shots and
// missiles retire silently.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Application.h"
#include "audio/AudioManager.h"
#include "audio/C_SoundInstance.h"
#include "core/C_Destroy.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/InstanceCount.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_ColorInstance.h"

namespace
{
// Builds instanced objects on the shared headless fixture. The helpers overwrite object, so it
// names the most recent one, and PendingVoices and AddBurst act on that one only.
class C_TransformInstanceTest : public HeadlessObjectsTest
{
protected:
    // A loaded instanced object of the given name and configuration, not yet started.
    C_TransformInstance* Loaded(const std::string& name, const std::string& config)
    {
        object = om->CreateObject(name, "", "", "", "");
        const Json::Value settings = config.empty() ? Json::Value() : ParseJson(config);
        om->AddComponent(object, CT_TransformInstance, settings, settings);
        C_TransformInstance* t = om->GetComponentOf<C_TransformInstance>(object);
        t->Load();
        return t;
    }

    // An instanced object of the given name with 20 live records at (i, 1, 2) and a sound
    // of the given number of voices.
    C_TransformInstance* Instanced(const std::string& name, int voices = 20)
    {
        // Load sizes the list from maxcount, so the 20 records exist before the loop below fills
        // them by index.
        C_TransformInstance* t = Loaded(name, R"({"maxcount": 20})");
        Json::Value sound;
        sound["maxcount"] = voices;
        om->AddComponent(object, CT_SoundInstance, sound, sound);
        om->GetComponentOf<C_SoundInstance>(object)->Load();
        // The component is looked up again after others were added, instead of relying on the
        // earlier pointer.
        t = om->GetComponentOf<C_TransformInstance>(object);
        for (int i = 0; i < 20; ++i) t->instances[i] = LiveInstance(Vec3(float(i), 1, 2));
        return t;
    }

    // A burst of two slots with no emitters, ready to hold instances pending.
    void AddBurst()
    {
        om->AddComponent(object, CT_Destroy, Json::Value(), Json::Value());
        C_Destroy* burst = om->GetComponentOf<C_Destroy>(object);
        burst->slotCount = 2;
        // The slots exist but hold no emitters. That is enough to keep a retired record pending,
        // without building particle objects. The list is filled before Initialize, as the
        // component expects.
        burst->slotEmitters.assign(2, std::vector<int>());
        burst->Initialize();
    }

    // A pending voice is a sound that was queued and has not been played yet, so this counts the
    // explosions a test has caused.
    int PendingVoices()
    {
        int n = 0;
        for (const SoundVoice& v : om->GetComponentOf<C_SoundInstance>(object)->voices) n += v.pending ? 1 : 0;
        return n;
    }

    int object = -1;
};

// An exact comparison with a default Mat4. It recognises matrices that have never been built,
// since even a record at the origin gets zeros in its matrix when its scale is zero.
bool IsIdentity(const Mat4& m) { return std::equal(m.m, m.m + 16, Mat4().m); }
} // namespace

TEST_F(C_TransformInstanceTest, LoadMakesMaxcountFreeRecordsWithinBoundsAndColoursAlike)
{
    struct Case
    {
        const char* config;
        size_t records;
        bool line;
    };
    // A missing or null count silently means 50, and 0 is a valid empty list. A negative number
    // becomes 0, an excessive one is cut to the maximum and text falls back to 50, each with one
    // console line. The value 2000000000 still fits an int, so that row tests the upper limit and
    // not a failed conversion.
    const Case cases[] = {
        {"", 50, false},
        {R"({"maxcount": 3})", 3, false},
        {R"({"maxcount": null})", 50, false},
        {R"({"maxcount": 0})", 0, false},
        {R"({"maxcount": -4})", 0, true},
        {R"({"maxcount": 2000000000})", size_t(MAX_INSTANCE_COUNT), true},
        {R"({"maxcount": "many"})", 50, true},
    };
    for (const Case& c : cases)
    {
        lines.clear();
        C_TransformInstance* t = Loaded("Swarm", c.config);
        ASSERT_EQ(t->instances.size(), c.records) << c.config;
        EXPECT_EQ(t->maxcount, static_cast<int>(c.records)) << c.config;
        // Counted before the colour component is added, whose own Load may report the same bad
        // value.
        EXPECT_EQ(lines.size(), c.line ? 1u : 0u) << c.config;
        // The colour records of the same object are counted the same way.
        const Json::Value settings = om->GetComponentOf<C_TransformInstance>(object)->config;
        om->AddComponent(object, CT_ColorInstance, settings, settings);
        C_ColorInstance* colors = om->GetComponentOf<C_ColorInstance>(object);
        colors->Load();
        ASSERT_EQ(colors->colors.size(), c.records) << c.config;
        EXPECT_EQ(colors->Serialize(false)["maxcount"].asInt(), static_cast<int>(c.records));
        // An empty list has no last record, and calling back() on it would be undefined.
        if (c.records == 0) continue;
        t = om->GetComponentOf<C_TransformInstance>(object);
        const InstanceTransform& r = t->instances.back();
        EXPECT_TRUE(t->IsInstanceFree(static_cast<int>(c.records) - 1));
        EXPECT_FALSE(r.active || r.pending);
        EXPECT_TRUE(IsIdentity(r.model) && IsIdentity(r.previousModel) && IsIdentity(r.normalMatrix));
        // A fresh record has zero scale, so whoever activates it must also give it a size.
        EXPECT_EQ(r.scale, Vec3());
        EXPECT_EQ(r.offset, 0.0f);
        EXPECT_EQ(r.timeScale, 1.0f);
        EXPECT_EQ(colors->colors.back().diffuse, Vec3());
        EXPECT_EQ(colors->colors.back().emissive, Vec3());
    }
    // The last case left object with the text "many"; the count actually in use is written back,
    // not the bad text.
    Json::Value written = om->GetComponentOf<C_TransformInstance>(object)->Serialize(false);
    EXPECT_EQ(written.toStyledString(), ParseJson(R"({"maxcount": 50})").toStyledString());

    // A second load replaces the list; Unload empties it.
    C_TransformInstance* t = Loaded("Swarm", R"({"maxcount": 2})");
    // Marks the record so that the second Load shows whether it makes new records or keeps the old
    // ones.
    t->instances[0].active = true;
    t->Load();
    EXPECT_FALSE(t->instances[0].active);
    t->Unload();
    EXPECT_TRUE(t->instances.empty());
    om->AddComponent(object, CT_ColorInstance, Json::Value(), Json::Value());
    C_ColorInstance* colors = om->GetComponentOf<C_ColorInstance>(object);
    colors->Load();
    colors->Unload();
    EXPECT_TRUE(colors->colors.empty());
}

TEST_F(C_TransformInstanceTest, AnglesWrapOnceTowardsAFullTurn)
{
    struct Case
    {
        Vec3 before;
        Vec3 after;
    };
    // An angle above 360 loses one turn and one at or below 0 gains one, so 0 becomes 360 while
    // 360 stays. Only one turn is corrected per call: 725 gives 365 and -370 gives -10.
    const Case cases[] = {
        {Vec3(370, 0, -10), Vec3(10, 360, 350)},
        {Vec3(360, 725, -370), Vec3(360, 365, -10)},
        {Vec3(90, 359.5f, 0.5f), Vec3(90, 359.5f, 0.5f)},
    };
    C_TransformInstance* t = Loaded("Swarm", R"({"maxcount": 1})");
    for (const Case& c : cases)
    {
        t->instances[0].rotation = c.before;
        t->UpdateInstanceMatrices(0);
        EXPECT_EQ(t->instances[0].rotation, c.after);
    }
}

TEST_F(C_TransformInstanceTest, MatricesAreTranslationRotationScaleWithAxesAsColumns)
{
    C_TransformInstance* t = Loaded("Swarm", R"({"maxcount": 1})");
    InstanceTransform& r = t->instances[0];
    r.position = Vec3(4, -5, 6);
    r.rotation = Vec3(30, 45, 60);
    // Three different scale factors, so that a swapped axis or a wrong multiplication order shows
    // up.
    r.scale = Vec3(2, 4, 0.5f);
    t->UpdateInstanceMatrices(0);
    const Mat4 first = r.model;
    const Mat4 rotate = EulerToMatrix(r.rotation);
    ExpectMatNear(r.model, TranslationMatrix(r.position).Multiply(rotate).Multiply(ScaleMatrix(r.scale)));
    // Normals need the inverse scale, here 1/2, 1/4 and 1/0.5 = 2. With the plain scale they would
    // tilt on unevenly stretched objects.
    ExpectMatNear(r.normalMatrix, rotate.Multiply(ScaleMatrix(Vec3(0.5f, 0.25f, 2))));
    // The old model is saved before the new one is built. On the first call that is still the
    // identity.
    EXPECT_TRUE(IsIdentity(r.previousModel));
    // The axes are columns of the finished model, so their lengths include the scale.
    EXPECT_EQ(r.axisX, Vec3(r.model[0], r.model[1], r.model[2]));
    EXPECT_EQ(r.axisY, Vec3(r.model[4], r.model[5], r.model[6]));
    EXPECT_EQ(r.axisZ, Vec3(r.model[8], r.model[9], r.model[10]));

    r.position = Vec3();
    t->UpdateInstanceMatrices(0);
    EXPECT_TRUE(std::equal(first.m, first.m + 16, r.previousModel.m));

    // A record never given a scale gets a finite normal matrix.
    r.scale = Vec3(0, 1, 0);
    // The reciprocal of a zero scale would be infinite, and the products with it could become NaN.
    t->UpdateInstanceMatrices(0);
    for (float v : r.normalMatrix.m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(C_TransformInstanceTest, LateUpdateMovesLiveRecordsOnlyAndAveragesThem)
{
    C_TransformInstance* t = Loaded("Swarm", R"({"maxcount": 4})");
    // The last two positions lie far out, so a retiring or inactive record that slipped into the
    // average would shift it clearly. The live ones give (0 + 2) / 2 = 1.
    const Vec3 at[] = {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(100, 0, 0), Vec3(-50, 0, 0)};
    for (int i = 0; i < 4; ++i) t->instances[i] = LiveInstance(at[i]);
    t->instances[2].pending = true;
    t->instances[3].active = false;
    t->LateUpdate(0.016f);
    EXPECT_EQ(t->centroid, Vec3(1, 0, 0));
    // Element 12 is the x translation of the column-ordered matrix.
    EXPECT_FLOAT_EQ(t->instances[1].model[12], 2.0f);
    EXPECT_TRUE(IsIdentity(t->instances[2].model));
    EXPECT_TRUE(IsIdentity(t->instances[3].model));

    // With nothing live the centroid stays where the last live records were (a marker on it
    // does not jump to the origin), never NaN.
    t->instances[0].active = false;
    t->instances[1].pending = true;
    // No record is live now, so dividing the sum by the count would be 0 / 0.
    t->LateUpdate(0.016f);
    EXPECT_EQ(t->centroid, Vec3(1, 0, 0));

    // A restart rebuilds every record, live or not, and keeps the flags.
    t->Initialize();
    EXPECT_FLOAT_EQ(t->instances[3].model[12], -50.0f);
    EXPECT_FALSE(t->instances[3].active);
    EXPECT_TRUE(t->instances[2].pending);
}

TEST_F(C_TransformInstanceTest, FreeMeansInactiveOrRetiring)
{
    struct Case
    {
        bool active;
        bool pending;
        bool free;
    };
    // Only active without pending is in use. A retiring record counts as free, so it can be reused
    // while its burst still plays.
    const Case cases[] = {{false, false, true}, {false, true, true}, {true, true, true}, {true, false, false}};
    C_TransformInstance* t = Loaded("Swarm", R"({"maxcount": 1})");
    for (const Case& c : cases)
    {
        t->instances[0].active = c.active;
        t->instances[0].pending = c.pending;
        EXPECT_EQ(t->IsInstanceFree(0), c.free) << c.active << c.pending;
    }
}

TEST_F(C_TransformInstanceTest, ActivatingARecordWakesItsObjectButNotItsMatrices)
{
    C_TransformInstance* t = Loaded("Swarm", R"({"maxcount": 2})");
    GameObject* self = om->GetObject(object);
    // An object that was put away, or is about to be, must come back with its instance; otherwise
    // the new instance would never be updated or shown.
    self->active = false;
    self->pendingDestroy = true;
    t->instances[1].pending = true;
    t->instances[1].position = Vec3(7, 8, 9);
    t->instances[1].scale = Vec3(1, 1, 1);
    t->ActivateInstance(1);
    EXPECT_TRUE(self->active);
    EXPECT_FALSE(self->pendingDestroy);
    EXPECT_TRUE(t->instances[1].active);
    EXPECT_FALSE(t->instances[1].pending);
    EXPECT_FALSE(t->IsInstanceFree(1));
    // The position set above is not in the matrix yet; it gets there with the next matrix update,
    // such as LateUpdate.
    EXPECT_TRUE(IsIdentity(t->instances[1].model));
    EXPECT_TRUE(t->IsInstanceFree(0));
}

TEST_F(C_TransformInstanceTest, RetiredInstanceExplodesOnItsOwnVoice)
{
    C_TransformInstance* t = Instanced("Swarm");
    t->instances[3].pending = false;
    // Without a C_Destroy on the object the record is switched off at once.
    t->DeactivateInstance(3);
    EXPECT_FALSE(t->instances[3].active);
    EXPECT_FALSE(t->instances[3].pending);
    const C_SoundInstance* sound = om->GetComponentOf<C_SoundInstance>(object);
    EXPECT_EQ(sound->audioName, "Explosion");
    ASSERT_EQ(sound->voices.size(), 20u);
    EXPECT_TRUE(sound->voices[3].pending);
    // The voice gets the instance's position, so the sound comes from where it was lost and not
    // from the object.
    EXPECT_EQ(sound->voices[3].position, Vec3(3, 1, 2));
    EXPECT_EQ(PendingVoices(), 1);
}

TEST_F(C_TransformInstanceTest, WithABurstTheInstanceRetiresPendingAndStaysActive)
{
    C_TransformInstance* t = Instanced("Swarm");
    AddBurst();
    t = om->GetComponentOf<C_TransformInstance>(object);
    t->DeactivateInstance(5);
    EXPECT_TRUE(t->instances[5].active);
    EXPECT_TRUE(t->instances[5].pending);
    EXPECT_TRUE(t->IsInstanceFree(5));
    // The sound starts with the retirement and does not wait for the burst to end.
    EXPECT_EQ(PendingVoices(), 1);
    // Reused while its burst plays, it is live again.
    t->ActivateInstance(5);
    EXPECT_FALSE(t->IsInstanceFree(5));
}

// The retire hook runs before the burst takes the record, with the owner and the instance;
// an object without a sound has none.
TEST_F(C_TransformInstanceTest, TheRetireHookRunsBeforeTheBurst)
{
    C_TransformInstance* t = Loaded("Swarm", R"({"maxcount": 3})");
    EXPECT_FALSE(static_cast<bool>(t->onRetire));
    AddBurst();
    t->instances[1] = LiveInstance(Vec3(1, 2, 3));
    std::vector<std::string> calls;
    // The hook receives indices and looks the record up itself. It notes whether the owner
    // matches, which instance it was and whether the record was still live.
    t->onRetire = [&](int owner, int instance) {
        const InstanceTransform& record = om->GetComponentOf<C_TransformInstance>(owner)->instances[instance];
        calls.push_back(std::to_string(owner == object) + " " + std::to_string(instance) + " " +
                        std::to_string(record.active && !record.pending));
    };
    t->DeactivateInstance(1);
    // One past the last record, so the hook must not run for it.
    t->DeactivateInstance(3);
    // A single entry: the right owner, instance 1, still active and not pending. Had the burst
    // come first, the last digit would be 0.
    EXPECT_EQ(calls, std::vector<std::string>{"1 1 1"});
    EXPECT_TRUE(t->instances[1].pending);
}

TEST_F(C_TransformInstanceTest, NebulusShotsAndMissilesRetireSilently)
{
    // The object's name decides this. Both have a sound component with enough voices, so the
    // silence does not come from a missing voice.
    for (const char* name : {"Nebulus_Mesh", "Missile"})
    {
        C_TransformInstance* t = Instanced(name);
        t->DeactivateInstance(0);
        EXPECT_FALSE(t->instances[0].active) << name;
        EXPECT_EQ(PendingVoices(), 0) << name;
        // The sound is not even given its name, so the explosion branch was skipped as a whole.
        EXPECT_EQ(om->GetComponentOf<C_SoundInstance>(object)->audioName, "") << name;
    }
}

TEST_F(C_TransformInstanceTest, AtMostNineExplosionsSoundInOneWindow)
{
    C_TransformInstance* t = Instanced("Swarm");
    // All twelve are retired, but only the first nine find the counter below 9 and queue a voice.
    // The limit affects the sound, never the retirement.
    for (int i = 0; i < 12; ++i) t->DeactivateInstance(i);
    EXPECT_EQ(PendingVoices(), 9);
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(t->instances[i].active) << i;

    // A counter already at 9 still names and counts the explosion, but queues no voice.
    AudioManager::Instance()->burstCount = 9;
    C_TransformInstance* other = Instanced("Swarm");
    other->DeactivateInstance(0);
    EXPECT_EQ(om->GetComponentOf<C_SoundInstance>(object)->audioName, "Explosion");
    EXPECT_EQ(AudioManager::Instance()->burstCount, 10);
    EXPECT_EQ(PendingVoices(), 0);
}

TEST_F(C_TransformInstanceTest, InstancesBeyondTheVoicesRetireWithoutASound)
{
    // Voices 0 to 3 only. Instance 10 has no voice of its own and does not borrow another, while
    // instance 3 uses the last one.
    C_TransformInstance* t = Instanced("Swarm", 4);
    t->DeactivateInstance(10);
    EXPECT_FALSE(t->instances[10].active);
    EXPECT_EQ(PendingVoices(), 0);
    t->DeactivateInstance(3);
    EXPECT_EQ(PendingVoices(), 1);
}

TEST_F(C_TransformInstanceTest, OutOfRangeInstancesAreIgnored)
{
    C_TransformInstance* t = Instanced("Swarm");
    // The nearest invalid index on each side of 0 to 19. Neither may reach the records or the
    // voices.
    t->DeactivateInstance(-1);
    t->DeactivateInstance(20);
    EXPECT_EQ(PendingVoices(), 0);
}

TEST_F(C_TransformInstanceTest, TakeTimeScaleGivesTheRecordsScaleAndResetsIt)
{
    C_TransformInstance* t = Loaded("Shots", R"({"maxcount": 2})");
    EXPECT_FALSE(t->dilatable);
    t->instances[1].timeScale = 0.2f;
    // Reading the scale also puts it back to 1, so a slowdown lasts for one step unless it is set
    // again before the next.
    EXPECT_FLOAT_EQ(TakeTimeScale(t->instances[1]), 0.2f);
    EXPECT_FLOAT_EQ(t->instances[1].timeScale, 1.0f);
    EXPECT_FLOAT_EQ(t->instances[0].timeScale, 1.0f);
}
