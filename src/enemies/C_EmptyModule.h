#pragma once
// C_EmptyModule: component type 30, key "EmptyModule". A capturable module without weapons:
// an objective the player shoots until it turns Neutral, then captures by staying within
// captureRange (the Base_Module capture). Its mesh's emissive colour is green once
// neutralised (the capture glow is the turret's alone) and blue once converted. Unlike the
// turret it runs while the game is paused, so a capture goes on behind the pause screen.
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "enemies/Base_Module.h"

class C_EmptyModule : public Base_Module
{
public:
    using Base_Module::Base_Module;
    static constexpr int kType = CT_EmptyModule;

    void Load() override;
    void PostInitialize() override;
    void Update(float dt) override;
    void OnNeutralized() override;
    void OnConverted() override;

    Vec3 moduleNeutralColor{0.0f, 1.0f, 0.0f};   // Once neutralised; the effect's colour at the start
    Vec3 moduleConvertedColor{0.0f, 0.0f, 1.0f}; // Once converted
};
