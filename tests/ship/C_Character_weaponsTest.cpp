// The ship's weapon selection: the search, cycling, unlocks, the pad's wheel and the aim.
#include "ShipFixture.h"
#include "audio/C_Sound.h"
#include "core/MathHelpers.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_UI.h"
#include "physics/C_Collider.h"

namespace
{
using Flags = std::vector<bool>;
// The default step of the pad's selection. Tests of the wheel's clocks pass longer steps to land
// on exact times.
constexpr float FRAME = 1.0f / 60.0f;

// Each test begins with the level started and no arrival frame run, so the ship has no control
// yet. The tests call the selection methods directly and do not go through a whole frame.
class C_Character_weaponsTest : public ShipFixture
{
protected:
    void SetUp() override
    {
        // The base set-up must come first, since the load works on what it creates.
        ShipFixture::SetUp();
        LoadAndStart("Level_Ship.json");
    }

    // Weapon i is shown and armed, every other one holstered and hidden.
    void ExpectShown(int shown)
    {
        C_Character& ship = Ship();
        EXPECT_EQ(ship.wheel.shownWeapon, shown);
        // With shown at -1 no index matches, so the loop then demands that all four weapons are
        // put away.
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            const int object = ship.weaponObjects[static_cast<size_t>(i)];
            const C_Mesh* mesh = Get<C_Mesh>(object);
            if (i == shown)
            {
                EXPECT_TRUE(Active(object));
                EXPECT_FALSE(Object(object).pendingDestroy);
                EXPECT_FALSE(mesh->hidden);
                EXPECT_EQ(mesh->animationName, "Docking");
                EXPECT_FLOAT_EQ(mesh->animationSpeed, 4.0f);
            }
            else
            {
                // Two states count as holstered: inactive, or still active but already marked for
                // removal. A weapon replaced a moment ago may be in the second one.
                EXPECT_TRUE(!Active(object) || Object(object).pendingDestroy);
            }
        }
    }

    const std::string& CrosshairSprite() { return Get<C_UI>(Ship().crosshairObject)->spriteAnimation; }
    const std::string& LabelSprite() { return Get<C_MeshAlpha>(Ship().weaponLabelObject)->animationName; }

    // One frame of the pad's selection with the wheel button held or not and the stick at (x, y).
    void PadFrame(bool wheelButton, float x = 0.0f, float y = 0.0f, float dt = FRAME)
    {
        // The button and both stick axes are written on every call, so nothing from the previous
        // frame remains. A call that only releases the button also returns the stick to rest.
        input->padButtons[PAD_RIGHT_THUMB] = wheelButton ? KEY_HELD : KEY_UP;
        input->rightStickX = x;
        input->rightStickY = y;
        Ship().UpdatePadWeaponSelection(dt);
    }

    void Wheel(int button)
    {
        // The button is pressed for exactly one update and then released, so a later call does not
        // cycle again by accident.
        input->mouseButtons[button] = KEY_PRESSED;
        Ship().UpdateMouseWeaponCycling();
        input->mouseButtons[button] = KEY_UP;
    }
};
} // namespace

