/*
 * Chooses a level's script by file name and holds the steps that the scripts share. The helpers
 * find their object or component afresh on each call, so a script keeps just object indices and
 * clocks between frames. Clocks belong to the caller and are passed by reference; FadeIn,
 * OpenPortal and StepPowerUpColumn advance them. MakeOverlays has to run before the fades, since
 * they act on the indices it returns.
 */
#include "game/LevelScript.h"

#include <algorithm>
#include <memory>

#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/LevelNames.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "editor/EditorGui.h"
#include "game/LevelScript_local.h"
#include "game/MissionManager.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "level/LevelManager.h"
#include "ship/C_CameraFollow.h"

namespace level_script
{
namespace
{
constexpr const char* CAMERA_OBJECT = "Character_Camera";
constexpr const char* COLUMN_OBJECT = "PowerUp_Particle_Cylinder";
constexpr const char* COLUMN_TASK = "AFTER_WEAPONUNLOCK";
// With one name for all four, a lookup by name could not tell them apart; the scripts use the
// indices in Overlays.
constexpr const char* OVERLAY_NAME = "UI_White"; // All four overlays go under one name
constexpr const char* PORTAL_ANIMATION = "Portal";
constexpr float PORTAL_FADE_SECONDS = 0.25f;
constexpr float PORTAL_FRAMES_PER_SECOND = 30.0f;
constexpr const char* BACKDROP_MODELS[4] = {"Menu1.obj", "Menu2.obj", "Menu3.obj", "Menu4.obj"};
// The column over one second: width 1000 to 100, height 2000 to 10000, alpha 1 to 0.
constexpr float COLUMN_WIDTH = 1000.0f;
constexpr float COLUMN_WIDTH_LOSS = 900.0f;
constexpr float COLUMN_HEIGHT = 2000.0f;
constexpr float COLUMN_HEIGHT_GAIN = 8000.0f;

int MakeOverlay(const char* prefab)
{
    const int overlay = MakeObject(prefab, OVERLAY_NAME);
    // Hidden until FadeIn activates it.
    SetActive(overlay, false);
    return overlay;
}

bool InCampaign(const std::string& level)
{
    // The main menu passes on its own, whether or not LevelList holds it.
    return level == MAIN_MENU_LEVEL || std::find(LevelList.begin(), LevelList.end(), level) != LevelList.end();
}

// The City and Hive levels: the column after the weapon unlock, on the level's own clock.
LevelScript ColumnScript()
{
    // std::function may copy its lambda; through the shared pointer all copies advance one clock.
    // A new load gets a new clock at 0.
    auto clock = std::make_shared<float>(0.0f);
    return [clock](float dt) {
        if (CurrentTaskName() == COLUMN_TASK) StepPowerUpColumn(*clock, Scaled(dt));
    };
}
} // namespace

int ObjectIndex(const char* name)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->FindObjectIndex(name) : -1;
}

void SetActive(int object, bool active)
{
    ObjectManager* om = ObjectManager::Instance();
    if (GameObject* o = om ? om->GetObject(object) : nullptr) o->active = active;
}

int MakeObject(const char* prefab, const char* name)
{
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    if (!levels || !om) return -1;
    // Marks where the new objects begin, so the loop skips those that were there before.
    const int first = om->ObjectCount();
    const int made = levels->InstantiatePrefab(prefab, name, DONT_SAVE_TAG, "");
    // The count is read again each time round: objects that a component makes in its Load
    // (the actor ship's parts) are loaded too.
    for (int i = first; i < om->ObjectCount(); ++i)
    {
        if (GameObject* o = om->GetObject(i)) o->LoadComponents();
    }
    return made;
}

Overlays MakeOverlays()
{
    Overlays overlays;
    overlays.white = MakeOverlay("UI_White.json");
    overlays.black = MakeOverlay("UI_Black.json");
    overlays.title = MakeOverlay("UI_Caldrune.json");
    overlays.portal = MakeOverlay("UI_CaldrunePortal.json");
    return overlays;
}

