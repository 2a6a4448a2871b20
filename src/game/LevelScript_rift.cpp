// The Rift level: the destroyer's arrival and shot at the station, the allied squadron, the
// station's beam and the pull into the rift, which hands over to the City level.
#include <memory>
#include <vector>

#include "audio/AudioManager.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "enemies/C_WeaponBossLaser.h"
#include "game/C_ActorBirdo.h"
#include "game/LevelScript.h"
#include "game/LevelScript_local.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "physics/C_RigidBody.h"

namespace level_script
{
namespace
{
constexpr const char* CAMERA_OBJECT = "Character_Camera";
constexpr const char* STATION_OBJECT = "EventTarget1";
constexpr const char* DESTROYER_OBJECT = "Eater_Destroyer_Rift";
constexpr const char* DESTROYER_LASER_OBJECT = "Eater_Destroyer_Rift_Laser";
constexpr const char* DAMAGED_STATION_TEXTURE = "SpaceStation_Damaged.jpg";
constexpr int ACTOR_COUNT = 8;
const char* const ACTOR_NAMES[ACTOR_COUNT] = {
    "Cinematics_ActorBirdo1", "Cinematics_ActorBirdo2", "Cinematics_ActorBirdo3", "Cinematics_ActorBirdo4",
    "Cinematics_ActorBirdo5", "Cinematics_ActorBirdo6", "Cinematics_ActorBirdo7", "Cinematics_ActorBirdo8",
};

// The squadron around the camera: up to 5000 ahead, 500..1000 off the axes for the first
// four and 1500..2000 for the rest; signs of the right and up offsets per actor.
constexpr float ACTOR_AHEAD = 5000.0f;
constexpr float ACTOR_SPREAD = 500.0f;
constexpr float NEAR_BASE = 500.0f;
constexpr float FAR_BASE = 1500.0f;
constexpr float ACTOR_SIGNS[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}};

constexpr float SHAKE = 25.0f;
// "Move_03": the destroyer's shot.
constexpr float DESTROYER_BEAM_LENGTH = 195000.0f;
constexpr float DESTROYER_SHAKE_FROM = 0.65f, DESTROYER_SHAKE_TO = 1.25f;
constexpr float DESTROYER_BEAM_OFF = 3.0f;
constexpr float STATION_DAMAGED = 5.0f;
// "Event_Fire": the station turns and fires its beam.
constexpr float STATION_TURN_DEGREES = 90.0f;
constexpr float STATION_TURN_SECONDS = 3.0f;
constexpr float STATION_BEAM_FROM = 3.0f, STATION_BEAM_TO = 3.5f;
constexpr float STATION_BEAM_OFF = 6.0f;
constexpr float STATION_BEAM_LENGTH = 500000.0f;
constexpr float STATION_BEAM_SPEED = 320000.0f; // Units per second of growth
constexpr float STATION_BEAM_SIZE = 2500.0f;
const Vec3 STATION_BEAM_COLOUR(1.0f, 1.0f, 2.0f);
// "Event_Suck": the pull grows 1.5 % a frame (not scaled) up to 500, towards the rift.
constexpr float PULL_START = 2.0f;
// From 2, about 371 frames reach 500; at 60 frames a second that is 6.2 s, so the 6 s pull ends
// near 425.
constexpr float PULL_GROWTH = 1.015f;
constexpr float PULL_LIMIT = 500.0f;
const Vec3 RIFT_CENTRE(3610.0f, 8400.0f, 295000.0f);
constexpr float PULL_SECONDS = 6.0f;
constexpr float BACKDROP_FADE_FROM = 3.0f, BACKDROP_FADE_TO = 4.0f;
constexpr float BACKDROP_GONE = 4.5f;
constexpr float BLACK_FADE = 1.5f;
constexpr float PORTAL_FROM = 7.0f;
constexpr float SILENCE_FROM = 8.5f;
constexpr float TITLE_FADE = 1.5f;
constexpr float WHITE_FROM = 13.0f;
constexpr float WHITE_FADE = 2.5f;
constexpr float HAND_OVER = 16.0f;
constexpr const char* NEXT_LEVEL = "Level_City.json";

struct RiftState
{
    float moveClock = 0.0f;
    float fireClock = 0.0f;
    float suckClock = 0.0f;
    float blackClock = 0.0f;
    float titleClock = 0.0f;
    float whiteClock = 0.0f;
    float portalClock = 0.0f;
    float pull = PULL_START;
    // The arrival keeps the 0-second "Reinforcement" current for seconds (the task checks wait
    // for the heads-up display): the squadron is launched in its first frame only, or it would
    // be placed afresh every frame and jitter.
    bool squadronLaunched = false;
    int destroyer = -1;
    int beam = -1;
    Overlays overlays;
    // In ACTOR_NAMES order; the position decides where LaunchSquadron puts the ship.
    std::vector<int> actors;
};

Vec3 PositionOf(int object)
{
    const C_Transform* t = ComponentOf<C_Transform>(object);
    return t ? t->position : Vec3();
}

// Takes a copy, so the caller's vector keeps its length.
Vec3 Unit(Vec3 v) { return v.Normalize(); }

void LaunchSquadron(RiftState& state)
{
    if (state.squadronLaunched) return;
    const int camera = ObjectIndex(CAMERA_OBJECT);
    const C_Transform* view = ComponentOf<C_Transform>(camera);
    const C_Camera* lens = ComponentOf<C_Camera>(camera);
    if (!view || !lens) return;
    // Set only once the camera has been found; until then the launch is tried again on the task's
    // next frame.
    state.squadronLaunched = true;
    const Vec3 eye = view->position;
    const Vec3 ahead = Unit(lens->lookat), right = Unit(view->axisX), up = Unit(view->axisY);
    // One direction for the whole squadron, from the camera to the destroyer, so the ships share a
    // heading instead of converging.
    const Vec3 facing = Unit(PositionOf(state.destroyer) - eye);
    for (size_t k = 0; k < state.actors.size(); ++k)
    {
        // For k = 5 the base is 1500 and the signs are right +1, up -1. With both random values at
        // 0.5 the ship starts 1750 to the right of and 1750 below the camera's axis.
        const float base = k < 4 ? NEAR_BASE : FAR_BASE;
        const float f = GameRand01() * ACTOR_AHEAD;
        const float u = GameRand01() * ACTOR_SPREAD + base;
        const float s = GameRand01() * ACTOR_SPREAD + base;
        const float* signs = ACTOR_SIGNS[k % 4];
        const Vec3 at = eye + right * (signs[0] * s) + up * (signs[1] * u) - ahead * f;
        if (C_ActorBirdo* actor = ComponentOf<C_ActorBirdo>(state.actors[k])) actor->Launch(at, facing);
    }
}

// Visits every object with the name, where NamedComponent gives a single component; meant for
// names that several objects share.
template <typename Visit>
void ForEachNamed(const char* name, Visit visit)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (int i = 0; i < om->ObjectCount(); ++i)
    {
        if (om->GetObject(i)->name == name) visit(i);
    }
}

