/*
 * Resolves a target name to an object index once, then copies that object's placement to the owner
 * on each follow. Both transforms are looked up again by index in every call.
 */
#include "core/C_Mount.h"

#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"

void C_Mount::Load()
{
    if (config.isNull()) return;
    ReadString(config, "target", target);
    ReadBool(config, "bNoRotation", bNoRotation);
    ReadVec3Padded(config, "positionOffset", positionOffset);
    ReadVec3Padded(config, "rotationOffset", rotationOffset);
}

void C_Mount::BindTarget()
{
    if (target.empty() || targetIndex != -1) return;
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    targetIndex = om->FindObjectIndex(target);
}

void C_Mount::Follow()
{
    if (targetIndex == -1) return;
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    C_Transform* carrier = om->GetComponentOf<C_Transform>(targetIndex);
    C_Transform* own = om->GetComponentOf<C_Transform>(owner);
    if (!carrier || !own) return;

    // The target's late update comes after this, so its model may still be last frame's. This call
    // also replaces the target's previousModel.
    carrier->UpdateMatrix();
    // Only fields are written here; the owner's own late update turns them into matrices.
    own->position = carrier->model.TransformPoint(positionOffset);
    if (!bNoRotation)
    {
        own->rotation = carrier->rotation;
        own->rotationOffset = rotationOffset;
    }
}
