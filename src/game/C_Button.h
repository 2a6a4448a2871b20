#pragma once
// C_Button: component type 67, key "Button". A menu button. So far a click runs the action
// named by "fnClicked" (nothing for "Default") and marks the click as consumed for the menu;
// hover, selection and drawing arrive with the menus.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_Button : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Button;

    void Load() override;
    void Click(); // Runs the button's action as a mouse click would

    std::string fnClicked = "Default"; // Action name; "fnClicked"
};
