// Retiring an instance: its explosion sound on the voice of the same index, within the
// explosion budget shared with unit deaths; Nebulus shots and missiles retire silently.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "app/Application.h"
#include "audio/C_SoundInstance.h"
#include "core/ObjectManager.h"
#include "graphics/C_TransformInstance.h"

namespace
{
// Retires instances of an object that also carries voices, then counts the voices asked to play.
// DeactivateInstance clears the record's active flag and, unless the object's name is a silent one
// or the budget is spent, marks the voice of the same index as pending at the record's position.
class C_TransformInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.StartApplication();
        om = engine.app->objectManager.get();
    }

    // An instanced object of the given name with 20 live records and 20 voices.
    C_TransformInstance* Instanced(const std::string& name)
    {
        object = om->CreateObject(name, "", "", "", "");
        om->AddComponent(object, CT_TransformInstance, Json::Value(), Json::Value());
        Json::Value sound;
        sound["maxcount"] = 20;
        om->AddComponent(object, CT_SoundInstance, sound, sound);
        // Only the sound component is loaded, which gives it its 20 voices. The records are added
        // by hand below, so both lists have equal length and match by index.
        om->GetComponentOf<C_SoundInstance>(object)->Load();
        C_TransformInstance* t = om->GetComponentOf<C_TransformInstance>(object);
        for (int i = 0; i < 20; ++i) t->instances.push_back(LiveInstance(Vec3(float(i), 1, 2)));
        return t;
    }

    int PendingVoices()
    {
        int n = 0;
        for (const SoundVoice& v : om->GetComponentOf<C_SoundInstance>(object)->voices) n += v.pending ? 1 : 0;
        return n;
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    int object = -1;
};
} // namespace

TEST_F(C_TransformInstanceTest, RetiredInstanceExplodesOnItsOwnVoice)
{
    C_TransformInstance* t = Instanced("Swarm");
    t->DeactivateInstance(3);
    EXPECT_FALSE(t->instances[3].active);
    const C_SoundInstance* sound = om->GetComponentOf<C_SoundInstance>(object);
    // The settings gave no sound name, so retiring the instance is what sets it.
    EXPECT_EQ(sound->audioName, "Explosion");
    ASSERT_EQ(sound->voices.size(), 20u);
    EXPECT_TRUE(sound->voices[3].pending);
    EXPECT_EQ(sound->voices[3].position, Vec3(3, 1, 2));
    EXPECT_EQ(PendingVoices(), 1);
}

TEST_F(C_TransformInstanceTest, NebulusShotsAndMissilesRetireSilently)
{
    for (const char* name : {"Nebulus_Mesh", "Missile"})
    {
        C_TransformInstance* t = Instanced(name);
        t->DeactivateInstance(0);
        EXPECT_FALSE(t->instances[0].active) << name;
        EXPECT_EQ(PendingVoices(), 0) << name;
    }
}

TEST_F(C_TransformInstanceTest, AtMostNineExplosionsSoundInOneWindow)
{
    C_TransformInstance* t = Instanced("Swarm");
    // No time passes between the calls, so all 12 fall in one window and only the first 9 sound.
    for (int i = 0; i < 12; ++i) t->DeactivateInstance(i);
    EXPECT_EQ(PendingVoices(), 9);
    // The budget limits sound alone: the last three instances are silent but retired all the same.
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(t->instances[i].active) << i;
}

TEST_F(C_TransformInstanceTest, OutOfRangeInstancesAreIgnored)
{
    C_TransformInstance* t = Instanced("Swarm");
    t->DeactivateInstance(-1);
    // The last valid index is 19, so 20 tests the upper edge exactly.
    t->DeactivateInstance(20);
    EXPECT_EQ(PendingVoices(), 0);
}
