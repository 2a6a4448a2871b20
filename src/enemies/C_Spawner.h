#pragma once
// C_Spawner: component type 78, key "Spawner". A stock of "count" objects made from the
// prefab "json" + ".json" while the level loads, each named the spawner's name, json, a blank
// and its number, and kept inactive; Spawn releases free (inactive) ones. The stock and the
// portal's groups are loaded and started as they are made, with whatever their own Load
// makes, whether the level's pass is running or not (the spawners' pass is the last, so
// nothing after it would load them): every stocked object is ready before the level starts.
// - "count" is bounded to a whole 0..MAX_STOCK with one line saying what was kept (negative,
//   fractional, huge and non-finite values alike); a string keeps the default.
// - "json" and "spawnMesh" go through the asset-name check: a refused name prints the
//   loader's "not found" line and nothing is read (no stock, or no spawn model); a missing
//   prefab is the same one line and no stock.
// - A portal spawner (its own C_Mesh shows "Portal.fbx"): Trigger shows the portal
//   particles, starts its sound and "Open"; in the first update after "Open" has finished it
//   releases count objects, each with a flash and its C_BaseAI's push, and plays "Open"
//   backwards at half speed; when that has finished the portal hides and the fade plays.
//   Any other spawner's Trigger releases count at once. Only a portal makes its particle
//   groups (one portal, count flashes and one fade), as only a portal shows them.
// - The flash emitters are scaled by "flareOffset" at every Initialize, relative to the
//   emitters as they were made, so every start and restart gives the same flash.
// - Once none of its objects is active, the spawner object switches itself off, unless
//   alwaysActive or an opening is pending. Nothing moves while the game is paused.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "enemies/EmitterScale.h"

class C_Spawner : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Spawner;
    static constexpr int MAX_STOCK = 1024;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void Unload() override { spawnObjects.clear(); }

    // Starts the spawner; the caller has set its object active first.
    void Trigger();
    // Walks the stock in order and releases each inactive object: its group members with a
    // transform are placed first, then the object (sound stopped and cleared, activated, its
    // components initialised again, then put at the spawner's position + spawnOffset, or at a
    // random vertex of the spawn model with retries while the spot is occupied); stops after
    // n (n <= 0 releases every free one), or when the spawn model's points are used up.
    // Answers the released objects in that order. On a portal it starts the closing.
    std::vector<int> Spawn(int n);

    int count = 10;                              // "count": objects in stock
    std::string json;                            // "json": prefab file name without ".json"
    std::string spawnMesh;                       // "spawnMesh": model whose vertices are spawn points
    Vec3 spawnOffset;                            // "spawnOffset": from the spawner's position
    std::vector<int> spawnObjects;               // The stocked objects in creation order; active ones are out
    bool alwaysActive = false;                   // "alwaysActive": never switches itself off
    std::vector<int> portalEmitters;             // Members of the portal particle group
    std::vector<std::vector<int>> flashEmitters; // count lists: flash i goes with the i-th release
    std::vector<int> fadeEmitters;               // Members of the fade particle group
    int spawnModel = -1;                         // spawnMesh in the renderer's table; -1 for none
    bool openPending = false;                    // Opening; the release waits for "Open" to end
    bool fadePending = false;                    // Closing; the fade waits for the reverse to end
    int flareOffset = 1;                         // "flareOffset": factor on the flash particles
    EmitterScale flashScale;                     // The flashes as they were made

private:
    void ReadSettings();
    void MakeStock(const std::string& prefix);
    void MakeEmitters();
    bool IsPortal() const;
    // Places one object; with the spawn model's spots used up it goes inactive again.
    void Place(int object, int& tries, const std::vector<Vec3>& points);
    void FlashReleased(const std::vector<int>& released);
    void StartClosing();
};
