#pragma once
// Renderer: the asset registry (models, textures, fonts), the six shader programs, the
// built-in objects of every level and the deferred frame (Renderer_frame.cpp): geometry into
// the G-buffer, transparent and distortion draws, bloom, lighting with fog, post-process
// straight into the window and the interface pass over it, then the swap. The splash draws through the alpha program
// outside it.
//
// Frame: RenderFrame(dt) draws with the main camera from the component pools and the two
// request lists (DrawRequests.h), which hold exactly the current update's requests. Without
// a main camera the camera matrices are the identity. Without GL nothing is drawn, but the
// overlay (flash, frame counter, cursor) still updates.
//
// Tables: a handle is a record's position in its table, found or created by exact,
// case-sensitive file name; -1 means no asset (every loader gives it for ""). Records are
// never removed or moved while the renderer lives and the tables have no fixed size, so a
// handle, and the address of its record, stays valid across levels.
//
// Loading: the Async loaders queue one load per new record on loader threads (at most
// LoaderLimit() run at once); such a record belongs to its loader until FinishLoading, or a
// synchronous load of the same name, has waited for it, and only then is it uploaded. The
// synchronous loaders and LoadFont load and upload on the calling thread. Every GL call is
// made on the main thread. Names are checked by the records' own loads: a refused name reads
// as a missing file.
//
// Life: construct (no GL) -> InitGraphics (context current: entry points, programs) ->
// LoadAllAssets -> FinishLoading -> levels -> ReleaseGraphics while the context is current
// -> destroy. The destructor waits for every loader first.
// Without a GL context (headless tests) every GL step is skipped; records still load.
//
// Interface changes:
// 2026-12-26 Before: the splash screen made its own GL calls around its quad.
//            After: BeginSplashFrame / EndSplashFrame do them.
// 2026-12-26 Before: LoadTextureNow, Texture(int), DrawUiQuad and a built-in quad.
//            After: LoadTexture / LoadTextureAsync, TextureAt(int), LoadModel /
//            LoadModelAsync, LoadFont, RegisterTextureId; C_UI draws "quad.obj".
// 2026-12-26 Before: InitGraphics returned nothing on a GLEW failure; RenderFrame cleared.
//            After: a GLEW failure prints one line and requests Quit; RenderFrame draws the
//            deferred frame; UpdateOverlay, the request lists and the G-buffer are members.
// 2026-12-27 Before: every sprite sampled its texture through the mipmaps.
//            After: spriteScreen and SampleMagnified let a sprite that shows its texture
//            magnified only sample it without them (Texture::Bind gives the cell's size).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/MathTypes.h"
#include "graphics/AssetLoaders.h"
#include "graphics/BitmapFont.h"
#include "graphics/BlendedDraw.h"
#include "graphics/DrawRequests.h"
#include "graphics/GBuffer.h"
#include "graphics/Scene.h"
#include "graphics/ShaderProgram.h"
#include "graphics/Texture.h"

class C_Camera;

class Renderer final : public GlyphCanvas
{
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* Instance();

    void InitGraphics();  // Once, after the window and its context exist
    void LoadAllAssets(); // Every model and texture file of the asset tree, on loader threads
    void FinishLoading(); // Waits for every loader, then uploads what is not yet uploaded
    // Uploads records whose loads are done, one after another until seconds have passed
    // (at least one when any is ready), so idle start-up frames do FinishLoading's work.
    void UploadLoaded(double seconds);
    void CreateDefaultObjects(); // Screen, editor camera, frame counter and cursor objects
    void RenderFrame(float dt);  // Every pass of the frame, then the buffer swap
    // A start-up screen frame straight into the window: Begin clears it to black and binds
    // the alpha program with blending on for the quads drawn next; End, after the swap,
    // turns blending off again.
    void BeginSplashFrame();
    void EndSplashFrame();
    void ClearTransparentList();
    void ClearUiList();
    void Resize();                // After a window size or mode change
    void UpdateOverlay(float dt); // Flash, frame counter and cursor; the frame's first step
    void ReleaseGraphics();       // GL objects go while the context is still current

