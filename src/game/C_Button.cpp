#include "game/C_Button.h"

#include "core/ActionRegistry.h"
#include "core/JsonRead.h"
#include "game/MenuManager.h"

void C_Button::Load() { ReadString(config, "fnClicked", fnClicked); }

void C_Button::Click()
{
    if (fnClicked != "Default")
    {
        if (ActionRegistry* actions = ActionRegistry::Instance()) actions->Invoke(fnClicked);
    }
    if (MenuManager* menus = MenuManager::Instance()) menus->clickConsumed = true;
}
