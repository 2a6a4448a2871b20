/*
 * Runs a menu button's mouse handling and its two looks. Each update first asks whether the cursor
 * is on the button: if not, the normal look returns; if so, the hover sound, the click countdown
 * and the highlight follow in that order. Click runs the named action and hands the focus to the
 * keyboard. The button shares keyboardFocus and selection with the MenuManager, which is how mouse
 * and keys agree on one selected button.
 */
#include "game/C_Button.h"
#include "game/MenuActions.h"

#include <string>

#include "audio/C_Sound.h"
#include "core/ActionRegistry.h"
#include "core/InputManager.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "game/MenuManager.h"
#include "graphics/C_Font.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "physics/C_Collider.h"

namespace
{
constexpr const char* HOVER_SOUND = "UI_ButtonSelect";
constexpr const char* CONFIRM_SOUND = "UI_ButtonConfirm";

// A texture handle worth showing: -1 for "", and for a file that is known not to load.
int LoadedTexture(const std::string& name)
{
    Renderer* renderer = Renderer::Instance();
    const int t = renderer ? renderer->LoadTextureAsync(name) : -1;
    const Texture* texture = t >= 0 ? renderer->TextureAt(t) : nullptr;
    // A texture still loading is not yet uploaded, so its handle is returned; only a finished
    // upload without an image counts as failed.
    if (texture && texture->uploaded && !texture->hasImage) return -1;
    return t;
}

// The font shows t behind its text; it renders again only when that changes.
void ShowFontBackground(C_Font& font, int t)
{
    // Update comes through here in every frame, so without the equality test the text would be
    // rendered again each time. A handle of -1 leaves the present background in place.
    if (t == -1 || font.backgroundTexture == t) return;
    font.backgroundTexture = t;
    font.SetText(font.text);
}

void SetFontText(const char* object, const std::string& text)
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_Font* font = om ? om->FindComponentOf<C_Font>(object) : nullptr) font->SetText(text);
}
} // namespace

void C_Button::Load()
{
    ReadString(config, "fnClicked", fnClicked);
    ReadString(config, "hoverTexture", hoverTexture);
    ReadInt(config, "buttonIndex", buttonIndex);
    ReadBool(config, "bLevelSelect", bLevelSelect);
}

void C_Button::Initialize()
{
    if (GameObject* o = Owner()) o->active = false;
    const Window* window = Window::Instance();
    if (!window) return;
    // Each button writes these same two labels, found by object name, so the order in which
    // buttons initialise does not matter.
    SetFontText("UI_OptionsFS", window->fullscreen != WINDOW_CAPTIONED ? "On" : "Off");
    SetFontText("UI_OptionsResoBtn", ResolutionLabel(*window, window->resolution));
}

void C_Button::Update(float)
{
    InputManager* input = InputManager::Instance();
    if (!input || input->padConnected || !input->IsCursorOverButton(owner))
    {
        hovered = false;
        SetNormalTexture();
        // Re-arms the hover sound for the next arrival. clickPending and clickFrames are
        // deliberately not reset, so a click already counting resumes when the cursor returns.
        hoverEntered = false;
        return;
    }
    hovered = true;
    if (!hoverEntered)
    {
        PlayHoverSound();
        hoverEntered = true;
    }
    if (input->IsMousePressed(MOUSE_LEFT)) clickPending = true;
    if (clickPending)
    {
        ++clickFrames;
        PlayButtonSound(CONFIRM_SOUND);
    }
    // A press in frame 10 makes the count 1 in that frame; with the cursor staying on the button
    // it reaches 5 in frame 14 and the action runs. Another press meanwhile does not restart the
    // count.
    if (clickFrames >= CLICK_FRAMES)
    {
        Click();
        clickFrames = 0;
        clickPending = false;
    }
    MenuManager* menus = MenuManager::Instance();
    // Click has just set keyboardFocus if it ran above, so the button already drops its highlight
    // in the click frame.
    if (!menus || menus->keyboardFocus)
    {
        SetNormalTexture();
        return;
    }
    SetHoverTexture();
    if (buttonIndex != -1) menus->selection = buttonIndex;
}

void C_Button::UpdateAlways(float)
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_Collider* collider = om ? om->GetComponentOf<C_Collider>(owner) : nullptr) collider->UpdateShapes();
}

void C_Button::Click()
{
    if (fnClicked != "Default")
    {
        if (ActionRegistry* actions = ActionRegistry::Instance()) actions->Invoke(fnClicked);
    }
    // Set after the action, so the keyboard has the focus whatever the action did with the flag.
    if (MenuManager* menus = MenuManager::Instance()) menus->keyboardFocus = true;
}

void C_Button::PlayHoverSound()
{
    if (fnClicked != "Default") PlayButtonSound(HOVER_SOUND);
}

void C_Button::PlayButtonSound(const char* name)
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_Sound* sound = om ? om->GetComponentOf<C_Sound>(owner) : nullptr) sound->Play(name);
}

void C_Button::SetHoverTexture()
{
    const int t = LoadedTexture(hoverTexture);
    if (t == -1) return;
    ObjectManager* om = ObjectManager::Instance();
    // The font wins when the object has both components; the mesh is then left alone.
    if (C_Font* font = om->GetComponentOf<C_Font>(owner)) ShowFontBackground(*font, t);
    else if (C_MeshAlpha* mesh = om->GetComponentOf<C_MeshAlpha>(owner)) mesh->textureIndex = t;
}

void C_Button::SetNormalTexture()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    // The component's own texture name is never overwritten by the highlight, which changes only
    // the handle being shown. That name is what brings the normal look back.
    if (C_Font* font = om->GetComponentOf<C_Font>(owner)) ShowFontBackground(*font, LoadedTexture(font->background));
    else if (C_MeshAlpha* mesh = om->GetComponentOf<C_MeshAlpha>(owner))
    {
        const int t = LoadedTexture(mesh->texture);
        if (t != -1) mesh->textureIndex = t;
    }
}
