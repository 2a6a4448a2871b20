/*
 * Shared groundwork for lights: it moves three colours between JSON config, the owner's billboard
 * and a shader's light array. Uniform names are formatted into a stack buffer on each call, and
 * the type of the value picks the SetLightMember overload and so the uniform setter. Owner data is
 * looked up through the ObjectManager at each use, with a fallback when the manager or component
 * is absent.
 */
#include "graphics/LightBase.h"

#include <cstdarg>
#include <cstdio>

#include "core/C_Transform.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "graphics/C_Billboard.h"
#include "graphics/ShaderProgram.h"

namespace
{
const Vec3 BILLBOARD_SCALE(50.0f, 50.0f, 0.0f); // World units of a light's sprite
} // namespace

int FormatUniformName(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The size is assumed, not passed, so buffer must hold UNIFORM_NAME_SIZE chars. Longer names
    // are cut, and the result is then the full length they needed, not the length stored.
    const int written = std::vsnprintf(buffer, UNIFORM_NAME_SIZE, format, args);
    va_end(args);
    return written;
}

void SetLightMember(ShaderProgram& program, const char* array, int index, const char* member, const Vec3& value)
{
    char name[UNIFORM_NAME_SIZE];
    FormatUniformName(name, "%s[%d].%s", array, index, member);
    program.SetVec3(name, value);
}

void SetLightMember(ShaderProgram& program, const char* array, int index, const char* member, float value)
{
    char name[UNIFORM_NAME_SIZE];
    FormatUniformName(name, "%s[%d].%s", array, index, member);
    program.SetFloat(name, value);
}

void SetLightMember(ShaderProgram& program, const char* array, int index, const char* member, int value)
{
    char name[UNIFORM_NAME_SIZE];
    FormatUniformName(name, "%s[%d].%s", array, index, member);
    program.SetInt(name, value);
}

void LightBase::ReadColors()
{
    ReadVec3(config, "ambient", ambient);
    ReadVec3(config, "diffuse", diffuse);
    ReadVec3(config, "specular", specular);
}

void LightBase::WriteVec3(Json::Value& out, const char* key, const Vec3& value)
{
    Json::Value array(Json::arrayValue);
    for (int i = 0; i < 3; ++i) array.append(value[i]);
    out[key] = array;
}

void LightBase::WriteColors(Json::Value& out) const
{
    WriteVec3(out, "ambient", ambient);
    WriteVec3(out, "diffuse", diffuse);
    WriteVec3(out, "specular", specular);
}

void LightBase::TintBillboard(bool resize) const
{
    ObjectManager* om = ObjectManager::Instance();
    C_Billboard* sprite = om ? om->GetComponentOf<C_Billboard>(owner) : nullptr;
    // A sprite can only come from an existing manager, so past this point om is safe to
    // dereference.
    if (!sprite) return;
    sprite->color = diffuse;
    C_Transform* transform = resize ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (transform) transform->scale = BILLBOARD_SCALE;
}

bool LightBase::OwnerActive() const
{
    const GameObject* self = Owner();
    return self && self->active;
}

// Falls back to the world origin when the owner has no transform.
Vec3 LightBase::OwnerPosition() const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    return transform ? transform->position : Vec3();
}

// An inactive light also sends black, so its array slot keeps no colours from an earlier upload.
// With array "lights" and index 2, the diffuse colour goes to "lights[2].base.diffuse".
void LightBase::UploadBase(ShaderProgram& program, const char* array, int index, bool active) const
{
    const Vec3 black;
    SetLightMember(program, array, index, "base.active", active ? 1 : 0);
    SetLightMember(program, array, index, "base.ambient", active ? ambient : black);
    SetLightMember(program, array, index, "base.diffuse", active ? diffuse : black);
    SetLightMember(program, array, index, "base.specular", active ? specular : black);
}
