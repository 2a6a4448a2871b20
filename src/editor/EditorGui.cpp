#include "editor/EditorGui.h"

namespace
{
EditorGui* instance = nullptr;
constexpr int KEY_COUNT = 512;
} // namespace

EditorGui::EditorGui() { instance = this; }

EditorGui::~EditorGui()
{
    if (instance == this) instance = nullptr;
}

EditorGui* EditorGui::Instance() { return instance; }

void EditorGui::Init(void* windowHandle) { window = windowHandle; }

void EditorGui::OnKeyDown(int virtualKey)
{
    if (virtualKey >= 0 && virtualKey < KEY_COUNT) keysDown[virtualKey] = true;
    RefreshModifiers();
}

void EditorGui::OnKeyUp(int virtualKey)
{
    if (virtualKey >= 0 && virtualKey < KEY_COUNT) keysDown[virtualKey] = false;
    RefreshModifiers();
}

void EditorGui::AddInputCharacter(char32_t character)
{
    if (textInput.size() < TEXT_INPUT_CAPACITY) textInput.push_back(character);
}

void EditorGui::RefreshModifiers()
{
    keyCtrl = keysDown[17];
    keyShift = keysDown[16];
    keyAlt = keysDown[18];
}
