/*
 * Expands the component list into a switch that builds the matching pool for a type id, and fills
 * an ObjectManager with the result for each id below COMPONENT_TYPE_COUNT.
 */
#include "app/ComponentRegistry.h"

#include <memory>

#include "app/ComponentClasses.h"
#include "core/ObjectManager.h"

namespace
{
template <typename T, int ID>
std::unique_ptr<ComponentPoolBase> MakePool()
{
    static_assert(T::kType == ID, "a component class's kType differs from its row in the component list");
    return std::make_unique<ComponentPool<T>>();
}

std::unique_ptr<ComponentPoolBase> CreateComponentPool(int type)
{
    switch (type)
    {
// A row with the key UI becomes a case returning MakePool<C_UI, id>(), so a mismatched id fails to
// compile.
#define CALDRUNE_COMPONENT_POOL(id, key, folder) \
    case id: return MakePool<C_##key, id>();
        CALDRUNE_COMPONENT_LIST(CALDRUNE_COMPONENT_POOL)
#undef CALDRUNE_COMPONENT_POOL
    default: return nullptr;
    }
}
} // namespace

void InstallComponentPools(ObjectManager& objects)
{
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type) objects.InstallPool(type, CreateComponentPool(type));
}
