// The object model: creation and lookup, reservation, destroy/activate/deactivate on groups,
// the lifecycle passes and their order, and components that build objects while they run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "graphics/C_Mesh.h"

namespace
{
// Every call of every probe, as "type:pool:operation".
std::vector<std::string> callLog;
// Per-type behaviour hooks a test installs: called with the probe's pool index.
std::function<void(int type, int index, const char* op)> onCall;

// A component whose lifecycle hooks do nothing but log themselves and then run onCall. One body
// instantiated per TYPE gives separate classes, so each can fill a pool of its own, and the number
// at the front of a log entry tells which pool the manager was walking.
template <int TYPE>
class Probe final : public Component
{
public:
    using Component::Component;
    static constexpr int kType = TYPE;

    void Load() override { Record("Load"); }
    void Initialize() override { Record("Initialize"); }
    void PostInitialize() override { Record("PostInitialize"); }
    void Update(float) override { Record("Update"); }
    void LateUpdate(float) override { Record("LateUpdate"); }
    void UpdateAlways(float) override { Record("UpdateAlways"); }
    void Deinitialize() override { Record("Deinitialize"); }
    void Unload() override { Record("Unload"); }

private:
    // The entry is written before the hook runs, so calls that a hook sets off land after the call
    // that caused them. Component 1 of type 40 in its update pass logs "40:1:Update".
    void Record(const char* op)
    {
        callLog.push_back(std::to_string(TYPE) + ":" + std::to_string(poolIndex) + ":" + op);
        if (onCall) onCall(TYPE, poolIndex, op);
    }
};

// Types the probes stand in for: a low id, a middle id and a high id.
constexpr int LOW = 4;
constexpr int MID = 40;
constexpr int HIGH = 70;

class ObjectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log and the hook live at namespace level and outlast a fixture, so each test has to
        // start by emptying them.
        callLog.clear();
        onCall = nullptr;
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        // The regular pools go in first, so that the three probe pools installed after them are
        // what ids 4, 40 and 70 hold.
        InstallComponentPools(om);
        om.InstallPool(LOW, std::make_unique<ComponentPool<Probe<LOW>>>());
        om.InstallPool(MID, std::make_unique<ComponentPool<Probe<MID>>>());
        om.InstallPool(HIGH, std::make_unique<ComponentPool<Probe<HIGH>>>());
    }
    // Hooks capture locals of the test body by reference and the sink captures the fixture. Both
    // are dropped here because the manager is destroyed after this call, and anything it logged or
    // called then would reach dead objects.
    void TearDown() override
    {
        onCall = nullptr;
        Console::SetSink({});
    }

    int Object(const std::string& name) { return om.CreateObject(name, "", "", "", ""); }

    // The "type:pool" of every logged call of one operation, in call order.
    std::vector<std::string> CallsOf(const std::string& op) const
    {
        std::vector<std::string> out;
        for (const auto& c : callLog)
        {
            // Splitting at the last colon turns "40:1:Update" into "40:1" and "Update". The
            // operation is compared whole, so asking for "Update" does not pick up "LateUpdate" or
            // "UpdateAlways".
            const size_t colon = c.rfind(':');
            if (c.substr(colon + 1) == op) out.push_back(c.substr(0, colon));
        }
        return out;
    }

    ObjectManager om;
    std::vector<std::string> lines;
};
} // namespace

TEST_F(ObjectManagerTest, FindObjectIsExactAndFirst)
{
    Object("Ship");
    const int first = Object("Boundary");
    Object("Boundary");
    // An inactive object is still found: the lookup returns the lower index of the two, whatever
    // its active flag says. The three lookups that give null differ from the name by case, by
    // length and by a trailing space.
    om.GetObject(first)->active = false;
    EXPECT_EQ(om.FindObject("Boundary"), om.GetObject(first));
    EXPECT_EQ(om.FindObject("boundary"), nullptr);
    EXPECT_EQ(om.FindObject("Bound"), nullptr);
    EXPECT_EQ(om.FindObject("Boundary "), nullptr);
}

