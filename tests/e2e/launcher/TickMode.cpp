/*
 * Runs the game on a clock and a pad that belong to the launcher, so that a pass of the main loop
 * stands for one tick whatever the speed of the machine. RunTicks reads the input script, fills a
 * GameRun with the clock, the pad and two callbacks, and hands it to RunGame; the loop callback is
 * RunTickLoop. On each tick that loop applies the due events, moves the clock, runs one pass and
 * then writes the picture and state lines asked for. The clock and pad are shared by reference
 * between the game, which reads them, and the loop, which changes them. The command-line readers
 * fill the TickOptions that steer this, and must run first.
 */
#include "TickMode.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Application.h"
#include "app/GameMain.h"
#include "audio/AudioManager.h"
#include "combat/C_Shield.h"
#include "combat/C_UnitVital.h"
#include "core/AssetName.h"
#include "core/C_Transform.h"
#include "core/FrameTimer.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_EmptyModule.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_EnvironmentLaser.h"
#include "enemies/C_LaserBoss.h"
#include "enemies/C_LevelBoundary.h"
#include "enemies/C_ShootingBoss.h"
#include "enemies/C_WeaponBossLaser.h"
#include "enemies/C_WeaponBossMachineGun.h"
#include "enemies/C_WeaponRampageLaser.h"
#include "game/MenuManager.h"
#include "game/MissionManager.h"
#include "game/MissionTask.h"
#include "physics/C_RigidBody.h"
#include "platform/Clock.h"
#include "platform/Gamepad.h"
#include "platform/PlatformTypes.h"
#include "ship/C_Character.h"
#include "weapons/C_WeaponChainLightningGun.h"
#include "weapons/C_WeaponEnergy.h"
#include "weapons/C_WeaponForkLightningGun.h"
#include "weapons/C_WeaponMachineGun.h"
#include "weapons/C_WeaponNebulus.h"
#include "weapons/C_WeaponShockWaveGun.h"
#include "weapons/C_WeaponShotGun.h"
#include "weapons/C_WeaponSingularityGun.h"
#include "weapons/C_WeaponTimeDilationGun.h"

namespace
{
// Both divisions below come out even: 60000000 / 60 = 1000000 counts a tick and 60000000 / 1000 =
// 60000 counts a millisecond. A frequency that 60 does not divide would leave a rounding error
// that grows with the tick number.
constexpr int64_t COUNTS_PER_SECOND = 60000000;               // A tick is a whole number of counts
constexpr int64_t TICK_COUNTS = COUNTS_PER_SECOND / 60;       // One tick
constexpr int64_t START_UP_COUNTS = COUNTS_PER_SECOND / 1000; // A read before the first tick
constexpr int16_t STICK_MAX = 32767;

// Moves a millisecond at every read until the start-up is over (the splash loop waits on it),
// then only when the tick loop moves it, by exactly one tick a pass. Sleeping takes no time.
class TickClock final : public Clock
{
public:
    int64_t Counter() override
    {
        // A loop that polls the clock until some time has passed would never end on a clock that
        // stands still, so during start-up the read itself moves time. After that, any number of
        // reads within a pass give the same value.
        if (starting) counter += START_UP_COUNTS;
        return counter;
    }
    int64_t Frequency() override { return COUNTS_PER_SECOND; }
    void Sleep(float) override {}

    // RunTickLoop clears this once StartUp has returned. From then on the number of reads no
    // longer affects the time, which is what makes runs repeatable.
    bool starting = true;
    int64_t counter = 0;
};

// Pad 0 as the script holds it; absent unless the script uses it.
class ScriptedPad final : public Gamepad
{
public:
    bool GetState(GamepadState& out) override
    {
        // Leaves out untouched when there is no pad, so a caller has to look at the result first.
        if (!plugged) return false;
        out = state;
        return true;
    }
    void SetVibration(uint16_t, uint16_t) override {}

    void Set(const GamepadState& next)
    {
        state = next;
        // The number goes up after the copy. Apply builds next from the current state, so each Set
        // ends one above the last, and a reader that compares packet numbers sees a change even if
        // the buttons are the same.
        ++state.packetNumber;
    }

