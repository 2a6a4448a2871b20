/*
 * Requests a mesh's model and textures, runs its animation clock and issues its draws. Loading
 * stores table indices; Initialize then uses them to copy the model's bounds, and Update moves the
 * clock. In a frame, DrawPass gathers the active meshes of the component pool, sorts them by view
 * depth and calls Draw, which uploads the material and draws the model from the C_Transform or
 * from the instance records. Meshes with drawLast but not bDistort go through DrawLastOwners and
 * DrawOwners instead. Uniforms land in whichever program is current, so the program handed to a
 * draw must already be bound.
 */
#include "graphics/C_Mesh.h"

#include <GL/glew.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/ObjectManager.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/Frustum.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"

namespace
{
// Sampler and no-texture uniforms of the four material slots, in TextureSlot order.
constexpr const char* NO_TEXTURE_UNIFORMS[4] = {"noDiffuse", "noSpecular", "noEmissive", "noNormal"};

Renderer* TheRenderer() { return Renderer::Instance(); }

// The model record once no loader is writing it any more: a restart or a prefab may start
// before the level load has joined the loaders.
const Scene* JoinedModel(int index)
{
    Renderer* renderer = TheRenderer();
    const Scene* model = renderer ? renderer->Model(index) : nullptr;
    // Asking again by name is what waits for the loader; the index alone gives the record without
    // waiting.
    return model ? renderer->Model(renderer->LoadModel(model->name)) : nullptr;
}

// Calls visit on every mesh of the pool, in pool order.
template <typename Visit>
void ForEachMesh(Visit visit)
{
    ObjectManager* om = ObjectManager::Instance();
    ComponentPoolBase* pool = om ? om->Pool(CT_Mesh) : nullptr;
    if (!pool) return;
    for (int i = 0; i < pool->Size(); ++i) visit(static_cast<C_Mesh&>(pool->At(i)));
}

// The locations come from program but glUniform writes to the current one, so the two must be the
// same program.
void SetColours(UniformLookup& program, const Vec3& diffuse, const Vec3& emissive)
{
    glUniform3f(program.GetUniformLocation("diffuseColor"), diffuse.x, diffuse.y, diffuse.z);
    glUniform3f(program.GetUniformLocation("emissiveColor"), emissive.x, emissive.y, emissive.z);
}
} // namespace

void C_Mesh::Load()
{
    ReadLoadKeys();
    RequestAssets(false);
}

void C_Mesh::LoadImmediate()
{
    ReadLoadKeys();
    RequestAssets(true);
}

void C_Mesh::ReadLoadKeys()
{
    ReadString(config, "mesh", mesh);
    ReadString(config, "collisionmesh", collisionmesh);
    ReadString(config, "diffuseTexture", diffuseTexture);
    ReadString(config, "specularTexture", specularTexture);
    const bool emissiveNamed = ReadString(config, "emissiveTexture", emissiveTexture);
    ReadString(config, "normalTexture", normalTexture);
    ReadBool(config, "drawLast", drawLast);
    ReadBool(config, "bDistort", bDistort);
    // An emissive texture the data names shows at full strength unless "emissive" (read in
    // Initialize) says otherwise; a mesh set up in code keeps the colour its creator wrote.
    if (emissiveNamed && !emissiveTexture.empty()) emissive = Vec3(1.0f, 1.0f, 1.0f);
}

void C_Mesh::RequestAssets(bool immediate)
{
    Renderer* renderer = TheRenderer();
    if (!renderer) return;
    modelIndex = immediate ? renderer->LoadModel(mesh) : renderer->LoadModelAsync(mesh);
    collisionModelIndex = immediate ? renderer->LoadModel(collisionmesh) : renderer->LoadModelAsync(collisionmesh);
    const std::string* names[4] = {&diffuseTexture, &specularTexture, &emissiveTexture, &normalTexture};
    // Only the models follow immediate; textures are requested asynchronously either way.
    for (int slot = 0; slot < 4; ++slot) textureIndices[slot] = renderer->LoadTextureAsync(*names[slot]);
}

void C_Mesh::Initialize()
{
    // A model that did not load has no bounds to give: the mesh keeps the ones it has.
    const Scene* model = JoinedModel(modelIndex);
    if (model && !model->points.empty())
    {
        boundCentre = model->sphereCentre;
        boundRadius = model->sphereRadius;
        boxCentre = model->box.centre;
        // The model stores full box sizes and the mesh half ones: a size of (2, 4, 6) gives half
        // extents (1, 2, 3).
        halfExtents = model->box.size * 0.5f;
    }
    ReadBool(config, "hidden", hidden);
    ReadVec3(config, "diffuse", diffuse);
    ReadVec3(config, "emissive", emissive);
    ReadFloat(config, "shininess", shininess);
    ReadBool(config, "noLighting", noLighting);
    ReadBool(config, "noBlur", noBlur);
}

