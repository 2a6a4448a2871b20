#pragma once
// The special weapons' fixture: the weapon fixture's level with one special weapon object
// built beside the ship's group, as a level's group would give it: a transform, a mount on
// "Character", an idle sound, a mesh and the weapon from the given settings, loaded and
// started while the level runs.
#include <string>

#include "WeaponFixture.h"
#include "audio/C_Sound.h"
#include "core/C_Mount.h"

class FieldWeaponFixture : public WeaponFixture
{
protected:
    static constexpr const char* SPECIAL_OBJECT = "Character_WeaponSpecial";

    // The weapon object at the origin, its axes the world's; returns its index.
    int MountSpecial(int type, const std::string& settings)
    {
        lines.clear();
        const Json::Value config = settings.empty() ? Json::Value() : ParseJson(settings);
        const int object = om->CreateObject(SPECIAL_OBJECT, "", "", "", "");
        om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
        om->AddComponent(object, CT_Mount, Json::Value(), Json::Value());
        om->AddComponent(object, CT_Sound, ParseJson(R"({"play": false})"), Json::Value());
        om->AddComponent(object, CT_Mesh, Json::Value(), Json::Value());
        om->AddComponent(object, type, config, config);
        Get<C_Mount>(object)->targetIndex = Index(PLAYER_SHIP_OBJECT);
        Object(object).LoadComponents();
        Object(object).InitializeComponents();
        PlaceWeapon(Vec3(), SPECIAL_OBJECT);
        return object;
    }

    void PressRight(bool pressed) { input->mouseButtons[MOUSE_RIGHT] = pressed ? KEY_PRESSED : KEY_HELD; }
    C_Sound& SpecialSound() { return *Find<C_Sound>(SPECIAL_OBJECT); }
};
