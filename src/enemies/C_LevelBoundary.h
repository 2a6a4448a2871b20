#pragma once
// C_LevelBoundary: component type 12, key "LevelBoundary" in data files. The play area of a
// level, two spheres around Center: inside InnerRadius all is quiet; between the radii the
// player is warned (the "WarningUI" sign, the pulsing "RedFlash" quad, the owner's own sound
// and the voice "VO-WarningLeavingBoundary" on "Sevrina", started once per entry); beyond
// OuterRadius the layers are dropped, every sound stops and the level fades and reloads.
// The collision octree takes its half size from OuterRadius.
//
// A radius contains the ship when the ship's first collider sphere touches it now or after
// one more step along the ship's body velocity. The update runs while paused too; the flash
// runs on raw seconds. Load creates the two overlay quads (inactive) and finds "Character";
// without a ship, or a ship lacking a first collider sphere or a rigid body, the update does
// nothing. Without "Sevrina" the voice steps are skipped. A radius that is negative or not
// finite keeps its value with a "PHYSICS:" line; the outer radius must be positive.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_LevelBoundary : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_LevelBoundary;

    void Load() override;
    void Initialize() override; // Places the owner at Center, scaled by InnerRadius; clears warned
    void Update(float dt) override;

    int shipObject = -1;          // "Character", -1 when none
    float InnerRadius = 10000.0f; // "InnerRadius": the quiet zone
    float OuterRadius = 10000.0f; // "OuterRadius": the warning zone; half the size of the octree's root
    Vec3 Center;                  // "Center": of both spheres, world space
    int warningObject = -1;       // "WarningUI"
    int flashObject = -1;         // "RedFlash"
    float flashTimer = 0.0f;      // Seconds into the flash's current rise or fall
    float flashAlpha = 0.0f;      // The red quad's alpha
    bool flashRising = true;      // The flash is rising towards MaxFade
    float MaxFade = 1.0f;         // "MaxFade": peak alpha of the flash
    float FadeDuration = 1.0f;    // "FadeDuration": seconds of one rise, and of one fall
    bool warned = false;          // The voice started since the ship last was quiet

private:
    bool Contains(float radius, const Vec3& shipCentre, float shipRadius, const Vec3& velocity) const;
    void Quiet();
    void Warn(float dt);
    void StepFlash(float dt);
    void LeaveLevel();
};