TEST_F(ObjectManagerTest, NamesAndThePlayersShipAreForgottenWithTheObjects)
{
    EXPECT_EQ(om.PlayerShip(), -1);
    Object("Boundary");
    const int ship = Object(PLAYER_SHIP_OBJECT);
    const int copy = om.CloneObject(ship, "", "");
    EXPECT_EQ(om.GetObject(copy)->name, PLAYER_SHIP_OBJECT);
    EXPECT_EQ(om.PlayerShip(), ship); // The first of the name, not its copy
    EXPECT_EQ(om.FindObjectIndex(PLAYER_SHIP_OBJECT), ship);
    // Renamed in place, as tests hide an object: its copy is found by the old name, then the
    // object by its new one.
    om.GetObject(ship)->name = "Gone";
    // The ship's index cannot simply be remembered from creation: once the name at that index no
    // longer matches, the answer has to move on to the next object that carries it. Giving the
    // name back makes the lower index win again.
    EXPECT_EQ(om.PlayerShip(), copy);
    EXPECT_EQ(om.FindObjectIndex("Gone"), ship);
    om.GetObject(ship)->name = PLAYER_SHIP_OBJECT;
    EXPECT_EQ(om.PlayerShip(), ship);
    om.UnloadAll();
    EXPECT_EQ(om.PlayerShip(), -1);
    EXPECT_EQ(om.FindObjectIndex("Boundary"), -1);
    // Indices start over after the unload, so "Rock" takes 0, which "Boundary" held, and the new
    // ship takes 1, as the old one did. A name or ship index kept across the unload would show up
    // here as a wrong match.
    const int again = Object("Rock");
    EXPECT_EQ(om.FindObjectIndex("Rock"), again);
    EXPECT_EQ(om.PlayerShip(), -1);
    const int newShip = Object(PLAYER_SHIP_OBJECT);
    EXPECT_EQ(om.PlayerShip(), newShip);
}

TEST_F(ObjectManagerTest, GetObjectOutOfRangeGivesNone)
{
    Object("A");
    EXPECT_EQ(om.GetObject(-1), nullptr);
    // With one object in the store, 0 is the sole valid index and 1 is the first past the end.
    EXPECT_EQ(om.GetObject(1), nullptr);
    EXPECT_NE(om.GetObject(0), nullptr);
}

TEST_F(ObjectManagerTest, AddComponentSetsSlotAndPoolIndex)
{
    for (int i = 0; i < 4; ++i) Object("o" + std::to_string(i));
    // Ten transforms on object 0 take pool indices 0 to 9, so the one for object 3 gets 10.
    // Keeping the two numbers apart catches code that mixes up object index and pool index.
    for (int i = 0; i < 10; ++i) om.AddComponent(0, CT_Transform, Json::Value(), Json::Value());
    EXPECT_EQ(om.AddComponent(3, CT_Transform, Json::Value(), Json::Value()), 10);
    EXPECT_EQ(om.GetObject(3)->componentSlots[CT_Transform], 10);
    EXPECT_EQ(om.GetComponentOf<C_Transform>(3)->poolIndex, 10);
    EXPECT_EQ(om.GetComponentOf<C_Transform>(3)->owner, 3);
    // An index of -1 and an index into an empty pool both give null, so callers can pass on the
    // slot of an absent component and test the result.
    EXPECT_EQ(om.GetComponent<C_Mesh>(-1), nullptr);
    EXPECT_EQ(om.GetComponent<C_Mesh>(0), nullptr);
}

TEST_F(ObjectManagerTest, BadTypesAndObjectsAddNothing)
{
    const int o = Object("A");
    struct Case
    {
        int object;
        int type;
    };
    // Three bad types on a real object, then a good type on objects -1 and 5 while index 0 is the
    // only one in use. All the pools are checked afterwards, so a component created before the
    // refusal would be noticed.
    for (const Case c : {Case{o, -1}, Case{o, 79}, Case{o, 1000}, Case{-1, CT_Transform}, Case{5, CT_Transform}})
        EXPECT_EQ(om.AddComponent(c.object, c.type, Json::Value(), Json::Value()), -1);
    for (int t = 0; t < COMPONENT_TYPE_COUNT; ++t) EXPECT_EQ(om.Pool(t)->Size(), 0) << t;
    EXPECT_FALSE(om.GetObject(o)->HasComponent(CT_Transform));
    EXPECT_EQ(lines.size(), 2u); // The two bad objects say so; bad types are silent
}

TEST_F(ObjectManagerTest, SecondComponentOfOneTypeRunsButTheSlotNamesTheNewest)
{
    const int o = Object("A");
    om.AddComponent(o, MID, Json::Value(), Json::Value());
    om.AddComponent(o, MID, Json::Value(), Json::Value());
    // A slot holds a single index, so the second add replaces 0 with 1. The update pass walks the
    // pool and not the slots, which is why component 0 still runs although its owner no longer
    // points to it.
    EXPECT_EQ(om.GetObject(o)->componentSlots[MID], 1);
    om.Update(0.016f);
    EXPECT_EQ(CallsOf("Update"), (std::vector<std::string>{"40:0", "40:1"}));
}