    // RunTicks decides this before the game starts, from whether the script has a pad event, and
    // it stays the same for the whole run.
    bool plugged = false;
    GamepadState state;
};

// words[0] is the kind of event and words[1] its action. ReadScript rejects events with fewer than
// two words, and both Apply and RunTicks index them without a check of their own.
struct TickEvent
{
    int tick = 0;
    std::vector<std::string> words; // After the tick
};

// Gives the virtual-key code for a script name, or -1 for an unknown one, which Apply tests for.
int KeyCode(const std::string& name)
{
    static const std::map<std::string, int> named = {
        {"space", VK_SPACE},     {"return", VK_RETURN},  {"escape", VK_ESCAPE}, {"shift", VK_SHIFT},
        {"ctrl", VK_CONTROL},    {"alt", VK_MENU},       {"tab", VK_TAB},       {"backspace", VK_BACK},
        {"up", VK_UP},           {"down", VK_DOWN},      {"left", VK_LEFT},     {"right", VK_RIGHT},
        {"minus", VK_OEM_MINUS}, {"equal", VK_OEM_PLUS}, {"f1", VK_F1}};
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so "a" gives 65
    // and "7" gives 55. Longer names such as "f1" go to the table. The cast to unsigned char is
    // needed because the character functions are undefined for negative values.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    const auto found = named.find(name);
    return found == named.end() ? -1 : found->second;
}

// Returns 0 for an unknown name. No real button has an empty mask, so Apply can use the result as
// its test for a button event.
uint16_t PadBit(const std::string& name)
{
    static const std::map<std::string, uint16_t> bits = {{"a", GAMEPAD_A},
                                                         {"b", GAMEPAD_B},
                                                         {"x", GAMEPAD_X},
                                                         {"y", GAMEPAD_Y},
                                                         {"start", GAMEPAD_START},
                                                         {"back", GAMEPAD_BACK},
                                                         {"lb", GAMEPAD_LEFT_SHOULDER},
                                                         {"rb", GAMEPAD_RIGHT_SHOULDER},
                                                         {"ls", GAMEPAD_LEFT_THUMB},
                                                         {"rs", GAMEPAD_RIGHT_THUMB},
                                                         {"up", GAMEPAD_DPAD_UP},
                                                         {"down", GAMEPAD_DPAD_DOWN},
                                                         {"left", GAMEPAD_DPAD_LEFT},
                                                         {"right", GAMEPAD_DPAD_RIGHT}};
    const auto found = bits.find(name);
    return found == bits.end() ? 0 : found->second;
}

// Fills events in tick order. On failure error holds the reason, and events may already hold the
// lines before the bad one.
bool ReadScript(const std::string& path, std::vector<TickEvent>& events, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read the input script " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // With no '#' in the line, find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        TickEvent event;
        // Blank and comment-only lines end here, as does any line that does not start with an
        // integer. A line with a tick but too little after it, such as "10 wheel", is an error
        // instead.
        if (!(words >> event.tick)) continue;
        for (std::string word; words >> word;) event.words.push_back(word);
        if (event.tick < 0 || event.words.size() < 2)
        {
            error = path + ":" + std::to_string(number) + ": not an event: " + line;
            return false;
        }
        events.push_back(event);
    }
    // RunTickLoop walks the list with a single index, so it must be sorted by tick. The sort is
    // stable to keep events of the same tick in file order: a key down and key up written on one
    // tick must not swap.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
    return true;
}

// Calls the window procedure directly instead of posting to a queue, so messages are handled in
// script order and before this returns. Without a window the message is dropped.
void Deliver(const WinMessage& message)
{
    if (Window* window = Window::Instance()) window->WindowProc(message);
}

