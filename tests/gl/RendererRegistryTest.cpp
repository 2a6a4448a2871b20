// The renderer's asset tables on a real GL context (Xvfb, Mesa's software renderer): one
// record per exact name, -1 for "", render targets by their decimal id and left alive on
// release, handles across a level clear, and tables far past the old fixed size.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"

namespace
{
// Far more than the 800 records the tables were once limited to.
constexpr int MANY_RECORDS = 2500;

// Every test gets its own window, renderer and empty record of console lines and loads, so handles
// and counts never carry over from one test to the next.
class RendererRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs, so it has to cope
        // with a renderer that was never started.
        ASSERT_TRUE(gl.Open());
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        // Set before InitGraphics, so a line printed during start-up lands in the list too and
        // fails the tests that expect it empty.
        Console::SetSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
        // Counts the loads that are run, not the requests made: asking twice for one name should
        // still leave its count at 1.
        renderer.beforeQueuedLoad = [this](const std::string& name) {
            std::lock_guard<std::mutex> lock(mutex);
            ++loads[name];
        };
        renderer.InitGraphics();
        ASSERT_TRUE(renderer.IsInitialized());
    }
    void TearDown() override
    {
        // Release comes while the window's context is still open, since the GL objects can only be
        // deleted through it.
        renderer.ReleaseGraphics();
        // The sink captures this fixture, so it must be dropped before the fixture is destroyed.
        Console::SetSink({});
    }

    // Members are destroyed in reverse order: the renderer goes first, while the mutex and
    // containers its callbacks use still exist, and the window with its context goes last.
    GlWindow gl{64, 64};
    LevelManager levels;
    std::mutex mutex; // Loader threads count and print too
    std::vector<std::string> lines;
    std::map<std::string, int> loads; // Queued loads run, by name
    Renderer renderer;
};
} // namespace

TEST_F(RendererRegistryTest, OneNameGivesOneRecordAndOneLoad)
{
    // The queued request comes first and the plain LoadModel after it, so the later call meets a
    // record that may still be loading and must return its handle without starting a second load.
    const int model = renderer.LoadModelAsync("quad.obj");
    const int texture = renderer.LoadTextureAsync("white.png");
    EXPECT_EQ(renderer.LoadModelAsync("quad.obj"), model);
    EXPECT_EQ(renderer.LoadModel("quad.obj"), model);
    EXPECT_EQ(renderer.LoadTextureAsync("white.png"), texture);
    EXPECT_EQ(renderer.LoadTexture("white.png"), texture);
    // The checks below read the load counts without the lock and expect finished uploads, so they
    // have to follow this wait.
    renderer.FinishLoading();
    EXPECT_EQ(renderer.ModelCount(), 1);
    EXPECT_EQ(renderer.TextureCount(), 1);
    // Comparing the whole map also catches a load under an unexpected name, not just a repeated
    // one.
    EXPECT_EQ(loads, (std::map<std::string, int>{{"quad.obj", 1}, {"white.png", 1}}));
    EXPECT_EQ(renderer.Model(model)->name, "quad.obj");
    EXPECT_TRUE(renderer.Model(model)->uploaded);
    EXPECT_NE(renderer.TextureAt(texture)->glTexture, 0u);
    const int font = renderer.LoadFont("font");
    EXPECT_EQ(renderer.LoadFont("font"), font);
    EXPECT_EQ(renderer.FontCount(), 1);
    EXPECT_EQ(lines, std::vector<std::string>{});
}

TEST_F(RendererRegistryTest, NamesDifferingInCaseAreTwoRecords)
{
    const int lower = renderer.LoadModel("quad.obj");
    const int upper = renderer.LoadModel("Quad.obj");
    EXPECT_NE(lower, upper);
    EXPECT_FALSE(renderer.Model(lower)->subMeshes.empty());
    EXPECT_TRUE(renderer.Model(upper)->subMeshes.empty()); // No such file on a case-sensitive disk
    // The order in which the two arguments are evaluated does not matter, because only the
    // capitalised name prints anything.
    EXPECT_NE(renderer.LoadTexture("white.png"), renderer.LoadTexture("White.png"));
    EXPECT_NE(renderer.LoadFont("font"), renderer.LoadFont("Font"));
    const std::string root = levels.assetRoot;
    // A missing model or texture prints two lines and a missing font one, so the three capitalised
    // names give 2 + 2 + 1 = 5 lines, in call order.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Error | File : " + root + "models/Quad.obj not found", "Mesh not found",
                                        "Error | File : " + root + "textures/White.png not found", "Texture not found",
                                        "Error | File : " + root + "fonts/Font.fnt not found"}));
}

