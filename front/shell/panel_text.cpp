/*
 * Turns the shell's options and the state of the game objects into positioned, coloured lines of
 * text. BuildPanelText places the settings first, then a pair of lines for each object with a
 * machine on queue 0, and last the extras, with a running y carrying the layout from one part to
 * the next. PlannerLine supplies the first extra when the planner is not A*. Nothing is kept
 * between calls, and without a Database the object part is left out.
 */
#include "shell/panel_text.h"

#include <cstdio>

#include "fsm/state_machine.h"
#include "fsm/state_machine_manager.h"
#include "path/movement.h"
#include "path/planner_title.h"
#include "platform/threads.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

constexpr Rgba kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The buffer holds 63 characters and the terminator; snprintf cuts off anything longer.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string Format(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::vector<std::string> SettingsLines(const ShellOptions& options, int mapIndex, const std::string& mapFile) {
    std::vector<std::string> lines;
    // The file name is joined as a string, not through Format, so a long one is not cut.
    lines.push_back(mapFile.empty() ? Format("Map Index:             %d", mapIndex) : "Map:                     " + mapFile);
    if (!options.g_bFloydWarshall) {
        lines.push_back(Format("Heuristic Weight: %.2f", static_cast<double>(options.g_fHeuristicWeight)));
        // H switches between the first two; the workbench window offers the others.
        switch (HeuristicOf(options.g_iHeuristicCalc)) {
            case kHeuristicEuclidean: lines.push_back("Heuristic Calc:       Euclidean"); break;
            case kHeuristicManhattan: lines.push_back("Heuristic Calc:       Manhattan"); break;
            case kHeuristicChebyshev: lines.push_back("Heuristic Calc:       Chebyshev"); break;
            default: lines.push_back("Heuristic Calc:       Cardinal/Intercardinal"); break;
        }
    }
    lines.push_back(options.g_bSmoothing ? "Smoothing:             On" : "Smoothing:             Off");
    lines.push_back(options.g_bRubberbanding ? "Rubberbanding:    On" : "Rubberbanding:    Off");
    lines.push_back(options.g_iAgentSpeed == 1 ? "Agent Speed:         Jog" : "Agent Speed:         Walk");
    // This line takes the place of Single Step, so Floyd-Warshall gives five lines in all and the
    // other case seven.
    if (options.g_bFloydWarshall)
        lines.push_back("Floyd-Warshall:            On");
    else
        lines.push_back(options.g_bSingleStep ? "Single Step:            On" : "Single Step:            Off");
    return lines;
}

}  // namespace

std::vector<TextLine> BuildPanelText(const ShellOptions& options, int mapIndex,
                                     const std::vector<std::string>& extraSettings, const std::string& mapFile) {
    std::vector<TextLine> text;
    int y = kPanelTextTop;
    for (std::string& line : SettingsLines(options, mapIndex, mapFile)) {
        text.push_back(TextLine{std::move(line), kPanelTextLeft, y, kBlack});
        y += kSettingsLineStep;
    }
    // After the loop y is one step past the last line. Seven settings end at y 65 and leave y at
    // 75, so base is 75 - 10 + 20 = 85; five settings give 65.
    const int base = y - kSettingsLineStep + kStateListGap;
    // The extra lines come last, below everything else, so that no line
    // moves when they appear: the planner's line first (only for a planner
    // other than A*), then the workbench's.
    int extraY = base;
    // Captures by reference, so extraY is read when the lambda is called: it must run after the
    // state list has moved extraY down.
    const auto addExtras = [&] {
        std::vector<std::string> extras;
        if (options.planner != PlannerKind::kAStar) extras.push_back(PlannerLine(options));
        extras.insert(extras.end(), extraSettings.begin(), extraSettings.end());
        for (const std::string& line : extras) {
            text.push_back(TextLine{line, kPanelTextLeft, extraY, kBlack});
            extraY += kSettingsLineStep;
        }
        return text;
    };

    if (!Database::HasSingleton()) return addExtras();
    std::vector<GameObject*> objects;
    Database::GetSingleton().ComposeList(objects, 0);
    int entry = 0;
    for (const GameObject* object : objects) {
        if (!object->HasStateMachineManager()) continue;
        const StateMachine* machine = object->GetStateMachineManager()->GetStateMachine(STATE_MACHINE_QUEUE_0);
        if (!machine) continue;
        // Only objects that get this far take a number, so skipped ones leave no gap: with base 85
        // the entries stand at 85, 97 and so on.
        const int entryY = base + kStateLineStep * entry++;
        // The last entry decides: with two entries from 85, the extras begin at 97 + 20 = 117.
        extraY = entryY + kStateListGap;
        const std::string name = object->GetName();
        const std::string state = machine->GetStateName();
        const std::string substate = machine->GetSubstateName();
        // The shadow sits one pixel higher; which of the two lines is a pixel
        // further left depends on whether a substate is named.
        if (!substate.empty()) {
            const std::string line = name + ":   " + state + ", " + substate;
            // The black line goes in before the white one because lines are drawn in order and the
            // white must lie on top.
            text.push_back(TextLine{line, kPanelTextLeft, entryY - 1, kBlack});
            text.push_back(TextLine{line, kPanelTextLeft - 1, entryY, kWhite});
        } else {
            const std::string line = name + ":   " + state;
            text.push_back(TextLine{line, kPanelTextLeft - 1, entryY - 1, kBlack});
            text.push_back(TextLine{line, kPanelTextLeft, entryY, kWhite});
        }
    }
    return addExtras();
}

std::string PreprocessingNote(int percent) {
    // Zero is a running build and is shown as "(0 %)"; only negative values give no note.
    if (percent < 0) return {};
    return " preprocessing the map (" + std::to_string(percent) + " %): JPS plans";
}

std::string PlannerLine(const ShellOptions& options) {
    std::string line = std::string("Planner:                 ") + PlannerTitle(options.planner);
    // Tested before preprocessing, so a planner that needs uniform costs gets only this note on a
    // map with costs, even if a build is under way.
    if (NeedsUniformCost(options.planner) && Terrain::HasSingleton() && Terrain::GetSingleton().HasCosts()) {
        line += std::string(" needs uniform costs: A* plans");
    } else if (options.planner == PlannerKind::kJpsPlus || options.planner == PlannerKind::kSubgoalGraph) {
        // Without threads there is no background build to report, so the percent is not asked for.
        if (!kPlatformHasThreads) {
            line += " preprocesses in the frame";
        } else if (Database::HasSingleton()) {
            const GameObject* hero = FindHero();
            // Without a hero that can move, the line stays at the planner's title.
            if (hero && hero->HasMovement()) line += PreprocessingNote(hero->GetMovement()->GetPreprocessPercent());
        }
    }
    return line;
}

}  // namespace astar::front