// Any name other than "right" and "middle" counts as the left button.
uint32_t MouseMessage(const std::string& button, bool down)
{
    if (button == "right") return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    if (button == "middle") return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

// Clamps before narrowing, so 40000 becomes 32767 and -40000 becomes -32768 instead of wrapping to
// the other side. Text that is not a number gives 0, the centre.
int16_t Stick(const std::string& word)
{
    const long value = std::strtol(word.c_str(), nullptr, 10);
    return static_cast<int16_t>(std::clamp<long>(value, -STICK_MAX - 1, STICK_MAX));
}

// Hands one event to the game as its window and pad would; false for an event it cannot read.
bool Apply(const TickEvent& event, ScriptedPad& pad, Application& app)
{
    const std::vector<std::string>& w = event.words;
    const std::string& kind = w[0];
    // Any action other than "down" is a release wherever this flag is used.
    const bool down = w[1] == "down";
    if (kind == "key" && w.size() == 3 && KeyCode(w[2]) >= 0)
    {
        Deliver(WinMessage{down ? WM_KEYDOWN : WM_KEYUP, static_cast<uint64_t>(KeyCode(w[2])), 0});
        return true;
    }
    if (kind == "mouse" && w[1] == "move" && w.size() == 4)
    {
        const int x = std::atoi(w[2].c_str()), y = std::atoi(w[3].c_str());
        // The cursor position and the message are separate inputs, so both get the same point;
        // code that asks the input manager and code that handles the message then agree.
        app.inputManager->WarpCursor(x, y);
        Deliver(WinMessage{WM_MOUSEMOVE, 0, PackMousePosition(x, y)});
        return true;
    }
    if (kind == "mouse" && w.size() == 3)
    {
        Deliver(WinMessage{MouseMessage(w[2], down), 0, 0});
        return true;
    }
    if (kind == "wheel")
    {
        const int16_t notch = w[1] == "forward" ? 120 : -120;
        // The wheel movement travels in the high word of the parameter. Going through uint16_t
        // keeps the sign from spreading into the upper bits: -120 becomes 0xFF88, and after the
        // shift 0xFF880000.
        Deliver(WinMessage{WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(notch)) << 16, 0});
        return true;
    }
    if (kind != "pad") return false;
    // Starts from what the pad holds now, so an event changes just its own button, stick or
    // trigger and the rest stays held. The copy reaches the pad through Set at the end, so an
    // event that cannot be read leaves the pad as it was.
    GamepadState state = pad.state;
    // The word counts keep the three forms apart: a button has 3 words, a trigger 4 and a stick 5.
    if (w.size() == 3 && PadBit(w[2]))
    {
        state.buttons = down ? (state.buttons | PadBit(w[2])) : (state.buttons & ~PadBit(w[2]));
    }
    else if (w[1] == "stick" && w.size() == 5)
    {
        (w[2] == "right" ? state.thumbRX : state.thumbLX) = Stick(w[3]);
        (w[2] == "right" ? state.thumbRY : state.thumbLY) = Stick(w[4]);
    }
    else if (w[1] == "trigger" && w.size() == 4)
    {
        // Without the clamp a value of 300 would wrap to 44 in eight bits; with it the trigger is
        // fully pressed at 255.
        const uint8_t value = static_cast<uint8_t>(std::clamp(std::atoi(w[3].c_str()), 0, 255));
        (w[2] == "right" ? state.rightTrigger : state.leftTrigger) = value;
    }
    else return false;
    pad.Set(state);
    return true;
}

std::string Vec(const Vec3& v)
{
    // snprintf cuts the text at the buffer's size, so huge coordinates shorten the line and cannot
    // overrun. Callers pass the returned string's c_str() straight to printf, which is valid
    // because the temporary lives until that call ends.
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", v.x, v.y, v.z);
    return text;
}

// Prints "-" as the name when there is no task at the current index, which keeps the number of
// fields fixed.
void PrintTask(int tick, const MissionManager& missions)
{
    const MissionTask* task = missions.TaskAt(missions.currentTask);
    std::printf("probe %d task %d %s complete=%d failed=%d checkpoint=%d\n", tick, missions.currentTask,
                task ? task->name.c_str() : "-", missions.complete ? 1 : 0, missions.failed ? 1 : 0,
                missions.checkpoint);
}

// Prints nothing when the ship has no transform. A vital, shield or energy component that is
// absent shows as -1.00, which differs from one that has run down to 0.00.
void PrintShip(int tick, ObjectManager& om)
{
    const C_Transform* ship = om.FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
    if (!ship) return;
    const int owner = om.FindObjectIndex(PLAYER_SHIP_OBJECT);
    const C_UnitVital* vital = om.GetComponentOf<C_UnitVital>(owner);
    const C_Shield* shield = om.GetComponentOf<C_Shield>(owner);
    const C_WeaponEnergy* energy = om.GetComponentOf<C_WeaponEnergy>(owner);
    std::printf("probe %d ship %s health=%.2f shield=%.2f energy=%.2f\n", tick, Vec(ship->position).c_str(),
                vital ? vital->healthPoint : -1.0f, shield ? shield->shieldPoint : -1.0f,
                energy ? energy->energyLevel : -1.0f);
}

