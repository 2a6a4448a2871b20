// CaldruneSpawnWatch [tick options] LEVEL: the real game on the level file LEVEL, watching its
// spawners. Each tick it counts the active objects of the portal spawners' stocks and of the
// carriers' "CarrierSpawner" stocks, and prints one "Watch : ..." line whenever a count
// changes, and one when a portal starts opening. Built with the tests only, beside the level launcher, so
// the end-to-end runs can see what the screen cannot tell apart; never installed or shipped.
// With --ticks it runs in the tick-exact mode (TickMode.h), the lines coming between the
// state lines of the ticks they belong to.
#include <cstdio>
#include <string>

#include "TickMode.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "core/ObjectManager.h"
#include "enemies/C_Carrier.h"
#include "enemies/C_Spawner.h"

namespace
{
struct Seen
{
    bool opening = false;
    int portal = 0;
    int carrier = 0;
};

int ActiveIn(ObjectManager& objects, const C_Spawner& spawner)
{
    int n = 0;
    for (const int o : spawner.spawnObjects)
    {
        const GameObject* object = objects.GetObject(o);
        if (object && object->active) ++n;
    }
    return n;
}

void Watch(ObjectManager& objects, Seen& seen)
{
    Seen now;
    objects.ForEachActive<C_Spawner>([&](C_Spawner& spawner) {
        if (!spawner.portalEmitters.empty())
        {
            now.opening = now.opening || spawner.openPending;
            now.portal += ActiveIn(objects, spawner);
        }
    });
    objects.ForEachActive<C_Carrier>([&](C_Carrier& carrier) {
        for (const int s : carrier.spawnerObjects)
        {
            if (const C_Spawner* spawner = objects.GetComponentOf<C_Spawner>(s))
                now.carrier += ActiveIn(objects, *spawner);
        }
    });
    if (now.opening && !seen.opening) std::printf("Watch : a portal opens\n");
    if (now.portal != seen.portal) std::printf("Watch : portal enemies out %d\n", now.portal);
    if (now.carrier != seen.carrier) std::printf("Watch : carrier releases out %d\n", now.carrier);
    std::fflush(stdout);
    seen.portal = now.portal;
    seen.carrier = now.carrier;
    seen.opening = seen.opening || now.opening;
}
} // namespace

int main(int argc, char** argv)
{
    TickOptions ticks;
    std::string level;
    if (!ReadLevelAndTickOptions(argc, argv, "CaldruneSpawnWatch", level, ticks)) return 2;
    Seen seen;
    const auto setUp = [&seen](Application& app) {
        // The tick's steps are traced by name; the watch runs after the objects' update.
        app.trace = [&app, &seen](const std::string& step) {
            if (step == "MenuManager::Update") Watch(*app.objectManager, seen);
        };
    };
    if (ticks.ticks >= 0) return RunTicks(level, ticks, setUp);
    return RunGame([&level, &setUp](Application& app) {
        app.run.levelFile = level;
        setUp(app);
    });
}
