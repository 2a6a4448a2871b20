// Flight control of the ship: every step of the frame that flies the ship.
//
// [SECTION] Includes and constants
// [SECTION] Children and fields reached through helpers
// [SECTION] Arrival
// [SECTION] Engine effects
// [SECTION] Keyboard and mouse flight
// [SECTION] Gamepad flight
// [SECTION] Boost and engine animations
// [SECTION] Turning, U-turn and the developer chord
// [SECTION] After the flight: scale, double, speed limit

// [SECTION] Includes and constants

#include "ship/ShipFlight.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/LevelNames.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "core/Window.h"
#include "graphics/C_Camera.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "physics/C_RigidBody.h"
#include "platform/PlatformTypes.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character_local.h"

using namespace character;

namespace
{
// Thrust and turning.
constexpr float TURN_RATE_SCALE = 0.01f;    // vertSpeed and horizontalSpeed are per 100 pixels
constexpr float BOOST_MOUSE_TURN = 0.1f;    // The mouse turns at a tenth while Space is held
constexpr float BOOST_STICK_TURN = 0.5f;    // The stick turns at half while boosting
constexpr float PITCH_LIMIT = 0.99f;        // Largest |y| of the nose: never straight up or down
constexpr float STICK_RATE_GAIN = 4.0f;     // Stick rate build-up per second at full deflection
constexpr float STICK_RATE_MIN = 0.75f;     // A turning stick never gives a slower rate than this
constexpr float STICK_RATE_MAX = 5.0f;      // Nor a faster one
constexpr float BOOST_SHAKE = 4.0f;         // Chase camera shake while the boost is held
constexpr float SHORT_BOOST_SECONDS = 1.5f; // A boost released sooner ends with "BoostStop"

// U-turn: 40 updates of 4.5 degrees, whatever the frame time, with a loose chase camera that
// tightens again step by step afterwards.
constexpr float U_TURN_STEP = 4.5f;       // Degrees per update
constexpr float U_TURN_TOTAL = 180.0f;    // Degrees
constexpr float U_TURN_EASE_POS = 8.0f;   // Camera easePos during the turn
constexpr float U_TURN_EASE_ROT = 5.5f;   // Camera easeRotation during the turn
constexpr float RESTORE_POS_STEP = 0.1f;  // easePos regained per update after the turn
constexpr float RESTORE_ROT_STEP = 0.05f; // easeRotation regained per update

// Developer chord Ctrl+Shift+Z: a jump along the nose, with the models' shader offset kicked
// so that the arrival's settling shows the jump.
constexpr float DEVELOPER_JUMP = 25000.0f;   // Units
constexpr float DEVELOPER_OFFSET = 10000.0f; // Shader "offset" of the models after the jump

// Per-update easings (per frame by design, not per second).
constexpr float SCALE_RESTORE_DIVISOR = 1.5f; // Two thirds of the way back to scale 1 each update
constexpr float NAV_RING_TURN_DIVISOR = 30.0f;
constexpr float NAV_RING_SCALE_DIVISOR = 50.0f;
const Vec3 NAV_RING_ROTATION(100.0f, 0.0f, 0.0f);
const Vec3 NAV_RING_SCALE(500.0f, 500.0f, 500.0f);

// Emitters.
constexpr float THRUSTER_MIN_LIFE = 0.2f;            // Seconds, thrusters and strafe jets on
constexpr float THRUSTER_MAX_LIFE = 0.3f;            // Seconds
constexpr float THRUSTER_FADE = 0.95f;               // Lifetimes kept per update while fading
constexpr float THRUSTER_STOP_LIFE = 0.1f;           // A fading emitter stops below this shortest life
constexpr float BRAKE_BURST_SCALE = 3000.0f / 17.6f; // Burst end scale per unit of moveSpeed
const Vec3 STRAFE_UP_OFFSETS[2] = {Vec3(-50.0f, -60.0f, 0.0f), Vec3(50.0f, -60.0f, 0.0f)};
const Vec3 STRAFE_DOWN_OFFSETS[2] = {Vec3(-50.0f, 60.0f, 0.0f), Vec3(50.0f, 60.0f, 0.0f)};

const char* const THRUSTER_OBJECTS[] = {"Character_Model_Thruster", "Character_Model_Thruster_S1",
                                        "Character_Model_Thruster_S2"};
const char* const STRAFE_OBJECTS[] = {"Character_Model_Strafe_1", "Character_Model_Strafe_2"};
constexpr const char* BRAKE_EMITTER_OBJECT = "Character_EmitterBrake";
constexpr const char* ENGINE_LOOP_OBJECT = "CharacterEngineLoop";
constexpr const char* IDLE_ENGINE_OBJECT = "IdleEngine";

// Engine model animations.
constexpr const char* ANIM_IDLE = "Idle";
constexpr const char* ANIM_BOOST_OPEN = "Boost_O";
constexpr const char* ANIM_BOOST_CLOSE = "Boost_C";
constexpr const char* ANIM_BRAKE = "Brake";
constexpr const char* ANIM_UP_OPEN = "StrafeUp_O";
constexpr const char* ANIM_UP_CLOSE = "StrafeUp_C";
constexpr const char* ANIM_DOWN_OPEN = "StrafeDown_O";
constexpr const char* ANIM_DOWN_CLOSE = "StrafeDown_C";

// Strafe jet particle speeds (distance per 1/60 s), pointing away from the strafe.
constexpr float JET_START_SPEED_MIN = 12.0f;
constexpr float JET_START_SPEED_MAX = 15.0f;
constexpr float JET_END_SPEED_MIN = 6.0f;
constexpr float JET_END_SPEED_MAX = 10.0f;

// Arrival.
constexpr float ARRIVAL_DURATION = 3.0f;      // Scaled seconds from the fly-in to arrivalDone
constexpr float FLY_IN_SECONDS = 3.0f;        // Seconds of the fly-in, before the HUD phase
constexpr float MODEL_FLY_IN_SECONDS = 2.8f;  // The models' ease
constexpr float CAMERA_FLY_IN_SECONDS = 2.9f; // The camera's offsets and field of view
constexpr float HUD_PHASE = 1.0f;             // Seconds the HUD takes to come up
constexpr float LONG_HUD_PHASE = 2.9f;        // ... in race and menu levels
constexpr float FLY_IN_FOV_START = 120.0f;    // Degrees
constexpr float FLY_IN_FOV_END = 60.0f;
constexpr float MODEL_SETTLE_RATE = 6.0f;          // Fraction per second the mount offsets shrink by
constexpr float SHADER_OFFSET_SETTLE_RATE = 20.0f; // ... and the shader offsets
constexpr float CROSSHAIR_FADE_SECONDS = 1.0f;
const Vec3 MODEL_FLY_IN_START(0.0f, 0.0f, -250000.0f); // Far behind the ship
const Vec3 CAMERA_FLY_IN_START(0.0f, 100.0f, -250000.0f);
const Vec3 CAMERA_LOOK_START(0.0f, 10.0f, 0.0f);

// [SECTION] Children and fields reached through helpers

// A one-shot request on a sound: the event, played-once cleared, play set.
void RequestSound(C_Sound* sound, const char* event)
{
    if (!sound) return;
    sound->audioName = event;
    sound->playedOnce = false;
    sound->play = true;
}

const InputManager& Input() { return *InputManager::Instance(); }

bool Held(int key) { return Input().IsDown(key); }
bool Pressed(int key) { return Input().IsPressed(key); }
// Released this step; like Pressed, a state frozen by the input lock is not a new release.
bool Released(int key)
{
    const InputManager& input = Input();
    return !input.inputLocked && input.keys[key] == KEY_RELEASED;
}
bool PadHeld(int slot) { return Input().padButtons[slot] == KEY_PRESSED || Input().padButtons[slot] == KEY_HELD; }

// Lowers value by step towards its floor; true once it has reached it.
bool StepDownTo(float& value, float floor, float step)
{
    value -= step;
    if (value > floor) return false;
    value = floor;
    return true;
}

// A stick value with the dead zone taken off: 0 inside it, the rest moved towards 0.
float StickBeyondDeadZone(float value, float deadZone)
{
    return value > 0.0f ? std::max(value - deadZone, 0.0f) : std::min(value + deadZone, 0.0f);
}

// A turning stick's rate between STICK_RATE_MIN and STICK_RATE_MAX in magnitude; 0 stays 0.
float HoldStickRate(float rate)
{
    if (rate > 0.0f) return std::clamp(rate, STICK_RATE_MIN, STICK_RATE_MAX);
    if (rate < 0.0f) return std::clamp(rate, -STICK_RATE_MAX, -STICK_RATE_MIN);
    return 0.0f;
}

// The primary screen's centre in screen pixels, read every time so a changed display follows.
void ScreenCentre(float& x, float& y)
{
    int width = 0, height = 0;
    if (const Window* window = Window::Instance()) window->ScreenSize(width, height);
    x = static_cast<float>(width / 2);
    y = static_cast<float>(height / 2);
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

void Play(C_Mesh& mesh, const char* animation, bool loop = false) { mesh.PlayAnimation(animation, 1.0f, loop, false); }

// The engine model's mesh in use, or null.
C_Mesh* EngineMesh(const ShipFlightObjects& ship) { return ComponentOf<C_Mesh>(ship.engine); }

// Starts an emitter with the lives of a burning thruster.
void BurnEmitter(C_Particle& emitter)
{
    emitter.bSpawning = true;
    emitter.minDuration = THRUSTER_MIN_LIFE;
    emitter.maxDuration = THRUSTER_MAX_LIFE;
}
} // namespace

// [SECTION] Arrival

// The models and the chase camera where the fly-in's eases have them at the sequence clock.
void ShipFlight::PlaceFlyIn(const ShipFlightObjects& ship, const ShipSequenceClocks& clocks)
{
    const Vec3 offset =
        EaseVec3(EaseType::QuadOut, MODEL_FLY_IN_START, Vec3(), clocks.sequenceTime, MODEL_FLY_IN_SECONDS);
    for (const int model : ship.models)
    {
        if (C_Mount* mount = ComponentOf<C_Mount>(model)) mount->positionOffset = offset;
    }
    if (C_Camera* camera = ComponentOf<C_Camera>(ship.camera))
        camera->fov =
            EaseValue(EaseType::QuadOut, FLY_IN_FOV_START, FLY_IN_FOV_END, clocks.sequenceTime, CAMERA_FLY_IN_SECONDS);
    if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(ship.camera))
    {
        follow->currentPositionOffset = EaseVec3(EaseType::QuadOut, CAMERA_FLY_IN_START, follow->positionOffset1,
                                                 clocks.sequenceTime, CAMERA_FLY_IN_SECONDS);
        follow->currentLookatOffset = EaseVec3(EaseType::QuadOut, CAMERA_LOOK_START, follow->lookatOffset1,
                                               clocks.sequenceTime, CAMERA_FLY_IN_SECONDS);
    }
}

