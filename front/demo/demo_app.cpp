#include "demo/demo_app.h"

#include "platform/gl_api.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "core/debug_output.h"
#include "path/movement.h"
#include "draw/debug_drawing.h"
#include "platform/error_trace.h"
#include "platform/gui_damage.h"
#include "platform/threads.h"
#include "platform/screenshot.h"
#include "platform/text_writer.h"
#include "platform/page_pixels.h"
#include "platform/web_page.h"
#include "render/debug_list_renderer.h"
#include "render/effect.h"
#include "render/floor_mesh.h"
#include "render/frame_pass.h"
#include "render/texture.h"
#include "screenshot_name.h"
#include "shell/controls.h"
#include "shell/panel_text.h"
#include "snapshot/workbench_report.h"
#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "world/clock.h"
#include "world/database.h"
#include "world/game_object.h"
#include "world/world.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

constexpr const char* kWindowTitle = "Tarnwick Project 2: A* Pathfinding";
constexpr const char* kFloorTexture = "floor.jpg";  // TXFILE_FLOOR
constexpr const char* kEffectFile = "Troupe.fx";

}  // namespace

// The inspector comes first on the input path: its keys, the keys typed
// into its fields, and presses and the wheel over its windows.
class DemoApp::InspectorInput : public InputConsumer {
public:
    explicit InspectorInput(DemoApp& app) : m_app(app) {}
    bool OnKey(const KeyEvent& event) override { return m_app.InspectorTakesKey(event); }
    bool OnPointer(const PointerEvent& event) override { return m_app.InspectorTakesPointer(event); }

private:
    DemoApp& m_app;
};

// The shell's own keys, after the button panel: F10 resets the hero,
// Escape quits on the desktop and closes the inspector in a browser (each
// without a modifier).
class DemoApp::ShellKeys : public InputConsumer {
public:
    explicit ShellKeys(DemoApp& app) : m_app(app) {}
    bool OnKey(const KeyEvent& event) override {
        if (IsBarePress(event, Key::Escape)) {
            // In a browser, Escape closes what lies over the view, as a
            // page's Escape does; the page's program never ends by a key.
            if (kInBrowserPage)
                m_app.CloseOverlays();
            else
                m_app.m_framework->RequestQuit();
            return true;
        }
        if (event.down && !event.repeat && event.key == Key::S && event.mods == kModCtrl) {
            m_app.SaveMap();
            return true;
        }
        return m_app.m_shell->OnKey(event);
    }

private:
    DemoApp& m_app;
};

DemoApp::DemoApp(const DemoCommandLine& options)
    : m_options(options), m_media(options.mediaDir, ExecutableDirectory()) {}

DemoApp::~DemoApp() {
    if (m_framework) m_framework->Shutdown();
    SetClockSource(nullptr);
}

void DemoApp::InitApp() {
    // The panel and its nine buttons.
    m_panel.SetCallback([this](int id) { OnGuiEvent(id); });
    for (const ButtonSpec& b : ButtonTable()) m_panel.AddButton({b.id, b.caption, b.x, b.y, b.width, b.height, b.hotkey});
    // The characters' troupe, list and sounds, then the World and its
    // managers, before any device.
    m_cast = std::make_unique<CharacterCast>(m_media, m_options.meshFile);
    m_world = std::make_unique<World>();
    m_world->CreateSingletons();
    // The shell's rules: options, camera at the start view.
    m_shell = std::make_unique<Shell>();
    BuildInputPath();
}