TEST_F(RendererRegistryTest, NamesLeavingTheTreeReadAsMissingFiles)
{
    // Each names a file that exists, by a way out of its folder.
    const Scene* model = renderer.Model(renderer.LoadModel("../models/quad.obj"));
    const Texture* texture = renderer.TextureAt(renderer.LoadTexture("../textures/white.png"));
    const BitmapFont* font = renderer.FontAt(renderer.LoadFont("../fonts/font"));
    // A refused name still gets a record, only an empty one, so callers receive a valid pointer.
    ASSERT_TRUE(model && texture && font);
    EXPECT_TRUE(model->subMeshes.empty());
    EXPECT_EQ(texture->width, 0);
    EXPECT_FALSE(font->HasPage());
    const std::string root = levels.assetRoot;
    // The path is printed as it was joined, with the ".." left in. The disk would resolve it to a
    // real file, so "not found" shows that the name itself was refused.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Error | File : " + root + "models/../models/quad.obj not found", "Mesh not found",
                         "Error | File : " + root + "textures/../textures/white.png not found", "Texture not found",
                         "Error | File : " + root + "fonts/../fonts/font.fnt not found"}));
}

TEST_F(RendererRegistryTest, EmptyNameGivesMinusOneEverywhere)
{
    EXPECT_EQ(renderer.LoadModelAsync(""), -1);
    EXPECT_EQ(renderer.LoadModel(""), -1);
    EXPECT_EQ(renderer.LoadTextureAsync(""), -1);
    EXPECT_EQ(renderer.LoadTexture(""), -1);
    EXPECT_EQ(renderer.LoadFont(""), -1);
    renderer.FinishLoading();
    // The sum is 0 only if an empty name adds no record and start-up leaves all three tables
    // empty.
    EXPECT_EQ(renderer.ModelCount() + renderer.TextureCount() + renderer.FontCount(), 0);
    // The -1 from a refused load can go straight into the lookups, which answer null.
    EXPECT_EQ(renderer.Model(-1), nullptr);
    EXPECT_EQ(renderer.TextureAt(-1), nullptr);
    EXPECT_EQ(renderer.FontAt(-1), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{});
}

TEST_F(RendererRegistryTest, RegisteredIdIsOneRecordNamedByItAndOutlivesRelease)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id); // A texture exists once it has been bound
    glBindTexture(GL_TEXTURE_2D, 0);
    const int handle = renderer.RegisterTextureId(id);
    EXPECT_EQ(renderer.RegisterTextureId(id), handle);
    EXPECT_EQ(renderer.TextureCount(), 1);
    const Texture* record = renderer.TextureAt(handle);
    EXPECT_EQ(record->name, std::to_string(id));
    EXPECT_EQ(record->glTexture, id);
    EXPECT_TRUE(record->uploaded);
    // No texture is generated for 17 here; the record takes its name from the number alone.
    EXPECT_EQ(renderer.TextureAt(renderer.RegisterTextureId(17))->name, "17");

    // Start-up's join uploads nothing over it, and release leaves it to its owner.
    renderer.FinishLoading();
    EXPECT_EQ(record->glTexture, id);
    // TearDown releases again after this, so a second release must be harmless.
    renderer.ReleaseGraphics();
    // This asks the live context, so the window must still be open after the renderer has let go.
    EXPECT_EQ(glIsTexture(id), GL_TRUE);
    glDeleteTextures(1, &id);
}

TEST_F(RendererRegistryTest, HandlesSurviveALevelClear)
{
    ObjectManager objects;
    InstallComponentPools(objects);
    renderer.CreateDefaultObjects();
    const int model = renderer.LoadModelAsync("cube.obj");
    const int texture = renderer.LoadTextureAsync("cursor.png");
    renderer.FinishLoading();
    const Scene* cube = renderer.Model(model);
    const unsigned cursorTexture = renderer.TextureAt(texture)->glTexture;
    ASSERT_NE(cube, nullptr);
    ASSERT_FALSE(cube->subMeshes.empty());
    // The vertex array's id is kept by value: if the mesh were uploaded again into the same
    // record, the pointer would still match but this id could differ.
    const unsigned cubeArray = cube->subMeshes[0].vertexArray;

    // Clearing the objects and making the default ones again is what happens between levels; the
    // asset tables must not notice.
    objects.UnloadAll();
    renderer.CreateDefaultObjects();
    EXPECT_EQ(renderer.LoadModelAsync("cube.obj"), model);
    EXPECT_EQ(renderer.LoadTextureAsync("cursor.png"), texture);
    renderer.FinishLoading();
    EXPECT_EQ(renderer.Model(model), cube);
    EXPECT_EQ(cube->subMeshes[0].vertexArray, cubeArray);
    EXPECT_EQ(renderer.TextureAt(texture)->glTexture, cursorTexture);
    EXPECT_EQ(loads["cube.obj"], 1);
}

