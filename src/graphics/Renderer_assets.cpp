// The renderer's asset tables: lookup by exact name, the loaders, the folder scan and the
// join point.
#include <chrono>
#include <cstdio>

#include "graphics/C_Mesh.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "platform/Files.h"

namespace
{
// The folder scan: folder, pattern and whether it holds models (else textures), in order.
struct ScanPattern
{
    const char* folder;
    const char* pattern;
    bool models;
};
constexpr ScanPattern SCAN_PATTERNS[] = {
    {"models/", "*.obj", true},
    {"models/", "*.fbx", true},
    {"textures/", "*.jpg", false},
    {"textures/", "*.png", false},
};

constexpr const char* QUAD_MODEL = "quad.obj"; // The glyph quad of every font
} // namespace

int Renderer::Find(const std::unordered_map<std::string, int>& index, const std::string& name)
{
    const auto found = index.find(name);
    return found == index.end() ? -1 : found->second;
}

Scene& Renderer::AppendModel(const std::string& name)
{
    // The count before the push is the new record's handle: with three models in the table, the
    // name maps to 3.
    modelIndex.emplace(name, ModelCount());
    models.push_back(std::make_unique<Scene>(name));
    return *models.back();
}

Texture& Renderer::AppendTexture(Texture texture)
{
    // The name is read before the next line moves the texture away.
    textureIndex.emplace(texture.name, TextureCount());
    textures.push_back(std::make_unique<Texture>(std::move(texture)));
    return *textures.back();
}

void Renderer::CompleteModel(Scene& model)
{
    // The wait must come first: until it returns, a loader may still be writing the data that
    // Upload reads.
    loaders.Wait(&model);
    if (initialized) model.Upload();
}

void Renderer::CompleteTexture(Texture& texture)
{
    loaders.Wait(&texture);
    if (initialized) texture.Upload();
}

// [SECTION] Models

int Renderer::LoadModelAsync(const std::string& name)
{
    if (name.empty()) return -1;
    const int found = Find(modelIndex, name);
    // A repeated name starts no second load, even while the first is still queued or running.
    if (found >= 0) return found;
    Scene& model = AppendModel(name);
    // The root is read here, on the calling thread, and copied into the task, so a later change of
    // root does not affect a queued load. Capturing the record by reference works because records
    // do not move when the table grows.
    loaders.Start(&model, [this, &model, root = LevelManager::CurrentAssetRoot()] {
        if (beforeQueuedLoad) beforeQueuedLoad(model.name);
        model.Load(root);
    });
    return ModelCount() - 1;
}

Scene* Renderer::FindModel(const std::string& name)
{
    const int found = Find(modelIndex, name);
    if (found < 0) return nullptr;
    // This may block until the model's queued load has run.
    CompleteModel(*models[found]);
    return models[found].get();
}

int Renderer::LoadModel(const std::string& name)
{
    if (name.empty()) return -1;
    const int found = Find(modelIndex, name);
    if (found >= 0)
    {
        CompleteModel(*models[found]);
        return found;
    }
    Scene& model = AppendModel(name);
    // No wait is needed: the record is new, so no loader knows it.
    model.Load(LevelManager::CurrentAssetRoot());
    if (initialized) model.Upload();
    return ModelCount() - 1;
}

// The model must not be null. One with an empty name gets a handle but no index entry, so it
// cannot be found by name and two of them do not collide. Nothing is uploaded here; FinishLoading
// or UploadLoaded does that.
int Renderer::AddModel(std::unique_ptr<Scene> model)
{
    if (!model->name.empty())
    {
        const int found = Find(modelIndex, model->name);
        if (found >= 0) return found;
        modelIndex.emplace(model->name, ModelCount());
    }
    models.push_back(std::move(model));
    return ModelCount() - 1;
}

const Scene* Renderer::Model(int index) const
{
    return index >= 0 && index < ModelCount() ? models[index].get() : nullptr;
}

// [SECTION] Textures

int Renderer::LoadTextureAsync(const std::string& name)
{
    if (name.empty()) return -1;
    const int found = Find(textureIndex, name);
    if (found >= 0) return found;
    Texture& texture = AppendTexture(Texture(name));
    loaders.Start(&texture, [this, &texture] {
        if (beforeQueuedLoad) beforeQueuedLoad(texture.name);
        texture.Load();
    });
    return TextureCount() - 1;
}

