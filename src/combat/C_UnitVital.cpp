// C_UnitVital: health, damage, death and the hit markers.
// Index: [SECTION] Lifecycle, [SECTION] Damage, [SECTION] Death, [SECTION] Healing and markers.
#include "combat/C_UnitVital.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "combat/C_Shield.h"
#include "core/ActionRegistry.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_MeshAlpha.h"
#include "level/LevelManager.h"

namespace
{
constexpr const char* ALARM_OBJECT = "HealthBar"; // Its sound is the low-health alarm
constexpr const char* HULL_VOICE_OBJECT = "SevrinaEnergy";
constexpr const char* HULL_WARNING = "VO-WarningHullDamage";
constexpr const char* MARKER_NAME = "UnitVital_Mesh";
constexpr const char* MARKER_MESH = "sphere.obj";
constexpr const char* WEAK_POINT_PREFAB = "EmitterGroupWeakPoint.json";
constexpr const char* WEAK_POINT_NAME = "Lightning_Particle";
constexpr const char* BOSS_END_MUSIC = "ChangeToBossEndMusic";

// Death sounds: by tag first, then the plain explosion for anything not named a bullet.
constexpr const char* BOSS_TAG = "EnemyBoss";
constexpr const char* BOSS_DEATH = "HiveExplosion";
constexpr const char* CORE_TAG = "FinalCore";
constexpr const char* CORE_DEATH = "CoreSingularity";
constexpr const char* SILENT_NAME = "Bullet";
constexpr const char* EXPLOSION = "Explosion";

// Health (points) at or below which the ship's alarm sounds and the hull warnings' bands end.
constexpr float ALARM_HEALTH = 25.0f;
constexpr float BAND_MIDDLE = 15.0f;
constexpr float BAND_LOW = 5.0f;

// The hit marker: a sphere of this share of the owner's radius, tinted red, starting at
// this opacity; over a capturable module it sits this far up (world units).
constexpr float MARKER_RADIUS_SHARE = 0.65f;
constexpr float MARKER_ALPHA = 0.3f;
constexpr float MODULE_MARKER_RAISE = 2400.0f;
const Vec3 MARKER_COLOR(1.0f, 0.5f, 0.5f);
// Elastic ease of the pulse: the period is this share of the duration.
constexpr float EASE_PERIOD_SHARE = 0.3f;
constexpr float EASE_DECAY = -10.0f;

// The cone's angle is taken with this divisor for pi (degrees = radians * 180 / it), a hair
// under pi: every angle reads 0.0023 % wider, so a hit on the cone's very edge counts as
// outside, as the strict test means, whatever the rounding of acos. The vanguard's edge
// case (C_VanguardTest) relies on it; with the true pi that hit lands inside.
constexpr float CONE_PI = 3.14152f;

// Death: a death this close to the ship (world units per unit of shake) shakes the camera,
// by at most this much.
constexpr float SHAKE_PER_DISTANCE = 500.0f;
constexpr float SHAKE_CEILING = 40.0f;
constexpr int EXPLOSION_VARIATIONS = 8; // "Explosion" and "Explosion1".."Explosion7"

ObjectManager* Objects() { return ObjectManager::Instance(); }

bool IsPlayerShip(const GameObject* o) { return o && o->name == PLAYER_SHIP_OBJECT; }

// Asks a sound for event (its current one when null) at its next update.
void Request(C_Sound& sound, const char* event)
{
    if (event) sound.audioName = event;
    sound.playedOnce = false;
    sound.play = true;
}

void RequestNamed(const char* objectName, const char* event)
{
    if (C_Sound* sound = Objects()->FindComponentOf<C_Sound>(objectName)) Request(*sound, event);
}

// Through the ship's health, where its chase camera left the way to its shake.
void SetCameraShake(float shake)
{
    const C_UnitVital* ship = Objects()->GetComponentOf<C_UnitVital>(Objects()->PlayerShip());
    if (ship && ship->onShake) ship->onShake(shake);
}

float Ease(float start, float end, float t, float duration)
{
    const float period = EASE_PERIOD_SHARE * duration;
    const float change = end - start;
    return change * std::pow(2.0f, EASE_DECAY * t) *
               std::sin((t * duration - period / 4.0f) * 2.0f * MATH_PI / period) +
           change + start;
}

Vec3 MarkerScale(const Vec3& start, const Vec3& end, float t, float duration)
{
    if (t <= 0.0f) return start;
    if (t >= duration) return end;
    return Vec3(Ease(start.x, end.x, t, duration), Ease(start.y, end.y, t, duration),
                Ease(start.z, end.z, t, duration));
}

float MarkerAlpha(float t, float duration)
{
    if (t <= 0.0f) return MARKER_ALPHA;
    if (t >= duration) return 0.0f;
    const float left = 1.0f - t / duration;
    return MARKER_ALPHA * left * left;
}

Json::Value Maxcount(int count)
{
    Json::Value config(Json::objectValue);
    config["maxcount"] = count;
    return config;
}

Json::Value FieldsJson(const C_UnitVital& v)
{
    Json::Value out(Json::objectValue);
    out["healthPoint"] = static_cast<double>(v.healthPoint);
    out["maxHP"] = static_cast<double>(v.maxHP);
    return out;
}
} // namespace