FlyInPhase ShipFlight::UpdateFlyIn(const ShipFlightObjects& ship, ShipSequenceClocks& clocks, bool& controlEnabled,
                                   float dt)
{
    clocks.whiteFadeTime += dt;
    if (C_UI* white = ComponentOf<C_UI>(ship.whiteScreen))
        white->alpha = std::clamp(1.0f - clocks.whiteFadeTime, 0.0f, 1.0f);
    // The frame that ends the fly-in places it too: on a slow machine that frame can jump from
    // short of the eases' ends to past the fly-in, which would leave the camera far behind.
    const bool flyingIn = clocks.sequenceTime < FLY_IN_SECONDS;
    clocks.sequenceTime += dt;
    if (flyingIn) PlaceFlyIn(ship, clocks);
    if (clocks.sequenceTime < FLY_IN_SECONDS)
    {
        if (C_Sound* loop = NamedComponent<C_Sound>("CharacterEngineLoop"))
        {
            loop->audioName = "BoostRepeat";
            loop->loop = true;
            loop->play = true;
        }
        return FlyInPhase::FLYING_IN;
    }
    clocks.phaseTime += dt;
    const std::string level = RunState::LevelFile();
    const bool longPhase = level.find("Race") != std::string::npos || level.find("Menu") != std::string::npos;
    if (clocks.phaseTime < (longPhase ? LONG_HUD_PHASE : HUD_PHASE))
    {
        ShowArrivalHud(ship, clocks);
        return FlyInPhase::HUD_COMING;
    }
    EndArrival(ship, clocks, controlEnabled);
    return FlyInPhase::ARRIVED;
}

