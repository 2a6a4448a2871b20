// The ship's weapon selection: the shown weapon, the search through the unlocked ones,
// cycling by mouse wheel and pad Y, the pad's weapon wheel, and the aim with the crosshair.
//
// Unlock lists hold WEAPON_COUNT flags (see NormalisedUnlocks), weaponObjects as many
// entries, -1 where the level lacks the object; every index is range-checked before use.
#include "ship/ShipWeaponWheel.h"

#include <algorithm>
#include <cmath>

#include "audio/C_Sound.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/CollisionManager.h"
#include "ship/C_Character_local.h"
#include "weapons/C_WeaponBase.h"

using namespace character;

namespace
{
constexpr float DOCKING_SPEED = 4.0f;   // Frames per 1/60 s of a weapon's "Docking" animation
constexpr float WHEEL_LINGER = 0.2f;    // Seconds the wheel stays open after its button is let go
constexpr float WHEEL_ANIMATION = 0.3f; // Seconds the icons take to fan out and to collapse
constexpr float WHEEL_HIDE_X = -180.0f; // Label offset to the wheel's centre
constexpr float WHEEL_HIDE_Y = 180.0f;
constexpr float LAST_ICON_TURN = 220.0f; // Degrees about y of the fourth icon
constexpr int CROSSHAIR_TARGET_TAG = 2;  // Collision tag of what turns the crosshair red
const Vec3 CROSSHAIR_IDLE(1.0f, 1.0f, 1.0f);
const Vec3 CROSSHAIR_ON_TARGET(1.0f, 0.0f, 0.0f);

// The weapon component class of each PlayerWeapon.
constexpr int WEAPON_TYPES[WEAPON_COUNT] = {CT_WeaponMachineGun, CT_WeaponChainLightningGun, CT_WeaponShockWaveGun,
                                            CT_WeaponShotGun};

// The icon the right stick points at: right 1, left 3, up 0, down 2; -1 at rest or exactly
// diagonal.
int HoveredIcon(float x, float y)
{
    // The axis with the larger deflection wins: (0.6, -0.7) gives 2, down. Equal sizes, (0, 0)
    // included, fall through both tests.
    const float ax = std::fabs(x), ay = std::fabs(y);
    if (ax > ay) return x > 0.0f ? 1 : 3;
    if (ay > ax) return y > 0.0f ? 0 : 2;
    return -1;
}

long UnlockCount(const std::vector<bool>& flags) { return std::count(flags.begin(), flags.end(), true); }

// The weapon index picks the component class and the object's slot for that class picks the
// component. The result is null for a missing object or an index outside the table.
const C_WeaponBase* WeaponComponent(int weapon, int object)
{
    const GameObject* o = Objects()->GetObject(object);
    if (!o || weapon < 0 || weapon >= WEAPON_COUNT) return nullptr;
    return static_cast<const C_WeaponBase*>(
        Objects()->GetComponentOfType(WEAPON_TYPES[weapon], o->Slot(WEAPON_TYPES[weapon])));
}
} // namespace

// [SECTION] Selection

int ShipWeaponWheel::ShownWeaponObject(const std::vector<int>& weaponObjects) const
{
    // The -1 for a holstered weapon passes through the callers' component lookups as "no object".
    if (shownWeapon < 0 || shownWeapon >= static_cast<int>(weaponObjects.size())) return -1;
    return weaponObjects[static_cast<size_t>(shownWeapon)];
}