void DemoApp::BuildInputPath() {
    WorkbenchHooks hooks;
    hooks.pickGoal = [this](int x, int y) { PickGoal(x, y); };
    hooks.cellAt = [this](int x, int y) -> std::optional<GridCell> {
        const std::optional<Vector3> point = m_shell->FloorPointAt(x, y, WindowViewport());
        if (!point || !Terrain::HasSingleton()) return std::nullopt;
        const Terrain& terrain = Terrain::GetSingleton();
        GridCell cell;
        // Off the floor's square the cell goes on outward, so that a drag
        // that leaves the grid and comes back paints no false line.
        if (!terrain.GetRowColumn(*point, &cell.row, &cell.col))
            cell = CellUnderPoint(terrain.GetRows(), terrain.GetColumns(), point->x, point->z);
        return cell;
    };
    hooks.placeHero = [](GridCell cell) { TeleportHero(cell.row, cell.col); };
    // An edit needs nothing more here: the hero plans again when an edit
    // touches its remaining route, and the Floyd-Warshall table is built
    // again when next used (both follow the terrain's revision).
    hooks.paceChanged = [](int nodesPerFrame) {
        if (GameObject* hero = FindHero(); hero && hero->GetMovement()) hero->GetMovement()->SetNodesPerFrame(nodesPerFrame);
    };
    m_workbench = std::make_unique<Workbench>(std::move(hooks));
    // The canvas comes with the world's first map (AfterMapChange); until
    // then only the goal click and the pace keys work.
    m_workbench->SetCanvas(nullptr, "");
    m_inspectorInput = std::make_unique<InspectorInput>(*this);
    m_shellKeys = std::make_unique<ShellKeys>(*this);
    m_router.Add(m_inspectorInput.get());
    m_router.Add(&m_panel);
    HeroGoalDrag::Hooks drag;
    drag.viewport = [this] { return WindowViewport(); };
    drag.now = [this] { return m_framework ? m_framework->GetTime() : 0.0; };
    drag.click = [this](int x, int y) { PickGoal(x, y); };
    drag.unreachableGoal = [this] {
        const GridCoord goal = m_notices.UnreachableGoal();
        return GridCell{goal.row, goal.col};
    };
    m_heroGoalDrag = std::make_unique<HeroGoalDrag>(*m_shell, std::move(drag));
    m_router.Add(m_shellKeys.get());
    m_router.Add(&m_heroGoalDrag->Input());
    m_router.Add(m_workbench.get());
    m_router.Add(&m_cameraBindings);
}