int C_Mesh::AnimationDuration(const std::string& name) const
{
    Renderer* renderer = TheRenderer();
    const Scene* model = renderer ? renderer->Model(modelIndex) : nullptr;
    // A result of 0 stands both for no model and for a name the model lacks, so callers can't tell
    // the two apart from it.
    return model ? model->GetAnimationDuration(name) : 0;
}

void C_Mesh::PlayAnimation(const std::string& name, float speed, bool loop, bool reverse)
{
    // This comes first for more than the message: it waits for the model to finish loading, so the
    // duration read below for a reversed start comes from a complete record.
    ReportMissingAnimation(name);
    // The old name and time must be saved before they are overwritten, so that the pair describes
    // one pose of the outgoing animation.
    previousAnimationName = animationName;
    previousAnimationTime = animationTime;
    animationName = name;
    animationTime = reverse ? static_cast<float>(AnimationDuration(name)) : 0.0f;
    animationReverse = reverse;
    animationLoop = loop;
    animationFinished = false;
    animationSpeed = speed;
}

void C_Mesh::ReportMissingAnimation(const std::string& name) const
{
    const Scene* model = JoinedModel(modelIndex);
    // A model without points did not load, so it gets no message about its animations. An empty
    // name is accepted quietly too, and Update then leaves the clock alone.
    if (!model || model->points.empty() || name.empty() || model->GetAnimationDuration(name) > 0) return;
    // Once per model and name: engines ask for their animations every frame.
    if (model->missingAnimationsReported.insert(name).second)
        Console::Error("Mesh : model \"" + model->name + "\" has no animation \"" + name + "\"");
}

void C_Mesh::Update(float dt)
{
    if (animationName.empty()) return;
    // Copied before the step, so the previous pair lags by one update. Once an animation holds at
    // its end, the next update makes both times equal.
    previousAnimationName = animationName;
    previousAnimationTime = animationTime;
    // At speed 0.5 and a dt of 1/30 s the step is 0.5 * 1/30 * 60 = 1 frame.
    const float step = animationSpeed * dt * TICKS_PER_SECOND; // animationSpeed counts frames per tick
    const auto duration = static_cast<float>(AnimationDuration(animationName));
    if (animationReverse) StepReverse(step, duration);
    else StepForward(step, duration);
}

void C_Mesh::StepForward(float step, float duration)
{
    animationTime += step;
    // Landing exactly on the last frame still shows it; only passing it ends the animation.
    if (animationTime <= duration) return;
    // A loop restarts at exactly 0 and drops the overshoot: with duration 40, time 39.5 and step 1
    // the clock reaches 40.5 and goes to 0, not 0.5. Without looping it is held at 40, and later
    // updates clamp it there again.
    animationTime = animationLoop ? 0.0f : duration;
    animationFinished = !animationLoop;
}

void C_Mesh::StepReverse(float step, float duration)
{
    animationTime -= step;
    // Unlike the forward case, landing exactly on the limit ends the run: time 1 less step 1 gives
    // 0, which finishes the animation or, when looping, sends it back to duration.
    if (animationTime > 0.0f) return;
    animationTime = animationLoop ? duration : 0.0f;
    animationFinished = !animationLoop;
}

Json::Value C_Mesh::Serialize(bool onlyChanged)
{
    Json::Value out(Json::objectValue);
    // Values are written as they stand now, gameplay changes included. Bounds and animation state
    // are left out: the first come from the model, the second starts with PlayAnimation.
    const auto write = [&](const char* key, const Json::Value& value) {
        if (onlyChanged && SameAsPrototype(value, JsonMember(prototype, key))) return;
        out[key] = value;
    };
    write("mesh", mesh);
    write("collisionmesh", collisionmesh);
    write("diffuseTexture", diffuseTexture);
    write("specularTexture", specularTexture);
    write("emissiveTexture", emissiveTexture);
    write("normalTexture", normalTexture);
    write("drawLast", drawLast);
    write("bDistort", bDistort);
    write("hidden", hidden);
    write("diffuse", Vec3ToJson(diffuse));
    write("emissive", Vec3ToJson(emissive));
    write("shininess", static_cast<double>(shininess));
    write("noLighting", noLighting);
    write("noBlur", noBlur);
    return out;
}