TEST_F(RendererRegistryTest, DefaultObjectsNameTheEditorCameraAsMain)
{
    ObjectManager objects;
    InstallComponentPools(objects);
    renderer.LoadAllAssets(); // As at start-up: the frame's two textures are uploaded by then
    renderer.FinishLoading();
    renderer.CreateDefaultObjects();
    // The name is already loaded, so LoadTexture only finds its record, and the renderer's cached
    // GL id must match it.
    EXPECT_EQ(renderer.rampTexture, renderer.TextureAt(renderer.LoadTexture("ramp.jpg"))->glTexture);
    EXPECT_EQ(renderer.lensstarTexture, renderer.TextureAt(renderer.LoadTexture("fx_distortion.png"))->glTexture);
    // Without this check, two ids of 0 would compare equal above and hide a failed load.
    EXPECT_NE(renderer.rampTexture, 0u);
    EXPECT_NE(renderer.lensstarTexture, 0u);
    const GameObject* screen = objects.GetObject(renderer.screenObject);
    const GameObject* cursor = objects.GetObject(renderer.cursorObject);
    const GameObject* fps = objects.GetObject(renderer.fpsObject);
    ASSERT_TRUE(screen && cursor && fps);
    EXPECT_EQ(screen->name, "Screen");
    EXPECT_EQ(cursor->name, "Cursor");
    EXPECT_EQ(fps->name, "FPS");
    EXPECT_EQ(renderer.mainCamera, renderer.editorCamera);
    // The level load's passes read the prefab again: it must not move the camera.
    objects.LoadAll();
    objects.InitializeAll();
    ASSERT_NE(renderer.GetMainCamera(), nullptr);
    const C_Transform* camera = objects.GetComponentOf<C_Transform>(renderer.editorCamera);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->position.x, 0.0f);
    EXPECT_EQ(camera->position.y, 0.0f);
    EXPECT_EQ(camera->position.z, -300.0f);
    // With no camera chosen the lookup gives null instead of falling back to the editor camera.
    renderer.mainCamera = -1;
    EXPECT_EQ(renderer.GetMainCamera(), nullptr);
}

TEST_F(RendererRegistryTest, FarMoreRecordsThanTheOldCapNeitherFailNorMove)
{
    // Render targets made and registered, as every level load's resize and text do.
    std::vector<GLuint> ids(MANY_RECORDS);
    // The names are only reserved, never bound, which is enough because registering needs just the
    // number.
    glGenTextures(MANY_RECORDS, ids.data());
    const int first = renderer.RegisterTextureId(ids[0]);
    const Texture* firstRecord = renderer.TextureAt(first);
    // Handles are handed out in sequence, so the last is first + 2499. ASSERT stops at the first
    // gap instead of reporting thousands.
    for (int i = 1; i < MANY_RECORDS; ++i) ASSERT_EQ(renderer.RegisterTextureId(ids[i]), first + i);
    EXPECT_EQ(renderer.TextureAt(first), firstRecord);
    EXPECT_EQ(firstRecord->name, std::to_string(ids[0]));

    // Models requested while loaders still write the earlier ones.
    const int quad = renderer.LoadModelAsync("quad.obj");
    // Kept while 2500 more records are added: loaders write through such addresses, so growing the
    // table must not move a record.
    const Scene* quadRecord = renderer.Model(quad);
    // Missing0.obj takes quad + 1 and Missing2499.obj takes quad + 2500. None of the files exists,
    // yet each name keeps its record, giving 2501 models with the quad.
    for (int i = 0; i < MANY_RECORDS; ++i)
        ASSERT_EQ(renderer.LoadModelAsync("Missing" + std::to_string(i) + ".obj"), quad + 1 + i);
    renderer.FinishLoading();
    EXPECT_EQ(renderer.Model(quad), quadRecord);
    EXPECT_EQ(quadRecord->name, "quad.obj");
    EXPECT_TRUE(quadRecord->uploaded);
    EXPECT_EQ(renderer.ModelCount(), MANY_RECORDS + 1);
    glDeleteTextures(MANY_RECORDS, ids.data());
}
