/*
 * Plays one character's animation on a frame hierarchy that belongs to its troupe, and turns the
 * resulting pose into skinned draws. Advancing time runs the controller and then combines the
 * frames into world matrices in place; drawing walks the same tree and reads them. Frames and
 * palette live in the troupe, so an instance should be drawn before another one advances over the
 * same frames.
 */
#include "anim/anim_instance.h"

#include "anim/skin_bounds.h"
#include "anim/skin_detail.h"
#include "anim/troupe.h"
#include "anim/troupe_mesh_container.h"

namespace astar::front::anim {

CAnimInstance::CAnimInstance(CTroupe* troupe) : m_troupe(troupe) {}

CAnimInstance::~CAnimInstance() { ReleaseController(); }

ResultCode CAnimInstance::SetController(std::shared_ptr<AnimationController> controller) {
    // A null controller is refused and the current one stays in place.
    if (!controller) return RESULT_INVALID_CALL;
    m_controller = std::move(controller);
    // No track plays until the caller enables it.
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
    // After a failure the frames are left uncombined, so their matrices may not be world matrices.
    if (Failed(result)) return result;
    if (m_troupe && m_troupe->m_frameRoot) UpdateFrames(m_troupe->m_frameRoot, m_world);
    return RESULT_OK;
}

// Siblings share `parent`, while children take the matrix just combined. With translations along
// x, a world of 5, a root of 2 and a child of 1 give 7 and then 8. The product overwrites the
// local matrix, so a second pass without fresh local matrices would apply the parents twice.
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
    // The shared palette must already hold this container's entries, since the copy below reads
    // that many; otherwise the mesh is skipped and Draw still returns RESULT_OK.
    if (m_troupe->m_effect == nullptr || m_troupe->m_palette.size() < container->m_paletteEntries) return;
    PendingSkinDraw draw;
    draw.container = container;
    SkinnedMesh* mesh = container->m_skinnedMesh.get();
    if (mesh && mesh->buffer) {
        // The mesh frame's matrix is its combined world matrix by now.
        const float pixels = PixelsPerMeshUnit(frame->transformationMatrix, mesh->bounds.center,
                                               m_troupe->m_viewProjection, m_troupe->m_viewportHeight);
        draw.level = ChooseDetailLevel(mesh->coarserLevels, pixels);
    }
    // Only deferred draws carry bounds.
    if (m_troupe->m_deferDraws)
        draw.bounds = SkinnedBounds(container->m_boneBoxes, container->m_boneOffsets, container->m_boneMatrices);
    for (std::uint32_t g = 0; g < container->m_attributeGroups; ++g) {
        const BoneCombination& combination = container->m_boneCombinations[g];
        // Slots a group leaves unused keep what the shared palette last held.
        std::vector<Matrix4>& palette = m_troupe->m_palette;
        for (std::uint32_t i = 0; i < container->m_paletteEntries; ++i) {
            const std::uint32_t bone = combination.boneIds[i];
            if (bone == kEmptyPaletteSlot || bone >= container->m_boneMatrices.size()) continue;
            // The offset is applied first, then the bone's combined frame matrix.
            palette[i] = Multiply(container->m_boneOffsets[bone], *container->m_boneMatrices[bone]);
        }
        draw.group = g;
        // Each draw takes its own copy, because the next group overwrites the shared palette while
        // deferred draws still wait.
        draw.palette.assign(palette.begin(), palette.begin() + container->m_paletteEntries);
        if (m_troupe->m_deferDraws)
            m_troupe->m_deferred.push_back(draw);
        else
            m_troupe->SubmitSkinDraw(draw);
    }
}

}  // namespace astar::front::anim

