/*
 * Scatters flat specks around an owner and stretches each along its motion in view space, so a
 * moving camera turns them into streaks. Loading picks the colour and makes a separate object
 * whose instance records hold the specks. Initialize needs those records to exist, since it places
 * them and sizes the list of previous view positions to match. Each draw walks both lists by the
 * same index and leaves behind the positions the next draw measures from, so drawing advances the
 * specks as well as showing them.
 */
#include "graphics/C_Spacedust.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/InstanceCount.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "graphics/SpaceField.h"

namespace
{
constexpr const char* DUST_MODEL = "cube.obj";
constexpr const char* DUST_OBJECT = "Spacedust";
// Material switches the specks draw with; the textures are never sampled.
constexpr const char* NO_TEXTURE_UNIFORMS[4] = {"noDiffuse", "noSpecular", "noEmissive", "noNormal"};

struct LevelColor
{
    const char* levelFile;
    Vec3 color;
};
// Each campaign level has its own dust; any other file (the main menu, test levels) the last.
const LevelColor LEVEL_COLORS[] = {
    {"Level_Tutorial.json", {1.0f, 0.75f, 1.0f}}, {"Level_Rift.json", {1.0f, 1.2f, 0.75f}},
    {"Level_City.json", {1.0f, 0.3f, 0.75f}},     {"Level_Hive.json", {1.0f, 0.8f, 0.1f}},
    {"Level_Core.json", {0.3f, 0.7f, 1.2f}},      {"Level_Race.json", {1.0f, 0.75f, 1.0f}},
};
const Vec3 OTHER_LEVEL_COLOR{0.75f, 1.0f, 1.5f};

// glUniform calls write to the program in use, so the given program must already be bound; here it
// only supplies the location.
void SetVec3(UniformLookup& program, const char* name, const Vec3& v)
{
    glUniform3f(program.GetUniformLocation(name), v.x, v.y, v.z);
}

void SetMat4(UniformLookup& program, const char* name, const Mat4& m)
{
    glUniformMatrix4fv(program.GetUniformLocation(name), 1, GL_FALSE, m.m);
}

// Without a renderer or main camera the result is a default DustCamera, whose null frustum culls
// nothing. The frustum pointer aims into the camera component, so the result is good only while
// that component lives.
DustCamera MainDustCamera()
{
    Renderer* renderer = Renderer::Instance();
    const C_Camera* camera = renderer ? renderer->GetMainCamera() : nullptr;
    if (!camera) return {};
    return {camera->view, camera->viewProjection, &camera->frustum};
}
} // namespace

Vec3 SpacedustLevelColor(const std::string& levelFile)
{
    for (const LevelColor& row : LEVEL_COLORS)
    {
        // The match is exact and case-sensitive, so a name with a folder in front falls through to
        // the last colour.
        if (levelFile == row.levelFile) return row.color;
    }
    return OTHER_LEVEL_COLOR;
}

Mat4 StreakSpeck(InstanceTransform& speck, Vec3& previousView, const Vec3& centre, float radius, const Mat4& view)
{
    // Recycling also moves the previous position to the new place, so the speck has no length in
    // this draw. Otherwise it would streak right across the cube from its old place.
    if (Length(speck.position - centre) > radius)
    {
        speck.position = ScatterInCube(centre, radius);
        previousView = view.TransformPoint(speck.position);
    }
    const Vec3 q = view.TransformPoint(speck.position);
    const Vec3 d = q - previousView;
    const float length = Length(d);
    speck.scale.z = length;
    // Motion of length zero has no direction, and dividing by it would give NaN. A view position
    // going from (0, 0, -100) to (0, 0, -90) gives d = (0, 0, 10), length 10 and direction (0, 0,
    // 1).
    const Vec3 angles = length == 0.0f ? Vec3() : DirectionToEuler(d / length);
    previousView = q;
    // The product works from right to left: the speck is stretched along its own z axis, then
    // turned towards the motion, then moved. Turning before stretching would skew it.
    return TranslationMatrix(q)
        .Multiply(EulerToMatrix(angles))
        .Multiply(ScaleMatrix(Vec3(speck.scale.x, speck.scale.y, length)));
}

void C_Spacedust::Load()
{
    PrepareDust();
    if (Renderer* renderer = Renderer::Instance()) modelHandle = renderer->LoadModelAsync(DUST_MODEL);
}

