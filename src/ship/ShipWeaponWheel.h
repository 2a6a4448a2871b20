#pragma once
// ShipWeaponWheel: the ship's weapon selection. It holds which weapons are unlocked, which
// one is selected and which one is shown; it cycles through them by mouse wheel and pad Y,
// runs the pad's weapon wheel and aims the shown weapon with the crosshair.
//
// Unlock lists hold WEAPON_COUNT flags once normalised; weapon indices are range-checked
// before use. The ship's children come in through ShipWeaponObjects at every call.
#include <array>
#include <vector>

#include "core/MathTypes.h"

// The index of a primary weapon in the ship's weapon list.
enum PlayerWeapon : int
{
    PLAYER_WEAPON_MACHINE_GUN = 0,
    PLAYER_WEAPON_MAELSTROM = 1,
    PLAYER_WEAPON_SHOCKWAVE_BLASTER = 2,
    PLAYER_WEAPON_SCATTERSHOT = 3,
};
inline constexpr int WEAPON_COUNT = 4;

// The objects the selection works on; object indices, -1 for none.
struct ShipWeaponObjects
{
    int ship = -1;                            // The ship's own object
    int crosshair = -1;                       // "Character_Crosshair"
    int weaponLabel = -1;                     // "Character_UI_Weapon"
    std::array<int, WEAPON_COUNT> wheelIcons; // Weapon-wheel icons
    const std::vector<int>& weaponObjects;    // Weapon objects in PlayerWeapon order
};

class ShipWeaponWheel
{
public:
    // Shows and arms weapon i, or holsters the shown one when i is not a weapon index.
    void SelectWeapon(const ShipWeaponObjects& ship, int i);
    // Replaces the unlock set (normalised to WEAPON_COUNT flags); an empty list changes
    // nothing. Moves currentWeapon to an unlocked weapon without selecting it.
    void SetUnlockedWeapons(const std::vector<bool>& flags);
    // The level's or the saved unlocks, whichever has more; the first weapon alone without
    // either. previousUnlocks takes the same flags.
    void ChooseUnlockedWeapons();
    // The first unlocked weapon from candidate on, stepping by step (+1 or -1) with
    // wrap-around; -1 when every weapon is locked. Any candidate below 0 starts at the last.
    int FindUnlockedWeapon(int candidate, int step) const;
    int ShownWeaponObject(const std::vector<int>& weaponObjects) const; // -1 for none
    // The label's resting offset and the four icon positions around it.
    void BuildWheelGeometry(const ShipWeaponObjects& ship);
    // Mouse wheel forward and back step through the unlocked weapons.
    void UpdateMouseWeaponCycling(const ShipWeaponObjects& ship);
    // Pad Y steps forward; the right stick button opens the weapon wheel. dt unscaled.
    void UpdatePadWeaponSelection(const ShipWeaponObjects& ship, float dt);
    void UpdateWeaponWheelIcons(const ShipWeaponObjects& ship, float x, float y); // Sprites and hover
    // Aims the shown weapon at the view centre (along the nose without control) and colours
    // the crosshair by what is under it.
    void UpdateCrosshairAim(const ShipWeaponObjects& ship, bool controlEnabled);

    int currentWeapon = PLAYER_WEAPON_MACHINE_GUN; // Selected weapon, -1 when none is unlocked
    float weaponRange = 14000.0f;                  // Aim distance of the selected weapon (units)
    std::vector<bool> previousUnlocks;             // Unlock flags as they stood at Initialize
    int previousWeapon = -1;                       // Weapon shown before the last selection
    int shownWeapon = PLAYER_WEAPON_MACHINE_GUN;   // Weapon whose object is active, -1 for none
    std::vector<bool> unlockedWeapons;             // One unlock flag per weapon
    float wheelOpenTime = 0.0f;                    // Seconds of the wheel's opening animation
    float wheelCloseTime = 0.0f;                   // Seconds of the wheel's closing animation
    float wheelReleaseTime = 0.0f;                 // Seconds since the right stick button was let go
    Vec3 weaponLabelHiddenOffset;                  // Label mount offset + (-180, 180, 0) (Initialize)
    Vec3 weaponLabelOffset;                        // Label mount offset as loaded (Initialize)
    std::vector<Vec3> wheelSlotOffsets;            // The four wheel-icon positions (Initialize)
    int hoveredWheelSlot = -1;                     // Weapon under the right stick, -1 none
    bool wheelOpen = false;                        // The pad's weapon wheel is open

private:
    void HolsterWeapon(const ShipWeaponObjects& ship, int weapon);
    void ArmWeapon(const ShipWeaponObjects& ship, int weapon);
    void ShowWeaponLabel(const ShipWeaponObjects& ship, const char* label);
    void OpenWeaponWheel(const ShipWeaponObjects& ship, float dt);    // Opening step of the wheel icons
    void AnimateWeaponWheel(const ShipWeaponObjects& ship, float dt); // Closing step of the wheel icons
};
