/*
 * Sizes the per-copy colour list from the configuration; each Load replaces the records, dropping
 * colours written since.
 */
#include "graphics/C_ColorInstance.h"

#include "core/InstanceCount.h"

void C_ColorInstance::Load()
{
    ReadInstanceCount(config, "ColorInstance", maxcount);
    colors.assign(static_cast<size_t>(maxcount), InstanceColor());
}

Json::Value C_ColorInstance::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["maxcount"] = maxcount;
    return out;
}
