#pragma once
// The demo's scene: the device resources (GUI, floor effect and texture,
// floor mesh, the drawing lists' renderer), the frame's drawing with the
// partial redraw, the workbench's hints, the text panel, the on-screen
// message and help, and the GUI (button panel, inspector).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor_layout.h"
#include "platform/gui_context.h"
#include "platform/media_search.h"
#include "platform/result.h"
#include "shell/frame_damage.h"
#include "shell/on_screen_help.h"
#include "path/grid_search.h"
#include "world/render_context.h"

struct ImDrawData;

namespace astar {
class World;
}

namespace astar::render {
class Effect;
class Texture;
class FloorMesh;
class DebugListRenderer;
}  // namespace astar::render

namespace astar::front {

class ButtonPanel;
class CharacterCast;
class DemoRun;
class Framework;
class Inspector;
class Shell;
class Workbench;

// What the scene draws from; every part outlives the scene.
struct SceneParts {
    Framework& framework;
    MediaSearch& media;
    CharacterCast& cast;
    Shell& shell;
    ButtonPanel& panel;
    Inspector& inspector;
    Workbench& workbench;
    DemoRun& run;
    const ScreenAids& aids;
    std::function<World*()> world;  // null before the World is made and after it is gone
    std::function<std::vector<std::string>()> workbenchLines;  // the panel's lines after the states
    std::function<std::vector<std::string>()> messages;       // at the bottom left, oldest first
    std::function<GridCoord()> unreachableGoal;                // marked on the grid; kNoCell: none
    // The GUI's windows beside the inspector's (the workbench window), built
    // after the inspector's; `panel` is the button panel they keep clear of.
    std::function<void(int width, int height, const inspector::Rect& panel)> drawWindows;
    std::function<GridCoord()> pointerCell;  // the grid cell under the pointer; kNoCell: none
};

class DemoScene {
public:
    explicit DemoScene(SceneParts parts);
    ~DemoScene();

    GuiContext& Gui() { return m_gui; }
    // The back buffer's size as of the last reset.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Result OnDeviceCreated();
    // The back buffer is new: it holds nothing of the last frame.
    void OnResize(int width, int height);
    void MakeFloorMesh();
    void OnDeviceLost();
    void OnDeviceDestroyed();
    void Render(double elapsed);

private:
    // The text panel, the button panel and the inspector, built; what the
    // GUI will draw (null without a GUI).
    ImDrawData* BuildGui();
    void RenderText();
    // Outlines the cells the workbench's tool names, in the drawing lists.
    void DrawToolHints(const Matrix4& viewProjection);
    // What the hero's jps+ or sg worked out (shell/planner_views.h).
    void DrawPlannerView(const Matrix4& viewProjection);
    void ReportSelfTests();
    std::string MediaFolderList() const;
    void ReportRenderFailure(const char* call, const std::string& detail = {});

    SceneParts m_parts;
    GuiContext m_gui;
    std::unique_ptr<render::Effect> m_effect;        // g_pEffect
    std::unique_ptr<render::Texture> m_floorTexture;  // g_pTxFloor
    std::unique_ptr<render::FloorMesh> m_floorMesh;   // g_pMeshFloor
    std::unique_ptr<render::DebugListRenderer> m_debugRenderer;
    Matrix4 m_floorWorld{1.0f};  // g_mxFloor
    int m_width = 0;
    int m_height = 0;
    FrameDamage m_damage;  // what the kept back buffer shows, to redraw only what changed
    bool m_renderFailureReported = false;
    std::string m_plannerViewNote;  // what the planner view left out this frame, for the screen
    bool m_selfTestsReported = false;  // the last self-test session's lines are on the debugger output
};

}  // namespace astar::front