void C_Spacedust::LoadImmediate()
{
    PrepareDust();
    // Outside a level's load pass nothing else loads the dust object's records.
    ObjectManager* om = ObjectManager::Instance();
    if (C_TransformInstance* specks = om ? om->GetComponentOf<C_TransformInstance>(dustObject) : nullptr)
    {
        specks->LoadImmediate();
    }
    if (Renderer* renderer = Renderer::Instance()) modelHandle = renderer->LoadModel(DUST_MODEL);
}

void C_Spacedust::PrepareDust()
{
    // The level's colour goes in first so that a "color" key read below can replace it.
    color = SpacedustLevelColor(RunState::LevelFile());
    ReadInstanceCount(config, "Spacedust", maxcount);
    ReadFloat(config, "size", size);
    ReadFloat(config, "radius", radius);
    ReadVec3(config, "color", color);
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    if (!om->GetComponentOf<C_TransformInstance>(dustObject))
    {
        dustObject = om->CreateObject(DUST_OBJECT, "", DONT_SAVE_TAG, "", "");
        om->AddComponent(dustObject, CT_TransformInstance, Json::Value(), Json::Value());
    }
    // Set on every load, not only when the object is made, so a kept dust object follows a changed
    // count too. It has to be set before that component makes its records.
    if (C_TransformInstance* specks = om->GetComponentOf<C_TransformInstance>(dustObject)) specks->maxcount = maxcount;
}

void C_Spacedust::Initialize()
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* specks = om ? om->GetComponentOf<C_TransformInstance>(dustObject) : nullptr;
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    if (!specks || !transform) return;
    previousViewPositions.assign(specks->instances.size(), Vec3());
    for (InstanceTransform& speck : specks->instances)
    {
        speck.active = true;
        speck.position = ScatterInCube(transform->position, radius);
        // Depth starts at zero because StreakSpeck overwrites it with the streak length.
        speck.scale = Vec3(size, size, 0.0f);
    }
}

Json::Value C_Spacedust::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    out["maxcount"] = maxcount;
    out["size"] = static_cast<double>(size);
    out["radius"] = static_cast<double>(radius);
    return out;
}

void C_Spacedust::Draw()
{
    if (Renderer* renderer = Renderer::Instance()) Draw(renderer->Program(ShaderSlot::Geometry), MainDustCamera());
}

void C_Spacedust::Draw(UniformLookup& program, const DustCamera& camera)
{
    ObjectManager* om = ObjectManager::Instance();
    Renderer* renderer = Renderer::Instance();
    C_TransformInstance* specks = om ? om->GetComponentOf<C_TransformInstance>(dustObject) : nullptr;
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    const Scene* model = renderer ? renderer->Model(modelHandle) : nullptr;
    // Leaving here also leaves the previous positions untouched, so the first draw after a gap
    // streaks from where the specks were in the last completed one.
    if (!specks || !transform || !model) return;
    // The same for every speck: set once for the whole field.
    SetVec3(program, "diffuseColor", color);
    SetVec3(program, "emissiveColor", color);
    for (const char* name : NO_TEXTURE_UNIFORMS) glUniform1i(program.GetUniformLocation(name), 1);
    MarkLighting(true);
    glUniform1i(program.GetUniformLocation("noBlur"), 1);
    // The record list can change size after Initialize sized the positions, so the shorter one
    // sets the limit: 80 records with 60 positions draw at most 60 specks.
    const size_t count = std::min(specks->instances.size(), previousViewPositions.size());
    for (size_t i = 0; i < count; ++i)
    {
        InstanceTransform& speck = specks->instances[i];
        if (!speck.active || speck.pending) continue;
        const Mat4 modelView = StreakSpeck(speck, previousViewPositions[i], transform->position, radius, camera.view);
        // Culled specks have still moved on, so they do not streak when they come back into view.
        if (camera.frustum && camera.frustum->CullInstance(speck, *model)) continue;
        SetMat4(program, "normalMat", camera.view.Multiply(speck.normalMatrix));
        SetMat4(program, "prevMat", camera.viewProjection.Multiply(modelView));
        SetMat4(program, "modelViewMat", modelView);
        model->Draw();
    }
}

void C_Spacedust::DrawPass()
{
    if (ObjectManager* om = ObjectManager::Instance()) om->ForEachActive<C_Spacedust>([](C_Spacedust& c) { c.Draw(); });
}