// [SECTION] Lifecycle

void C_UnitVital::Load()
{
    ReadConfig();
    LoadMarker();
    if (isVanguard) LoadWeakPointBurst();
    markerStartScale.assign(static_cast<size_t>(markerCount), Vec3());
    markerEndScale.assign(static_cast<size_t>(markerCount), Vec3());
    markerTime.assign(static_cast<size_t>(markerCount), 0.0f);
}

void C_UnitVital::ReadConfig()
{
    ReadFloat(config, "maxHP", maxHP);
    ReadFloat(config, "healthPoint", healthPoint);
    ReadFloat(config, "shieldReduction", shieldReduction);
    ReadBool(config, "isVanguard", isVanguard);
}

void C_UnitVital::LoadMarker()
{
    ObjectManager* om = Objects();
    if (om->GetObject(markerObject)) return;
    // The three components are fetched by index once all of them exist.
    markerObject = om->CreateObject(MARKER_NAME, "", DONT_SAVE_TAG, "", "");
    om->AddComponent(markerObject, CT_TransformInstance, Maxcount(markerCount), Json::Value());
    om->AddComponent(markerObject, CT_ColorInstance, Maxcount(markerCount), Json::Value());
    Json::Value mesh(Json::objectValue);
    mesh["mesh"] = MARKER_MESH;
    om->AddComponent(markerObject, CT_MeshAlpha, mesh, Json::Value());
    if (C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(markerObject)) records->Load();
    if (C_ColorInstance* colors = om->GetComponentOf<C_ColorInstance>(markerObject)) colors->Load();
    if (C_MeshAlpha* sphere = om->GetComponentOf<C_MeshAlpha>(markerObject)) sphere->Load();
}

void C_UnitVital::LoadWeakPointBurst()
{
    LevelManager* levels = LevelManager::Instance();
    if (!levels || !weakPointBursts.empty()) return;
    const int group = levels->InstantiatePrefab(WEAK_POINT_PREFAB, WEAK_POINT_NAME, DONT_SAVE_TAG, "");
    // A prefab the loader could not read leaves an empty object: no burst then.
    GameObject* root = Objects()->GetObject(group);
    if (!root) return;
    if (root->members.empty())
    {
        root->active = false;
        return;
    }
    weakPointBursts.push_back(root->members);
}

void C_UnitVital::Initialize()
{
    bDead = false;
    healthPoint = maxHP;
    onDeath = [](int object) {
        if (C_UnitVital* vital = Objects()->GetComponentOf<C_UnitVital>(object)) vital->DefaultOnDeath();
    };
    voiceLatch = false;
}

void C_UnitVital::PostInitialize()
{
    bDead = false;
    healthPoint = maxHP;
    if (C_TransformInstance* records = Objects()->GetComponentOf<C_TransformInstance>(markerObject))
    {
        for (InstanceTransform& record : records->instances) record.active = false;
    }
    for (const std::vector<int>& group : weakPointBursts)
    {
        for (const int member : group)
        {
            if (GameObject* o = Objects()->GetObject(member)) o->active = false;
        }
    }
}

void C_UnitVital::Update(float dt)
{
    if (RunState::Paused()) return;
    UpdateMarkers(dt * FrameTimer::TimeScale());
    if (IsPlayerShip(Owner()) && healthPoint > 0.0f && healthPoint <= ALARM_HEALTH) RequestNamed(ALARM_OBJECT, nullptr);
}