// Starts at candidate and walks by step until it meets an unlocked weapon, so a candidate that is
// unlocked is returned as it is. With flags {true, false, false, true}, candidate 1 and step 1,
// weapons 1 and 2 are passed over and 3 is returned.
int ShipWeaponWheel::FindUnlockedWeapon(int candidate, int step) const
{
    const int n = static_cast<int>(unlockedWeapons.size());
    if (n == 0) return -1;
    // Any index below the list becomes the last one and any index past it becomes 0. That suits
    // steps of 1 or -1; a larger overshoot is not carried over.
    const auto wrap = [n](int i) { return i < 0 ? n - 1 : (i >= n ? 0 : i); };
    candidate = wrap(candidate);
    int tries = 0;
    while (!unlockedWeapons[static_cast<size_t>(candidate)])
    {
        // Ends the walk when nothing is unlocked: with four weapons the fifth locked check gives
        // up, after the whole list has been seen.
        if (++tries > n) return -1;
        candidate = wrap(candidate + step);
    }
    return candidate;
}

void ShipWeaponWheel::SelectWeapon(const ShipWeaponObjects& ship, int i)
{
    const bool valid = i >= 0 && i < static_cast<int>(ship.weaponObjects.size());
    previousWeapon = shownWeapon;
    // Anything but a weapon index holsters: shownWeapon never holds an index out of range.
    shownWeapon = valid ? i : -1;
    // Holstering has to come before arming: when the shown weapon is chosen again, both work on
    // the same object, and the reverse order would leave its mesh hidden.
    if (previousWeapon != -1) HolsterWeapon(ship, previousWeapon);
    if (!valid)
    {
        // Holstering puts the crosshair back to the first weapon's sprite. The text label and
        // weaponRange keep the values of the last weapon, and no click plays.
        if (C_UI* crosshair = ComponentOf<C_UI>(ship.crosshair)) crosshair->SetSpriteFrame(WeaponLabel(0), 1);
        return;
    }
    ArmWeapon(ship, i);
    if (C_Sound* click = ComponentOf<C_Sound>(ship.weaponLabel))
    {
        click->playedOnce = false;
        click->play = true;
    }
    ShowWeaponLabel(ship, WeaponLabel(i));
    const C_WeaponBase* weapon = WeaponComponent(i, ship.weaponObjects[static_cast<size_t>(i)]);
    // The distance a shot covers in its lifetime: a lifespan of 2 at velocity 3000 gives 6000.
    // UpdateCrosshairAim uses it both to place the aim point and to limit the pick under the
    // cursor.
    weaponRange = weapon ? weapon->lifespan * weapon->velocity : 0.0f;
}

void ShipWeaponWheel::HolsterWeapon(const ShipWeaponObjects& ship, int weapon)
{
    if (weapon < 0 || weapon >= static_cast<int>(ship.weaponObjects.size())) return;
    const int object = ship.weaponObjects[static_cast<size_t>(weapon)];
    // The weapon is put out of play and hidden, while weaponObjects keeps its index so that
    // ArmWeapon can activate the same object again.
    if (GameObject* o = Objects()->GetObject(object)) o->pendingDestroy = true;
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(object)) mesh->hidden = true;
}

void ShipWeaponWheel::ArmWeapon(const ShipWeaponObjects& ship, int weapon)
{
    // The caller must have range-checked weapon, as SelectWeapon does; an entry of -1 is fine,
    // since the lookups below test for null.
    const int object = ship.weaponObjects[static_cast<size_t>(weapon)];
    if (GameObject* o = Objects()->GetObject(object)) o->Activate();
    if (C_Mesh* mesh = ComponentOf<C_Mesh>(object))
    {
        mesh->hidden = false;
        mesh->PlayAnimation("Docking", DOCKING_SPEED, false, false);
    }
}

void ShipWeaponWheel::ShowWeaponLabel(const ShipWeaponObjects& ship, const char* label)
{
    if (C_UI* crosshair = ComponentOf<C_UI>(ship.crosshair)) crosshair->SetSpriteFrame(label, 1);
    if (C_MeshAlpha* text = ComponentOf<C_MeshAlpha>(ship.weaponLabel)) text->SetSpriteFrame(label, 1.0f);
}

