// The free-fly editor camera on fake input and a fake cursor that records warps: steps per
// key, mouse look with its warp back to the anchor, the up limit, the field of view, and
// nothing while it is not the main camera or not enabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/InputManager.h"
#include "editor/C_CameraEditor.h"
#include "editor/EditorGui.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "platform/PlatformTypes.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;

class C_CameraEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.platform.cursor = &cursor;
        engine.Start();
        om = engine.app->objectManager.get();
        input = engine.app->inputManager.get();
        object = AddCamera("EditorCamera", true, true);
        om->LoadAll();
        om->InitializeAll();
        engine.app->renderer->mainCamera = object;
        Editor().enabled = true;
    }
    void TearDown() override { Console::SetSink({}); }

    int AddCamera(const char* name, bool withCamera, bool withTransform)
    {
        const int index = om->CreateObject(name, "editorcamera.json", "dontsave", "", "");
        if (withTransform) om->AddComponent(index, CT_Transform, Json::Value(), Json::Value());
        if (withCamera)
        {
            om->AddComponent(index, CT_Camera, ParseJson(R"({"lookat": [0, 0, 1], "up": [0, 1, 0], "fov": 60})"),
                             Json::Value());
        }
        om->AddComponent(index, CT_CameraEditor, Json::Value(), Json::Value());
        return index;
    }

    C_CameraEditor& Editor() { return *om->GetComponentOf<C_CameraEditor>(object); }
    C_Camera& Camera() { return *om->GetComponentOf<C_Camera>(object); }
    Vec3& Position() { return om->GetComponentOf<C_Transform>(object)->position; }

    // One update with exactly these keys held.
    Vec3 StepWith(std::initializer_list<int> held)
    {
        for (KeyState& k : input->keys) k = KEY_UP;
        for (const int vk : held) input->keys[vk] = KEY_HELD;
        const Vec3 before = Position();
        Editor().Update(DT);
        return Position() - before;
    }

    // A perspective at that field of view, as the camera computes it.
    Mat4 ProjectionAt(float fov)
    {
        C_Camera& camera = Camera();
        const float kept = camera.fov;
        const Mat4 keptProjection = camera.projection;
        camera.fov = fov;
        camera.UpdateProjection();
        const Mat4 out = camera.projection;
        camera.fov = kept;
        camera.projection = keptProjection;
        return out;
    }

    HeadlessEngine engine;
    FakeCursor cursor;
    ObjectManager* om = nullptr;
    InputManager* input = nullptr;
    int object = -1;
    std::vector<std::string> lines;
};
} // namespace

// View (0, 0, 1), up (0, 1, 0): right is view x up = (-1, 0, 0).
TEST_F(C_CameraEditorTest, KeysStepAlongViewRightAndUp)
{
    const struct
    {
        std::initializer_list<int> held;
        Vec3 step;
    } cases[] = {
        {{'W'}, {0, 0, 25}},
        {{'S'}, {0, 0, -25}},
        {{'D'}, {-25, 0, 0}},
        {{'A'}, {25, 0, 0}},
        {{'E'}, {0, 25, 0}},
        {{'Q'}, {0, -25, 0}},
        {{'W', VK_SHIFT}, {0, 0, 125}},
        {{'W', 'D', 'E'}, {-25, 25, 25}},
        {{'W', 'S'}, {0, 0, 0}},
        {{'A', 'D', 'Q', 'E'}, {0, 0, 0}},
        {{'W', VK_CONTROL}, {0, 0, 0}},
        {{'W', 'A', VK_CONTROL, VK_SHIFT}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "step " << c.step.x << " " << c.step.y << " " << c.step.z);
        ExpectVec3Near(StepWith(c.held), c.step);
    }
}