// With both flags set, bDistort wins and the mesh shows in the distortion pass alone. With
// drawLast alone it is in neither walk and relies on DrawOwners.
bool C_Mesh::DrawsIn(MeshPass pass) const { return pass == MeshPass::Distortion ? bDistort : !bDistort && !drawLast; }

float C_Mesh::DrawOrderKey(const Mat4& view) const
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Transform* transform = om ? om->GetComponentOf<C_Transform>(owner) : nullptr;
    const Renderer* renderer = TheRenderer();
    const Scene* model = renderer ? renderer->Model(modelIndex) : nullptr;
    // Instanced meshes have no C_Transform and so no single depth; the largest key puts them at
    // the end of the order.
    if (!transform || !model) return std::numeric_limits<float>::max();
    const Vec3 centre = view.TransformPoint(transform->position);
    // The largest scale factor keeps the sphere around the model under uneven scaling: radius 2
    // with scale (1, 3, 2) gives 6.
    const float radius = model->sphereRadius * std::max({transform->scale.x, transform->scale.y, transform->scale.z});
    // A mesh around the camera (a sky) lies behind everything else.
    if (Length(centre) < radius) return std::numeric_limits<float>::max();
    // View space looks down negative z, so a mesh at z = -10 gets key 10 and one at z = -50 gets
    // 50. One behind the camera gets a negative key and sorts to the front, unless its sphere
    // holds the camera.
    return -centre.z;
}

namespace
{
// Nearest first: the depth test then turns away the hidden pixels of farther meshes before
// they are shaded. Equal keys keep pool order.
const std::vector<std::pair<float, C_Mesh*>>& PassOrder(MeshPass pass, const GeometryCamera& camera)
{
    // Static so that its storage is reused from pass to pass. The returned reference is to this
    // one list, so a draw made while walking it must not start another pass, which would clear it.
    // The mesh pointers are gathered anew on each call and are meant for that pass only.
    static std::vector<std::pair<float, C_Mesh*>> order;
    order.clear();
    ForEachMesh([&](C_Mesh& mesh) {
        const GameObject* object = mesh.Owner();
        if (object && object->active && mesh.DrawsIn(pass)) order.emplace_back(mesh.DrawOrderKey(camera.view), &mesh);
    });
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return order;
}
} // namespace

void C_Mesh::DrawPass(MeshPass pass, UniformLookup& program, const GeometryCamera& camera)
{
    for (const auto& [key, mesh] : PassOrder(pass, camera)) mesh->Draw(program, camera);
}

void C_Mesh::DrawPass(MeshPass pass, const MaterialPrograms& programs, const GeometryCamera& camera)
{
    // Starts from the program the caller has bound, so a switch happens only where neighbours in
    // the order differ: general, untextured, untextured, general costs two.
    unsigned bound = programs.general.programId;
    for (const auto& [key, mesh] : PassOrder(pass, camera))
    {
        // Untextured is tested first, then DiffuseOnly, and whatever is left falls to the general
        // program. A mesh showing just a specular image therefore takes the general one.
        ShaderProgram& program = mesh->Untextured()    ? programs.untextured
                                 : mesh->DiffuseOnly() ? programs.diffuseOnly
                                                       : programs.general;
        // The switch has to come before Draw, whose uniforms would otherwise go to the previous
        // mesh's program.
        if (program.programId != bound) glUseProgram(program.programId);
        bound = program.programId;
        mesh->Draw(program, camera);
    }
    if (bound != programs.general.programId) glUseProgram(programs.general.programId);
}

bool C_Mesh::AnyInPass(MeshPass pass)
{
    bool any = false;
    ForEachMesh([&](const C_Mesh& mesh) {
        const GameObject* object = mesh.Owner();
        // Neither hidden nor the frustum is looked at, so true can still mean that nothing gets
        // drawn.
        any = any || (object && object->active && mesh.DrawsIn(pass));
    });
    return any;
}

bool C_Mesh::Untextured() const
{
    for (int slot = 0; slot < 4; ++slot)
    {
        if (ShownTexture(slot)) return false;
    }
    return true;
}

bool C_Mesh::DiffuseOnly() const
{
    // The specular slot is left out on purpose of the test: a mesh with diffuse and specular
    // images still counts as diffuse only.
    return ShownTexture(TEXTURE_DIFFUSE) && !ShownTexture(TEXTURE_EMISSIVE) && !ShownTexture(TEXTURE_NORMAL);
}

