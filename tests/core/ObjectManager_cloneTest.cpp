/*
 * Checks that cloning an object builds a new one from the source's names and component
 * configurations, and not from its running state. The fixture fills a manager with twelve objects
 * and gives number 5 a full set of components and non-default flags, so that anything copied by
 * mistake is visible. A clone is appended at the end and merely created: it keeps constructor
 * defaults until the caller takes it through load, initialize and post-initialize. The later tests
 * cover independence of the configurations, lookup by the shared name and invalid sources.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/ObjectManager.h"

namespace
{
constexpr const char* TRANSFORM = R"({"position": [1, 2, 3], "scale": [2, 2, 2]})";
constexpr const char* MOUNT = R"({"target": "Character", "positionOffset": [0, 0, 4], "bNoRotation": true})";

class ObjectManager_cloneTest : public testing::Test
{
protected:
    // Twelve objects; object 5 is a group member named "Shield" with a transform, a mount
    // and two placeholder components.
    void SetUp() override
    {
        InstallComponentPools(om);
        for (int i = 0; i < 12; ++i)
        {
            const bool isSource = (i == SOURCE);
            const int object = om.CreateObject(isSource ? "Shield" : "Filler" + std::to_string(i),
                                               isSource ? "Shield.json" : "Filler.json", "Original",
                                               isSource ? "ShieldGroup" : "", "Layer_Ship.json");
            if (!isSource) om.AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        }
        // The eleven fillers already hold transform indices 0 to 10, so the source's transform
        // gets 11 while its object index is 5. A clone that confused the two would read a filler's
        // configuration.
        om.AddComponent(SOURCE, CT_Transform, ParseJson(TRANSFORM), Json::Value());
        om.AddComponent(SOURCE, CT_Mount, ParseJson(MOUNT), Json::Value());
        om.AddComponent(SOURCE, CT_Trigger, ParseJson(R"({"any": 1})"), Json::Value());
        om.AddComponent(SOURCE, CT_UnitVital, Json::Value(), Json::Value());
        GameObject& source = *om.GetObject(SOURCE);
        // None of these four values is what a new object starts with, so a clone that took over
        // any of them would fail the checks on the copy.
        source.groupRoot = 4;
        source.members = {6, 7};
        source.active = false;
        source.pendingDestroy = true;
    }

    // The source's own classes only: the placeholders stay out of the lifecycle here.
    void Start(int object)
    {
        C_Transform* t = om.GetComponentOf<C_Transform>(object);
        C_Mount* m = om.GetComponentOf<C_Mount>(object);
        // Each phase is finished for both components before the next begins, the same order the
        // manager's own passes keep.
        t->Load();
        m->Load();
        t->Initialize();
        m->Initialize();
        t->PostInitialize();
        m->PostInitialize();
    }

    static constexpr int SOURCE = 5;
    ObjectManager om;
};
} // namespace

TEST_F(ObjectManager_cloneTest, CopyIsAFreshObjectWithTheSourcesNames)
{
    const int copy = om.CloneObject(SOURCE, "dontsave", "");
    ASSERT_EQ(copy, 12);
    ASSERT_EQ(om.ObjectCount(), 13);
    const GameObject& c = *om.GetObject(copy);
    EXPECT_EQ(c.index, 12);
    EXPECT_EQ(c.name, "Shield");
    EXPECT_EQ(c.filename, "Shield.json");
    EXPECT_EQ(c.groupName, "ShieldGroup");
    // Tag and layer come from the arguments, even when the layer is empty, and not from the
    // source, which has "Original" and "Layer_Ship.json".
    EXPECT_EQ(c.tag, "dontsave");
    EXPECT_EQ(c.layer, "");
    // Flags, group root and members are not copied.
    EXPECT_TRUE(c.active);
    EXPECT_FALSE(c.pendingDestroy);
    EXPECT_EQ(c.groupRoot, -1);
    EXPECT_TRUE(c.members.empty());

    const int tagged = om.CloneObject(SOURCE, "Copy", "Layer_Other.json");
    EXPECT_EQ(tagged, 13);
    EXPECT_EQ(om.GetObject(tagged)->tag, "Copy");
    EXPECT_EQ(om.GetObject(tagged)->layer, "Layer_Other.json");
}

TEST_F(ObjectManager_cloneTest, CopyHasExactlyTheSourcesComponentClasses)
{
    const int copy = om.CloneObject(SOURCE, "dontsave", "");
    const GameObject& source = *om.GetObject(SOURCE);
    const GameObject& c = *om.GetObject(copy);
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        SCOPED_TRACE(ComponentKey(type));
        EXPECT_EQ(c.HasComponent(type), source.HasComponent(type));
        if (!c.HasComponent(type)) continue;
        const Component* component = om.GetComponentOfType(type, c.Slot(type));
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->owner, copy);
        // New components go to the end of their pool, so right after the clone the copy's
        // component is the last one of its type.
        EXPECT_EQ(component->poolIndex, om.Pool(type)->Size() - 1);
        EXPECT_EQ(component->GetConfig(), om.GetComponentOfType(type, source.Slot(type))->GetConfig());
        EXPECT_TRUE(component->prototype.isNull());
    }
}

TEST_F(ObjectManager_cloneTest, CopyIsBuiltFromConfigurationNotState)
{
    Start(SOURCE);
    C_Transform& sourceTransform = *om.GetComponentOf<C_Transform>(SOURCE);
    // State is moved away from the configuration on purpose: the position is now 50, 60, 70 while
    // the configuration still says 1, 2, 3, and the copy must end up with the latter.
    sourceTransform.position = Vec3(50, 60, 70);
    om.GetComponentOf<C_Mount>(SOURCE)->targetIndex = 3;

    const int copy = om.CloneObject(SOURCE, "dontsave", "");
    // Only created: constructor defaults until the caller loads it.
    C_Transform* t = om.GetComponentOf<C_Transform>(copy);
    C_Mount* m = om.GetComponentOf<C_Mount>(copy);
    ASSERT_TRUE(t && m);
    EXPECT_EQ(t->position, Vec3(0, 0, 0));
    EXPECT_EQ(t->scale, Vec3(1, 1, 1));
    EXPECT_EQ(m->target, "");

    Start(copy);
    t = om.GetComponentOf<C_Transform>(copy);
    m = om.GetComponentOf<C_Mount>(copy);
    EXPECT_EQ(t->position, Vec3(1, 2, 3));
    EXPECT_EQ(t->scale, Vec3(2, 2, 2));
    EXPECT_EQ(m->target, "Character");
    EXPECT_EQ(m->positionOffset, Vec3(0, 0, 4));
    EXPECT_TRUE(m->bNoRotation);
    EXPECT_EQ(m->targetIndex, -1); // No "Character" exists; the source's bound index is not copied
}

TEST_F(ObjectManager_cloneTest, ConfigurationsAreIndependentCopies)
{
    const int copy = om.CloneObject(SOURCE, "dontsave", "");
    // The copy's configuration is edited and the source's is compared whole, so sharing between
    // the two would be seen.
    om.GetComponentOf<C_Transform>(copy)->config["position"] = ParseJson("[9, 9, 9]");
    EXPECT_EQ(om.GetComponentOf<C_Transform>(SOURCE)->config, ParseJson(TRANSFORM));
}

TEST_F(ObjectManager_cloneTest, FindObjectStillReturnsTheSource)
{
    om.CloneObject(SOURCE, "dontsave", "");
    // Source and copy have the same name, and the lower index wins: 5 before 12.
    EXPECT_EQ(om.FindObjectIndex("Shield"), SOURCE);
}

TEST_F(ObjectManager_cloneTest, InvalidSourceCreatesNothing)
{
    // With twelve objects, 12 is the first index past the end. The count is checked after each
    // refusal, so no half-built object may stay behind, and the valid clone that follows still
    // gets index 12.
    for (const int source : {-1, 12, 1000, -7})
    {
        EXPECT_EQ(om.CloneObject(source, "dontsave", ""), -1) << source;
        EXPECT_EQ(om.ObjectCount(), 12);
    }
    // The last object is a valid source.
    EXPECT_EQ(om.CloneObject(11, "dontsave", ""), 12);
}
