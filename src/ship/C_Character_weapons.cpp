// The ship's weapon selection: the shown weapon, the search through the unlocked ones,
// cycling by mouse wheel and pad Y, the pad's weapon wheel, and the aim with the crosshair.
//
// Unlock lists hold WEAPON_COUNT flags (see NormalisedUnlocks), weaponObjects as many
// entries, -1 where the level lacks the object; every index is range-checked before use.
#include <algorithm>
#include <cmath>

#include "audio/C_Sound.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "graphics/C_UI.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/Renderer.h"
#include "physics/CollisionManager.h"
#include "ship/C_Character.h"
#include "ship/C_Character_local.h"
#include "weapons/C_WeaponBase.h"

using namespace character;

namespace
{
constexpr float DOCKING_SPEED = 4.0f;   // Frames per 1/60 s of a weapon's "Docking" animation
constexpr float WHEEL_LINGER = 0.2f;    // Seconds the wheel stays open after its button is let go
constexpr float WHEEL_ANIMATION = 0.3f; // Seconds the icons take to fan out and to collapse
constexpr int CROSSHAIR_TARGET_TAG = 2; // Collision tag of what turns the crosshair red
const Vec3 CROSSHAIR_IDLE(1.0f, 1.0f, 1.0f);
const Vec3 CROSSHAIR_ON_TARGET(1.0f, 0.0f, 0.0f);

// The weapon component class of each PlayerWeapon.
constexpr int WEAPON_TYPES[WEAPON_COUNT] = {CT_WeaponMachineGun, CT_WeaponChainLightningGun, CT_WeaponShockWaveGun,
                                            CT_WeaponShotGun};

// The icon the right stick points at: right 1, left 3, up 0, down 2; -1 at rest or exactly
// diagonal.
int HoveredIcon(float x, float y)
{
    // The axis with the larger deflection decides, and only then its sign: (0.2, -0.7) is mostly
    // vertical and negative, so it gives 2. No dead zone is applied here, so even a slight tilt
    // picks an icon.
    const float ax = std::fabs(x), ay = std::fabs(y);
    if (ax > ay) return x > 0.0f ? 1 : 3;
    if (ay > ax) return y > 0.0f ? 0 : 2;
    return -1;
}

// Null when the object does not exist or the weapon index is outside WEAPON_TYPES. The static_cast
// relies on that table naming only classes derived from C_WeaponBase.
const C_WeaponBase* WeaponComponent(int weapon, int object)
{
    const GameObject* o = Objects()->GetObject(object);
    if (!o || weapon < 0 || weapon >= WEAPON_COUNT) return nullptr;
    return static_cast<const C_WeaponBase*>(
        Objects()->GetComponentOfType(WEAPON_TYPES[weapon], o->Slot(WEAPON_TYPES[weapon])));
}
} // namespace

// [SECTION] Selection

int C_Character::FindUnlockedWeapon(int candidate, int step) const
{
    const int n = static_cast<int>(unlockedWeapons.size());
    if (n == 0) return -1;
    // Not a modulo: anything below 0 becomes the last index and anything past the end becomes 0.
    // That suits callers, which pass the current index plus or minus one, and it also turns -1 - 1
    // into the last weapon.
    const auto wrap = [n](int i) { return i < 0 ? n - 1 : (i >= n ? 0 : i); };
    candidate = wrap(candidate);
    int tries = 0;
    // The candidate itself is tested first, so an unlocked start is returned unchanged. With flags
    // {1, 0, 0, 1}, candidate 1 and step 1, the search passes 2 and returns 3; with step -1 it
    // returns 0.
    while (!unlockedWeapons[static_cast<size_t>(candidate)])
    {
        // Ends the search when every flag is false; after n steps of one the whole ring has been
        // seen, and -1 tells SelectWeapon to holster.
        if (++tries > n) return -1;
        candidate = wrap(candidate + step);
    }
    return candidate;
}

// Swaps the shown weapon and brings label, crosshair, click and range in line with it. It does not
// check the unlock flags; callers filter through FindUnlockedWeapon or test the flag themselves.
void C_Character::SelectWeapon(int i)
{
    const bool valid = i >= 0 && i < static_cast<int>(weaponObjects.size());
    previousWeapon = shownWeapon;
    // Anything but a weapon index holsters: shownWeapon never holds an index out of range.
    shownWeapon = valid ? i : -1;
    // Holstering comes before arming because both may concern the same weapon: choosing the shown
    // one again hides its mesh here and ArmWeapon unhides it. In the reverse order it would end up
    // invisible.
    if (previousWeapon != -1) HolsterWeapon(previousWeapon);
    if (!valid)
    {
        if (C_UI* crosshair = ComponentOf<C_UI>(crosshairObject)) crosshair->SetSpriteFrame(WeaponLabel(0), 1);
        return;
    }
    ArmWeapon(i);
    if (C_Sound* click = ComponentOf<C_Sound>(weaponLabelObject))
    {
        click->playedOnce = false;
        click->play = true;
    }
    ShowWeaponLabel(WeaponLabel(i));
    const C_WeaponBase* weapon = WeaponComponent(i, weaponObjects[static_cast<size_t>(i)]);
    // The distance covered during the lifespan at the given velocity, e.g. 2 x 300 = 600.
    // UpdateCrosshairAim uses it both for the aim point and as the reach of the cursor pick.
    weaponRange = weapon ? weapon->lifespan * weapon->velocity : 0.0f;
}

