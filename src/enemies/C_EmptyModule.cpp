/*
 * Builds on the base module's capture steps: each frame runs its shared behaviour, and the
 * neutralised and converted hooks add this module's own animation and mesh colour.
 */
#include "enemies/C_EmptyModule.h"

void C_EmptyModule::Load()
{
    if (!config.isNull()) ReadCaptureKeys();
    CreateCaptureEffect();
}

void C_EmptyModule::PostInitialize()
{
    HideCaptureEffect(moduleNeutralColor);
    NeutraliseOnDeath();
}

void C_EmptyModule::Update(float) { RunBehaviour(); }

void C_EmptyModule::OnNeutralized()
{
    TakePlayerSide();
    PlayMeshAnimation("Deactivate");
    SetModuleColour(moduleNeutralColor);
}

void C_EmptyModule::OnConverted()
{
    PlayMeshAnimation("Activate");
    SetModuleColour(moduleConvertedColor);
}
