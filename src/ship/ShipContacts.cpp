// The ship's contact step: collision damage, the shield shells, scrapes, the shield-full
// flash and the pad's rumble. Every object comes from the ShipContactObjects of the call.
#include <algorithm>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "combat/C_Shield.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/InputManager.h"
#include "core/MathHelpers.h"
#include "graphics/C_LightPoint.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "physics/C_Collider.h"
#include "physics/CollisionManager.h"
#include "ship/C_Character_local.h"
#include "ship/ShipContacts.h"

using namespace character;

namespace
{
constexpr float CONTACT_DAMAGE = 0.1f; // Health per contact per frame
constexpr float FLOCK_DAMAGE = 0.5f;   // Extra health per frame touching the drone swarm
constexpr const char* DRONE_FLOCK = "Eater_Instance_Drone Flock";
constexpr float HIT_LIGHT_C1 = 0.001f;      // Shield light's linear attenuation on a hit (bright)
constexpr float LIGHT_C1_STEP = 0.0005f;    // Per frame back towards dark
constexpr float LIGHT_C1_DARK = 1.0f;       // The light's attenuation at rest
constexpr float SHELL_FADE = 2.0f;          // Shell alpha per second after a hit
constexpr float SPARK_ALPHA = 0.8f;         // A shell fainter than this stops its sparks
constexpr float FEEDBACK_RISE = 0.2f;       // Overlay alpha per frame with a hit
constexpr float FEEDBACK_FALL = 0.01f;      // Overlay alpha per frame without one
constexpr int RUMBLE_MOTOR = 16383;         // Both motors at a quarter of full speed
constexpr int SHIELD_VARIATIONS = 3;        // "EnergyShield" variations
constexpr int BANG_VARIATIONS = 18;         // "Bang" variations
constexpr float BANG_DELAY = 1.5f;          // Seconds a bang waits while scraping builds up
constexpr float BANG_QUICK_CLOCK = 1.499f;  // The first bang after a clear frame sounds at once
constexpr int SCRAPE_BANGS = 200;           // Bangs without a clear frame before the loops start
constexpr int SCRAPE_ENTRY = 2;             // What each bang adds to the scrape list
constexpr int SCRAPE_BANG_PERIOD_MS = 2500; // The loops' bangs fall on this period of their timeline
constexpr int SCRAPE_BANG_WINDOW_MS = 100;  // ... within this window after a boundary
constexpr float SHIELD_REARM = 50.0f;       // A shield below this re-arms the shield-full flash
constexpr float SHIELD_FULL = 100.0f;       // The flash starts at this shield
constexpr float FLASH_LENGTH = 0.15f;       // Seconds of each phase, counted on the last shell
constexpr float FLASH_DELAYS[ShipContacts::SHIELD_SHELLS] = {0.0f, 0.025f, 0.05f, 0.1f, 0.125f}; // Seconds per shell
const Vec3 FLASH_FACINGS[ShipContacts::SHIELD_SHELLS] = {{0, -90, 0}, {0, 0, 90}, {0, 90, 0}, {90, 0, 0}, {-90, 0, 0}};

struct ScrapeLoop
{
    const char* name;
    float fadeDelay; // Seconds the loop keeps sounding once contact ends
};
constexpr ScrapeLoop SCRAPE_LOOPS[ShipContacts::SCRAPE_LOOP_COUNT] = {
    {"ScrapeMetal", 0.4f}, {"ScrapeLinear", 1.0f}, {"ScrapeWeird", 2.0f}};

// Asks a one-shot of a variation of name; it starts at the sound's next update.
void PlayVariation(C_Sound& sound, const char* name, int variations, float delay, bool restart)
{
    sound.audioName = name;
    sound.diffVari = true;
    sound.numOfVari = variations;
    sound.startDelay = delay;
    sound.forceStop = restart;
    sound.Play();
}
float ShieldPoints(int ship)
{
    const C_Shield* shield = ComponentOf<C_Shield>(ship);
    return shield ? shield->shieldPoint : 0.0f;
}

void TakeContactDamage(int ship, float amount)
{
    if (C_UnitVital* vital = ComponentOf<C_UnitVital>(ship)) vital->TakeDamage(amount, Vec3());
}
} // namespace

// [SECTION] Shield-full flash

void ShipContacts::FlashShieldFull(const ShipContactObjects& ship, float dt)
{
    const float shield = ShieldPoints(ship.ship);
    if (shield < SHIELD_REARM) shieldFullFlashDone = false;
    if (!shieldFlashLighting && !shieldFlashDimming && !shieldFullFlashDone && shield >= SHIELD_FULL)
    {
        shieldFlashLighting = true;
    }
    if (shieldFlashLighting) LightShieldFlash(ship, dt);
    if (shieldFlashDimming) DimShieldFlash(ship, dt);
}

