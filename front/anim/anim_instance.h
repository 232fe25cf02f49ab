#pragma once
// CAnimInstance: one character's use of the shared CTroupe — its own clone of
// the animation controller and its world matrix. Advancing writes the shared
// frames' matrices, so an instance's advance and its draw must follow each
// other without another instance's advance in between.

#include <memory>

#include "anim/anim_math.h"
#include "anim/animation_controller.h"
#include "anim/frame.h"
#include "anim/result_code.h"

namespace astar::front::anim {

class CTroupe;

class CAnimInstance {
public:
    explicit CAnimInstance(CTroupe* troupe);
    CAnimInstance(const CAnimInstance&) = delete;
    CAnimInstance& operator=(const CAnimInstance&) = delete;

    // Takes the controller over and disables each of its tracks.
    virtual ResultCode SetController(std::shared_ptr<AnimationController> controller);
    // frame's matrix = its local matrix × parent, then siblings with the same
    // parent and children with the frame's new matrix.
    virtual void UpdateFrames(Frame* frame, const Matrix4& parent);
    virtual void DrawFrames(Frame* frame);
    virtual void DrawMeshFrame(Frame* frame);
    virtual ~CAnimInstance();
    virtual void ReleaseController();
    virtual ResultCode AdvanceTime(double seconds, AnimationCallbackHandler* handler);
    virtual ResultCode Draw();

    ResultCode GetController(std::shared_ptr<AnimationController>* controller) const;
    void SetWorldTransform(const Matrix4& world) { m_world = world; }
    const Matrix4& GetWorldTransform() const { return m_world; }

private:
    CTroupe* m_troupe;  // not owned
    Matrix4 m_world{1.0f};
    std::shared_ptr<AnimationController> m_controller;
};

}  // namespace astar::front::anim