void PrintVolumes(int tick, const AudioManager& audio)
{
    // Ends as the loudest volume among the music tracks now playing, or 0 when none plays. During
    // a cross-fade of tracks at 0.2 and 0.7 it reads 0.700.
    float playing = 0.0f;
    for (const int key : audio.MusicKeys())
        if (audio.IsPlaying(key)) playing = std::max(playing, audio.GetVolume(key));
    std::printf("probe %d volume music=%.3f effects=%.3f playing=%.3f\n", tick, audio.musicVolume, audio.sfxVolume,
                playing);
}

// What the options screen steps and toggles: the two bars, the render quality and the window.
void PrintOptions(int tick, const MenuManager& menus)
{
    const Window* window = Window::Instance();
    std::printf("probe %d options musicbar=%d effectsbar=%d quality=%d fullscreen=%d window=%dx%d\n", tick,
                menus.musicStep, menus.effectsStep, window ? static_cast<int>(window->quality) : -1,
                window ? static_cast<int>(window->fullscreen) : -1, window ? window->windowWidth : 0,
                window ? window->windowHeight : 0);
}

// Live shots of every active weapon of the kind: slots with flight time left.
template <typename Weapon>
int ShotsAlive(ObjectManager& om)
{
    // Weapon can be any component with a projectileLifetimes range of floats; a slot at zero or
    // below is free and not counted.
    int alive = 0;
    om.ForEachActive<Weapon>([&alive](Weapon& weapon) {
        for (const float life : weapon.projectileLifetimes)
            if (life > 0.0f) ++alive;
    });
    return alive;
}

// Counts the indices that lead to an existing, active object; one that GetObject has no object for
// is passed over.
int ActiveObjects(ObjectManager& om, const std::vector<int>& objects)
{
    int n = 0;
    for (const int o : objects)
    {
        const GameObject* object = om.GetObject(o);
        if (object && object->active) ++n;
    }
    return n;
}

