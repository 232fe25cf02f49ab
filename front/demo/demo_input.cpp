#include "demo/demo_input.h"

#include <imgui.h>

#include "demo/demo_run.h"
#include "monitor.h"
#include "platform/button_panel.h"
#include "platform/camera_bindings.h"
#include "platform/gui_context.h"
#include "shell/edit_tools.h"
#include "shell/shell.h"
#include "terrain/terrain.h"

namespace astar::front {

// Presses and the wheel over the inspector's windows are the inspector's;
// so are the key presses while its log's filter field is typed in (the
// command keys ask, see BuildPath).
class DemoInput::InspectorInput : public InputConsumer {
public:
    InspectorInput(Inspector& inspector, GuiContext& gui, const std::function<bool(float, float)>& overOthers)
        : m_inspector(inspector), m_gui(gui), m_overOthers(overOthers) {}
    bool TypingInField() const {
        return (m_inspector.IsVisible() || m_overOthers) && m_gui.IsCreated() && ImGui::GetIO().WantCaptureKeyboard;
    }
    bool OnPointer(const PointerEvent& event) override {
        const bool others = m_overOthers != nullptr;
        if (!m_inspector.IsVisible() && !others) return false;
        const auto over = [&](float x, float y) {
            return (m_inspector.IsVisible() && m_inspector.IsOverWindows(x, y)) || (others && m_overOthers(x, y));
        };
        if (event.phase == PointerPhase::Press && event.button == PointerButton::Left) {
            // ImGui's capture flag is the one of the last frame, when the
            // mouse may have been elsewhere (a scripted click jumps there in
            // one event), so the press is judged by where it lands: on one of
            // the windows as last drawn, or anywhere while one of their
            // pop-ups (the log's object list, a combo's list) is open.
            const float x = static_cast<float>(event.x);
            const float y = static_cast<float>(event.y);
            return over(x, y) ||
                   (m_gui.IsCreated() &&
                    ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
        }
        if (event.phase == PointerPhase::Wheel && m_gui.IsCreated()) {
            // The wheel over a window scrolls it and leaves the camera where it is.
            const ImVec2 mouse = ImGui::GetIO().MousePos;
            return over(mouse.x, mouse.y);
        }
        return false;
    }

private:
    Inspector& m_inspector;
    GuiContext& m_gui;
    const std::function<bool(float, float)>& m_overOthers;
};

struct DemoInput::Pick {
    int x = -1, y = -1;
    Matrix4 view{1.0f}, projection{1.0f};
    Viewport viewport;
    int rows = 0, columns = 0;
    std::optional<Vector3> floor;
    std::optional<GridCell> cell;
};

DemoInput::DemoInput(DemoRun& run, Shell& shell, const CommandActions& actions, ScreenAids& aids)
    : m_run(run), m_shell(shell), m_commandKeys(actions), m_aidsInput(aids), m_pick(std::make_unique<Pick>()) {}

DemoInput::~DemoInput() = default;

void DemoInput::BuildPath(Inspector& inspector, GuiContext& gui, ButtonPanel& panel, InputConsumer& drags,
                          Workbench& workbench, CameraBindings& camera) {
    m_inspectorInput = std::make_unique<InspectorInput>(inspector, gui, m_overOtherWindows);
    m_workbench = &workbench;
    m_commandKeys.SetKeyboardTaken([this] { return m_inspectorInput->TypingInField(); });
    m_router.Add(&m_aidsInput);
    m_router.Add(m_inspectorInput.get());
    m_router.Add(&m_commandKeys);
    m_router.Add(&panel);
    m_router.Add(&drags);
    m_router.Add(&workbench);
    m_router.Add(&camera);
}

const DemoInput::Pick& DemoInput::PickAt(int x, int y) {
    const Matrix4 view = m_shell.ViewMatrix();
    const Matrix4 projection = m_shell.ProjectionMatrix();
    const bool terrain = Terrain::HasSingleton();
    const int rows = terrain ? Terrain::GetSingleton().GetRows() : 0;
    const int columns = terrain ? Terrain::GetSingleton().GetColumns() : 0;
    Pick& p = *m_pick;
    if (p.x == x && p.y == y && p.view == view && p.projection == projection && p.viewport.width == m_viewport.width &&
        p.viewport.height == m_viewport.height && p.rows == rows && p.columns == columns)
        return p;
    p = Pick{x, y, view, projection, m_viewport, rows, columns, m_shell.FloorPointAt(x, y, m_viewport), std::nullopt};
    if (p.floor && terrain) {
        const Terrain& t = Terrain::GetSingleton();
        GridCell cell;
        // Off the floor's square the cell goes on outward.
        if (!t.GetRowColumn(*p.floor, &cell.row, &cell.col)) cell = CellUnderPoint(rows, columns, p.floor->x, p.floor->z);
        p.cell = cell;
    }
    return p;
}

std::optional<GridCell> DemoInput::CellAt(int x, int y) { return PickAt(x, y).cell; }

std::optional<Vector3> DemoInput::FloorAt(int x, int y) { return PickAt(x, y).floor; }

bool DemoInput::Take(const SDL_Event& event, long frame) {
    TranslatedInput in = m_input.Translate(event);
    if (in.focusLost) m_router.FocusLost();
    if (in.pointer) {
        PointerEvent& pointer = *in.pointer;
        if (pointer.phase != PointerPhase::Wheel) {
            m_pointerX = pointer.x;
            m_pointerY = pointer.y;
            const Pick& pick = PickAt(pointer.x, pointer.y);
            pointer.picked = true;
            pointer.floor = pick.floor;
            pointer.cell = pick.cell;
        }
        m_run.Observe(pointer, frame);
        m_router.Dispatch(pointer);
        return true;
    }
    if (in.key) {
        m_run.Observe(*in.key, frame);
        m_router.Dispatch(*in.key);
        return true;  // every key has had its way: none goes on to the framework's defaults
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    // A key without a name (Shift): no event takes the path, but the
    // brush's outline follows the modifiers as they are pressed and let go.
    if (m_workbench) m_workbench->NoteModifiers(m_input.HeldModifiers());
    return true;
}

}  // namespace astar::front