void ShipFlight::ShowArrivalHud(const ShipFlightObjects& ship, const ShipSequenceClocks& clocks)
{
    if (RunState::LevelFile().find("Race") != std::string::npos)
        RequestSound(NamedComponent<C_Sound>("SFXObject1"), "RaceStart");
    SetMenuModelFraction(clocks.phaseTime * clocks.phaseTime * clocks.phaseTime);
    if (C_UI* crosshair = ComponentOf<C_UI>(ship.crosshair))
        crosshair->alpha = EaseValue(EaseType::BounceOut, 0.0f, 1.0f, clocks.phaseTime, CROSSHAIR_FADE_SECONDS);
    if (C_Sound* sound = ComponentOf<C_Sound>(ship.ship)) sound->play = false;
}

void ShipFlight::EndArrival(const ShipFlightObjects& ship, ShipSequenceClocks& clocks, bool& controlEnabled)
{
    SetMenuModelFraction(1.0f);
    arriving = false;
    clocks = ShipSequenceClocks();
    if (C_Sound* loop = NamedComponent<C_Sound>("CharacterEngineLoop")) loop->play = false;
    if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(ship.camera)) follow->fovLocked = false;
    controlEnabled = true;
    CentreCursor();
    if (InputManager* input = InputManager::Instance())
    {
        input->inputLocked = false;
        input->Reset();
    }
}