void C_Character::HolsterWeapon(int weapon)
{
    if (weapon < 0 || weapon >= static_cast<int>(weaponObjects.size())) return;
    const int object = weaponObjects[static_cast<size_t>(weapon)];
    if (GameObject* o = Objects()->GetObject(object)) o->pendingDestroy = true;
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(object)) mesh->hidden = true;
}

// Precondition: weapon is a valid index into weaponObjects. SelectWeapon has checked it, so there
// is no range test here, unlike in HolsterWeapon.
void C_Character::ArmWeapon(int weapon)
{
    const int object = weaponObjects[static_cast<size_t>(weapon)];
    if (GameObject* o = Objects()->GetObject(object)) o->Activate();
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(object))
    {
        mesh->hidden = false;
        mesh->PlayAnimation("Docking", DOCKING_SPEED, false, false);
    }
}

void C_Character::ShowWeaponLabel(const char* label)
{
    if (C_UI* crosshair = ComponentOf<C_UI>(crosshairObject)) crosshair->SetSpriteFrame(label, 1);
    if (C_MeshAlpha* text = ComponentOf<C_MeshAlpha>(weaponLabelObject)) text->SetSpriteFrame(label, 1.0f);
}

void C_Character::SetUnlockedWeapons(const std::vector<bool>& flags)
{
    // An empty list means no change, not that everything is locked.
    if (flags.empty()) return;
    unlockedWeapons = NormalisedUnlocks(flags, "the unlocked weapons");
    // Keeps the current weapon if it is still unlocked, otherwise moves forward to the next one:
    // current 2 with flags {1, 0, 0, 1} becomes 3. max turns "none" (-1) into a search from 0.
    // Only the index changes; the shown weapon stays until the next SelectWeapon.
    currentWeapon = FindUnlockedWeapon(std::max(currentWeapon, 0), 1);
}

// [SECTION] Cycling and wheel

void C_Character::UpdateMouseWeaponCycling()
{
    const InputManager* input = InputManager::Instance();
    if (!input) return;
    // The step matches the direction of the turn, so locked weapons are skipped the same way the
    // player is scrolling. Forward wins if both are reported in one frame.
    if (input->IsMousePressed(MOUSE_WHEEL_FORWARD)) currentWeapon = FindUnlockedWeapon(currentWeapon + 1, 1);
    else if (input->IsMousePressed(MOUSE_WHEEL_BACK)) currentWeapon = FindUnlockedWeapon(currentWeapon - 1, -1);
    else return;
    SelectWeapon(currentWeapon);
}

// Y steps to the next unlocked weapon at once, while the wheel only commits its choice after the
// button has been released for longer than WHEEL_LINGER.
void C_Character::UpdatePadWeaponSelection(float dt)
{
    const InputManager* input = InputManager::Instance();
    if (!input) return;
    if (input->padButtons[PAD_Y] == KEY_PRESSED)
    {
        currentWeapon = FindUnlockedWeapon(currentWeapon + 1, 1);
        SelectWeapon(currentWeapon);
    }
    const KeyState wheelButton = input->padButtons[PAD_RIGHT_THUMB];
    if (wheelButton == KEY_PRESSED || wheelButton == KEY_HELD)
    {
        // Runs only while the button is down, so the hovered weapon is frozen at release and
        // letting the stick spring back during the linger does not lose it.
        UpdateWeaponWheelIcons(input->rightStickX, input->rightStickY);
        wheelReleaseTime = 0.0f;
        wheelOpen = true;
    }
    else
    {
        wheelReleaseTime += dt;
        if (wheelReleaseTime > WHEEL_LINGER)
        {
            // Zeroed on each closed frame, so the next opening starts its fan-out from the
            // beginning, even when it interrupts a collapse.
            wheelOpenTime = 0.0f;
            AnimateWeaponWheel(dt);
            // hoveredWheelSlot holds a weapon index, not an icon position. Locked weapons can be
            // hovered too, so the flag is tested before selecting.
            const int hovered = hoveredWheelSlot;
            if (hovered >= 0 && hovered < static_cast<int>(unlockedWeapons.size()) &&
                unlockedWeapons[static_cast<size_t>(hovered)])
            {
                currentWeapon = hovered;
                SelectWeapon(currentWeapon);
            }
            // This branch runs every frame while the wheel is closed; clearing the choice makes
            // the selection happen once per release.
            hoveredWheelSlot = -1;
            wheelOpen = false;
        }
    }
    if (!wheelOpen) return;
    // Kept at zero while the wheel is open or lingering, so the collapse starts at its first
    // moment once the linger ends.
    wheelCloseTime = 0.0f;
    OpenWeaponWheel(dt);
}

