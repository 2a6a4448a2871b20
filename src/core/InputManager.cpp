#include "core/InputManager.h"

#include <algorithm>

namespace
{
InputManager* instance = nullptr;

uint8_t MouseIndex(int button) { return (button >= 1 && button <= 4) ? static_cast<uint8_t>(button) : 0; }

void Age(KeyState& state)
{
    if (state == KEY_PRESSED) state = KEY_HELD;
    else if (state == KEY_RELEASED) state = KEY_UP;
}
} // namespace

InputManager::InputManager()
{
    instance = this;
    std::fill(std::begin(keys), std::end(keys), KEY_UP);
    std::fill(std::begin(mouseButtons), std::end(mouseButtons), KEY_UP);
}

InputManager::~InputManager()
{
    if (instance == this) instance = nullptr;
}

InputManager* InputManager::Instance() { return instance; }

void InputManager::OnKeyDown(int virtualKey)
{
    const auto code = static_cast<uint8_t>(virtualKey & 0xFF);
    if (std::find(pendingKeyDowns.begin(), pendingKeyDowns.end(), code) == pendingKeyDowns.end())
        pendingKeyDowns.push_back(code);
}

void InputManager::OnKeyUp(int virtualKey)
{
    const auto code = static_cast<uint8_t>(virtualKey & 0xFF);
    pendingKeyUps.push_back(code);
    pendingKeyDowns.erase(std::remove(pendingKeyDowns.begin(), pendingKeyDowns.end(), code), pendingKeyDowns.end());
}

void InputManager::OnMouseDown(int button) { pendingMouseDowns.push_back(MouseIndex(button)); }
void InputManager::OnMouseUp(int button) { pendingMouseUps.push_back(MouseIndex(button)); }

void InputManager::Update()
{
    for (KeyState& k : keys) Age(k);
    for (KeyState& b : mouseButtons) Age(b);
    for (const uint8_t code : pendingKeyUps) keys[code] = KEY_RELEASED;
    for (const uint8_t code : pendingKeyDowns) keys[code] = KEY_PRESSED;
    for (const uint8_t b : pendingMouseUps) mouseButtons[b] = KEY_RELEASED;
    for (const uint8_t b : pendingMouseDowns) mouseButtons[b] = KEY_PRESSED;
    pendingKeyUps.clear();
    pendingKeyDowns.clear();
    pendingMouseUps.clear();
    pendingMouseDowns.clear();
}

void InputManager::Reset()
{
    std::fill(std::begin(keys), std::end(keys), KEY_UP);
    std::fill(std::begin(mouseButtons), std::end(mouseButtons), KEY_UP);
    pendingKeyDowns.clear();
    pendingKeyUps.clear();
    pendingMouseDowns.clear();
    pendingMouseUps.clear();
}

void InputManager::HandleGlobalInput() { Update(); }

bool InputManager::IsDown(int virtualKey) const
{
    if (virtualKey < 0 || virtualKey > 255) return false;
    return keys[virtualKey] == KEY_PRESSED || keys[virtualKey] == KEY_HELD;
}

bool InputManager::IsPressed(int virtualKey) const
{
    return virtualKey >= 0 && virtualKey <= 255 && keys[virtualKey] == KEY_PRESSED;
}
