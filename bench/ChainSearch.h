#pragma once
// ChainSearch: the plain baseline of the chain lightning gun's next-target search, for the
// weapons benchmark. The gun walks only the pools that hold candidates (health and instance
// colliders) and keeps the one nearest after the start in the wrapping order; the baseline
// walks every object from the start, wrapping past the last, and takes the first that
// qualifies. Both ask the gun the same per-object question, so for the same start they
// must pick the same target: the benchmark checks that before it times them.
//
//   const int start = C_WeaponChainLightningGun::SearchStart(GameRand(), ObjectManager::Instance()->ObjectCount());
//   const ChainPick walked = ChainSearch::CyclicWalk(gun, bolt, start, struckObject, struckInstance, dt);
//   const ChainPick searched = gun.SearchChainTarget(bolt, start, struckObject, struckInstance, dt);
//   ChainSearch::SamePick(walked, searched) must hold.
#include "core/ObjectManager.h"
#include "weapons/C_WeaponChainLightningGun.h"

namespace ChainSearch
{
using ChainPick = C_WeaponChainLightningGun::ChainPick;

// Every object from start to the last, then from the first to start - 1; the first the gun
// would take as the bolt's next target, or {-1, -1}.
inline ChainPick CyclicWalk(const C_WeaponChainLightningGun& gun, int bolt, int start, int excludedObject,
                            int excludedInstance, float dt)
{
    const int count = ObjectManager::Instance()->ObjectCount();
    if (start < 0 || start >= count) start = 0;
    for (int step = 0; step < count; ++step)
    {
        const int object = start + step < count ? start + step : start + step - count;
        const ChainPick pick = gun.QualifyChainTarget(bolt, object, excludedObject, excludedInstance, dt);
        if (pick.object >= 0) return pick;
    }
    return {};
}

inline bool SamePick(const ChainPick& a, const ChainPick& b)
{
    return a.object == b.object && a.instance == b.instance;
}
} // namespace ChainSearch
