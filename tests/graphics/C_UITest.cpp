// C_UI without a GL context: its keys, the dock table (a dock outside it keeps the anchor it
// had) and which texture a quad shows: a file, the GL texture of its id, or its font's text.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "app/ComponentRegistry.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/C_Font.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
// Builds quads in an ObjectManager and checks the fields, dock offset and texture index each one
// ends up with. Most tests call Load, UpdateDockOffset or PostInitialize by hand, so each result
// can be tied to one step. The last test lets the manager run loading, initialisation and updates,
// then reads what reached the renderer's interface list.
class C_UITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        InstallComponentPools(objects);
    }

    // Runs no lifecycle step, so the caller decides when Load and PostInitialize happen and can
    // change fields before them.
    C_UI* Quad(const std::string& json, bool withFont = false)
    {
        const int o = objects.CreateObject("Quad", "", "", "", "");
        if (withFont) objects.AddComponent(o, CT_Font, Json::Value(), Json::Value());
        objects.AddComponent(o, CT_UI, ParseJson(json), Json::Value());
        return objects.GetComponentOf<C_UI>(o);
    }

    LevelManager levels;
    ObjectManager objects;
    Renderer renderer;
};
} // namespace

TEST_F(C_UITest, ReadsItsKeys)
{
    C_UI* ui = Quad(R"({"texture": "white.png", "color": [0.5, 0.25, 1], "dock": 2, "alpha": 0.5,
                        "noCorrection": true})");
    ui->Load();
    EXPECT_EQ(ui->texture, "white.png");
    ExpectVec3Near(ui->color, Vec3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(ui->dock, 2);
    EXPECT_EQ(ui->alpha, 0.5f);
    EXPECT_TRUE(ui->noCorrection);
    // Loading by name again returns the handle already in the table, so equal handles mean the
    // quad holds this very model.
    EXPECT_EQ(ui->model, renderer.LoadModel("quad.obj"));
    EXPECT_EQ(ui->textureIndex, renderer.LoadTexture("white.png"));
}

TEST_F(C_UITest, DocksAnchorTheQuadInTheReferenceScreen)
{
    // Rows run from top to bottom and columns from left to right, so the index is row * 3 +
    // column. Dock 5 is row 1, column 2: (640, 0). The values are half of 1280 x 720, with y
    // pointing up.
    const Vec3 anchors[] = {Vec3(-640, 360, 0),  Vec3(0, 360, 0),  Vec3(640, 360, 0),
                            Vec3(-640, 0, 0),    Vec3(0, 0, 0),    Vec3(640, 0, 0),
                            Vec3(-640, -360, 0), Vec3(0, -360, 0), Vec3(640, -360, 0)};
    C_UI* ui = Quad("{}");
    for (int dock = 0; dock < 9; ++dock)
    {
        ui->dock = dock;
        ui->UpdateDockOffset();
        ExpectVec3Near(ui->dockOffset, anchors[dock]);
    }
    // Outside 0..8 the last anchor stays; a new quad keeps the origin.
    for (const int bad : {9, -1})
    {
        // Depends on the loop above ending at dock 8: its anchor (640, -360) is what a rejected
        // dock must leave behind.
        ui->dock = bad;
        ui->UpdateDockOffset();
        ExpectVec3Near(ui->dockOffset, anchors[8]);
    }
    C_UI* fresh = Quad(R"({"dock": 9})");
    fresh->Load();
    fresh->PostInitialize();
    ExpectVec3Near(fresh->dockOffset, Vec3());
}

TEST_F(C_UITest, AQuadShowsItsFileItsGlTextureOrItsFontsText)
{
    C_UI* raw = Quad("{}");
    // Set before Load, which picks the texture: with no "texture" key, the quad falls back to this
    // id.
    raw->textureId = 42;
    raw->Load();
    EXPECT_EQ(raw->textureIndex, renderer.RegisterTextureId(42));

    // A font's quad takes the font's texture at PostInitialize, not the file at Load.
    C_UI* text = Quad(R"({"texture": "white.png"})", true);
    text->Load();
    // The file is named in the configuration, yet Load leaves the index at -1 because the object
    // also has a font.
    EXPECT_EQ(text->textureIndex, -1);
    C_Font* font = objects.GetComponentOf<C_Font>(text->owner);
    // Must be set before PostInitialize, the step that reads it.
    font->renderTexture = 77;
    text->PostInitialize();
    EXPECT_EQ(text->textureIndex, renderer.RegisterTextureId(77));
}

TEST_F(C_UITest, AnActiveQuadWithATransformQueuesItselfEachFrame)
{
    const int placed = objects.CreateObject("Placed", "", "", "", "");
    objects.AddComponent(placed, CT_Transform, ParseJson(R"({"position": [10, 20, 3]})"), Json::Value());
    objects.AddComponent(placed, CT_UI, ParseJson("{}"), Json::Value());
    const int hidden = objects.CreateObject("Hidden", "", "", "", "");
    objects.AddComponent(hidden, CT_Transform, Json::Value(), Json::Value());
    objects.AddComponent(hidden, CT_UI, ParseJson("{}"), Json::Value());
    objects.GetObject(hidden)->active = false;
    Quad("{}"); // No transform: never queued
    objects.LoadAll();
    objects.InitializeAll();
    for (int frame = 0; frame < 2; ++frame)
    {
        // Without this, the second frame would find two entries and the size check would fail.
        renderer.ClearUiList();
        objects.Update(1.0f / 60.0f);
        // Three quads exist, but the hidden one and the one without a transform add nothing. The
        // assertion also guards the index 0 reads below.
        ASSERT_EQ(renderer.uiItems.size(), 1u);
        EXPECT_EQ(renderer.uiItems[0].object, placed);
        EXPECT_EQ(renderer.uiItems[0].position.x, 10.0f);
        EXPECT_EQ(renderer.uiItems[0].position.z, 3.0f);
    }
}
