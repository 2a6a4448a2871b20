#include "audio/C_Sound.h"

#include "audio/AudioManager.h"
#include "core/C_Transform.h"
#include "core/GameRandom.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"

namespace
{
constexpr int BOUNDARY_WINDOW_MS = 100; // A boundary counts this long after it passes
constexpr int BOSS_SUSTAIN_MS = 6000;   // After this the boss music may leave its sustain

// The timeline of a reference key; the key -1 names no music (it is also the first
// positional voice's key), so it reads as a timeline at its start.
int ReferenceTimeline(int key)
{
    const AudioManager* audio = AudioManager::Instance();
    return key == -1 || !audio ? 0 : audio->GetTimelinePosition(key);
}

// A period of 0 or less has no boundaries to wait for: it counts as reached.
bool PastBoundary(int t, int period) { return period <= 0 || t % period < BOUNDARY_WINDOW_MS; }
} // namespace

C_Sound::C_Sound(int owner_, int poolIndex_, Json::Value config_, Json::Value prototype_)
    : Component(owner_, poolIndex_, std::move(config_), std::move(prototype_))
{
    // The key always has an instance, so that every query on it is answered.
    if (AudioManager* audio = AudioManager::Instance()) audio->CreateEmptyInstance(owner);
}

void C_Sound::Initialize()
{
    if (config.isNull()) return;
    ReadString(config, "audioName", audioName);
    ReadBool(config, "loop", loop);
    ReadBool(config, "modeSFX", modeSFX);
    ReadBool(config, "play", play);
    ReadBool(config, "forceStop", forceStop);
    ReadBool(config, "diffVari", diffVari);
    ReadInt(config, "numOfVari", numOfVari);
    ReadBool(config, "mute", mute);
}

bool C_Sound::IsPlayerShipAvailable()
{
    ObjectManager* objects = ObjectManager::Instance();
    const GameObject* ship = objects ? objects->FindObject(PLAYER_SHIP_OBJECT) : nullptr;
    return ship && ship->active && !ship->pendingDestroy;
}

bool C_Sound::OwnerIsNamed(const char* name) const
{
    const GameObject* object = Owner();
    return object && object->name == name;
}

void C_Sound::Play(const std::string& name)
{
    if (!name.empty()) audioName = name;
    playedOnce = false;
    play = true;
}

void C_Sound::Stop()
{
    play = false;
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(owner);
}

void C_Sound::FadeOut()
{
    play = false;
    delayedFadeOut = false;
    fadeOutTimer = 0.0f;
    if (AudioManager* audio = AudioManager::Instance()) audio->QueueFadeOut(owner);
}

void C_Sound::FadeIn()
{
    play = true;
    delayedFadeIn = false;
    fadeInTimer = 0.0f;
    if (AudioManager* audio = AudioManager::Instance()) audio->QueueFadeIn(owner);
}

bool C_Sound::IsPlaying() const
{
    const AudioManager* audio = AudioManager::Instance();
    return audio && audio->IsPlaying(owner);
}

void C_Sound::Update(float dt)
{
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    if (modeSFX && !forceOnce && !IsPlayerShipAvailable()) return;
    if (OwnerIsNamed("BackgroundEnd") && !forceOnce)
    {
        ObjectManager* objects = ObjectManager::Instance();
        const GameObject* end = objects ? objects->FindObject("BackgroundMusicEnd") : nullptr;
        const C_Sound* endSound = end ? objects->GetComponentOf<C_Sound>(end->index) : nullptr;
        if (endSound && !endSound->endMusicStarted) return;
    }
    if (delayedFadeIn)
    {
        if (fadeInDelay > fadeInTimer) fadeInTimer += dt;
        else FadeIn();
    }
    if (startOnBoundary)
    {
        const int t = ReferenceTimeline(startReferenceKey);
        if ((t > startPeriod && PastBoundary(t, startPeriod)) || t == 0)
        {
            play = true;
            startOnBoundary = false;
        }
    }
    if (stopOnBoundary && PastBoundary(ReferenceTimeline(stopReferenceKey), stopPeriod))
    {
        FadeOut();
        stopOnBoundary = false;
    }
    if (!play) return;
    // Everything sounding at a level's start rises from silence with the picture.
    const RunState* run = RunState::Instance();
    if (run && run->fadeInActive) FadeIn();
    if (delayedFadeOut)
    {
        if (fadeOutDelay > fadeOutTimer) fadeOutTimer += dt;
        else FadeOut();
    }
    // A pending one-shot whose delay has not run out counts as played without a start.
    if (startDelay != 0.0f && !playedOnce)
    {
        startDelayTimer += dt;
        if (startDelay > startDelayTimer)
        {
            playedOnce = true;
            return;
        }
    }
    if (modeSFX) UpdateEffect();
    else if (!UpdateMusic()) return;
    if (audioName == "BackgroundMusic9Layers" && OwnerIsNamed("BackgroundEnd"))
    {
        // The lose music: the layered piece with only its ninth layer.
        audio->SetParameter(owner, "Layer1", 0.0f);
        audio->SetParameter(owner, "Layer9", 1.0f);
    }
    forceOnce = false;
}

void C_Sound::UpdateEffect()
{
    AudioManager* audio = AudioManager::Instance();
    ObjectManager* objects = ObjectManager::Instance();
    const C_Transform* transform = objects ? objects->GetComponentOf<C_Transform>(owner) : nullptr;
    if (diffVari && numOfVari >= 1)
    {
        const int r = GameRand() % numOfVari;
        savedName = audioName;
        if (r != 0) audioName += std::to_string(r);
    }
    if (loop)
    {
        audio->PlaySfx3D(audioName, owner, transform, false);
    }
    else if (!playedOnce)
    {
        audio->PlaySfx3D(audioName, owner, transform, forceStop);
        startDelayTimer = 0.0f;
        playedOnce = true;
    }
    if (diffVari && numOfVari >= 1) audioName = savedName;
}

bool C_Sound::UpdateMusic()
{
    AudioManager* audio = AudioManager::Instance();
    if (audio->IsPlaying(owner)) return false;
    if (audioName == "BackgroundBoss" && audio->GetTimelinePosition(owner) >= BOSS_SUSTAIN_MS)
    {
        audio->SetParameter(owner, "Once", 1.0f);
    }
    if (loop)
    {
        audio->PlayMusic(audioName, owner);
    }
    else if (!playedOnce)
    {
        if (OwnerIsNamed("BackgroundMusicEnd")) endMusicStarted = true;
        playedOnce = true;
        audio->EndFadeOut(owner);
        audio->PlayMusic(audioName, owner);
    }
    return true;
}