TEST_F(ObjectManagerTest, SlotThatWouldOverflowIsRefused)
{
    const int o = Object("A");
    int last = -1;
    for (int i = 0; i < ObjectManager::MAX_COMPONENTS_PER_TYPE; ++i)
        last = om.AddComponent(o, CT_Transform, Json::Value(), Json::Value());
    // Indices count from 0, so 32768 components end at 32767, the largest value of a signed 16-bit
    // integer. The next add must fail and leave the slot as it was, not wrap it to a negative
    // index.
    EXPECT_EQ(last, 32767);
    lines.clear();
    EXPECT_EQ(om.AddComponent(o, CT_Transform, Json::Value(), Json::Value()), -1);
    EXPECT_EQ(om.GetObject(o)->componentSlots[CT_Transform], 32767);
    EXPECT_EQ(lines.size(), 1u);

    // Spawned copies of one prefab refused after it share one line, which the log prints once
    // and then counts.
    Console::SetSink({});
    testing::internal::CaptureStdout();
    for (int i = 0; i < 100; ++i)
    {
        // The names differ from copy to copy but the file name is shared, and the message quotes
        // the file. That makes the 100 lines identical, which is what lets the log fold them.
        const int copy = om.CreateObject("Copy " + std::to_string(i), "Drone.json", "", "", "");
        om.AddComponent(copy, CT_Transform, Json::Value(), Json::Value());
    }
    // One line is printed and the other 99 are just counted, so the count has to be flushed before
    // the captured text is read.
    Console::FlushRepeats();
    const std::string line =
        "ObjectManager : more than 32768 \"Transform\" components, objects of \"Drone.json\" get none";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line + "\n(repeated 99 more times) " + line + "\n");
}

TEST_F(ObjectManagerTest, ReservationOnlyGrows)
{
    Json::Value counts;
    counts["goVec"] = 800;
    counts["Transform"] = 300;
    om.ReservePools(counts);
    EXPECT_EQ(om.Objects().Capacity(), 800);
    EXPECT_EQ(om.Pool(CT_Transform)->Capacity(), 300);
    // A request for 500 after 800 leaves 800 in place, while 1200 raises it. Levels can therefore
    // reserve one after another without giving up room gained earlier.
    counts["goVec"] = 500;
    om.ReservePools(counts);
    EXPECT_EQ(om.Objects().Capacity(), 800);
    counts["goVec"] = 1200;
    om.ReservePools(counts);
    EXPECT_EQ(om.Objects().Capacity(), 1200);
    om.ReservePools(Json::Value()); // No section: nothing changes
    om.ReservePools(Json::Value(5));
    EXPECT_EQ(om.Objects().Capacity(), 1200);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ObjectManagerTest, BadReservationCountsReserveNothingAndSaySo)
{
    const std::vector<Json::Value> bad = {
        Json::Value(-1),   Json::Value(1e12), Json::Value("100"), Json::Value(2.5), Json::Value(Json::arrayValue),
        Json::Value(40000)};
    // Negative, huge, text, fractional, array and over the 32768 limit. Reservations never shrink,
    // so a capacity still at 0 after each round shows that none of the values so far got through.
    for (const Json::Value& v : bad)
    {
        Json::Value counts;
        counts["Transform"] = v;
        lines.clear();
        om.ReservePools(counts);
        EXPECT_EQ(om.Pool(CT_Transform)->Capacity(), 0) << v.toStyledString();
        EXPECT_EQ(lines.size(), 1u) << v.toStyledString();
    }
}

TEST_F(ObjectManagerTest, UnloadAllEmptiesEverythingAndKeepsCapacity)
{
    Json::Value counts;
    counts["goVec"] = 50;
    counts[ComponentKey(MID)] = 20;
    om.ReservePools(counts);
    const int o = Object("A");
    om.AddComponent(o, MID, Json::Value(), Json::Value());
    // Components get their Unload call before the pools are emptied. The reserved room stays, 20
    // components and 50 objects here, and the next object starts again at index 0.
    om.UnloadAll();
    EXPECT_EQ(CallsOf("Unload"), (std::vector<std::string>{"40:0"}));
    EXPECT_EQ(om.ObjectCount(), 0);
    EXPECT_EQ(om.Pool(MID)->Size(), 0);
    EXPECT_EQ(om.Pool(MID)->Capacity(), 20);
    EXPECT_EQ(om.Objects().Capacity(), 50);
    EXPECT_EQ(Object("B"), 0);
}

