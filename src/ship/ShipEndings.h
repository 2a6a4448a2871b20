#pragma once
// ShipEndings: the ship's two ways out of a level. The fly-out (a won mission, or a launch
// from the main menu) names the next level and asks for the switch; the death sequence (a
// lost mission) fades the HUD, explodes the ship, whitens the screen while the camera pulls
// away and asks for the reload. All clocks are frame time, not time-scaled.
//
// The part holds the endings' own flags and clocks. The three clocks it shares with the
// arrival, and the ship's children, come in at every call.
#include <array>
#include <functional>
#include <string>

#include "ship/ShipSequenceClocks.h"

// The objects the endings work on; object indices, -1 for none.
struct ShipEndingObjects
{
    static constexpr int SHELLS = 5;
    static constexpr int FADED_HUD = 8;
    int ship = -1;                                     // The ship's own object
    int camera = -1;                                   // "Character_Camera"
    int crosshair = -1;                                // "Character_Crosshair"
    int whiteScreen = -1;                              // "UI_White"
    std::array<int, SHELLS> shells{};                  // The shield shells, put out by the death
    std::array<int, FADED_HUD> fadedHud{};             // Ring, six bars and weapon label, faded by the death
    std::function<int(const std::string&)> findObject; // A level object by name, -1 after a line
};

class ShipEndings
{
public:
    // The won mission's end: the fly-out starts with flyOutForce, the boundary lets the ship
    // go and the input locks.
    void StartVictoryFlyOut(const ShipEndingObjects& ship, float force);
    // The lost mission's end: the display fade starts from 0 whatever ran before (an
    // arrival, an earlier death), the boundary goes, the flames and shells go out and the
    // input locks.
    void StartDeathSequence(const ShipEndingObjects& ship, ShipSequenceClocks& clocks);
    // The death's display fade, then the explosion, the white-out with the camera pulling
    // away, and the reload. The fade's end takes control away. dt unscaled.
    void UpdateDeath(const ShipEndingObjects& ship, ShipSequenceClocks& clocks, bool& controlEnabled, float dt);
    // The fly-out's leaving phase: victoryHangTime seconds of thrust with the crosshair
    // fading; true while it runs, as the thrusters then burn. Its end takes control away.
    bool UpdateLeaving(const ShipEndingObjects& ship, const ShipSequenceClocks& clocks, bool& controlEnabled,
                       float moveSpeed, float dt);
    // The fly-out's fly-away phase: thrust, the engine cut at 2 s, the white-out from 4 s.
    void UpdateFlyAway(const ShipEndingObjects& ship, ShipSequenceClocks& clocks, float moveSpeed, float dt);
    // The level a fly-out from current leads to: the entry after current in LevelList,
    // "MainMenu.json" after the last entry or from any other level; from the main menu,
    // chosen when it is "MainMenu.json" or a LevelList entry, else "MainMenu.json" after a line.
    static std::string NextLevel(const std::string& current, const std::string& chosen);

    // They live in the ship's record, so a level switch in the middle of a fly-out or a
    // death leaves nothing for the next level's ship.
    bool flyOutRequested = false;  // A fly-out has been asked for (the leaving phase runs)
    bool flyingAway = false;       // The fly-away phase of the fly-out runs
    float flyOutForce = 0.0f;      // Thrust of the fly-away phase
    float leavingTime = 0.0f;      // Seconds of the fly-out's leaving phase
    bool engineCut = false;        // The fly-away has cut the engine sounds over to "Boost"
    bool deathFading = false;      // The death sequence's display fade runs
    bool deathExploding = false;   // The death sequence's explosion phase runs
    float deathFadeTime = 0.0f;    // Seconds of the death's display fade
    bool explosionStarted = false; // The death's explosion sound and burst have started

private:
    void FadeDeathDisplay(const ShipEndingObjects& ship, bool& controlEnabled, float dt);
    void UpdateExplosion(const ShipEndingObjects& ship, ShipSequenceClocks& clocks, float dt);
    void StartExplosion(const ShipEndingObjects& ship); // The sound and the ship's burst, once per death
    void CutEngine(const ShipEndingObjects& ship);
    void EndFlyOut(ShipSequenceClocks& clocks); // Clocks back to 0, the next level chosen, the switch requested
};
