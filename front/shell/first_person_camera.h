#pragma once
// The shell's only camera: a first-person camera with an eye, a facing
// (yaw about world y, pitch about the camera's x) and a projection.
//
// Input is plain data handed to FrameMove once per frame, so the camera
// knows nothing of the window system; the platform layer fills CameraInput
// from whatever keys and mouse it binds (the button hotkeys, F10 and the
// left button never reach it).
//
// Facing: yaw 0 and pitch 0 look along +z; positive yaw turns towards +x,
// positive pitch looks down. Moving the mouse right by one pixel while
// turning adds `rotation scaler` radians of yaw, down by one pixel adds as
// much pitch; pitch stays within +-pi/2.

#include "core/vector.h"
#include "world/render_context.h"

namespace astar::front {

// One frame's input.
struct CameraInput {
    bool forward = false;  // held: move along the view direction
    bool back = false;     // held: move against it
    bool left = false;     // held: move left, level with the floor
    bool right = false;    // held: move right, level with the floor
    bool up = false;       // held: move up along world y
    bool down = false;     // held: move down along world y
    float turnX = 0.0f;    // mouse motion while turning, pixels (+ right)
    float turnY = 0.0f;    // mouse motion while turning, pixels (+ down)
    float wheel = 0.0f;    // wheel notches this frame (+ away from the user: forward)
};

struct CameraPreset {
    Vector3 eye;
    Vector3 lookAt;
};

// The view at start and the view after "Toggle (C)amera" turns it off.
CameraPreset StartView();
// The view after "Toggle (C)amera" turns it on: the viewer beyond row 0.
CameraPreset AngledView();

class FirstPersonCamera {
public:
    static constexpr float kDefaultRotationScaler = 0.01f;  // radians per pixel
    static constexpr float kDefaultMoveScaler = 1.0f;       // units per second
    static constexpr float kWheelStepSeconds = 0.05f;       // one notch moves this long at the move scaler

    FirstPersonCamera();

    // Places the eye and faces the look-at point (world up is +y).
    void SetViewParams(const Vector3& eye, const Vector3& lookAt);
    void SetViewParams(const CameraPreset& preset) { SetViewParams(preset.eye, preset.lookAt); }
    // Places the eye and turns the view exactly (a shared link's camera).
    void SetPlacement(const Vector3& eye, float yaw, float pitch) {
        m_eye = eye;
        m_yaw = yaw;
        m_pitch = pitch;
    }
    void SetScalers(float rotationScaler, float moveScaler);
    void SetProjParams(float fovy, float aspect, float nearPlane, float farPlane);

    // Turns, then moves by the held keys for `elapsed` seconds and by the wheel.
    void FrameMove(double elapsed, const CameraInput& input);

    Matrix4 GetViewMatrix() const;
    Matrix4 GetProjMatrix() const;
    const Vector3& GetEyePt() const { return m_eye; }
    // A point one unit ahead of the eye.
    Vector3 GetLookAtPt() const { return m_eye + GetWorldAhead(); }
    // The unit view direction in world space.
    Vector3 GetWorldAhead() const;
    Vector3 GetWorldUp() const;
    Vector3 GetWorldRight() const;

    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }
    float GetRotationScaler() const { return m_rotationScaler; }
    float GetMoveScaler() const { return m_moveScaler; }
    float GetFieldOfView() const { return m_fovy; }
    float GetAspect() const { return m_aspect; }
    float GetNearPlane() const { return m_near; }
    float GetFarPlane() const { return m_far; }

private:
    Matrix4 Rotation() const;  // pitch about x, then yaw about y

    Vector3 m_eye{0.0f, 0.0f, 0.0f};
    float m_yaw = 0.0f;    // radians
    float m_pitch = 0.0f;  // radians
    float m_rotationScaler = kDefaultRotationScaler;
    float m_moveScaler = kDefaultMoveScaler;
    float m_fovy;
    float m_aspect;
    float m_near;
    float m_far;
};

}  // namespace astar::front