int DemoApp::Run() {
    if (m_options.fixedDt) {
        // The game clock follows the frames exactly: reproducible runs.
        m_fixedClock = std::make_unique<ManualClock>();
        SetClockSource(m_fixedClock.get());
    }
    bool scriptQuits = false;
    if (!m_options.scriptFile.empty()) {
        ScriptParseResult script = ParseScript(m_options.scriptFile);
        if (script.ok())
            script.error = CheckScriptClicks(script.events, m_options.width, m_options.height, m_options.scriptFile);
        if (!script.ok()) {
            std::fprintf(stderr, "%s\n", script.error.c_str());
            return 2;
        }
        scriptQuits = std::any_of(script.events.begin(), script.events.end(),
                                  [](const ScriptEvent& e) { return e.type == ScriptEventType::Quit; });
        m_script.Load(std::move(script.events));
    }
    if (const std::string error = OffscreenEndError(m_options, scriptQuits); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!m_options.recordFile.empty()) {
        m_recording = std::make_unique<InputRecording>();
        std::string error;
        if (!m_recording->Open(m_options.recordFile, &error)) {
            ShowFatalMessage(kWindowTitle, error);
            return 1;
        }
    }

    InitApp();

    FrameworkSettings settings;
    settings.title = kWindowTitle;
    settings.width = m_options.width;
    settings.height = m_options.height;
    settings.vsync = !m_options.noVsync;
    settings.fixedStep = m_options.fixedDt.value_or(0.0);
    settings.maxFrames = m_options.frames.value_or(0);
    settings.keepBackBuffer = !m_options.fullRedraw;
    settings.offscreen = m_options.offscreen;
    settings.noDisplayAdvice = NoDisplayAdvice();

    FrameworkCallbacks callbacks;
    callbacks.isDeviceAcceptable = [this](std::string& whyNot) { return IsDeviceAcceptable(whyNot); };
    callbacks.onDeviceCreated = [this] { return OnDeviceCreated(); };
    callbacks.onDeviceReset = [this](int w, int h) { return OnDeviceReset(w, h); };
    callbacks.onDeviceLost = [this] { OnDeviceLost(); };
    callbacks.onDeviceDestroyed = [this] { OnDeviceDestroyed(); };
    callbacks.onMessage = [this](const SDL_Event& e) { return OnMessage(e); };
    callbacks.onFrameRender = [this](double t, double dt) { OnFrameRender(t, dt); };
    callbacks.onFrameMove = [this](double t, double dt) { OnFrameMove(t, dt); };
    callbacks.beforeEvents = [this](long frame) {
        m_pendingShots = m_script.PushFrame(frame, m_framework->Window());
    };
    callbacks.afterRender = [this](long frame, bool last) { AfterRender(frame, last); };

    m_framework = std::make_unique<Framework>(settings, std::move(callbacks));
    m_framework->onFrameTimed = [this](const FrameTiming& t) {
        m_lastFrameMilliseconds = static_cast<float>(t.whole * 1000.0);
        if (m_options.stats) m_stats.Add(t);
    };
    const Result started = m_framework->Start();
    if (Failed(started)) {
        m_cast->ReleaseSounds();
        m_framework->Shutdown();
        return 1;
    }
    if (SDL_Window* window = m_framework->Window()) {
        std::printf("window: \"%s\" %dx%d%s\n", SDL_GetWindowTitle(window), m_framework->Width(),
                    m_framework->Height(), m_options.offscreen ? " (offscreen, not shown)" : "");
        std::fflush(stdout);
    }
    if (m_options.stats && !m_framework->BackBufferNotKeptReason().empty())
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
    if (m_recording) m_recording->Quit(m_framework->FrameCount() - 1);
    if (!m_options.reportFile.empty()) OnReport(m_options.reportFile);
    const bool resetFailed = Failed(m_framework->RunFailure());  // already reported by the error trace
    m_cast->ReleaseSounds();  // the footstep sounds are deleted after the main loop
    m_framework->Shutdown();
    if (m_options.stats) std::printf("%s", m_stats.Report().c_str());
    std::fflush(stdout);
    return resetFailed ? 1 : m_exitCode;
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

Result DemoApp::OnDeviceCreated() {
    Result r = m_gui.Create(m_framework->Window(), SDL_GL_GetCurrentContext(), m_media);
    if (Failed(r)) return r;
    m_panel.SetFont(m_gui.ButtonFont());

    std::string path;
    r = m_media.Find(kFloorTexture, path);
    if (Failed(r)) {
        return ASTAR_TRACE(r, "MediaSearch::Find( \"floor.jpg\", path )",
                           std::string("Media file not found: floor.jpg (looked in ") + MediaFolderList() + ")");
    }
    std::string error;
    m_floorTexture = render::Texture::Load(path, &error);
    if (!m_floorTexture) return ASTAR_TRACE(kResultFail, "Texture::Load( path, &error )", error);

    r = m_media.Find(kEffectFile, path);
    if (Failed(r)) {
        return ASTAR_TRACE(r, "MediaSearch::Find( \"Troupe.fx\", path )",
                           std::string("Media file not found: Troupe.fx (looked in ") + MediaFolderList() + ")");
    }
    m_effect = render::Effect::Load(path, {}, &error);
    if (!m_effect) return ASTAR_TRACE(kResultFail, "Effect::Load( path, {}, &error )", error);
    if (!m_effect->SetTechnique("RenderScene"))
        return ASTAR_TRACE(kResultFail, "g_pEffect->SetTechnique( \"RenderScene\" )",
                           path + ": no technique \"RenderScene\"");

    m_floorWorld = FloorWorldMatrix();
    m_debugRenderer = std::make_unique<render::DebugListRenderer>();
    return kResultOk;
}

Result DemoApp::OnDeviceReset(int width, int height) {
    m_width = width;
    m_height = height;
    m_damage.Invalidate();  // a new back buffer holds nothing yet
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
        OpenGivenMaps();
    }

    m_shell->OnReset(width, height);

    m_floorMesh = std::make_unique<render::FloorMesh>();

    m_lastFrameTime = m_framework->GetTime();
    const PanelRect& panel = m_shell->GetPanelRect();
    m_panel.SetLocation(panel.x, panel.y);
    m_panel.SetSize(panel.width, panel.height);
    glViewport(0, 0, BackingPixels(width), BackingPixels(height));
    return kResultOk;
}

void DemoApp::OnDeviceLost() {
    m_floorMesh.reset();
    if (m_debugRenderer) m_debugRenderer->ReleaseDeviceObjects();
    m_cast->Lost();
}

void DemoApp::OnDeviceDestroyed() {
    m_effect.reset();
    m_floorTexture.reset();
    m_floorMesh.reset();
    m_debugRenderer.reset();
    m_gui.Destroy();
    m_world.reset();
}