// The rules' own state, for checks the positions cannot show: the ship's flight ("pilot"),
// the weapons' shots and the bosses' guns ("shots"), the hazards ("field"), and for each
// watched object its vitals and whatever enemy it is ("detail").
void PrintRules(int tick, Application& app, const TickOptions& options)
{
    ObjectManager& om = *app.objectManager;
    const int ship = om.FindObjectIndex(PLAYER_SHIP_OBJECT);
    if (const C_Character* pilot = om.GetComponentOf<C_Character>(ship))
    {
        const C_RigidBody* body = om.GetComponentOf<C_RigidBody>(ship);
        const C_Transform* at = om.GetComponentOf<C_Transform>(ship);
        std::printf("probe %d pilot control=%d weapon=%d boosting=%d uturn=%d speed=%.2f rotation=%s\n", tick,
                    pilot->controlEnabled ? 1 : 0, pilot->wheel.currentWeapon, pilot->flight.boosting ? 1 : 0,
                    pilot->flight.uTurning ? 1 : 0, body ? Length(body->velocity) : 0.0f,
                    at ? Vec(at->rotation).c_str() : "- - -");
    }
    // These are totals over every active weapon of a kind, whoever owns it: locks adds up the
    // locked targets, homing counts launchers with homing on, and cage counts the active carrier
    // objects.
    int locks = 0, homing = 0, cage = 0, dilation = 0;
    om.ForEachActive<C_WeaponNebulus>([&](C_WeaponNebulus& launcher) {
        locks += static_cast<int>(launcher.lockedTargets.size());
        homing += launcher.bHoming ? 1 : 0;
    });
    om.ForEachActive<C_WeaponRampageLaser>(
        [&](C_WeaponRampageLaser& rampage) { cage += ActiveObjects(om, rampage.carrierObjects); });
    om.ForEachActive<C_WeaponTimeDilationGun>([&](C_WeaponTimeDilationGun& gun) {
        // Reports the widest field, cut to a whole number, so a radius of 7.9 prints as 7.
        for (const auto& field : gun.fieldStates) dilation = std::max(dilation, static_cast<int>(field.radius));
    });
    float hyper = 0.0f;
    om.ForEachActive<C_WeaponBossLaser>([&hyper](C_WeaponBossLaser& beam) { hyper = std::max(hyper, beam.length); });
    // Counted from singularityLifetimes and printed as "hole", while "singularity" in the same
    // line counts the gun's projectiles. A shot and what has its own lifetime in the other list
    // can thus be told apart.
    int singularities = 0;
    om.ForEachActive<C_WeaponSingularityGun>([&singularities](C_WeaponSingularityGun& gun) {
        for (const float life : gun.singularityLifetimes)
            if (life > 0.0f) ++singularities;
    });
    std::printf("probe %d shots machine=%d chain=%d shock=%d spread=%d fork=%d singularity=%d hole=%d field=%d "
                "locks=%d homing=%d balls=%d cage=%d hyper=%.0f\n",
                tick, ShotsAlive<C_WeaponMachineGun>(om), ShotsAlive<C_WeaponChainLightningGun>(om),
                ShotsAlive<C_WeaponShockWaveGun>(om), ShotsAlive<C_WeaponShotGun>(om),
                ShotsAlive<C_WeaponForkLightningGun>(om), ShotsAlive<C_WeaponSingularityGun>(om), singularities,
                dilation, locks, homing, ShotsAlive<C_WeaponBossMachineGun>(om), cage, hyper);
    int swarm = 0, warned = 0, beams = 0;
    float flash = 0.0f;
    om.ForEachActive<C_EnemyFlock>([&swarm](C_EnemyFlock& flock) { swarm += flock.memberCount; });
    om.ForEachActive<C_LevelBoundary>([&](C_LevelBoundary& boundary) {
        warned += boundary.warned ? 1 : 0;
        flash = std::max(flash, boundary.flashAlpha);
    });
    om.ForEachActive<C_EnvironmentLaser>([&](C_EnvironmentLaser& laser) {
        const GameObject* beam = om.GetObject(laser.beamObject);
        // Goes by the beam object's active flag, not by the laser component, since an active laser
        // can have its beam switched off.
        if (beam && beam->active) ++beams;
    });
    std::printf("probe %d field swarm=%d warned=%d flash=%.2f beams=%d\n", tick, swarm, warned, flash, beams);
    for (const std::string& name : options.objects)
    {
        const int o = om.FindObjectIndex(name);
        std::string detail;
        // Reused for each piece. Every piece starts with a space and is appended to detail before
        // the next one overwrites the buffer, giving a line such as "probe 60 detail Name
        // health=50.00 awake=1".
        char part[128];
        if (const C_UnitVital* vital = om.GetComponentOf<C_UnitVital>(o))
        {
            std::snprintf(part, sizeof part, " health=%.2f", vital->healthPoint);
            detail += part;
        }
        // Both component types are read through Base_Module, so one block prints the module state
        // for either. The cannon is tried first.
        const Base_Module* module = om.GetComponentOf<C_Cannon>(o);
        if (!module) module = om.GetComponentOf<C_EmptyModule>(o);
        if (module)
        {
            std::snprintf(part, sizeof part, " module=%d capture=%.2f", static_cast<int>(module->moduleState),
                          module->captureTime);
            detail += part;
        }
        if (const C_Cannon* turret = om.GetComponentOf<C_Cannon>(o))
            detail += std::string(" awake=") + (turret->awake ? "1" : "0");
        if (const C_ShootingBoss* hive = om.GetComponentOf<C_ShootingBoss>(o))
        {
            std::snprintf(part, sizeof part, " awake=%d rising=%d emp=%d swarm=%d", hive->awake ? 1 : 0,
                          hive->rising ? 1 : 0, hive->empDone ? 1 : 0, hive->swarmStarted ? 1 : 0);
            detail += part;
        }
        if (const C_LaserBoss* core = om.GetComponentOf<C_LaserBoss>(o))
        {
            std::snprintf(part, sizeof part, " awake=%d critical=%d ending=%d hole=%d", core->awake ? 1 : 0,
                          core->criticalIndex, core->ending ? 1 : 0,
                          ActiveObjects(om, std::vector<int>{core->blackHoleObject}));
            detail += part;
        }
        // An object with none of these components gets no detail line, though PrintState still
        // prints its object line.
        if (!detail.empty()) std::printf("probe %d detail %s%s\n", tick, name.c_str(), detail.c_str());
    }
}

