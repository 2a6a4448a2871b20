#pragma once
// Renderer: the asset registry (models, textures, fonts, shader programs), the per-frame
// draw-request lists and the frame's render passes. So far it does the real GL start-up
// (entry points, fixed state, a clear and a swap) and clears and swaps each frame; the
// deferred pipeline, the assets and the loader threads arrive with the graphics.
// Without a GL context (headless tests) every GL step is skipped.
class C_Camera;

class Renderer
{
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* Instance();

    void InitGraphics();          // Once, after the window and its context exist
    void LoadAllAssets();         // Starts the loader threads over the model and texture folders
    void FinishLoading();         // Joins the loader threads and uploads what they loaded
    void CreateDefaultObjects();  // Screen, editor camera, frame counter and cursor objects
    void RenderFrame(float dt);   // Every pass of the frame, then the buffer swap
    void ClearTransparentList();
    void ClearUiList();
    void Resize();                // After a window size or mode change
    void ReleaseGraphics();       // GL objects go while the context is still current

    C_Camera* GetMainCamera();

    bool IsInitialized() const { return initialized; }

    int mainCamera = -1; // Object index of the main camera's object

private:
    bool initialized = false; // GL entry points loaded and state set
};
