#include "editor/EditorGui.h"

#include <imgui.h>

#include "platform/PlatformTypes.h"

namespace
{
EditorGui* instance = nullptr;
constexpr int KEY_CODE_MASK = 0xFF; // Virtual-key codes are folded into the key table's 0..255

// Dear ImGui keys and the virtual-key codes that stand for them; every other entry keeps
// Dear ImGui's default (unmapped).
constexpr struct
{
    ImGuiKey key;
    int virtualKey;
} KEY_MAP[] = {
    {ImGuiKey_Tab, VK_TAB},
    {ImGuiKey_LeftArrow, VK_LEFT},
    {ImGuiKey_RightArrow, VK_RIGHT},
    {ImGuiKey_UpArrow, VK_UP},
    {ImGuiKey_DownArrow, VK_DOWN},
    {ImGuiKey_Home, VK_HOME},
    {ImGuiKey_End, VK_END},
    {ImGuiKey_Delete, VK_DELETE},
    {ImGuiKey_Backspace, VK_BACK},
    {ImGuiKey_Enter, VK_RETURN},
    {ImGuiKey_Escape, VK_ESCAPE},
    {ImGuiKey_A, 'A'},
    {ImGuiKey_C, 'C'},
    {ImGuiKey_V, 'V'},
    {ImGuiKey_X, 'X'},
    {ImGuiKey_Y, 'Y'},
    {ImGuiKey_Z, 'Z'},
};

// A new context, made current so that its io can be bound; without a settings or log file.
ImGuiIO& NewContextIo(ImGuiContext*& context)
{
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    return io;
}
} // namespace

EditorGui::EditorGui() : io(NewContextIo(context)) { instance = this; }

EditorGui::~EditorGui()
{
    Shutdown();
    if (instance == this) instance = nullptr;
}

EditorGui* EditorGui::Instance() { return instance; }

void EditorGui::Init(void* windowHandle_)
{
    windowHandle = windowHandle_;
    // The input-method window stays null: there is no input-method hook on this platform.
    for (const auto& entry : KEY_MAP) io.KeyMap[entry.key] = entry.virtualKey;
}

void EditorGui::Shutdown()
{
    if (!context) return;
    ImGui::DestroyContext(context);
    context = nullptr;
}

void EditorGui::OnKeyDown(int virtualKey) { SetKey(virtualKey, true); }

void EditorGui::OnKeyUp(int virtualKey) { SetKey(virtualKey, false); }

void EditorGui::OnMessage(const WinMessage& msg)
{
    switch (msg.message)
    {
    case WM_KEYDOWN: OnKeyDown(static_cast<int>(msg.wParam)); break;
    case WM_KEYUP: OnKeyUp(static_cast<int>(msg.wParam)); break;
    case WM_CHAR: io.AddInputCharacter(static_cast<unsigned int>(msg.wParam)); break;
    case WM_MOUSEMOVE:
        io.MousePos = ImVec2(static_cast<float>(LowWord(msg.lParam)), static_cast<float>(HighWord(msg.lParam)));
        break;
    // Dear ImGui's buttons are 0 left, 1 right, 2 middle.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: io.MouseDown[0] = msg.message == WM_LBUTTONDOWN; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: io.MouseDown[1] = msg.message == WM_RBUTTONDOWN; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: io.MouseDown[2] = msg.message == WM_MBUTTONDOWN; break;
    case WM_MOUSEWHEEL: io.MouseWheel = static_cast<float>(SignedHighWord(msg.wParam)); break;
    default: break;
    }
}

void EditorGui::OnResize(int windowWidth, int windowHeight)
{
    io.DisplaySize = ImVec2(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
}

void EditorGui::SetKey(int virtualKey, bool down)
{
    io.KeysDown[virtualKey & KEY_CODE_MASK] = down;
    io.KeyCtrl = io.KeysDown[VK_CONTROL];
    io.KeyShift = io.KeysDown[VK_SHIFT];
    io.KeyAlt = io.KeysDown[VK_MENU];
}

void EditorGui::EndFrame() { io.InputQueueCharacters.resize(0); }