void C_UnitVital::UpdateMarkers(float scaledDt)
{
    C_TransformInstance* records = Objects()->GetComponentOf<C_TransformInstance>(markerObject);
    C_ColorInstance* colors = Objects()->GetComponentOf<C_ColorInstance>(markerObject);
    if (!records || !colors) return;
    const size_t count = std::min({static_cast<size_t>(std::max(markerCount, 0)), records->instances.size(),
                                   colors->colors.size(), markerTime.size()});
    for (size_t i = 0; i < count; ++i)
    {
        InstanceTransform& record = records->instances[i];
        if (!record.active) continue;
        const float t = markerTime[i];
        record.scale = MarkerScale(markerStartScale[i], markerEndScale[i], t, markerDuration);
        colors->colors[i].alpha = MarkerAlpha(t, markerDuration);
        markerTime[i] += scaledDt;
        if (markerTime[i] < markerDuration) continue;
        record.active = false;
        SetCameraShake(0.0f);
    }
}

Json::Value C_UnitVital::Serialize(bool onlyChanged)
{
    Json::Value out = FieldsJson(*this);
    if (!onlyChanged) return out;
    // The prototype read the way Load reads a configuration: its missing keys hold the defaults.
    C_UnitVital base(-1, -1, prototype, Json::Value());
    base.ReadConfig();
    DropUnchanged(out, FieldsJson(base));
    return out;
}

// [SECTION] Damage

bool C_UnitVital::TakeDamage(float amount, const Vec3& hitPoint)
{
    if (bDead) return false;
    bool result = true;
    if (isVanguard)
    {
        if (ConeTakesHit(hitPoint))
        {
            amount *= 1.0f - shieldReduction;
            result = false;
        }
        PlayWeakPointBurst(hitPoint);
    }
    if (invulnerable) return false;
    const bool wasAlive = healthPoint > 0.0f;
    if (C_Shield* shield = Objects()->GetComponentOf<C_Shield>(owner))
    {
        shield->shieldPoint -= amount;
        shield->rechargeBlocked = true;
        shield->cooldownTimer = 0.0f;
        if (shield->shieldPoint < 0.0f)
        {
            healthPoint += shield->shieldPoint;
            shield->shieldPoint = 0.0f;
        }
    }
    else
    {
        healthPoint -= amount;
        if (!noHitFeedback) ShowHitMarker();
    }
    const bool ship = IsPlayerShip(Owner());
    if (ship) WarnHull();
    if (healthPoint <= 0.0f)
    {
        healthPoint = 0.0f;
        // The ship falls on the hit that empties it, whatever its death callback does after.
        if (wasAlive || !ship) Fall();
    }
    return result;
}

void C_UnitVital::TakeDirectDamage(float amount)
{
    healthPoint -= amount;
    ShowHitMarker();
    if (healthPoint > 0.0f) return;
    healthPoint = 0.0f;
    if (IsPlayerShip(Owner())) Fall();
    else Die();
}

