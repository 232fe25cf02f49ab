/*
 * Walks the frame tree by recursing into first children and looping over siblings, to find a name,
 * to destroy the tree or to gather mesh vertices in the root's space. The sphere is computed from
 * one packed list of all the points, because its centre needs the box of the whole tree before any
 * distance can be measured.
 */
#include "anim/frame.h"

#include "anim/allocate_hierarchy.h"

namespace astar::front::anim {

// A frame's own name is tested first, then its whole subtree, then its next sibling; when names
// repeat, the first match in that order wins.
Frame* FrameFind(Frame* root, const std::string& name) {
    for (Frame* frame = root; frame != nullptr; frame = frame->frameSibling) {
        if (frame->name == name) return frame;
        if (Frame* found = FrameFind(frame->frameFirstChild, name)) return found;
    }
    return nullptr;
}

ResultCode FrameDestroy(Frame* root, AllocateHierarchy* allocator) {
    if (allocator == nullptr) return RESULT_INVALID_CALL;
    ResultCode result = RESULT_OK;
    Frame* frame = root;
    while (frame != nullptr) {
        // The sibling link is read before DestroyFrame, as the frame may be gone afterwards. A
        // failure does not stop the walk; the last one is returned.
        Frame* sibling = frame->frameSibling;
        if (frame->frameFirstChild) {
            const ResultCode child = FrameDestroy(frame->frameFirstChild, allocator);
            if (Failed(child)) result = child;
        }
        MeshContainer* container = frame->meshContainer;
        while (container != nullptr) {
            MeshContainer* next = container->nextMeshContainer;
            const ResultCode destroyed = allocator->DestroyMeshContainer(container);
            if (Failed(destroyed)) result = destroyed;
            container = next;
        }
        const ResultCode destroyed = allocator->DestroyFrame(frame);
        if (Failed(destroyed)) result = destroyed;
        frame = sibling;
    }
    return result;
}

namespace {

void CollectPoints(const Frame* frame, const Matrix4& parent, std::vector<float>* points) {
    for (; frame != nullptr; frame = frame->frameSibling) {
        // With row vectors the frame's own matrix applies first, then its parent's, so each matrix
        // is taken as relative to the parent.
        const Matrix4 combined = Multiply(frame->transformationMatrix, parent);
        for (const MeshContainer* c = frame->meshContainer; c != nullptr; c = c->nextMeshContainer) {
            if (!c->meshData.mesh) continue;
            for (const Vec3& p : c->meshData.mesh->positions) {
                const Vec3 world = TransformCoord(p, combined);
                points->insert(points->end(), {world.x, world.y, world.z});
            }
        }
        CollectPoints(frame->frameFirstChild, combined, points);
    }
}

}  // namespace

BoundingSphere FrameCalculateBoundingSphere(const Frame* root) {
    std::vector<float> points;
    CollectPoints(root, Identity(), &points);
    return ComputeBoundingSphere(points.data(), points.size() / 3);
}

}  // namespace astar::front::anim
