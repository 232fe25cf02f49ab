#pragma once
// astar-demo's application: wires its parts to the framework's callbacks.
//   demo_run.h      the run: command line, script, recording, report,
//                   screenshots, frame figures, exit code
//   demo_scene.h    the scene: device resources, the frame's drawing and
//                   partial redraw, hints, text panel, help, GUI
//   demo_input.h    the input: events turned once into the shell's input,
//                   the pixel under the pointer picked once, the path
//   map_session.h   the maps: cycle, drops, saves, on-screen messages
// The rules (options, buttons, panel text, picking, camera) live in the
// Shell, the commands and their keys in the command table
// (shell/command_table.h); demo_commands.cpp binds the table's actions.

#include <memory>
#include <string>
#include <vector>

#include "demo/character_cast.h"
#include "demo/demo_input.h"
#include "demo/demo_run.h"
#include "demo/demo_scene.h"
#include "demo/map_session.h"
#include "monitor.h"
#include "platform/button_panel.h"
#include "platform/camera_bindings.h"
#include "platform/framework.h"
#include "platform/media_search.h"
#include "platform/result.h"
#include "shell/command_table.h"
#include "shell/demo_command_line.h"
#include "shell/edit_tools.h"
#include "shell/hero_goal_drag.h"
#include "shell/on_screen_help.h"
#include "shell/shell.h"
#include "shell/workbench_commands.h"
#include "workbench_window.h"

namespace astar {
class World;
}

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

    void InitApp();
    // The table's actions, each bound to the part that does it (demo_commands.cpp).
    void BindCommands();
    // After the main loop: the recording's end, the report, the sounds and
    // the window released, the figures; returns the exit code.
    int FinishRun();
    // The workbench's panel lines: undo and redo steps, the pace, the cost
    // of the cell under the pointer on a map with dearer cells.
    std::vector<std::string> WorkbenchLines();
    // The grid cell under the pointer; kNoCell off the grid or before the pointer moved.
    GridCoord PointerCell();
    // The goal click at its floor point: a wall is said on the screen and
    // picks nothing.
    void PickGoal(const std::optional<Vector3>& floor);
    // A browser link's view (--view) put in place through the commands, or
    // refused with a message; the running view as such a link; the page's
    // Share (demo_view_link.cpp).
    void ApplyViewLink(const std::string& text);
    std::string CurrentViewLink() const;
    void ShareViewLink();
    // The workbench window in this frame's GUI, shown while Tab's flag is set.
    void DrawWorkbenchWindow(int width, int height, const inspector::Rect& panel);

    DemoRun m_run;
    std::unique_ptr<Framework> m_framework;
    MediaSearch m_media;
    ButtonPanel m_panel;
    CameraBindings m_cameraBindings;
    ScreenAids m_aids;
    CommandActions m_actions;
    std::unique_ptr<DemoScene> m_scene;  // holds the GUI context, which outlives the inspector
    Inspector m_inspector;               // holds no GL resources

    std::unique_ptr<CharacterCast> m_cast;  // g_Troupe, g_Characters, g_SoundManager: outlives the World
    std::unique_ptr<World> m_world;         // g_pWorld
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<HeroGoalDrag> m_heroGoalDrag;  // before the workbench on the input path
    std::unique_ptr<Workbench> m_workbench;
    std::unique_ptr<MapSession> m_session;
    std::unique_ptr<WorkbenchCommands> m_workbenchCommands;  // the workbench window's controls
    WorkbenchWindow m_workbenchWindow;                       // shown while m_aids.workbench (Tab)
    std::unique_ptr<DemoInput> m_input;
    double m_lastFrameTime = 0.0;  // g_dLastFrameTime
    int m_runExitCode = 0;         // Run()'s result, set when the loop has ended
};

}  // namespace astar::front