bool DemoApp::OnMessage(const SDL_Event& event) {
    // The GUI sees every event first, as the window system gives it (its
    // text fields read the typed characters); then the event is the shell's
    // input, once, and takes the input path.
    m_gui.ProcessEvent(event);
    const TranslatedInput in = m_input.Translate(event);
    const long frame = m_framework->FrameCount();
    if (in.focusLost) m_router.FocusLost();
    if (in.pointer) {
        if (in.pointer->phase != PointerPhase::Wheel) {
            m_pointerX = in.pointer->x;
            m_pointerY = in.pointer->y;
        }
        if (m_recording) m_recording->Observe(*in.pointer, frame);
        m_router.Dispatch(*in.pointer);
        return true;
    }
    if (in.key) {
        if (m_recording) m_recording->Observe(*in.key, frame);
        m_router.Dispatch(*in.key);
        return true;  // every key has had its way: none goes on to the framework's defaults
    }
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) return true;  // a key without a name (Shift)
    if (m_recording) {
        ScriptEvent line;
        line.frame = frame;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            line.type = ScriptEventType::Resize;
            line.width = event.window.data1;
            line.height = event.window.data2;
            m_recording->Observe(line);
        } else if (event.type == SDL_DROPFILE && event.drop.file) {
            line.type = ScriptEventType::Drop;
            line.file = event.drop.file;
            m_recording->Observe(line);
        }
    }
    if (event.type == SDL_DROPFILE) {
        if (event.drop.file) {
            OnDrop(event.drop.file);
            SDL_free(event.drop.file);
        }
        return true;
    }
    if (event.type == ScriptPlayer::ReportEventType()) {
        OnReport(m_script.ReportFile(event));
        return true;
    }
    return false;
}

void DemoApp::OpenGivenMaps() {
    for (const std::string& file : m_options.mapFiles) {
        std::string error;
        if (!m_maps.Add(file, error)) ShowMessage(error, file);
    }
    m_maps.ShowFirstFile();
    AfterMapChange();
}

void DemoApp::AfterMapChange() {
    m_workbench->SetCanvas(&m_canvas, m_maps.MapKey());
    // Its line is on the debug log already.
    if (!m_maps.HeroPlacement().empty()) m_messages.Show(m_maps.HeroPlacement(), m_framework->GetTime());
    const Terrain& terrain = Terrain::GetSingleton();
    if (!terrain.IsBuiltInMap()) {
        const std::string line = "map: " + terrain.GetMapName() + " (" + std::to_string(terrain.GetColumns()) +
                                 " x " + std::to_string(terrain.GetRows()) + ")";
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        DebugOutput(line + "\n");
    }
}

void DemoApp::PickGoal(int x, int y) {
    if (Terrain::HasSingleton()) {
        const Terrain& terrain = Terrain::GetSingleton();
        GridCoord cell = kNoCell;
        const std::optional<Vector3> point = m_shell->FloorPointAt(x, y, WindowViewport());
        if (point && terrain.GetRowColumn(*point, &cell.row, &cell.col) && cell.row >= 0 &&
            cell.row < terrain.GetRows() && cell.col >= 0 && cell.col < terrain.GetColumns() &&
            terrain.IsWall(cell.row, cell.col)) {
            // The agent would ignore it; the goal stays as it was.
            Notify(WallClickMessage(terrain, cell));
            return;
        }
    }
    m_shell->OnLeftClick(x, y, WindowViewport());
}

void DemoApp::NextMap() {
    if (!Terrain::HasSingleton() || !Database::HasSingleton()) return;
    m_maps.Next();
    AfterMapChange();
}

void DemoApp::OnDrop(const std::string& file) {
    std::string error;
    if (!m_maps.Open(file, error)) {
        ShowMessage(error, file);
        return;
    }
    AfterMapChange();
}

void DemoApp::ShowMessage(const std::string& text, const std::string& file) {
    // The screen names the file without its folders, which would crowd
    // the message off the window.
    std::string shown = text;
    if (!file.empty() && text.rfind(file, 0) == 0) shown = MapFileName(file) + text.substr(file.size());
    m_messages.Show(shown, m_framework->GetTime());
    std::fprintf(stderr, "%s\n", text.c_str());
    DebugOutput(text + "\n");
}

void DemoApp::Notify(const std::string& text) {
    m_messages.Show(text, m_framework->GetTime());
    DebugOutput(text + "\n");
}

void DemoApp::SaveMap() {
    const std::string file = NextDatedPath("", std::time(nullptr), ".map");
    std::string error;
    if (!WriteMovingAiMap(file, Terrain::GetSingleton().ToWallGrid(), error)) {
        ShowMessage(error);
        return;
    }
    const std::string line = "map saved: " + file;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    DebugOutput(line + "\n");
    OfferDownload(file);
}