void ShipFlight::UpdateArrival(const ShipFlightObjects& ship, bool& arrivalStarted, bool& controlEnabled, float dt)
{
    if (!arrivalStarted)
    {
        arrivalTimer -= FrameTimer::TimeScale() * dt;
        if (arrivalTimer <= 0.0f)
        {
            arrivalTimer = ARRIVAL_DURATION;
            arrivalStarted = true;
            RequestSound(ComponentOf<C_Sound>(ship.ship), "FlyIn");
            if (InputManager* input = InputManager::Instance()) input->inputLocked = true;
            controlEnabled = false;
            arriving = true;
            if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(ship.camera)) follow->fovLocked = true;
        }
    }
    if (!arrivalStarted) return;
    // Held within [0, 1] so that a long frame settles the models instead of flinging them.
    const float modelKeep = std::clamp(1.0f - MODEL_SETTLE_RATE * dt, 0.0f, 1.0f);
    const float offsetKeep = std::clamp(1.0f - SHADER_OFFSET_SETTLE_RATE * dt, 0.0f, 1.0f);
    for (const int model : ship.models)
    {
        if (C_Mount* mount = ComponentOf<C_Mount>(model)) mount->positionOffset *= modelKeep;
        if (C_Transform* transform = ComponentOf<C_Transform>(model)) transform->shaderOffset *= offsetKeep;
    }
}

void ShipFlight::UpdateArrivalCountdown(bool arrivalStarted, bool& arrivalDone, float dt)
{
    if (!arrivalStarted || arrivalDone) return;
    arrivalTimer -= FrameTimer::TimeScale() * dt;
    if (arrivalTimer <= 0.0f) arrivalDone = true;
}

// [SECTION] Engine effects