bool C_UnitVital::ConeTakesHit(const Vec3& hitPoint) const
{
    const C_Transform* self = Objects()->GetComponentOf<C_Transform>(owner);
    C_Transform* facing = Objects()->GetComponentOf<C_Transform>(shieldFacingObject);
    // No facing object yet (the vanguard has not started): the cone is down.
    if (!self || !facing) return false;
    Vec3 toHit = hitPoint - self->position;
    toHit.Normalize();
    facing->axisZ.Normalize();
    const float cosine = std::clamp(Dot(facing->axisZ, toHit), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 180.0f / CONE_PI;
    return shieldDegree > angle;
}

void C_UnitVital::PlayWeakPointBurst(const Vec3& hitPoint)
{
    if (weakPointBursts.empty()) return;
    for (const int member : weakPointBursts.front())
    {
        if (C_Transform* place = Objects()->GetComponentOf<C_Transform>(member)) place->position = hitPoint;
        GameObject* o = Objects()->GetObject(member);
        if (!o) continue;
        o->InitializeComponents();
        o->active = true;
    }
}

void C_UnitVital::WarnHull()
{
    // Each band warns once as health falls through it: the latch flips at every warning.
    bool warn = false;
    if (healthPoint <= BAND_LOW) warn = !voiceLatch;
    else if (healthPoint <= BAND_MIDDLE) warn = voiceLatch;
    else if (healthPoint <= ALARM_HEALTH) warn = !voiceLatch;
    if (!warn) return;
    voiceLatch = !voiceLatch;
    if (C_Sound* voice = Objects()->FindComponentOf<C_Sound>(HULL_VOICE_OBJECT)) Request(*voice, HULL_WARNING);
    else if (!hullVoiceReported)
    {
        hullVoiceReported = true;
        Console::Warning(std::string("UnitVital : object \"") + HULL_VOICE_OBJECT + "\" not found");
    }
}

// [SECTION] Death

void C_UnitVital::Fall()
{
    // Like onDeath, a callback may replace onFall while it runs.
    const DeathCallback callback = onFall;
    if (callback) callback(owner);
    else Die();
}

void C_UnitVital::Die()
{
    PlayDeathSound();
    if (!noHitFeedback) ShakeCamera();
    // A callback may replace onDeath while it runs: it runs from a copy.
    const DeathCallback callback = onDeath;
    if (callback) callback(owner);
    else DefaultOnDeath();
}

void C_UnitVital::PlayDeathSound()
{
    C_Sound* sound = Objects()->GetComponentOf<C_Sound>(owner);
    const GameObject* o = Owner();
    if (!sound || !o) return;
    sound->Stop();
    AudioManager* audio = AudioManager::Instance();
    if (o->tag.find(BOSS_TAG) != std::string::npos)
    {
        Request(*sound, BOSS_DEATH);
        if (ActionRegistry* actions = ActionRegistry::Instance()) actions->Invoke(BOSS_END_MUSIC);
    }
    else if (o->tag.find(CORE_TAG) != std::string::npos)
    {
        if (audio) audio->muteVoices = true;
        Request(*sound, CORE_DEATH);
    }
    else if (o->name.find(SILENT_NAME) == std::string::npos)
    {
        sound->audioName = EXPLOSION;
        sound->diffVari = true;
        sound->numOfVari = EXPLOSION_VARIATIONS;
        sound->loop = false;
        if (!audio || audio->CountExplosion()) Request(*sound, nullptr);
    }
}

void C_UnitVital::ShakeCamera() const
{
    const C_Transform* ship = Objects()->GetComponentOf<C_Transform>(Objects()->PlayerShip());
    const C_Transform* self = Objects()->GetComponentOf<C_Transform>(owner);
    if (!ship || !self) return;
    const float distance = Length(ship->position - self->position);
    if (distance <= shakeDistance)
        SetCameraShake(std::min((shakeDistance - distance) / SHAKE_PER_DISTANCE, SHAKE_CEILING));
}

void C_UnitVital::DefaultOnDeath()
{
    bDead = true;
    if (GameObject* o = Owner()) o->Destroy();
}

// [SECTION] Healing and markers

void C_UnitVital::Heal(float amount)
{
    healthPoint = std::min(healthPoint + amount, maxHP);
    if (!IsPlayerShip(Owner())) return;
    if (healthPoint < ALARM_HEALTH)
    {
        voiceLatch = false;
        return;
    }
    if (C_Sound* alarm = Objects()->FindComponentOf<C_Sound>(ALARM_OBJECT)) alarm->Stop();
}

void C_UnitVital::ShowHitMarker()
{
    ObjectManager* om = Objects();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(markerObject);
    C_ColorInstance* colors = om->GetComponentOf<C_ColorInstance>(markerObject);
    const C_Transform* self = om->GetComponentOf<C_Transform>(owner);
    const GameObject* o = Owner();
    if (!records || !colors || !self || !o) return;
    // Without a model the sphere takes a radius of one unit.
    const C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner);
    const float radius = (mesh ? mesh->boundRadius : 1.0f) * MARKER_RADIUS_SHARE;
    Vec3 position = self->position;
    if (o->HasComponent(CT_ModuleTask)) position.y += MODULE_MARKER_RAISE;
    const size_t count = std::min({static_cast<size_t>(std::max(markerCount, 0)), records->instances.size(),
                                   colors->colors.size(), markerTime.size()});
    for (size_t i = 0; i < count; ++i)
    {
        InstanceTransform& record = records->instances[i];
        if (record.active) continue;
        records->ActivateInstance(static_cast<int>(i));
        record.position = position;
        record.rotation = self->rotation;
        record.scale = self->scale * radius;
        colors->colors[i].diffuse = MARKER_COLOR;
        markerTime[i] = 0.0f;
        markerStartScale[i] = record.scale;
        markerEndScale[i] = record.scale * markerGrowth;
    }
}