void ShipContacts::LightShieldFlash(const ShipContactObjects& ship, float dt)
{
    for (int i = 0; i < SHIELD_SHELLS; ++i)
    {
        if (shieldFlashTimes[i] > FLASH_DELAYS[i])
        {
            if (C_MeshAlpha* shell = ComponentOf<C_MeshAlpha>(ship.shells[i]))
            {
                shell->alpha = 1.0f;
                shell->color = Vec3(1.0f, 1.0f, 1.0f);
            }
            if (C_Transform* t = ComponentOf<C_Transform>(ship.shells[i]))
                t->rotation = DirectionToEuler(FLASH_FACINGS[i]);
        }
        shieldFlashTimes[i] += dt;
    }
    if (shieldFlashTimes[SHIELD_SHELLS - 1] <= FLASH_LENGTH) return;
    shieldFullFlashDone = true;
    shieldFlashLighting = false;
    shieldFlashDimming = true;
    std::fill(std::begin(shieldFlashTimes), std::end(shieldFlashTimes), 0.0f);
}

void ShipContacts::DimShieldFlash(const ShipContactObjects& ship, float dt)
{
    for (int i = 0; i < SHIELD_SHELLS; ++i)
    {
        if (shieldFlashTimes[i] > FLASH_DELAYS[i])
        {
            if (C_MeshAlpha* shell = ComponentOf<C_MeshAlpha>(ship.shells[i])) shell->alpha = 0.0f;
        }
        shieldFlashTimes[i] += dt;
    }
    if (shieldFlashTimes[SHIELD_SHELLS - 1] <= FLASH_LENGTH) return;
    shieldFlashDimming = false;
    std::fill(std::begin(shieldFlashTimes), std::end(shieldFlashTimes), 0.0f);
}

// [SECTION] Contact step

void ShipContacts::PlayScrapeSounds(const ShipContactObjects& ship)
{
    shieldHitCount = 0;
    pendingHitDamage = 0;
    const C_Collider* collider = ComponentOf<C_Collider>(ship.ship);
    if (!collider || collider->contacts.empty()) EndScraping(ship);
    if (collider)
    {
        // A hit damages the ship, which may change its collider's map: walk a copy.
        const ContactMap contacts = collider->contacts;
        for (const auto& [other, list] : contacts)
        {
            const GameObject* partner = Objects()->GetObject(other);
            if (partner && partner->name == DRONE_FLOCK) TakeContactDamage(ship.ship, FLOCK_DAMAGE);
            for (const ColliderContact& contact : list)
            {
                if (shieldHitCount >= SHIELD_SHELLS) break;
                ShowContact(ship, contact.state, contact.vector);
            }
        }
    }
    UpdateDamageFeedback(ship.damageFeedback);
}

void ShipContacts::EndScraping(const ShipContactObjects& ship)
{
    for (int i = 0; i < SCRAPE_LOOP_COUNT; ++i)
    {
        if (C_Sound* loop = ComponentOf<C_Sound>(ScrapeObject(ship, i)))
        {
            loop->delayedFadeOut = true;
            loop->fadeOutDelay = SCRAPE_LOOPS[i].fadeDelay;
        }
    }
    bangQuickStart = true;
    scrapeList.clear();
}

int ShipContacts::ScrapeObject(const ShipContactObjects& ship, int i)
{
    if (!scrapeObjectsFound)
    {
        for (int k = 0; k < SCRAPE_LOOP_COUNT; ++k) scrapeObjects[k] = ship.findObject(SCRAPE_LOOPS[k].name);
        scrapeObjectsFound = true;
    }
    return scrapeObjects[i];
}

void ShipContacts::ShowContact(const ShipContactObjects& ship, int state, const Vec3& point)
{
    const int k = shieldHitCount;
    const int shell = ship.shells[k];
    if (C_LightPoint* light = ComponentOf<C_LightPoint>(ship.shieldLight)) light->c1 = HIT_LIGHT_C1;
    if (C_MeshAlpha* alpha = ComponentOf<C_MeshAlpha>(shell))
    {
        const float s = ShieldPoints(ship.ship) / 100.0f;
        alpha->alpha = 1.0f;
        alpha->color = Vec3(1.0f, s, s);
    }
    if (C_Transform* t = ComponentOf<C_Transform>(shell)) t->rotation = DirectionToEuler(-point);
    PlayContactSound(ship, shell, state);
    ThrowSparks(ship, k, point);
    ++shieldHitCount;
    ++pendingHitDamage;
    damageFlash = true;
}

void ShipContacts::PlayContactSound(const ShipContactObjects& ship, int shell, int state)
{
    C_Sound* sound = ComponentOf<C_Sound>(shell);
    if (state == CONTACT_HIT)
    {
        if (sound) PlayVariation(*sound, "EnergyShield", SHIELD_VARIATIONS, 0.0f, false);
        return;
    }
    if (static_cast<int>(scrapeList.size()) >= SCRAPE_BANGS)
    {
        Scrape(ship, shell);
        return;
    }
    if (sound) PlayVariation(*sound, "Bang", BANG_VARIATIONS, BANG_DELAY, true);
    if (bangQuickStart)
    {
        if (sound) sound->startDelayTimer = BANG_QUICK_CLOCK;
        bangQuickStart = false;
    }
    scrapeList.push_back(SCRAPE_ENTRY);
}

