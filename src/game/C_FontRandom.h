#pragma once
// C_FontRandom: component type 63, key "FontRandom". Types a text into its object's C_Font
// letter by letter over "speed" seconds of scaled time (FrameTimer time scale x dt): each
// letter is appended true when the previous letter's time is over; the newest letter then
// shows random letters, and the one before it too for the first three quarters of a letter
// time, before they settle. The C_Font lays each typed part out on the whole text's line
// breaks, so no word moves while it types. While typing it asks the sound of the "Task_UI"
// object for a looping "Ticking"; in the update that completes the text that turns into
// "Locking".
// Random letters come from GameRand over the 52-letter alphabet. No C_Font: types without
// drawing; no "Task_UI" sound: types silently. Start with an empty text stays idle.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_FontRandom : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_FontRandom;

    void Load() override;
    void Initialize() override; // Finds the sound object "Task_UI"
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override; // Null: nothing of it is saved

    // Begins typing text from nothing.
    void Start(const std::string& newText);

    float speed = 1.0f;       // Seconds for the whole text; "speed"
    std::string shownText;    // What the C_Font shows now
    std::string targetText;   // The text being typed
    int typedCount = 0;       // Letters appended so far
    float letterTime = 0.0f;  // Seconds per letter
    float letterTimer = 0.0f; // Seconds into the current letter
    int soundObject = -1;     // Object whose C_Sound ticks and locks
    bool ticking = false;     // The ticking sound was asked for

private:
    void Type(float step);
    void Settle(int index);
    void Lock();
};
