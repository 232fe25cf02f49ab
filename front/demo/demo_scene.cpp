#include "demo/demo_scene.h"

#include "platform/gl_api.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "core/debug_output.h"
#include "demo/character_cast.h"
#include "demo/demo_run.h"
#include "demo/screen_aids_drawing.h"
#include "draw/debug_drawing.h"
#include "monitor.h"
#include "platform/button_panel.h"
#include "platform/error_trace.h"
#include "platform/framework.h"
#include "platform/gui_damage.h"
#include "platform/page_pixels.h"
#include "platform/text_writer.h"
#include "platform/threads.h"
#include "render/debug_list_renderer.h"
#include "render/effect.h"
#include "render/floor_mesh.h"
#include "render/frame_pass.h"
#include "render/texture.h"
#include "shell/controls.h"
#include "shell/edit_tools.h"
#include "shell/hero_detail.h"
#include "shell/hint_outline.h"
#include "shell/panel_text.h"
#include "shell/planner_views.h"
#include "shell/route_notices.h"
#include "shell/shell.h"
#include "terrain/terrain.h"
#include "world/game_object.h"
#include "world/world.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

constexpr const char* kFloorTexture = "floor.jpg";  // TXFILE_FLOOR
constexpr const char* kEffectFile = "Troupe.fx";

}  // namespace

DemoScene::DemoScene(SceneParts parts) : m_parts(std::move(parts)) {}

DemoScene::~DemoScene() = default;

Result DemoScene::OnDeviceCreated() {
    Framework& framework = m_parts.framework;
    Result r = m_gui.Create(framework.Window(), SDL_GL_GetCurrentContext(), m_parts.media);
    if (Failed(r)) return r;
    m_parts.panel.SetFont(m_gui.ButtonFont());

    std::string path;
    r = m_parts.media.Find(kFloorTexture, path);
    if (Failed(r)) {
        return ASTAR_TRACE(r, "MediaSearch::Find( \"floor.jpg\", path )",
                           std::string("Media file not found: floor.jpg (looked in ") + MediaFolderList() + ")");
    }
    std::string error;
    m_floorTexture = render::Texture::Load(path, &error);
    if (!m_floorTexture) return ASTAR_TRACE(kResultFail, "Texture::Load( path, &error )", error);

    r = m_parts.media.Find(kEffectFile, path);
    if (Failed(r)) {
        return ASTAR_TRACE(r, "MediaSearch::Find( \"Troupe.fx\", path )",
                           std::string("Media file not found: Troupe.fx (looked in ") + MediaFolderList() + ")");
    }
    m_effect = render::Effect::Load(path, {}, &error);
    if (!m_effect) return ASTAR_TRACE(kResultFail, "Effect::Load( path, {}, &error )", error);
    if (!m_effect->SetTechnique("RenderScene"))
        return ASTAR_TRACE(kResultFail, "g_pEffect->SetTechnique( \"RenderScene\" )",
                           path + ": no technique \"RenderScene\"");

    // The hero at full detail unless the renderer is a software one (or asked otherwise).
    const GLubyte* renderer = glGetString(GL_RENDERER);
    m_parts.cast.SetFullDetail(ChooseHeroDetail(m_parts.run.Options().heroDetail,
                                                renderer ? reinterpret_cast<const char*>(renderer) : "") ==
                               HeroDetail::Full);

    m_floorWorld = FloorWorldMatrix();
    m_debugRenderer = std::make_unique<render::DebugListRenderer>();
    return kResultOk;
}

void DemoScene::OnResize(int width, int height) {
    m_width = width;
    m_height = height;
    m_damage.Invalidate();  // a new back buffer holds nothing yet
}

void DemoScene::MakeFloorMesh() {
    m_floorMesh = std::make_unique<render::FloorMesh>();
    glViewport(0, 0, BackingPixels(m_width), BackingPixels(m_height));
}

void DemoScene::OnDeviceLost() {
    m_floorMesh.reset();
    if (m_debugRenderer) m_debugRenderer->ReleaseDeviceObjects();
}

void DemoScene::OnDeviceDestroyed() {
    m_effect.reset();
    m_floorTexture.reset();
    m_floorMesh.reset();
    m_debugRenderer.reset();
    m_gui.Destroy();
}