void SetFiring(int object, bool firing)
{
    if (C_WeaponBossLaser* laser = ComponentOf<C_WeaponBossLaser>(object)) laser->firing = firing;
}

void SendDestroyers(const RiftState& state)
{
    const C_Transform* group = ComponentOf<C_Transform>(state.destroyer);
    if (!group) return;
    // The group's z axis is the flight direction: it turns each emitter's particles and sets where
    // they move.
    const Vec3 heading = Unit(group->axisZ);
    ForEachNamed(DESTROYER_OBJECT, [&](int object) {
        if (C_Transform* t = ComponentOf<C_Transform>(object)) t->position = group->position;
        if (C_Particle* p = ComponentOf<C_Particle>(object))
        {
            p->minRotationStart = p->maxRotationStart = DirectionToEuler(heading);
            p->direction = heading;
        }
        // Activated last, so that the emitter starts with its place and direction set.
        SetActive(object, true);
    });
    if (C_WeaponBossLaser* laser = NamedComponent<C_WeaponBossLaser>(DESTROYER_LASER_OBJECT))
    {
        laser->maxLength = DESTROYER_BEAM_LENGTH;
        laser->firing = true;
    }
}

void DamageStation()
{
    C_Mesh* mesh = NamedComponent<C_Mesh>(STATION_OBJECT);
    Renderer* renderer = Renderer::Instance();
    // Runs every frame from 5 s on; the name comparison lets the texture be requested once only.
    if (mesh && renderer && mesh->diffuseTexture != DAMAGED_STATION_TEXTURE)
    {
        mesh->diffuseTexture = DAMAGED_STATION_TEXTURE;
        mesh->textureIndices[TEXTURE_DIFFUSE] = renderer->LoadTextureAsync(DAMAGED_STATION_TEXTURE);
    }
    ForEachNamed(DESTROYER_OBJECT, [](int object) {
        if (C_Particle* p = ComponentOf<C_Particle>(object)) p->bSpawning = false;
    });
}

void StepDestroyer(RiftState& state, float step)
{
    // Has to come before the clock moves: 0 marks the first frame of the event. If the time scale
    // is 0 it runs again until the clock starts.
    if (state.moveClock == 0.0f) SendDestroyers(state);
    state.moveClock += step;
    const float t = state.moveClock;
    // The shake is set in each frame of the 0.6 s window and is not reset here.
    if (t > DESTROYER_SHAKE_FROM && t < DESTROYER_SHAKE_TO) SetShake(SHAKE);
    if (t > DESTROYER_BEAM_OFF) SetFiring(ObjectIndex(DESTROYER_LASER_OBJECT), false);
    if (t > STATION_DAMAGED) DamageStation();
}

