/*
 * Reads a quad's settings from its config, turns the texture name into a renderer index and draws
 * it at its owner's transform. LoadResources uses the name that Load reads, so Load goes first.
 */
#include "game/C_UI.h"

#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/Renderer.h"

void C_UI::Load()
{
    ReadString(config, "texture", texture);
    ReadFloat(config, "alpha", alpha);
    ReadBool(config, "noCorrection", noCorrection);
    ReadInt(config, "dock", dock);
}

void C_UI::LoadResources()
{
    Renderer* renderer = Renderer::Instance();
    // An empty name or a missing renderer gives -1.
    textureIndex = renderer && !texture.empty() ? renderer->LoadTextureNow(texture) : -1;
}

void C_UI::Draw()
{
    Renderer* renderer = Renderer::Instance();
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!renderer || !transform) return;
    renderer->DrawUiQuad(textureIndex, alpha, transform->position, transform->scale);
}