void ShipWeaponWheel::ChooseUnlockedWeapons()
{
    const LevelManager* levels = LevelManager::Instance();
    const std::vector<bool> level =
        levels ? NormalisedUnlocks(levels->attributes.WeaponUnlock, "the level") : std::vector<bool>();
    const std::vector<bool> saved =
        levels ? NormalisedUnlocks(levels->progress.WeaponUnlock, "the saved game") : std::vector<bool>();
    // One list is taken whole, never a mix of both. Saved {true, true, false, false} against level
    // {true, false, false, true} is a tie at two, so the level's list wins; a third saved unlock
    // would make the saved list win. With neither list, the first weapon alone is unlocked.
    if (level.empty() && saved.empty()) unlockedWeapons = {true, false, false, false};
    else if (level.empty()) unlockedWeapons = saved;
    else if (saved.empty()) unlockedWeapons = level;
    else unlockedWeapons = UnlockCount(saved) > UnlockCount(level) ? saved : level;
    previousUnlocks = unlockedWeapons;
}

void ShipWeaponWheel::SetUnlockedWeapons(const std::vector<bool>& flags)
{
    if (flags.empty()) return;
    unlockedWeapons = NormalisedUnlocks(flags, "the unlocked weapons");
    // Keeps the current weapon if it is still unlocked, otherwise moves on to the next unlocked
    // one: current 1 with {true, false, true, false} becomes 2. A current weapon of -1 searches
    // from 0. The shown weapon does not change until SelectWeapon runs.
    currentWeapon = FindUnlockedWeapon(std::max(currentWeapon, 0), 1);
}

// [SECTION] Cycling and wheel

void ShipWeaponWheel::BuildWheelGeometry(const ShipWeaponObjects& ship)
{
    if (const C_Mount* label = ComponentOf<C_Mount>(ship.weaponLabel)) weaponLabelOffset = label->positionOffset;
    const Vec3 h = weaponLabelOffset + Vec3(WHEEL_HIDE_X, WHEEL_HIDE_Y, 0.0f);
    weaponLabelHiddenOffset = h;
    // Entry k is the place of wheelIcons[k], with the same k that HoveredIcon returns, so the
    // orders must stay in step. A label at (200, -200, 0) gives h = (20, -20, 0) and icons at (20,
    // 80, 0), (-160, -20, 0), (20, -120, 0) and (200, -20, 80).
    wheelSlotOffsets = {h + Vec3(0.0f, 100.0f, 0.0f), h + Vec3(-180.0f, 0.0f, 0.0f), h + Vec3(0.0f, -100.0f, 0.0f),
                        h + Vec3(180.0f, 0.0f, 80.0f)};
    if (C_Mount* last = ComponentOf<C_Mount>(ship.wheelIcons[WEAPON_COUNT - 1]))
        last->rotationOffset.y = LAST_ICON_TURN;
}

void ShipWeaponWheel::UpdateMouseWeaponCycling(const ShipWeaponObjects& ship)
{
    const InputManager* input = InputManager::Instance();
    if (!input) return;
    // The step follows the turn of the wheel so that locked weapons are skipped in the same
    // direction. With {true, true, false, true}, turning back from 3 passes locked 2 and lands on
    // 1, and turning forward from 3 wraps to 0. If nothing is unlocked the search gives -1, which
    // SelectWeapon treats as holstering.
    if (input->IsMousePressed(MOUSE_WHEEL_FORWARD)) currentWeapon = FindUnlockedWeapon(currentWeapon + 1, 1);
    else if (input->IsMousePressed(MOUSE_WHEEL_BACK)) currentWeapon = FindUnlockedWeapon(currentWeapon - 1, -1);
    else return;
    SelectWeapon(ship, currentWeapon);
}