void C_Character::UpdateWeaponWheelIcons(float x, float y)
{
    const auto unlocked = [this](int weapon) {
        return weapon < static_cast<int>(unlockedWeapons.size()) && unlockedWeapons[static_cast<size_t>(weapon)];
    };
    for (int k = 0; k < WEAPON_COUNT; ++k)
    {
        // All icons get their resting sprite first, which also removes last frame's highlight; the
        // hovered icon is overwritten afterwards, so the order matters.
        if (C_MeshAlpha* icon = ComponentOf<C_MeshAlpha>(wheelIcons[k]))
            icon->SetSpriteFrame(unlocked(WHEEL[k].weapon) ? WHEEL[k].sprite : "Locked", 1.0f);
    }
    const int k = HoveredIcon(x, y);
    if (k < 0)
    {
        hoveredWheelSlot = -1;
        return;
    }
    if (C_MeshAlpha* icon = ComponentOf<C_MeshAlpha>(wheelIcons[k]))
        icon->SetSpriteFrame(unlocked(WHEEL[k].weapon) ? WHEEL[k].hovered : "LockedHover", 1.0f);
    // WHEEL translates the icon position into the weapon it stands for; the two numberings need
    // not agree.
    hoveredWheelSlot = WHEEL[k].weapon;
}

void C_Character::OpenWeaponWheel(float dt)
{
    wheelOpenTime += dt;
    // Icons beyond the end of wheelSlotOffsets are left alone, since they have no place to move
    // to.
    for (int k = 0; k < WEAPON_COUNT && k < static_cast<int>(wheelSlotOffsets.size()); ++k)
    {
        SetActive(wheelIcons[k], true);
        if (C_Mount* mount = ComponentOf<C_Mount>(wheelIcons[k]))
        {
            // Moves from the weapon label's offset to the icon's own slot; the elastic curve
            // overshoots before it settles.
            mount->positionOffset = EaseVec3(EaseType::ElasticOut, weaponLabelOffset,
                                             wheelSlotOffsets[static_cast<size_t>(k)], wheelOpenTime, WHEEL_ANIMATION);
        }
        if (C_MeshAlpha* icon = ComponentOf<C_MeshAlpha>(wheelIcons[k]))
            icon->alpha = EaseValue(EaseType::QuadOut, 0.0f, 1.0f, wheelOpenTime, WHEEL_ANIMATION);
    }
}

// The counterpart of OpenWeaponWheel: the same two end points swapped, with alpha falling from 1
// to 0.
void C_Character::AnimateWeaponWheel(float dt)
{
    wheelCloseTime += dt;
    for (int k = 0; k < WEAPON_COUNT && k < static_cast<int>(wheelSlotOffsets.size()); ++k)
    {
        if (C_Mount* mount = ComponentOf<C_Mount>(wheelIcons[k]))
        {
            mount->positionOffset = EaseVec3(EaseType::QuadIn, wheelSlotOffsets[static_cast<size_t>(k)],
                                             weaponLabelOffset, wheelCloseTime, WHEEL_ANIMATION);
        }
        if (C_MeshAlpha* icon = ComponentOf<C_MeshAlpha>(wheelIcons[k]))
            icon->alpha = EaseValue(EaseType::QuadIn, 1.0f, 0.0f, wheelCloseTime, WHEEL_ANIMATION);
    }
}

// [SECTION] Aim

void C_Character::UpdateCrosshairAim()
{
    const C_Transform* ship = ComponentOf<C_Transform>(owner);
    if (!ship) return;
    if (C_Transform* weapon = ComponentOf<C_Transform>(ShownWeaponObject()))
    {
        Renderer* renderer = Renderer::Instance();
        const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
        const C_Transform* eye = camera ? ComponentOf<C_Transform>(camera->owner) : nullptr;
        // Without player control the weapon simply follows the ship's heading.
        if (!controlEnabled) weapon->rotation = ship->rotation;
        else if (eye)
            weapon->rotation = DirectionToEuler(eye->position + camera->lookat * weaponRange - ship->position);
    }

    InputManager* input = InputManager::Instance();
    const CollisionManager* collisions = CollisionManager::Instance();
    C_UI* crosshair = ComponentOf<C_UI>(crosshairObject);
    if (!input || !collisions || !crosshair) return;
    const C_Transform* place = ComponentOf<C_Transform>(crosshairObject);
    // The crosshair may sit away from the cursor, so its position goes into the pick as an offset;
    // without a transform the offset is zero.
    const Vec3 offset = place ? place->position : Vec3();
    const CursorPick pick =
        input->PickUnderCursor({collisions->MapForTag(CROSSHAIR_TARGET_TAG)}, {collisions->Map(MAP_INSTANCE_COLLIDERS)},
                               ship->position, weaponRange, offset.x, offset.y);
    const GameObject* hit = Objects()->GetObject(pick.object);
    // A pick of the ship itself matches neither branch and leaves the colour as it was.
    if (!hit || !hit->active) crosshair->color = CROSSHAIR_IDLE;
    else if (pick.object != owner) crosshair->color = CROSSHAIR_ON_TARGET;
}
