#include "platform/camera_bindings.h"

namespace astar::front {

bool CameraBindings::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            bool CameraControls::*key = nullptr;
            switch (event.key.keysym.sym) {
                case SDLK_UP: key = &CameraControls::forward; break;
                case SDLK_DOWN: key = &CameraControls::back; break;
                case SDLK_LEFT: key = &CameraControls::left; break;
                case SDLK_RIGHT: key = &CameraControls::right; break;
                case SDLK_PAGEUP: key = &CameraControls::up; break;
                case SDLK_PAGEDOWN: key = &CameraControls::down; break;
                default: return false;
            }
            m_controls.*key = down;
            if (down) m_tapped.*key = true;
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_RIGHT) return false;
            m_turning = true;
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_RIGHT) return false;
            m_turning = false;
            return true;
        case SDL_MOUSEMOTION:
            if (!m_turning) return false;
            m_controls.turnX += static_cast<float>(event.motion.xrel);
            m_controls.turnY += static_cast<float>(event.motion.yrel);
            return true;
        case SDL_MOUSEWHEEL: {
            const float notches = static_cast<float>(event.wheel.y);
            m_controls.wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
            return true;
        }
        case SDL_WINDOWEVENT:
            // Keys released while the window had no focus never arrive.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m_controls = CameraControls();
                m_tapped = CameraControls();
                m_turning = false;
            }
            return false;
        default:
            return false;
    }
}

CameraControls CameraBindings::TakeFrameControls() {
    CameraControls frame = m_controls;
    frame.forward |= m_tapped.forward;
    frame.back |= m_tapped.back;
    frame.left |= m_tapped.left;
    frame.right |= m_tapped.right;
    frame.up |= m_tapped.up;
    frame.down |= m_tapped.down;
    m_tapped = CameraControls();
    m_controls.turnX = m_controls.turnY = m_controls.wheel = 0.0f;
    return frame;
}

}  // namespace astar::front
