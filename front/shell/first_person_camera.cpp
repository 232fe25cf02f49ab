/*
 * Keeps an eye point with yaw and pitch angles and derives the view directions and matrices from
 * them on request. SetViewParams converts a look-at point into angles, and FrameMove then changes
 * angles and eye from one frame's input. No matrix is cached, so a getter reflects the latest
 * change.
 */
#include "shell/first_person_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/lh_math.h"

namespace astar::front {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// A pure rotation has no translation, so w can be dropped.
Vector3 RotateDirection(const Vector3& v, const Matrix4& rotation) {
    const glm::vec4 h = Vec3Transform(v, rotation);
    return Vector3(h.x, h.y, h.z);
}

}  // namespace

// Looks almost straight down: 1.1 down against 0.1 ahead is a pitch of about 1.48 radians.
CameraPreset StartView() { return {Vector3(0.5f, 1.0f, 0.4f), Vector3(0.5f, -0.1f, 0.5f)}; }

CameraPreset AngledView() { return {Vector3(0.5f, 0.55f, -0.4f), Vector3(0.5f, -0.125f, 0.5f)}; }

FirstPersonCamera::FirstPersonCamera()
    : m_fovy(std::numbers::pi_v<float> / 3.0f), m_aspect(640.0f / 480.0f), m_near(0.001f), m_far(100.0f) {}

// The angled view is 0.675 down and 0.9 ahead, giving yaw 0 and pitch atan(0.75), about 0.64. The
// eye moves even when both points coincide.
void FirstPersonCamera::SetViewParams(const Vector3& eye, const Vector3& lookAt) {
    m_eye = eye;
    const Vector3 ahead = lookAt - eye;
    if (ahead == Vector3(0.0f)) return;  // no direction: keep the facing
    m_yaw = std::atan2(ahead.x, ahead.z);
    m_pitch = -std::atan2(ahead.y, std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z));
}

void FirstPersonCamera::SetScalers(float rotationScaler, float moveScaler) {
    m_rotationScaler = rotationScaler;
    m_moveScaler = moveScaler;
}

void FirstPersonCamera::SetProjParams(float fovy, float aspect, float nearPlane, float farPlane) {
    m_fovy = fovy;
    m_aspect = aspect;
    m_near = nearPlane;
    m_far = farPlane;
}

void FirstPersonCamera::FrameMove(double elapsed, const CameraInput& input) {
    m_yaw += input.turnX * m_rotationScaler;
    // The clamp stops the view from tipping over backwards. Turning comes first so that this
    // frame's movement follows the new facing.
    m_pitch = std::clamp(m_pitch + input.turnY * m_rotationScaler, -kHalfPi, kHalfPi);

    Vector3 direction(0.0f);
    const Vector3 right = GetWorldRight();
    const Vector3 ahead = GetWorldAhead();
    if (input.forward) direction += ahead;
    if (input.back) direction -= ahead;
    if (input.right) direction += right;
    if (input.left) direction -= right;
    if (input.up) direction.y += 1.0f;
    if (input.down) direction.y -= 1.0f;
    // The same speed whichever keys are held together.
    if (glm::length(direction) > 0.0f) direction = glm::normalize(direction);
    const float seconds = static_cast<float>(std::max(elapsed, 0.0));
    // Wheel travel ignores the elapsed time: one notch at the default scaler moves 0.05 units
    // along the view.
    m_eye += direction * (m_moveScaler * seconds) + ahead * (input.wheel * m_moveScaler * kWheelStepSeconds);
}

Matrix4 FirstPersonCamera::Rotation() const {
    // Pitch before yaw keeps the horizon level; the other order would roll the view.
    return MatrixMultiply(MatrixRotationX(m_pitch), MatrixRotationY(m_yaw));
}

Vector3 FirstPersonCamera::GetWorldAhead() const { return RotateDirection(Vector3(0.0f, 0.0f, 1.0f), Rotation()); }

Vector3 FirstPersonCamera::GetWorldUp() const { return RotateDirection(Vector3(0.0f, 1.0f, 0.0f), Rotation()); }

Vector3 FirstPersonCamera::GetWorldRight() const {
    // Level with the floor, whatever the pitch.
    return Vector3(std::cos(m_yaw), 0.0f, -std::sin(m_yaw));
}

Matrix4 FirstPersonCamera::GetViewMatrix() const {
    // The camera's own up, never parallel to the view direction, so that
    // looking straight down stays defined.
    return MatrixLookAtLH(m_eye, m_eye + GetWorldAhead(), GetWorldUp());
}

Matrix4 FirstPersonCamera::GetProjMatrix() const { return MatrixPerspectiveFovLH(m_fovy, m_aspect, m_near, m_far); }

}  // namespace astar::front
