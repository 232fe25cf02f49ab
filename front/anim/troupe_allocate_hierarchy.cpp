/*
 * Builds and frees the frames and mesh containers of a loaded hierarchy on behalf of the bound
 * troupe. CreateMeshContainer makes an empty container and, for a skinned mesh, has
 * FillMeshContainer resolve textures, copy bone offsets, convert the mesh to indexed blended form
 * and upload it. Filling reads the troupe's effect, media search and device, and writes back its
 * texture problems, named texture count and shared palette. Bind must therefore come before any
 * callback and stay in force until the last Destroy call, since each callback refuses to work
 * without a troupe.
 */
#include "anim/troupe_allocate_hierarchy.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "anim/skin_detail.h"
#include "anim/troupe.h"
#include "anim/troupe_mesh_container.h"

namespace astar::front::anim {

namespace {
constexpr const char* kNoName = "<no_name>";
}

ResultCode CTroupeAllocateHierarchy::CreateFrame(const char* name, Frame** newFrame) {
    if (newFrame == nullptr) return RESULT_INVALID_CALL;
    *newFrame = nullptr;
    if (m_troupe == nullptr) return RESULT_INVALID_CALL;
    try {
        auto* frame = new Frame();
        frame->name = name ? name : kNoName;
        *newFrame = frame;
    } catch (const std::bad_alloc&) {
        return RESULT_OUT_OF_MEMORY;
    }
    return RESULT_OK;
}

ResultCode CTroupeAllocateHierarchy::CreateMeshContainer(const char* name, const MeshData& meshData,
                                                         const Material* materials,
                                                         const EffectInstance* /*effectInstances*/,
                                                         std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                                         std::shared_ptr<const SkinInfo> skinInfo,
                                                         MeshContainer** newMeshContainer) {
    if (newMeshContainer == nullptr) return RESULT_INVALID_CALL;
    *newMeshContainer = nullptr;
    if (m_troupe == nullptr) return RESULT_INVALID_CALL;
    // Declared outside the try block so that a container left half filled, by a failure code or by
    // bad_alloc, can still be destroyed below.
    TroupeMeshContainer* container = nullptr;
    ResultCode result = RESULT_OK;
    try {
        container = new TroupeMeshContainer();
        // A mesh without a skin is accepted and left empty: it is never drawn.
        if (skinInfo) result = FillMeshContainer(name, meshData, materials, numMaterials, adjacency, skinInfo, container);
    } catch (const std::bad_alloc&) {
        result = RESULT_OUT_OF_MEMORY;
    }
    if (Failed(result)) {
        if (container) DestroyMeshContainer(container);
        return result;
    }
    *newMeshContainer = container;
    return RESULT_OK;
}

// Fills the container in dependency order and returns at the first failure without undoing
// anything; CreateMeshContainer then destroys the partly filled container. Additions already made
// to the troupe, such as texture problems or a larger palette, remain.
ResultCode CTroupeAllocateHierarchy::FillMeshContainer(const char* name, const MeshData& meshData,
                                                       const Material* materials, std::uint32_t numMaterials,
                                                       const std::uint32_t* adjacency,
                                                       std::shared_ptr<const SkinInfo> skinInfo,
                                                       TroupeMeshContainer* container) {
    if (meshData.type != MESHTYPE_MESH || !meshData.mesh) return RESULT_FAIL;
    const Mesh& mesh = *meshData.mesh;

    container->name = name ? name : kNoName;
    container->meshData = meshData;
    // Three neighbour entries per face, so 100 faces copy 300 values. With no adjacency the vector
    // stays empty and the conversion below is given null.
    if (adjacency) container->adjacency.assign(adjacency, adjacency + static_cast<size_t>(mesh.FaceCount()) * 3);

    // Zero materials counts as one, which leaves a null texture slot for the grey fallback
    // material.
    container->numMaterials = std::max<std::uint32_t>(numMaterials, 1);
    container->m_textures.assign(container->numMaterials, nullptr);
    if (numMaterials > 0 && materials != nullptr) {
        container->materials.assign(materials, materials + numMaterials);
        for (std::uint32_t i = 0; i < numMaterials; ++i) {
            const std::string& file = container->materials[i].textureFilename;
            if (file.empty()) continue;
            // Counted before the lookup, so textures that turn out to be missing are included.
            ++m_troupe->m_namedTextures;
            std::string path;
            // Three places are tried in order: the media search, the mesh's directory, then the
            // name exactly as the mesh gives it. Only when all three miss is a problem recorded.
            if (!FindMedia(m_troupe->m_findMedia, file, &path)) {
                // The mesh's own folder, where a tool writes a mesh and its textures together.
                const std::string beside = (std::filesystem::path(m_troupe->m_meshDirectory) / file).string();
                if (!FindMediaAsGiven(beside, &path) && !FindMediaAsGiven(file, &path)) {
                    // Left out (the material draws untextured); the caller learns of it.
                    m_troupe->m_textureProblems.push_back("Media file not found: " + file +
                                                          " (the texture of the mesh, looked for among the media "
                                                          "and in " + beside + ")");
                    continue;
                }
            }
            // Without a device the path is still resolved, so missing files are reported, but the
            // slot stays null.
            if (!m_troupe->m_device) continue;
            std::string why;
            container->m_textures[i] = m_troupe->m_device->CreateTexture(path, &why);
            if (!container->m_textures[i])
                m_troupe->m_textureProblems.push_back(why.empty() ? "Cannot read the texture " + path
                                                                  : "Cannot read the texture: " + why);
        }
    } else {
        Material grey;
        grey.diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
        grey.specular = {0.5f, 0.5f, 0.5f, 0.0f};
        container->materials.assign(1, grey);
    }

    container->skinInfo = skinInfo;
    container->m_boneOffsets.reserve(skinInfo->GetNumBones());
    for (std::uint32_t bone = 0; bone < skinInfo->GetNumBones(); ++bone)
        container->m_boneOffsets.push_back(skinInfo->GetBoneOffsetMatrix(bone));

    int paletteSetting = 0;
    // The effect has to be on the troupe before the mesh loads; with no effect, or no such
    // parameter, the setting counts as 0.
    if (!m_troupe->m_effect || !m_troupe->m_effect->GetInt("MATRIX_PALETTE_SIZE", &paletteSetting)) paletteSetting = 0;
    // The smaller of the effect's setting and the bone count: a setting of 26 gives 26 for 40
    // bones but 20 for 20 bones. Negative settings are raised to 0 before the cast, because -1
    // would otherwise become a huge unsigned number.
    container->m_paletteEntries =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(paletteSetting, 0)), skinInfo->GetNumBones());

    IndexedBlendedMesh blended;
    std::string why;
    ResultCode result = ConvertToIndexedBlendedMesh(mesh, *skinInfo, container->m_paletteEntries,
                                                    container->adjacency.empty() ? nullptr : container->adjacency.data(),
                                                    &blended, &why);
    if (Failed(result)) return result;
    container->m_maxFaceInfluences = blended.maxFaceInfluences;
    // Read the size before the next line moves the combinations away.
    container->m_attributeGroups = static_cast<std::uint32_t>(blended.combinations.size());
    container->m_boneCombinations = std::move(blended.combinations);
    container->m_skinnedMesh = std::move(blended.mesh);
    SkinnedMesh& skinned = *container->m_skinnedMesh;
    // The stride is passed in floats, not bytes, hence the division; a mesh without vertices
    // passes null and a count of 0.
    skinned.bounds = ComputeBoundingSphere(skinned.vertices.empty() ? nullptr : skinned.vertices.front().position,
                                           skinned.vertices.size(), sizeof(SkinnedVertex) / sizeof(float));
    skinned.coarserLevels = BuildCoarserLevels(skinned);
    // Uses the container's combinations, so it must follow the move above.
    container->m_boneBoxes = SkinBoneBoxes(skinned, container->m_boneCombinations, skinInfo->GetNumBones());

    // The shared palette only grows, to fit the largest container: needs of 20, 26 and 12 leave it
    // at 20, 26 and 26. The size is zeroed before the allocation so that it still matches the
    // emptied palette if memory runs out.
    if (m_troupe->m_paletteSize < container->m_paletteEntries) {
        m_troupe->m_palette.clear();
        m_troupe->m_paletteSize = 0;
        try {
            m_troupe->m_palette.assign(container->m_paletteEntries, Matrix4(1.0f));
        } catch (const std::bad_alloc&) {
            return RESULT_OUT_OF_MEMORY;
        }
        m_troupe->m_paletteSize = container->m_paletteEntries;
    }

    if (m_troupe->m_device) {
        // Comes last so that the backend receives the mesh with its bounds and coarser levels
        // already filled in. Without a device this step is skipped and the fill still succeeds.
        container->m_skinnedMesh->buffer = m_troupe->m_device->UploadSkinnedMesh(*container->m_skinnedMesh, &why);
        if (!container->m_skinnedMesh->buffer) return RESULT_FAIL;
    }
    return RESULT_OK;
}

// Deletes this one frame without walking its children or siblings here. With no troupe bound
// nothing is freed.
ResultCode CTroupeAllocateHierarchy::DestroyFrame(Frame* frame) {
    if (m_troupe == nullptr) return RESULT_INVALID_CALL;
    delete frame;
    return RESULT_OK;
}

ResultCode CTroupeAllocateHierarchy::DestroyMeshContainer(MeshContainer* meshContainer) {
    if (m_troupe == nullptr) return RESULT_INVALID_CALL;
    if (auto* container = dynamic_cast<TroupeMeshContainer*>(meshContainer)) {
        container->m_paletteEntries = 0;
        container->m_maxFaceInfluences = 0;
        container->m_attributeGroups = 0;
    }
    delete meshContainer;
    return RESULT_OK;
}

}  // namespace astar::front::anim
