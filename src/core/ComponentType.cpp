/*
 * Expands the component list into an id table, checked at compile time, and a key table, then
 * looks types up both ways. ComponentKey indexes the key table after a range check;
 * ComponentTypeFromKey searches a hash map filled from that same table.
 */
#include "core/ComponentType.h"

#include <unordered_map>

namespace
{
constexpr int COMPONENT_IDS[] = {
#define CALDRUNE_COMPONENT_ID(id, key, folder) id,
    CALDRUNE_COMPONENT_LIST(CALDRUNE_COMPONENT_ID)
#undef CALDRUNE_COMPONENT_ID
};

constexpr bool IdsFollowListOrder()
{
    for (int i = 0; i < COMPONENT_TYPE_COUNT; ++i)
    {
        if (COMPONENT_IDS[i] != i) return false;
    }
    return true;
}
// A gap or a row out of order would leave a pool slot empty and change the pass order.
static_assert(IdsFollowListOrder(), "component ids must run 0, 1, 2, ... in list order");

// Indexed by id, which works because the check above proves that id and row number agree.
const char* const COMPONENT_KEYS[COMPONENT_TYPE_COUNT] = {
#define CALDRUNE_COMPONENT_KEY(id, key, folder) #key,
    CALDRUNE_COMPONENT_LIST(CALDRUNE_COMPONENT_KEY)
#undef CALDRUNE_COMPONENT_KEY
};
} // namespace

const char* ComponentKey(int type) { return IsComponentTypeValid(type) ? COMPONENT_KEYS[type] : ""; }

int ComponentTypeFromKey(const std::string& key)
{
    // Built on the first call and kept; later calls only search it.
    static const std::unordered_map<std::string, int> byKey = [] {
        std::unordered_map<std::string, int> map;
        for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type) map.emplace(COMPONENT_KEYS[type], type);
        return map;
    }();
    const auto found = byKey.find(key);
    return found == byKey.end() ? -1 : found->second;
}
