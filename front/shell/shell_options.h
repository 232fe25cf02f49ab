#pragma once
// The shell's shadow copy of every planner option, so that the text panel
// can show the current settings. The agent keeps the real values, which
// reach it only through the messages the buttons send; the shell never
// reads them back. The start values are those of the agent's own settings.

#include "core/vector.h"
#include "path/planner_result.h"

namespace astar::front {

struct ShellOptions {
    float g_fHeuristicWeight = 1.0f;  // shown with two decimals
    int g_iHeuristicCalc = 0;         // 0 Euclidean, 1 Cardinal/Intercardinal
    bool g_bSmoothing = false;
    bool g_bRubberbanding = false;
    int g_iAgentSpeed = 0;            // 0 walk, 1 jog
    bool g_bSingleStep = true;        // one search node per frame
    bool g_bFloydWarshall = false;    // the all-pairs table replaces the search
    bool g_bAngledView = false;       // camera: false start view, true angled view
    Vector3 g_vGoal{0.0f, 0.0f, 0.0f};  // last picked ground point, y always 0
    PlannerKind planner = PlannerKind::kAStar;  // G cycles it; handed to the hero's Movement
};

// The weight button's cycle: 0 -> 1 -> 1.01 -> 1.2 -> 1.5 -> 2 -> 0; any
// other value goes to 0. Values compare as the single-precision constants.
float NextHeuristicWeight(float weight);

}  // namespace astar::front
