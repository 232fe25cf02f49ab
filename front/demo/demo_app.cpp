#include "demo/demo_app.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <numbers>

#include "core/debug_output.h"
#include "platform/error_trace.h"
#include "platform/screenshot.h"
#include "platform/text_writer.h"
#include "render/debug_list_renderer.h"
#include "render/effect.h"
#include "render/floor_mesh.h"
#include "render/texture.h"
#include "shell/buttons.h"
#include "shell/lh_math.h"
#include "shell/panel_text.h"
#include "terrain/terrain.h"
#include "world/clock.h"
#include "world/world.h"

namespace astar::front {
namespace {

constexpr const char* kWindowTitle = "Tarnwick Project 2: A* Pathfinding";
constexpr const char* kFloorTexture = "floor.jpg";  // TXFILE_FLOOR
constexpr const char* kEffectFile = "Troupe.fx";

}  // namespace

DemoApp::DemoApp(const shell::DemoCommandLine& options)
    : m_options(options), m_media(options.mediaFolder, ExecutableDirectory()) {}

DemoApp::~DemoApp() {
    if (m_framework) m_framework->Shutdown();
    SetClockSource(nullptr);
}

void DemoApp::InitApp() {
    // The panel and its nine buttons.
    m_panel.SetCallback([this](int id) { OnGuiEvent(id); });
    for (const shell::ButtonSpec& b : shell::ButtonTable())
        m_panel.AddButton({b.id, b.caption, b.x, b.y, b.width, b.height, b.hotkey});
    // The World and its managers exist before any device.
    m_world = std::make_unique<World>();
    m_world->CreateSingletons();
    // The shell's rules: options, camera at the start view.
    m_shell = std::make_unique<shell::Shell>();
}

int DemoApp::Run() {
    if (m_options.fixedDt > 0.0) {
        // The game clock follows the frames exactly: reproducible runs.
        m_fixedClock = std::make_unique<ManualClock>();
        SetClockSource(m_fixedClock.get());
    }
    if (!m_options.scriptFile.empty()) m_script.Load(m_options.script);
    if (!m_options.recordFile.empty()) {
        m_recording = std::make_unique<ScriptRecording>(m_options.recordFile);
        if (!m_recording->IsOpen()) {
            ShowFatalMessage(kWindowTitle, "Cannot write the recording file " + m_options.recordFile);
            return 1;
        }
    }

    InitApp();

    FrameworkSettings settings;
    settings.title = kWindowTitle;
    settings.width = m_options.width;
    settings.height = m_options.height;
    settings.vsync = !m_options.noVsync;
    settings.fixedStep = m_options.fixedDt;
    settings.maxFrames = m_options.frames;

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
    if (m_options.stats) {
        m_framework->onFrameTimed = [this](const FrameTiming& t) { m_stats.Add(t.move, t.render, t.whole); };
    }
    const Result started = m_framework->Start();
    if (Failed(started)) {
        m_framework->Shutdown();
        return 1;
    }
    if (SDL_Window* window = m_framework->Window()) {
        std::printf("window: \"%s\" %dx%d\n", SDL_GetWindowTitle(window), m_framework->Width(),
                    m_framework->Height());
        std::fflush(stdout);
    }
    m_framework->Run();
    if (m_recording) m_recording->Quit(m_framework->FrameCount());
    m_framework->Shutdown();
    if (m_options.stats) std::printf("%s", m_stats.Report().c_str());
    return m_exitCode;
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

    // Rotation about x by -pi/2, then about y by pi/4, then to the grid's middle.
    m_floorWorld = shell::MatrixMultiply(
        shell::MatrixMultiply(shell::MatrixRotationX(-std::numbers::pi_v<float> / 2.0f),
                              shell::MatrixRotationY(std::numbers::pi_v<float> / 4.0f)),
        shell::MatrixTranslation(0.5f, 0.0f, 0.5f));
    m_debugRenderer = std::make_unique<render::DebugListRenderer>();
    return kResultOk;
}

Result DemoApp::OnDeviceReset(int width, int height) {
    m_width = width;
    m_height = height;
    // Until the character arrives the hero has no model.
    m_world->RestoreDeviceObjects(nullptr);
    m_world->Initialize({}, m_framework->GetTime());

    m_shell->OnReset(width, height);

    std::string error;
    m_floorMesh = render::FloorMesh::Create(&error);
    if (!m_floorMesh) return ASTAR_TRACE(kResultFail, "FloorMesh::Create( &error )", error);

    m_lastFrameTime = m_framework->GetTime();
    const shell::PanelRect panel = shell::PanelPlacement(width, height);
    m_panel.SetLocation(panel.x, panel.y);
    m_panel.SetSize(panel.width, panel.height);
    glViewport(0, 0, width, height);
    return kResultOk;
}

void DemoApp::OnDeviceLost() {
    m_floorMesh.reset();
    if (m_debugRenderer) m_debugRenderer->ReleaseDeviceObjects();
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
    if (m_panel.HandleEvent(event)) return true;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        m_shell->OnLeftClick(event.button.x, event.button.y, shell::Viewport{0, 0, m_width, m_height, 0.0f, 1.0f});
        return true;  // the camera never sees the left button
    }
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) return true;
    m_cameraBindings.HandleEvent(event);
    return false;
}

