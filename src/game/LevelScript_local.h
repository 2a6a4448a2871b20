#pragma once
// The level scripts' shared steps: object and component lookups by name, the full-screen
// overlays, the fades, the portal's frames, the camera shake and the power-up column.
#include <functional>
#include <string>

#include "core/ObjectManager.h"

namespace level_script
{
// The four full-screen overlays the Rift and Core endings fade in, made inactive.
struct Overlays
{
    int white = -1;
    int black = -1;
    int title = -1;
    int portal = -1;
};

template <typename T>
T* ComponentOf(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<T>(object) : nullptr;
}

template <typename T>
T* NamedComponent(const char* name)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->FindComponentOf<T>(name) : nullptr;
}

int ObjectIndex(const char* name);
void SetActive(int object, bool active);
// Creates a prefab's object(s) under name with tag "dontsave" and loads their components, as
// the level's own objects were loaded before; the level start initialises them with the rest.
int MakeObject(const char* prefab, const char* name);
Overlays MakeOverlays();

std::string CurrentTaskName();
// dt times the frame's time scale: every script clock runs on this.
float Scaled(float dt);

// Activates the overlay, advances its fade clock by step and sets its alpha on the quadratic
// ease from 0 to 1 over duration.
void FadeIn(int overlay, float& clock, float step, float duration);
// The portal overlay's frame of its "Portal" animation.
void SetPortalFrame(int portal, int frame);
// One frame of the portal's opening: fades in over 0.25 s and plays its frames on its clock.
void OpenPortal(int portal, float& clock, float step);
constexpr float PORTAL_OPEN_SECONDS = 14.0f; // The portal clock's limit; frame 14 afterwards
constexpr int PORTAL_LAST_FRAME = 14;

void SetShake(float shake);
// "Menu1.obj" to "Menu4.obj" draw this fraction of their triangles (0: none).
void SetBackdropFraction(float fraction);
// One frame of the power-up column thinning, stretching and fading out over one second.
void StepPowerUpColumn(float& clock, float step);

// The scripts of the levels with a sequence (set-up run here, then the per-frame function).
std::function<void(float)> SetUpRift();
std::function<void(float)> SetUpCore();
} // namespace level_script
