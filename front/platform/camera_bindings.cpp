/*
 * Gathers camera input between frames and hands it over as one CameraControls. Held moves persist
 * until their key goes up, while drag and wheel amounts add up until TakeFrameControls clears
 * them.
 */
#include "platform/camera_bindings.h"

#include "platform/sdl_input.h"

namespace astar::front {

bool CameraBindings::HandleEvent(const SDL_Event& event) {
    const TranslatedInput in = TranslateSdlEvent(event, kModNone);
    if (in.focusLost) OnFocusLost();
    if (in.pointer) return OnPointer(*in.pointer);
    return false;
}

void CameraBindings::Hold(CameraMove move, bool down) {
    // The moves go on while held, whatever modifiers are held with them.
    bool CameraControls::*key = nullptr;
    switch (move) {
        case CameraMove::Forward: key = &CameraControls::forward; break;
        case CameraMove::Back: key = &CameraControls::back; break;
        case CameraMove::Left: key = &CameraControls::left; break;
        case CameraMove::Right: key = &CameraControls::right; break;
        case CameraMove::Up: key = &CameraControls::up; break;
        case CameraMove::Down: key = &CameraControls::down; break;
    }
    // A release clears only the held flag; the tap stays recorded until the next frame reads it.
    m_controls.*key = down;
    if (down) m_tapped.*key = true;
}

bool CameraBindings::OnPointer(const PointerEvent& event) {
    switch (event.phase) {
        case PointerPhase::Press:
        case PointerPhase::Release:
            if (event.button != PointerButton::Right) return false;
            m_turning = event.phase == PointerPhase::Press;
            return true;
        case PointerPhase::Drag:
        case PointerPhase::Move:
            // Motion without a right-button drag is left untaken.
            if (!m_turning) return false;
            // Several motions may arrive in one frame, so they are summed: steps of 3 and 4 turn
            // by 7.
            m_controls.turnX += static_cast<float>(event.dx);
            m_controls.turnY += static_cast<float>(event.dy);
            return true;
        case PointerPhase::Wheel:
            m_controls.wheel += event.wheel;
            return true;
    }
    return false;
}

void CameraBindings::OnFocusLost() {
    m_controls = CameraControls();
    m_tapped = CameraControls();
    m_turning = false;
}

// Call this once a frame, since a second call would find the taps, drag and wheel already
// consumed.
CameraControls CameraBindings::TakeFrameControls() {
    CameraControls frame = m_controls;
    frame.forward |= m_tapped.forward;
    frame.back |= m_tapped.back;
    frame.left |= m_tapped.left;
    frame.right |= m_tapped.right;
    frame.up |= m_tapped.up;
    frame.down |= m_tapped.down;
    m_tapped = CameraControls();
    // The held flags are left alone, so a key still down moves the camera next frame too.
    m_controls.turnX = m_controls.turnY = m_controls.wheel = 0.0f;
    return frame;
}

}  // namespace astar::front