std::string CurrentTaskName()
{
    const MissionManager* missions = MissionManager::Instance();
    return missions ? missions->GetCurrentTaskName() : std::string();
}

float Scaled(float dt) { return dt * FrameTimer::TimeScale(); }

void FadeIn(int overlay, float& clock, float step, float duration)
{
    SetActive(overlay, true);
    // The clock moves before the ease, so the first call already shows a little of the overlay.
    // Halfway through the duration alpha is 0.25.
    clock += step;
    if (C_UI* ui = ComponentOf<C_UI>(overlay)) ui->alpha = EaseValue(EaseType::QuadIn, 0.0f, 1.0f, clock, duration);
}

void SetPortalFrame(int portal, int frame)
{
    if (C_UI* ui = ComponentOf<C_UI>(portal)) ui->SetSpriteFrame(PORTAL_ANIMATION, frame);
}

void OpenPortal(int portal, float& clock, float step)
{
    FadeIn(portal, clock, step, PORTAL_FADE_SECONDS);
    // At 0.2 s this is frame 6. Past 14 / 30 s, about 0.47, the frame is no longer set here and
    // the sprite keeps the last one.
    const float frame = clock * PORTAL_FRAMES_PER_SECOND;
    if (frame <= static_cast<float>(PORTAL_LAST_FRAME)) SetPortalFrame(portal, static_cast<int>(frame));
}

void SetShake(float shake)
{
    if (C_CameraFollow* camera = NamedComponent<C_CameraFollow>(CAMERA_OBJECT)) camera->shake = shake;
}

void SetBackdropFraction(float fraction)
{
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    for (const char* name : BACKDROP_MODELS)
    {
        if (Scene* model = renderer->FindModel(name)) model->SetTriangleFraction(fraction);
    }
}

void StepPowerUpColumn(float& clock, float step)
{
    // Advances even when the column object is missing.
    clock += step;
    C_Particle* column = NamedComponent<C_Particle>(COLUMN_OBJECT);
    if (!column) return;
    // After one second the clamp holds the end values: alpha 0, width 100, height 10000. At 0.5 s
    // t2 is 0.25, which gives alpha 0.75, width 775 and height 4000.
    const float t = std::clamp(clock, 0.0f, 1.0f);
    const float t2 = t * t;
    column->minAlphaStart = column->maxAlphaStart = 1.0f - t2;
    const float width = COLUMN_WIDTH - COLUMN_WIDTH_LOSS * t2;
    const Vec3 scale(width, COLUMN_HEIGHT + COLUMN_HEIGHT_GAIN * t2, width);
    // Min and max, start and end all get one size, which leaves no spread between particles and no
    // change over a particle's life.
    column->minScaleStart = column->maxScaleStart = column->minScaleEnd = column->maxScaleEnd = scale;
}
} // namespace level_script

LevelScript SetUpLevelScript(const std::string& levelFile)
{
    if (levelFile == "Level_Rift.json") return level_script::SetUpRift();
    if (levelFile == "Level_City.json" || levelFile == "Level_Hive.json") return level_script::ColumnScript();
    if (levelFile == "Level_Core.json") return level_script::SetUpCore();
    // An empty std::function throws when called, so it has to be tested first.
    return LevelScript();
}

void ScriptSwitchToLevel(const std::string& level)
{
    std::string target = level;
    if (!level_script::InCampaign(level))
    {
        Console::Warning("LevelScript : \"" + level + "\" is not in the level list, going to " + MAIN_MENU_LEVEL);
        target = MAIN_MENU_LEVEL;
    }
    if (LevelManager* levels = LevelManager::Instance()) levels->LayerList.clear();
    if (EditorGui* gui = EditorGui::Instance()) gui->addedLayers.clear();
    if (RunState* run = RunState::Instance()) run->SwitchTo(target);
}
