#pragma once
// The demo's input: every window event turned once into the shell's input
// (platform/sdl_input.h), the pixel under the pointer turned once into a
// floor point and a cell, and the path the events take: the help's aids,
// the inspector, the command keys (command_table.h), the button panel, the
// drags of the hero and the goal, the workbench's tools and the camera; the first that takes one ends its way.

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/sdl_input.h"
#include "shell/command_table.h"
#include "shell/edit_canvas.h"
#include "shell/input_events.h"
#include "shell/lh_math.h"
#include "shell/on_screen_help.h"

namespace astar::front {

class ButtonPanel;
class CameraBindings;
class DemoRun;
class GuiContext;
class Inspector;
class Shell;
class Workbench;

class DemoInput {
public:
    DemoInput(DemoRun& run, Shell& shell, const CommandActions& actions, ScreenAids& aids);
    ~DemoInput();

    // The path, in its order.
    void BuildPath(Inspector& inspector, GuiContext& gui, ButtonPanel& panel, InputConsumer& drags,
                   Workbench& workbench, CameraBindings& camera);
    void SetWindowSize(int width, int height) { m_viewport = Viewport{0, 0, width, height, 0.0f, 1.0f}; }
    // Windows of the GUI beside the inspector's (the workbench window): a
    // press or the wheel over one is the GUI's, and so are the keys while
    // one of their text fields is typed in. Whether a point is over one.
    void SetOtherWindows(std::function<bool(float x, float y)> over) { m_overOtherWindows = std::move(over); }

    // An SDL event that is input takes the path; true when it was input
    // (a key without a name, such as Shift, included).
    bool Take(const SDL_Event& event, long frame);

    // The pointer's last pixel; false before it has moved.
    bool PointerKnown() const { return m_pointerX >= 0; }
    int PointerX() const { return m_pointerX; }
    int PointerY() const { return m_pointerY; }
    // The cell under pixel (x, y) as the camera stands now (picked once for
    // a pixel and a view); none off the floor. Beyond the grid it goes on
    // outward, so that a drag that leaves the grid and comes back paints
    // no false line.
    std::optional<GridCell> CellAt(int x, int y);
    // The floor point under pixel (x, y) likewise; none: no floor there.
    std::optional<Vector3> FloorAt(int x, int y);

private:
    class InspectorInput;
    struct Pick;
    // The floor point and cell under the pixel, for a view.
    const Pick& PickAt(int x, int y);

    DemoRun& m_run;
    Shell& m_shell;
    CommandKeys m_commandKeys;
    ScreenAidsInput m_aidsInput;
    std::unique_ptr<InspectorInput> m_inspectorInput;
    Workbench* m_workbench = nullptr;  // told of the modifier keys, which have no events of their own
    SdlInput m_input;
    InputRouter m_router;
    Viewport m_viewport;
    int m_pointerX = -1, m_pointerY = -1;  // the last pointer position; -1: none yet
    std::unique_ptr<Pick> m_pick;          // the last pick, kept while pixel and view stay
    std::function<bool(float, float)> m_overOtherWindows;
};

}  // namespace astar::front