void ShipContacts::Scrape(const ShipContactObjects& ship, int shell)
{
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    for (int i = 0; i < SCRAPE_LOOP_COUNT; ++i)
    {
        const int loop = ScrapeObject(ship, i);
        if (C_Sound* sound = ComponentOf<C_Sound>(loop)) sound->Play();
        C_Transform* at = ComponentOf<C_Transform>(loop);
        if (at && self) at->position = self->position;
    }
    // The bangs follow the metal loop's beat, so there is none until that loop sounds.
    const AudioManager* audio = AudioManager::Instance();
    const int metal = ScrapeObject(ship, 0);
    if (!audio || metal < 0 || !audio->IsPlaying(metal)) return;
    C_Sound* sound = ComponentOf<C_Sound>(shell);
    if (sound && audio->GetTimelinePosition(metal) % SCRAPE_BANG_PERIOD_MS < SCRAPE_BANG_WINDOW_MS)
    {
        PlayVariation(*sound, "Bang", BANG_VARIATIONS, 0.0f, false);
    }
}

void ShipContacts::ThrowSparks(const ShipContactObjects& ship, int k, const Vec3& point)
{
    if (k >= static_cast<int>(ship.sparkGroups.size())) return;
    Vec3 n = point;
    n.Normalize(); // A zero vector stays zero
    const C_Transform* self = ComponentOf<C_Transform>(ship.ship);
    const C_Collider* collider = ComponentOf<C_Collider>(ship.ship);
    const ShapeSphere* sphere = collider && !collider->shapes.empty() ? collider->shapes[0].Sphere() : nullptr;
    const Vec3 impact = (self ? self->position : Vec3()) - n * (sphere ? sphere->radius : 0.0f);
    const Vec3 spin = DirectionToEuler(point);
    for (const int emitter : ship.sparkGroups[static_cast<size_t>(k)])
    {
        if (C_Transform* t = ComponentOf<C_Transform>(emitter)) t->position = impact;
        if (C_Particle* particle = ComponentOf<C_Particle>(emitter))
        {
            particle->direction = -n;
            particle->minRotationStart = spin;
            particle->maxRotationStart = spin;
            particle->bSpawning = true;
        }
        SetActive(emitter, true);
    }
}

void ShipContacts::UpdateDamageFeedback(int overlayObject)
{
    C_UI* overlay = ComponentOf<C_UI>(overlayObject);
    if (damageFlash)
    {
        if (overlay) overlay->alpha = std::min(overlay->alpha + FEEDBACK_RISE, 1.0f);
        damageFlash = false;
    }
    else if (overlay)
    {
        overlay->alpha = std::max(overlay->alpha - FEEDBACK_FALL, 0.0f);
    }
}

// [SECTION] Rumble and fades

void ShipContacts::UpdateRumble(const ShipContactObjects& ship, float dt)
{
    InputManager* input = InputManager::Instance();
    if (pendingHitDamage != 0)
    {
        if (input && input->padConnected)
        {
            rumbling = true;
            rumbleTime = 0.0f;
        }
        TakeContactDamage(ship.ship, static_cast<float>(pendingHitDamage) * CONTACT_DAMAGE);
    }
    if (rumbling)
    {
        const bool on = rumbleTime < rumbleDuration;
        if (input) input->SetMotorSpeeds(on ? RUMBLE_MOTOR : 0, on ? RUMBLE_MOTOR : 0);
        rumbling = on;
        rumbleTime += dt;
    }
    if (C_LightPoint* light = ComponentOf<C_LightPoint>(ship.shieldLight))
    {
        light->c1 = std::min(light->c1 + LIGHT_C1_STEP, LIGHT_C1_DARK);
    }
    FadeShells(ship, dt);
    if (CollisionManager* collisions = CollisionManager::Instance()) collisions->ClearContacts();
}

void ShipContacts::FadeShells(const ShipContactObjects& ship, float dt)
{
    for (int k = 0; k < SHIELD_SHELLS; ++k)
    {
        C_MeshAlpha* shell = ComponentOf<C_MeshAlpha>(ship.shells[k]);
        if (!shell) continue;
        shell->alpha = std::max(shell->alpha - SHELL_FADE * dt, 0.0f);
        if (shell->alpha >= SPARK_ALPHA || k >= static_cast<int>(ship.sparkGroups.size())) continue;
        for (const int emitter : ship.sparkGroups[static_cast<size_t>(k)])
        {
            SetActive(emitter, false);
            if (C_Particle* particle = ComponentOf<C_Particle>(emitter))
            {
                particle->bSpawning = false;
                particle->Initialize();
            }
        }
    }
}