void ShipFlight::UpdateKeyboardEngine(const ShipFlightObjects& ship)
{
    const int engineLoop = Objects()->FindObjectIndex(ENGINE_LOOP_OBJECT);
    C_Sound* loopSound = ComponentOf<C_Sound>(engineLoop);
    if (Held('W'))
    {
        if (loopSound)
        {
            if (AudioManager* audio = AudioManager::Instance()) audio->EndFadeOut(engineLoop);
            loopSound->play = true;
        }
        ThrustersOn(ship);
    }
    else
    {
        ThrustersFading(ship);
    }
    const bool mainMenu = RunState::LevelFile() == MAIN_MENU_LEVEL;
    if (!Held('Q') && !Held('E') && !Held('W') && !mainMenu && loopSound) loopSound->FadeOut();
}

void ShipFlight::ThrustersOn(const ShipFlightObjects& ship)
{
    for (const char* name : THRUSTER_OBJECTS)
    {
        const int object = ship.findObject(name);
        SetActive(object, true);
        if (C_Particle* emitter = ComponentOf<C_Particle>(object)) BurnEmitter(*emitter);
    }
}

void ShipFlight::ThrustersFading(const ShipFlightObjects& ship)
{
    for (const char* name : THRUSTER_OBJECTS)
    {
        C_Particle* emitter = ComponentOf<C_Particle>(ship.findObject(name));
        if (!emitter) continue;
        emitter->minDuration *= THRUSTER_FADE;
        emitter->maxDuration *= THRUSTER_FADE;
        if (emitter->minDuration < THRUSTER_STOP_LIFE) emitter->bSpawning = false;
    }
}

void ShipFlight::UpdateBoostBurst(const ShipFlightObjects& ship)
{
    const bool released = Released(VK_SPACE);
    if (!(Pressed(VK_SPACE) && Held('W')) && !released) return;
    const int object = ship.findObject(BRAKE_EMITTER_OBJECT);
    SetActive(object, true);
    if (C_Particle* emitter = ComponentOf<C_Particle>(object))
    {
        emitter->bSpawning = true;
        const float k = moveSpeed * BRAKE_BURST_SCALE;
        emitter->minScaleEnd = Vec3(k, k, k);
        emitter->maxScaleEnd = Vec3(k, k, k);
        emitter->Initialize();
    }
    if (released) boosting = false;
}

void ShipFlight::UpdateThrusterDirection(const ShipFlightObjects& ship)
{
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (!self) return;
    for (const char* name : THRUSTER_OBJECTS)
    {
        if (C_Particle* emitter = ComponentOf<C_Particle>(ship.findObject(name))) emitter->direction = -self->axisZ;
    }
}

void ShipFlight::UpdateNavRing(const ShipFlightObjects& ship)
{
    if (C_Mount* mount = ComponentOf<C_Mount>(ship.navRing))
        mount->rotationOffset += (NAV_RING_ROTATION - mount->rotationOffset) / NAV_RING_TURN_DIVISOR;
    if (C_Transform* ring = ComponentOf<C_Transform>(ship.navRing))
        ring->scale += (NAV_RING_SCALE - ring->scale) / NAV_RING_SCALE_DIVISOR;
}

// [SECTION] Keyboard and mouse flight

void ShipFlight::UpdateKeyboardFlight(const ShipFlightObjects& ship, bool arrivalDone, float dt, C_RigidBody& body)
{
    float thrust = moveSpeed;
    const float yawRate = vertSpeed * TURN_RATE_SCALE;
    const float pitchRate = horizontalSpeed * TURN_RATE_SCALE;
    UpdateAnimationState(ship, Held(VK_SPACE), Released(VK_SPACE), thrust);
    UpdateModelAnimation(ship, Held('Q'), Held('E'), Held(VK_SPACE));

    float cx = 0.0f, cy = 0.0f;
    ScreenCentre(cx, cy);
    const InputManager& input = Input();
    UpdateMouseLook(ship, (cx - static_cast<float>(input.screenCursorX)) * yawRate * dt,
                    (static_cast<float>(input.screenCursorY) - cy) * pitchRate * dt);

    if (Held('W')) body.AddForceForward(thrust);
    if (Held('A')) body.AddForceLeft(thrust);
    if (Held('S')) body.AddForceBackward(thrust);
    if (Held('D')) body.AddForceRight(thrust);
    if (Held('Q')) body.AddForceUp(thrust);
    if (Held('E')) body.AddForceDown(thrust);

    const int idleEngine = ship.findObject(IDLE_ENGINE_OBJECT);
    if (C_Sound* idle = ComponentOf<C_Sound>(idleEngine))
    {
        if (Held('W')) idle->FadeOut();
        else
        {
            if (AudioManager* audio = AudioManager::Instance()) audio->EndFadeOut(idleEngine);
            idle->play = true;
        }
    }
    UpdateUTurn(ship, arrivalDone);
}