// The table selects 1, 2 and 3 in turn from weapon 0, so each row also checks the putting away of
// the weapon chosen in the row before.
TEST_F(C_Character_weaponsTest, SelectingShowsArmsAndLabelsTheWeapon)
{
    C_Character& ship = Ship();
    ExpectShown(0);
    EXPECT_FLOAT_EQ(ship.wheel.weaponRange, 14000.0f); // 2 s at 7000 units a second
    const struct
    {
        int weapon;
        const char* label;
        float range;
    } weapons[] = {{1, "Maelstrom", 5000.0f}, {2, "ShockwaveBlaster", 4500.0f}, {3, "Scattershot", 2000.0f}};
    for (const auto& w : weapons)
    {
        SCOPED_TRACE(w.label);
        // Read before the selection, because shownWeapon is overwritten by it and previousWeapon
        // must hold this value afterwards.
        const int before = ship.wheel.shownWeapon;
        // Cleared by hand, so a true value later proves that this selection asked for the sound.
        Get<C_Sound>(ship.weaponLabelObject)->play = false;
        ship.SelectWeapon(w.weapon);
        ExpectShown(w.weapon);
        EXPECT_EQ(ship.wheel.previousWeapon, before);
        EXPECT_TRUE(Object(ship.weaponObjects[static_cast<size_t>(before)]).pendingDestroy);
        EXPECT_TRUE(Get<C_Mesh>(ship.weaponObjects[static_cast<size_t>(before)])->hidden);
        EXPECT_EQ(CrosshairSprite(), w.label);
        EXPECT_EQ(LabelSprite(), w.label);
        EXPECT_TRUE(Get<C_Sound>(ship.weaponLabelObject)->play);
        EXPECT_FLOAT_EQ(ship.wheel.weaponRange, w.range);
    }
    // Selecting nothing puts away weapon 3 and leaves none shown, yet the crosshair still needs a
    // sprite and takes the machine gun's.
    ship.SelectWeapon(-1);
    EXPECT_EQ(ship.wheel.shownWeapon, -1);
    EXPECT_EQ(CrosshairSprite(), "MachineGun");
    EXPECT_TRUE(Object(ship.weaponObjects[3]).pendingDestroy);
    // An index beyond the four weapons must not reach the weapon list. The ship stays without a
    // weapon.
    ship.SelectWeapon(9);
    EXPECT_EQ(ship.wheel.shownWeapon, -1);
}

// The search steps from the current weapon in the direction of the wheel, wraps at both ends and
// skips locked weapons. Pad Y searches forward.
TEST_F(C_Character_weaponsTest, TheMouseWheelAndPadYCycleThroughTheUnlockedWeapons)
{
    C_Character& ship = Ship();
    struct Case
    {
        Flags flags;
        int from;
        int button; // MOUSE_WHEEL_FORWARD, MOUSE_WHEEL_BACK, or -1 for pad Y
        int expected;
    };
    // From 0 backward the search wraps to 3. From 3 forward it wraps to 0. Pad Y from 1 passes the
    // locked weapon 2 and stops at 3. With nothing unlocked the search ends at -1, even when a
    // weapon was shown before.
    const Case cases[] = {
        {{true, false, false, false}, 0, MOUSE_WHEEL_FORWARD, 0}, // Alone: reselected, docking again
        {{true, false, false, false}, 0, MOUSE_WHEEL_BACK, 0},
        {{true, false, false, true}, 0, MOUSE_WHEEL_BACK, 3},
        {{true, false, true, true}, 3, MOUSE_WHEEL_FORWARD, 0},
        {{true, true, false, true}, 1, -1, 3},
        {{false, false, false, false}, 0, MOUSE_WHEEL_FORWARD, -1},
        {{false, false, false, false}, -1, MOUSE_WHEEL_BACK, -1},
        {{false, false, true, false}, -1, MOUSE_WHEEL_BACK, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.flags) + " from " + std::to_string(c.from));
        // The starting weapon is set up with everything unlocked, and the flags of the case follow
        // last. A case can therefore start from a weapon that its own flags lock.
        ship.wheel.unlockedWeapons = Flags(4, true);
        ship.SelectWeapon(c.from);
        ship.wheel.currentWeapon = c.from;
        ship.wheel.unlockedWeapons = c.flags;
        // ExpectShown demands the docking animation, which weapon 0 may still carry from an
        // earlier selection. With the name cleared, the rows that end on weapon 0 pass only if it
        // was really selected again.
        Get<C_Mesh>(ship.weaponObjects[0])->animationName.clear();
        if (c.button < 0)
        {
            input->padButtons[PAD_Y] = KEY_PRESSED;
            ship.UpdatePadWeaponSelection(FRAME);
            input->padButtons[PAD_Y] = KEY_UP;
        }
        else Wheel(c.button);
        EXPECT_EQ(ship.wheel.currentWeapon, c.expected);
        ExpectShown(c.expected);
        if (c.expected == -1)
        {
            EXPECT_EQ(CrosshairSprite(), "MachineGun");
        }
    }
}