void DemoApp::OnReport(const std::string& file) {
    std::string error;
    if (!inspect::WriteWorkbenchReport(file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        DebugOutput(error + "\n");
        m_exitCode = 1;
        return;
    }
    OfferDownload(file);  // in a browser, as a script's screenshot is
}

void DemoApp::CloseOverlays() {
    if (m_inspector.IsVisible()) m_inspector.Toggle();
}

std::vector<std::string> DemoApp::WorkbenchLines() const {
    const StrokeHistory& history = m_workbench->History();
    std::vector<std::string> lines = WorkbenchPanelLines(history.UndoCount(), history.RedoCount(), m_workbench->Pace());
    const Terrain& terrain = Terrain::GetSingleton();
    if (terrain.HasCosts() && m_pointerX >= 0) {
        const std::optional<Vector3> point = m_shell->FloorPointAt(m_pointerX, m_pointerY, WindowViewport());
        if (point) {
            const GridCell cell = CellUnderPoint(terrain.GetRows(), terrain.GetColumns(), point->x, point->z);
            if (m_canvas.Contains(cell)) lines.push_back(CellCostLine(terrain, cell));
        }
    }
    return lines;
}

bool DemoApp::InspectorTakesKey(const KeyEvent& event) {
    if (event.key == Key::F1 || event.key == Key::F12) {
        // The inspector's keys reach neither the shell nor the camera.
        if (event.down && !event.repeat && event.mods == kModNone) {
            if (event.key == Key::F1)
                m_inspector.Toggle();
            else
                m_datedShotPending = true;
        }
        return true;
    }
    // While the log's filter field is being typed in, the key presses are
    // the field's: no button hotkeys, no camera, no shell keys. The releases
    // go on, so that no camera key stays held.
    return event.down && m_inspector.IsVisible() && m_gui.IsCreated() && ImGui::GetIO().WantCaptureKeyboard;
}

bool DemoApp::InspectorTakesPointer(const PointerEvent& event) {
    if (!m_inspector.IsVisible()) return false;
    if (event.phase == PointerPhase::Press && event.button == PointerButton::Left) {
        // ImGui's capture flag is the one of the last frame, when the mouse
        // may have been elsewhere (a scripted click jumps there in one
        // event), so the press is judged by where it lands: on one of the
        // inspector's windows as last drawn, or anywhere while one of its
        // pop-ups (the log's object list) is open, it is the inspector's.
        const float x = static_cast<float>(event.x);
        const float y = static_cast<float>(event.y);
        return m_inspector.IsOverWindows(x, y) ||
               (m_gui.IsCreated() && ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
    }
    if (event.phase == PointerPhase::Wheel && m_gui.IsCreated()) {
        // The wheel over a window scrolls it and leaves the camera where it is.
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        return m_inspector.IsOverWindows(mouse.x, mouse.y);
    }
    return false;
}

void DemoApp::OnGuiEvent(int controlId) {
    if (controlId == IDC_NEXT_MAP)
        NextMap();
    else
        m_shell->OnGuiEvent(controlId);
}

void DemoApp::OnFrameMove(double time, double elapsed) {
    if (m_fixedClock) m_fixedClock->Set(time);
    m_world->Update();
    m_world->Animate(time - m_lastFrameTime);
    m_lastFrameTime = time;
    m_heroGoalDrag->Tick();
    if (Terrain::HasSingleton()) {
        const GameObject* hero = FindHero();
        for (const std::string& line :
             m_notices.Observe(hero && hero->HasMovement() ? hero->GetMovement() : nullptr, Terrain::GetSingleton()))
            Notify(line);
    }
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

void DemoApp::OnFrameRender(double /*time*/, double elapsed) {
    m_gui.NewFrame();

    const Matrix4 viewProjection = m_shell->ViewProjection();
    const Vector3 eye = m_shell->EyePosition();
    if (!render::SetFrameParameters(*m_effect, viewProjection, m_shell->LightDirection()))
        ReportRenderFailure("SetFrameParameters( *g_pEffect, mViewProj, vLightDir )");
    if (!m_cast->SetFrameParameters(viewProjection, m_shell->LightDirection(), m_height))
        ReportRenderFailure("SetSkinFrameParameters( *g_Troupe.GetEffect(), mViewProj, vLightDir )");

    // Everything the frame shows is known before anything is drawn: the
    // world records the routes and the grid in the drawing lists and the
    // characters' draws (deferred), and the GUI is built. Where the window
    // still holds the last frame, only the part that changed is drawn again
    // (frame_damage.h); the picture is the one of drawing everything.
    const bool partial = m_framework->BackBufferKept();
    anim::CTroupe& troupe = m_cast->Troupe();
    troupe.SetDeferredDrawing(true);
    m_world->Render(nullptr, viewProjection, elapsed, eye);
    DrawToolHints(viewProjection);
    ImDrawData* gui = BuildGui();

    const ScreenRect window{0, 0, m_width, m_height};
    ScreenRect damage = window;
    if (partial) {
        FrameContent content;
        content.viewProjection = viewProjection;
        content.light = m_shell->LightDirection();
        content.width = m_width;
        content.height = m_height;
        const DebugDrawing& lists = DebugDrawing::GetSingleton();
        content.tiles = lists.GetTiles();
        content.lines = lists.GetLines();
        content.grid = FrameGrid::Of(lists.GetGrid());
        for (const anim::PendingSkinDraw& draw : troupe.GetDeferredDraws())
            if (!draw.bounds.empty) content.models.push_back({draw.bounds.low, draw.bounds.high});
        if (gui) content.gui = GuiLayers(*gui);
        damage = m_damage.Update(std::move(content));
    } else {
        m_damage.Invalidate();
    }
    troupe.SetDeferredDrawing(false);
    if (m_options.stats && !window.Empty())
        m_stats.AddRedrawnShare(static_cast<double>(damage.Area()) / static_cast<double>(window.Area()));
    if (damage.Empty()) {
        troupe.DiscardDeferredDraws();  // nothing changed: the window shows this frame already
        return;
    }
    const bool whole = damage == window;
    if (whole)
        render::ClearFrame(m_width, m_height);
    else
        render::ClearFrameInside(m_width, m_height, damage.x0, damage.y0, damage.x1, damage.y1);

    troupe.SubmitDeferredDraws();
    m_debugRenderer->Draw(DebugDrawing::GetSingleton(), viewProjection);
    if (!m_debugRenderer->GetError().empty())
        ReportRenderFailure("DebugListRenderer::Draw( lists, mViewProj )", m_debugRenderer->GetError());

    // The floor comes after the grid: everything here is opaque and
    // depth-tested, so the picture is the one of drawing it first, but the
    // depth test now skips texturing the floor under the 400 tiles (the
    // floor is the dearest surface on a software renderer).
    if (!render::DrawFloor(*m_effect, *m_floorMesh, *m_floorTexture, m_floorWorld))
        ReportRenderFailure("DrawFloor( *g_pEffect, *g_pMeshFloor, *g_pTxFloor, g_mxFloor )");

    if (gui && !whole) ClipDrawData(*gui, damage);
    m_gui.Draw(gui);
    render::EndFrameLimit();
}

ImDrawData* DemoApp::BuildGui() {
    RenderText();
    m_panel.Render();
    InspectorContext context;
    context.width = m_width;
    context.height = m_height;
    // Under a fixed step the live figures are the step and counts, never
    // wall-clock times, so that a run replays to the same picture.
    context.frameMilliseconds =
        m_options.fixedDt ? static_cast<float>(*m_options.fixedDt * 1000.0) : m_lastFrameMilliseconds;
    context.measuredTimes = !m_options.fixedDt;
    context.threads = kPlatformHasThreads;
    // The panel's place, stretched over its buttons: the last one reaches
    // below the panel's 220 pixels, and no inspector window may cover it.
    const PanelRect panel = PanelPlacement(m_width, m_height);
    int right = panel.x + panel.width, bottom = panel.y + panel.height;
    for (const ButtonSpec& b : ButtonTable()) {
        right = std::max(right, panel.x + b.x + b.width);
        bottom = std::max(bottom, panel.y + b.y + b.height);
    }
    context.panel = {static_cast<float>(panel.x), static_cast<float>(panel.y), static_cast<float>(right - panel.x),
                     static_cast<float>(bottom - panel.y)};
    m_inspector.Draw(context);
    ReportSelfTests();
    return m_gui.Finish();
}

void DemoApp::DrawToolHints(const Matrix4& viewProjection) {
    const EditCanvas* canvas = m_workbench->Canvas();
    if (!canvas) return;
    if (const GridCoord goal = m_notices.UnreachableGoal(); goal != kNoCell && m_canvas.Contains(GridCell{goal.row, goal.col}))
        DrawUnreachableGoal(DebugDrawing::GetSingleton(), Terrain::GetSingleton(), goal, viewProjection);
    constexpr float kLift = 0.002f;  // just above the tiles
    for (const GridCell& cell : m_workbench->Hints()) {
        const CellSquare s = CellSquareOnFloor(canvas->Rows(), canvas->Columns(), cell);
        const Vector3 outline[5] = {{s.x0, kLift, s.z0}, {s.x1, kLift, s.z0}, {s.x1, kLift, s.z1},
                                    {s.x0, kLift, s.z1}, {s.x0, kLift, s.z0}};
        DebugDrawing::GetSingleton().DrawLine(nullptr, outline, 5, viewProjection,
                                              DebugDrawing::ToRgba(DEBUG_COLOR_MAGENTA), false);
    }
}

void DemoApp::ReportRenderFailure(const char* call, const std::string& detail) {
    // Reported once; drawing goes on.
    if (m_renderFailureReported) return;
    m_renderFailureReported = true;
    ASTAR_TRACE(kResultFail, call, detail);
}

void DemoApp::RenderText() {
    TextWriter writer(m_gui.TextFont(), kTextCellHeight);
    writer.Begin();
    for (const TextLine& line : m_shell->PanelText(WorkbenchLines())) {
        writer.SetInsertionPos(line.x, line.y);
        writer.SetForegroundColor({line.color.r, line.color.g, line.color.b, line.color.a});
        writer.DrawTextLine(line.text);
    }
    // The messages at the bottom left, the newest lowest, shadowed to read on any ground.
    const std::vector<std::string> messages = m_messages.Lines(m_framework->GetTime());
    for (size_t i = 0; i < messages.size(); ++i) {
        const int y = m_height - static_cast<int>(kTextCellHeight) * static_cast<int>(messages.size() - i) - 5;
        writer.SetInsertionPos(kPanelTextLeft + 1, y + 1);
        writer.SetForegroundColor({0.0f, 0.0f, 0.0f, 1.0f});
        writer.DrawTextLine(messages[i]);
        writer.SetInsertionPos(kPanelTextLeft, y);
        writer.SetForegroundColor({1.0f, 0.85f, 0.2f, 1.0f});
        writer.DrawTextLine(messages[i]);
    }
    writer.End();
}

void DemoApp::AfterRender(long /*frame*/, bool lastFrame) {
    std::vector<std::string> shots = std::move(m_pendingShots);
    m_pendingShots.clear();
    if (lastFrame && !m_options.screenshotFile.empty()) shots.push_back(m_options.screenshotFile);
    for (const std::string& file : shots) {
        std::string error;
        if (Failed(SaveScreenshot(file, m_width, m_height, error))) {
            std::fprintf(stderr, "Screenshot %s failed: %s\n", file.c_str(), error.c_str());
            m_exitCode = 1;
        } else {
            OfferDownload(file);
        }
    }
    if (m_datedShotPending) {
        m_datedShotPending = false;
        SaveDatedScreenshot();
    }
}

void DemoApp::ReportSelfTests() {
    // The self-tests' result lines, once a session has finished, also go to
    // the debugger output, where the running world's log goes.
    const inspect::SelfTestSession& session = m_inspector.GetSelfTests();
    if (session.IsRunning()) m_selfTestsReported = false;
    if (!session.HasStarted() || session.IsRunning() || m_selfTestsReported) return;
    m_selfTestsReported = true;
    for (const inspect::SelfTestResultLine& line : session.GetLines()) DebugOutput(line.text + "\n");
}

void DemoApp::SaveDatedScreenshot() {
    const std::string file = NextScreenshotPath("", std::time(nullptr));
    std::string error;
    if (Failed(SaveScreenshot(file, m_width, m_height, error))) {
        // A shot asked for by a key is not the run's result: reported, the demo goes on.
        std::fprintf(stderr, "Screenshot %s failed: %s\n", file.c_str(), error.c_str());
        return;
    }
    std::printf("screenshot: %s\n", file.c_str());
    std::fflush(stdout);
    OfferDownload(file);
}

std::string DemoApp::MediaFolderList() const {
    std::string list;
    for (const std::string& folder : m_media.Folders()) {
        if (!list.empty()) list += ", ";
        list += folder.empty() ? std::string("the working directory") : folder;
    }
    return list;
}

}  // namespace astar::front
