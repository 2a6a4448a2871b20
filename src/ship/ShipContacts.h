#pragma once
// ShipContacts: the ship's contact step. Each frame it turns the contacts the ship's collider
// recorded into lit shield shells, sparks, shield and impact sounds, contact damage and the
// pad's rumble; it flashes the shells once the shield is full again after it was low, and
// steps the red damage overlay.
//
// The part holds only the step's own state. The ship's children and the ship's object come
// in through ShipContactObjects at every call; nothing is kept between calls but indices.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/MathTypes.h"

// The objects the contact step works on, gathered by the ship for each call. Object
// indices, -1 for none; every step skips what is missing.
struct ShipContactObjects
{
    static constexpr int SHELLS = 5;
    int ship = -1;                                     // The ship's own object
    std::array<int, SHELLS> shells{};                  // Shell 0 "Character_Shield", 1-4 its copies
    int shieldLight = -1;                              // "Character_LightShield"
    int damageFeedback = -1;                           // "UI_DamageFeedback"
    const std::vector<std::vector<int>>& sparkGroups;  // Spark emitters, group k with shell k
    std::function<int(const std::string&)> findObject; // A level object by name, -1 after a line
};

class ShipContacts
{
public:
    static constexpr int SHIELD_SHELLS = ShipContactObjects::SHELLS;
    static constexpr int SCRAPE_LOOP_COUNT = 3; // "ScrapeMetal", "ScrapeLinear", "ScrapeWeird"

    // Once the shield has been below 50 and is full again, the five shells light up in turn
    // and go dark in the same order; runs before the flight.
    void FlashShieldFull(const ShipContactObjects& ship, float dt);
    // Turns the contacts the collider recorded last frame into shells, sparks, sounds and
    // pendingHitDamage (at most five per frame), then steps the red overlay. The drone swarm
    // costs 0.5 per frame besides. A frame without contacts lets the scrape loops fade out.
    void PlayScrapeSounds(const ShipContactObjects& ship);
    // Applies pendingHitDamage at 0.1 each, runs the pad's rumble, fades the shield light and
    // shells and empties every collider's contacts (the physics' clearing).
    void UpdateRumble(const ShipContactObjects& ship, float dt);
    void UpdateDamageFeedback(int overlay); // +0.2 alpha per frame with a hit, -0.01 without

    int pendingHitDamage = 0;        // Damage gathered from contacts this frame
    int shieldHitCount = 0;          // Shield shells used by contacts this frame
    std::vector<int> scrapeList;     // One entry per impact bang since the last contact-free frame
    bool damageFlash = false;        // A hit asks for the damage-feedback flash
    bool rumbling = false;           // Pad rumble after a hit runs
    float rumbleDuration = 0.25f;    // Seconds of that rumble
    float rumbleTime = 0.0f;         // Seconds it has run
    bool shieldFullFlashDone = true; // A shield-full flash lit since the shield was below 50
    float shieldFlashTimes[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // Shield-full flash clock per shell

    // The step's flags live in the ship's record, so none of them outlasts its level.
    bool bangQuickStart = false;      // A contact-free frame passed: the next bang sounds at once
    bool shieldFlashLighting = false; // The shield-full flash lights the shells
    bool shieldFlashDimming = false;  // ... then darkens them
    bool scrapeObjectsFound = false;  // scrapeObjects was looked up
    int scrapeObjects[SCRAPE_LOOP_COUNT] = {-1, -1, -1};

private:
    void LightShieldFlash(const ShipContactObjects& ship, float dt);
    void DimShieldFlash(const ShipContactObjects& ship, float dt);
    void EndScraping(const ShipContactObjects& ship);
    // The scrape loop's object (found once per level), -1 when missing.
    int ScrapeObject(const ShipContactObjects& ship, int i);
    void ShowContact(const ShipContactObjects& ship, int state, const Vec3& point);
    void PlayContactSound(const ShipContactObjects& ship, int shell, int state);
    void Scrape(const ShipContactObjects& ship, int shell);
    void ThrowSparks(const ShipContactObjects& ship, int k, const Vec3& point);
    void FadeShells(const ShipContactObjects& ship, float dt);
};