// currentWeapon and shownWeapon may differ after an unlock: the first follows the flags at once,
// the second changes only when a weapon is selected.
TEST_F(C_Character_weaponsTest, SetUnlockedWeaponsMovesTheCurrentWeaponWithoutSelecting)
{
    C_Character& ship = Ship();
    // Weapon 0 is still unlocked, so the current weapon has no reason to move.
    ship.SetUnlockedWeapons({true, false, true, false});
    EXPECT_EQ(ship.wheel.currentWeapon, 0);
    ExpectShown(0);

    ship.SetUnlockedWeapons({false, false, true}); // Short: padded, with a line
    EXPECT_EQ(ship.wheel.unlockedWeapons, (Flags{false, false, true, false}));
    // Weapon 0 is now locked, and the search goes past the locked weapon 1 to 2. The ship still
    // shows weapon 0 and its label.
    EXPECT_EQ(ship.wheel.currentWeapon, 2);
    ExpectShown(0);
    EXPECT_EQ(LabelSprite(), "MachineGun");
    EXPECT_EQ(ShipLines().size(), 1u);

    // An empty list is ignored and does not lock everything: the flags of the previous call
    // remain.
    ship.SetUnlockedWeapons({});
    EXPECT_EQ(ship.wheel.unlockedWeapons, (Flags{false, false, true, false}));

    ship.wheel.currentWeapon = -1;
    // After the cut to four flags none is set, so there is nothing to move to and -1 stays.
    ship.SetUnlockedWeapons({false, false, false, false, false, true}); // The sixth names no weapon
    EXPECT_EQ(ship.wheel.unlockedWeapons.size(), 4u);
    EXPECT_EQ(ship.wheel.currentWeapon, -1);
    ship.SetUnlockedWeapons({false, true, false, false});
    EXPECT_EQ(ship.wheel.currentWeapon, 1); // From -1 the search starts at weapon 0
}

// The larger stick axis decides the sector: right, left, up and down lead to weapons 3, 2, 0 and
// 1. The icons are stored in another order than the weapons, so the table lists both numbers.
TEST_F(C_Character_weaponsTest, TheStickHoversOneSectorOfTheWheel)
{
    C_Character& ship = Ship();
    // Weapon 2 is locked. Its icon shows the lock, but it can still be hovered.
    ship.wheel.unlockedWeapons = {true, true, false, true};
    struct Case
    {
        float x, y;
        int weapon; // Hovered, -1 none
        int icon;
        const char* sprite;
    };
    // hoveredWheelSlot holds a weapon number and not an icon index: the stick to the right gives
    // weapon 3 on icon 1. An exact diagonal such as (0.5, 0.5) belongs to no sector, the same as a
    // stick at rest.
    const Case cases[] = {
        {0.8f, 0.1f, 3, 1, "ScattershotHover"}, {-0.8f, 0.3f, 2, 3, "LockedHover"}, {0.1f, 0.8f, 0, 0, "NebulusHover"},
        {-0.2f, -0.9f, 1, 2, "MaelstromHover"}, {0.5f, 0.5f, -1, -1, ""},           {0.0f, 0.0f, -1, -1, ""},
    };
    // In the order of the icons, so the weapons behind them are 0, 3, 1 and 2.
    const char* resting[] = {"Nebulus", "Scattershot", "Maelstrom", "Locked"};
    // The wheel receives the object indices in this bundle, which lets the test update the icons
    // without opening the wheel or running its clocks.
    const ShipWeaponObjects objects{ship.owner,
                                    ship.crosshairObject,
                                    ship.weaponLabelObject,
                                    {ship.wheelIcons[0], ship.wheelIcons[1], ship.wheelIcons[2], ship.wheelIcons[3]},
                                    ship.weaponObjects};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        ship.wheel.UpdateWeaponWheelIcons(objects, c.x, c.y);
        EXPECT_EQ(ship.wheel.hoveredWheelSlot, c.weapon);
        // The icons that are not hovered are checked too, since the one lit in the previous case
        // must return to its resting sprite.
        for (int k = 0; k < 4; ++k)
        {
            const std::string& sprite = Get<C_MeshAlpha>(ship.wheelIcons[k])->animationName;
            EXPECT_EQ(sprite, k == c.icon ? std::string(c.sprite) : std::string(resting[k])) << "icon " << k;
        }
    }
}

