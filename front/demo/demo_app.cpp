#include "demo/demo_app.h"

#include <epoxy/gl.h>

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "core/debug_output.h"
#include "draw/debug_drawing.h"
#include "platform/error_trace.h"
#include "platform/gui_damage.h"
#include "platform/screenshot.h"
#include "platform/text_writer.h"
#include "render/debug_list_renderer.h"
#include "render/effect.h"
#include "render/floor_mesh.h"
#include "render/frame_pass.h"
#include "render/texture.h"
#include "screenshot_name.h"
#include "shell/controls.h"
#include "shell/panel_text.h"
#include "world/clock.h"
#include "world/game_object.h"
#include "world/world.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

constexpr const char* kWindowTitle = "Tarnwick Project 2: A* Pathfinding";
constexpr const char* kFloorTexture = "floor.jpg";  // TXFILE_FLOOR
constexpr const char* kEffectFile = "Troupe.fx";

}  // namespace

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
        m_recording = std::make_unique<ScriptRecording>();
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
    callbacks.onKeyboard = [this](SDL_Keycode k, bool down) { OnKeyboard(k, down); };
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
    m_framework->Run();
    if (m_recording) m_recording->Quit(m_framework->FrameCount() - 1);
    const bool resetFailed = Failed(m_framework->RunFailure());  // already reported by the error trace
    m_cast->ReleaseSounds();  // the footstep sounds are deleted after the main loop
    m_framework->Shutdown();
    if (m_options.stats) std::printf("%s", m_stats.Report().c_str());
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
    Result r = m_gui.Create(m_framework->Window(), SDL_GL_GetCurrentContext());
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
    }

    m_shell->OnReset(width, height);

    m_floorMesh = std::make_unique<render::FloorMesh>();

    m_lastFrameTime = m_framework->GetTime();
    const PanelRect& panel = m_shell->GetPanelRect();
    m_panel.SetLocation(panel.x, panel.y);
    m_panel.SetSize(panel.width, panel.height);
    glViewport(0, 0, width, height);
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
    if (m_recording) m_recording->Observe(event, m_framework->FrameCount());
    // The GUI sees every message first, then the panel; what the panel takes
    // goes no further.
    m_gui.ProcessEvent(event);
    if (HandleInspectorInput(event)) return true;
    if (m_panel.HandleEvent(event)) return true;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        m_shell->OnLeftClick(event.button.x, event.button.y, Viewport{0, 0, m_width, m_height, 0.0f, 1.0f});
        return true;  // the camera never sees the left button
    }
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) return true;
    m_cameraBindings.HandleEvent(event);
    return false;
}

bool DemoApp::HandleInspectorInput(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_F1 || key == SDLK_F12) {
            // The inspector's keys reach neither the shell nor the camera.
            if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                if (key == SDLK_F1)
                    m_inspector.Toggle();
                else
                    m_datedShotPending = true;
            }
            return true;
        }
        // While the log's filter field is being typed in, the key presses
        // are the field's: no button hotkeys, no camera, no shell keys. The
        // releases go on, so that no camera key stays held.
        return event.type == SDL_KEYDOWN && m_inspector.IsVisible() && m_gui.IsCreated() &&
               ImGui::GetIO().WantCaptureKeyboard;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && m_inspector.IsVisible()) {
        // ImGui's capture flag is the one of the last frame, when the mouse
        // may have been elsewhere (a scripted click jumps there in one
        // event), so the press is judged by where it lands: on one of the
        // inspector's windows as last drawn, or anywhere while one of its
        // pop-ups (the log's object list) is open, it is the inspector's.
        const float x = static_cast<float>(event.button.x);
        const float y = static_cast<float>(event.button.y);
        return m_inspector.IsOverWindows(x, y) ||
               (m_gui.IsCreated() && ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
    }
    if (event.type == SDL_MOUSEWHEEL && m_inspector.IsVisible() && m_gui.IsCreated()) {
        // The wheel over a window scrolls it and leaves the camera where it is.
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        return m_inspector.IsOverWindows(mouse.x, mouse.y);
    }
    return false;
}

void DemoApp::OnKeyboard(SDL_Keycode key, bool keyDown) {
    if (!keyDown) return;
    if (const std::optional<Key> shellKey = FromSdlKey(key)) m_shell->OnKeyDown(*shellKey);
}

void DemoApp::OnGuiEvent(int controlId) { m_shell->OnGuiEvent(controlId); }

void DemoApp::OnFrameMove(double time, double elapsed) {
    if (m_fixedClock) m_fixedClock->Set(time);
    m_world->Update();
    m_world->Animate(time - m_lastFrameTime);
    m_lastFrameTime = time;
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

void DemoApp::ReportRenderFailure(const char* call, const std::string& detail) {
    // Reported once; drawing goes on.
    if (m_renderFailureReported) return;
    m_renderFailureReported = true;
    ASTAR_TRACE(kResultFail, call, detail);
}

void DemoApp::RenderText() {
    TextWriter writer(m_gui.TextFont(), kTextCellHeight);
    writer.Begin();
    for (const TextLine& line : m_shell->PanelText()) {
        writer.SetInsertionPos(line.x, line.y);
        writer.SetForegroundColor({line.color.r, line.color.g, line.color.b, line.color.a});
        writer.DrawTextLine(line.text);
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