// Reads the game after a pass has finished, so the lines describe one settled tick. Watched
// objects print in the order given on the command line.
void PrintState(int tick, Application& app, const TickOptions& options)
{
    PrintTask(tick, *app.missionManager);
    PrintShip(tick, *app.objectManager);
    std::printf("probe %d menu %s %d paused=%d level=%s\n", tick, app.menuManager->screen.c_str(),
                app.menuManager->selection, app.run.paused ? 1 : 0, app.run.levelFile.c_str());
    std::printf("probe %d input locked=%d\n", tick, app.inputManager->inputLocked ? 1 : 0);
    PrintVolumes(tick, *app.audioManager);
    PrintOptions(tick, *app.menuManager);
    for (const std::string& name : options.objects)
    {
        const GameObject* object = app.objectManager->FindObject(name);
        const C_Transform* at = app.objectManager->FindComponentOf<C_Transform>(name);
        // The line appears even for a name that matches no object, with dashes and active=0, so a
        // reader can wait for an object to turn up or vanish.
        std::printf("probe %d object %s %s active=%d\n", tick, name.c_str(), at ? Vec(at->position).c_str() : "- - -",
                    object && object->active ? 1 : 0);
    }
    PrintRules(tick, app, options);
    // Output to a pipe is buffered in blocks, so without the flush a process waiting on these
    // lines could see them much later.
    std::fflush(stdout);
}

// The window's picture of the tick just presented, bottom row last.
void WriteScreenshot(const std::string& path)
{
    const Window* window = Window::Instance();
    if (!window) return;
    const int w = window->windowWidth, h = window->windowHeight;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    glReadBuffer(GL_BACK);
    // The default alignment of 4 pads each row: at a width of 101 a row has 303 bytes but would
    // take 304. The padding would run past the end of pixels and skew the picture, as the writer
    // is told w * 3 bytes a row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL returns the bottom row first and PNG stores the top row first. The setting is global
    // to the image writer and stays on after this call.
    stbi_flip_vertically_on_write(1);
    const bool written = stbi_write_png(path.c_str(), w, h, 3, pixels.data(), w * 3) != 0;
    std::printf("screenshot %s %s\n", path.c_str(), written ? "written" : "failed");
    std::fflush(stdout);
}

// Drops empty items, so "10,,20," gives "10" and "20".
std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> out;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// Owns the order of a run: start-up on the self-moving clock, then the fixed clock, then the
// ticks, then Shutdown.
void RunTickLoop(Application& app, TickClock& clock, ScriptedPad& pad, const std::vector<TickEvent>& events,
                 const TickOptions& options)
{
    // The splash takes any key: a space held from before it skips it at once.
    Deliver(WinMessage{WM_KEYDOWN, VK_SPACE, 0});
    app.StartUp();
    // Released before the first pass, so the level does not begin with space held down.
    Deliver(WinMessage{WM_KEYUP, VK_SPACE, 0});
    app.drawing = false;
    // Has to come after StartUp, whose waits need the moving clock, and before the first pass,
    // which must see no time go by.
    clock.starting = false;
    app.RunPass(); // Tick 0 of the schedule: the level start's input reset, no game time
    size_t next = 0;
    for (int tick = 1; tick <= options.ticks; ++tick)
    {
        // Uses <= because tick 0 has already run by now: events on tick 0 go in with those of tick
        // 1. The index moves past an event that is not understood too, so a bad one is reported
        // once and the run goes on.
        for (; next < events.size() && events[next].tick <= tick; ++next)
            if (!Apply(events[next], pad, app))
                std::printf("tick script: event on tick %d not understood\n", events[next].tick);
        // Moved before the pass, so the pass measures exactly 1000000 counts since the one before,
        // a sixtieth of a second.
        clock.counter += TICK_COUNTS;
        // When the pass reports an end, the picture and state lines of that tick are skipped, but
        // Shutdown still runs.
        if (!app.RunPass()) break;
        const auto shot = options.screenshots.find(tick);
        if (shot != options.screenshots.end())
        {
            // Drawing is off during the run, so the picture has to be presented here before its
            // pixels can be read.
            app.Present();
            WriteScreenshot(shot->second);
        }
        // A tick named by both options prints once. The test for > 0 also keeps the remainder from
        // dividing by zero when no interval was given.
        if (options.probeTicks.count(tick) || (options.probeEvery > 0 && tick % options.probeEvery == 0))
            PrintState(tick, app, options);
    }
    std::printf("ticks done %d\n", options.ticks);
    std::fflush(stdout);
    app.Shutdown();
}
} // namespace