void DemoApp::OnKeyboard(SDL_Keycode key, bool keyDown) {
    if (!keyDown) return;
    shell::Key shellKey;
    if (FromSdlKey(key, shellKey)) m_shell->OnKeyDown(shellKey);
}

void DemoApp::OnGuiEvent(int controlId) { m_shell->OnGuiEvent(controlId); }

void DemoApp::OnFrameMove(double time, double elapsed) {
    if (m_fixedClock) m_fixedClock->Set(time);
    m_world->Update();
    m_world->Animate(time - m_lastFrameTime);
    m_lastFrameTime = time;
    const CameraControls c = m_cameraBindings.TakeFrameControls();
    shell::CameraInput input;
    input.forward = c.forward;
    input.back = c.back;
    input.left = c.left;
    input.right = c.right;
    input.up = c.up;
    input.down = c.down;
    input.mouseDeltaX = c.turnX;
    input.mouseDeltaY = c.turnY;
    input.wheel = c.wheel;
    m_shell->Camera().FrameMove(static_cast<float>(elapsed), input);
}

void DemoApp::OnFrameRender(double /*time*/, double elapsed) {
    m_gui.NewFrame();
    glViewport(0, 0, m_width, m_height);
    glClearColor(63.0f / 255.0f, 175.0f / 255.0f, 1.0f, 0.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const Matrix4 viewProjection = m_shell->ViewProjection();
    const Vector3 light = m_shell->LightDirection();
    const Vector3 eye = m_shell->EyePosition();
    const Matrix4 glViewProjection = shell::MatrixMultiply(viewProjection, shell::ClipToGl());
    m_effect->SetMatrix("g_mViewProj", glViewProjection);
    m_effect->SetVector("lhtDir", glm::vec4(light, 1.0f));

    // The floor.
    m_effect->SetTexture("g_txScene", m_floorTexture.get());
    m_effect->SetMatrix("g_mWorld", m_floorWorld);
    const int passes = m_effect->Begin();
    for (int i = 0; i < passes; ++i) {
        m_effect->BeginPass(i);
        m_floorMesh->Draw();
        m_effect->EndPass();
    }
    m_effect->End();

    // The World records the characters' routes and the grid; the renderer
    // draws the lists.
    m_world->Render(nullptr, viewProjection, elapsed, eye);
    m_debugRenderer->Draw(glViewProjection, m_width, m_height);

    RenderText();
    m_panel.Render();
    m_gui.Render();
}

void DemoApp::RenderText() {
    TextWriter writer(m_gui.TextFont(), kTextCellHeight);
    writer.Begin();
    const int mapIndex = Terrain::HasSingleton() ? Terrain::GetSingleton().GetMapIndex() : 0;
    for (const shell::TextLine& line : shell::BuildPanelText(m_shell->Options(), mapIndex)) {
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
