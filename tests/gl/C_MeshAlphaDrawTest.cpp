// A transparent pane through the real frame: in front of an opaque cube it blends its own
// colour with the cube's, over the empty background it shows alone, and hidden it leaves
// the picture as it was without it; half transparent, it shows at half strength; faded out
// entirely, it is not drawn at all.
#include "EffectFrame.h"
#include "graphics/C_MeshAlpha.h"

namespace
{
class C_MeshAlphaDrawTest : public EffectFrame
{
};
} // namespace

TEST_F(C_MeshAlphaDrawTest, APaneBlendsTheMeshBehindIt)
{
    const int cube = Make("Cube", R"({"Transform": {}, "Mesh": {"mesh": "cube.obj", "noLighting": true,
        "diffuse": [1, 0, 0]}})");
    const int pane = Make("Pane", R"({"Transform": {}, "MeshAlpha": {"mesh": "quad.obj", "color": [0, 0, 1],
        "alpha": 0.6, "hidden": true}})");
    Start();
    Place(cube, Vec3(0, 0, CAMERA_Z - 60.0f)).scale = Vec3(20, 20, 20);
    Place(pane, Vec3(0, 0, CAMERA_Z - 30.0f)).scale = Vec3(30, 30, 1);
    const int cx = WIDTH / 2, cy = HEIGHT / 2;
    const int besideCube = cx + 20; // On the pane, clear of the cube behind it

    Frames(3);
    const Pixel cubeAlone = WindowPixel(cx, cy);
    const Pixel backgroundAlone = WindowPixel(besideCube, cy);
    EXPECT_GT(cubeAlone.r, 120);
    EXPECT_LT(cubeAlone.b, 40);

    om->GetComponentOf<C_MeshAlpha>(pane)->hidden = false;
    Frames(1);
    const Pixel blended = WindowPixel(cx, cy);
    const Pixel paneAlone = WindowPixel(besideCube, cy);
    // Both colours in one pixel: the cube dimmed, the pane's blue over it.
    EXPECT_LT(blended.r, cubeAlone.r - 40);
    EXPECT_GT(blended.r, backgroundAlone.r + 20);
    EXPECT_GT(blended.b, cubeAlone.b + 60);
    EXPECT_GT(paneAlone.b, backgroundAlone.b + 60);
    EXPECT_LT(paneAlone.r, blended.r);

    om->GetComponentOf<C_MeshAlpha>(pane)->hidden = true;
    Frames(1);
    EXPECT_LT(Difference(WindowPixel(cx, cy), cubeAlone), 6);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(C_MeshAlphaDrawTest, AHalfTransparentPaneShowsAtHalfStrength)
{
    const int pane = Make("Pane", R"({"Transform": {}, "MeshAlpha": {"mesh": "quad.obj", "color": [1, 0, 0],
        "alpha": 0.5}})");
    Start();
    Place(pane, Vec3(0, 0, CAMERA_Z - 30.0f)).scale = Vec3(30, 30, 1);
    Frames(3);
    // Over the black background: half the red, not the alpha squared or cubed.
    EXPECT_NEAR(WindowPixel(WIDTH / 2, HEIGHT / 2).r, 128, 20);
}

TEST_F(C_MeshAlphaDrawTest, AFadedOutPaneIsNotDrawn)
{
    const int pane = Make("Pane", R"({"Transform": {}, "MeshAlpha": {"mesh": "quad.obj", "color": [1, 0, 0],
        "alpha": 0.0}})");
    Start();
    Place(pane, Vec3(0, 0, CAMERA_Z - 30.0f)).scale = Vec3(30, 30, 1);
    Frames(1);
    C_MeshAlpha& mesh = *om->GetComponentOf<C_MeshAlpha>(pane);
    const auto triangles = [&mesh] {
        GLuint query = 0, drawn = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        mesh.Draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &drawn);
        glDeleteQueries(1, &query);
        return drawn;
    };
    glUseProgram(renderer->Program(ShaderSlot::Alpha).programId);
    EXPECT_EQ(triangles(), 0u);
    mesh.alpha = 0.01f;
    EXPECT_EQ(triangles(), 2u);
    glUseProgram(0);
}