    C_Camera* GetMainCamera();

    // Models of the model folder; Async returns at once, the other loads and uploads now.
    int LoadModelAsync(const std::string& name);
    int LoadModel(const std::string& name);
    // Enters a model built in code under its name; a name already in the table keeps its
    // record and model is dropped.
    int AddModel(std::unique_ptr<Scene> model);
    // Textures of the texture folder, as the models.
    int LoadTextureAsync(const std::string& name);
    int LoadTexture(const std::string& name);
    // A GL texture that something else owns (a render target), under the decimal text of its id.
    int RegisterTextureId(unsigned glTexture);
    // A font of the font folder, loaded now; its page texture and the glyph quad with it.
    int LoadFont(const std::string& name);

    // The record of a handle, or null for -1 and handles out of range.
    const Scene* Model(int index) const;
    // The model of that name for the main thread to change, once no loader writes it; null
    // when the table has no such name. Never registers a name or starts a load.
    Scene* FindModel(const std::string& name);
    const Texture* TextureAt(int index) override;
    BitmapFont* FontAt(int index);
    int ModelCount() const { return static_cast<int>(models.size()); }
    int TextureCount() const { return static_cast<int>(textures.size()); }
    int FontCount() const { return static_cast<int>(fonts.size()); }

    // A slot's program; for the lighting slot, the one the last frame lit with once a frame
    // has been drawn (LightingPass).
    ShaderProgram& Program(ShaderSlot slot)
    {
        if (slot == ShaderSlot::Lighting && frameLighting) return *frameLighting;
        return programs[static_cast<int>(slot)];
    }
    UniformLookup& AlphaProgram() override { return Program(ShaderSlot::Alpha); }
    // The billboard slot's program, or its twin for textures of white texels (whiteTexels).
    ShaderProgram& BillboardProgram(bool whiteTexels)
    {
        return whiteTexels ? whiteBillboard : Program(ShaderSlot::Billboard);
    }
    // Draws a model of the table with the bound program; nothing for a bad handle.
    void DrawModel(int index) override;
    // Whether unit samples its texture without the mipmaps, for a draw that shows it only
    // magnified (SpriteMagnified): the software renderer then skips the level-of-detail
    // work, and the picture is the same. Bound until called again with false, which the
    // passes that draw sprites do before anything else samples the unit.
    void SampleMagnified(int unit, bool magnified);
    int LoaderLimit() const { return loaders.MaxThreads(); }

    bool IsInitialized() const { return initialized; }

    int mainCamera = -1;          // Object index of the main camera's object
    int editorCamera = -1;        // Object index of the built-in EditorCamera object
    int screenObject = -1;        // Object index of the built-in Screen object
    int fpsObject = -1;           // Object index of the built-in FPS object
    int cursorObject = -1;        // Object index of the built-in Cursor object
    unsigned rampTexture = 0;     // GL texture of "ramp.jpg"
    unsigned lensstarTexture = 0; // GL texture of "fx_distortion.png"

    // Colour levels of the post-process, 0..255; only outBlack changes (the flash).
    float inBlack = 23.0f;
    float inWhite = 190.0f;
    float inGamma = 1.6f;
    float outBlackTarget = 0.0f; // The black level a flash returns to
    float outWhite = 255.0f;
    float rampValue = 0.05f;    // Share of the colour ramp, 0..1
    float outBlack = 0.0f;      // Computed by every overlay step
    float flashTime = 0.0f;     // Seconds since the flash began (scaled); keeps growing
    float flashDuration = 0.0f; // Seconds; 0 = no flash
    bool brdf = true;           // Effect switches; bloom also gates the blur
    bool bloom = true;
    bool lensFlare = true;
    bool motionBlur = true;
    std::vector<TransparentItem> transparentItems; // This update's requests, kept capacity
    std::vector<UiDrawItem> uiItems;
    std::vector<int> drawLastObjects; // Owners of drawLast meshes, from FinishLoading
    GBuffer gbuffer;
    SpriteScreen spriteScreen; // The transparent and distortion passes' camera, for the billboards
    // Tests: runs on the loader thread with the record's name before each queued load.
    std::function<void(const std::string& name)> beforeQueuedLoad;
    // Benchmarks: runs after each pass of RenderFrame with the pass's name.
    std::function<void(const char* pass)> afterPass;
    // Tests: loads the GL entry points in place of glewInit and gives its status.
    std::function<unsigned()> loadEntryPoints;

private:
    // The record of that name in a table's index, or -1.
    static int Find(const std::unordered_map<std::string, int>& index, const std::string& name);
    Scene& AppendModel(const std::string& name);
    Texture& AppendTexture(Texture texture);
    // The queued load of a record, if any, has run, and the record is uploaded.
    void CompleteModel(Scene& model);
    void CompleteTexture(Texture& texture);

