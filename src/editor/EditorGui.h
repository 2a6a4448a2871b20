#pragma once
// EditorGui: the developer editor layer. So far it holds the state the engine core and the
// window procedure write (key table, mouse, text input, display size), the sub-screen flag
// and the added/removed layer lists the level loader consults. The layer's frame never runs
// in the game.
#include <cstddef>
#include <string>
#include <vector>

class EditorGui
{
public:
    EditorGui();
    ~EditorGui();
    EditorGui(const EditorGui&) = delete;
    EditorGui& operator=(const EditorGui&) = delete;

    static EditorGui* Instance();

    void Init(void* windowHandle); // Once, after the window and its GL context exist
    void OnKeyDown(int virtualKey);
    void OnKeyUp(int virtualKey);
    // Queues a typed character; beyond TEXT_INPUT_CAPACITY unread characters it is dropped,
    // since nothing empties the queue while the layer's frame does not run.
    void AddInputCharacter(char32_t character);

    static constexpr size_t TEXT_INPUT_CAPACITY = 16;

    bool keysDown[512] = {}; // Per virtual-key code
    bool keyCtrl = false;    // From codes 17, 16, 18
    bool keyShift = false;
    bool keyAlt = false;
    float mouseX = 0.0f; // Client pixels
    float mouseY = 0.0f;
    bool mouseDown[3] = {};    // Left, right, middle
    float mouseWheel = 0.0f;   // Raw delta of the last wheel message (120 a notch)
    std::u32string textInput;  // Characters typed, oldest first, at most TEXT_INPUT_CAPACITY
    float displayWidth = 0.0f; // The window's client size
    float displayHeight = 0.0f;

    bool subScreen = false;                 // A menu sub-screen is open (Escape presses its back button)
    std::vector<std::string> addedLayers;   // Appended to the level's layers at load
    std::vector<std::string> removedLayers; // Removed from the level's layers at load

private:
    void RefreshModifiers();

    void* window = nullptr; // The window handed to Init
};