int Renderer::LoadTexture(const std::string& name)
{
    if (name.empty()) return -1;
    const int found = Find(textureIndex, name);
    if (found >= 0)
    {
        CompleteTexture(*textures[found]);
        return found;
    }
    Texture& texture = AppendTexture(Texture(name));
    texture.Load();
    if (initialized) texture.Upload();
    return TextureCount() - 1;
}

int Renderer::RegisterTextureId(unsigned glTexture)
{
    // The largest 32-bit id, 4294967295, takes ten digits and a terminator, so 16 characters are
    // enough.
    char name[16];
    std::snprintf(name, sizeof(name), "%u", glTexture);
    const int found = Find(textureIndex, name);
    if (found >= 0) return found;
    // AppendTexture indexes the record by its own name, so finding it again relies on RenderTarget
    // naming it with the same decimal text.
    AppendTexture(Texture::RenderTarget(glTexture));
    return TextureCount() - 1;
}

const Texture* Renderer::TextureAt(int index)
{
    return index >= 0 && index < TextureCount() ? textures[index].get() : nullptr;
}

// [SECTION] Fonts

int Renderer::LoadFont(const std::string& name)
{
    if (name.empty()) return -1;
    const int found = Find(fontIndex, name);
    if (found >= 0) return found;
    // Entered before the load, so a font that fails keeps its handle and is not tried again.
    fontIndex.emplace(name, FontCount());
    fonts.push_back(std::make_unique<BitmapFont>(name));
    BitmapFont& font = *fonts.back();
    if (font.Load() && !font.pageFile.empty())
    {
        font.pageTexture = LoadTexture(font.pageFile);
        // The first font loads the quad; later ones find the same record.
        font.quadModel = LoadModel(QUAD_MODEL);
    }
    return FontCount() - 1;
}

BitmapFont* Renderer::FontAt(int index) { return index >= 0 && index < FontCount() ? fonts[index].get() : nullptr; }

// [SECTION] Start-up scan and the join point

void Renderer::LoadAllAssets()
{
    const std::string root = LevelManager::CurrentAssetRoot();
    for (const ScanPattern& scan : SCAN_PATTERNS)
    {
        for (const std::string& file : Files::ListFolder(root + scan.folder, scan.pattern))
        {
            // This only queues the file, so the scan returns before the assets are usable.
            if (scan.models) LoadModelAsync(file);
            else LoadTextureAsync(file);
        }
    }
}

// Example: with 0.005 seconds and uploads of 3 ms each, the first runs regardless, the second
// starts at 3 ms, and the check at 6 ms stops the call after two. The next call walks the tables
// from the start and skips what is already uploaded.
void Renderer::UploadLoaded(double seconds)
{
    if (!initialized) return;
    const auto start = std::chrono::steady_clock::now();
    bool first = true;
    const auto timeLeft = [&start, &first, seconds] {
        const bool left =
            first || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds;
        first = false;
        return left;
    };
    for (const std::unique_ptr<Scene>& model : models)
    {
        // Pending records are passed over, so the wait inside CompleteModel does not stall the
        // frame. The skip precedes timeLeft, so the guaranteed first upload is not spent on a
        // record with nothing to do.
        if (model->uploaded || loaders.Pending(model.get())) continue;
        if (!timeLeft()) return;
        CompleteModel(*model);
    }
    // Textures get their turn only once the ready models are done within the time.
    for (const std::unique_ptr<Texture>& texture : textures)
    {
        if (texture->uploaded || loaders.Pending(texture.get())) continue;
        if (!timeLeft()) return;
        CompleteTexture(*texture);
    }
}

void Renderer::FinishLoading()
{
    // Collected before the GL test, so the list is filled without a context as well.
    drawLastObjects = C_Mesh::DrawLastOwners();
    // After this no loader writes any record, so the loops below can upload without waiting for
    // each one.
    loaders.Join();
    if (!initialized) return;
    for (const std::unique_ptr<Scene>& model : models) model->Upload();
    for (const std::unique_ptr<Texture>& texture : textures) texture->Upload();
}
