#pragma once
// EditorGui: the developer editor layer over Dear ImGui. It owns a Dear ImGui context for the
// whole run and keeps that context's input state (keys, modifiers, mouse, wheel, typed
// characters, display size) current from the window's messages and sizes, which the
// composition root hands to OnMessage and OnResize.
// No Dear ImGui frame ever runs and nothing is drawn, so nothing reads that state; the typed
// characters are emptied once per frame by EndFrame so that the queue stays bounded.
// Dear ImGui writes no settings or log file.
//
// It also holds the sub-screen flag the back key reads and the layer lists the level loader
// applies. editorVisible and imguiWantsMouse are never set: their readers take the game path.
#include <string>
#include <vector>

struct ImGuiContext;
struct ImGuiIO;
struct WinMessage;

class EditorGui
{
public:
    EditorGui(); // Creates the context and binds io to it
    ~EditorGui();
    EditorGui(const EditorGui&) = delete;
    EditorGui& operator=(const EditorGui&) = delete;

    static EditorGui* Instance();

    void Init(void* windowHandle); // Once, after the window and its GL context exist: the key map
    // Down sets and up clears the key entry virtualKey AND 0xFF, then Ctrl, Shift and Alt
    // follow the entries 17, 16 and 18.
    void OnKeyDown(int virtualKey);
    void OnKeyUp(int virtualKey);
    // The feed of one window message: keys, typed characters, the mouse position in client
    // pixels (unsigned words, so a point left of or above the client area reads as a large
    // number), its buttons and the raw wheel delta (120 a notch).
    void OnMessage(const WinMessage& msg);
    void OnResize(int windowWidth, int windowHeight); // The display size, in client pixels
    void EndFrame();                                  // Empties the typed characters no frame read

    ImGuiContext* context = nullptr;        // Ours; created first, so io can be bound to it
    ImGuiIO& io;                            // Where the input feed writes
    bool editorVisible = false;             // An editor window is shown; nothing sets it
    bool imguiWantsMouse = false;           // The layer claims the mouse; nothing sets it
    bool subScreenOpen = false;             // A menu sub-screen is open (Escape presses its back button)
    std::vector<std::string> addedLayers;   // Appended to the level's layers at load
    std::vector<std::string> removedLayers; // Removed from the level's layers at load, then emptied
    void* windowHandle = nullptr;           // The window handed to Init
    bool cameraEnabledAtStart = false;      // The test launcher's editor-camera option; never set by the game

private:
    void Shutdown(); // Destroys the context; io is not touched after it
    void SetKey(int virtualKey, bool down);
};