TEST_F(C_CameraEditorTest, RightDragTurnsTheViewAndWarpsBackToTheAnchor)
{
    cursor.x = 400;
    cursor.y = 300;
    input->OnMouseDown(MOUSE_RIGHT);
    input->Update();
    Editor().Update(DT);
    EXPECT_EQ(Editor().anchorX, 400);
    EXPECT_EQ(Editor().anchorY, 300);
    ExpectVec3Near(Camera().lookat, {0, 0, 1});

    // 150 pixels left is a yaw of 0.1 rad about up: the view swings toward +x.
    cursor.x = 250;
    input->Update();
    EXPECT_EQ(input->mouseButtons[MOUSE_RIGHT], KEY_HELD);
    Editor().Update(DT);
    ExpectVec3Near(Camera().lookat, {std::sin(0.1f), 0, std::cos(0.1f)});
    // 150 pixels up is a pitch of 0.1 rad about the side axis: the view rises.
    cursor.y = 150;
    input->Update();
    Editor().Update(DT);
    EXPECT_GT(Camera().lookat.y, 0.09f);
    EXPECT_NEAR(Length(Camera().lookat), 1.0f, 1e-5f);
    EXPECT_EQ(cursor.warps, (std::vector<std::pair<int, int>>{{400, 300}, {400, 300}, {400, 300}}));

    // Released: no turn and no warp.
    input->OnMouseUp(MOUSE_RIGHT);
    input->Update();
    input->Update();
    const Vec3 view = Camera().lookat;
    cursor.x = 0;
    input->Update();
    Editor().Update(DT);
    ExpectVec3Near(Camera().lookat, view);
    EXPECT_EQ(cursor.warps.size(), 3u);
}

// The limit |view . up| <= 0.99 is about 0.1415 rad from up. Starting 0.16 rad from up, a
// pitch of 0.03 rad toward up is refused, with the yaw of the same frame; away it is taken.
TEST_F(C_CameraEditorTest, ATurnTooCloseToUpIsRefusedWhole)
{
    const float start = 0.16f;
    Camera().lookat = Vec3(0, std::cos(start), std::sin(start));
    cursor.x = 500;
    cursor.y = 500;
    input->OnMouseDown(MOUSE_RIGHT);
    input->Update();
    Editor().Update(DT);
    const Vec3 view = Camera().lookat;

    cursor.x = 470; // A yaw of 0.02 rad, which alone would be taken
    cursor.y = 455; // 0.03 rad up: 0.13 rad from up
    input->Update();
    Editor().Update(DT);
    ExpectVec3Near(Camera().lookat, view);

    cursor.y = 545; // 0.03 rad down: 0.19 rad from up
    input->Update();
    Editor().Update(DT);
    EXPECT_NEAR(Dot(Camera().lookat, Vec3(0, 1, 0)), std::cos(start + 0.03f), 1e-4f);
    EXPECT_EQ(cursor.warps.size(), 3u); // Refused or not, the cursor goes back
}

TEST_F(C_CameraEditorTest, WheelAndMiddleButtonSetTheFieldOfViewInOrder)
{
    const struct
    {
        std::initializer_list<int> pressed;
        float fov;
    } cases[] = {
        {{MOUSE_WHEEL_FORWARD}, 59.0f},
        {{MOUSE_WHEEL_BACK}, 61.0f},
        {{MOUSE_WHEEL_FORWARD, MOUSE_WHEEL_BACK}, 60.0f},
        {{MOUSE_MIDDLE}, 60.0f},
        {{MOUSE_WHEEL_FORWARD, MOUSE_MIDDLE}, 60.0f},
        {{MOUSE_WHEEL_BACK, MOUSE_MIDDLE}, 60.0f},
    };
    for (const auto& c : cases)
    {
        Camera().fov = 60.0f;
        Camera().projection = Mat4();
        for (KeyState& b : input->mouseButtons) b = KEY_UP;
        for (const int button : c.pressed) input->mouseButtons[button] = KEY_PRESSED;
        Editor().Update(DT);
        EXPECT_FLOAT_EQ(Camera().fov, c.fov);
        ExpectMatNear(Camera().projection, ProjectionAt(c.fov));
    }
    // A field of view changed from elsewhere is reset by the middle button.
    Camera().fov = 20.0f;
    for (KeyState& b : input->mouseButtons) b = KEY_UP;
    input->mouseButtons[MOUSE_MIDDLE] = KEY_PRESSED;
    Editor().Update(DT);
    EXPECT_FLOAT_EQ(Camera().fov, 60.0f);
}

TEST_F(C_CameraEditorTest, NothingWhileNotTheMainCameraOrNotEnabledOrTheLayerHasTheMouse)
{
    const auto everything = [this] {
        for (KeyState& k : input->keys) k = KEY_UP;
        input->keys[int('W')] = KEY_HELD;
        input->mouseButtons[MOUSE_RIGHT] = KEY_PRESSED;
        input->mouseButtons[MOUSE_WHEEL_FORWARD] = KEY_PRESSED;
        Editor().Update(DT);
    };
    const int other = AddCamera("Character_Camera", true, true);
    om->LoadAll();
    engine.app->renderer->mainCamera = other;
    everything();
    engine.app->renderer->mainCamera = object;
    Editor().enabled = false;
    everything();
    ExpectVec3Near(Position(), {0, 0, 0});
    EXPECT_FLOAT_EQ(Camera().fov, 60.0f);
    EXPECT_TRUE(cursor.warps.empty());

    // The layer claiming the mouse stops the field of view only.
    Editor().enabled = true;
    engine.app->editorGui->imguiWantsMouse = true;
    everything();
    EXPECT_FLOAT_EQ(Camera().fov, 60.0f);
    ExpectVec3Near(Position(), {0, 0, 25});
    EXPECT_EQ(cursor.warps.size(), 1u);
}

