/*
 * Types a text with a scramble effect, one letter time after another. Start resets the state, and
 * each Update calls Type while letters are missing, which either scrambles the newest letters or
 * settles them and appends the next. Lock ends the ticking once the text is whole. shownText and
 * typedCount grow together, so typedCount is both the number of letters shown and the index of the
 * next one.
 */
#include "game/C_FontRandom.h"

#include "audio/C_Sound.h"
#include "core/FrameTimer.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_Font.h"

namespace
{
constexpr const char* LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int LETTER_COUNT = 52;
constexpr float SETTLE_FRACTION = 0.75f; // Of a letter time: the letter before the newest settles then
constexpr const char* SOUND_OBJECT = "Task_UI";
constexpr const char* TICK_SOUND = "Ticking";
constexpr const char* LOCK_SOUND = "Locking";

char RandomLetter()
{
    // A value of 0.5 gives index 26, the letter A. The clamp below covers a product that reaches
    // 52, which would read past the last letter.
    const int index = static_cast<int>(GameRand01() * static_cast<float>(LETTER_COUNT));
    return LETTERS[index < LETTER_COUNT ? index : LETTER_COUNT - 1];
}

C_Sound* SoundOf(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    return om ? om->GetComponentOf<C_Sound>(object) : nullptr;
}
} // namespace

void C_FontRandom::Load() { ReadFloat(config, "speed", speed); }

void C_FontRandom::Initialize()
{
    if (ObjectManager* om = ObjectManager::Instance()) soundObject = om->FindObjectIndex(SOUND_OBJECT);
}

Json::Value C_FontRandom::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    return Json::Value();
}

void C_FontRandom::Start(const std::string& newText)
{
    typedCount = 0;
    shownText.clear();
    targetText = newText;
    letterTimer = 0.0f;
    // A speed of 2 seconds and 8 letters give 0.25 seconds each; the empty text is kept away from
    // a division by zero.
    letterTime = newText.empty() ? 0.0f : speed / static_cast<float>(newText.size());
}

void C_FontRandom::Update(float dt)
{
    const float step = FrameTimer::TimeScale() * dt;
    if (shownText.size() < targetText.size()) Type(step);
    // Checked after Type, so the update that appends the last letter also locks. The ticking flag
    // makes this happen once per text.
    if (ticking && shownText.size() >= targetText.size()) Lock();
}

void C_FontRandom::Type(float step)
{
    const int shown = static_cast<int>(shownText.size());
    if (letterTime > letterTimer + step)
    {
        // With 0.25 seconds per letter, the letter before the newest stays random until the timer
        // reaches 0.1875.
        if (shown >= 2)
            shownText[typedCount - 2] =
                letterTimer < SETTLE_FRACTION * letterTime ? RandomLetter() : targetText[typedCount - 2];
        if (shown >= 1) shownText[typedCount - 1] = RandomLetter();
        letterTimer += step;
    }
    else
    {
        // Both may still show random letters, so they are made true before the next one is
        // appended. For the first letters the indices are negative and Settle ignores them.
        Settle(typedCount - 2);
        Settle(typedCount - 1);
        shownText += targetText[typedCount];
        ++typedCount;
        // The excess time is dropped and at most one letter is added per update, so a long frame
        // does not make several letters appear at once.
        letterTimer = 0.0f;
    }
    if (C_Sound* sound = SoundOf(soundObject))
    {
        sound->audioName = TICK_SOUND;
        sound->loop = true;
        sound->play = true;
    }
    ticking = true;
    ObjectManager* om = ObjectManager::Instance();
    if (C_Font* font = om ? om->GetComponentOf<C_Font>(owner) : nullptr) font->SetTypedText(shownText, targetText);
}

void C_FontRandom::Settle(int index)
{
    if (index >= 0 && index < static_cast<int>(shownText.size())) shownText[index] = targetText[index];
}

void C_FontRandom::Lock()
{
    if (C_Sound* sound = SoundOf(soundObject))
    {
        // The loop flag goes first, so the locking sound is not left with the ticking's repeat.
        sound->loop = false;
        sound->Stop();
        sound->Play(LOCK_SOUND);
    }
    ticking = false;
}
