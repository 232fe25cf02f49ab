/*
 * Loads one mesh hierarchy and effect and shares them among many animated instances. Setup keeps
 * the loaded controller as a master, ties bones to frame matrices and gives existing instances new
 * clones; CreateInstance clones the same master for a new one. Cleanup frees the shared data but
 * keeps the instances, so Setup can follow it after a device reset with indices and pointers
 * intact. Recorded draws point into the shared containers and have to be submitted or discarded
 * before those are freed.
 */
#include "anim/troupe.h"

#include <filesystem>
#include <new>

#include "anim/anim_instance.h"
#include "anim/mesh_loader.h"
#include "anim/troupe_allocate_hierarchy.h"
#include "anim/troupe_mesh_container.h"
#include "core/debug_output.h"

namespace astar::front::anim {

CTroupe::CTroupe(MediaSearch findMedia, MessageBoxFunction messageBox)
    : m_findMedia(std::move(findMedia)), m_messageBox(std::move(messageBox)) {}

// Instances go before the frames their controllers write into. Pointers handed out by GetInstance
// end here, so characters must not be used after their troupe.
CTroupe::~CTroupe() {
    for (auto& instance : m_v_pAnimInstances) instance->ReleaseController();
    m_v_pAnimInstances.clear();
    if (IsSetUp() || m_effect || m_controller) {
        CTroupeAllocateHierarchy allocator;
        allocator.Bind(this);
        Cleanup(&allocator);
    }
}

// Leaves the released members empty, so a second call finds nothing to free. Instances are not
// touched; releasing their controllers is up to the caller.
void CTroupe::ReleaseAll(CTroupeAllocateHierarchy* allocator) {
    DiscardDeferredDraws();  // the records point into the containers freed below
    m_palette.clear();
    m_palette.shrink_to_fit();
    m_paletteSize = 0;
    m_controller.reset();
    if (m_frameRoot) {
        FrameDestroy(m_frameRoot, allocator);
        m_frameRoot = nullptr;
    }
    m_effect.reset();
    m_device = nullptr;
}

// The reason may be m_lastError itself, as after BindBoneMatrices; assigning a string to itself is
// harmless, and ReleaseAll leaves it alone.
ResultCode CTroupe::Fail(ResultCode code, const std::string& why, CTroupeAllocateHierarchy* allocator) {
    m_lastError = why;
    ReleaseAll(allocator);
    return code;
}

ResultCode CTroupe::Setup(SkinningBackend* device, const std::string& meshFile, const std::string& effectFile,
                          CTroupeAllocateHierarchy* allocator) {
    // Bad arguments are refused before anything is released, so a troupe that is already set up
    // stays usable.
    if (device == nullptr || meshFile.empty() || effectFile.empty() || allocator == nullptr) {
        m_lastError = "CTroupe::Setup - device, mesh file, effect file and allocator are required";
        return RESULT_INVALID_CALL;
    }
    m_lastError.clear();
    m_textureProblems.clear();
    m_namedTextures = 0;
    allocator->Bind(this);
    // Set up twice without a Cleanup between: the old hierarchy goes first
    // rather than being lost.
    if (IsSetUp() || m_effect || m_controller) ReleaseAll(allocator);
    m_device = device;

    std::vector<EffectMacro> macros;
    // The test is strictly above 1.1: version 0x101 gets no macro, 0x200 does. It has to be
    // decided before the effect is created, which takes the macros.
    if (device->VertexShaderVersion() > ShaderVersion(1, 1)) macros.push_back({"MATRIX_PALETTE_SIZE_DEFAULT", "35"});

    std::string effectPath;
    // If the search fails, the name is tried as given, so the failure is reported by the effect's
    // creation with its reason.
    if (!FindMedia(m_findMedia, effectFile, &effectPath)) effectPath = effectFile;
    std::string why;
    m_effect = device->CreateEffect(effectPath, macros, &why);
    if (!m_effect) return Fail(RESULT_FAIL, why.empty() ? "Cannot create the effect \"" + effectPath + "\"" : why, allocator);

    std::string meshPath;
    if (!FindMedia(m_findMedia, meshFile, &meshPath)) meshPath = meshFile;
    // Taken from the path that was found, not from the name asked for: "media/body.x" gives
    // "media", a bare file name gives an empty string.
    m_meshDirectory = std::filesystem::path(meshPath).parent_path().string();
    Frame* root = nullptr;
    std::shared_ptr<AnimationController> controller;
    ResultCode result = LoadMeshHierarchy(meshPath, allocator, &root, &controller, &why);
    if (Failed(result)) return Fail(result, why, allocator);
    m_frameRoot = root;
    m_controller = std::move(controller);

    // A mesh can load without animation, but with no master controller there would be nothing to
    // clone.
    if (!m_controller) {
        if (m_messageBox) m_messageBox(kMeshLoadErrorText, kMeshLoadErrorCaption);
        else DebugOutput(std::string(kMeshLoadErrorCaption) + ": " + kMeshLoadErrorText + "\n");
        return Fail(RESULT_FAIL, "The mesh \"" + meshPath + "\" has no animation", allocator);
    }

    // The root must be stored by now, because the bone search starts from m_frameRoot.
    result = BindBoneMatrices(m_frameRoot);
    if (Failed(result)) return Fail(result, m_lastError, allocator);

    m_boundingRadius = FrameCalculateBoundingSphere(m_frameRoot).radius;

    // Instances that outlived a Cleanup keep their index and address and get a new clone here.
    // That clone lacks the footstep keys CTiny added to the old one, so each character must
    // restore its state afterwards.
    for (auto& instance : m_v_pAnimInstances) {
        std::shared_ptr<AnimationController> clone;
        result = m_controller->CloneAnimationController(
            m_controller->GetMaxNumAnimationOutputs(), m_controller->GetMaxNumAnimationSets(),
            m_controller->GetMaxNumTracks(), m_controller->GetMaxNumEvents(), &clone);
        if (Failed(result)) return Fail(result, "Cannot clone the animation controller", allocator);
        instance->ReleaseController();
        instance->SetController(std::move(clone));
    }
    return RESULT_OK;
}

// Loops over siblings and recurses into children. For each skinned container it stores the
// addresses of the bone frames' matrices, so later changes to a frame are seen without binding
// again. The addresses hold until the hierarchy is destroyed.
ResultCode CTroupe::BindBoneMatrices(Frame* frame) {
    for (; frame != nullptr; frame = frame->frameSibling) {
        auto* container = dynamic_cast<TroupeMeshContainer*>(frame->meshContainer);
        if (container && container->skinInfo) {
            const SkinInfo& skin = *container->skinInfo;
            std::vector<Matrix4*> matrices(skin.GetNumBones(), nullptr);
            for (std::uint32_t bone = 0; bone < skin.GetNumBones(); ++bone) {
                // The search covers the whole tree, since a bone's frame need not lie below the
                // mesh it moves.
                Frame* driver = FrameFind(m_frameRoot, skin.GetBoneName(bone));
                if (driver == nullptr) {
                    m_lastError = "The bone \"" + skin.GetBoneName(bone) + "\" of mesh \"" + container->name +
                                  "\" has no frame";
                    return RESULT_FAIL;
                }
                matrices[bone] = &driver->transformationMatrix;
            }
            // The table is handed over only when complete, so a missing bone leaves no null
            // entries in the container.
            container->m_boneMatrices = std::move(matrices);
        }
        const ResultCode child = BindBoneMatrices(frame->frameFirstChild);
        if (Failed(child)) return child;
    }
    return RESULT_OK;
}

ResultCode CTroupe::Cleanup(CTroupeAllocateHierarchy* allocator) {
    CTroupeAllocateHierarchy fallback;
    if (allocator == nullptr) allocator = &fallback;
    allocator->Bind(this);
    // The instances stay; their controllers would write into the frames freed
    // below, so they go too (the next Setup gives each a fresh clone).
    for (auto& instance : m_v_pAnimInstances) instance->ReleaseController();
    ReleaseAll(allocator);
    return RESULT_OK;
}

// The clone gets the master's own limits for outputs, sets, tracks and events. *index is written
// only on success, and it stays valid because instances are added at the end and removed only by
// the destructor.
ResultCode CTroupe::CreateInstance(std::uint32_t* index) {
    if (index == nullptr || !m_controller) return RESULT_INVALID_CALL;
    std::shared_ptr<AnimationController> clone;
    ResultCode result = m_controller->CloneAnimationController(
        m_controller->GetMaxNumAnimationOutputs(), m_controller->GetMaxNumAnimationSets(),
        m_controller->GetMaxNumTracks(), m_controller->GetMaxNumEvents(), &clone);
    if (Failed(result)) return result;
    std::unique_ptr<CAnimInstance> instance(new (std::nothrow) CAnimInstance(this));
    if (!instance) return RESULT_OUT_OF_MEMORY;
    result = instance->SetController(std::move(clone));
    if (Failed(result)) return result;
    try {
        m_v_pAnimInstances.push_back(std::move(instance));
    } catch (const std::bad_alloc&) {
        return RESULT_OUT_OF_MEMORY;
    }
    *index = static_cast<std::uint32_t>(m_v_pAnimInstances.size() - 1);
    return RESULT_OK;
}

// Only the pointer is kept, so the string must outlive its use; a literal does. Null makes
// SubmitSkinDraw draw nothing.
void CTroupe::SetSkinningTechnique(const char* name) { m_technique = name; }

void CTroupe::SetView(const Matrix4& viewProjection, float viewportHeight) {
    m_viewProjection = viewProjection;
    m_viewportHeight = viewportHeight;
}

// Draws go out in the order they were recorded, and the list is emptied so that none is drawn
// twice.
void CTroupe::SubmitDeferredDraws() {
    for (const PendingSkinDraw& draw : m_deferred) SubmitSkinDraw(draw);
    m_deferred.clear();
}

// The group number selects both the bone combination and the mesh subset; one beyond the table is
// skipped.
void CTroupe::SubmitSkinDraw(const PendingSkinDraw& draw) {
    TroupeMeshContainer* container = draw.container;
    SkinEffect* effect = m_effect.get();
    if (container == nullptr || effect == nullptr || draw.group >= container->m_boneCombinations.size()) return;
    SkinnedMesh* mesh = container->m_skinnedMesh.get();
    // The level belongs to the shared buffer, so it is set for each draw; otherwise the one from
    // the previous record would remain.
    if (mesh && mesh->buffer) mesh->buffer->SetDetailLevel(draw.level);
    const BoneCombination& combination = container->m_boneCombinations[draw.group];
    effect->SetMatrixArray("amPalette", draw.palette.data(), static_cast<std::uint32_t>(draw.palette.size()));
    // A subset without a texture passes null, which unbinds the one left by the previous draw.
    const SkinTexture* texture =
        combination.attribId < container->m_textures.size() ? container->m_textures[combination.attribId].get() : nullptr;
    effect->SetTexture("g_txScene", texture);
    // The effect gets the influence count less one: 4 influences are passed as 3, and 1 as 0.
    effect->SetInt("CurNumBones", static_cast<int>(container->m_maxFaceInfluences) - 1);
    // Leaving before Begin keeps Begin and End paired when the technique is missing.
    if (m_technique == nullptr || !effect->SetTechnique(m_technique)) return;
    const std::uint32_t passes = effect->Begin();
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        if (mesh && mesh->buffer) mesh->buffer->DrawSubset(draw.group);
        effect->EndPass();
    }
    effect->End();
}

// An index out of range gives null. The troupe keeps ownership of what it returns.
CAnimInstance* CTroupe::GetInstance(std::uint32_t index) const {
    if (index >= m_v_pAnimInstances.size()) return nullptr;
    return m_v_pAnimInstances[index].get();
}

}  // namespace astar::front::anim
