#pragma once
// Renderer: the asset registry (models, textures, fonts, shader programs), the per-frame
// draw-request lists and the frame's render passes. So far it does the real GL start-up
// (entry points, fixed state, a clear and a swap), clears and swaps each frame, builds the
// alpha program ("base.vs" + "alpha.fs") and draws textured interface quads with it, and
// loads textures at once on the calling thread; the deferred pipeline, the models and the
// loader threads arrive with the graphics.
// Without a GL context (headless tests) every GL step is skipped; textures still decode.
//
// Interface changes:
// 2026-12-26 Before: the splash screen made its own GL calls around its quad.
//            After: BeginSplashFrame / EndSplashFrame do them.
#include <memory>
#include <string>
#include <vector>

#include "core/MathTypes.h"
#include "graphics/Scene.h"

class C_Camera;

// One entry of the texture table.
struct TextureRecord
{
    std::string name; // File name in the texture folder
    int width = 0;    // Pixels
    int height = 0;
    std::vector<unsigned char> pixels; // RGBA rows, top row first; freed once uploaded
    unsigned glTexture = 0;            // 0 until uploaded
};

class Renderer
{
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* Instance();

    void InitGraphics();         // Once, after the window and its context exist
    void LoadAllAssets();        // Starts the loader threads over the model and texture folders
    void FinishLoading();        // Joins the loader threads and uploads what they loaded
    void CreateDefaultObjects(); // Screen, editor camera, frame counter and cursor objects
    void RenderFrame(float dt);  // Every pass of the frame, then the buffer swap
    // A start-up screen frame straight into the window: Begin clears it to black and binds
    // the alpha program with blending on for the quads drawn next; End, after the swap,
    // turns blending off again.
    void BeginSplashFrame();
    void EndSplashFrame();
    void ClearTransparentList();
    void ClearUiList();
    void Resize();          // After a window size or mode change
    void ReleaseGraphics(); // GL objects go while the context is still current

    C_Camera* GetMainCamera();

    // The texture of that name: from the table, else decoded now from the texture folder
    // (and uploaded when GL is up). -1, with the file's "not found" line, when it cannot be read.
    int LoadTextureNow(const std::string& name);
    const TextureRecord* Texture(int index) const;
    // The model at that index of the model table, or null.
    const Scene* Model(int index) const;
    // Appends a model to the table and returns its index. Until models are imported from
    // files this is how the table is filled.
    int AddModel(std::unique_ptr<Scene> model);
    void UseAlphaProgram();
    // A quad of the 1280 x 720 reference screen, centred at position (pixels from the screen's
    // centre, y up) with scale as its size, drawn with the bound alpha program.
    void DrawUiQuad(int texture, float alpha, const Vec3& position, const Vec3& scale);
    unsigned AlphaProgram() const { return alphaProgram; }

    bool IsInitialized() const { return initialized; }

    int mainCamera = -1; // Object index of the main camera's object

    static constexpr int MAX_TEXTURES = 800; // Loader threads keep records: the table never grows past this

private:
    void BuildAlphaProgram();
    void Upload(TextureRecord& texture);

    bool initialized = false;            // GL entry points loaded and state set
    std::vector<TextureRecord> textures; // Reserved for MAX_TEXTURES, so records never move
    std::vector<std::unique_ptr<Scene>> models;
    unsigned alphaProgram = 0; // "base.vs" + "alpha.fs"
    unsigned quadBuffer = 0;   // Unit quad: position xy, texture uv
};
