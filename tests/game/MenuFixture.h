#pragma once
// A headless engine for the menus: a camera looking down -z at the origin, the cursor in the
// window's centre, and buttons made in code. A button "under the cursor" carries a triangle
// across the centre; one "away" carries it off to the side. Actions the tests register count
// their calls by name.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/C_Sound.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "editor/EditorGui.h"
#include "game/C_Button.h"
#include "game/MenuManager.h"
#include "game/MissionManager.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Font.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "physics/C_Collider.h"

class MenuFixture : public ::testing::Test
{
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        Console::ResetOnce();
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        engine.Start();
        engine.window->windowWidth = 1280;
        engine.window->windowHeight = 720;
        om = engine.app->objectManager.get();
        input = engine.app->inputManager.get();
        menus = engine.app->menuManager.get();
        const int cam = om->CreateObject("Camera", "", "", "", "");
        om->AddComponent(cam, CT_Camera, Json::Value(), Json::Value());
        C_Camera* camera = om->GetComponentOf<C_Camera>(cam);
        camera->projection = PerspectiveMatrix(90.0f, 1280.0f / 720.0f, 1.0f);
        camera->view = LookAtMatrix(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
        camera->cameraToWorld = camera->view.Inverse();
        engine.app->renderer->mainCamera = cam;
        input->cursorX = 640;
        input->cursorY = 360;
        menus->RememberMouse();
    }
    void TearDown() override
    {
        engine.Stop();
        Console::SetSink({});
    }

    // An action of the test's own that counts its calls.
    void CountingAction(const std::string& name)
    {
        engine.app->actions.Register(name, [this, name] { ++calls[name]; });
    }

    // A button on screen tag, active, with its triangle under the cursor or off to the side.
    int Button(const std::string& name, const std::string& tag, int index, bool underCursor = false,
               const std::string& action = "Default")
    {
        const int o = om->CreateObject(name, "", tag, "", "");
        om->AddComponent(o, CT_Button, Json::Value(), Json::Value());
        C_Button* button = om->GetComponentOf<C_Button>(o);
        button->buttonIndex = index;
        button->fnClicked = action;
        const int c = om->AddComponent(o, CT_Collider, Json::Value(), Json::Value());
        C_Collider* collider = om->GetComponent<C_Collider>(c);
        collider->shapes.emplace_back(std::make_unique<ShapeSphere>());
        const float x = underCursor ? 0.0f : 50.0f;
        const std::vector<Vec3> corners = {Vec3(x - 1, -1, 0), Vec3(x + 1, -1, 0), Vec3(x, 1, 0)};
        collider->shapes.emplace_back(std::make_unique<ShapeMesh>(corners, std::vector<ShapeTriangle>{{0, 1, 2}}));
        om->GetObject(o)->active = true;
        return o;
    }

    template <typename T>
    T* Add(int object, int type)
    {
        om->AddComponent(object, type, Json::Value(), Json::Value());
        return om->GetComponentOf<T>(object);
    }

    C_Button* ButtonAt(int object) { return om->GetComponentOf<C_Button>(object); }

    // One frame: the input step, then the buttons' and the menu's updates.
    void Frame(float dt = DT)
    {
        input->Update();
        om->ForEachActive<C_Button>([dt](C_Button& b) { b.Update(dt); });
        menus->Update(dt);
    }

    void PressKey(int key)
    {
        input->OnKeyDown(key);
        Frame();
        input->OnKeyUp(key);
    }

    // The menu in the main menu, paused in a level, or in play.
    void InMainMenu() { engine.app->run.levelFile = "MainMenu.json"; }
    void PausedInLevel()
    {
        engine.app->run.levelFile = "Level_Test.json";
        engine.app->run.paused = true;
    }

    HeadlessEngine engine;
    ObjectManager* om = nullptr;
    InputManager* input = nullptr;
    MenuManager* menus = nullptr;
    std::vector<std::string> lines;
    std::map<std::string, int> calls;
};
