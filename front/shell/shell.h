#pragma once
// The application shell's rules, as plain code: what each button, key and
// left click does, the camera and its two views, and where the panel goes.
// No window system or GPU here; the platform layer calls these operations
// from its callbacks and draws what they describe.
//
// Guide to front/shell:
//   shell.h              this class: input -> option shadows + messages
//   shell_options.h      the option shadows and the weight cycle
//   controls.h           the nine buttons and the panel's place
//   panel_text.h         the text panel's lines, places and colours
//   first_person_camera.h, picking.h, lh_math.h
//                        the camera, picking on the floor, the matrices
//   keys.h, script.h     key names; scripted input and its recording
//   demo_command_line.h, frame_stats.h
//                        astar-demo's options and its --stats figures
//
// Every message goes at once to every game object through
// Database::SendMsgToAllObjects, so the agent has handled it before the
// operation returns. Without a Database (no World) nothing is sent.
//
// Typical use by the platform layer:
//   Shell shell;                              // start view, start options
//   shell.OnReset(width, height);             // at every device reset
//   shell.OnGuiEvent(id);                     // a button or its hotkey
//   shell.OnKeyDown(key);                     // F10 and G (command_table.h)
//   shell.OnLeftClick(x, y, viewport);        // unless the panel took it
//   shell.MoveCamera(elapsed, input);         // in the frame move, after the World
//   ViewProjection(), LightDirection(), EyePosition(), PanelText() to draw

#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "shell/controls.h"
#include "shell/first_person_camera.h"
#include "shell/input_events.h"
#include "shell/keys.h"
#include "shell/lh_math.h"
#include "shell/panel_text.h"
#include "shell/picking.h"
#include "shell/portrait_layout.h"
#include "shell/shell_options.h"

namespace astar::front {

class Shell {
public:
    static constexpr float kFieldOfView = kLandscapeFieldOfView;  // radians, vertical (portrait: wider)
    static constexpr float kNearPlane = 0.001f;
    static constexpr float kFarPlane = 100.0f;
    static constexpr int kStartWidth = 640;
    static constexpr int kStartHeight = 480;

    // Options at their start values; the camera at the start view with
    // rotation scaler 0.01 and move scaler 1.0; projection and panel for a
    // 640 x 480 window until the first OnReset.
    Shell();

    // A pressed button, by control id, whatever the event: does the action
    // of its row and sends its message. Unknown ids do nothing.
    void OnGuiEvent(int controlId);
    // A key press: the shell's own commands of the table (F10 ResetHero, G
    // NextPlanner); no other key does anything here.
    void OnKeyDown(Key key);
    // F10: sends MSG_Reset.
    void ResetHero();
    // G: the next planner of the cycle (A*, JPS, Theta*, Dijkstra,
    // best-first, JPS+, subgoal graph) is the hero's; jps+ and sg start
    // preprocessing the map at once, through the preprocess executor.
    void NextPlanner();
    // How jps+ and sg preprocess the map: a thread of their own for each
    // build where there are threads (the default), none on the page (they
    // preprocess in the search); a test gives one that runs jobs when it says.
    void SetPreprocessExecutor(std::function<void(std::function<void()>)> run) { m_preprocessRun = std::move(run); }
    // The heuristic by its value (grid_search.h: Euclidean, octile,
    // Manhattan, Chebyshev), for the workbench window, which offers the two
    // that H does not; sends MSG_SetHeuristicCalc as H does.
    void SetHeuristicCalc(int calc);
    // A left button press at window pixel (x, y): picks the goal on the
    // floor through the camera's view and projection, stores it in g_vGoal
    // and sends MSG_SetGoal with it.
    void OnLeftClick(int x, int y, const Viewport& viewport);
    // The same with the floor point under the pixel picked already (none:
    // the pixel shows no floor, and the goal keeps its x and z).
    void OnGoalPicked(const std::optional<Vector3>& floor);
    // The floor point under window pixel (x, y), as a click would pick it;
    // none when the pixel shows no floor plane (the sky).
    std::optional<Vector3> FloorPointAt(int x, int y, const Viewport& viewport) const;
    // The back buffer has a new size: projection pi/3 (in portrait, as wide
    // as the grid needs, portrait_layout.h), width / height, 0.001, 100, and
    // the panel placed anew. A size without area keeps the previous aspect.
    void OnReset(int width, int height);
    void MoveCamera(double elapsed, const CameraInput& input) { m_camera.FrameMove(elapsed, input); }

    const ShellOptions& GetOptions() const { return m_options; }
    FirstPersonCamera& GetCamera() { return m_camera; }
    const FirstPersonCamera& GetCamera() const { return m_camera; }
    const PanelRect& GetPanelRect() const { return m_panel; }

    Matrix4 ViewMatrix() const { return m_camera.GetViewMatrix(); }
    Matrix4 ProjectionMatrix() const { return m_camera.GetProjMatrix(); }
    Matrix4 ViewProjection() const { return MatrixMultiply(ViewMatrix(), ProjectionMatrix()); }
    // The light shines along the view direction: the negated forward axis
    // points towards it.
    Vector3 LightDirection() const { return -m_camera.GetWorldAhead(); }
    Vector3 EyePosition() const { return m_camera.GetEyePt(); }
    // The text panel for the current options, map and objects, with the
    // workbench's lines after the settings.
    std::vector<TextLine> PanelText(const std::vector<std::string>& workbenchLines = {}) const;

private:
    // The projection for the window's size and the camera's view (in
    // portrait the angled view needs a wider one).
    void ApplyProjection();

    ShellOptions m_options;
    std::function<void(std::function<void()>)> m_preprocessRun;  // given to the hero with jps+ or sg
    FirstPersonCamera m_camera;
    PanelRect m_panel;
    int m_width = kStartWidth, m_height = kStartHeight;
};

// The floor's world matrix: the square polygon (corners on its axes, in the
// x-y plane) laid flat, turned by 45 degrees so that its sides follow the
// grid, and centred on the grid's middle (0.5, 0, 0.5).
Matrix4 FloorWorldMatrix();

}  // namespace astar::front