TEST_F(ObjectManagerTest, PassesWalkTypesInOrderAndInitializeCompletesBeforePostInitialize)
{
    const int a = Object("A");
    const int b = Object("B");
    om.AddComponent(a, HIGH, Json::Value(), Json::Value());
    om.AddComponent(b, LOW, Json::Value(), Json::Value());
    om.AddComponent(a, MID, Json::Value(), Json::Value());
    om.AddComponent(b, HIGH, Json::Value(), Json::Value());
    om.InitializeAll();
    // Order comes from the type id and then the pool index, not from the order of adding: 70, 4,
    // 40, 70 went in and 4, 40, 70, 70 comes out. No PostInitialize runs until the last Initialize
    // is done, so it may rely on other components being initialized.
    const std::vector<std::string> expected = {"4:0:Initialize",      "40:0:Initialize",    "70:0:Initialize",
                                               "70:1:Initialize",     "4:0:PostInitialize", "40:0:PostInitialize",
                                               "70:0:PostInitialize", "70:1:PostInitialize"};
    EXPECT_EQ(callLog, expected);
}

TEST_F(ObjectManagerTest, UpdateThenLateThenAlwaysAndInactiveObjectsOnlyGetAlways)
{
    const int a = Object("A");
    const int b = Object("B");
    om.AddComponent(a, MID, Json::Value(), Json::Value());
    om.AddComponent(b, MID, Json::Value(), Json::Value());
    om.GetObject(b)->active = false;
    om.Update(0.016f);
    // One Update call makes three passes. B's component is skipped in the first two and reached in
    // the third, which ignores the active flag.
    const std::vector<std::string> expected = {"40:0:Update", "40:0:LateUpdate", "40:0:UpdateAlways",
                                               "40:1:UpdateAlways"};
    EXPECT_EQ(callLog, expected);
}

TEST_F(ObjectManagerTest, ActiveFlagIsReadAtEachComponentsTurn)
{
    const int a = Object("A");
    const int b = Object("B");
    om.AddComponent(a, LOW, Json::Value(), Json::Value());  // Deactivates B during the update pass
    om.AddComponent(b, LOW, Json::Value(), Json::Value());  // Same type, higher index: skipped
    om.AddComponent(b, HIGH, Json::Value(), Json::Value()); // Higher type: skipped
    // The hook fires while 4:0 is updating, before the walk reaches 4:1 and 70:0, both owned by B.
    // A list of active components taken at the start of the pass would still run them.
    onCall = [&](int type, int index, const char* op) {
        if (type == LOW && index == 0 && std::string(op) == "Update") om.GetObject(b)->active = false;
    };
    om.Update(0.016f);
    EXPECT_EQ(CallsOf("Update"), (std::vector<std::string>{"4:0"}));
    EXPECT_EQ(CallsOf("LateUpdate"), (std::vector<std::string>{"4:0"}));
}

TEST_F(ObjectManagerTest, OwnTypeAdditionsWaitForTheNextPassLaterTypesRunAtOnce)
{
    const int a = Object("A");
    om.AddComponent(a, MID, Json::Value(), Json::Value());
    bool added = false;
    // The walk of type 40 does not reach the entry appended to its own pool, but pool 70 comes
    // later and includes its new component. LateUpdate is a fresh walk, so 40:1 takes part there.
    onCall = [&](int type, int, const char* op) {
        if (type != MID || std::string(op) != "Update" || added) return;
        added = true;
        om.AddComponent(a, MID, Json::Value(), Json::Value());  // Own type: next pass
        om.AddComponent(a, HIGH, Json::Value(), Json::Value()); // Later type: this pass
    };
    om.Update(0.016f);
    EXPECT_EQ(CallsOf("Update"), (std::vector<std::string>{"40:0", "70:0"}));
    EXPECT_EQ(CallsOf("LateUpdate"), (std::vector<std::string>{"40:0", "40:1", "70:0"}));
}

