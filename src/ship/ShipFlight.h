#pragma once
// ShipFlight: the ship's arrival and flight control. The arrival flies the models and the
// camera in and hands over control; then the flight keys, the mouse and the pad's sticks
// thrust and turn the ship, with the boost, the engine model's animations, the thrusters
// and strafe jets, the navigation ring, the U-turn, the developer chord, the scale restore,
// the double and the speed limit.
//
// Per-update factors (thruster fade, nav ring, scale restore, U-turn steps) are per frame by
// design; thrust and turning follow dt. The part holds the flight keys and the flight's own
// state; the ship's children come in through ShipFlightObjects at every call.
#include <array>
#include <functional>
#include <string>

#include "ship/ShipSequenceClocks.h"

class C_RigidBody;

// The objects the flight works on; object indices, -1 for none.
struct ShipFlightObjects
{
    int ship = -1;                                     // The ship's own object
    int camera = -1;                                   // "Character_Camera", the chase camera
    int navRing = -1;                                  // "Character_NavRing"
    int shadow = -1;                                   // The ship's double, the object before it
    int engine = -1;                                   // The engine model in use
    int crosshair = -1;                                // "Character_Crosshair"
    int whiteScreen = -1;                              // "UI_White", the arrival's overlay
    std::array<int, 3> models{};                       // Body, engine and shown weapon
    std::function<int(const std::string&)> findObject; // A level object by name, -1 after a line
};

// Where the fly-in's step has left the arrival, for the ship's HUD.
enum class FlyInPhase
{
    FLYING_IN,  // The models and the camera fly in
    HUD_COMING, // The HUD phase: the ship shows its HUD and the task display
    ARRIVED,    // The arrival is over and the player has control
};

class ShipFlight
{
public:
    static constexpr float ARRIVAL_DELAY = 0.5f; // Scaled seconds of white before the fly-in

    // [Arrival]
    // The arrival's delay while not started (at its end the fly-in starts, the input locks
    // and control goes) and the settling of the models once started.
    void UpdateArrival(const ShipFlightObjects& ship, bool& arrivalStarted, bool& controlEnabled, float dt);
    // Counts the arrival's clock down to arrivalDone.
    void UpdateArrivalCountdown(bool arrivalStarted, bool& arrivalDone, float dt);
    // While arriving: the overlay fades, the models and the camera fly in, then the HUD
    // phase; at its end the player has control.
    FlyInPhase UpdateFlyIn(const ShipFlightObjects& ship, ShipSequenceClocks& clocks, bool& controlEnabled, float dt);

    // [Flight]
    void UpdateKeyboardEngine(const ShipFlightObjects& ship);       // Without a pad: W keeps the loop and thrusters on
    void UpdateBoostClock(const ShipFlightObjects& ship, float dt); // At the boost's end "BoostStop" (short) or a fade
    void UpdateTurnRates();                                         // Mouse rates from the base rates, a tenth on Space
    void UpdateBoostBurst(const ShipFlightObjects& ship);           // The brake burst on Space with W, and on release
    static void UpdateThrusterDirection(const ShipFlightObjects& ship); // Thruster particles against the nose
    static void UpdateNavRing(const ShipFlightObjects& ship);           // The ring eases to its tilt and size
    static void ThrustersOn(const ShipFlightObjects& ship);             // The three thrusters active and spawning
    // Keyboard and mouse flight; the U-turn only once the arrival is done.
    void UpdateKeyboardFlight(const ShipFlightObjects& ship, bool arrivalDone, float dt, C_RigidBody& body);
    // Pad flight; the right stick turns the ship only while the weapon wheel is closed.
    void UpdatePadFlight(const ShipFlightObjects& ship, bool wheelOpen, float dt, C_RigidBody& body);
    static void UpdateDeveloperChord(const ShipFlightObjects& ship); // Ctrl+Shift+Z: 25000 units along the nose
    static void UpdateScaleRestore(const ShipFlightObjects& ship);   // Scale back towards 1, which the models take
    static void CopyToShadow(const ShipFlightObjects& ship);         // The double takes the ship's place; none if none
    void LimitSpeed(const ShipFlightObjects& ship) const;            // The body's speed cut to maxSpeed, direction kept

    float moveSpeed = 8.0f;            // "moveSpeed": thrust per frame of a flight key, fly-out thrust
    float moveMultiplier = 1.8f;       // "moveMultiplier": thrust factor while boosting
    float vertSpeed = 20.0f;           // "vertSpeed": mouse yaw rate, rewritten each frame from the base
    float horizontalSpeed = 20.0f;     // "horizontalSpeed": mouse pitch rate, likewise
    float baseVertSpeed = 20.0f;       // vertSpeed as loaded (PostInitialize)
    float baseHorizontalSpeed = 20.0f; // horizontalSpeed as loaded (PostInitialize)
    float stickDeadZone = 0.5f;        // Dead zone of both pad sticks
    bool uTurning = false;             // A U-turn is running
    float uTurnAngle = 0.0f;           // Degrees turned so far in the U-turn
    bool uTurnRestoring = false;       // The camera easing returns to its pre-turn values
    float savedEasePos = 0.0f;         // Chase camera easePos at the U-turn's start
    float savedEaseRotation = 0.0f;    // Chase camera easeRotation at the U-turn's start
    float maxSpeed = 100000.0f;        // "maxSpeed": length limit of the body's velocity
    float boostTime = 0.0f;            // Seconds the current boost has lasted
    bool boosting = false;             // The boost is held
    float padYawRate = 0.0f;           // Yaw rate built up by the right stick
    float padPitchRate = 0.0f;         // Pitch rate built up by the right stick
    float arrivalTimer = 0.0f;         // Arrival delay and duration clock (seconds, scaled)
    bool arriving = false;             // The arrival fly-in runs

    // The boost step's two flags, set and cleared together. They live in the ship's record,
    // so a boost held across a level switch does not suppress the next level's first opening.
    bool boostOpened = false;  // The engine's opening animation and the boost sound started
    bool boostSounded = false; // The boost sound was requested for the current boost

private:
    static void PlaceFlyIn(const ShipFlightObjects& ship, const ShipSequenceClocks& clocks);
    static void ShowArrivalHud(const ShipFlightObjects& ship, const ShipSequenceClocks& clocks);
    void EndArrival(const ShipFlightObjects& ship, ShipSequenceClocks& clocks, bool& controlEnabled);
    static void ThrustersFading(const ShipFlightObjects& ship); // Lives shrink per frame until spawning stops
    // The boost: while held, thrust becomes moveMultiplier * moveSpeed (written back through
    // thrust) and the first held frame opens the engine and starts "Boost"; a release brakes.
    void UpdateAnimationState(const ShipFlightObjects& ship, bool held, bool released, float& thrust);
    // The engine model's strafe and idle animations and the strafe jets; up and down held.
    static void UpdateModelAnimation(const ShipFlightObjects& ship, bool up, bool down, bool boost);
    // Turns the nose by yawAngle about the world's up and pitchAngle about the ship's side
    // (radians); a nose that would point within asin(0.99) of straight up or down stays.
    static void UpdateMouseLook(const ShipFlightObjects& ship, float yawAngle, float pitchAngle);
    void UpdateUTurn(const ShipFlightObjects& ship,
                     bool arrivalDone); // R: 40 updates of 4.5 degrees, then the easing returns
};