// Hovering only remembers a weapon. The selection happens when the wheel closes, and a locked
// weapon is then passed over.
TEST_F(C_Character_weaponsTest, ReleasingTheWheelSelectsTheLastHoveredUnlockedWeapon)
{
    C_Character& ship = Ship();
    ship.wheel.unlockedWeapons = {true, false, false, false};
    for (int frame = 0; frame < 10; ++frame) PadFrame(true, 0.9f, 0.0f); // Right: weapon 3, locked
    EXPECT_TRUE(ship.wheel.wheelOpen);
    EXPECT_EQ(ship.wheel.hoveredWheelSlot, 3);
    // 20 frames are a third of a second, more than the 0.2 s the wheel stays open after the
    // release, so it has closed by the end.
    for (int frame = 0; frame < 20; ++frame) PadFrame(false);
    EXPECT_FALSE(ship.wheel.wheelOpen);
    EXPECT_EQ(ship.wheel.hoveredWheelSlot, -1);
    EXPECT_EQ(ship.wheel.currentWeapon, 0);
    ExpectShown(0);

    ship.wheel.unlockedWeapons = {true, false, false, true};
    for (int frame = 0; frame < 10; ++frame) PadFrame(true, 0.9f, 0.0f);
    PadFrame(true, 0.0f, 0.0f); // The stick back at rest: no sector
    // The stick is at rest during the release frames as well. The hovered weapon must be
    // remembered beyond that, or nothing would be selected.
    PadFrame(true, 0.9f, 0.1f);
    for (int frame = 0; frame < 20; ++frame) PadFrame(false);
    EXPECT_EQ(ship.wheel.currentWeapon, 3);
    ExpectShown(3);
}

TEST_F(C_Character_weaponsTest, TheWheelFansOutLingersAndCollapsesOnItsClocks)
{
    C_Character& ship = Ship();
    // The alpha is checked on each call, the positions only where an ease has reached its end.
    // Between the ends the icons are on their way and match neither place.
    const auto expectIcons = [&](float alpha, bool atSlots, bool atLabel) {
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_TRUE(Active(ship.wheelIcons[k]));
            EXPECT_NEAR(Get<C_MeshAlpha>(ship.wheelIcons[k])->alpha, alpha, 1e-4f);
            const Vec3& at = Get<C_Mount>(ship.wheelIcons[k])->positionOffset;
            if (atSlots) ExpectVec3Near(at, ship.wheel.wheelSlotOffsets[static_cast<size_t>(k)], 1e-2f);
            if (atLabel) ExpectVec3Near(at, ship.wheel.weaponLabelOffset, 1e-2f);
        }
    };
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Active(ship.wheelIcons[k]));

    // Half of the 0.3 s opening, where QuadOut gives 1 - 0.5^2 = 0.75.
    PadFrame(true, 0.0f, 0.0f, 0.15f);
    expectIcons(0.75f, false, false); // QuadOut at half time
    // The position follows another curve than the alpha: ElasticOut from the label to the slot.
    // Its value is computed with the same easing function and checked on the first icon.
    const Vec3 elastic =
        EaseVec3(EaseType::ElasticOut, ship.wheel.weaponLabelOffset, ship.wheel.wheelSlotOffsets[0], 0.15f, 0.3f);
    ExpectVec3Near(Get<C_Mount>(ship.wheelIcons[0])->positionOffset, elastic, 1e-2f);
    PadFrame(true, 0.0f, 0.0f, 0.15f);
    expectIcons(1.0f, true, false);

    // Let go: open for 0.2 s with its clock running on; pressed again within it, still open.
    PadFrame(false, 0.0f, 0.0f, 0.1f);
    EXPECT_TRUE(ship.wheel.wheelOpen);
    // 0.15 + 0.15 + 0.1 s: the clock does not stop at the end of the opening, nor at the release.
    EXPECT_NEAR(ship.wheel.wheelOpenTime, 0.4f, 1e-5f);
    PadFrame(true, 0.0f, 0.0f, 0.05f);
    // Pressing again restarts the wait. Without that, 0.1 + 0.15 = 0.25 s of release would already
    // exceed 0.2 s and the wheel would close here.
    PadFrame(false, 0.0f, 0.0f, 0.15f);
    EXPECT_TRUE(ship.wheel.wheelOpen);
    EXPECT_NEAR(ship.wheel.wheelOpenTime, 0.6f, 1e-5f);

    PadFrame(false, 0.0f, 0.0f, 0.1f); // 0.25 s since the release: closing
    EXPECT_FALSE(ship.wheel.wheelOpen);
    EXPECT_FLOAT_EQ(ship.wheel.wheelOpenTime, 0.0f);
    // The frame that closes the wheel counts in full toward the collapse: a third of 0.3 s has
    // passed, so the alpha is 1 - 1/9, about 0.89.
    expectIcons(1.0f - (0.1f / 0.3f) * (0.1f / 0.3f), false, false);
    // 0.1 + 0.2 s completes the collapse, which ends at the label where the opening began.
    PadFrame(false, 0.0f, 0.0f, 0.2f);
    expectIcons(0.0f, false, true); // Collapsed and invisible, still active
}

