#pragma once
// The camera's input: the held moves (forward, back, left, right, up, down;
// their keys are the command table's held keys), a right-button drag turns
// the view, the wheel moves forward and back. The left button is never the
// camera's (the panel and picking own it). The bindings collect what happened
// since the last frame; the camera reads it once a frame.

#include <SDL.h>

#include "shell/input_events.h"

namespace astar::front {

struct CameraControls {
    bool forward = false, back = false, left = false, right = false, up = false, down = false;
    float turnX = 0.0f;  // pixels dragged with the right button since the last frame
    float turnY = 0.0f;
    float wheel = 0.0f;  // wheel notches since the last frame, forward positive
};

enum class CameraMove { Forward, Back, Left, Right, Up, Down };

// The last consumer of the input path: it sees what no one before took.
class CameraBindings : public InputConsumer {
public:
    // A move's key went down or up.
    void Hold(CameraMove move, bool down);
    // True when the event is one of the camera's.
    bool OnPointer(const PointerEvent& event) override;
    // Keys released while the window had no focus never arrive.
    void OnFocusLost() override;
    // The same for an SDL event (a pointer's; keys are no longer bound here).
    bool HandleEvent(const SDL_Event& event);
    // What the camera reads this frame; the drag and wheel start again from 0.
    CameraControls TakeFrameControls();
    bool IsTurning() const { return m_turning; }
    void Reset() { *this = CameraBindings(); }

private:
    CameraControls m_controls;
    // Keys pressed since the last frame: a press and release within one
    // frame (a quick tap, or a scripted key) still moves for that frame.
    CameraControls m_tapped;
    bool m_turning = false;
};

}  // namespace astar::front