// [SECTION] Gamepad flight

void ShipFlight::UpdatePadFlight(const ShipFlightObjects& ship, bool wheelOpen, float dt, C_RigidBody& body)
{
    const InputManager& input = Input();
    const bool triggered = input.leftTrigger != 0.0f;
    float thrust = triggered ? moveMultiplier * moveSpeed : moveSpeed;
    UpdateAnimationState(ship, triggered, !triggered, thrust);
    const bool up = PadHeld(PAD_LEFT_SHOULDER);
    const bool down = PadHeld(PAD_RIGHT_SHOULDER);
    UpdateModelAnimation(ship, up, down, input.leftTrigger > 0.0f);

    // A full stick gives the full thrust: what lies beyond the dead zone spans 1 - d = d.
    const float d = stickDeadZone;
    const float forward = thrust / d * StickBeyondDeadZone(input.leftStickY, d);
    const float right = thrust / d * StickBeyondDeadZone(input.leftStickX, d);
    if (up) body.AddForceUp(thrust);
    else if (down) body.AddForceDown(thrust);
    body.AddForceForward(forward);
    body.AddForceRight(right);

    C_Sound* loopSound = ComponentOf<C_Sound>(Objects()->FindObjectIndex(ENGINE_LOOP_OBJECT));
    if (forward > 0.0f)
    {
        if (loopSound && !loopSound->play)
        {
            loopSound->loop = true;
            loopSound->play = true;
        }
        ThrustersOn(ship);
    }
    else
    {
        if (loopSound) loopSound->FadeOut();
        ThrustersFading(ship);
    }

    const float yaw = StickBeyondDeadZone(input.rightStickX, d);
    const float pitch = StickBeyondDeadZone(input.rightStickY, d);
    padYawRate = yaw != 0.0f ? HoldStickRate(padYawRate + yaw * STICK_RATE_GAIN * dt) : 0.0f;
    padPitchRate = pitch != 0.0f ? HoldStickRate(padPitchRate + pitch * STICK_RATE_GAIN * dt) : 0.0f;
    boosting = triggered;
    if (!wheelOpen)
    {
        const float h = boosting ? BOOST_STICK_TURN : 1.0f;
        UpdateMouseLook(ship, -padYawRate * dt * h, -padPitchRate * dt * h);
    }
}

// [SECTION] Boost and engine animations

void ShipFlight::UpdateAnimationState(const ShipFlightObjects& ship, bool held, bool released, float& thrust)
{
    C_Mesh* engine = EngineMesh(ship);
    if (held)
    {
        thrust = moveMultiplier * moveSpeed;
        if (C_CameraFollow* camera = ComponentOf<C_CameraFollow>(ship.camera)) camera->shake = BOOST_SHAKE;
        boosting = true;
        if (boostOpened || boostSounded) return;
        if (engine && IsOneOf(engine->animationName, {ANIM_IDLE, ANIM_BRAKE})) Play(*engine, ANIM_BOOST_OPEN);
        if (C_Sound* sound = ComponentOf<C_Sound>(ship.ship))
        {
            sound->audioName = "Boost";
            sound->loop = false;
            sound->playedOnce = false;
            sound->play = true;
        }
        if (C_Sound* engineSound = engine ? ComponentOf<C_Sound>(engine->owner) : nullptr)
        {
            engineSound->playedOnce = false;
            engineSound->play = true;
        }
        boostOpened = boostSounded = true;
    }
    else if (released)
    {
        boosting = false;
        if (!(boostOpened && boostSounded)) return;
        if (engine && IsOneOf(engine->animationName, {ANIM_BOOST_OPEN, ANIM_UP_CLOSE, ANIM_DOWN_CLOSE}))
            Play(*engine, ANIM_BRAKE);
        boostOpened = boostSounded = false;
    }
}

