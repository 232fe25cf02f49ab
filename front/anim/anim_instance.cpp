#include "anim/anim_instance.h"

#include "anim/skin_detail.h"
#include "anim/troupe.h"
#include "anim/troupe_mesh_container.h"

namespace astar::front::anim {

CAnimInstance::CAnimInstance(CTroupe* troupe) : m_troupe(troupe) {}

CAnimInstance::~CAnimInstance() { ReleaseController(); }

ResultCode CAnimInstance::SetController(std::shared_ptr<AnimationController> controller) {
    if (!controller) return RESULT_INVALID_CALL;
    m_controller = std::move(controller);
    for (std::uint32_t track = 0; track < m_controller->GetMaxNumTracks(); ++track)
        m_controller->SetTrackEnable(track, false);
    return RESULT_OK;
}

void CAnimInstance::ReleaseController() { m_controller.reset(); }

ResultCode CAnimInstance::GetController(std::shared_ptr<AnimationController>* controller) const {
    if (controller == nullptr || !m_controller) return RESULT_INVALID_CALL;
    *controller = m_controller;
    return RESULT_OK;
}

ResultCode CAnimInstance::AdvanceTime(double seconds, AnimationCallbackHandler* handler) {
    if (!m_controller) return RESULT_INVALID_CALL;
    const ResultCode result = m_controller->AdvanceTime(seconds, handler);
    if (Failed(result)) return result;
    if (m_troupe && m_troupe->m_frameRoot) UpdateFrames(m_troupe->m_frameRoot, m_world);
    return RESULT_OK;
}

void CAnimInstance::UpdateFrames(Frame* frame, const Matrix4& parent) {
    for (; frame != nullptr; frame = frame->frameSibling) {
        frame->transformationMatrix = Multiply(frame->transformationMatrix, parent);
        if (frame->frameFirstChild) UpdateFrames(frame->frameFirstChild, frame->transformationMatrix);
    }
}

ResultCode CAnimInstance::Draw() {
    if (m_troupe && m_troupe->m_frameRoot) DrawFrames(m_troupe->m_frameRoot);
    return RESULT_OK;
}

void CAnimInstance::DrawFrames(Frame* frame) {
    for (; frame != nullptr; frame = frame->frameSibling) {
        if (frame->meshContainer) DrawMeshFrame(frame);
        if (frame->frameFirstChild) DrawFrames(frame->frameFirstChild);
    }
}

void CAnimInstance::DrawMeshFrame(Frame* frame) {
    auto* container = dynamic_cast<TroupeMeshContainer*>(frame->meshContainer);
    if (container == nullptr || !container->skinInfo || !m_troupe) return;
    SkinEffect* effect = m_troupe->m_effect.get();
    std::vector<Matrix4>& palette = m_troupe->m_palette;
    if (effect == nullptr || palette.size() < container->m_paletteEntries) return;
    SkinnedMesh* mesh = container->m_skinnedMesh.get();
    if (mesh && mesh->buffer) {
        // The mesh frame's matrix is its combined world matrix by now.
        const float pixels = PixelsPerMeshUnit(frame->transformationMatrix, mesh->bounds.center,
                                               m_troupe->m_viewProjection, m_troupe->m_viewportHeight);
        mesh->buffer->SetDetailLevel(ChooseDetailLevel(mesh->coarserLevels, pixels));
    }
    for (std::uint32_t g = 0; g < container->m_attributeGroups; ++g) {
        const BoneCombination& combination = container->m_boneCombinations[g];
        for (std::uint32_t i = 0; i < container->m_paletteEntries; ++i) {
            const std::uint32_t bone = combination.boneIds[i];
            if (bone == kEmptyPaletteSlot || bone >= container->m_boneMatrices.size()) continue;
            palette[i] = Multiply(container->m_boneOffsets[bone], *container->m_boneMatrices[bone]);
        }
        effect->SetMatrixArray("amPalette", palette.data(), container->m_paletteEntries);
        const SkinTexture* texture = combination.attribId < container->m_textures.size()
                                         ? container->m_textures[combination.attribId].get()
                                         : nullptr;
        effect->SetTexture("g_txScene", texture);
        effect->SetInt("CurNumBones", static_cast<int>(container->m_maxFaceInfluences) - 1);
        if (m_troupe->m_technique == nullptr || !effect->SetTechnique(m_troupe->m_technique)) return;
        const std::uint32_t passes = effect->Begin();
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            if (mesh && mesh->buffer) mesh->buffer->DrawSubset(g);
            effect->EndPass();
        }
        effect->End();
    }
}

}  // namespace astar::front::anim

