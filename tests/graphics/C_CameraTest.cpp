// The camera without a GL context: its keys, its projection over the render size, the
// matrices only the main camera builds, the frustum planes and sphere tests, and the sound
// listener it places at the ship, read back from the sound layer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/AudioManager.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_Camera.h"
#include "graphics/Frustum.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"

namespace
{
// Runs a camera, a frustum and the sound listener on a headless engine and compares the results
// with values worked out by hand. The fixture starts a fresh engine for each test and builds
// cameras and ships as objects with a transform. Tests that need matrices call Load,
// UpdateProjection and Update themselves, in that order. Console lines are collected, so a bad key
// shows up as a counted message. Most culling tests feed plain records to a frustum with simple
// angles, so each expected outcome can be checked on paper.
constexpr float FRAME = 1.0f / 60.0f;

// What CullInstance needs of an instance record.
struct Record
{
    Vec3 position;
    Vec3 rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    // CullInstance tries this plane first and stores here the index of the plane that culled the
    // sphere. A sphere that is kept leaves the value as it was, so tests preset it to tell the two
    // apart.
    int cullPlane = 0;
};

// A model whose bounding sphere is given.
std::unique_ptr<Scene> Ball(float radius, const Vec3& centre = Vec3())
{
    auto model = std::make_unique<Scene>("ball");
    model->sphereRadius = radius;
    model->sphereCentre = centre;
    return model;
}

// A perspective of 90 degrees at aspect 1 from the origin towards +z: the side planes are
// at 45 degrees and the near plane at z = 1. Looking along +z with up +y, +x is on the left.
Frustum Square()
{
    // With a 90 degree opening the half width at depth z equals z, because tan(45) is 1. At z = 50
    // the left edge is at x = 50 and the top edge at y = 50, which is where many positions in the
    // tests come from.
    Frustum frustum;
    const Mat4 projection = PerspectiveMatrix(90.0f, 1.0f, 1.0f);
    // The planes are taken from projection times view, in that order, so they lie in world space
    // and a position can be tested without first moving it into the camera's space.
    frustum.Update(projection.Multiply(LookAtMatrix(Vec3(), Vec3(0, 0, 1), Vec3(0, 1, 0))));
    return frustum;
}

class C_CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink goes in before Start so that the startup output is caught too and can be
        // dropped below. Otherwise it would spoil the line counts of the tests.
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.Start();
        // These three are borrowed from the app and are null until Start has run; the engine keeps
        // ownership.
        om = engine.app->objectManager.get();
        renderer = engine.app->renderer.get();
        audio = engine.app->audioManager.get();
        lines.clear(); // The sound banks' line: this test has none
    }
    // Members are destroyed in reverse order, so `lines` goes before `engine`. If the sink stayed,
    // a console line written while the engine is torn down would be pushed into a vector that no
    // longer exists.
    void TearDown() override { Console::SetSink({}); }

    // The keys are only handed over here. The test calls Load itself when it wants them read into
    // the fields.
    int AddCamera(const Json::Value& config = Json::Value(), const Vec3& position = Vec3())
    {
        const int object = om->CreateObject("Camera", "", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->GetComponentOf<C_Transform>(object)->position = position;
        om->AddComponent(object, CT_Camera, config, Json::Value());
        return object;
    }
    C_Camera& Camera(int object) { return *om->GetComponentOf<C_Camera>(object); }
    C_Transform& Transform(int object) { return *om->GetComponentOf<C_Transform>(object); }

    // The axes are stored with whatever length they are given, so a test can read from the
    // transform whether the camera has normalised them. The default name is the one the listener
    // follows.
    int AddShip(const Vec3& position, const Vec3& axisZ, const Vec3& axisY, const std::string& name = "Character")
    {
        const int object = om->CreateObject(name, "", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        C_Transform& transform = Transform(object);
        transform.position = position;
        transform.axisZ = axisZ;
        transform.axisY = axisY;
        return object;
    }

    Sound3DAttributes Listener()
    {
        // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a
        // failed read is reported by EXPECT and the default attributes still go back to the
        // caller.
        Sound3DAttributes attributes;
        EXPECT_EQ(audio->System().GetListenerAttributes(1, attributes), SoundResult::Ok);
        return attributes;
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    Renderer* renderer = nullptr;
    AudioManager* audio = nullptr;
    std::vector<std::string> lines;
};
} // namespace

TEST_F(C_CameraTest, LoadReadsTheKeysPresentAndSerializeWritesThemBack)
{
    const int fresh = AddCamera();
    const int set = AddCamera(ParseJson(R"({ "up": [0, 0, 1], "lookat": [1, 0, 0], "nearPlane": 2.5,
                                            "fov": 75, "bOrthogonal": true })"));
    // One key of the wrong type beside a good one: fov stays at its default of 60, nearPlane still
    // becomes 3, and the bad key costs one console line.
    const int odd = AddCamera(ParseJson(R"({ "fov": "wide", "nearPlane": 3 })"));
    struct Case
    {
        int object;
        Vec3 up;
        Vec3 lookat;
        float nearPlane;
        float fov;
        bool orthogonal;
    };
    const Case cases[] = {
        {fresh, Vec3(0, 1, 0), Vec3(0, 0, 1), 1.0f, 60.0f, false},
        {set, Vec3(0, 0, 1), Vec3(1, 0, 0), 2.5f, 75.0f, true},
        {odd, Vec3(0, 1, 0), Vec3(0, 0, 1), 3.0f, 60.0f, false},
    };
    for (const Case& c : cases)
    {
        C_Camera& camera = Camera(c.object);
        camera.Load();
        EXPECT_EQ(camera.up, c.up) << c.object;
        EXPECT_EQ(camera.lookat, c.lookat) << c.object;
        EXPECT_EQ(camera.nearPlane, c.nearPlane) << c.object;
        EXPECT_EQ(camera.fov, c.fov) << c.object;
        EXPECT_EQ(camera.bOrthogonal, c.orthogonal) << c.object;
        ExpectMatNear(camera.projection, Mat4(), 0.0f); // Identity until UpdateProjection
    }
    // This has to be an ASSERT because the next line indexes `lines[0]`. Three cameras were loaded
    // and only the one with the text fov may have written anything.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("fov"), std::string::npos) << lines[0];

    const Json::Value all = Camera(set).Serialize(false);
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(all["lookat"], ParseJson("[1.0, 0.0, 0.0]"));
    EXPECT_EQ(all["nearPlane"].asFloat(), 2.5f);
    EXPECT_EQ(all["bOrthogonal"].asBool(), true);
    // Only what differs from the prefab, whose missing keys hold the defaults.
    C_Camera& changed = Camera(set);
    // The prefab's fov is 0.00001 off the camera's 75 and still counts as equal, so the comparison
    // has a tolerance. `up` matches as well. The other three keys are missing and are compared
    // with the defaults: true against false, (1, 0, 0) against (0, 0, 1) and 2.5 against 1.
    changed.prototype = ParseJson(R"({ "fov": 75.00001, "up": [0, 0, 1] })");
    const Json::Value delta = changed.Serialize(true);
    // JsonCpp returns member names sorted, so the expected list is alphabetical and not in the
    // order of writing.
    EXPECT_EQ(delta.getMemberNames(), (std::vector<std::string>{"bOrthogonal", "lookat", "nearPlane"}));
}

TEST_F(C_CameraTest, ProjectionFollowsTheRenderSizeAndKeepsItselfOnAZeroSize)
{
    struct Case
    {
        bool orthogonal;
        int width;
        int height;
        Mat4 expected;
    };
    // No projection in the table equals this scale by 2. Finding it afterwards shows that
    // UpdateProjection left the matrix alone.
    const Mat4 previous = ScaleMatrix(Vec3(2, 2, 2));
    // The 801 x 600 row needs a floating-point aspect: 801 / 600 is 1.335, where integer division
    // would give 1. The last two rows set one dimension to zero each, once per kind of projection,
    // and expect the old matrix to survive.
    const Case cases[] = {
        {false, 1280, 720, PerspectiveMatrix(70.0f, 1280.0f / 720.0f, 4.0f)},
        {false, 801, 600, PerspectiveMatrix(70.0f, 801.0f / 600.0f, 4.0f)},
        {true, 1280, 720, OrthoMatrix(1280.0f, 720.0f)}, // fov and nearPlane play no part
        {false, 1280, 0, previous},
        {true, 0, 720, previous},
    };
    const int object = AddCamera(ParseJson(R"({ "fov": 70, "nearPlane": 4 })"));
    for (const Case& c : cases)
    {
        engine.window->renderWidth = c.width;
        engine.window->renderHeight = c.height;
        C_Camera& camera = Camera(object);
        camera.Load();
        camera.bOrthogonal = c.orthogonal;
        camera.projection = previous;
        camera.UpdateProjection();
        ExpectMatNear(camera.projection, c.expected, 0.0f);
    }
}

TEST_F(C_CameraTest, TheMainCameraBuildsItsMatricesFromItsObject)
{
    const Vec3 eye(10, 20, 30);
    const int object = AddCamera(ParseJson(R"({ "lookat": [1, 0, 1] })"), eye);
    renderer->mainCamera = object;
    C_Camera& camera = Camera(object);
    camera.Load();
    camera.UpdateProjection();
    // This view faces -z, unlike the one Update will build, so the saved previous view cannot be
    // mistaken for the new one.
    const Mat4 before = LookAtMatrix(Vec3(), Vec3(0, 0, -1), Vec3(0, 1, 0));
    camera.view = before;

    camera.Update(FRAME);

    // `lookat` is a direction and not a point: the target is the eye plus (1, 0, 1), here (11, 20,
    // 31).
    const Mat4 view = LookAtMatrix(eye, eye + Vec3(1, 0, 1), Vec3(0, 1, 0));
    ExpectMatNear(camera.previousView, before, 0.0f);
    ExpectMatNear(camera.view, view, 0.0f);
    ExpectMatNear(camera.cameraToWorld, view.Inverse(), 1e-4f);
    // The origin of camera space is the eye itself, so this point must match exactly, although the
    // inverse as a whole is allowed 1e-4.
    ExpectVec3Near(camera.cameraToWorld.TransformPoint(Vec3()), eye, 0.0f);
    ExpectMatNear(camera.viewProjection, camera.projection.Multiply(view), 0.0f);
    ExpectMatNear(camera.previousViewProjection, camera.projection.Multiply(before), 0.0f);
    ExpectVec3Near(Transform(object).rotation, DirectionToEuler(Vec3(1, 0, 1)), 0.0f);
    Frustum expected;
    expected.Update(camera.viewProjection);
    for (int p = 0; p < Frustum::PLANE_COUNT; ++p)
    {
        // NaN compares unequal even to itself, so EXPECT_EQ would fail on two far planes that were
        // computed alike.
        if (p == PLANE_FAR) continue; // NaN: no far plane
        for (int i = 0; i < 4; ++i) EXPECT_EQ(camera.frustum.planes[p][i], expected.planes[p][i]) << p;
    }
}

TEST_F(C_CameraTest, ACameraThatIsNotTheMainCameraIsLeftAlone)
{
    const int main = AddCamera();
    const int other = AddCamera(ParseJson(R"({ "lookat": [1, 0, 0] })"), Vec3(5, 5, 5));
    // The ship is present, with axes of length 2 and 3. The silent listener and the axis that
    // keeps its length therefore come from the camera not being the main one, and not from a
    // missing ship.
    AddShip(Vec3(50, 0, 0), Vec3(0, 0, 2), Vec3(0, 3, 0));
    renderer->mainCamera = main;
    C_Camera& camera = Camera(other);
    camera.Load();
    camera.UpdateProjection();
    const Mat4 held = TranslationMatrix(Vec3(1, 2, 3));
    camera.view = held;
    camera.previousView = held;

    camera.Update(FRAME);

    ExpectMatNear(camera.view, held, 0.0f);
    ExpectMatNear(camera.previousView, held, 0.0f);
    ExpectMatNear(camera.viewProjection, Mat4(), 0.0f);
    ExpectMatNear(camera.cameraToWorld, Mat4(), 0.0f);
    ExpectVec3Near(Transform(other).rotation, Vec3(), 0.0f);
    for (const Vec4& plane : camera.frustum.planes) EXPECT_EQ(plane.x, 0.0f);
    EXPECT_EQ(audio->listenerPosition, Vec3());
    EXPECT_EQ(Listener().forward, Vec3());
    EXPECT_EQ(Transform(om->FindObjectIndex("Character")).axisY, Vec3(0, 3, 0));
}

TEST_F(C_CameraTest, EachPlaneCullsTheSphereBeyondIt)
{
    const Frustum frustum = Square();
    struct Case
    {
        const char* what;
        Vec3 at;
        float radius;
        bool culled;
        int plane; // The record's cached plane afterwards
    };
    // Moving a centre by d along x takes it only d / root2 away from a 45 degree plane, so the
    // offsets are multiplied by root2: 1.01 * root2 along x is 1.01 from the plane, just over the
    // radius of 1. The near plane is square to the z axis and needs no such factor.
    const float r = 1.0f;
    const float root2 = std::sqrt(2.0f);
    const Case cases[] = {
        {"past left", Vec3(50 + 1.01f * r * root2, 0, 50), r, true, PLANE_LEFT},
        {"past right", Vec3(-50 - 1.01f * r * root2, 0, 50), r, true, PLANE_RIGHT},
        {"behind near", Vec3(0, 0, 1 - 1.01f * r), r, true, PLANE_NEAR},
        {"above", Vec3(0, 50 + 1.01f * r * root2, 50), r, true, PLANE_TOP},
        {"below", Vec3(0, -50 - 1.01f * r * root2, 50), r, true, PLANE_BOTTOM},
        {"straddling left", Vec3(50 + 0.5f * r * root2, 0, 50), r, false, 3},
        {"straddling near", Vec3(0, 0, 1 - 0.5f * r), r, false, 3},
        {"inside", Vec3(1, 1, 20), r, false, 3},
        {"far ahead", Vec3(0, 0, 1e30f), r, false, 3},
        {"behind the eye", Vec3(0, 0, -1e6f), r, true, PLANE_LEFT}, // The side planes meet at the eye
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<Scene> ball = Ball(c.radius);
        Record record;
        record.position = c.at;
        record.cullPlane = 3;
        EXPECT_EQ(frustum.CullInstance(record, *ball), c.culled) << c.what;
        EXPECT_EQ(record.cullPlane, c.plane) << c.what;
    }
}

TEST_F(C_CameraTest, ASphereThatTouchesAPlaneIsNotCulled)
{
    const Frustum frustum = Square();
    const Vec3 centre(70, 3, 50);
    // Asking the frustum for the distance, (70 - 50) / sqrt(2) or about 14.14, makes the first
    // radius below equal to it down to the last bit. A value worked out here could differ by
    // rounding.
    const float distance = frustum.Distance(PLANE_LEFT, centre);
    ASSERT_GT(distance, 0.0f);
    struct Case
    {
        float radius;
        bool culled;
    };
    // A sphere is culled only when the distance is greater than the radius, so equality keeps it.
    // nextafter gives the neighbouring float, which pins the rule to a single step on either side.
    const Case cases[] = {
        {distance, false},
        {std::nextafter(distance, 0.0f), true},
        {std::nextafter(distance, 2 * distance), false},
    };
    for (const Case& c : cases)
    {
        Record record;
        record.position = centre;
        // The temporary ball lives until the end of the full expression, so the reference stays
        // valid during the call.
        EXPECT_EQ(frustum.CullInstance(record, *Ball(c.radius)), c.culled) << c.radius;
    }
}

TEST_F(C_CameraTest, TheCachedPlaneIsTriedFirstAndRewrittenOnlyByAnother)
{
    const Frustum frustum = Square();
    // Beyond the left and the top plane at once.
    const Vec3 corner(100, 100, 10);
    struct Case
    {
        int cached;
        int after;
    };
    // The corner is 90 / sqrt(2), about 63.6, past both planes but in front of the near one. A
    // cached left or top plane culls at once and stays. The near plane does not cull, so the
    // search goes on and meets left before top. The far plane holds NaN, with which no
    // greater-than test succeeds, and -1 and 9 must not be used as an index.
    const Case cases[] = {
        {PLANE_LEFT, PLANE_LEFT}, {PLANE_TOP, PLANE_TOP}, {PLANE_NEAR, PLANE_LEFT},
        {PLANE_FAR, PLANE_LEFT},  {-1, PLANE_LEFT},       {9, PLANE_LEFT},
    };
    for (const Case& c : cases)
    {
        Record record;
        record.position = corner;
        record.cullPlane = c.cached;
        EXPECT_TRUE(frustum.CullInstance(record, *Ball(1.0f))) << c.cached;
        EXPECT_EQ(record.cullPlane, c.after) << c.cached;
    }
}

TEST_F(C_CameraTest, TheSphereTakesTheLargestScaleAndTheTurnedCentre)
{
    const Frustum frustum = Square();
    // 4 units past the left plane measured from the centre.
    const Vec3 beyond = Vec3(50, 0, 50) + Vec3(1, 0, -1) * (4.0f / std::sqrt(2.0f));
    struct Case
    {
        const char* what;
        Vec3 position;
        Vec3 rotation;
        Vec3 scale;
        Vec3 centre;
        bool culled;
    };
    // At distance 4 a radius of 4.5 reaches back over the plane and 3.5 does not. The shrunk ball
    // is 0.5 / sqrt(2), about 0.35, out: more than its radius of 0.1, though a radius of 1 would
    // have kept it. The scaled centre lands at (60, 0, 50), about 7.07 out against a radius of 2;
    // with the offset left at 30 it would be inside.
    const Case cases[] = {
        {"radius 1", beyond, Vec3(), Vec3(1, 1, 1), Vec3(), true},
        {"scaled on y", beyond, Vec3(), Vec3(1, 4.5f, 1), Vec3(), false},
        {"scaled on z", beyond, Vec3(), Vec3(1, 1, 4.5f), Vec3(), false},
        {"scaled 3.5 on y", beyond, Vec3(), Vec3(1, 3.5f, 1), Vec3(), true},
        {"shrunk", Vec3(50.5f, 0, 50), Vec3(), Vec3(0.1f, 0.1f, 0.1f), Vec3(), true},
        // The model's centre sits 200 along its x: unturned that is far to the left.
        {"offset centre", Vec3(0, 0, 20), Vec3(), Vec3(1, 1, 1), Vec3(200, 0, 0), true},
        // (0, 90, 0) turns +x onto +z: straight ahead.
        {"turned centre", Vec3(0, 0, 20), Vec3(0, 90, 0), Vec3(1, 1, 1), Vec3(200, 0, 0), false},
        // The centre offset grows with the largest scale too: 2 x 30 puts it past the left plane.
        {"scaled centre", Vec3(0, 0, 50), Vec3(), Vec3(2, 1, 1), Vec3(30, 0, 0), true},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<Scene> ball = Ball(1.0f, c.centre);
        Record record;
        record.position = c.position;
        record.rotation = c.rotation;
        record.scale = c.scale;
        EXPECT_EQ(frustum.CullInstance(record, *ball), c.culled) << c.what;
        // A transform is tested the same way.
        const int object = om->CreateObject("Box", "", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        C_Transform& transform = Transform(object);
        transform.position = c.position;
        transform.rotation = c.rotation;
        transform.scale = c.scale;
        EXPECT_EQ(frustum.CullTransform(transform, *ball), c.culled) << c.what;
        // A kept ball leaves the cached plane alone, so this also relies on a new transform
        // starting with the same plane as a new record, 0.
        EXPECT_EQ(transform.cullPlane, record.cullPlane) << c.what;
    }
}

TEST_F(C_CameraTest, OrthographicAndUnsetFrustumsCullOnlyWhatTheyBound)
{
    // The orthographic camera at the origin looking along +z over a 1280 x 720 render:
    // x spans [-1280, 1280] and y [-720, 720]; it has neither a near nor a far plane.
    const int object = AddCamera(ParseJson(R"({ "bOrthogonal": true })"));
    renderer->mainCamera = object;
    C_Camera& camera = Camera(object);
    camera.Load();
    camera.UpdateProjection();
    camera.Update(FRAME);
    // Default-constructed and not updated: it must keep even a sphere a million units off on each
    // axis.
    const Frustum unset;
    struct Case
    {
        const char* what;
        const Frustum* frustum;
        Vec3 at;
        bool culled;
    };
    // The ball's radius is 1, so 1282 and 722 lie 2 past their edges and are culled, while 720.5
    // is only 0.5 past and still shows. Nothing bounds z, which keeps the spheres behind and far
    // ahead.
    const Case cases[] = {
        {"left", &camera.frustum, Vec3(1282, 0, 5), true},
        {"right", &camera.frustum, Vec3(-1282, 0, 5), true},
        {"top", &camera.frustum, Vec3(0, 722, 5), true},
        {"straddling the top", &camera.frustum, Vec3(0, 720.5f, 5), false},
        {"behind", &camera.frustum, Vec3(0, 0, -1e6f), false},
        {"far ahead", &camera.frustum, Vec3(0, 0, 1e6f), false},
        {"no update yet", &unset, Vec3(1e6f, 1e6f, -1e6f), false},
    };
    for (const Case& c : cases)
    {
        Record record;
        record.position = c.at;
        EXPECT_EQ(c.frustum->CullInstance(record, *Ball(1.0f)), c.culled) << c.what;
    }
}

TEST_F(C_CameraTest, TheListenerFollowsTheShipThroughTheSoundLayer)
{
    struct Case
    {
        Vec3 axisZ;
        Vec3 axisY;
        Vec3 forward; // Stored in the ship's transform and handed to the listener
        Vec3 up;      // Stored in the ship's transform; the listener's is its negation
    };
    // (4, 0, 3) has length 5 and becomes (0.8, 0, 0.6); the short axis of 0.5 is stretched to 1. A
    // zero axis has no direction, and dividing it by its length would give NaN.
    const Case cases[] = {
        {Vec3(0, 0, 3), Vec3(0, 2, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(4, 0, 3), Vec3(0, 0, 0.5f), Vec3(0.8f, 0, 0.6f), Vec3(0, 0, 1)},
        {Vec3(), Vec3(), Vec3(), Vec3()}, // Zero axes stay zero, never NaN
    };
    const Vec3 position(100, -50, 25);
    const int ship = AddShip(position, Vec3(), Vec3());
    const int object = AddCamera();
    renderer->mainCamera = object;
    for (const Case& c : cases)
    {
        // Update writes the unit axes back into the ship, so each round has to set its own again.
        Transform(ship).axisZ = c.axisZ;
        Transform(ship).axisY = c.axisY;
        Camera(object).Update(FRAME);
        ExpectVec3Near(Transform(ship).axisZ, c.forward);
        ExpectVec3Near(Transform(ship).axisY, c.up);
        const Sound3DAttributes listener = Listener();
        // The sound layer gets the position divided by 5, here (20, -10, 5), while the audio
        // manager keeps the undivided world position checked at the end of the loop.
        ExpectVec3Near(listener.position, position / 5.0f);
        EXPECT_EQ(listener.velocity, Vec3());
        ExpectVec3Near(listener.forward, c.forward);
        ExpectVec3Near(listener.up, -c.up);
        EXPECT_EQ(audio->listenerPosition, position);
    }
}

TEST_F(C_CameraTest, NoListenerCallIsMadeWithoutTheShip)
{
    // A recognisable state set by hand, so that a listener call made without the ship would show
    // as a change.
    const Sound3DAttributes held{Vec3(1, 1, 1), Vec3(), Vec3(0, 0, 1), Vec3(0, -1, 0)};
    audio->System().SetListenerAttributes(1, held);
    audio->listenerPosition = Vec3(7, 7, 7);
    // A ship under another name is not the listener's.
    const int stranger = AddShip(Vec3(40, 0, 0), Vec3(0, 0, 2), Vec3(0, 2, 0), "Wingman");
    const int object = AddCamera();
    renderer->mainCamera = object;

    Camera(object).Update(FRAME);
    // The direct call checks that the method itself copes with the missing ship, apart from the
    // path through Update.
    Camera(object).UpdateListener();

    const Sound3DAttributes listener = Listener();
    EXPECT_EQ(listener.position, held.position);
    EXPECT_EQ(listener.forward, held.forward);
    EXPECT_EQ(audio->listenerPosition, Vec3(7, 7, 7));
    // Still of length 2: the other ship's axes were not normalised either.
    EXPECT_EQ(Transform(stranger).axisZ, Vec3(0, 0, 2));
}
