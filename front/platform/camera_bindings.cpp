#include "platform/camera_bindings.h"

namespace astar::front {

bool CameraBindings::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            switch (event.key.keysym.sym) {
                case SDLK_UP: m_controls.forward = down; return true;
                case SDLK_DOWN: m_controls.back = down; return true;
                case SDLK_LEFT: m_controls.left = down; return true;
                case SDLK_RIGHT: m_controls.right = down; return true;
                case SDLK_PAGEUP: m_controls.up = down; return true;
                case SDLK_PAGEDOWN: m_controls.down = down; return true;
                default: return false;
            }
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
                m_turning = false;
            }
            return false;
        default:
            return false;
    }
}

CameraControls CameraBindings::TakeFrameControls() {
    CameraControls frame = m_controls;
    m_controls.turnX = m_controls.turnY = m_controls.wheel = 0.0f;
    return frame;
}

}  // namespace astar::front