// True means the option was one of these, even when its value was bad, so a caller must look at
// error as well. at ends on the value, and the caller's own increment then steps to the next
// argument.
bool ReadTickOption(int argc, char** argv, int& at, TickOptions& options, std::string& error)
{
    const std::string option = argv[at];
    // Must match the chain below: an option missing here is never taken, and one listed here
    // without its own branch would be read as a screenshot.
    static const std::set<std::string> known = {"--ticks",       "--input",   "--probe",
                                                "--probe-every", "--objects", "--screenshot"};
    if (!known.count(option)) return false;
    if (at + 1 >= argc)
    {
        error = option + " needs a value";
        return true;
    }
    const std::string value = argv[++at];
    if (option == "--ticks") options.ticks = std::atoi(value.c_str());
    else if (option == "--input") options.inputFile = value;
    else if (option == "--probe")
        for (const std::string& t : SplitList(value)) options.probeTicks.insert(std::atoi(t.c_str()));
    else if (option == "--probe-every") options.probeEvery = std::atoi(value.c_str());
    else if (option == "--objects") options.objects = SplitList(value);
    else
    {
        // Splits at the first colon only, so "120:out.png" gives tick 120 and "out.png", and a
        // file name may hold further colons.
        const size_t colon = value.find(':');
        if (colon == std::string::npos) error = "--screenshot takes TICK:FILE";
        else options.screenshots[std::atoi(value.substr(0, colon).c_str())] = value.substr(colon + 1);
    }
    return true;
}

// Expects level to be empty on entry, since a filled one counts as a name already given. An
// argument that is not a tick option is taken as the level, and the loop stops at the first error.
bool ReadLevelAndTickOptions(int argc, char** argv, const char* program, std::string& level, TickOptions& options)
{
    std::string error;
    for (int at = 1; at < argc && error.empty(); ++at)
    {
        if (ReadTickOption(argc, argv, at, options, error)) continue;
        if (!level.empty()) error = "one level file only";
        level = argv[at];
    }
    if (error.empty() && IsAssetNameValid(level, ".json")) return true;
    std::fprintf(stderr, "%s%susage: %s [tick options] LEVEL.json (a file name in the level folder)\n", error.c_str(),
                 error.empty() ? "" : "\n", program);
    return false;
}

// Returns 2 without starting the game when the script cannot be read; otherwise the status comes
// from RunGame.
int RunTicks(const std::string& level, const TickOptions& options, const std::function<void(Application&)>& setUp)
{
    std::vector<TickEvent> events;
    std::string error;
    if (!options.inputFile.empty() && !ReadScript(options.inputFile, events, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // The run keeps pointers and references to these locals, so they must outlive RunGame, which
    // is called before this function returns.
    TickClock clock;
    ScriptedPad pad;
    pad.plugged = std::any_of(events.begin(), events.end(), [](const TickEvent& e) { return e.words[0] == "pad"; });
    GameRun run;
    run.clock = &clock;
    run.pad = &pad;
    run.beforeStart = [&level, &setUp](Application& app) {
        app.run.levelFile = level;
        // Runs after the level file is set, so a hook can read or replace it. The test is needed
        // because calling an empty std::function throws.
        if (setUp) setUp(app);
    };
    run.loop = [&](Application& app) { RunTickLoop(app, clock, pad, events, options); };
    return RunGame(run);
}
