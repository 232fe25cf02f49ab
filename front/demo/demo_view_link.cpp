// The view a browser link carries (shell/view_link.h): read at start from
// --view, made from the running demo for the page's Share. A view is put
// in place through the commands a user would press, so the demo ends in
// the state those presses make.

#include <cstdio>
#include <filesystem>

#include "core/debug_output.h"
#include "demo/demo_app.h"
#include "platform/web_page.h"
#include "shell/view_link.h"
#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"

namespace astar::front {
namespace {

// Where a link's cells are written to be opened: a folder of their own in
// the temporary folder, under the file name the link gives.
std::string LinkMapFile(const ViewLink& link) {
    // Given an error code, these calls do not throw. If the folder cannot be made, writing the map
    // into it fails in ApplyViewLink, which then shows that message.
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(failed) / "astar-view-link";
    std::filesystem::create_directories(folder, failed);
    return (folder / (link.fileName.empty() ? std::string("link.map") : link.fileName)).string();
}

}  // namespace

// A link that does not parse changes nothing but leaves its message on stderr, on the page and in
// the session. Otherwise the map goes first, then planner, pace, options and camera, and each part
// the link lacks keeps its present state.
void DemoApp::ApplyViewLink(const std::string& text) {
    std::string error;
    const std::optional<ViewLink> link = ParseViewLink(text, &error);
    if (!link) {
        const std::string message = "This link's view cannot be used: " + error + ". The demo starts on its built-in maps.";
        std::fprintf(stderr, "%s\n", message.c_str());
        ShowPageMessage(message);
        m_session->Notify(message);
        return;
    }
    // A map file given on the command line wins over the link's built-in map.
    if (link->map == ViewLink::Map::BuiltIn && m_run.Options().mapFiles.empty()) {
        // Steps through the maps until the index matches, with no press if it already does. The
        // bound of 14 ends the loop if the wanted index never comes up.
        for (int i = 0; i < 14 && Terrain::GetSingleton().GetMapIndex() != link->builtInIndex; ++i)
            m_actions.Invoke(CommandId::NextMap);
    } else if (link->map == ViewLink::Map::Cells) {
        // WallGrid takes rows before columns. The cells lie row by row, so at width 10 row 2,
        // column 3 is character 23; the string must hold width times height characters.
        WallGrid grid(link->height, link->width);
        for (int r = 0; r < link->height; ++r)
            for (int c = 0; c < link->width; ++c)
                grid.SetWall(r, c, link->cells[static_cast<size_t>(r) * static_cast<size_t>(link->width) +
                                                static_cast<size_t>(c)] == '@');
        // The cells go through a file so that the map is opened the way a dropped one is.
        const std::string file = LinkMapFile(*link);
        if (WriteMovingAiMap(file, grid, error))
            m_session->OnDrop(file);
        else
            m_session->ShowMessage(error);
    }
    // (A sample's map came as --map: the page fetched it.)
    if (link->planner)
        for (int i = 0; i < 8 && m_shell->GetOptions().planner != *link->planner; ++i)
            m_actions.Invoke(CommandId::NextPlanner);
    // The direction is chosen anew on each pass, up while the pace is below the wanted one and
    // down otherwise, for at most 16 presses.
    if (link->pace)
        for (int i = 0; i < 16 && m_workbench->Pace() != *link->pace; ++i)
            m_actions.Invoke(m_workbench->Pace() < *link->pace ? CommandId::PaceUp : CommandId::PaceDown);
    if (link->options) {
        const ViewLink::Options& want = *link->options;
        const ShellOptions& o = m_shell->GetOptions();
        // The condition is read again after each press, so o has to refer to the shell's own
        // options and not to a copy.
        for (int i = 0; i < 6 && WeightIndex(o.g_fHeuristicWeight) != want.weightIndex; ++i)
            m_actions.Invoke(CommandId::ToggleWeight);
        // These commands flip a state, so each is invoked only where the state differs; pressing
        // one that already matches would turn it the wrong way. For the integer options any value
        // but 0 counts as on.
        if ((o.g_iHeuristicCalc != 0) != want.heuristic) m_actions.Invoke(CommandId::ToggleHeuristic);
        if (o.g_bSmoothing != want.smoothing) m_actions.Invoke(CommandId::ToggleSmoothing);
        if (o.g_bRubberbanding != want.rubberbanding) m_actions.Invoke(CommandId::ToggleRubberbanding);
        if ((o.g_iAgentSpeed != 0) != want.jog) m_actions.Invoke(CommandId::ToggleAgentSpeed);
        if (o.g_bSingleStep != want.singleStep) m_actions.Invoke(CommandId::ToggleSingleStep);
        if (o.g_bFloydWarshall != want.floydWarshall) m_actions.Invoke(CommandId::FloydWarshall);
        if (o.g_bAngledView != want.angled) m_actions.Invoke(CommandId::ToggleCamera);
    }
    // Placed last, so that the link's exact position overrides whatever the map change or the
    // camera toggle did. All three values are needed; a partial placement is ignored.
    if (link->eye && link->yaw && link->pitch) m_shell->GetCamera().SetPlacement(*link->eye, *link->yaw, *link->pitch);
}

std::string DemoApp::CurrentViewLink() const {
    ViewLink link;
    const Terrain& terrain = Terrain::GetSingleton();
    std::string map = terrain.GetMapName();
    const size_t slash = map.find_last_of('/');
    if (slash != std::string::npos) map = map.substr(slash + 1);
    // Leaves the bare name: "maps/arena.map" becomes "arena". A name that is just ".map" is kept,
    // as cutting it would leave nothing.
    if (map.size() > 4 && map.compare(map.size() - 4, 4, ".map") == 0) map.resize(map.size() - 4);
    if (terrain.IsBuiltInMap()) {
        link.map = ViewLink::Map::BuiltIn;
        // Cells are preferred to a name: a sample map small enough on both sides travels as cells,
        // and only a larger one by its name. A larger map that is no sample leaves the link's map
        // at its default.
        link.builtInIndex = terrain.GetMapIndex();
    } else if (terrain.GetRows() <= kMaxLinkMapSide && terrain.GetColumns() <= kMaxLinkMapSide) {
        const WallGrid grid = terrain.ToWallGrid();
        link.map = ViewLink::Map::Cells;
        link.width = grid.GetColumns();
        link.height = grid.GetRows();
        // Written in the row order ApplyViewLink reads: 2 rows by 3 columns with one wall at row
        // 1, column 0 give "...@..".
        for (int r = 0; r < grid.GetRows(); ++r)
            for (int c = 0; c < grid.GetColumns(); ++c) link.cells += grid.IsWall(r, c) ? '@' : '.';
        // A name that a link may not carry is left out, and LinkMapFile falls back to link.map
        // when the name is empty.
        if (IsLinkFileName(map + ".map")) link.fileName = map + ".map";
    } else if (IsSampleMapName(map)) {
        link.map = ViewLink::Map::Sample;
        link.sample = map;
    }
    const ShellOptions& o = m_shell->GetOptions();
    link.planner = o.planner;
    link.pace = m_workbench->Pace();
    ViewLink::Options options;
    // A negative index, for a weight that is not in the list, is sent as 0.
    options.weightIndex = std::max(0, WeightIndex(o.g_fHeuristicWeight));
    options.heuristic = o.g_iHeuristicCalc != 0;
    options.smoothing = o.g_bSmoothing;
    options.rubberbanding = o.g_bRubberbanding;
    options.jog = o.g_iAgentSpeed != 0;
    options.singleStep = o.g_bSingleStep;
    options.floydWarshall = o.g_bFloydWarshall;
    options.angled = o.g_bAngledView;
    link.options = options;
    const FirstPersonCamera& camera = m_shell->GetCamera();
    link.eye = camera.GetEyePt();
    link.yaw = camera.GetYaw();
    link.pitch = camera.GetPitch();
    return FormatViewLink(link);
}

void DemoApp::ShareViewLink() {
    const std::string text = CurrentViewLink();
    // The # belongs to the printed line only; the page is given the bare text.
    const std::string line = "view link: #" + text;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    DebugOutput(line + "\n");
    OfferViewLink(text);
}

}  // namespace astar::front
