#pragma once
// Helpers shared by the ship's own source files (C_Character*.cpp); no other folder
// includes this header. Every helper takes object indices and does nothing for -1 or an
// index that names no object.
#include <string>
#include <vector>

#include "core/ObjectManager.h"

namespace character
{
inline ObjectManager* Objects() { return ObjectManager::Instance(); }

inline void SetActive(int object, bool active)
{
    if (GameObject* o = Objects()->GetObject(object)) o->active = active;
}

// Puts the cursor at the screen's centre, where the mouse flight measures from.
void CentreCursor();

// The triangle fraction of the main menu's models "Menu1.obj".."Menu4.obj" (1 = whole).
void SetMenuModelFraction(float fraction);

// The sprite name of a PlayerWeapon that the crosshair and the weapon label show; "" for none.
inline const char* WeaponLabel(int weapon)
{
    static constexpr const char* LABELS[] = {"MachineGun", "Maelstrom", "ShockwaveBlaster", "Scattershot"};
    return weapon >= 0 && weapon < 4 ? LABELS[weapon] : "";
}

// The weapon wheel, per icon in wheelIcons order: its weapon and its sprites at rest and hovered.
struct WheelIcon
{
    int weapon;
    const char* sprite;
    const char* hovered;
};
inline constexpr WheelIcon WHEEL[4] = {
    {0, "Nebulus", "NebulusHover"},
    {3, "Scattershot", "ScattershotHover"},
    {1, "Maelstrom", "MaelstromHover"},
    {2, "Shockwave", "ShockwaveHover"},
};

// The component of class T on object, or null.
template <typename T>
T* ComponentOf(int object)
{
    return Objects()->GetComponentOf<T>(object);
}

// The component of class T on the first object of that name, or null; no line.
template <typename T>
T* NamedComponent(const std::string& name)
{
    return Objects()->FindComponentOf<T>(name);
}
// flags with exactly four entries: a list of another length is padded with false or cut,
// with one line naming source; an empty list stays empty.
std::vector<bool> NormalisedUnlocks(const std::vector<bool>& flags, const char* source);
} // namespace character
