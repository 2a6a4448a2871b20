#pragma once
// Base_Module: the base of the capturable modules (C_Cannon, C_EmptyModule). A module starts
// Hostile, becomes Neutral when its health runs out and Converted when the player's ship
// stays within captureRange for captureTimeMax seconds; leaving the range loses the progress.
// ChangeState is the only way it changes sides: the owner's tag becomes "NPC" and its
// C_ModuleTask mirrors the state. A module never returns to Hostile.
//
// The current behaviour is a pointer to a member, called on the component's current
// address, so it survives the component being copied or moved. RunBehaviour dispatches to
// the concrete class's override. A change made from inside the running behaviour takes
// effect at the next call.
//
// What both concrete modules do alike lives here too: the checked reading of their real
// keys, the capture effect group they make at Load, the death that neutralises them, the
// switch to the player's side, their animations and the module colour, which always goes to
// the mesh's emissive colour (the capture glow included).
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/MathTypes.h"

enum ModuleState : int
{
    MODULE_HOSTILE = 0,
    MODULE_NEUTRAL = 1,
    MODULE_CONVERTED = 2,
};

class Base_Module : public Component
{
public:
    using Component::Component;
    using Behaviour = void (Base_Module::*)();

    void ChangeState(int next);
    void RunBehaviour() { (this->*behaviour)(); }

    virtual void OnNeutralized() {}
    virtual void OnConverted() {}
    virtual void ReservedHook() {} // Called by nothing; keeps the hooks in their fixed slot order
    virtual void OnReverted() {}
    virtual void HostileBehaviour() {}
    virtual void ConvertedBehaviour() {}
    virtual void NeutralBehaviour(); // The capture by the player

    Behaviour behaviour = &Base_Module::HostileBehaviour; // The current state's behaviour
    ModuleState moduleState = MODULE_HOSTILE;
    float captureTimeMax = 1.0f;                       // Seconds in range to convert; "captureTimeMax"
    float captureTime = 0.0f;                          // Seconds accumulated so far
    float captureRange = 10000.0f;                     // Capture distance from the ship; "captureRange"
    std::vector<std::vector<int>> convertEffectGroups; // Member objects of each capture effect group
    bool convertEffectsShown = false;                  // The capture effect is showing
    Vec3 colourStep;                                   // Colour change per second (concrete classes)

    static constexpr float MIN_CAPTURE_TIME = 0.001f;          // Smaller captureTimeMax values count as this
    static constexpr const char* CAPTURE_SOUND = "Conversion"; // Event the owner's C_Sound plays while capturing

protected:
    static constexpr const char* KEY_LABEL = "Module"; // Opens the lines of the modules' checked key readers

    void ReadCaptureKeys(); // "captureTimeMax" and "captureRange", finite or kept with a line
    // Instantiates "EmitterGroupConvert.json" and keeps its members as one effect group; a
    // missing file leaves the group empty (the capture still converts, without sparks).
    void CreateCaptureEffect();
    void HideCaptureEffect(const Vec3& colour); // Every emitter inactive, its four colours set
    void NeutraliseOnDeath();                   // The owner's C_UnitVital death calls ChangeState(1)
    void TakePlayerSide();                      // Collider WeaponOwner 1, its weapons hit the enemy side
    void PlayMeshAnimation(const char* name);   // Once, forwards, at speed 1
    void SetModuleColour(const Vec3& colour);   // The owner's mesh emissive colour

private:
    void PlayCaptureSound();
    // Restarts every capture effect emitter with spawning on or off and shows or hides it.
    void SetEffects(bool shown, const Vec3* at);
};
