#include "shell/portrait_layout.h"

#include <algorithm>
#include <cmath>

#include "shell/controls.h"
#include "shell/first_person_camera.h"
#include "shell/lh_math.h"

namespace astar::front {
namespace {

constexpr float kNear = 0.001f;
constexpr float kFar = 100.0f;
constexpr float kWidthFilled = 0.96f;  // of the width the grid's widest row takes
constexpr int kColumns = 3;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 24;
constexpr int kGap = 4;
constexpr int kBelowGrid = 8;     // pixels between the grid and the first row of buttons
constexpr int kMessageRoom = 40;  // below the buttons: the message lines at the bottom left
constexpr float kWidestFieldOfView = std::numbers::pi_v<float> * 5.0f / 6.0f;

const Vector3 kGridCorners[] = {Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f),
                                Vector3(1.0f, 0.0f, 1.0f)};

Matrix4 ViewMatrixOf(const CameraPreset& preset) {
    FirstPersonCamera camera;
    camera.SetViewParams(preset);
    return camera.GetViewMatrix();
}

Matrix4 StartViewMatrix() { return ViewMatrixOf(StartView()); }

// The field of view that fits the grid's widest corner, seen from the
// preset, to the width.
float FittingFieldOfView(const CameraPreset& preset, int width, int height) {
    const Matrix4 view = ViewMatrixOf(preset);
    float widest = 0.0f;
    for (const Vector3& corner : kGridCorners) {
        const glm::vec4 v = Vec3Transform(corner, view);
        if (v.z > 0.0f) widest = std::max(widest, std::fabs(v.x) / v.z);
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float yScale = kWidthFilled / widest * aspect;  // xScale = yScale / aspect
    return 2.0f * std::atan(1.0f / yScale);
}

int Rows() { return (9 + kColumns - 1) / kColumns; }
int PanelHeight() { return Rows() * (kButtonHeight + kGap); }

}  // namespace

bool IsPortrait(int width, int height) { return width > 0 && height > width; }

// The window row just below the grid's lowest corner at the start view
// through this field of view.
float GridBottomAt(float fieldOfView, int width, int height) {
    const Matrix4 projection =
        MatrixPerspectiveFovLH(fieldOfView, static_cast<float>(width) / static_cast<float>(height), kNear, kFar);
    const Matrix4 view = StartViewMatrix();
    Viewport viewport;
    viewport.width = width;
    viewport.height = height;
    float bottom = 0.0f;
    for (const Vector3& corner : kGridCorners)
        bottom = std::max(bottom, Vec3Project(corner, viewport, projection, view, MatrixIdentity()).y);
    return bottom;
}

float FieldOfViewFor(int width, int height, bool angled) {
    if (!IsPortrait(width, height)) return kLandscapeFieldOfView;
    // Never narrower than a landscape window's (a window nearly square).
    float fieldOfView = std::max(kLandscapeFieldOfView, FittingFieldOfView(StartView(), width, height));
    // Wider still, a degree at a time, until the buttons' rows fit below the
    // grid and above the message lines (a window only a little taller than
    // wide).
    const float room = static_cast<float>(height - kBelowGrid - PanelHeight() - kMessageRoom);
    constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
    while (GridBottomAt(fieldOfView, width, height) > room && fieldOfView < kWidestFieldOfView)
        fieldOfView += kDegree;
    if (angled) fieldOfView = std::max(fieldOfView, FittingFieldOfView(AngledView(), width, height));
    return fieldOfView;
}

int PortraitGridBottom(int width, int height) {
    if (!IsPortrait(width, height)) return -1;
    return static_cast<int>(std::ceil(GridBottomAt(FieldOfViewFor(width, height), width, height)));
}

PortraitButtonPlace PortraitButton(int slot, int width) {
    const int buttonWidth = std::min(kButtonWidth, (width - (kColumns + 1) * kGap) / kColumns);
    const int column = slot % kColumns, row = slot / kColumns;
    return {kGap + column * (buttonWidth + kGap), row * (kButtonHeight + kGap), std::max(1, buttonWidth),
            kButtonHeight};
}

PanelRect PortraitPanelPlacement(int width, int height) {
    const PortraitButtonPlace last = PortraitButton(kColumns - 1, width);
    const int panelWidth = last.x + last.width + kGap;
    const int panelHeight = PanelHeight();
    // Below the grid; on a window too short for that, as low as it fits.
    const int y = std::max(0, std::min(PortraitGridBottom(width, height) + kBelowGrid, height - panelHeight));
    return PanelRect{std::max(0, (width - panelWidth) / 2), y, panelWidth, panelHeight};
}

}  // namespace astar::front