void StepStationBeam(RiftState& state, float step)
{
    state.fireClock += step;
    const float t = state.fireClock;
    // At half time, 1.5 s, the quadratic ease has turned it 22.5 of the 90 degrees; the turn ends
    // as the beam starts.
    if (C_Transform* station = NamedComponent<C_Transform>(STATION_OBJECT))
        station->rotation.x = EaseValue(EaseType::QuadIn, 0.0f, STATION_TURN_DEGREES, t, STATION_TURN_SECONDS);
    // The settings are written again in each frame of the window; afterwards firing stays set
    // until 6 s.
    if (t > STATION_BEAM_FROM && t < STATION_BEAM_TO)
    {
        if (C_WeaponBossLaser* laser = ComponentOf<C_WeaponBossLaser>(state.beam))
        {
            laser->firing = true;
            laser->maxLength = STATION_BEAM_LENGTH;
            laser->travelSpeed = STATION_BEAM_SPEED;
            laser->size = STATION_BEAM_SIZE;
            laser->color = STATION_BEAM_COLOUR;
        }
        SetShake(SHAKE);
    }
    if (t > STATION_BEAM_OFF) SetFiring(state.beam, false);
}

void Pull(float strength)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    ComponentPoolBase* bodies = om->Pool(CT_RigidBody);
    for (int i = 0; bodies && i < bodies->Size(); ++i)
    {
        C_RigidBody* body = om->GetComponent<C_RigidBody>(i);
        // The force is replaced, not added to, and is the same size for every body at any
        // distance, since the direction has unit length.
        body->force = Unit(RIFT_CENTRE - PositionOf(body->owner)) * strength;
    }
    // The camera shakes harder as the pull grows, since both take the same value.
    SetShake(strength);
    if (AudioManager* audio = AudioManager::Instance()) audio->muteVoices = true;
}

void StepRift(RiftState& state, float step)
{
    state.suckClock += step;
    const float t = state.suckClock;
    // Grows before use, so the first pull is 2.03. The limit only stops further growth: a value
    // just under 500 can still end just above it, below 507.5.
    if (state.pull < PULL_LIMIT) state.pull *= PULL_GROWTH;
    if (t < PULL_SECONDS) Pull(state.pull);
    // At 3.25 s three quarters of the triangles are left. Between 4 s and 4.5 s the last fraction
    // stays, then the next block sets 0.
    if (t > BACKDROP_FADE_FROM && t < BACKDROP_FADE_TO) SetBackdropFraction(BACKDROP_FADE_TO - t);
    if (t > BACKDROP_GONE)
    {
        SetBackdropFraction(0.0f);
        // Starts at 4.5 s and is full at about 6 s, when the pull stops.
        FadeIn(state.overlays.black, state.blackClock, step, BLACK_FADE);
    }
    // From 7 s to the hand-over at 16 s the portal's clock gets to about 9 of its 14 s, so the
    // else branch works before 7 s, on the hidden overlay.
    if (t > PORTAL_FROM && state.portalClock < PORTAL_OPEN_SECONDS)
        OpenPortal(state.overlays.portal, state.portalClock, step);
    else SetPortalFrame(state.overlays.portal, PORTAL_LAST_FRAME);
    if (t > SILENCE_FROM)
    {
        if (AudioManager* audio = AudioManager::Instance())
        {
            // New sounds are blocked before the running ones are stopped, and both are repeated
            // each frame.
            audio->noNewSounds = true;
            audio->StopAllSounds(false);
        }
        FadeIn(state.overlays.title, state.titleClock, step, TITLE_FADE);
    }
    // Full at about 15.5 s, so the fade is complete when the switch is asked for.
    if (t > WHITE_FROM) FadeIn(state.overlays.white, state.whiteClock, step, WHITE_FADE);
    if (t > HAND_OVER) ScriptSwitchToLevel(NEXT_LEVEL);
}

void RunRift(RiftState& state, float dt)
{
    const std::string task = CurrentTaskName();
    const float step = Scaled(dt);
    // One event runs per frame, and a clock stands still while another task is current. The launch
    // takes no step, so the time scale does not matter to it.
    if (task == "Reinforcement") LaunchSquadron(state);
    else if (task == "Move_03") StepDestroyer(state, step);
    else if (task == "Event_Fire") StepStationBeam(state, step);
    else if (task == "Event_Suck") StepRift(state, step);
}
} // namespace

std::function<void(float)> SetUpRift()
{
    auto state = std::make_shared<RiftState>();
    state->destroyer = MakeObject("Eater_Destroyer_Rift_Group.json", "Cinematics_Rift_Destroyer");
    state->beam = MakeObject("Enemy_Weapon_BossLaser.json", "Cinematics_Rift_BoomBeam");
    if (C_Mount* mount = ComponentOf<C_Mount>(state->beam))
    {
        mount->target = STATION_OBJECT;
        mount->rotationOffset.x = -90.0f;
    }
    state->overlays = MakeOverlays();
    // A ship that could not be made still adds its index of -1, so the others keep their places in
    // the formation.
    for (const char* name : ACTOR_NAMES) state->actors.push_back(MakeObject("ActorBirdo.json", name));
    if (C_Mesh* station = NamedComponent<C_Mesh>(STATION_OBJECT)) station->PlayAnimation("Activate", 1.0f, true, false);
    // The lambda owns the state through the shared pointer: it lives until the last copy of the
    // returned function is gone.
    return [state](float dt) { RunRift(*state, dt); };
}
} // namespace level_script
