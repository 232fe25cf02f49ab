#include "demo/demo_app.h"

#include "platform/gl_api.h"

#include <cstdio>

#include "path/movement.h"
#include "shell/route_notices.h"
#include "platform/error_trace.h"
#include "demo/page_toolbar.h"
#include "platform/web_page.h"
#include "terrain/terrain.h"
#include "world/clock.h"
#include "world/game_object.h"
#include "world/world.h"
#include "world/world_commands.h"
#include "fsm/debug_log.h"

namespace astar::front {
namespace {

constexpr const char* kWindowTitle = "Tarnwick Project 2: A* Pathfinding";

}  // namespace

DemoApp::DemoApp(const DemoCommandLine& options)
    : m_run(options), m_media(options.mediaDir, ExecutableDirectory()) {}

DemoApp::~DemoApp() {
    SetShareHandler(nullptr, nullptr);
    SetPageCommandActions(nullptr);
    SetPageBrushCost(nullptr, nullptr);
    if (m_framework) m_framework->Shutdown();
}

void DemoApp::InitApp() {
    // The panel and its nine buttons; a pressed button is its command.
    m_panel.SetCallback([this](int id) {
        if (const Command* command = FindCommandByButton(id)) m_actions.Invoke(command->id);
    });
    for (const ButtonSpec& b : ButtonTable()) m_panel.AddButton({b.id, b.caption, b.x, b.y, b.width, b.height});
    // The characters' troupe, list and sounds, then the World and its
    // managers, before any device.
    m_cast = std::make_unique<CharacterCast>(m_media, m_run.Options().meshFile);
    m_world = std::make_unique<World>();
    m_world->CreateSingletons();
    // The inspector's log window shows update events too.
    DebugLogFilter withUpdates;
    withUpdates.keepUpdates = true;
    DebugLog::GetSingleton().SetFilter(withUpdates);
    // The shell's rules: options, camera at the start view.
    m_shell = std::make_unique<Shell>();
    m_input = std::make_unique<DemoInput>(m_run, *m_shell, m_actions, m_aids);

    WorkbenchHooks hooks;
    // The input path picks the floor point under every pointer event once.
    hooks.goalAt = [this](const std::optional<Vector3>& floor) { PickGoal(floor); };
    hooks.cellAt = [this](int x, int y) { return m_input->CellAt(x, y); };
    hooks.placeHero = [](GridCell cell) { TeleportHero(cell.row, cell.col); };
    // An edit needs nothing more here: the hero plans again when an edit
    // touches its remaining route, and the Floyd-Warshall table is built
    // again when next used (both follow the terrain's revision).
    hooks.paceChanged = [](int nodesPerFrame) {
        if (GameObject* hero = FindHero(); hero && hero->GetMovement()) hero->GetMovement()->SetNodesPerFrame(nodesPerFrame);
    };
    m_workbench = std::make_unique<Workbench>(std::move(hooks));
    // The canvas comes with the world's first map (MapSession); until then
    // only the goal click and the pace work.
    m_workbench->SetCanvas(nullptr, "");
    m_session = std::make_unique<MapSession>(*m_workbench, [this] { return m_framework->GetTime(); });

    SceneParts parts{*m_framework, m_media, *m_cast, *m_shell, m_panel, m_inspector, *m_workbench, m_run, m_aids,
                     [this] { return m_world.get(); }, [this] { return WorkbenchLines(); },
                     [this] { return m_session->MessagesNow(); }, [this] { return m_session->UnreachableGoal(); },
                     [this](int w, int h, const inspector::Rect& panel) { DrawWorkbenchWindow(w, h, panel); },
                     [this] { return PointerCell(); }};
    m_scene = std::make_unique<DemoScene>(std::move(parts));
    HeroGoalDrag::Hooks drag;
    drag.viewport = [this] { return Viewport{0, 0, m_scene->Width(), m_scene->Height(), 0.0f, 1.0f}; };
    drag.now = [this] { return m_framework ? m_framework->GetTime() : 0.0; };
    drag.click = [this](int x, int y) { PickGoal(m_input->FloorAt(x, y)); };
    drag.unreachableGoal = [this] {
        const GridCoord goal = m_session->UnreachableGoal();
        return GridCell{goal.row, goal.col};
    };
    m_heroGoalDrag = std::make_unique<HeroGoalDrag>(*m_shell, std::move(drag));
    m_input->BuildPath(m_inspector, m_scene->Gui(), m_panel, m_heroGoalDrag->Input(), *m_workbench,
                       m_cameraBindings);
    BindCommands();
    SetShareHandler([](void* app) { static_cast<DemoApp*>(app)->ShareViewLink(); }, this);
    SetPageCommandActions(&m_actions);
    SetPageBrushCost(
        [](void* app) {
            const DemoApp& self = *static_cast<const DemoApp*>(app);
            return self.m_workbench ? self.m_workbench->Brush() : 0;
        },
        this);
    WorkbenchCommandHooks tools;
    tools.mapCount = [this] { return m_session->MapCount(); };
    tools.openMap = [this](const std::string& path) { m_session->OnDrop(path); };
    tools.generate = [this](const GenerateRequest& request) { m_session->Generate(request); };
    tools.noRoute = [this] { return m_session->NoRoute(); };
    tools.measuredTimes = [this] { return !m_run.Options().fixedDt; };
    if (kInBrowserPage) {
        tools.sampleMaps = [] { return PageSampleMaps(); };
        tools.openSample = [](const std::string& name) { FetchPageSampleMap(name); };
        tools.upload = [] { OfferMapUpload(); };
    }
    m_workbenchCommands = std::make_unique<WorkbenchCommands>(m_actions, *m_shell, *m_workbench, std::move(tools));
    m_input->SetOtherWindows([this](float x, float y) { return m_workbenchWindow.IsOver(x, y); });
    // An interactive start shows its first steps and the hint line; a run
    // nobody watches shows the pictures it always did.
    const bool interactive = !m_run.IsUnattended() && !m_run.Options().noHelp;
    m_aids.card = interactive;
    m_aids.hint = interactive;
}

int DemoApp::Run() {
    if (const int code = m_run.Prepare(kWindowTitle); code != 0) return code;

    FrameworkCallbacks callbacks;
    callbacks.isDeviceAcceptable = [this](std::string& whyNot) { return IsDeviceAcceptable(whyNot); };
    callbacks.onDeviceCreated = [this] { return OnDeviceCreated(); };
    callbacks.onDeviceReset = [this](int w, int h) { return OnDeviceReset(w, h); };
    callbacks.onDeviceLost = [this] { OnDeviceLost(); };
    callbacks.onDeviceDestroyed = [this] { OnDeviceDestroyed(); };
    callbacks.onMessage = [this](const SDL_Event& e) { return OnMessage(e); };
    callbacks.onFrameRender = [this](double t, double dt) { OnFrameRender(t, dt); };
    callbacks.onFrameMove = [this](double t, double dt) { OnFrameMove(t, dt); };
    callbacks.beforeEvents = [this](long frame) { m_run.BeforeEvents(frame, m_framework->Window()); };
    callbacks.afterRender = [this](long /*frame*/, bool last) {
        m_run.AfterRender(last, m_scene->Width(), m_scene->Height());
    };

    m_framework = std::make_unique<Framework>(m_run.Settings(kWindowTitle), std::move(callbacks));
    InitApp();
    m_framework->onFrameTimed = [this](const FrameTiming& t) { m_run.OnFrameTimed(t); };
    const Result started = m_framework->Start();
    if (Failed(started)) {
        m_cast->ReleaseSounds();
        m_framework->Shutdown();
        return 1;
    }
    if (SDL_Window* window = m_framework->Window()) {
        std::printf("window: \"%s\" %dx%d%s\n", SDL_GetWindowTitle(window), m_framework->Width(),
                    m_framework->Height(), m_run.Options().offscreen ? " (offscreen, not shown)" : "");
        std::fflush(stdout);
    }
    if (m_run.Options().stats && !m_framework->BackBufferNotKeptReason().empty())
        NoteBrowserLimit("no partial redraw (" + m_framework->BackBufferNotKeptReason() + ")");
    // What follows the loop runs when it ends; in a browser that is inside
    // the page's last frame (Run() does not return there), and the program
    // then ends with the code.
    m_framework->onRunEnd = [this] {
        m_runExitCode = FinishRun();
        EndBrowserProgram(m_runExitCode);
    };
    m_framework->Run();
    return m_runExitCode;
}

int DemoApp::FinishRun() {
    m_run.EndLoop(m_framework->FrameCount());
    const bool resetFailed = Failed(m_framework->RunFailure());  // already reported by the error trace
    m_cast->ReleaseSounds();  // the footstep sounds are deleted after the main loop
    m_framework->Shutdown();
    return m_run.Finish(resetFailed);
}

void DemoApp::PickGoal(const std::optional<Vector3>& floor) {
    if (floor && Terrain::HasSingleton()) {
        const Terrain& terrain = Terrain::GetSingleton();
        GridCoord cell = kNoCell;
        if (terrain.GetRowColumn(*floor, &cell.row, &cell.col) && cell.row >= 0 && cell.row < terrain.GetRows() &&
            cell.col >= 0 && cell.col < terrain.GetColumns() && terrain.IsWall(cell.row, cell.col)) {
            // The agent would ignore it; the goal stays as it was.
            m_session->Notify(WallClickMessage(terrain, cell));
            return;
        }
    }
    m_shell->OnGoalPicked(floor);
}

void DemoApp::DrawWorkbenchWindow(int width, int height, const inspector::Rect& panel) {
    // Tab's flag and the window's own close box are one state.
    m_workbenchWindow.SetVisible(m_aids.workbench);
    if (m_aids.workbench && Terrain::HasSingleton())
        m_workbenchWindow.Draw(m_workbenchCommands->State(), *m_workbenchCommands, static_cast<float>(width),
                               static_cast<float>(height), panel);
    else
        m_workbenchWindow.Draw({}, *m_workbenchCommands, static_cast<float>(width), static_cast<float>(height), panel);
    m_aids.workbench = m_workbenchWindow.IsVisible();
}

bool DemoApp::IsDeviceAcceptable(std::string& whyNot) {
    GLint textureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
    if (textureSize < 1024) {
        whyNot = "The OpenGL device cannot hold the floor texture (largest texture " + std::to_string(textureSize) +
                 " pixels)";
        return false;
    }
    return true;
}

Result DemoApp::OnDeviceCreated() { return m_scene->OnDeviceCreated(); }

Result DemoApp::OnDeviceReset(int width, int height) {
    m_scene->OnResize(width, height);
    m_input->SetWindowSize(width, height);
    // The shared skinned mesh, then the World: the first reset makes the
    // hero and its model, later ones bring the characters' animation back.
    Result r = m_cast->Reset();
    if (Failed(r)) return r;
    const bool firstReset = !m_world->IsInitialized();
    m_world->RestoreDeviceObjects(nullptr);
    m_world->Initialize(m_cast->Factory(), m_framework->GetTime());
    // The factory has told the user why the hero has no model (a mesh
    // without the three animation sets).
    if (firstReset) {
        const GameObject* hero = FindHero();
        if (hero == nullptr || !hero->HasModel()) return kResultFail;
        m_session->OpenGivenMaps(m_run.Options().mapFiles);
    }

    m_shell->OnReset(width, height);
    if (firstReset && !m_run.Options().viewLink.empty()) ApplyViewLink(m_run.Options().viewLink);
    m_lastFrameTime = m_framework->GetTime();
    const PanelRect& panel = m_shell->GetPanelRect();
    m_panel.SetLocation(panel.x, panel.y);
    m_panel.SetSize(panel.width, panel.height);
    for (const ButtonSpec& table : ButtonTable()) {
        const ButtonSpec b = PlacedButton(table, width, height);
        m_panel.PlaceButton(b.id, b.x, b.y, b.width, b.height);
    }
    m_scene->MakeFloorMesh();
    return kResultOk;
}

void DemoApp::OnDeviceLost() {
    m_scene->OnDeviceLost();
    m_cast->Lost();
}

void DemoApp::OnDeviceDestroyed() {
    m_scene->OnDeviceDestroyed();
    m_world.reset();
}

bool DemoApp::OnMessage(const SDL_Event& event) {
    // The GUI sees every event first, as the window system gives it (its
    // text fields read the typed characters); then the event is the shell's
    // input, once, and takes the input path.
    m_scene->Gui().ProcessEvent(event);
    const long frame = m_framework->FrameCount();
    if (m_input->Take(event, frame)) return true;
    m_run.ObserveWindowEvent(event, frame);
    if (event.type == SDL_DROPFILE) {
        if (event.drop.file) {
            m_session->OnDrop(event.drop.file);
            SDL_free(event.drop.file);
        }
        return true;
    }
    return m_run.TakeReportEvent(event);
}

GridCoord DemoApp::PointerCell() {
    if (!m_input || !m_input->PointerKnown() || !Terrain::HasSingleton()) return kNoCell;
    const std::optional<Vector3> floor = m_input->FloorAt(m_input->PointerX(), m_input->PointerY());
    int row = 0, column = 0;
    if (!floor || !Terrain::GetSingleton().GetRowColumn(*floor, &row, &column)) return kNoCell;
    return GridCoord{row, column};
}

std::vector<std::string> DemoApp::WorkbenchLines() {
    const StrokeHistory& history = m_workbench->History();
    std::vector<std::string> lines = WorkbenchPanelLines(history.UndoCount(), history.RedoCount(), m_workbench->Pace());
    const Terrain& terrain = Terrain::GetSingleton();
    if (terrain.HasCosts() && m_input->PointerKnown()) {
        const std::optional<GridCell> cell = m_input->CellAt(m_input->PointerX(), m_input->PointerY());
        if (cell && m_session->Canvas().Contains(*cell)) lines.push_back(CellCostLine(terrain, *cell));
    }
    return lines;
}

void DemoApp::OnFrameMove(double time, double elapsed) {
    m_run.SetClock(time);
    m_world->Update();
    m_world->Animate(time - m_lastFrameTime);
    m_lastFrameTime = time;
    m_heroGoalDrag->Tick();
    m_session->ObservePlanning();
    const CameraControls c = m_cameraBindings.TakeFrameControls();
    CameraInput input;
    input.forward = c.forward;
    input.back = c.back;
    input.left = c.left;
    input.right = c.right;
    input.up = c.up;
    input.down = c.down;
    input.turnX = c.turnX;
    input.turnY = c.turnY;
    input.wheel = c.wheel;
    m_shell->MoveCamera(elapsed, input);
}

void DemoApp::OnFrameRender(double /*time*/, double elapsed) { m_scene->Render(elapsed); }

}  // namespace astar::front