void ShipFlight::UpdateBoostClock(const ShipFlightObjects& ship, float dt)
{
    if (boosting)
    {
        boostTime += dt;
        return;
    }
    if (boostTime == 0.0f) return;
    if (C_Sound* sound = ComponentOf<C_Sound>(ship.ship))
    {
        if (boostTime < SHORT_BOOST_SECONDS)
        {
            sound->Stop();
            sound->audioName = "BoostStop";
            sound->playedOnce = false;
            sound->play = true;
        }
        else
        {
            sound->FadeOut();
        }
        sound->loop = false;
    }
    boostTime = 0.0f;
}

void ShipFlight::UpdateTurnRates()
{
    vertSpeed = baseVertSpeed;
    horizontalSpeed = baseHorizontalSpeed;
    if (!Held(VK_SPACE)) return;
    boosting = true;
    vertSpeed *= BOOST_MOUSE_TURN;
    horizontalSpeed *= BOOST_MOUSE_TURN;
}

void ShipFlight::UpdateModelAnimation(const ShipFlightObjects& ship, bool up, bool down, bool boost)
{
    C_Mesh* engine = EngineMesh(ship);
    const auto is = [&](const char* name) { return engine && engine->animationName == name; };
    const auto finished = [&](const char* name) { return is(name) && engine->animationFinished; };
    // Strafe jets out, on the side away from the strafe.
    const auto openJets = [&](const Vec3* offsets, float sign) {
        for (int i = 0; i < 2; ++i)
        {
            const int jet = ship.findObject(STRAFE_OBJECTS[i]);
            SetActive(jet, true);
            if (C_Mount* mount = ComponentOf<C_Mount>(jet)) mount->positionOffset = offsets[i];
            C_Particle* emitter = ComponentOf<C_Particle>(jet);
            if (!emitter) continue;
            BurnEmitter(*emitter);
            emitter->minVelocityStart = JET_START_SPEED_MIN * sign;
            emitter->maxVelocityStart = JET_START_SPEED_MAX * sign;
            emitter->minVelocityEnd = JET_END_SPEED_MIN * sign;
            emitter->maxVelocityEnd = JET_END_SPEED_MAX * sign;
        }
    };

    if (up == down)
    {
        for (const char* name : STRAFE_OBJECTS)
        {
            if (C_Particle* emitter = ComponentOf<C_Particle>(ship.findObject(name))) emitter->bSpawning = false;
        }
        if (engine && engine->animationFinished && !boost)
        {
            if (is(ANIM_UP_CLOSE) || is(ANIM_DOWN_CLOSE)) Play(*engine, ANIM_BOOST_CLOSE);
            else if (is(ANIM_BOOST_CLOSE) || is(ANIM_BRAKE) || engine->animationName.empty())
                Play(*engine, ANIM_IDLE, true);
        }
    }
    if (up)
    {
        if (engine && !is(ANIM_UP_OPEN)) Play(*engine, ANIM_UP_OPEN);
        if (finished(ANIM_UP_OPEN)) openJets(STRAFE_UP_OFFSETS, -1.0f);
    }
    else if (finished(ANIM_UP_OPEN))
    {
        Play(*engine, ANIM_UP_CLOSE);
    }
    if (down)
    {
        if (engine && !is(ANIM_DOWN_OPEN)) Play(*engine, ANIM_DOWN_OPEN);
        if (finished(ANIM_DOWN_OPEN)) openJets(STRAFE_DOWN_OFFSETS, 1.0f);
    }
    else if (finished(ANIM_DOWN_OPEN))
    {
        Play(*engine, ANIM_DOWN_CLOSE);
    }
}

