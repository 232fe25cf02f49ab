#pragma once
// astar-demo's application: the shell's callbacks wired to the platform
// layer, the renderer and the World. The rules (options, buttons, panel
// text, picking, camera) live in the Shell; this file only connects them to
// the window, the GPU and the event stream.

#include <memory>
#include <string>
#include <vector>

#include "demo/character_cast.h"
#include "demo/run_stats.h"
#include "demo/script_player.h"
#include "monitor.h"
#include "platform/button_panel.h"
#include "platform/camera_bindings.h"
#include "platform/framework.h"
#include "platform/gui_context.h"
#include "platform/media_search.h"
#include "platform/result.h"
#include "platform/sdl_input.h"
#include "shell/demo_command_line.h"
#include "shell/frame_damage.h"
#include "shell/frame_stats.h"
#include "shell/edit_tools.h"
#include "shell/input_events.h"
#include "shell/input_recording.h"
#include "shell/map_cycle.h"
#include "shell/hero_goal_drag.h"
#include "shell/route_notices.h"
#include "shell/screen_messages.h"
#include "shell/shell.h"
#include "shell/terrain_canvas.h"

namespace astar {
class World;
class ManualClock;
}  // namespace astar

namespace astar::render {
class Effect;
class Texture;
class FloorMesh;
class DebugListRenderer;
}  // namespace astar::render

namespace astar::front {

class DemoApp {
public:
    explicit DemoApp(const DemoCommandLine& options);
    ~DemoApp();
    DemoApp(const DemoApp&) = delete;
    DemoApp& operator=(const DemoApp&) = delete;

    // Start-up, main loop and shut-down; the program's exit code.
    int Run();

private:
    // The callbacks, in the order the framework registers them.
    bool IsDeviceAcceptable(std::string& whyNot);
    Result OnDeviceCreated();
    Result OnDeviceReset(int width, int height);
    void OnDeviceLost();
    void OnDeviceDestroyed();
    bool OnMessage(const SDL_Event& event);
    void OnFrameRender(double time, double elapsed);
    void OnFrameMove(double time, double elapsed);
    void OnGuiEvent(int controlId);

    void InitApp();
    // After the main loop: the recording's end, the report, the sounds and
    // the window released, the figures; returns the exit code.
    int FinishRun();
    void RenderText();
    // Outlines the cells the workbench's tool names, in the drawing lists.
    void DrawToolHints(const Matrix4& viewProjection);
    // The text panel, the button panel and the inspector, built; what the GUI
    // will draw (null without a GUI).
    ImDrawData* BuildGui();
    void AfterRender(long frame, bool lastFrame);
    // The input path's consumers before and after the button panel (the
    // panel, the workbench and the camera are consumers of their own).
    class InspectorInput;
    class ShellKeys;
    void BuildInputPath();
    // The inspector's keys (F1, F12) and what it keeps from the rest of the
    // demo; true when the event goes no further.
    bool InspectorTakesKey(const KeyEvent& event);
    bool InspectorTakesPointer(const PointerEvent& event);
    // A map file dropped on the window (or by a script): shown at once and
    // added to the cycle, or refused with a message.
    void OnDrop(const std::string& file);
    // The map, the hero and the last route as a JSON object in `file`.
    void OnReport(const std::string& file);
    // Hides what lies over the view (the inspector): a page's Escape.
    void CloseOverlays();
    // The maps of --map, read and the first shown, once the hero exists.
    void OpenGivenMaps();
    // The workbench edits the map in force from now on, with its history.
    void AfterMapChange();
    // N: the next map of the cycle.
    void NextMap();
    // Ctrl+S: the map in force as a .map file named by date and time.
    void SaveMap();
    // A message on the screen for a few seconds, on standard error and on
    // the debug log; on the screen a leading `file` is named without its folders.
    void ShowMessage(const std::string& text, const std::string& file = {});
    // A notice of the workbench (a wall clicked, no route, a planner that
    // left the search to A*): on the screen and the debug log.
    void Notify(const std::string& text);
    // The goal click: a wall is said on the screen and picks nothing.
    void PickGoal(int x, int y);
    // The workbench's panel lines: undo and redo steps, the pace, the cost
    // of the cell under the pointer on a map with dearer cells.
    std::vector<std::string> WorkbenchLines() const;
    Viewport WindowViewport() const { return Viewport{0, 0, m_width, m_height, 0.0f, 1.0f}; }
    void SaveDatedScreenshot();
    void ReportSelfTests();
    std::string MediaFolderList() const;
    void ReportRenderFailure(const char* call, const std::string& detail = {});

    DemoCommandLine m_options;
    std::unique_ptr<Framework> m_framework;
    MediaSearch m_media;
    GuiContext m_gui;
    ButtonPanel m_panel;
    CameraBindings m_cameraBindings;
    SdlInput m_input;  // SDL events -> the shell's input events, once
    InputRouter m_router;
    std::unique_ptr<InspectorInput> m_inspectorInput;
    std::unique_ptr<ShellKeys> m_shellKeys;
    std::unique_ptr<HeroGoalDrag> m_heroGoalDrag;  // before the workbench on the input path
    std::unique_ptr<Workbench> m_workbench;
    TerrainCanvas m_canvas;  // the terrain in force, as the workbench's canvas
    MapCycle m_maps;         // what N goes through
    ScreenMessages m_messages;  // the strip at the bottom of the window
    RouteNotices m_notices;     // what the hero's planning has to say
    int m_pointerX = -1, m_pointerY = -1;  // the last pointer position; -1: none yet
    ScriptPlayer m_script;
    std::vector<std::string> m_pendingShots;  // screenshots asked for this frame
    std::unique_ptr<InputRecording> m_recording;
    RunStats m_stats;
    Inspector m_inspector;            // lives as long as the ImGui context; holds no GL resources
    bool m_datedShotPending = false;  // F12 was pressed this frame
    float m_lastFrameMilliseconds = 0.0f;
    bool m_selfTestsReported = false;  // the last self-test session's lines are on the debugger output

    std::unique_ptr<ManualClock> m_fixedClock;  // the game clock under --fixed-dt
    std::unique_ptr<CharacterCast> m_cast;      // g_Troupe, g_Characters, g_SoundManager: outlives the World
    std::unique_ptr<World> m_world;             // g_pWorld
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<render::Effect> m_effect;       // g_pEffect
    std::unique_ptr<render::Texture> m_floorTexture; // g_pTxFloor
    std::unique_ptr<render::FloorMesh> m_floorMesh;  // g_pMeshFloor
    std::unique_ptr<render::DebugListRenderer> m_debugRenderer;
    Matrix4 m_floorWorld{1.0f};                  // g_mxFloor
    double m_lastFrameTime = 0.0;                // g_dLastFrameTime
    int m_width = 0;
    int m_height = 0;
    FrameDamage m_damage;  // what the kept back buffer shows, to redraw only what changed
    int m_exitCode = 0;
    int m_runExitCode = 0;  // Run()'s result, set when the loop has ended
    bool m_renderFailureReported = false;
};

}  // namespace astar::front