void ShipWeaponWheel::UpdatePadWeaponSelection(const ShipWeaponObjects& ship, float dt)
{
    const InputManager* input = InputManager::Instance();
    if (!input) return;
    if (input->padButtons[PAD_Y] == KEY_PRESSED)
    {
        currentWeapon = FindUnlockedWeapon(currentWeapon + 1, 1);
        SelectWeapon(ship, currentWeapon);
    }
    const KeyState wheelButton = input->padButtons[PAD_RIGHT_THUMB];
    if (wheelButton == KEY_PRESSED || wheelButton == KEY_HELD)
    {
        // The icons are refreshed only while the button is down, so hoveredWheelSlot keeps the
        // last choice through the linger after release, even if the stick springs back.
        UpdateWeaponWheelIcons(ship, input->rightStickX, input->rightStickY);
        wheelReleaseTime = 0.0f;
        wheelOpen = true;
    }
    else
    {
        wheelReleaseTime += dt;
        // With dt at 0.15 the first released frame keeps the wheel open and the second, at 0.30,
        // closes it. Later released frames come through here too and carry the collapse on.
        if (wheelReleaseTime > WHEEL_LINGER)
        {
            // Rewound here so that the next opening fans out from the start.
            wheelOpenTime = 0.0f;
            AnimateWeaponWheel(ship, dt);
            const int hovered = hoveredWheelSlot;
            // The choice takes effect at closing, not while hovering. A locked weapon or a stick
            // at rest leaves the current weapon as it was.
            if (hovered >= 0 && hovered < static_cast<int>(unlockedWeapons.size()) &&
                unlockedWeapons[static_cast<size_t>(hovered)])
            {
                currentWeapon = hovered;
                SelectWeapon(ship, currentWeapon);
            }
            // Without this reset, the following released frames would select the same weapon again
            // and replay its docking and click.
            hoveredWheelSlot = -1;
            wheelOpen = false;
        }
    }
    if (!wheelOpen) return;
    // Held at 0 while the wheel is open, linger included, so that the collapse starts from its
    // first moment.
    wheelCloseTime = 0.0f;
    OpenWeaponWheel(ship, dt);
}

void ShipWeaponWheel::UpdateWeaponWheelIcons(const ShipWeaponObjects& ship, float x, float y)
{
    const auto unlocked = [this](int weapon) {
        return weapon < static_cast<int>(unlockedWeapons.size()) && unlockedWeapons[static_cast<size_t>(weapon)];
    };
    // All icons get their plain sprite first, which takes the highlight off the one pointed at in
    // the previous frame; the pointed one is then overwritten below.
    for (int k = 0; k < WEAPON_COUNT; ++k)
    {
        if (C_MeshAlpha* icon = ComponentOf<C_MeshAlpha>(ship.wheelIcons[static_cast<size_t>(k)]))
            icon->SetSpriteFrame(unlocked(WHEEL[k].weapon) ? WHEEL[k].sprite : "Locked", 1.0f);
    }
    const int k = HoveredIcon(x, y);
    if (k < 0)
    {
        hoveredWheelSlot = -1;
        return;
    }
    if (C_MeshAlpha* icon = ComponentOf<C_MeshAlpha>(ship.wheelIcons[static_cast<size_t>(k)]))
        icon->SetSpriteFrame(unlocked(WHEEL[k].weapon) ? WHEEL[k].hovered : "LockedHover", 1.0f);
    // Holds a weapon index, not the icon position k, and is set for locked weapons as well;
    // UpdatePadWeaponSelection checks the lock before it selects.
    hoveredWheelSlot = WHEEL[k].weapon;
}

void ShipWeaponWheel::OpenWeaponWheel(const ShipWeaponObjects& ship, float dt)
{
    wheelOpenTime += dt;
    // The bound on wheelSlotOffsets ties this loop to BuildWheelGeometry, which fills in the
    // places the icons travel to.
    for (int k = 0; k < WEAPON_COUNT && k < static_cast<int>(wheelSlotOffsets.size()); ++k)
    {
        SetActive(ship.wheelIcons[static_cast<size_t>(k)], true);
        if (C_Mount* mount = ComponentOf<C_Mount>(ship.wheelIcons[static_cast<size_t>(k)]))
        {
            mount->positionOffset = EaseVec3(EaseType::ElasticOut, weaponLabelOffset,
                                             wheelSlotOffsets[static_cast<size_t>(k)], wheelOpenTime, WHEEL_ANIMATION);
        }
        if (C_MeshAlpha* icon = ComponentOf<C_MeshAlpha>(ship.wheelIcons[static_cast<size_t>(k)]))
            icon->alpha = EaseValue(EaseType::QuadOut, 0.0f, 1.0f, wheelOpenTime, WHEEL_ANIMATION);
    }
}