TEST_F(C_Character_weaponsTest, TheCrosshairTurnsRedOverATargetWithinWeaponRange)
{
    C_Character& ship = Ship();
    // The aim works only under control, and no arrival has run here to grant it.
    ship.controlEnabled = true;
    // The chase camera 700 behind and 220 above the ship, looking ahead along +z with the
    // cursor at the centre of the 1280 x 720 window; the target sits 5000 ahead, radius 100.
    C_Camera& camera = *Get<C_Camera>(ship.cameraObject);
    // The camera must be brought up to date first, as the aim below reads its view direction.
    camera.Update(FRAME);
    input->cursorX = engine.window->windowWidth / 2;
    input->cursorY = engine.window->windowHeight / 2;
    const int target = Index("Target");
    // The target's matrix comes before its collider, so the collider is updated from the place
    // where the target really is.
    Get<C_Transform>(target)->UpdateMatrix();
    Get<C_Collider>(target)->Update(FRAME);
    C_UI& crosshair = *Get<C_UI>(ship.crosshairObject);

    struct Case
    {
        float range;
        bool targetActive;
        Vec3 colour;
    };
    const Vec3 white(1.0f, 1.0f, 1.0f), red(1.0f, 0.0f, 0.0f);
    // The near side of the target is 5000 - 100 = 4900 away, so a range of 4800 falls short and
    // 4950 reaches it. In the last row the range is ample, but an inactive target does not count.
    const Case cases[] = {
        {14000.0f, true, red}, {4800.0f, true, white}, {4950.0f, true, red}, {14000.0f, false, white}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.range);
        // Grey is neither result, so both the white and the red must have been written by the
        // update.
        crosshair.color = Vec3(0.5f, 0.5f, 0.5f);
        ship.wheel.weaponRange = c.range;
        Object(target).active = c.targetActive;
        ship.UpdateCrosshairAim();
        ExpectVec3Near(crosshair.color, c.colour);
    }

    // The shown weapon aims at the point weaponRange along the view from the camera.
    ship.wheel.weaponRange = 14000.0f;
    ship.UpdateCrosshairAim();
    const Vec3 eye = Get<C_Transform>(ship.cameraObject)->position;
    // The direction runs from the ship to the aim point, not from the camera. The camera sits
    // behind and above the ship, so the two directions differ.
    const Vec3 aim = eye + camera.lookat * 14000.0f - Get<C_Transform>(ship.owner)->position;
    ExpectVec3Near(Get<C_Transform>(ship.weaponObjects[0])->rotation, DirectionToEuler(aim), 1e-3f);
    // Without control the weapon no longer follows the cursor and takes over the ship's own
    // rotation.
    ship.controlEnabled = false;
    ship.UpdateCrosshairAim();
    ExpectVec3Near(Get<C_Transform>(ship.weaponObjects[0])->rotation, Get<C_Transform>(ship.owner)->rotation);
}
