#pragma once
// C_Mesh: component type 60, key "Mesh". An opaque model drawn by the geometry pass (or, with
// bDistort, only by the distortion pass), with up to four material textures, material values
// and one model animation at a time.
//
// Load reads the model, texture and pass keys and requests the assets; Initialize (every
// level start and restart) copies the model's bounds and applies the material keys again, so
// a restart undoes gameplay changes to the keys the configuration names and keeps the models,
// textures and animation state. Missing or null keys keep the defaults.
// The animation clock runs in Update on real time (the global time scale does not reach it):
// animationSpeed frames per 1/60 s, forward or reversed, looping or holding at its end. A
// name the model lacks has duration 0 and finishes on the next update.
// Draw is called by the geometry and distortion passes only, with the geometry program bound
// and "projMat" set. A mesh whose model did not load keeps the bounds it has; one with model
// index -1 also draws nothing.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class Scene;
class ShaderProgram;
class Texture;
class UniformLookup;
struct GeometryCamera;

// The geometry programs a mesh can take by the textures it shows: the general one, reading
// every material texture its switches name, one reading the diffuse texture alone, and one
// reading none.
struct MaterialPrograms
{
    ShaderProgram& general;
    ShaderProgram& diffuseOnly;
    ShaderProgram& untextured;
};

// The pool walks of the passes: the geometry pass draws the meshes with neither drawLast nor
// bDistort, the distortion pass those with bDistort (drawLast or not).
enum class MeshPass
{
    Geometry,
    Distortion,
};

class C_Mesh : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Mesh;

    void Load() override;
    void LoadImmediate() override; // As Load, but both models load and upload at once
    void Initialize() override;
    void Update(float dt) override; // Advances the animation
    // The keys Load and Initialize read; with onlyChanged, those equal to the prototype's are left out.
    Json::Value Serialize(bool onlyChanged) override;

    // Starts an animation from frame 0 (reversed: from its duration); restarts one that runs.
    void PlayAnimation(const std::string& name, float speed, bool loop, bool reverse);
    // Frames of an animation of this mesh's model; 0 without a model.
    int AnimationDuration(const std::string& name) const;

    // The geometry pass's draw: the renderer's geometry program and main camera.
    void Draw();
    // The same into a given program and camera: the material, then the model once from the
    // C_Transform or once per live instance of the C_TransformInstance. Nothing when hidden,
    // when the owner is pending destruction, or without a model.
    void Draw(UniformLookup& program, const GeometryCamera& camera);

    // Whether the pass's pool walk draws this mesh (the draw-last list is drawn apart).
    bool DrawsIn(MeshPass pass) const;
    // Every mesh the pass draws whose owner is active, nearest to the camera first (pool
    // order among equals); a mesh whose bounding sphere holds the camera, and an instanced
    // one, after all others.
    static void DrawPass(MeshPass pass, UniformLookup& program, const GeometryCamera& camera);
    // The same in the same order, each mesh through the program of the textures it shows
    // (Untextured, DiffuseOnly, else the general one): the software renderer pays for a
    // texture read even where the shader does not use it. The caller has bound the general
    // program and set the pass's uniforms on all three; the general one is bound after.
    static void DrawPass(MeshPass pass, const MaterialPrograms& programs, const GeometryCamera& camera);
    // Whether the pass would draw any mesh (its owner active), before any is culled.
    static bool AnyInPass(MeshPass pass);
    // Whether none of the four material slots holds an image.
    bool Untextured() const;
    // Whether the diffuse slot alone of those the geometry reads (diffuse, emissive, normal)
    // holds an image.
    bool DiffuseOnly() const;
    // The owners of the meshes with drawLast, in pool order: the renderer's draw-last list,
    // taken when a level has loaded.
    static std::vector<int> DrawLastOwners();
    // The view depth of the owner's position, the pass's sort key.
    float DrawOrderKey(const Mat4& view) const;
    // The draw-last list after the other geometry (the caller turns the depth test off): each
    // owner's mesh unless it has bDistort or the owner is inactive or gone.
    static void DrawOwners(const std::vector<int>& owners, UniformLookup& program, const GeometryCamera& camera);

    bool hidden = false;                      // Draws nothing; "hidden"
    std::string mesh = "cube.obj";            // "mesh"
    std::string collisionmesh;                // "collisionmesh"; "" for none
    std::string diffuseTexture;               // "diffuseTexture"; "" for none
    std::string specularTexture;              // "specularTexture"
    std::string emissiveTexture;              // "emissiveTexture"
    std::string normalTexture;                // "normalTexture"
    int modelIndex = -1;                      // "mesh" in the model table
    int collisionModelIndex = -1;             // "collisionmesh" in the model table; -1 for none
    int textureIndices[4] = {-1, -1, -1, -1}; // TextureSlot order; -1 for none
    Vec3 diffuse{1.0f, 1.0f, 1.0f};           // "diffuse", uploaded as "diffuseColor"
    Vec3 emissive;                            // "emissive"; white when an emissive texture is named
    float shininess = 5.0f;                   // "shininess"
    bool noLighting = false;                  // "noLighting"
    bool noBlur = false;                      // "noBlur"
    bool drawLast = false;                    // "drawLast": after all other geometry, no depth test
    bool bDistort = false;                    // "bDistort": only in the distortion pass
    std::string previousAnimationName;        // Last frame's animation
    std::string animationName;                // "" for none
    float previousAnimationTime = 0.0f;       // Last frame's time, frames
    float animationTime = 0.0f;               // Frames into the animation
    float animationSpeed = 1.0f;              // Frames per 1/60 s
    bool animationFinished = true;            // A non-looping animation reached its end (reversed: 0)
    bool animationLoop = false;               // Wraps instead of finishing
    bool animationReverse = false;            // Runs from the end towards 0
    Vec3 halfExtents{1.0f, 1.0f, 1.0f};       // Half the model's box, model space
    float boundRadius = 1.0f;                 // Model's bounding sphere, model space
    Vec3 boundCentre;                         // Centre of the model's bounding sphere, model space
    Vec3 boxCentre;                           // Centre of the model's box, model space

private:
    void ReadLoadKeys();
    void RequestAssets(bool immediate);
    void StepForward(float step, float duration);
    void StepReverse(float step, float duration);
    void ReportMissingAnimation(const std::string& name) const; // One line per model and name it lacks
    void UploadMaterial(UniformLookup& program) const;
    const Texture* ShownTexture(int slot) const; // The slot's texture when it holds an image
    void DrawInstances(UniformLookup& program, const GeometryCamera& camera, const Scene& model) const;
};