// The reverse of OpenWeaponWheel: the icons travel from their slots back to the label while fading
// out. They are not deactivated here; only offset and alpha change.
void ShipWeaponWheel::AnimateWeaponWheel(const ShipWeaponObjects& ship, float dt)
{
    wheelCloseTime += dt;
    for (int k = 0; k < WEAPON_COUNT && k < static_cast<int>(wheelSlotOffsets.size()); ++k)
    {
        if (C_Mount* mount = ComponentOf<C_Mount>(ship.wheelIcons[static_cast<size_t>(k)]))
        {
            mount->positionOffset = EaseVec3(EaseType::QuadIn, wheelSlotOffsets[static_cast<size_t>(k)],
                                             weaponLabelOffset, wheelCloseTime, WHEEL_ANIMATION);
        }
        if (C_MeshAlpha* icon = ComponentOf<C_MeshAlpha>(ship.wheelIcons[static_cast<size_t>(k)]))
            icon->alpha = EaseValue(EaseType::QuadIn, 1.0f, 0.0f, wheelCloseTime, WHEEL_ANIMATION);
    }
}

// [SECTION] Aim

void ShipWeaponWheel::UpdateCrosshairAim(const ShipWeaponObjects& ship, bool controlEnabled)
{
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (!self) return;
    // A holstered weapon has no object to turn, but the crosshair colour below is still updated.
    if (C_Transform* weapon = ComponentOf<C_Transform>(ShownWeaponObject(ship.weaponObjects)))
    {
        Renderer* renderer = Renderer::Instance();
        const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
        const C_Transform* eye = camera ? ComponentOf<C_Transform>(camera->owner) : nullptr;
        // With control, the weapon turns to the point weaponRange along the camera's view, seen
        // from the ship, which makes up for the camera's offset. An eye at (0, 500, -2000) looking
        // along z with range 6000 and the ship at the origin gives the direction (0, 500, 4000).
        // Without a camera the rotation stays as it was.
        if (!controlEnabled) weapon->rotation = self->rotation;
        else if (eye)
            weapon->rotation = DirectionToEuler(eye->position + camera->lookat * weaponRange - self->position);
    }

    InputManager* input = InputManager::Instance();
    const CollisionManager* collisions = CollisionManager::Instance();
    C_UI* crosshair = ComponentOf<C_UI>(ship.crosshair);
    if (!input || !collisions || !crosshair) return;
    const C_Transform* place = ComponentOf<C_Transform>(ship.crosshair);
    const Vec3 offset = place ? place->position : Vec3();
    // The crosshair's own position shifts the pick away from the cursor, and the reach is measured
    // from the ship, not from the camera.
    const CursorPick pick =
        input->PickUnderCursor({collisions->MapForTag(CROSSHAIR_TARGET_TAG)}, {collisions->Map(MAP_INSTANCE_COLLIDERS)},
                               self->position, weaponRange, offset.x, offset.y);
    const GameObject* hit = Objects()->GetObject(pick.object);
    // Nothing hit, or an inactive object, gives the idle colour and another active object the
    // target colour. A hit on the ship itself matches neither case, so the colour from before
    // stays.
    if (!hit || !hit->active) crosshair->color = CROSSHAIR_IDLE;
    else if (pick.object != ship.ship) crosshair->color = CROSSHAIR_ON_TARGET;
}