void DemoScene::Render(double elapsed) {
    m_gui.NewFrame();
    Shell& shell = m_parts.shell;
    World& world = *m_parts.world();

    const Matrix4 viewProjection = shell.ViewProjection();
    const Vector3 eye = shell.EyePosition();
    if (!render::SetFrameParameters(*m_effect, viewProjection, shell.LightDirection()))
        ReportRenderFailure("SetFrameParameters( *g_pEffect, mViewProj, vLightDir )");
    if (!m_parts.cast.SetFrameParameters(viewProjection, shell.LightDirection(), m_height))
        ReportRenderFailure("SetSkinFrameParameters( *g_Troupe.GetEffect(), mViewProj, vLightDir )");

    // Everything the frame shows is known before anything is drawn: the
    // world records the routes and the grid in the drawing lists and the
    // characters' draws (deferred), and the GUI is built. Where the window
    // still holds the last frame, only the part that changed is drawn again
    // (frame_damage.h); the picture is the one of drawing everything.
    const bool partial = m_parts.framework.BackBufferKept();
    anim::CTroupe& troupe = m_parts.cast.Troupe();
    troupe.SetDeferredDrawing(true);
    world.Render(nullptr, viewProjection, elapsed, eye);
    DrawPlannerView(viewProjection);
    DrawToolHints(viewProjection);
    ImDrawData* gui = BuildGui();

    const ScreenRect window{0, 0, m_width, m_height};
    ScreenRect damage = window;
    if (partial) {
        FrameContent content;
        content.viewProjection = viewProjection;
        content.light = shell.LightDirection();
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
    if (!window.Empty())
        m_parts.run.AddRedrawnShare(static_cast<double>(damage.Area()) / static_cast<double>(window.Area()));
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

ImDrawData* DemoScene::BuildGui() {
    RenderText();
    m_parts.panel.Render();
    InspectorContext context;
    context.width = m_width;
    context.height = m_height;
    context.frameMilliseconds = m_parts.run.FrameMilliseconds();
    context.measuredTimes = !m_parts.run.Options().fixedDt;
    context.threads = kPlatformHasThreads;
    // The panel's place, stretched over its buttons: the last one reaches
    // below the panel's 220 pixels, and no inspector window may cover it.
    const PanelRect panel = PanelPlacement(m_width, m_height);
    int right = panel.x + panel.width, bottom = panel.y + panel.height;
    for (const PanelButton& b : m_parts.panel.Buttons()) {
        right = std::max(right, panel.x + b.x + b.width);
        bottom = std::max(bottom, panel.y + b.y + b.height);
    }
    context.panel = {static_cast<float>(panel.x), static_cast<float>(panel.y), static_cast<float>(right - panel.x),
                     static_cast<float>(bottom - panel.y)};
    m_parts.inspector.Draw(context);
    if (m_parts.drawWindows) m_parts.drawWindows(m_width, m_height, context.panel);
    // The hint line only while nothing else is at the bottom right: the
    // inspector's windows reach there.
    ScreenAids aids = m_parts.aids;
    aids.hint = aids.hint && !m_parts.inspector.IsVisible();
    DrawScreenAids(aids, m_gui.TextFont(), kTextCellHeight, m_width, m_height);
    ReportSelfTests();
    return m_gui.Finish();
}

void DemoScene::DrawToolHints(const Matrix4& viewProjection) {
    const EditCanvas* canvas = m_parts.workbench.Canvas();
    if (!canvas) return;
    if (const GridCoord goal = m_parts.unreachableGoal();
        goal != kNoCell && canvas->Contains(GridCell{goal.row, goal.col}))
        DrawUnreachableGoal(DebugDrawing::GetSingleton(), Terrain::GetSingleton(), goal, viewProjection);
    // Above the tile or the wall block the cell shows, or the grid hides it.
    for (const GridCell& cell : m_parts.workbench.Hints()) {
        const std::array<Vector3, 5> outline =
            HintOutline(canvas->Rows(), canvas->Columns(), cell, canvas->IsWall(cell.row, cell.col));
        DebugDrawing::GetSingleton().DrawLine(nullptr, outline.data(), static_cast<int>(outline.size()), viewProjection,
                                              DebugDrawing::ToRgba(DEBUG_COLOR_MAGENTA), false);
    }
}

void DemoScene::DrawPlannerView(const Matrix4& viewProjection) {
    m_plannerViewNote.clear();
    const GameObject* hero = FindHero();
    if (!hero || !hero->GetMovement()) return;
    const GridCoord pointer = m_parts.pointerCell ? m_parts.pointerCell() : kNoCell;
    m_plannerViewNote = front::DrawPlannerView(DebugDrawing::GetSingleton(), Terrain::GetSingleton(),
                                               *hero->GetMovement(), pointer, viewProjection);
}

void DemoScene::ReportRenderFailure(const char* call, const std::string& detail) {
    // Reported once; drawing goes on.
    if (m_renderFailureReported) return;
    m_renderFailureReported = true;
    ASTAR_TRACE(kResultFail, call, detail);
}

void DemoScene::RenderText() {
    TextWriter writer(m_gui.TextFont(), kTextCellHeight);
    writer.Begin();
    for (const TextLine& line : m_parts.shell.PanelText(m_parts.workbenchLines())) {
        writer.SetInsertionPos(line.x, line.y);
        writer.SetForegroundColor({line.color.r, line.color.g, line.color.b, line.color.a});
        writer.DrawTextLine(line.text);
    }
    // The messages at the bottom left, the newest lowest, shadowed to read on any ground.
    // The planner view's note, when it left some out, below them.
    std::vector<std::string> messages = m_parts.messages();
    if (!m_plannerViewNote.empty()) messages.push_back(m_plannerViewNote);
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

void DemoScene::ReportSelfTests() {
    // The self-tests' result lines, once a session has finished, also go to
    // the debugger output, where the running world's log goes.
    const inspect::SelfTestSession& session = m_parts.inspector.GetSelfTests();
    if (session.IsRunning()) m_selfTestsReported = false;
    if (!session.HasStarted() || session.IsRunning() || m_selfTestsReported) return;
    m_selfTestsReported = true;
    for (const inspect::SelfTestResultLine& line : session.GetLines()) DebugOutput(line.text + "\n");
}

std::string DemoScene::MediaFolderList() const {
    std::string list;
    for (const std::string& folder : m_parts.media.Folders()) {
        if (!list.empty()) list += ", ";
        list += folder.empty() ? std::string("the working directory") : folder;
    }
    return list;
}

}  // namespace astar::front