// [SECTION] Turning, U-turn and the developer chord

void ShipFlight::UpdateMouseLook(const ShipFlightObjects& ship, float yawAngle, float pitchAngle)
{
    C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (!self) return;
    Vec3 side = self->axisX;
    side.Normalize();
    const Mat4 turn = AxisAngleToMatrix(Vec3(0.0f, 1.0f, 0.0f), yawAngle).Multiply(AxisAngleToMatrix(side, pitchAngle));
    Vec3 nose = turn.TransformDirection(self->axisZ);
    nose.Normalize();
    if (nose.y >= -PITCH_LIMIT && nose.y <= PITCH_LIMIT) self->rotation = DirectionToEuler(nose);
}

void ShipFlight::UpdateUTurn(const ShipFlightObjects& ship, bool arrivalDone)
{
    C_CameraFollow* camera = ComponentOf<C_CameraFollow>(ship.camera);
    if (arrivalDone && !uTurnRestoring && (uTurning || Pressed('R')))
    {
        if (!uTurning)
        {
            uTurning = true;
            uTurnAngle = 0.0f;
            if (camera)
            {
                savedEasePos = std::exchange(camera->easePos, U_TURN_EASE_POS);
                savedEaseRotation = std::exchange(camera->easeRotation, U_TURN_EASE_ROT);
            }
        }
        else
        {
            if (C_RigidBody* body = ComponentOf<C_RigidBody>(ship.ship)) body->AddYaw(U_TURN_STEP);
            uTurnAngle += U_TURN_STEP;
            if (uTurnAngle >= U_TURN_TOTAL)
            {
                uTurning = false;
                uTurnRestoring = true;
            }
        }
    }
    if (!uTurnRestoring) return;
    bool posBack = true, rotBack = true;
    if (camera)
    {
        posBack = StepDownTo(camera->easePos, savedEasePos, RESTORE_POS_STEP);
        rotBack = StepDownTo(camera->easeRotation, savedEaseRotation, RESTORE_ROT_STEP);
    }
    if (posBack && rotBack) uTurnRestoring = false;
}

void ShipFlight::UpdateDeveloperChord(const ShipFlightObjects& ship)
{
    if (!(Held(VK_CONTROL) && Held(VK_SHIFT) && Pressed('Z'))) return;
    C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (!self) return;
    Vec3 nose = self->axisZ;
    self->position += nose.Normalize() * DEVELOPER_JUMP;
    for (const int model : ship.models)
    {
        if (C_Transform* t = ComponentOf<C_Transform>(model)) t->shaderOffset = DEVELOPER_OFFSET;
    }
}

// [SECTION] After the flight: scale, double, speed limit

void ShipFlight::UpdateScaleRestore(const ShipFlightObjects& ship)
{
    C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    if (!self) return;
    self->scale += (Vec3(1.0f, 1.0f, 1.0f) - self->scale) / SCALE_RESTORE_DIVISOR;
    for (const int model : ship.models)
    {
        if (C_Transform* t = ComponentOf<C_Transform>(model)) t->scale = self->scale;
    }
}

void ShipFlight::CopyToShadow(const ShipFlightObjects& ship)
{
    // A ship that is the first object has no double; the level lint checks that the object
    // before "Character" is the one meant to follow it.
    if (ship.shadow < 0 || ship.shadow == ship.ship) return;
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    C_Transform* shadow = ComponentOf<C_Transform>(ship.shadow);
    if (!self || !shadow) return;
    shadow->position = self->position;
    shadow->scale = self->scale;
    shadow->rotation = self->rotation;
}

void ShipFlight::LimitSpeed(const ShipFlightObjects& ship) const
{
    C_RigidBody* body = ComponentOf<C_RigidBody>(ship.ship);
    if (!body) return;
    const float speed2 = Dot(body->velocity, body->velocity);
    if (speed2 > maxSpeed * maxSpeed) body->velocity = body->velocity / std::sqrt(speed2) * maxSpeed;
}
