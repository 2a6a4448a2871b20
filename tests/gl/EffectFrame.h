#pragma once
// The real frame under the editor camera (at z -300, looking down -z) on a small window, for
// the pixel tests of the blended effects: objects come from code or from the shipped prefabs,
// the level starts as a level does (loads, starts, the octree), and each frame runs the
// collision refiling, the object passes and RenderFrame, as the application's update does.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "TestSupport.h"
#include "core/C_Transform.h"
#include "core/ComponentType.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/CollisionManager.h"

struct Pixel
{
    int r, g, b;
};

inline int Difference(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

inline int Brightness(const Pixel& p) { return p.r + p.g + p.b; }

class EffectFrame : public testing::Test
{
protected:
    static constexpr int WIDTH = 128;
    static constexpr int HEIGHT = 72;
    static constexpr float CAMERA_Z = -300.0f;
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        engine.StartApplication();
        om = engine.app->objectManager.get();
        renderer = engine.app->renderer.get();
        levels = engine.app->levelManager.get();
        levels->attributes.noFog = true;
        levels->LoadAnimationList();
        renderer->InitGraphics();
        ASSERT_TRUE(renderer->IsInitialized());
        renderer->CreateDefaultObjects();
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        Console::SetSink({});
        renderer->ReleaseGraphics();
    }

    // An object with these components, by key, each with its settings.
    int Make(const char* name, const std::string& components)
    {
        const int object = om->CreateObject(name, "", "", "", "");
        const Json::Value all = ParseJson(components);
        for (const std::string& key : all.getMemberNames())
        {
            const int type = ComponentTypeFromKey(key);
            EXPECT_GE(type, 0) << key;
            if (type >= 0) om->AddComponent(object, type, all[key], all[key]);
        }
        return object;
    }

    int Prefab(const char* file, const char* name) { return levels->InstantiatePrefab(file, name, "", ""); }

    // The level start: loads, starts and the octree.
    void Start()
    {
        om->LoadAll();
        renderer->FinishLoading();
        om->InitializeAll();
        engine.app->collisionManager->BuildOctree();
    }

    // Moves an object after the start (the transform's keys are read at every start).
    C_Transform& Place(int object, const Vec3& at)
    {
        C_Transform& transform = *om->GetComponentOf<C_Transform>(object);
        transform.position = at;
        return transform;
    }

    // n frames of the application's update.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            engine.app->collisionManager->Update();
            om->Update(DT);
            renderer->RenderFrame(DT);
        }
    }

    // A pixel of the frame just swapped, (0, 0) bottom-left: Mesa's software swap copies, so
    // the back buffer still holds it.
    static Pixel WindowPixel(int x, int y)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    HeadlessEngine engine;
    GlWindow gl{WIDTH, HEIGHT};
    ObjectManager* om = nullptr;
    Renderer* renderer = nullptr;
    LevelManager* levels = nullptr;
    std::vector<std::string> lines;
};