TEST_F(C_CameraEditorTest, AnObjectWithoutCameraOrTransformSaysSoOnceAndDoesNothing)
{
    lines.clear();
    const int noCamera = AddCamera("NoCamera", false, true);
    const int noTransform = AddCamera("NoTransform", true, false);
    om->LoadAll();
    lines.clear();
    om->InitializeAll();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "CameraEditor : object \"NoCamera\" needs a Camera and a Transform, it does nothing",
                         "CameraEditor : object \"NoTransform\" needs a Camera and a Transform, it does nothing"}));
    for (const int index : {noCamera, noTransform})
    {
        engine.app->renderer->mainCamera = index;
        om->GetComponentOf<C_CameraEditor>(index)->enabled = true;
        input->keys[int('W')] = KEY_HELD;
        om->GetComponentOf<C_CameraEditor>(index)->Update(DT);
    }
    ExpectVec3Near(om->GetComponentOf<C_Transform>(noCamera)->position, {0, 0, 0});
}

TEST_F(C_CameraEditorTest, StartsDisabledUnlessTheLauncherAsks)
{
    const int plain = AddCamera("Plain", true, true);
    om->LoadAll();
    om->InitializeAll();
    EXPECT_FALSE(om->GetComponentOf<C_CameraEditor>(plain)->enabled);
    engine.app->editorGui->cameraEnabledAtStart = true;
    om->InitializeAll();
    EXPECT_TRUE(om->GetComponentOf<C_CameraEditor>(plain)->enabled);
}

// From its creation, before the level's passes read its prefab, the editor camera sits at
// (0, 0, -300) and looks along -z.
TEST_F(C_CameraEditorTest, DefaultEditorCameraLooksDownMinusZBeforeItsPrefabIsRead)
{
    const std::string root = MakeTempFolder("caldrune-editorcamera-") + "/";
    std::filesystem::create_directories(root + "data/gameobjects");
    std::ofstream(root + "data/gameobjects/editorcamera.json")
        << R"({ "Transform" : {}, "Camera" : {}, "CameraEditor" : {} })";
    engine.app->levelManager->assetRoot = root;
    om->UnloadAll();
    engine.app->renderer->CreateDefaultObjects();
    const C_Camera* camera = engine.app->renderer->GetMainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->lookat, Vec3(0.0f, 0.0f, -1.0f));
    const C_Transform* transform = om->GetComponentOf<C_Transform>(engine.app->renderer->editorCamera);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->position, Vec3(0.0f, 0.0f, -300.0f));
    std::filesystem::remove_all(root);
}

// Without a readable "editorcamera.json" the level has no editor camera: the loader's line,
// an empty husk as the main camera's object, and frames run on without a camera.
TEST_F(C_CameraEditorTest, AMissingOrBrokenPrefabLeavesNoEditorCamera)
{
    const std::string root = MakeTempFolder("caldrune-editorcamera-") + "/";
    std::filesystem::create_directories(root + "data/gameobjects");
    LevelManager* levels = engine.app->levelManager.get();
    levels->assetRoot = root;
    const struct
    {
        const char* text; // Null: no file
        const char* line;
    } cases[] = {
        {nullptr, "Error | File : {root}data/gameobjects/editorcamera.json not found"},
        {"{ \"Camera\" : ", "File : {root}data/gameobjects/editorcamera.json syntax error"},
    };
    for (const auto& c : cases)
    {
        if (c.text) std::ofstream(root + "data/gameobjects/editorcamera.json") << c.text;
        lines.clear();
        om->UnloadAll();
        engine.app->renderer->CreateDefaultObjects();
        std::string expected = c.line;
        expected.replace(expected.find("{root}"), 6, root);
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
        EXPECT_EQ(engine.app->renderer->GetMainCamera(), nullptr);
        EXPECT_EQ(om->GetComponentOf<C_CameraEditor>(engine.app->renderer->editorCamera), nullptr);
        om->LoadAll();
        om->InitializeAll();
        om->Update(DT);
    }
    std::filesystem::remove_all(root);
}
