#pragma once
// C_Button: component type 67, key "Button". A menu button: its object's tag names the
// screens it belongs to, a C_Font or a C_MeshAlpha shows it, a triangle-mesh C_Collider
// makes it pickable and an optional C_Sound plays its hover and confirm sounds.
// - The mouse is the button's own: it highlights under the cursor, plays "UI_ButtonSelect"
//   when the cursor arrives and runs fnClicked in the fifth hovered frame counted from a
//   left press (the press frame counts); a pending click waits while the cursor is away.
//   A connected pad turns the mouse off. While the menu's keyboardFocus is set a button
//   under the cursor keeps its normal look and leaves the selection alone.
// - Keys and the pad are the MenuManager's, which calls Click on the selected button.
// - "Default" runs nothing and is silent on hover; a name the registry lacks prints its
//   line and runs nothing. Click sets keyboardFocus either way.
// - The look: a font's background or a transparent mesh's texture switches between its own
//   and hoverTexture ("" or a texture that failed to load: no highlight). An object with
//   neither component never changes its look.
// - Initialize hides the owner and writes the full-screen and resolution labels.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_Button : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Button;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void UpdateAlways(float dt) override; // The collider follows the object, so picking sees it

    void Click(); // Runs fnClicked and gives the keyboard the focus
    void PlayHoverSound();
    void SetHoverTexture();
    void SetNormalTexture();

    static constexpr int CLICK_FRAMES = 5; // Hovered frames from the press to the action

    std::string fnClicked = "Default"; // Action name; "fnClicked"
    int buttonIndex = -1;              // Place in the screen's list; -1 and -2 in none; "buttonIndex"
    bool hovered = false;              // The cursor was over the button in this frame's update
    std::string hoverTexture;          // Highlight look; "" for none; "hoverTexture"
    bool bLevelSelect = false;         // Kept for the data; "bLevelSelect"
    bool clickPending = false;         // A press waits for its click frame
    bool hoverEntered = false;         // The hover sound played for this hover
    int clickFrames = 0;               // Hovered frames counted since the press

private:
    void PlayButtonSound(const char* name);
};
