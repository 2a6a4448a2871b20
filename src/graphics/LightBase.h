#pragma once
// LightBase: what the three light components share: the colours, their keys, and the upload
// of the "base" members of their entry in the lighting program's arrays. An entry is named
// by array, index and member ("PointLights[2].base.diffuse"); the frame uploads only the
// lights whose object is active, packed from index 0. A light uploaded while its object is
// inactive writes active 0 and black colours, and its shape members as usual; an index
// beyond the array's capacity sets nothing.
// A light whose object carries a C_Billboard shows as that sprite: at Initialize the object's
// C_Transform scale becomes (50, 50, 0) and the sprite takes the light's diffuse colour,
// again at every Update, so colour changes made by other code show on it.
#include <json/value.h>

#include "core/Component.h"
#include "core/MathTypes.h"

class ShaderProgram;

// Room for every entry name: the longest pattern with a ten-digit index is under 50.
constexpr int UNIFORM_NAME_SIZE = 140;

// printf-style formatting into buffer, which holds UNIFORM_NAME_SIZE characters; returns
// vsnprintf's result.
int FormatUniformName(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

class LightBase : public Component
{
public:
    using Component::Component;

    bool OwnerActive() const;

    Vec3 ambient;                    // "ambient"
    Vec3 diffuse{0.5f, 0.5f, 0.5f};  // "diffuse"
    Vec3 specular{0.5f, 0.5f, 0.5f}; // "specular"

protected:
    void ReadColors(); // Keys present in config; others keep their value
    void WriteColors(Json::Value& out) const;
    static void WriteVec3(Json::Value& out, const char* key, const Vec3& value);
    // The billboard tie: the sprite's colour, and with resize the object's sprite scale.
    void TintBillboard(bool resize) const;
    Vec3 OwnerPosition() const; // The owner's C_Transform position; origin without one
    // "<array>[index].base.*": active, then the colours, black while inactive.
    void UploadBase(ShaderProgram& program, const char* array, int index, bool active) const;
};

// One member of entry index of array, set at its location in the bound program.
void SetLightMember(ShaderProgram& program, const char* array, int index, const char* member, const Vec3& value);
void SetLightMember(ShaderProgram& program, const char* array, int index, const char* member, float value);
void SetLightMember(ShaderProgram& program, const char* array, int index, const char* member, int value);