    // The passes of RenderFrame, in order.
    void GeometryPass();
    void TransparentPass();
    void DistortionPass();
    void LightingPass();
    // undistorted: nothing was drawn in the distortion pass, whose target was left as it was.
    void PostProcessPass(bool undistorted);
    void UiPass();
    void PassDone(const char* pass);
    // The post-process program holds only the code of the effects switched on: the software
    // renderer pays for a switched-off effect's code as if it ran. Built again when the
    // switches change.
    void BuildPostProcess();
    // The post-process slot's program, or the twin for a lifted output black, an undistorted
    // frame or both.
    ShaderProgram& PostProgram(bool liftedBlack, bool undistorted);
    int PostSwitches() const;
    // The lighting program built for these counts of active lights, made at the first frame
    // that has them and kept until ReleaseGraphics: the slot's own program reads its counts
    // from uniforms.
    ShaderProgram& LightingProgram(int points, int spots, int directionals);
    // What both lighting programs read besides the lights: fog, frame and projection.
    void SetSurfaceUniforms(ShaderProgram& lighting);
    void UpdateCursor();
    // The Screen quad over the whole render target with the bound program.
    void DrawScreenQuad(ShaderProgram& program);
    // The camera and the colour correction (none for the distortion target) of both
    // billboard programs.
    void PrepareBillboards(bool correction);
    void BindDummyMaterial();
    void CreateDummyTexture();
    void CreateMagnifiedSampler();

    int postSwitches = -1;         // The switches the post-process program was built for
    unsigned dummyTexture = 0;     // 1x1 white on the material units, so no draw samples a target
    unsigned magnifiedSampler = 0; // Sampler object of SampleMagnified
    unsigned magnifiedUnits = 0;   // Bit per unit: the sampler is bound there
    Mat4 cameraProjection;         // The main camera's matrices for this frame (identity without one)
    Mat4 cameraView;
    Mat4 cameraViewProjection;

    bool initialized = false; // GL entry points loaded and state set
    ShaderProgram programs[SHADER_SLOT_COUNT];
    ShaderProgram untexturedGeometry;  // The geometry program without its texture reads
    ShaderProgram diffuseOnlyGeometry; // The geometry program reading the diffuse texture alone
    ShaderProgram unlitLighting;       // The lighting program of the unlit pixels
    ShaderProgram whiteBillboard;      // The billboard program of white textures
    // The post-process program's twins, as PostProgram picks them: while a flash lifts the
    // output black, when nothing distorts the frame, and both.
    ShaderProgram postTwins[3];
    std::map<int, std::unique_ptr<ShaderProgram>> lightingPrograms; // By their light counts
    ShaderProgram* frameLighting = nullptr;                         // Of lightingPrograms, the last frame's
    // Records live behind pointers, so a loader's record stays put while the tables grow.
    std::vector<std::unique_ptr<Scene>> models;
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::unique_ptr<BitmapFont>> fonts;
    std::unordered_map<std::string, int> modelIndex; // Name to handle
    std::unordered_map<std::string, int> textureIndex;
    std::unordered_map<std::string, int> fontIndex;
    // Declared last, so the loaders are joined before any record goes.
    AssetLoaders loaders;
};