// With plain vectors this walk reads freed memory: the running component and the pool move
// while thousands of objects and components of its own class are created under it.
TEST_F(ObjectManagerTest, ComponentsThatCreateObjectsWhileRunningStayValid)
{
    const int a = Object("Spawner");
    om.AddComponent(a, MID, Json::Value(), Json::Value());
    onCall = [&](int type, int index, const char* op) {
        // Only component 0 spawns. Without the index check the 3000 components made during loading
        // would each spawn 3000 more in the update pass.
        if (type != MID || index != 0) return;
        const std::string name = op;
        if (name != "Load" && name != "Update") return;
        // The address is taken before the pools grow and compared afterwards: growth must add room
        // without moving components that already exist.
        Component* self = om.GetComponentOfType(MID, 0);
        for (int i = 0; i < 3000; ++i)
        {
            const int o = Object(name + std::to_string(i));
            om.AddComponent(o, MID, Json::Value(), Json::Value());
            om.AddComponent(o, LOW, Json::Value(), Json::Value());
        }
        // The running component is still where it was and still itself.
        EXPECT_EQ(self, om.GetComponentOfType(MID, 0));
        EXPECT_EQ(self->owner, a);
    };
    om.LoadAll();
    // The spawner and 3000 objects from Load make 3001, and 3000 more from Update make 6001. Each
    // object has one component of type 40, so that pool reaches the same size.
    EXPECT_EQ(om.ObjectCount(), 3001);
    om.Update(0.016f);
    EXPECT_EQ(om.ObjectCount(), 6001);
    EXPECT_EQ(om.Pool(MID)->Size(), 6001);
}

TEST_F(ObjectManagerTest, ObjectLevelLoadAndInitializeGoInTypeOrder)
{
    const int a = Object("A");
    om.AddComponent(a, HIGH, Json::Value(), Json::Value());
    om.AddComponent(a, LOW, Json::Value(), Json::Value());
    om.GetObject(a)->LoadComponents();
    // This one call covers both Initialize and PostInitialize, finishing the first for all of the
    // object's components before starting the second.
    om.GetObject(a)->InitializeComponents();
    const std::vector<std::string> expected = {"4:0:Load",        "70:0:Load",          "4:0:Initialize",
                                               "70:0:Initialize", "4:0:PostInitialize", "70:0:PostInitialize"};
    EXPECT_EQ(callLog, expected);
}

// Group instances: a root and three members, as the group loader builds them.
class ObjectManager_groupsTest : public ObjectManagerTest
{
protected:
    void SetUp() override
    {
        // The base set-up installs the pools first. The root is then object 0 and the members are
        // 1 to 3, the indices the tests use directly. Membership is linked both ways: each member
        // names its root, and the root lists its members.
        ObjectManagerTest::SetUp();
        root = Object("Root");
        for (int i = 0; i < 3; ++i)
        {
            const int m = om.CreateObject("M" + std::to_string(i), "", "", "Root", "");
            om.GetObject(m)->groupRoot = root;
            om.GetObject(root)->members.push_back(m);
        }
    }
    GameObject& Get(int i) { return *om.GetObject(i); }
    int root = -1;
};

TEST_F(ObjectManager_groupsTest, DestroyWithoutBurstDeactivatesAtOnceAndOnlyOnce)
{
    // This member has no components, so nothing holds back its end: the active flag drops within
    // the call and no pending state is left.
    Get(1).Destroy();
    EXPECT_FALSE(Get(1).active);
    EXPECT_FALSE(Get(1).pendingDestroy);
}

TEST_F(ObjectManager_groupsTest, DestroyingOneMemberDestroysTheWholeInstanceButNotTheRoot)
{
    // The call reaches the siblings through the member's groupRoot and that root's members list.
    // The root itself is spared.
    Get(2).Destroy();
    for (int m = 1; m <= 3; ++m) EXPECT_FALSE(Get(m).active) << m;
    EXPECT_TRUE(Get(root).active);
}

TEST_F(ObjectManager_groupsTest, DestroyingTheRootLeavesItsMembers)
{
    // The root belongs to no group itself, so its destruction goes no further, unlike that of a
    // member.
    Get(root).Destroy();
    EXPECT_FALSE(Get(root).active);
    for (int m = 1; m <= 3; ++m) EXPECT_TRUE(Get(m).active) << m;
}

TEST_F(ObjectManager_groupsTest, ActivateAndDeactivateTouchDirectMembersOnly)
{
    // Object 4 hangs below member 1 and is absent from the root's own list. Activation does not
    // descend a second level, so it stays inactive.
    const int grandchild = Object("G");
    Get(1).members.push_back(grandchild);
    Get(grandchild).active = false;
    Get(2).pendingDestroy = true;
    Get(2).active = false;
    Get(root).Activate();
    EXPECT_TRUE(Get(2).active);
    EXPECT_FALSE(Get(2).pendingDestroy);
    EXPECT_FALSE(Get(grandchild).active);

    // Deactivating also clears a pending destroy, as activating does, so an old request cannot
    // linger and act after the object is used again.
    Get(3).pendingDestroy = true;
    Get(root).Deactivate();
    for (int m = 1; m <= 3; ++m)
    {
        EXPECT_FALSE(Get(m).active) << m;
        EXPECT_FALSE(Get(m).pendingDestroy) << m;
    }
    EXPECT_FALSE(Get(root).active);
}