const Texture* C_Mesh::ShownTexture(int slot) const
{
    Renderer* renderer = TheRenderer();
    const Texture* texture = renderer ? renderer->TextureAt(textureIndices[slot]) : nullptr;
    // A file that could not be read leaves an empty texture: the mesh shows its colours.
    return texture && texture->hasImage ? texture : nullptr;
}

std::vector<int> C_Mesh::DrawLastOwners()
{
    std::vector<int> owners;
    ForEachMesh([&owners](const C_Mesh& mesh) {
        // Inactive owners are listed too. The list is taken once per level, so activity is checked
        // at draw time and an object switched on later still appears.
        if (mesh.drawLast) owners.push_back(mesh.owner);
    });
    return owners;
}

void C_Mesh::DrawOwners(const std::vector<int>& owners, UniformLookup& program, const GeometryCamera& camera)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (const int owner : owners)
    {
        // The list holds owner ids, not pointers, so each is looked up again here and an object
        // destroyed since then is skipped.
        const GameObject* object = om->GetObject(owner);
        C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner);
        if (object && object->active && mesh && !mesh->bDistort) mesh->Draw(program, camera);
    }
}

void C_Mesh::Draw()
{
    Renderer* renderer = TheRenderer();
    if (!renderer) return;
    Draw(renderer->Program(ShaderSlot::Geometry), MainGeometryCamera());
}

void C_Mesh::Draw(UniformLookup& program, const GeometryCamera& camera)
{
    if (hidden) return;
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* object = Owner();
    Renderer* renderer = TheRenderer();
    const Scene* model = renderer ? renderer->Model(modelIndex) : nullptr;
    if (!om || !object || object->pendingDestroy || !model) return;
    // Every draw writes the whole material, so nothing carries over from the mesh drawn before. It
    // runs before culling, so a culled mesh still changes these uniforms.
    UploadMaterial(program);
    // A C_Transform takes precedence: an owner that also has instance records is drawn once, from
    // the transform.
    if (C_Transform* transform = om->GetComponentOf<C_Transform>(owner))
    {
        if (camera.frustum && camera.frustum->CullTransform(*transform, *model)) return;
        glUniform1f(program.GetUniformLocation("offset"), transform->shaderOffset);
        model->DrawWithMatrices({transform->model, transform->normalMatrix, transform->previousModel}, *this, program,
                                camera);
        return;
    }
    DrawInstances(program, camera, *model);
}

void C_Mesh::UploadMaterial(UniformLookup& program) const
{
    SetColours(program, diffuse, emissive);
    glUniform1f(program.GetUniformLocation("shininess"), shininess);
    MarkLighting(noLighting);
    glUniform1i(program.GetUniformLocation("noBlur"), noBlur ? 1 : 0);
    for (int slot = 0; slot < 4; ++slot)
    {
        const Texture* texture = ShownTexture(slot);
        // The switch is inverted, 1 meaning no image. It must be written for empty slots as well,
        // since nothing is bound for them and the unit may still hold an earlier mesh's texture.
        glUniform1i(program.GetUniformLocation(NO_TEXTURE_UNIFORMS[slot]), texture ? 0 : 1);
        if (texture) texture->Bind(program, slot, "", 0);
    }
}

void C_Mesh::DrawInstances(UniformLookup& program, const GeometryCamera& camera, const Scene& model) const
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(owner);
    if (!records) return;
    const C_ColorInstance* colors = om->GetComponentOf<C_ColorInstance>(owner);
    // Colours pair with instances by index and may be fewer: with 3 colours and 5 instances,
    // copies 3 and 4 take the material colours. Those are set again for each such copy, because an
    // earlier one may have left its own in the program.
    const size_t colored = colors ? colors->colors.size() : 0;
    for (size_t i = 0; i < records->instances.size(); ++i)
    {
        InstanceTransform& record = records->instances[i];
        if (!record.active || record.pending) continue;
        if (camera.frustum && camera.frustum->CullInstance(record, model)) continue;
        // A copy without a colour record of its own shows the material colours.
        if (i < colored) SetColours(program, colors->colors[i].diffuse, colors->colors[i].emissive);
        else SetColours(program, diffuse, emissive);
        glUniform1f(program.GetUniformLocation("offset"), record.offset);
        // Each copy has its own matrices and its own draw call, so the cost grows with the number
        // of live copies that pass the frustum test.
        SetGeometryMatrices(program, camera, {record.model, record.normalMatrix, record.previousModel});
        model.Draw();
    }
}
